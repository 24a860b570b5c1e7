// Self-checking tests of the Java binding; prints "N passed, N failed" and exits non-zero on failure.
package vorna;

import java.util.ArrayList;
import java.util.List;

public class BindingsTests {
    static int passed;
    static int failed;

    static class CountingPredicate extends ModelSimplifier_ShapePredicate {
        int calls;
        int nullShapes;
        final boolean answer;
        CountingPredicate(boolean answer) { this.answer = answer; }
        @Override public boolean CanSimplifyShape(ModelData_Shape shape) {
            ++calls;
            if (shape == null) {
                ++nullShapes;
            }
            return answer;
        }
        @Override public boolean CanSplitShape(ModelData_Shape shape) { ++calls; return answer; }
    }

    static class ThrowingPredicate extends ModelSimplifier_ShapePredicate {
        @Override public boolean CanSimplifyShape(ModelData_Shape shape) { throw new IllegalStateException("predicate refused"); }
        @Override public boolean CanSplitShape(ModelData_Shape shape) { return true; }
    }

    static class RecordingSmallBodies extends ModelSimplifier_SmallBodiesRemoverTool {
        int calls;
        @Override public ModelData_Model Perform(ModelData_Model model) {
            ++calls;
            return super.Perform(model);
        }
    }

    static class RecordingInternalFaces extends ModelSimplifier_InternalFacesRemoverTool {
        int calls;
        @Override public ModelData_Model Perform(ModelData_Model model) {
            ++calls;
            return super.Perform(model);
        }
    }

    // A hole remover whose override calls the native removal and renames the result.
    static class RenamingHoleRemover extends ModelSimplifier_HoleRemoverTool {
        int calls;
        @Override public ModelData_Model Perform(ModelData_Model model) {
            ++calls;
            return VornaFixtures.Renamed(super.Perform(model), "filled");
        }
    }

    // A managed tool that passes the model on and counts its calls.
    static class CountingTool extends ModelSimplifier_SimplifierTool {
        int calls;
        @Override public ModelData_Model Perform(ModelData_Model model) { ++calls; return model; }
    }

    static class IdentityTool extends ModelSimplifier_SimplifierTool {
        @Override public ModelData_Model Perform(ModelData_Model model) { return model; }
    }

    static class NullTool extends ModelSimplifier_SimplifierTool {
        @Override public ModelData_Model Perform(ModelData_Model model) { return null; }
    }

    static class ThrowingTool extends ModelSimplifier_SimplifierTool {
        @Override public ModelData_Model Perform(ModelData_Model model) { throw new UnsupportedOperationException("tool failed"); }
    }

    // A subclass without an override of the pure Perform.
    static class NoPerformTool extends ModelSimplifier_SimplifierTool {
    }

    static void check(boolean condition, String what) {
        if (condition) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what);
        }
    }

    static void equal(Object expected, Object actual, String what) {
        check(expected.equals(actual), what + ": expected " + expected + ", got " + actual);
    }

    interface Call {
        void run();
    }

    static void throwsExactly(Class<?> type, Call call, String message, String what) {
        try {
            call.run();
            check(false, what + ": no exception");
        } catch (Throwable e) {
            check(e.getClass() == type, what + ": type " + e.getClass().getName() + " (" + e.getMessage() + ")");
            if (message != null) {
                check(e.getMessage() != null && e.getMessage().startsWith(message), what + ": message '" + e.getMessage() + "'");
            }
        }
    }

    static void collect() {
        for (int i = 0; i < 3; ++i) {
            System.gc();
            System.runFinalization();
            try {
                Thread.sleep(20);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
    }

    static void nullArguments() {
        final String modelNull = "vorna::ModelData_Model const & is null";
        throwsExactly(NullPointerException.class, () -> new ModelSimplifier_SmallBodiesRemoverTool().Perform(null), modelNull, "small bodies Perform(null)");
        throwsExactly(NullPointerException.class, () -> new ModelSimplifier_MeshSimplifierTool().Perform(null), modelNull, "mesh tool Perform(null)");
        throwsExactly(NullPointerException.class, () -> new ModelSimplifier_MeshSimplifier().Perform((ModelData_Model) null), modelNull, "mesh simplifier Perform(null model)");
        throwsExactly(NullPointerException.class, () -> new ModelProjector_Projector().LoadModel(null), modelNull, "LoadModel(null)");
        throwsExactly(NullPointerException.class, () -> new ModelProjector_Projector().Perform(null), "vorna::ModelData_Plane const & is null", "projector Perform(null plane)");
        throwsExactly(NullPointerException.class, () -> new ModelProjector_Projector().Perform(VornaCore.MakePlane(0, 0, 0, 0, 0, 1), null),
                      "vorna::ModelData_Model & is null", "projector Perform(plane, null target)");
        throwsExactly(NullPointerException.class, () -> new ModelProjector_Projector().SetParameters(null),
                      "vorna::ModelProjector_ProjectorParameters const & is null", "SetParameters(null projector parameters)");
        throwsExactly(NullPointerException.class, () -> new ModelSimplifier_MeshSimplifier().SetParameters(null),
                      "vorna::ModelSimplifier_MeshSimplifierParameters const & is null", "SetParameters(null mesh parameters)");
        throwsExactly(NullPointerException.class, () -> new ModelProjector_ProjectedModel.CurveIterator(null),
                      "vorna::ModelProjector_ProjectedModel const & is null", "CurveIterator(null)");
        throwsExactly(NullPointerException.class, () -> new ModelProjector_ProjectorParameters().SetBodyNameFormer(null),
                      "std::shared_ptr< vorna::ModelProjector_BodyNameFormer > const & is null", "SetBodyNameFormer(null)");
        CountingPredicate predicate = new CountingPredicate(true);
        check(predicate.CanSimplifyShape(null), "CanSimplifyShape(null) answers");
        ModelSimplifier_SmallBodiesRemoverTool tool = new ModelSimplifier_SmallBodiesRemoverTool();
        tool.SetShapePredicate(null);
        check(tool.Perform(VornaFixtures.MakeBoxModel()) != null, "SetShapePredicate(null) then Perform");
    }

    static void exceptionTranslation() {
        throwsExactly(IllegalArgumentException.class, () -> new ModelProjector_Projector().LoadModel(VornaFixtures.MakeNullModel()), null, "LoadModel(null model handle)");
        throwsExactly(IllegalArgumentException.class, () -> new ModelSimplifier_MeshSimplifier().Perform(VornaFixtures.MakeNullModel()), null, "mesh Perform(null model handle)");
        throwsExactly(RuntimeException.class, () -> VornaFixtures.ThrowKernelFailure(), "kernel failure from the fixture", "Standard_Failure");
        throwsExactly(RuntimeException.class, () -> new NoPerformTool().Perform(VornaFixtures.MakeBoxModel()),
                      "Attempted to invoke pure virtual method vorna::ModelSimplifier_SimplifierTool::Perform.", "pure Perform");
    }

    static void overrides() {
        ModelData_Model model = VornaFixtures.MakeSmallBoxes(3);
        NativeRun nativeRun = VornaFixtures.NativeSmallBodies(model, false);
        RecordingSmallBodies recording = new RecordingSmallBodies();
        recording.SetRemovalIsVisualQualityAware(false);
        ModelData_Model result = recording.Perform(model);
        equal(1, recording.calls, "override called once");
        equal(nativeRun.getBodies(), VornaCore.CountModel(result).getBodies(), "override calling the base removes what native does");

        // Managed tools called from native code, as a pipeline calls them.
        equal(VornaCore.CountModel(model).getBodies(), VornaCore.CountModel(VornaFixtures.RunTool(new IdentityTool(), model)).getBodies(), "managed tool result");
        throwsExactly(NullPointerException.class, () -> VornaFixtures.RunTool(new NullTool(), model), "Unexpected null return for type vorna::ModelData_Model", "null return");
        throwsExactly(UnsupportedOperationException.class, () -> VornaFixtures.RunTool(new ThrowingTool(), model), "tool failed", "exception of an override keeps its type");
        throwsExactly(RuntimeException.class, () -> VornaFixtures.RunTool(new NoPerformTool(), model),
                      "Attempted to invoke pure virtual method vorna::ModelSimplifier_SimplifierTool::Perform.", "pure Perform from native");
        RecordingSmallBodies fromNative = new RecordingSmallBodies();
        fromNative.SetRemovalIsVisualQualityAware(false);
        equal(nativeRun.getBodies(), VornaCore.CountModel(VornaFixtures.RunTool(fromNative, model)).getBodies(), "subclass from native");
        equal(1, fromNative.calls, "subclass from native: override called");

        ModelSimplifier_SmallBodiesRemoverTool tool = new ModelSimplifier_SmallBodiesRemoverTool();
        tool.SetRemovalIsVisualQualityAware(false);
        tool.SetShapePredicate(new ThrowingPredicate());
        throwsExactly(IllegalStateException.class, () -> tool.Perform(model), "predicate refused", "exception of a predicate stops the tool");
        tool.SetShapePredicate(new CountingPredicate(true));
        equal(nativeRun.getBodies(), VornaCore.CountModel(tool.Perform(model)).getBodies(), "tool after a failed predicate");
    }

    static void predicates() {
        ModelData_Model one = VornaFixtures.MakeSmallBoxes(1);
        NativeRun nativeOne = VornaFixtures.NativeSmallBodies(one, false);
        CountingPredicate refusing = new CountingPredicate(false);
        ModelSimplifier_SmallBodiesRemoverTool tool = new ModelSimplifier_SmallBodiesRemoverTool();
        tool.SetRemovalIsVisualQualityAware(false);
        tool.SetShapePredicate(refusing);
        equal(2, VornaCore.CountModel(tool.Perform(one)).getBodies(), "false keeps the small body");
        equal(nativeOne.getCalls(), refusing.calls, "predicate asked as natively");

        ModelData_Model assembly = VornaFixtures.MakeSharedPartAssembly();
        for (boolean aware : new boolean[] {false, true}) {
            NativeRun nativeRun = VornaFixtures.NativeSmallBodies(assembly, aware);
            CountingPredicate counting = new CountingPredicate(true);
            ModelSimplifier_SmallBodiesRemoverTool t = new ModelSimplifier_SmallBodiesRemoverTool();
            t.SetRemovalIsVisualQualityAware(aware);
            t.SetShapePredicate(counting);
            ModelData_Model result = t.Perform(assembly);
            equal(nativeRun.getCalls(), counting.calls, "shared part: predicate calls, aware=" + aware);
            equal(nativeRun.getBodies(), VornaCore.CountModel(result).getBodies(), "shared part: bodies, aware=" + aware);
        }

        check(VornaFixtures.AskOnNewThread(new CountingPredicate(true), VornaFixtures.MakeBoxShape()), "native thread upcall: true");
        check(!VornaFixtures.AskOnNewThread(new CountingPredicate(false), VornaFixtures.MakeBoxShape()), "native thread upcall: false");
        throwsExactly(IllegalStateException.class, () -> VornaFixtures.AskOnNewThread(new ThrowingPredicate(), VornaFixtures.MakeBoxShape()),
                      "predicate refused", "exception on a native thread reaches the caller as itself");
        check(VornaFixtures.AskOnNewThread(new CountingPredicate(true), VornaFixtures.MakeBoxShape()), "native thread upcall after a failure");
    }

    static ModelSimplifier_SmallBodiesRemoverTool toolWithTemporaryPredicate() {
        ModelSimplifier_SmallBodiesRemoverTool tool = new ModelSimplifier_SmallBodiesRemoverTool();
        tool.SetRemovalIsVisualQualityAware(false);
        tool.SetShapePredicate(new CountingPredicate(false));
        return tool;
    }

    static ModelProjector_ProjectedModel.CurveIterator iteratorOverTemporary(ModelData_Model model, ModelData_Plane plane) {
        ModelProjector_Projector projector = new ModelProjector_Projector();
        projector.LoadModel(model);
        return new ModelProjector_ProjectedModel.CurveIterator(projector.Perform(plane));
    }

    static void lifetimes() {
        ModelSimplifier_SmallBodiesRemoverTool tool = toolWithTemporaryPredicate();
        collect();
        equal(2, VornaCore.CountModel(tool.Perform(VornaFixtures.MakeSmallBoxes(1))).getBodies(), "predicate survives a GC");

        ModelData_Model box = VornaFixtures.MakeBoxModel();
        ModelData_Plane plane = VornaCore.MakePlane(0, 0, 0, 1, 2, 3);
        ModelProjector_ProjectedModel.CurveIterator it = iteratorOverTemporary(box, plane);
        collect();
        StringBuilder text = new StringBuilder();
        while (it.HasNext()) {
            text.append(VornaFixtures.CurveText(it.Next())).append('\n');
        }
        equal(VornaFixtures.NativeProjectionText(box, plane), text.toString(), "iterator over a temporary result after a GC");

        ModelProjector_Projector projector = new ModelProjector_Projector();
        ModelProjector_ProjectorParameters parameters = projector.Parameters();
        parameters.SetSmoothEdgeAngle(0.25);
        equal(0.25, projector.Parameters().SmoothEdgeAngle(), "Parameters() shares the owner's parameters");
        projector = null;
        collect();
        parameters.SetSmoothEdgeAngle(0.3);
        equal(0.3, parameters.SmoothEdgeAngle(), "Parameters() after the owner is collected");
        ModelProjector_BodyNameFormer former = new ModelProjector_ProjectorParameters().BodyNameFormer();
        collect();
        ModelProjector_ProjectorParameters other = new ModelProjector_ProjectorParameters();
        other.SetBodyNameFormer(former);
        check(other.BodyNameFormer() != null, "BodyNameFormer() after the owner is collected");

        // Ownership switches of a director keep one self reference; delete twice is harmless.
        CountingPredicate owned = new CountingPredicate(true);
        owned.swigReleaseOwnership();
        owned.swigTakeOwnership();
        owned.swigTakeOwnership();
        check(VornaFixtures.AskOnNewThread(owned, VornaFixtures.MakeBoxShape()), "predicate after ownership switches");
        equal(1, owned.calls, "predicate after ownership switches: called once");
        owned.delete();
        owned.delete();

        for (int i = 0; i < 50; ++i) {
            ModelSimplifier_SmallBodiesRemoverTool t = toolWithTemporaryPredicate();
            if (i % 10 == 0) {
                collect();
            }
            equal(2, VornaCore.CountModel(t.Perform(VornaFixtures.MakeSmallBoxes(1))).getBodies(), "GC stress " + i);
        }
    }

    static void projection() {
        ModelData_Model box = VornaFixtures.MakeBoxModel();
        ModelData_Plane plane = VornaCore.MakePlane(0, 0, 0, 1, 2, 3);
        ModelProjector_Projector projector = new ModelProjector_Projector();
        projector.LoadModel(box);
        ModelProjector_ProjectedModel result = projector.Perform(plane);
        check(result.ProjectionPlane() != null, "result has its plane");
        StringBuilder text = new StringBuilder();
        int count = 0;
        for (ModelProjector_ProjectedModel.CurveIterator it = new ModelProjector_ProjectedModel.CurveIterator(result); it.HasNext();) {
            text.append(VornaFixtures.CurveText(it.Next())).append('\n');
            ++count;
        }
        check(count > 0, "box projects to curves");
        equal(VornaFixtures.NativeProjectionText(box, plane), text.toString(), "curves and order equal native");
        ModelProjector_ProjectedModel empty = new ModelProjector_Projector().Perform(plane);
        check(empty.ProjectionPlane() == null, "empty result has no plane");
        check(!new ModelProjector_ProjectedModel.CurveIterator(empty).HasNext(), "empty result has no curve");
        ModelData_Model target = new ModelData_Model();
        projector.Perform(plane, target);
        check(!target.IsNull(), "Perform into a target model");
        projector.Parameters().SetMode(ModelProjector_ProjectorParameters.ModeType.PreferBRep);
        equal(ModelProjector_ProjectorParameters.ModeType.PreferBRep, projector.Parameters().Mode(), "mode through Parameters()");
    }

    static void meshSimplification() {
        ModelData_Model mesh = VornaFixtures.MakeMeshModel();
        int input = VornaFixtures.TriangleCount(mesh);
        ModelSimplifier_MeshSimplifier simplifier = new ModelSimplifier_MeshSimplifier();
        int medium = VornaFixtures.TriangleCount(simplifier.Perform(mesh));
        simplifier.Parameters().SetDegreeOfSimplification(ModelSimplifier_MeshSimplifierParameters.DegreeOfSimplificationType.High);
        int high = VornaFixtures.TriangleCount(simplifier.Perform(mesh));
        check(medium < input, "medium decimates: " + medium + " of " + input);
        check(high < medium, "SetDegreeOfSimplification(High) through Parameters() changes the result: " + high + " vs " + medium);
        ModelSimplifier_MeshSimplifierTool tool = new ModelSimplifier_MeshSimplifierTool();
        tool.Parameters().SetDegreeOfSimplification(ModelSimplifier_MeshSimplifierParameters.DegreeOfSimplificationType.High);
        equal(high, VornaFixtures.TriangleCount(tool.Perform(mesh)), "mesh tool with High");
        equal(input, VornaFixtures.TriangleCount(mesh), "input mesh unchanged");
    }

    static void internalFaces() {
        ModelData_Model cubes = VornaFixtures.MakeTouchingCubes();
        NativeRun nativeRun = VornaFixtures.NativeInternalFaces(cubes);
        equal(12, VornaFixtures.FaceCount(cubes), "touching cubes: input faces");
        equal(10, nativeRun.getFaces(), "touching cubes: the contact faces go natively");
        CountingPredicate counting = new CountingPredicate(true);
        ModelSimplifier_InternalFacesRemoverTool tool = new ModelSimplifier_InternalFacesRemoverTool();
        tool.SetShapePredicate(counting);
        equal(nativeRun.getFaces(), VornaFixtures.FaceCount(tool.Perform(cubes)), "internal faces from Java");
        equal(nativeRun.getCalls(), counting.calls, "internal faces: predicate calls as natively");
        CountingPredicate refusing = new CountingPredicate(false);
        tool.SetShapePredicate(refusing);
        equal(12, VornaFixtures.FaceCount(tool.Perform(cubes)), "a refusing predicate keeps every face");
        check(refusing.calls > 0, "the refusing predicate is asked");
        RecordingInternalFaces recording = new RecordingInternalFaces();
        equal(nativeRun.getFaces(), VornaFixtures.FaceCount(VornaFixtures.RunTool(recording, cubes)), "subclass calling the base, from native");
        equal(1, recording.calls, "subclass override called once");
        tool.SetAngularTolerance(0.5);
        equal(0.5, tool.AngularTolerance(), "AngularTolerance");
        tool.SetIsLinearToleranceRelative(false);
        check(!tool.IsLinearToleranceRelative(), "IsLinearToleranceRelative");
        tool.SetPreserveSharing(false);
        check(!tool.PreserveSharing(), "PreserveSharing");
        throwsExactly(NullPointerException.class, () -> tool.Perform(null), "vorna::ModelData_Model const & is null", "internal faces Perform(null)");
        equal(12, VornaFixtures.FaceCount(cubes), "input unchanged");
    }

    static void holeRemoval() {
        // The box's 40-deep bore spans it along z and is kept natively; the plate's is filled.
        ModelData_Model deep = VornaFixtures.MakeBoxWithHole();
        NativeRun nativeDeep = VornaFixtures.NativeHoleRemoval(deep, true);
        ModelSimplifier_HoleRemoverTool deepTool = new ModelSimplifier_HoleRemoverTool();
        equal(nativeDeep.getFaces(), VornaFixtures.FaceCount(deepTool.Perform(deep)), "box with hole: native face count from Java");
        CountingPredicate deepPredicate = new CountingPredicate(true);
        deepTool.SetShapePredicate(deepPredicate);
        equal(nativeDeep.getFaces(), VornaFixtures.FaceCount(deepTool.Perform(deep)), "box with hole and a predicate: native face count");
        equal(nativeDeep.getCalls(), deepPredicate.calls, "box with hole: predicate calls as natively");

        ModelData_Model box = VornaFixtures.MakePlateWithHole();
        NativeRun nativeRun = VornaFixtures.NativeHoleRemoval(box, true);
        equal(7, VornaFixtures.FaceCount(box), "plate with hole: input faces");
        equal(6, nativeRun.getFaces(), "plate with hole: the hole is filled natively");
        ModelSimplifier_HoleRemoverTool tool = new ModelSimplifier_HoleRemoverTool();
        equal(nativeRun.getFaces(), VornaFixtures.FaceCount(tool.Perform(box)), "hole removal from Java");
        CountingPredicate refusing = new CountingPredicate(false);
        tool.SetShapePredicate(refusing);
        equal(7, VornaFixtures.FaceCount(tool.Perform(box)), "a refusing predicate keeps the hole");
        equal(1, refusing.calls, "the refusing predicate is asked once");

        // The shared-part assembly: the counting predicate is asked as natively.
        ModelData_Model assembly = VornaFixtures.MakeSharedPartAssembly();
        NativeRun nativeAssembly = VornaFixtures.NativeHoleRemoval(assembly, true);
        CountingPredicate counting = new CountingPredicate(true);
        tool.SetShapePredicate(counting);
        ModelData_Model assemblyResult = tool.Perform(assembly);
        equal(nativeAssembly.getCalls(), counting.calls, "shared part: hole removal predicate calls");
        equal(nativeAssembly.getFaces(), VornaFixtures.FaceCount(assemblyResult), "shared part: hole removal faces");

        // A subclass calling the base and renaming, directly and from native code.
        RenamingHoleRemover renaming = new RenamingHoleRemover();
        ModelData_Model direct = renaming.Perform(box);
        equal(nativeRun.getFaces(), VornaFixtures.FaceCount(direct), "subclass calling the base");
        equal("filled", VornaFixtures.ModelName(direct), "subclass renames the result");
        ModelData_Model fromNative = VornaFixtures.RunTool(renaming, box);
        equal(nativeRun.getFaces(), VornaFixtures.FaceCount(fromNative), "subclass from native");
        equal("filled", VornaFixtures.ModelName(fromNative), "subclass from native renames");
        equal(2, renaming.calls, "subclass override called once per run");
        equal("plate with hole", VornaFixtures.ModelName(box), "input keeps its name");

        tool.SetExtentThreshold(0.03);
        equal(0.03, tool.ExtentThreshold(), "ExtentThreshold");
        tool.SetVolumeThreshold(0.004);
        equal(0.004, tool.VolumeThreshold(), "VolumeThreshold");
        tool.SetDiagonalThreshold(0.06);
        equal(0.06, tool.DiagonalThreshold(), "DiagonalThreshold");
        check(tool.PerformInterferenceCheck(), "PerformInterferenceCheck on by default");
        tool.SetPerformInterferenceCheck(false);
        check(!tool.PerformInterferenceCheck(), "SetPerformInterferenceCheck(false)");
        throwsExactly(NullPointerException.class, () -> tool.Perform(null), "vorna::ModelData_Model const & is null", "hole removal Perform(null)");
        equal(7, VornaFixtures.FaceCount(box), "input unchanged");
    }

    // Neither the builder nor the predicate is referenced by the caller once it returns.
    static ModelSimplifier_Simplifier presetWithTemporaryPredicate(boolean answer) {
        ModelSimplifier_SimplifierBuilder builder = new ModelSimplifier_SimplifierBuilder();
        builder.SetShapePredicate(new CountingPredicate(answer));
        return builder.CreatePipeline();
    }

    // A chained pipeline whose tools other than `middle` are referenced by nobody else.
    static ModelSimplifier_Simplifier chainedPipeline(ModelSimplifier_SimplifierTool middle) {
        return new ModelSimplifier_Simplifier().AddTool(new ModelSimplifier_SmallBodiesRemoverTool())
                                               .AddTool(middle)
                                               .AddTool(new RenamingHoleRemover());
    }

    static void pipeline() {
        ModelData_Model box = VornaFixtures.MakePlateWithHole();
        NativeRun nativeRun = VornaFixtures.NativePresetPipeline(box);
        equal(6, nativeRun.getFaces(), "preset pipeline fills the hole natively");

        ModelSimplifier_SimplifierBuilder builder = new ModelSimplifier_SimplifierBuilder();
        equal(ModelSimplifier_SimplifierBuilder.SimplificationLevel.Level_Medium, builder.Level(), "default level");
        equal(ModelSimplifier_SimplifierBuilder.SimplifiedFeatureSize.FeatureSize_Small, builder.FeatureSize(), "default feature size");
        builder.SetLevel(ModelSimplifier_SimplifierBuilder.SimplificationLevel.Level_High);
        equal(ModelSimplifier_SimplifierBuilder.SimplificationLevel.Level_High, builder.Level(), "SetLevel");
        builder.SetFeatureSize(ModelSimplifier_SimplifierBuilder.SimplifiedFeatureSize.FeatureSize_Large);
        equal(ModelSimplifier_SimplifierBuilder.SimplifiedFeatureSize.FeatureSize_Large, builder.FeatureSize(), "SetFeatureSize");

        // The preset pipeline with a managed predicate held by the caller: as native.
        CountingPredicate counting = new CountingPredicate(true);
        ModelSimplifier_SimplifierBuilder held = new ModelSimplifier_SimplifierBuilder();
        held.SetShapePredicate(counting);
        ModelSimplifier_Simplifier preset = held.CreatePipeline();
        collect();
        ModelData_Model result = preset.Perform(box);
        equal(nativeRun.getFaces(), VornaFixtures.FaceCount(result), "preset pipeline from Java");
        equal(nativeRun.getBodies(), VornaCore.CountModel(result).getBodies(), "preset pipeline bodies");
        equal(nativeRun.getCalls(), counting.calls, "preset pipeline: predicate calls as natively");

        // The pipeline keeps the builder's predicate reachable across a GC.
        ModelSimplifier_Simplifier allowing = presetWithTemporaryPredicate(true);
        ModelSimplifier_Simplifier refusing = presetWithTemporaryPredicate(false);
        collect();
        equal(nativeRun.getFaces(), VornaFixtures.FaceCount(allowing.Perform(box)), "preset pipeline after a GC: as native");
        equal(7, VornaFixtures.FaceCount(refusing.Perform(box)), "preset pipeline after a GC: the refusing predicate keeps the hole");
        ModelSimplifier_SimplifierBuilder cleared = new ModelSimplifier_SimplifierBuilder();
        cleared.SetShapePredicate(new CountingPredicate(false));
        cleared.SetShapePredicate(null);
        equal(nativeRun.getFaces(), VornaFixtures.FaceCount(cleared.CreatePipeline().Perform(box)), "SetShapePredicate(null) clears it");

        // A managed tool in the middle of a chained pipeline whose other tools are temporary.
        CountingTool middle = new CountingTool();
        ModelSimplifier_Simplifier chained = chainedPipeline(middle);
        collect();
        ModelData_Model chainedResult = chained.Perform(box);
        equal(1, middle.calls, "managed tool in the middle called once");
        equal(6, VornaFixtures.FaceCount(chainedResult), "the tool after the managed one runs");
        equal("filled", VornaFixtures.ModelName(chainedResult), "the managed last tool's result is returned");

        equal(7, VornaFixtures.FaceCount(new ModelSimplifier_Simplifier().Perform(box)), "empty pipeline returns its input");
        throwsExactly(NullPointerException.class, () -> new ModelSimplifier_Simplifier().AddTool(null),
                      "std::shared_ptr< vorna::ModelSimplifier_SimplifierTool > const & is null", "AddTool(null)");
        ModelSimplifier_Simplifier withNull = new ModelSimplifier_Simplifier().AddTool(new IdentityTool()).AddTool(new NullTool()).AddTool(new CountingTool());
        throwsExactly(NullPointerException.class, () -> withNull.Perform(box), "Unexpected null return for type vorna::ModelData_Model",
                      "managed tool returning null in a pipeline");
        ModelSimplifier_Simplifier withThrowing = new ModelSimplifier_Simplifier().AddTool(new ThrowingTool());
        throwsExactly(UnsupportedOperationException.class, () -> withThrowing.Perform(box), "tool failed",
                      "exception of a managed tool in a pipeline keeps its type");
        throwsExactly(NullPointerException.class, () -> new ModelSimplifier_Simplifier().Perform(null), "vorna::ModelData_Model const & is null",
                      "pipeline Perform(null)");

        // GC stress: pipelines with temporary predicates and tools, collected while others run.
        for (int i = 0; i < 20; ++i) {
            ModelSimplifier_Simplifier p = (i % 2 == 0) ? presetWithTemporaryPredicate(false) : chainedPipeline(new CountingTool());
            if (i % 5 == 0) {
                collect();
            }
            equal(i % 2 == 0 ? 7 : 6, VornaFixtures.FaceCount(p.Perform(box)), "pipeline GC stress " + i);
        }
        equal(7, VornaFixtures.FaceCount(box), "input unchanged");
    }

    interface Make<T> {
        T make();
    }

    interface Use<T> {
        void use(T object) throws Exception;
    }

    // One row of the deleted-object table: the class name, how to make an object, one call.
    static final class Released {
        final String name;
        final Make<?> make;
        final Use<Object> use;
        @SuppressWarnings("unchecked")
        <T> Released(String name, Make<T> make, Use<T> use) {
            this.name = name;
            this.make = make;
            this.use = (Use<Object>) use;
        }
    }

    static ModelProjector_ProjectedModel projectionOf(ModelData_Model model, ModelData_Plane plane) {
        ModelProjector_Projector projector = new ModelProjector_Projector();
        projector.LoadModel(model);
        return projector.Perform(plane);
    }

    // A deleted object: every call on a proxy after delete() raises IllegalStateException
    // naming its class, for each bound class (tools, predicate, pipeline, projector, their
    // parameters, results and iterator, the core's handles), and the virtual machine goes on.
    static void deletedObjects() {
        ModelData_Model box = VornaFixtures.MakeBoxModel();
        ModelData_Plane plane = VornaCore.MakePlane(0, 0, 0, 0, 0, 1);
        Released[] cases = {
            new Released("ModelSimplifier_SimplifierTool", () -> new ModelSimplifier_SimplifierTool(), (ModelSimplifier_SimplifierTool o) -> o.Perform(box)),
            new Released("ModelSimplifier_SimplifierTool", () -> new CountingTool(), (CountingTool o) -> o.SetShapePredicate(new CountingPredicate(true))),
            new Released("ModelSimplifier_SmallBodiesRemoverTool", () -> new ModelSimplifier_SmallBodiesRemoverTool(), (ModelSimplifier_SmallBodiesRemoverTool o) -> o.Perform(box)),
            new Released("ModelSimplifier_SmallBodiesRemoverTool", () -> new RecordingSmallBodies(), (RecordingSmallBodies o) -> o.Perform(box)),
            new Released("ModelSimplifier_SmallBodiesRemoverTool", () -> new ModelSimplifier_SmallBodiesRemoverTool(), (ModelSimplifier_SmallBodiesRemoverTool o) -> o.SetThreshold(0.1)),
            new Released("ModelSimplifier_HoleRemoverTool", () -> new ModelSimplifier_HoleRemoverTool(), (ModelSimplifier_HoleRemoverTool o) -> o.Perform(box)),
            new Released("ModelSimplifier_HoleRemoverTool", () -> new ModelSimplifier_HoleRemoverTool(), (ModelSimplifier_HoleRemoverTool o) -> o.ExtentThreshold()),
            new Released("ModelSimplifier_InternalFacesRemoverTool", () -> new ModelSimplifier_InternalFacesRemoverTool(), (ModelSimplifier_InternalFacesRemoverTool o) -> o.Perform(box)),
            new Released("ModelSimplifier_InternalFacesRemoverTool", () -> new ModelSimplifier_InternalFacesRemoverTool(), (ModelSimplifier_InternalFacesRemoverTool o) -> o.SetPreserveSharing(false)),
            new Released("ModelSimplifier_MeshSimplifierTool", () -> new ModelSimplifier_MeshSimplifierTool(), (ModelSimplifier_MeshSimplifierTool o) -> o.Perform(box)),
            new Released("ModelSimplifier_MeshSimplifierTool", () -> new ModelSimplifier_MeshSimplifierTool(), (ModelSimplifier_MeshSimplifierTool o) -> o.Parameters()),
            new Released("ModelSimplifier_ShapePredicate", () -> new ModelSimplifier_ShapePredicate(), (ModelSimplifier_ShapePredicate o) -> o.CanSplitShape(VornaFixtures.MakeBoxShape())),
            new Released("ModelSimplifier_MeshSimplifier", () -> new ModelSimplifier_MeshSimplifier(), (ModelSimplifier_MeshSimplifier o) -> o.Perform(box)),
            new Released("ModelSimplifier_MeshSimplifier", () -> new ModelSimplifier_MeshSimplifier(), (ModelSimplifier_MeshSimplifier o) -> o.Perform(new ModelData_PolyRepresentation())),
            new Released("ModelSimplifier_MeshSimplifierParameters", () -> new ModelSimplifier_MeshSimplifier().Parameters(), (ModelSimplifier_MeshSimplifierParameters o) -> o.SetForceSimplification(true)),
            new Released("ModelSimplifier_Simplifier", () -> new ModelSimplifier_Simplifier(), (ModelSimplifier_Simplifier o) -> o.Perform(box)),
            new Released("ModelSimplifier_Simplifier", () -> new ModelSimplifier_Simplifier(), (ModelSimplifier_Simplifier o) -> o.AddTool(new IdentityTool())),
            new Released("ModelSimplifier_SimplifierBuilder", () -> new ModelSimplifier_SimplifierBuilder(), (ModelSimplifier_SimplifierBuilder o) -> o.CreatePipeline()),
            new Released("ModelSimplifier_SimplifierBuilder", () -> new ModelSimplifier_SimplifierBuilder(), (ModelSimplifier_SimplifierBuilder o) -> o.Level()),
            new Released("ModelProjector_Projector", () -> new ModelProjector_Projector(), (ModelProjector_Projector o) -> o.LoadModel(box)),
            new Released("ModelProjector_Projector", () -> new ModelProjector_Projector(), (ModelProjector_Projector o) -> o.Perform(plane)),
            new Released("ModelProjector_ProjectorParameters", () -> new ModelProjector_Projector().Parameters(),
                         (ModelProjector_ProjectorParameters o) -> o.SetMode(ModelProjector_ProjectorParameters.ModeType.PreferBRep)),
            new Released("ModelProjector_ProjectorParameters", () -> new ModelProjector_ProjectorParameters(), (ModelProjector_ProjectorParameters o) -> o.BodyNameFormer()),
            new Released("ModelProjector_ProjectedModel", () -> projectionOf(box, plane), (ModelProjector_ProjectedModel o) -> o.ProjectionPlane()),
            new Released("ModelProjector_ProjectedModel.CurveIterator", () -> new ModelProjector_ProjectedModel.CurveIterator(projectionOf(box, plane)),
                         (ModelProjector_ProjectedModel.CurveIterator o) -> o.HasNext()),
            new Released("ModelProjector_ProjectedModel.CurveIterator", () -> new ModelProjector_ProjectedModel.CurveIterator(projectionOf(box, plane)),
                         (ModelProjector_ProjectedModel.CurveIterator o) -> o.Next()),
            new Released("ModelData_Model", () -> VornaFixtures.MakeBoxModel(), (ModelData_Model o) -> o.NumberOfRoots()),
            new Released("ModelData_Shape", () -> VornaFixtures.MakeBoxShape(), (ModelData_Shape o) -> o.IsSame(VornaFixtures.MakeBoxShape())),
            new Released("ModelData_Plane", () -> VornaCore.MakePlane(0, 0, 0, 0, 0, 1), (ModelData_Plane o) -> o.IsNull()),
            new Released("ModelData_PolyRepresentation", () -> new ModelData_PolyRepresentation(), (ModelData_PolyRepresentation o) -> o.IsNull()),
            new Released("ModelData_Curve2d", () -> new ModelData_Curve2d(), (ModelData_Curve2d o) -> o.FirstParameter()),
        };
        for (Released c : cases) {
            String what = c.name + " after delete()";
            try {
                Object object = c.make.make();
                object.getClass().getMethod("delete").invoke(object);
                try {
                    c.use.use(object);
                    check(false, what + ": no exception");
                } catch (IllegalStateException e) {
                    String message = e.getMessage();
                    check(message != null && message.startsWith(c.name + ": the object has been deleted"),
                          what + ": the exception names the class: '" + message + "'");
                }
                // Nothing stays pending: the next calls on live objects succeed.
                check(new ModelProjector_ProjectorParameters().SmoothEdgeAngle() > 0 && new ModelData_Model().IsEmpty(),
                      what + ": live objects answer afterwards");
            } catch (Throwable e) {
                check(false, what + ": " + e.getClass().getName() + " (" + e.getMessage() + ")");
            }
        }

        // The handle from Parameters() stays usable when its owner is deleted.
        ModelProjector_Projector projector = new ModelProjector_Projector();
        ModelProjector_ProjectorParameters parameters = projector.Parameters();
        projector.delete();
        parameters.SetMode(ModelProjector_ProjectorParameters.ModeType.PreferBRep);
        equal(ModelProjector_ProjectorParameters.ModeType.PreferBRep, parameters.Mode(), "Parameters() after its owner is deleted");
    }

    static void section(String name, Runnable body) {
        try {
            body.run();
        } catch (Throwable e) {
            check(false, name + ": unexpected " + e.getClass().getName() + ": " + e.getMessage());
        }
    }

    public static void main(String[] args) {
        section("null arguments", BindingsTests::nullArguments);
        section("exception translation", BindingsTests::exceptionTranslation);
        section("overrides", BindingsTests::overrides);
        section("predicates", BindingsTests::predicates);
        section("lifetimes", BindingsTests::lifetimes);
        section("projection", BindingsTests::projection);
        section("mesh simplification", BindingsTests::meshSimplification);
        section("internal faces", BindingsTests::internalFaces);
        section("hole removal", BindingsTests::holeRemoval);
        section("pipeline", BindingsTests::pipeline);
        section("deleted objects", BindingsTests::deletedObjects);
        collect();
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
