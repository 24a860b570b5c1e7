// Hole removal: the model-rebuild frame with a part processor that runs the per-shell
// hole remover on every shell of every B-rep body and carries the attributes over.
#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>

#include "AdvancedGeomImpl_FiniteGeometry.hxx"
#include "AdvancedGeomImpl_ParameterChecks.hxx"
#include "AdvancedGeomImpl_PartProcessor.hxx"
#include "ModelSimplifierImpl_HoleRemoverTool.hxx"
#include "ModelSimplifierImpl_PassMeshesThrough.hxx"
#include "ModelSimplifierImpl_RebuildModel.hxx"
#include "ModelSimplifierImpl_ShellHoleRemover.hxx"
#include "ModelSimplifierImpl_SubshapeAttributes.hxx"

#include <ModelData/ModelData_ShapeKinds.hxx>

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Solid.hxx>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vorna {

namespace {

using internal::ModelSimplifierImpl_HoleRemoverTool;
using internal::ModelSimplifierImpl_ShellHoleRemover;

// One processed shell: its replacement and the faces the rebuild edited.
struct ProcessedShell
{
    // The shell as the explorer gave it, with its location and orientation. AddSolidBody compares
    // it with Result to find out whether the remover touched anything.
    TopoDS_Shape Source;
    // Zero, one or several shells, closed or open. A shell counts as untouched when this holds
    // exactly one shape that IsEqual to Source.
    std::vector<TopoDS_Shape> Result;
    // Each pair is (source face, edited copy); CopyAttributes reads the record of the first and
    // writes it to the second, so the order matters.
    std::vector<std::pair<TopoDS_Face, TopoDS_Face>> EditedFaces;
};

// Whether the body has finite geometry and a finite box below OCCT's infinite size:
// half-spaces, infinite planes and shapes with a non-finite location, vertex, curve or
// surface are not processed (their sizes cannot be compared).
bool IsMeasurable(const TopoDS_Shape& shape)
{
    if (!internal::AdvancedGeomImpl_HasFiniteGeometry(shape)) {
        return false;
    }
    Bnd_Box box;
    try {
        BRepBndLib::Add(shape, box, /*useTriangulation*/ false);
    } catch (const Standard_Failure&) {
        return false;
    }
    if (box.IsVoid() || box.IsOpen() || box.IsWhole()) {
        return false;
    }
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    for (double v : {x0, y0, z0, x1, y1, z1}) {
        if (!std::isfinite(v) || std::abs(v) >= Precision::Infinite()) {
            return false;
        }
    }
    return true;
}

class HoleRemoveProcessor : public internal::AdvancedGeomImpl_PartProcessor
{
public:
    // The thresholds are copied here, so a setter called later does not affect this processor. The
    // tool is kept as a plain pointer for CanSimplifyShape and must outlive the processor.
    explicit HoleRemoveProcessor(const ModelSimplifierImpl_HoleRemoverTool* tool)
        : myDiagonalThreshold(tool->DiagonalThreshold), myVolumeThreshold(tool->VolumeThreshold),
          myExtentThreshold(tool->ExtentThreshold), myPerformInterferenceCheck(tool->PerformInterferenceCheck),
          myTool(tool)
    {
    }

    // The transformation is ignored: holes are measured in the part's own coordinates, so two
    // occurrences with different placements get the same result.
    ModelData_Part Process(const ModelData_Part& source, const ModelData_Transformation&) override
    {
        ModelData_Part result;
        const ModelData_BRepRepresentation brep = source.BRepRepresentation();
        if (brep.IsNull()) {
            // A mesh-only part has no holes to fill: its meshes pass through. Parts with a
            // B-rep come back with the rebuilt B-rep only.
            internal::PassMeshesThrough(source, result);
            return result;
        }
        const bool hasAttributes = brep.HasSubshapes();
        ModelData_BRepRepresentation rebuilt;
        for (const ModelData_Body& body : brep.Get()) {
            const ModelData_BodyType type = body.BodyType();
            // CanSimplifyShape comes first, so it is asked about every body, and the costly
            // IsMeasurable comes last. Wireframe and acorn bodies must be caught here, since
            // AddOtherBody looks for shells and faces only and would drop their edges and
            // vertices.
            if (!myTool->CanSimplifyShape(body) || type == ModelData_BT_Wireframe || type == ModelData_BT_Acorn ||
                !IsMeasurable(body.ToOCC())) {
                rebuilt.Add(body);
                if (hasAttributes) {
                    // The body was added as it is, so it serves as both the source and the target
                    // of the copy.
                    internal::CopySubshapeAttributes(brep, body, rebuilt, body, ModelData_NextShapeType(body.Type()));
                }
                continue;
            }
            if (type == ModelData_BT_Solid) {
                AddSolidBody(brep, body, rebuilt, hasAttributes);
            } else {
                AddOtherBody(brep, body, rebuilt, hasAttributes);
            }
        }
        result.AddRepresentation(rebuilt);
        return result;
    }

private:
    // Each shell gets a fresh remover, so the edited faces belong to that shell alone. EditedFaces
    // is read after Perform, which does the work it reports on.
    ProcessedShell ProcessShell(const TopoDS_Shape& shell) const
    {
        ModelSimplifierImpl_ShellHoleRemover remover(myDiagonalThreshold, myVolumeThreshold, myExtentThreshold,
                                                     myPerformInterferenceCheck, 0.05, 0.005, 0.02);
        ProcessedShell processed;
        processed.Source = shell;
        processed.Result = remover.Perform(shell);
        processed.EditedFaces = remover.EditedFaces();
        return processed;
    }

    // The faces of a shell that are edited copies keep their source face's record.
    static void CopyAttributes(const ModelData_BRepRepresentation& brep, const ModelData_Body& body,
                               const ModelData_Shape& sourceShape, ModelData_BRepRepresentation& rebuilt,
                               const ModelData_Shape& added, const std::vector<ProcessedShell>& shells)
    {
        // The body's own record goes first, from `body`, while the face-level records come from
        // `sourceShape`, the single solid or shell that `added` was made from.
        internal::CopyShapeAttributes(brep, body, rebuilt, added);
        internal::CopySubshapeAttributes(brep, sourceShape, rebuilt, added, ModelData_ST_Face);
        // The list may cover more shells than `added` contains: AddSolidBody passes all processed
        // shells of the solid for each body it adds.
        for (const ProcessedShell& shell : shells) {
            for (const auto& edited : shell.EditedFaces) {
                internal::CopyShapeAttributes(brep, ModelData_Face(edited.first), rebuilt,
                                              ModelData_Face(edited.second));
            }
        }
    }

    // A solid body: each solid comes back as one solid made of its outer shell's result
    // and its void shells' results; open results come back as shells.
    void AddSolidBody(const ModelData_BRepRepresentation& brep, const ModelData_Body& body,
                      ModelData_BRepRepresentation& rebuilt, bool hasAttributes) const
    {
        BRep_Builder builder;
        for (TopExp_Explorer solids(body.ToOCC(), TopAbs_SOLID); solids.More(); solids.Next()) {
            std::vector<ProcessedShell> processed;
            TopoDS_Solid solid;
            // The solid needs its own empty TShape before the builder can add shells to it.
            builder.MakeSolid(solid);
            bool hasShell = false;
            std::vector<TopoDS_Shape> openShells;
            // Outer and void shells are treated alike. One shell may yield both closed and open
            // results, for example one closed and one open piece, which end up as a solid body and
            // a separate shell body.
            for (TopExp_Explorer shells(solids.Current(), TopAbs_SHELL); shells.More(); shells.Next()) {
                processed.push_back(ProcessShell(shells.Current()));
                for (const TopoDS_Shape& shell : processed.back().Result) {
                    // An open shell has free edges and cannot bound a volume, so it is set aside
                    // and added as a body of its own.
                    if (BRep_Tool::IsClosed(shell)) {
                        builder.Add(solid, shell);
                        hasShell = true;
                    } else {
                        openShells.push_back(shell);
                    }
                }
            }
            // One changed shell is enough to rebuild the solid. With an outer shell that was
            // edited and a void that came back equal, the flag becomes false and both results go
            // into the new solid. A solid without shells leaves it true and is kept.
            bool unchanged = true;
            for (const ProcessedShell& shell : processed) {
                unchanged = unchanged && shell.Result.size() == 1 && shell.Result.front().IsEqual(shell.Source);
            }
            if (unchanged) {
                // No hole was closed: the solid comes back as it is.
                const ModelData_Body added = rebuilt.Add(ModelData_Solid(TopoDS::Solid(solids.Current())));
                if (hasAttributes) {
                    CopyAttributes(brep, body, ModelData_Shape(solids.Current()), rebuilt, added, {});
                }
                continue;
            }
            // Without a closed result no solid is added, which avoids an empty one; the open
            // shells below are then all that is left of the source solid.
            if (hasShell) {
                const ModelData_Body added = rebuilt.Add(ModelData_Solid(solid));
                if (hasAttributes) {
                    CopyAttributes(brep, body, ModelData_Shape(solids.Current()), rebuilt, added, processed);
                }
            }
            for (const TopoDS_Shape& shell : openShells) {
                const ModelData_Body added = rebuilt.Add(ModelData_Shell(TopoDS::Shell(shell)));
                if (hasAttributes) {
                    CopyAttributes(brep, body, ModelData_Shape(solids.Current()), rebuilt, added, processed);
                }
            }
        }
    }

    // Any other body: its closed shells are processed and come back as shells; open
    // shells, free faces and loose edges and vertices are not processed. A body in which
    // no closed shell changed comes back as it is, as one body; otherwise every shell is
    // its own body and whatever lies in no shell comes back together as one more body,
    // so that nothing of it is lost or split up.
    void AddOtherBody(const ModelData_BRepRepresentation& brep, const ModelData_Body& body,
                      ModelData_BRepRepresentation& rebuilt, bool hasAttributes) const
    {
        std::vector<ProcessedShell> processed;
        bool changed = false;
        for (TopExp_Explorer shells(body.ToOCC(), TopAbs_SHELL); shells.More(); shells.Next()) {
            ProcessedShell shell;
            if (BRep_Tool::IsClosed(shells.Current())) {
                shell = ProcessShell(shells.Current());
            } else {
                shell.Source = shells.Current();
                shell.Result = {shells.Current()};
            }
            changed = changed || shell.Result.size() != 1 || !shell.Result.front().IsEqual(shell.Source);
            processed.push_back(std::move(shell));
        }
        if (!changed) {
            rebuilt.Add(body);
            if (hasAttributes) {
                internal::CopySubshapeAttributes(brep, body, rebuilt, body, ModelData_NextShapeType(body.Type()));
            }
            return;
        }
        for (const ProcessedShell& shell : processed) {
            for (const TopoDS_Shape& result : shell.Result) {
                const ModelData_Body added = rebuilt.Add(ModelData_Shell(TopoDS::Shell(result)));
                if (hasAttributes) {
                    CopyAttributes(brep, body, ModelData_Shape(shell.Source), rebuilt, added, processed);
                }
            }
        }
        BRep_Builder builder;
        TopoDS_Compound rest;
        builder.MakeCompound(rest);
        bool hasRest = false;
        const auto addLoose = [&](TopAbs_ShapeEnum kind, TopAbs_ShapeEnum avoid) {
            for (TopExp_Explorer loose(body.ToOCC(), kind, avoid); loose.More(); loose.Next()) {
                builder.Add(rest, loose.Current());
                hasRest = true;
            }
        };
        addLoose(TopAbs_FACE, TopAbs_SHELL);
        addLoose(TopAbs_EDGE, TopAbs_FACE);
        addLoose(TopAbs_VERTEX, TopAbs_EDGE);
        if (hasRest) {
            const ModelData_Body added = rebuilt.Add(ModelData_Shape(rest));
            if (hasAttributes) {
                internal::CopySubshapeAttributes(brep, body, rebuilt, added, ModelData_ST_Face);
            }
        }
    }

    double myDiagonalThreshold;
    double myVolumeThreshold;
    double myExtentThreshold;
    bool myPerformInterferenceCheck;
    // Not owned; used to ask CanSimplifyShape for each body.
    const ModelSimplifierImpl_HoleRemoverTool* myTool;
};

} // namespace

// The implementation object is created here with its concrete type and stored in the base class;
// the cast in Impl relies on this.
ModelSimplifier_HoleRemoverTool::ModelSimplifier_HoleRemoverTool()
    : ModelSimplifier_SimplifierTool(std::allocate_shared<ModelSimplifierImpl_HoleRemoverTool>(
          Base_Allocator<ModelSimplifierImpl_HoleRemoverTool>()))
{
}

ModelSimplifier_HoleRemoverTool::~ModelSimplifier_HoleRemoverTool() = default;

ModelSimplifierImpl_HoleRemoverTool* ModelSimplifier_HoleRemoverTool::Impl() const
{
    // An unchecked cast, valid because the constructor stores exactly this type. The result is not
    // const even though the method is, which lets getters and setters share it.
    return static_cast<ModelSimplifierImpl_HoleRemoverTool*>(myImpl.get());
}

double ModelSimplifier_HoleRemoverTool::DiagonalThreshold() const
{
    return Impl()->DiagonalThreshold;
}
void ModelSimplifier_HoleRemoverTool::SetDiagonalThreshold(double threshold)
{
    // Stored without a check; it takes effect at the next Perform, which copies the value into a
    // new processor.
    Impl()->DiagonalThreshold = threshold;
}

double ModelSimplifier_HoleRemoverTool::ExtentThreshold() const
{
    return Impl()->ExtentThreshold;
}
void ModelSimplifier_HoleRemoverTool::SetExtentThreshold(double threshold)
{
    Impl()->ExtentThreshold = threshold;
}

double ModelSimplifier_HoleRemoverTool::VolumeThreshold() const
{
    return Impl()->VolumeThreshold;
}
void ModelSimplifier_HoleRemoverTool::SetVolumeThreshold(double threshold)
{
    Impl()->VolumeThreshold = threshold;
}

bool ModelSimplifier_HoleRemoverTool::PerformInterferenceCheck() const
{
    return Impl()->PerformInterferenceCheck;
}
void ModelSimplifier_HoleRemoverTool::SetPerformInterferenceCheck(bool check)
{
    Impl()->PerformInterferenceCheck = check;
}

ModelData_Model ModelSimplifier_HoleRemoverTool::Perform(const ModelData_Model& model) const
{
    if (model.IsNull()) {
        throw std::invalid_argument("ModelSimplifier_HoleRemoverTool::Perform: null model");
    }
    const ModelSimplifierImpl_HoleRemoverTool& tool = *Impl();
    internal::AdvancedGeomImpl_CheckFiniteNonNegative(tool.DiagonalThreshold,
                                                      "ModelSimplifier_HoleRemoverTool: DiagonalThreshold");
    internal::AdvancedGeomImpl_CheckFiniteNonNegative(tool.ExtentThreshold,
                                                      "ModelSimplifier_HoleRemoverTool: ExtentThreshold");
    internal::AdvancedGeomImpl_CheckFiniteNonNegative(tool.VolumeThreshold,
                                                      "ModelSimplifier_HoleRemoverTool: VolumeThreshold");
    HoleRemoveProcessor processor(Impl());
    return internal::ModelSimplifierImpl_RebuildModel(model, processor, false);
}

} // namespace vorna
