// Per-call overhead of the Java binding: small-bodies removal with a native and a Java
// predicate, and iterating a projection's curves natively and from Java.
// Usage: java vorna.BindingsBenchmark [boxes...] (default 1000 10000)
package vorna;

public class BindingsBenchmark {
    static class AllowAll extends ModelSimplifier_ShapePredicate {
        int calls;
        @Override public boolean CanSimplifyShape(ModelData_Shape shape) { ++calls; return true; }
        @Override public boolean CanSplitShape(ModelData_Shape shape) { ++calls; return true; }
    }

    static double best(int runs, Runnable body) {
        double best = Double.MAX_VALUE;
        for (int i = 0; i < runs; ++i) {
            long start = System.nanoTime();
            body.run();
            best = Math.min(best, (System.nanoTime() - start) * 1e-9);
        }
        return best;
    }

    public static void main(String[] args) {
        int[] sizes = args.length > 0 ? java.util.Arrays.stream(args).mapToInt(Integer::parseInt).toArray() : new int[] {1000, 10000};
        for (int n : sizes) {
            ModelData_Model model = VornaFixtures.MakeSmallBoxes(n);
            int[] calls = new int[1];
            double nativeTime = best(3, () -> calls[0] = VornaFixtures.NativeSmallBodies(model, false).getCalls());
            ModelSimplifier_SmallBodiesRemoverTool tool = new ModelSimplifier_SmallBodiesRemoverTool();
            tool.SetRemovalIsVisualQualityAware(false);
            tool.SetShapePredicate(new AllowAll());
            double managed = best(3, () -> tool.Perform(model));
            System.out.println(String.format("java small bodies n=%d: native %.4f s, Java predicate %.4f s, %d calls, overhead %.2f us/call",
                                             n, nativeTime, managed, calls[0], (managed - nativeTime) / Math.max(1, calls[0]) * 1e6));
        }
        final int asks = 1000000;
        ModelData_Shape shape = VornaFixtures.MakeBoxShape();
        AllowAll allow = new AllowAll();
        double nativeAsk = best(3, () -> VornaFixtures.AskManyNative(shape, asks));
        double managedAsk = best(3, () -> VornaFixtures.AskMany(allow, shape, asks));
        System.out.println(String.format("java predicate upcall: native %.4f s, Java %.4f s for %d calls, overhead %.3f us/call",
                                         nativeAsk, managedAsk, asks, (managedAsk - nativeAsk) / asks * 1e6));
        ModelData_Model boxes = VornaFixtures.MakeSmallBoxes(sizes[sizes.length - 1]);
        ModelProjector_Projector projector = new ModelProjector_Projector();
        projector.LoadModel(boxes);
        ModelProjector_ProjectedModel result = projector.Perform(VornaCore.MakePlane(0, 0, 0, 1, 2, 3));
        int[] curves = new int[1];
        double nativeIter = best(3, () -> curves[0] = VornaFixtures.NativeCountCurves(result));
        double managedIter = best(3, () -> {
            int count = 0;
            for (ModelProjector_ProjectedModel.CurveIterator it = new ModelProjector_ProjectedModel.CurveIterator(result); it.HasNext();) {
                ModelData_Curve2d curve = it.Next();
                if (curve != null) {
                    ++count;
                    curve.delete();
                }
            }
        });
        System.out.println(String.format("java curve iteration: %d curves, native %.4f s, Java %.4f s, overhead %.3f us/curve",
                                         curves[0], nativeIter, managedIter, (managedIter - nativeIter) / Math.max(1, curves[0]) * 1e6));
    }
}
