// Self-checking tests of the C# binding; prints "N passed, N failed" and exits non-zero on failure.
using System;
using System.Collections.Generic;
using vorna;

class CountingPredicate : ModelSimplifier_ShapePredicate_csharp
{
    public int Calls;
    public int NullShapes;
    readonly bool myAnswer;
    public CountingPredicate(bool answer) { myAnswer = answer; }
    public override bool CanSimplifyShape(ModelData_Shape shape)
    {
        ++Calls;
        if (shape == null) {
            ++NullShapes;
        }
        return myAnswer;
    }
    public override bool CanSplitShape(ModelData_Shape shape) { ++Calls; return myAnswer; }
}

class ThrowingPredicate : ModelSimplifier_ShapePredicate_csharp
{
    public override bool CanSimplifyShape(ModelData_Shape shape) { throw new InvalidOperationException("predicate refused"); }
    public override bool CanSplitShape(ModelData_Shape shape) { return true; }
}

// A small-bodies tool whose override calls the native removal and records it.
class RecordingSmallBodies : ModelSimplifier_SmallBodiesRemoverTool_csharp
{
    public int Calls;
    public override ModelData_Model Perform(ModelData_Model model)
    {
        ++Calls;
        return base.Perform(model);
    }
}

// An internal-faces tool whose override calls the native removal.
class RecordingInternalFaces : ModelSimplifier_InternalFacesRemoverTool_csharp
{
    public int Calls;
    public override ModelData_Model Perform(ModelData_Model model)
    {
        ++Calls;
        return base.Perform(model);
    }
}

// A hole remover whose override calls the native removal and renames the result.
class RenamingHoleRemover : ModelSimplifier_HoleRemoverTool_csharp
{
    public int Calls;
    public override ModelData_Model Perform(ModelData_Model model)
    {
        ++Calls;
        return VornaFixtures.Renamed(base.Perform(model), "filled");
    }
}

// A managed tool that passes the model on and counts its calls.
class CountingTool : ModelSimplifier_SimplifierTool_csharp
{
    public int Calls;
    public override ModelData_Model Perform(ModelData_Model model) { ++Calls; return model; }
}

class IdentityTool : ModelSimplifier_SimplifierTool_csharp
{
    public override ModelData_Model Perform(ModelData_Model model) { return model; }
}

class NullTool : ModelSimplifier_SimplifierTool_csharp
{
    public override ModelData_Model Perform(ModelData_Model model) { return null; }
}

// Subclasses without overrides of the pure operations.
class NoPerformTool : ModelSimplifier_SimplifierTool_csharp
{
}

class NoAnswerPredicate : ModelSimplifier_ShapePredicate_csharp
{
}

class ThrowingTool : ModelSimplifier_SimplifierTool_csharp
{
    public override ModelData_Model Perform(ModelData_Model model) { throw new FormatException("tool failed"); }
}

static class BindingsTests
{
    static int passed;
    static int failed;

    static void Check(bool condition, string what)
    {
        if (condition) {
            ++passed;
        } else {
            ++failed;
            Console.WriteLine("FAILED: " + what);
        }
    }

    static void Equal<T>(T expected, T actual, string what)
    {
        Check(EqualityComparer<T>.Default.Equals(expected, actual), what + ": expected " + expected + ", got " + actual);
    }

    // Runs the call and checks that it raises exactly TException with the message.
    static void Throws<TException>(Action call, string message, string what) where TException : Exception
    {
        try {
            call();
            Check(false, what + ": no exception");
        } catch (Exception e) {
            Check(e.GetType() == typeof(TException), what + ": type " + e.GetType().Name + " (" + e.Message + ")");
            if (message != null) {
                Check(e.Message.StartsWith(message), what + ": message '" + e.Message + "'");
            }
        }
    }

    static void Collect()
    {
        for (int i = 0; i < 3; ++i) {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }

    // A managed tool run from native code; its failure travels through native frames.
    static ModelData_Model VornaAdvGeomCall(ModelSimplifier_SimplifierTool_csharp tool, ModelData_Model model)
    {
        return VornaFixtures.RunTool(tool, model);
    }

    static void NullArguments()
    {
        const string modelNull = "vorna::ModelData_Model const & is null";
        Throws<ArgumentNullException>(() => new ModelSimplifier_SmallBodiesRemoverTool_csharp().Perform(null), modelNull, "small bodies Perform(null)");
        Throws<ArgumentNullException>(() => new ModelSimplifier_MeshSimplifierTool_csharp().Perform(null), modelNull, "mesh tool Perform(null)");
        Throws<ArgumentNullException>(() => new ModelSimplifier_MeshSimplifier().Perform((ModelData_Model)null), modelNull, "mesh simplifier Perform(null model)");
        Throws<ArgumentNullException>(() => new ModelProjector_Projector().LoadModel(null), modelNull, "LoadModel(null)");
        Throws<ArgumentNullException>(() => new ModelProjector_Projector().Perform(null), "vorna::ModelData_Plane const & is null", "projector Perform(null plane)");
        Throws<ArgumentNullException>(() => new ModelProjector_Projector().Perform(VornaCore.MakePlane(0, 0, 0, 0, 0, 1), null),
                                      "vorna::ModelData_Model & is null", "projector Perform(plane, null target)");
        Throws<ArgumentNullException>(() => new ModelProjector_Projector().SetParameters(null),
                                      "vorna::ModelProjector_ProjectorParameters const & is null", "SetParameters(null projector parameters)");
        Throws<ArgumentNullException>(() => new ModelSimplifier_MeshSimplifier().SetParameters(null),
                                      "vorna::ModelSimplifier_MeshSimplifierParameters const & is null", "SetParameters(null mesh parameters)");
        Throws<ArgumentNullException>(() => new ModelProjector_ProjectedModel.CurveIterator(null),
                                      "vorna::ModelProjector_ProjectedModel const & is null", "CurveIterator(null)");
        Throws<ArgumentNullException>(() => new ModelProjector_ProjectorParameters().SetBodyNameFormer(null),
                                      "std::shared_ptr< vorna::ModelProjector_BodyNameFormer > const & is null", "SetBodyNameFormer(null)");
        // A null shape asks about a default (null) shape: the override sees null.
        var predicate = new CountingPredicate(true);
        Check(predicate.CanSimplifyShape(null), "CanSimplifyShape(null) answers");
        // A null predicate clears it: the tool runs as without one.
        var tool = new ModelSimplifier_SmallBodiesRemoverTool_csharp();
        tool.SetShapePredicate(null);
        Check(tool.Perform(VornaFixtures.MakeBoxModel()) != null, "SetShapePredicate(null) then Perform");
    }

    static void ExceptionTranslation()
    {
        // std::invalid_argument of the projector and of the mesh simplifier, Standard_Failure
        // of the kernel: each reaches C# as an exception with its message.
        Throws<ArgumentException>(() => new ModelProjector_Projector().LoadModel(VornaFixtures.MakeNullModel()), null, "LoadModel(null model handle)");
        Throws<ArgumentException>(() => new ModelSimplifier_MeshSimplifier().Perform(VornaFixtures.MakeNullModel()), null, "mesh Perform(null model handle)");
        Throws<ApplicationException>(() => VornaFixtures.ThrowKernelFailure(), "kernel failure from the fixture", "Standard_Failure");
        Throws<ApplicationException>(() => new NoPerformTool().Perform(VornaFixtures.MakeBoxModel()),
                                     "Attempt to invoke pure virtual method vorna::ModelSimplifier_SimplifierTool::Perform", "pure Perform");
        Throws<ApplicationException>(() => new NoAnswerPredicate().CanSimplifyShape(VornaFixtures.MakeBoxShape()),
                                     "Attempt to invoke pure virtual method vorna::ModelSimplifier_ShapePredicate::CanSimplifyShape", "pure CanSimplifyShape");
    }

    static void Overrides()
    {
        var model = VornaFixtures.MakeSmallBoxes(3);
        NativeRun native = VornaFixtures.NativeSmallBodies(model, false);
        var recording = new RecordingSmallBodies();
        recording.SetRemovalIsVisualQualityAware(false);
        var result = recording.Perform(model);
        Equal(1, recording.Calls, "override called once");
        Equal(native.Bodies, VornaCore.CountModel(result).Bodies, "override calling the base removes what native does");

        // Managed tools called from native code, as a pipeline calls them.
        Equal(VornaCore.CountModel(model).Bodies, VornaCore.CountModel(VornaFixtures.RunTool(new IdentityTool(), model)).Bodies, "managed tool result");
        Throws<ArgumentNullException>(() => VornaFixtures.RunTool(new NullTool(), model), "Unexpected null return for type vorna::ModelData_Model", "null return");
        Throws<ApplicationException>(() => VornaFixtures.RunTool(new NoPerformTool(), model),
                                     "Attempt to invoke pure virtual method vorna::ModelSimplifier_SimplifierTool::Perform", "pure Perform from native");
        var fromNative = new RecordingSmallBodies();
        fromNative.SetRemovalIsVisualQualityAware(false);
        Equal(native.Bodies, VornaCore.CountModel(VornaFixtures.RunTool(fromNative, model)).Bodies, "subclass from native");
        Equal(1, fromNative.Calls, "subclass from native: override called");

        // An exception of an override reaches the caller as the same exception, here raised
        // through the module's own entry point.
        var throwing = new ThrowingTool();
        Throws<FormatException>(() => VornaAdvGeomCall(throwing, model), "tool failed", "exception of an override keeps its type");
        var tool = new ModelSimplifier_SmallBodiesRemoverTool_csharp();
        tool.SetRemovalIsVisualQualityAware(false);
        tool.SetShapePredicate(new ThrowingPredicate());
        Throws<InvalidOperationException>(() => tool.Perform(model), "predicate refused", "exception of a predicate stops the tool");
        // The tool is usable afterwards.
        tool.SetShapePredicate(new CountingPredicate(true));
        Equal(native.Bodies, VornaCore.CountModel(tool.Perform(model)).Bodies, "tool after a failed predicate");
    }

    static void Predicates()
    {
        // One small cube beside a large block, size-only: the predicate is asked once and false keeps it.
        var one = VornaFixtures.MakeSmallBoxes(1);
        NativeRun nativeOne = VornaFixtures.NativeSmallBodies(one, false);
        var refusing = new CountingPredicate(false);
        var tool = new ModelSimplifier_SmallBodiesRemoverTool_csharp();
        tool.SetRemovalIsVisualQualityAware(false);
        tool.SetShapePredicate(refusing);
        Equal(2, VornaCore.CountModel(tool.Perform(one)).Bodies, "false keeps the small body");
        Equal(nativeOne.Calls, refusing.Calls, "predicate asked as natively");

        // The shared-part assembly: the calls and the result match the native run, in both modes.
        var assembly = VornaFixtures.MakeSharedPartAssembly();
        foreach (bool aware in new[] { false, true }) {
            NativeRun native = VornaFixtures.NativeSmallBodies(assembly, aware);
            var counting = new CountingPredicate(true);
            var t = new ModelSimplifier_SmallBodiesRemoverTool_csharp();
            t.SetRemovalIsVisualQualityAware(aware);
            t.SetShapePredicate(counting);
            var result = t.Perform(assembly);
            Equal(native.Calls, counting.Calls, "shared part: predicate calls, aware=" + aware);
            Equal(native.Bodies, VornaCore.CountModel(result).Bodies, "shared part: bodies, aware=" + aware);
        }

        // From a native thread not attached to the runtime.
        Check(VornaFixtures.AskOnNewThread(new CountingPredicate(true), VornaFixtures.MakeBoxShape()), "native thread upcall: true");
        Check(!VornaFixtures.AskOnNewThread(new CountingPredicate(false), VornaFixtures.MakeBoxShape()), "native thread upcall: false");
        Throws<InvalidOperationException>(() => VornaFixtures.AskOnNewThread(new ThrowingPredicate(), VornaFixtures.MakeBoxShape()),
                                          "predicate refused", "exception on a native thread reaches the caller as itself");
        Check(VornaFixtures.AskOnNewThread(new CountingPredicate(true), VornaFixtures.MakeBoxShape()), "native thread upcall after a failure");
    }

    // The tool keeps the managed predicate reachable: no reference is left on the caller's side.
    static ModelSimplifier_SmallBodiesRemoverTool_csharp ToolWithTemporaryPredicate()
    {
        var tool = new ModelSimplifier_SmallBodiesRemoverTool_csharp();
        tool.SetRemovalIsVisualQualityAware(false);
        tool.SetShapePredicate(new CountingPredicate(false));
        return tool;
    }

    static ModelProjector_ProjectedModel.CurveIterator IteratorOverTemporary(ModelData_Model model, ModelData_Plane plane)
    {
        var projector = new ModelProjector_Projector();
        projector.LoadModel(model);
        return new ModelProjector_ProjectedModel.CurveIterator(projector.Perform(plane));
    }

    static void Lifetimes()
    {
        var tool = ToolWithTemporaryPredicate();
        Collect();
        Equal(2, VornaCore.CountModel(tool.Perform(VornaFixtures.MakeSmallBoxes(1))).Bodies, "predicate survives a GC");

        var box = VornaFixtures.MakeBoxModel();
        var plane = VornaCore.MakePlane(0, 0, 0, 1, 2, 3);
        var it = IteratorOverTemporary(box, plane);
        Collect();
        var lines = new List<string>();
        while (it.HasNext()) {
            lines.Add(VornaFixtures.CurveText(it.Next()));
        }
        Equal(VornaFixtures.NativeProjectionText(box, plane), lines.Count == 0 ? "" : string.Join("\n", lines) + "\n",
              "iterator over a temporary result after a GC");

        // Parameters() and BodyNameFormer() outlive their owner's proxy and still reach the owner.
        var projector = new ModelProjector_Projector();
        var parameters = projector.Parameters();
        parameters.SetSmoothEdgeAngle(0.25);
        Equal(0.25, projector.Parameters().SmoothEdgeAngle(), "Parameters() shares the owner's parameters");
        projector = null;
        Collect();
        parameters.SetSmoothEdgeAngle(0.3);
        Equal(0.3, parameters.SmoothEdgeAngle(), "Parameters() after the owner is collected");
        var former = new ModelProjector_ProjectorParameters().BodyNameFormer();
        Collect();
        var other = new ModelProjector_ProjectorParameters();
        other.SetBodyNameFormer(former);
        Check(other.BodyNameFormer() != null, "BodyNameFormer() after the owner is collected");
        var meshTool = new ModelSimplifier_MeshSimplifierTool_csharp();
        var meshParameters = meshTool.Parameters();
        meshTool = null;
        Collect();
        meshParameters.SetForceSimplification(true);
        Check(meshParameters.ForceSimplification(), "mesh tool Parameters() after the owner is collected");

        // Dispose twice is harmless; a disposed predicate held by a tool stays alive natively.
        var disposed = new CountingPredicate(false);
        var holder = new ModelSimplifier_SmallBodiesRemoverTool_csharp();
        holder.SetRemovalIsVisualQualityAware(false);
        holder.SetShapePredicate(disposed);
        disposed.Dispose();
        disposed.Dispose();
        Equal(2, VornaCore.CountModel(holder.Perform(VornaFixtures.MakeSmallBoxes(1))).Bodies, "predicate disposed by the caller, held by the tool");

        // GC stress: many tools with temporary predicates, collected while others run.
        for (int i = 0; i < 50; ++i) {
            var t = ToolWithTemporaryPredicate();
            if (i % 10 == 0) {
                Collect();
            }
            Equal(2, VornaCore.CountModel(t.Perform(VornaFixtures.MakeSmallBoxes(1))).Bodies, "GC stress " + i);
        }
    }

    static void Projection()
    {
        var box = VornaFixtures.MakeBoxModel();
        var plane = VornaCore.MakePlane(0, 0, 0, 1, 2, 3);
        var projector = new ModelProjector_Projector();
        projector.LoadModel(box);
        var result = projector.Perform(plane);
        Check(result.ProjectionPlane() != null, "result has its plane");
        var lines = new List<string>();
        for (var it = new ModelProjector_ProjectedModel.CurveIterator(result); it.HasNext();) {
            lines.Add(VornaFixtures.CurveText(it.Next()));
        }
        Check(lines.Count > 0, "box projects to curves");
        Equal(VornaFixtures.NativeProjectionText(box, plane), string.Join("\n", lines) + "\n", "curves and order equal native");
        var empty = new ModelProjector_Projector().Perform(plane);
        Check(empty.ProjectionPlane() == null, "empty result has no plane");
        Check(!new ModelProjector_ProjectedModel.CurveIterator(empty).HasNext(), "empty result has no curve");
        var target = new ModelData_Model();
        projector.Perform(plane, target);
        Check(!target.IsNull(), "Perform into a target model");
        projector.Parameters().SetMode(ModelProjector_ProjectorParameters.ModeType.PreferBRep);
        Equal(ModelProjector_ProjectorParameters.ModeType.PreferBRep, projector.Parameters().Mode(), "mode through Parameters()");
    }

    static void MeshSimplification()
    {
        var mesh = VornaFixtures.MakeMeshModel();
        int input = VornaFixtures.TriangleCount(mesh);
        var simplifier = new ModelSimplifier_MeshSimplifier();
        int medium = VornaFixtures.TriangleCount(simplifier.Perform(mesh));
        simplifier.Parameters().SetDegreeOfSimplification(ModelSimplifier_MeshSimplifierParameters.DegreeOfSimplificationType.High);
        int high = VornaFixtures.TriangleCount(simplifier.Perform(mesh));
        Check(medium < input, "medium decimates: " + medium + " of " + input);
        Check(high < medium, "SetDegreeOfSimplification(High) through Parameters() changes the result: " + high + " vs " + medium);
        var tool = new ModelSimplifier_MeshSimplifierTool_csharp();
        tool.Parameters().SetDegreeOfSimplification(ModelSimplifier_MeshSimplifierParameters.DegreeOfSimplificationType.High);
        Equal(high, VornaFixtures.TriangleCount(tool.Perform(mesh)), "mesh tool with High");
        Equal(input, VornaFixtures.TriangleCount(mesh), "input mesh unchanged");
    }

    static void InternalFaces()
    {
        var cubes = VornaFixtures.MakeTouchingCubes();
        NativeRun native = VornaFixtures.NativeInternalFaces(cubes);
        Equal(12, VornaFixtures.FaceCount(cubes), "touching cubes: input faces");
        Equal(10, native.Faces, "touching cubes: the contact faces go natively");
        var counting = new CountingPredicate(true);
        var tool = new ModelSimplifier_InternalFacesRemoverTool_csharp();
        tool.SetShapePredicate(counting);
        Equal(native.Faces, VornaFixtures.FaceCount(tool.Perform(cubes)), "internal faces from C#");
        Equal(native.Calls, counting.Calls, "internal faces: predicate calls as natively");
        var refusing = new CountingPredicate(false);
        tool.SetShapePredicate(refusing);
        Equal(12, VornaFixtures.FaceCount(tool.Perform(cubes)), "a refusing predicate keeps every face");
        Check(refusing.Calls > 0, "the refusing predicate is asked");
        var recording = new RecordingInternalFaces();
        Equal(native.Faces, VornaFixtures.FaceCount(VornaFixtures.RunTool(recording, cubes)), "subclass calling the base, from native");
        Equal(1, recording.Calls, "subclass override called once");
        tool.SetAngularTolerance(0.5);
        Equal(0.5, tool.AngularTolerance(), "AngularTolerance");
        tool.SetIsLinearToleranceRelative(false);
        Check(!tool.IsLinearToleranceRelative(), "IsLinearToleranceRelative");
        tool.SetPreserveSharing(false);
        Check(!tool.PreserveSharing(), "PreserveSharing");
        Throws<ArgumentNullException>(() => tool.Perform(null), "vorna::ModelData_Model const & is null", "internal faces Perform(null)");
        Equal(12, VornaFixtures.FaceCount(cubes), "input unchanged");
    }

    static void HoleRemoval()
    {
        // The box's 40-deep bore spans it along z and is kept natively; the plate's is filled.
        var deep = VornaFixtures.MakeBoxWithHole();
        NativeRun nativeDeep = VornaFixtures.NativeHoleRemoval(deep, true);
        var deepTool = new ModelSimplifier_HoleRemoverTool_csharp();
        Equal(nativeDeep.Faces, VornaFixtures.FaceCount(deepTool.Perform(deep)), "box with hole: native face count from C#");
        var deepPredicate = new CountingPredicate(true);
        deepTool.SetShapePredicate(deepPredicate);
        Equal(nativeDeep.Faces, VornaFixtures.FaceCount(deepTool.Perform(deep)), "box with hole and a predicate: native face count");
        Equal(nativeDeep.Calls, deepPredicate.Calls, "box with hole: predicate calls as natively");

        var box = VornaFixtures.MakePlateWithHole();
        NativeRun native = VornaFixtures.NativeHoleRemoval(box, true);
        Equal(7, VornaFixtures.FaceCount(box), "plate with hole: input faces");
        Equal(6, native.Faces, "plate with hole: the hole is filled natively");
        var tool = new ModelSimplifier_HoleRemoverTool_csharp();
        Equal(native.Faces, VornaFixtures.FaceCount(tool.Perform(box)), "hole removal from C#");
        var refusing = new CountingPredicate(false);
        tool.SetShapePredicate(refusing);
        Equal(7, VornaFixtures.FaceCount(tool.Perform(box)), "a refusing predicate keeps the hole");
        Equal(1, refusing.Calls, "the refusing predicate is asked once");

        // The shared-part assembly: the counting predicate is asked as natively.
        var assembly = VornaFixtures.MakeSharedPartAssembly();
        NativeRun nativeAssembly = VornaFixtures.NativeHoleRemoval(assembly, true);
        var counting = new CountingPredicate(true);
        tool.SetShapePredicate(counting);
        var assemblyResult = tool.Perform(assembly);
        Equal(nativeAssembly.Calls, counting.Calls, "shared part: hole removal predicate calls");
        Equal(nativeAssembly.Faces, VornaFixtures.FaceCount(assemblyResult), "shared part: hole removal faces");

        // A subclass calling the base and renaming, directly and from native code.
        var renaming = new RenamingHoleRemover();
        var direct = renaming.Perform(box);
        Equal(native.Faces, VornaFixtures.FaceCount(direct), "subclass calling the base");
        Equal("filled", VornaFixtures.ModelName(direct), "subclass renames the result");
        var fromNative = VornaFixtures.RunTool(renaming, box);
        Equal(native.Faces, VornaFixtures.FaceCount(fromNative), "subclass from native");
        Equal("filled", VornaFixtures.ModelName(fromNative), "subclass from native renames");
        Equal(2, renaming.Calls, "subclass override called once per run");
        Equal("plate with hole", VornaFixtures.ModelName(box), "input keeps its name");

        tool.SetExtentThreshold(0.03);
        Equal(0.03, tool.ExtentThreshold(), "ExtentThreshold");
        tool.SetVolumeThreshold(0.004);
        Equal(0.004, tool.VolumeThreshold(), "VolumeThreshold");
        tool.SetDiagonalThreshold(0.06);
        Equal(0.06, tool.DiagonalThreshold(), "DiagonalThreshold");
        Check(tool.PerformInterferenceCheck(), "PerformInterferenceCheck on by default");
        tool.SetPerformInterferenceCheck(false);
        Check(!tool.PerformInterferenceCheck(), "SetPerformInterferenceCheck(false)");
        Throws<ArgumentNullException>(() => tool.Perform(null), "vorna::ModelData_Model const & is null", "hole removal Perform(null)");
        Equal(7, VornaFixtures.FaceCount(box), "input unchanged");
    }

    // Neither the builder nor the predicate is referenced by the caller once it returns.
    static ModelSimplifier_Simplifier PresetWithTemporaryPredicate(bool answer)
    {
        var builder = new ModelSimplifier_SimplifierBuilder();
        builder.SetShapePredicate(new CountingPredicate(answer));
        return builder.CreatePipeline();
    }

    // A chained pipeline whose tools other than `middle` are referenced by nobody else.
    static ModelSimplifier_Simplifier ChainedPipeline(ModelSimplifier_SimplifierTool_csharp middle)
    {
        return new ModelSimplifier_Simplifier().AddTool(new ModelSimplifier_SmallBodiesRemoverTool_csharp())
                                               .AddTool(middle)
                                               .AddTool(new RenamingHoleRemover());
    }

    static void Pipeline()
    {
        var box = VornaFixtures.MakePlateWithHole();
        NativeRun native = VornaFixtures.NativePresetPipeline(box);
        Equal(6, native.Faces, "preset pipeline fills the hole natively");

        var builder = new ModelSimplifier_SimplifierBuilder();
        Equal(ModelSimplifier_SimplifierBuilder.SimplificationLevel.Level_Medium, builder.Level(), "default level");
        Equal(ModelSimplifier_SimplifierBuilder.SimplifiedFeatureSize.FeatureSize_Small, builder.FeatureSize(), "default feature size");
        builder.SetLevel(ModelSimplifier_SimplifierBuilder.SimplificationLevel.Level_High);
        Equal(ModelSimplifier_SimplifierBuilder.SimplificationLevel.Level_High, builder.Level(), "SetLevel");
        builder.SetFeatureSize(ModelSimplifier_SimplifierBuilder.SimplifiedFeatureSize.FeatureSize_Large);
        Equal(ModelSimplifier_SimplifierBuilder.SimplifiedFeatureSize.FeatureSize_Large, builder.FeatureSize(), "SetFeatureSize");

        // The preset pipeline with a managed predicate held by the caller: as native.
        var counting = new CountingPredicate(true);
        var held = new ModelSimplifier_SimplifierBuilder();
        held.SetShapePredicate(counting);
        var preset = held.CreatePipeline();
        Collect();
        var result = preset.Perform(box);
        Equal(native.Faces, VornaFixtures.FaceCount(result), "preset pipeline from C#");
        Equal(native.Bodies, VornaCore.CountModel(result).Bodies, "preset pipeline bodies");
        Equal(native.Calls, counting.Calls, "preset pipeline: predicate calls as natively");

        // The pipeline keeps the builder's predicate reachable across a GC.
        var allowing = PresetWithTemporaryPredicate(true);
        var refusing = PresetWithTemporaryPredicate(false);
        Collect();
        Equal(native.Faces, VornaFixtures.FaceCount(allowing.Perform(box)), "preset pipeline after a GC: as native");
        Equal(7, VornaFixtures.FaceCount(refusing.Perform(box)), "preset pipeline after a GC: the refusing predicate keeps the hole");
        var cleared = new ModelSimplifier_SimplifierBuilder();
        cleared.SetShapePredicate(new CountingPredicate(false));
        cleared.SetShapePredicate(null);
        Equal(native.Faces, VornaFixtures.FaceCount(cleared.CreatePipeline().Perform(box)), "SetShapePredicate(null) clears it");

        // A managed tool in the middle of a chained pipeline whose other tools are temporary.
        var middle = new CountingTool();
        var chained = ChainedPipeline(middle);
        Collect();
        var chainedResult = chained.Perform(box);
        Equal(1, middle.Calls, "managed tool in the middle called once");
        Equal(6, VornaFixtures.FaceCount(chainedResult), "the tool after the managed one runs");
        Equal("filled", VornaFixtures.ModelName(chainedResult), "the managed last tool's result is returned");

        Equal(7, VornaFixtures.FaceCount(new ModelSimplifier_Simplifier().Perform(box)), "empty pipeline returns its input");
        Throws<ArgumentNullException>(() => new ModelSimplifier_Simplifier().AddTool(null),
                                      "std::shared_ptr< vorna::ModelSimplifier_SimplifierTool > const & is null", "AddTool(null)");
        var withNull = new ModelSimplifier_Simplifier().AddTool(new IdentityTool()).AddTool(new NullTool()).AddTool(new CountingTool());
        Throws<ArgumentNullException>(() => withNull.Perform(box), "Unexpected null return for type vorna::ModelData_Model",
                                      "managed tool returning null in a pipeline");
        var withThrowing = new ModelSimplifier_Simplifier().AddTool(new ThrowingTool());
        Throws<FormatException>(() => withThrowing.Perform(box), "tool failed", "exception of a managed tool in a pipeline keeps its type");
        Throws<ArgumentNullException>(() => new ModelSimplifier_Simplifier().Perform(null), "vorna::ModelData_Model const & is null",
                                      "pipeline Perform(null)");

        // GC stress: pipelines with temporary predicates and tools, collected while others run.
        for (int i = 0; i < 20; ++i) {
            var p = (i % 2 == 0) ? PresetWithTemporaryPredicate(false) : ChainedPipeline(new CountingTool());
            if (i % 5 == 0) {
                Collect();
            }
            Equal(i % 2 == 0 ? 7 : 6, VornaFixtures.FaceCount(p.Perform(box)), "pipeline GC stress " + i);
        }
        Equal(7, VornaFixtures.FaceCount(box), "input unchanged");
    }

    // One row of the released-object table: the class name, how to make an object, one call.
    static Tuple<string, Func<IDisposable>, Action<IDisposable>> Released<T>(string name, Func<T> make, Action<T> call)
        where T : IDisposable
    {
        return Tuple.Create<string, Func<IDisposable>, Action<IDisposable>>(name, () => make(), o => call((T)o));
    }

    // A released object: every call on a disposed proxy raises ObjectDisposedException
    // naming its class, for each bound class (tools, predicate, pipeline, projector, their
    // parameters, results and iterator, the core's handles), and the runtime goes on.
    static void DisposedObjects()
    {
        var box = VornaFixtures.MakeBoxModel();
        var plane = VornaCore.MakePlane(0, 0, 0, 0, 0, 1);
        Func<ModelProjector_ProjectedModel> projection = () => {
            var p = new ModelProjector_Projector();
            p.LoadModel(box);
            return p.Perform(plane);
        };
        var cases = new[] {
            Released<NoPerformTool>("ModelSimplifier_SimplifierTool_csharp", () => new NoPerformTool(), o => o.Perform(box)),
            Released<CountingTool>("ModelSimplifier_SimplifierTool_csharp", () => new CountingTool(), o => o.SetShapePredicate(new CountingPredicate(true))),
            Released<ModelSimplifier_SmallBodiesRemoverTool_csharp>("ModelSimplifier_SmallBodiesRemoverTool_csharp", () => new ModelSimplifier_SmallBodiesRemoverTool_csharp(), o => o.Perform(box)),
            Released<RecordingSmallBodies>("ModelSimplifier_SmallBodiesRemoverTool_csharp", () => new RecordingSmallBodies(), o => o.Perform(box)),
            Released<ModelSimplifier_SmallBodiesRemoverTool_csharp>("ModelSimplifier_SmallBodiesRemoverTool_csharp", () => new ModelSimplifier_SmallBodiesRemoverTool_csharp(), o => o.SetThreshold(0.1)),
            Released<ModelSimplifier_HoleRemoverTool_csharp>("ModelSimplifier_HoleRemoverTool_csharp", () => new ModelSimplifier_HoleRemoverTool_csharp(), o => o.Perform(box)),
            Released<ModelSimplifier_HoleRemoverTool_csharp>("ModelSimplifier_HoleRemoverTool_csharp", () => new ModelSimplifier_HoleRemoverTool_csharp(), o => o.ExtentThreshold()),
            Released<ModelSimplifier_InternalFacesRemoverTool_csharp>("ModelSimplifier_InternalFacesRemoverTool_csharp", () => new ModelSimplifier_InternalFacesRemoverTool_csharp(), o => o.Perform(box)),
            Released<ModelSimplifier_InternalFacesRemoverTool_csharp>("ModelSimplifier_InternalFacesRemoverTool_csharp", () => new ModelSimplifier_InternalFacesRemoverTool_csharp(), o => o.SetPreserveSharing(false)),
            Released<ModelSimplifier_MeshSimplifierTool_csharp>("ModelSimplifier_MeshSimplifierTool_csharp", () => new ModelSimplifier_MeshSimplifierTool_csharp(), o => o.Perform(box)),
            Released<ModelSimplifier_MeshSimplifierTool_csharp>("ModelSimplifier_MeshSimplifierTool_csharp", () => new ModelSimplifier_MeshSimplifierTool_csharp(), o => o.Parameters()),
            Released<NoAnswerPredicate>("ModelSimplifier_ShapePredicate_csharp", () => new NoAnswerPredicate(), o => o.CanSplitShape(VornaFixtures.MakeBoxShape())),
            Released<ModelSimplifier_MeshSimplifier>("ModelSimplifier_MeshSimplifier", () => new ModelSimplifier_MeshSimplifier(), o => o.Perform(box)),
            Released<ModelSimplifier_MeshSimplifier>("ModelSimplifier_MeshSimplifier", () => new ModelSimplifier_MeshSimplifier(), o => o.Perform(new ModelData_PolyRepresentation())),
            Released<ModelSimplifier_MeshSimplifierParameters>("ModelSimplifier_MeshSimplifierParameters", () => new ModelSimplifier_MeshSimplifier().Parameters(), o => o.SetForceSimplification(true)),
            Released<ModelSimplifier_Simplifier>("ModelSimplifier_Simplifier", () => new ModelSimplifier_Simplifier(), o => o.Perform(box)),
            Released<ModelSimplifier_Simplifier>("ModelSimplifier_Simplifier", () => new ModelSimplifier_Simplifier(), o => o.AddTool(new IdentityTool())),
            Released<ModelSimplifier_SimplifierBuilder>("ModelSimplifier_SimplifierBuilder", () => new ModelSimplifier_SimplifierBuilder(), o => o.CreatePipeline()),
            Released<ModelSimplifier_SimplifierBuilder>("ModelSimplifier_SimplifierBuilder", () => new ModelSimplifier_SimplifierBuilder(), o => o.Level()),
            Released<ModelProjector_Projector>("ModelProjector_Projector", () => new ModelProjector_Projector(), o => o.LoadModel(box)),
            Released<ModelProjector_Projector>("ModelProjector_Projector", () => new ModelProjector_Projector(), o => o.Perform(plane)),
            Released<ModelProjector_ProjectorParameters>("ModelProjector_ProjectorParameters", () => new ModelProjector_Projector().Parameters(), o => o.SetMode(ModelProjector_ProjectorParameters.ModeType.PreferBRep)),
            Released<ModelProjector_ProjectorParameters>("ModelProjector_ProjectorParameters", () => new ModelProjector_ProjectorParameters(), o => o.BodyNameFormer()),
            Released<ModelProjector_ProjectedModel>("ModelProjector_ProjectedModel", () => projection(), o => o.ProjectionPlane()),
            Released<ModelProjector_ProjectedModel.CurveIterator>("ModelProjector_ProjectedModel.CurveIterator", () => new ModelProjector_ProjectedModel.CurveIterator(projection()), o => o.HasNext()),
            Released<ModelProjector_ProjectedModel.CurveIterator>("ModelProjector_ProjectedModel.CurveIterator", () => new ModelProjector_ProjectedModel.CurveIterator(projection()), o => o.Next()),
            Released<ModelData_Model>("ModelData_Model", () => VornaFixtures.MakeBoxModel(), o => o.NumberOfRoots()),
            Released<ModelData_Shape>("ModelData_Shape", () => VornaFixtures.MakeBoxShape(), o => o.IsSame(VornaFixtures.MakeBoxShape())),
            Released<ModelData_Plane>("ModelData_Plane", () => VornaCore.MakePlane(0, 0, 0, 0, 0, 1), o => o.IsNull()),
            Released<ModelData_PolyRepresentation>("ModelData_PolyRepresentation", () => new ModelData_PolyRepresentation(), o => o.IsNull()),
            Released<ModelData_Curve2d>("ModelData_Curve2d", () => new ModelData_Curve2d(), o => o.FirstParameter()),
        };
        foreach (var c in cases) {
            IDisposable o = c.Item2();
            o.Dispose();
            string what = c.Item1 + " after Dispose()";
            try {
                c.Item3(o);
                Check(false, what + ": no exception");
            } catch (ObjectDisposedException e) {
                Equal(c.Item1, e.ObjectName, what + ": the exception names the class");
            } catch (Exception e) {
                Check(false, what + ": " + e.GetType().Name + " (" + e.Message + ")");
            }
            // Nothing stays pending in either module: the next calls on live objects succeed.
            try {
                Check(new ModelProjector_ProjectorParameters().SmoothEdgeAngle() > 0 && new ModelData_Model().IsEmpty(),
                      what + ": live objects answer afterwards");
            } catch (Exception e) {
                Check(false, what + ": the next call raised " + e.GetType().Name + " (" + e.Message + ")");
            }
        }

        // The handle from Parameters() stays usable when its owner is disposed.
        var projector = new ModelProjector_Projector();
        var parameters = projector.Parameters();
        projector.Dispose();
        parameters.SetMode(ModelProjector_ProjectorParameters.ModeType.PreferBRep);
        Equal(ModelProjector_ProjectorParameters.ModeType.PreferBRep, parameters.Mode(), "Parameters() after its owner is disposed");
    }

    static void Section(string name, Action body)
    {
        try {
            body();
        } catch (Exception e) {
            Check(false, name + ": unexpected " + e.GetType().Name + ": " + e.Message);
        }
    }

    static int Main()
    {
        Section("null arguments", NullArguments);
        Section("exception translation", ExceptionTranslation);
        Section("overrides", Overrides);
        Section("predicates", Predicates);
        Section("lifetimes", Lifetimes);
        Section("projection", Projection);
        Section("mesh simplification", MeshSimplification);
        Section("internal faces", InternalFaces);
        Section("hole removal", HoleRemoval);
        Section("pipeline", Pipeline);
        Section("disposed objects", DisposedObjects);
        Collect();
        Console.WriteLine(passed + " passed, " + failed + " failed");
        return failed == 0 ? 0 : 1;
    }
}
