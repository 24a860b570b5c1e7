// Reads a BREP file, runs the builder's preset simplification pipeline on it, projects the
// result onto a plane and prints what changed. Usage: java -Djava.library.path=<lib> -cp VornaAdvGeom.jar:. VornaExample <file.brep>
import vorna.*;

public class VornaExample {
    // Counts the shapes the pipeline's tools ask about; answering true lets them change every one.
    static class CountingPredicate extends ModelSimplifier_ShapePredicate {
        int asked;
        @Override public boolean CanSimplifyShape(ModelData_Shape shape) { ++asked; return true; }
        @Override public boolean CanSplitShape(ModelData_Shape shape) { return true; }
    }

    public static void main(String[] args) {
        if (args.length != 1) {
            System.err.println("usage: java VornaExample <file.brep>");
            System.exit(2);
        }
        try {
            ModelData_Model model = VornaCore.ReadBRep(args[0]);
            ModelCounts before = VornaCore.CountModel(model);

            CountingPredicate predicate = new CountingPredicate();
            ModelSimplifier_SimplifierBuilder builder = new ModelSimplifier_SimplifierBuilder();
            builder.SetShapePredicate(predicate);
            ModelSimplifier_Simplifier pipeline = builder.CreatePipeline();
            ModelData_Model simplified = pipeline.Perform(model);
            ModelCounts after = VornaCore.CountModel(simplified);
            System.out.println("preset pipeline: " + before.getBodies() + " bodies, " + before.getFaces() + " faces -> "
                               + after.getBodies() + " bodies, " + after.getFaces() + " faces (" + predicate.asked + " asked)");

            ModelProjector_Projector projector = new ModelProjector_Projector();
            projector.Parameters().SetMode(ModelProjector_ProjectorParameters.ModeType.PreferBRep);
            projector.LoadModel(simplified);
            ModelProjector_ProjectedModel projection = projector.Perform(VornaCore.MakePlane(0, 0, 0, 0, 0, 1));
            int curves = 0;
            for (ModelProjector_ProjectedModel.CurveIterator it = new ModelProjector_ProjectedModel.CurveIterator(projection);
                 it.HasNext(); it.Next()) {
                ++curves;
            }
            System.out.println("projection onto z = 0: " + curves + " curves");
        } catch (RuntimeException e) {
            System.err.println(e.getClass().getSimpleName() + ": " + e.getMessage());
            System.exit(1);
        }
    }
}
