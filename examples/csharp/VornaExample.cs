// Reads a BREP file, runs the builder's preset simplification pipeline on it, projects the
// result onto a plane and prints what changed. Usage: mono VornaExample.exe <file.brep>
using System;
using vorna;

// Counts the shapes the pipeline's tools ask about; answering true lets them change every one.
class CountingPredicate : ModelSimplifier_ShapePredicate_csharp
{
    public int Asked;
    public override bool CanSimplifyShape(ModelData_Shape shape) { ++Asked; return true; }
    public override bool CanSplitShape(ModelData_Shape shape) { return true; }
}

static class VornaExample
{
    static int Main(string[] args)
    {
        if (args.Length != 1) {
            Console.Error.WriteLine("usage: mono VornaExample.exe <file.brep>");
            return 2;
        }
        try {
            ModelData_Model model = VornaCore.ReadBRep(args[0]);
            ModelCounts before = VornaCore.CountModel(model);

            var predicate = new CountingPredicate();
            var builder = new ModelSimplifier_SimplifierBuilder();
            builder.SetShapePredicate(predicate);
            ModelSimplifier_Simplifier pipeline = builder.CreatePipeline();
            ModelData_Model simplified = pipeline.Perform(model);
            ModelCounts after = VornaCore.CountModel(simplified);
            Console.WriteLine("preset pipeline: " + before.Bodies + " bodies, " + before.Faces + " faces -> "
                              + after.Bodies + " bodies, " + after.Faces + " faces (" + predicate.Asked + " asked)");

            var projector = new ModelProjector_Projector();
            projector.Parameters().SetMode(ModelProjector_ProjectorParameters.ModeType.PreferBRep);
            projector.LoadModel(simplified);
            ModelProjector_ProjectedModel projection = projector.Perform(VornaCore.MakePlane(0, 0, 0, 0, 0, 1));
            int curves = 0;
            for (var it = new ModelProjector_ProjectedModel.CurveIterator(projection); it.HasNext(); it.Next()) {
                ++curves;
            }
            Console.WriteLine("projection onto z = 0: " + curves + " curves");
            return 0;
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
