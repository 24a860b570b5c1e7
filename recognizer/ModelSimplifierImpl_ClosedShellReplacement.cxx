// Refit of one closed shell.
#include "ModelSimplifierImpl_ClosedShellReplacement.hxx"

#include "ModelSimplifierImpl_FaceRegion.hxx"
#include "ModelSimplifierImpl_PrismFitting.hxx"
#include "ModelSimplifierImpl_RevolutionFitting.hxx"

#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <utility>

namespace vorna {
namespace internal {

namespace {

// Cuts add faces to the work list as it runs; past this many faces per face of the shell
// the loop stops (the faces not handled stay in the compound), so no shell can keep it going.
constexpr std::size_t THE_MAX_GROWTH = 64;
constexpr std::size_t THE_MIN_WORK_LIMIT = 256;

} // namespace

void BuildFaceAdjacency(const ApproximateRecognitionContext& blends, ApproximateParametricContext& context)
{
    ModelSimplifierImpl_RecognizerFaceMap<FaceAdjacency> adjacency;
    const AlgoTopo_EdgeFaceIncidenceMap& incidence = blends.Incidence();
    const auto& records = blends.Records();
    for (std::size_t i = 0; i < records.Size(); ++i) {
        const BlendFaceRecord& record = records.Value(i);
        const TopoDS_Face& face = record.Face;
        if (!record.Blend) {
            FaceAdjacency& entry = adjacency[face];
            for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
                const TopoDS_Face other = incidence.FindSecondIncidentFace(TopoDS::Edge(edges.Current()), face);
                if (!other.IsNull() && !blends.IsBlend(other)) {
                    entry.Neighbours.push_back(other);
                }
            }
            continue;
        }
        // A blend bridges its neighbours.
        std::vector<std::pair<TopoDS_Edge, TopoDS_Face>> pairs;
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
            const TopoDS_Face other = incidence.FindSecondIncidentFace(edge, face);
            if (!other.IsNull() && !blends.IsBlend(other)) {
                pairs.emplace_back(edge, other);
            }
        }
        for (std::size_t a = 0; a < pairs.size(); ++a) {
            for (std::size_t b = a + 1; b < pairs.size(); ++b) {
                TopoDS_Vertex common;
                if (!TopExp::CommonVertex(pairs[a].first, pairs[b].first, common) || pairs.size() == 2) {
                    adjacency[pairs[a].second].Neighbours.push_back(pairs[b].second);
                    adjacency[pairs[b].second].Neighbours.push_back(pairs[a].second);
                }
            }
        }
    }
    // Distinct neighbours in first-met order, never the face itself.
    for (std::size_t i = 0; i < adjacency.Size(); ++i) {
        const TopoDS_Shape& face = adjacency.Key(i);
        std::vector<TopoDS_Face>& neighbours = adjacency.Value(i).Neighbours;
        TopTools_MapOfShape seen;
        seen.Add(face);
        std::vector<TopoDS_Face> distinct;
        for (const TopoDS_Face& neighbour : neighbours) {
            if (seen.Add(neighbour)) {
                distinct.push_back(neighbour);
            }
        }
        neighbours.swap(distinct);
    }
    context.Adjacency = std::move(adjacency);
}

void BuildShellContext(const TopoDS_Shape& shell, ApproximateParametricContext& context)
{
    const ApproximateRecognitionContext blends(shell);
    BuildFaceAdjacency(blends, context);
    context.Voxelizer = BuildVoxelGrid(shell);
    context.CellSize = context.Voxelizer->CellSize();

    // The work list: every face with an adjacency entry (the non-blend faces), in explorer
    // order, then sorted (stably: plates have ties, such as a top and a bottom face).
    TopTools_MapOfShape listed;
    for (TopExp_Explorer faces(shell, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        if (context.Adjacency.Seek(face) == nullptr || !listed.Add(face)) {
            continue;
        }
        context.WorkList.push_back(face);
        context.Descriptors[face] = BuildFaceDescriptor(face);
    }
    std::stable_sort(context.WorkList.begin(), context.WorkList.end(), [&](const TopoDS_Face& a, const TopoDS_Face& b) {
        return CompareFaceDescriptors(*context.Descriptors.Seek(a), *context.Descriptors.Seek(b));
    });
    context.CurrentIndex = 0;
}

ClosedShellReplacement ReplaceClosedShell(const TopoDS_Shape& shell)
{
    ApproximateParametricContext context;
    BuildShellContext(shell, context);

    // The fitting loop; cuts insert new faces after the current position.
    const std::size_t workLimit = THE_MAX_GROWTH * context.WorkList.size() + THE_MIN_WORK_LIMIT;
    for (context.CurrentIndex = 0; context.CurrentIndex < context.WorkList.size(); ++context.CurrentIndex) {
        if (context.WorkList.size() > workLimit) {
            break;
        }
        const TopoDS_Face face = context.WorkList[context.CurrentIndex];
        if (context.IsProcessed(face)) {
            continue;
        }
        const FaceDescriptor descriptor = context.Descriptors[face];
        if (!descriptor.Planar) {
            const TopoDS_Shape solid = FitCylinderOrCone(face, descriptor);
            if (!solid.IsNull()) {
                context.Processed.Add(face);
                context.Results.push_back(solid);
            }
            continue;
        }
        std::vector<TopoDS_Face> opposite;
        const FaceClassifier classify(context, descriptor, opposite);
        std::vector<TopoDS_Face> region = GrowFaceRegion(context, face, classify);
        const std::vector<TopoDS_Face>* neighbours = context.Neighbours(face);
        const std::size_t half = neighbours != nullptr ? neighbours->size() / 2 : 0;
        if (region.size() <= half || region.size() <= 2) {
            continue;
        }
        const TopoDS_Shape prism = FitPrism(context, face, region, opposite);
        if (prism.IsNull()) {
            continue;
        }
        context.Processed.Add(face);
        for (const TopoDS_Face& f : region) {
            context.Processed.Add(f);
        }
        for (const TopoDS_Face& f : opposite) {
            context.Processed.Add(f);
        }
        context.Results.push_back(prism);
    }

    ClosedShellReplacement result;
    BRep_Builder builder;
    builder.MakeCompound(result.Remaining);
    for (const TopoDS_Face& face : context.WorkList) {
        if (!context.IsProcessed(face)) {
            builder.Add(result.Remaining, face);
        }
    }
    result.Solids = std::move(context.Results);
    return result;
}

} // namespace internal
} // namespace vorna
