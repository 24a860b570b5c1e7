#include "AdvancedGeomImpl_InterferenceChecker.hxx"

#include <Base/Base_Assert.hxx>

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_OBB.hxx>
#include <IntTools_CommonPrt.hxx>
#include <IntTools_EdgeFace.hxx>
#include <IntTools_Range.hxx>
#include <IntTools_SequenceOfCommonPrts.hxx>
#include <NCollection_UBTreeFiller.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <stdexcept>

namespace vorna {
namespace internal {

namespace {

// The gap of the oriented boxes.
constexpr double THE_OBB_GAP = 0.001;

} // namespace

// The tree's selector for one face: prunes boxes out of the face's box and runs the
// exact test on the edges of the target solid that remain.
class AdvancedGeomImpl_InterferenceChecker::InterferenceWorker : public EdgeTree::Selector
{
public:
    InterferenceWorker(AdvancedGeomImpl_InterferenceChecker& checker, const TopoDS_Face& face)
        : myChecker(checker), myFace(face)
    {
        BRepBndLib::Add(face, myFaceBox, true);
        TopExp::MapShapes(face, TopAbs_VERTEX, myFaceVertices);
    }

    Standard_Boolean Reject(const Bnd_Box& box) const override { return box.IsOut(myFaceBox); }

    Standard_Boolean Accept(const std::size_t& edgeIndex) override
    {
        if (myFound) {
            return Standard_False;
        }
        const std::vector<std::size_t>& map =
            myChecker.myUseSnapshot ? myChecker.mySnapshotMap : myChecker.myCurrentMap;
        if (map[myChecker.myEdgeOwner[edgeIndex]] != myChecker.myTargetSolid) {
            return Standard_False;
        }
        const TopoDS_Edge& edge = TopoDS::Edge(myChecker.myEdges[edgeIndex]);
        // The vertex test first: it costs nothing, while an oriented box is built from
        // points on the shape the first time it is asked for.
        TopoDS_Vertex first, last;
        TopExp::Vertices(edge, first, last);
        if ((!first.IsNull() && myFaceVertices.Contains(first)) || (!last.IsNull() && myFaceVertices.Contains(last))) {
            return Standard_False;
        }
        if (!myFaceOBB) {
            myFaceOBB = &myChecker.myContext->OBB(myFace, THE_OBB_GAP);
        }
        if (myFaceOBB->IsOut(myChecker.EdgeOBB(edgeIndex))) {
            return Standard_False;
        }
        double t0 = 0.0, t1 = 0.0;
        BRep_Tool::Range(edge, t0, t1);
        IntTools_EdgeFace intersector;
        intersector.SetContext(myChecker.myContext);
        intersector.SetEdge(edge);
        intersector.SetFace(myFace);
        intersector.SetRange(IntTools_Range(t0, t1));
        intersector.Perform();
        ++myChecker.myExactTests;
        if (!intersector.IsDone()) {
            return Standard_False;
        }
        const IntTools_SequenceOfCommonPrts& parts = intersector.CommonParts();
        for (int i = 1; i <= parts.Length(); ++i) {
            if (parts(i).Type() != TopAbs_SHAPE) {
                myFound = true;
                return Standard_True;
            }
        }
        return Standard_False;
    }

    bool Found() const { return myFound; }

private:
    AdvancedGeomImpl_InterferenceChecker& myChecker;
    TopoDS_Face myFace;
    Bnd_Box myFaceBox;
    TopTools_IndexedMapOfShape myFaceVertices;
    const Bnd_OBB* myFaceOBB = nullptr; // the context's box of the face, once asked for
    bool myFound = false;
};

AdvancedGeomImpl_InterferenceChecker::AdvancedGeomImpl_InterferenceChecker() : myContext(new IntTools_Context()) {}

void AdvancedGeomImpl_InterferenceChecker::BuildEdgeTree(const std::vector<TopoDS_Shape>& solids)
{
    VORNA_ASSERT(!myBuilt);
    myBuilt = true;
    NCollection_UBTreeFiller<std::size_t, Bnd_Box> filler(myTree);
    for (std::size_t u = 0; u < solids.size(); ++u) {
        TopTools_MapOfShape seen;
        for (TopExp_Explorer it(solids[u], TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
            if (BRep_Tool::Degenerated(edge) || !seen.Add(edge)) {
                continue;
            }
            const std::size_t index = myEdges.size();
            myEdges.push_back(edge);
            myEdgeOwner.push_back(u);
            Bnd_Box box;
            BRepBndLib::Add(edge, box, true);
            filler.Add(index, box);
        }
    }
    myEdgeOBBs.assign(myEdges.size(), nullptr);
    mySnapshotMap.resize(solids.size());
    myCurrentMap.resize(solids.size());
    for (std::size_t u = 0; u < solids.size(); ++u) {
        mySnapshotMap[u] = u;
        myCurrentMap[u] = u;
    }
    filler.Fill();
}

const Bnd_OBB& AdvancedGeomImpl_InterferenceChecker::EdgeOBB(std::size_t edgeIndex)
{
    // The context keeps every box it builds at a fixed address; holding it by index saves
    // the context's lookup by shape on every later test of the edge.
    const Bnd_OBB*& obb = myEdgeOBBs[edgeIndex];
    if (!obb) {
        obb = &myContext->OBB(myEdges[edgeIndex], THE_OBB_GAP);
    }
    return *obb;
}

bool AdvancedGeomImpl_InterferenceChecker::HasInterference(const std::vector<TopoDS_Shape>& faces, std::size_t solid,
                                                           bool useSnapshot)
{
    if (solid >= myCurrentMap.size()) {
        throw std::out_of_range("AdvancedGeomImpl_InterferenceChecker::HasInterference: no such solid");
    }
    ++myQueries;
    myTargetSolid = solid;
    myUseSnapshot = useSnapshot;
    if (myTree.IsEmpty()) {
        return false;
    }
    for (const TopoDS_Shape& face : faces) {
        if (face.IsNull() || face.ShapeType() != TopAbs_FACE) {
            continue;
        }
        InterferenceWorker worker(*this, TopoDS::Face(face));
        myTree.Select(worker);
        if (worker.Found()) {
            return true;
        }
    }
    return false;
}

void AdvancedGeomImpl_InterferenceChecker::RemapSolidIndex(const std::unordered_set<std::size_t>& merged,
                                                           std::size_t newIndex)
{
    for (std::size_t u = 0; u < myCurrentMap.size(); ++u) {
        mySnapshotMap[u] = myCurrentMap[u];
        if (merged.count(myCurrentMap[u]) != 0) {
            myCurrentMap[u] = newIndex;
        }
    }
}

} // namespace internal
} // namespace vorna
