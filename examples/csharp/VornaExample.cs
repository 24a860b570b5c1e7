// Reads a BREP file, removes its small bodies, projects it onto a plane and prints what
// changed. Usage: mono VornaExample.exe <file.brep>
using System;
using vorna;

// Counts the bodies the tool asks about; answering true lets it remove every small body.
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
            var tool = new ModelSimplifier_SmallBodiesRemoverTool_csharp();
            tool.SetShapePredicate(predicate);
            ModelData_Model simplified = tool.Perform(model);
            ModelCounts after = VornaCore.CountModel(simplified);
            Console.WriteLine("small bodies: " + before.Bodies + " bodies, " + before.Faces + " faces -> "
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
