// The recognizer tool and its part processor: every closed shell of every body is
// replaced by its fitted solids and the compound of its remaining faces.
#include <ModelSimplifier/ModelSimplifier_ApproximateParametricRecognizerTool.hxx>

#include "AdvancedGeomImpl_FiniteGeometry.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "AdvancedGeomImpl_PartProcessor.hxx"
#include "ModelSimplifierImpl_ClosedShellReplacement.hxx"
#include "ModelSimplifierImpl_PassMeshesThrough.hxx"
#include "ModelSimplifierImpl_RebuildModel.hxx"

#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_ShapeFactory.hxx>

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Datum3D.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vorna {

namespace internal {

// Holds no data: the tool has no parameters and keeps its working state per shell.
class ModelSimplifierImpl_ApproximateParametricRecognizerTool
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS
};

} // namespace internal

namespace {

// The least number of closed shells in a part that are refitted in parallel.
constexpr std::size_t THE_PARALLEL_SHELLS = 32;

// How far a closed shell can be measured.
enum class ShellExtent
{
    Finite,
    Unbounded
};

// A shell reaching OCCT's infinite size (a half-space, a face on an unbounded plane) has
// nothing to fit and passes through; a non-finite coordinate or placement throws (the
// body's finite-geometry check lets none reach here).
ShellExtent MeasureShell(const TopoDS_Shape& shell)
{
    for (TopLoc_Location location = shell.Location(); !location.IsIdentity(); location = location.NextLocation()) {
        const gp_Trsf& trsf = location.FirstDatum()->Transformation();
        for (int r = 1; r <= 3; ++r) {
            for (int c = 1; c <= 4; ++c) {
                if (!std::isfinite(trsf.Value(r, c))) {
                    throw std::invalid_argument(
                        "ModelSimplifier_ApproximateParametricRecognizerTool: non-finite shape placement");
                }
            }
        }
    }
    Bnd_Box box;
    BRepBndLib::Add(shell, box, /*useTriangulation*/ false);
    if (box.IsVoid() || box.IsOpen()) {
        return ShellExtent::Unbounded;
    }
    double xyz[6];
    box.Get(xyz[0], xyz[1], xyz[2], xyz[3], xyz[4], xyz[5]);
    for (double c : xyz) {
        if (std::isnan(c)) {
            throw std::invalid_argument("ModelSimplifier_ApproximateParametricRecognizerTool: non-finite geometry");
        }
        if (!(std::abs(c) < Precision::Infinite())) {
            return ShellExtent::Unbounded;
        }
    }
    return ShellExtent::Finite;
}

class ApproximateParametricProcessor : public internal::AdvancedGeomImpl_PartProcessor
{
public:
    // Shapes are processed in the part's own coordinates: the placement is not used.
    ModelData_Part Process(const ModelData_Part& source, const ModelData_Transformation&) override
    {
        ModelData_Part result;
        const ModelData_BRepRepresentation brep = source.BRepRepresentation();
        if (brep.IsNull()) {
            // A mesh-only part has nothing to fit: its meshes pass through.
            internal::PassMeshesThrough(source, result);
            return result;
        }
        // The shells of a part with many are refitted in parallel (each on its own working
        // state; the caller's shapes are only read), then the bodies are rebuilt in their
        // order. A few shells are refitted on the calling thread: the tasks would gain little
        // there, and each worker thread would keep its own allocation caches.
        std::vector<SortedBody> bodies;
        std::vector<const TopoDS_Shape*> shells;
        for (const ModelData_Body& body : brep.Get()) {
            bodies.push_back(SortBody(body));
        }
        for (const SortedBody& body : bodies) { // once `bodies` no longer grows
            for (const TopoDS_Shape& shell : body.Fitted) {
                shells.push_back(&shell);
            }
        }
        std::vector<internal::ClosedShellReplacement> replacements(shells.size());
        internal::AdvancedGeomImpl_ParallelForInOrder(
            shells.size() >= THE_PARALLEL_SHELLS, shells.size(),
            [&](std::size_t i) { replacements[i] = internal::ReplaceClosedShell(*shells[i]); });
        ModelData_BRepRepresentation rebuilt;
        std::size_t next = 0;
        for (const SortedBody& body : bodies) {
            AddBody(body, replacements, next, rebuilt);
        }
        if (!rebuilt.IsNull()) {
            result.AddRepresentation(rebuilt);
        }
        return result;
    }

private:
    // A body with its closed, bounded shells (to be fitted) and its other shells.
    struct SortedBody
    {
        ModelData_Body Body;
        std::vector<TopoDS_Shape> Fitted;
        std::vector<TopoDS_Shape> Passed;
    };

    // A body with no closed, bounded shell has nothing to fit (loose faces, open shells,
    // half-spaces, edges and vertices), nor has a body with non-finite geometry (a vertex,
    // curve, surface or location with a NaN or infinite value).
    static SortedBody SortBody(const ModelData_Body& body)
    {
        SortedBody sorted{body, {}, {}};
        const ModelData_BodyType type = body.BodyType();
        const TopoDS_Shape& shape = body.ToOCC();
        if (type != ModelData_BT_Wireframe && type != ModelData_BT_Acorn &&
            internal::AdvancedGeomImpl_HasFiniteGeometry(shape)) {
            for (TopExp_Explorer shells(shape, TopAbs_SHELL); shells.More(); shells.Next()) {
                const TopoDS_Shape& shell = shells.Current();
                const bool isFitted = BRep_Tool::IsClosed(shell) && MeasureShell(shell) == ShellExtent::Finite;
                (isFitted ? sorted.Fitted : sorted.Passed).push_back(shell);
            }
        }
        return sorted;
    }

    // A body with nothing to fit comes back as it is, one body. Otherwise each fitted shell
    // gives the compound of its remaining faces (when it has any) and its solids (taken from
    // `replacements` from position `next` on), and whatever the body holds besides comes
    // back together as one more body.
    static void AddBody(const SortedBody& sorted, const std::vector<internal::ClosedShellReplacement>& replacements,
                        std::size_t& next, ModelData_BRepRepresentation& rebuilt)
    {
        if (sorted.Fitted.empty()) {
            rebuilt.Add(sorted.Body);
            return;
        }
        const TopoDS_Shape& shape = sorted.Body.ToOCC();
        for (std::size_t i = 0; i < sorted.Fitted.size(); ++i) {
            const internal::ClosedShellReplacement& replacement = replacements[next++];
            if (TopoDS_Iterator(replacement.Remaining).More()) {
                rebuilt.Add(ModelData_ShapeFactory::Create(replacement.Remaining));
            }
            for (const TopoDS_Shape& solid : replacement.Solids) {
                rebuilt.Add(ModelData_ShapeFactory::Create(solid));
            }
        }
        BRep_Builder builder;
        TopoDS_Compound rest;
        builder.MakeCompound(rest);
        for (const TopoDS_Shape& shell : sorted.Passed) {
            builder.Add(rest, shell);
        }
        const std::pair<TopAbs_ShapeEnum, TopAbs_ShapeEnum> loose[] = {
            {TopAbs_FACE, TopAbs_SHELL}, {TopAbs_EDGE, TopAbs_FACE}, {TopAbs_VERTEX, TopAbs_EDGE}};
        for (const auto& kind : loose) {
            for (TopExp_Explorer items(shape, kind.first, kind.second); items.More(); items.Next()) {
                builder.Add(rest, items.Current());
            }
        }
        if (TopoDS_Iterator(rest).More()) {
            rebuilt.Add(ModelData_ShapeFactory::Create(rest));
        }
    }
};

} // namespace

ModelSimplifier_ApproximateParametricRecognizerTool::ModelSimplifier_ApproximateParametricRecognizerTool()
    : myRecognizer(std::allocate_shared<internal::ModelSimplifierImpl_ApproximateParametricRecognizerTool>(
          Base_Allocator<internal::ModelSimplifierImpl_ApproximateParametricRecognizerTool>()))
{
}

ModelSimplifier_ApproximateParametricRecognizerTool::~ModelSimplifier_ApproximateParametricRecognizerTool() = default;

ModelData_Model ModelSimplifier_ApproximateParametricRecognizerTool::Perform(const ModelData_Model& model) const
{
    if (model.IsNull()) {
        throw std::invalid_argument("ModelSimplifier_ApproximateParametricRecognizerTool::Perform: null model");
    }
    ApproximateParametricProcessor processor;
    return internal::ModelSimplifierImpl_RebuildModel(model, processor, /*perOccurrence*/ false);
}

} // namespace vorna
