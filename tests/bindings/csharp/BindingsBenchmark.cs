// Per-call overhead of the C# binding: small-bodies removal with a native and a C#
// predicate, and iterating a projection's curves natively and from C#.
// Usage: mono BindingsBenchmark.exe [boxes...] (default 1000 10000)
using System;
using System.Diagnostics;
using vorna;

class AllowAll : ModelSimplifier_ShapePredicate_csharp
{
    public int Calls;
    public override bool CanSimplifyShape(ModelData_Shape shape) { ++Calls; return true; }
    public override bool CanSplitShape(ModelData_Shape shape) { ++Calls; return true; }
}

static class BindingsBenchmark
{
    static double Best(int runs, Action body)
    {
        double best = double.MaxValue;
        for (int i = 0; i < runs; ++i) {
            var watch = Stopwatch.StartNew();
            body();
            best = Math.Min(best, watch.Elapsed.TotalSeconds);
        }
        return best;
    }

    static int Main(string[] args)
    {
        int[] sizes = args.Length > 0 ? Array.ConvertAll(args, int.Parse) : new[] { 1000, 10000 };
        foreach (int n in sizes) {
            var model = VornaFixtures.MakeSmallBoxes(n);
            int calls = 0;
            double native = Best(3, () => calls = VornaFixtures.NativeSmallBodies(model, false).Calls);
            var predicate = new AllowAll();
            var tool = new ModelSimplifier_SmallBodiesRemoverTool_csharp();
            tool.SetRemovalIsVisualQualityAware(false);
            tool.SetShapePredicate(predicate);
            double managed = Best(3, () => tool.Perform(model));
            Console.WriteLine(string.Format("csharp small bodies n={0}: native {1:F4} s, C# predicate {2:F4} s, {3} calls, overhead {4:F2} us/call",
                                            n, native, managed, calls, (managed - native) / Math.Max(1, calls) * 1e6));
        }
        const int asks = 1000000;
        var shape = VornaFixtures.MakeBoxShape();
        var allow = new AllowAll();
        double nativeAsk = Best(3, () => VornaFixtures.AskManyNative(shape, asks));
        double managedAsk = Best(3, () => VornaFixtures.AskMany(allow, shape, asks));
        Console.WriteLine(string.Format("csharp predicate upcall: native {0:F4} s, C# {1:F4} s for {2} calls, overhead {3:F3} us/call",
                                        nativeAsk, managedAsk, asks, (managedAsk - nativeAsk) / asks * 1e6));
        var boxes = VornaFixtures.MakeSmallBoxes(sizes[sizes.Length - 1]);
        var projector = new ModelProjector_Projector();
        projector.LoadModel(boxes);
        var result = projector.Perform(VornaCore.MakePlane(0, 0, 0, 1, 2, 3));
        int curves = 0;
        double nativeIter = Best(3, () => curves = VornaFixtures.NativeCountCurves(result));
        double managedIter = Best(3, () => {
            int count = 0;
            for (var it = new ModelProjector_ProjectedModel.CurveIterator(result); it.HasNext();) {
                using (var curve = it.Next()) {
                    count += curve == null ? 0 : 1;
                }
            }
        });
        Console.WriteLine(string.Format("csharp curve iteration: {0} curves, native {1:F4} s, C# {2:F4} s, overhead {3:F3} us/curve",
                                        curves, nativeIter, managedIter, (managedIter - nativeIter) / Math.Max(1, curves) * 1e6));
        return 0;
    }
}
