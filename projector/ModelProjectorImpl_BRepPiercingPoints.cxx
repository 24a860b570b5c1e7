#include "ModelProjectorImpl_BRepPiercingPoints.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_BRepBoundaryTolerance.hxx"

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_UBTree.hxx>
#include <NCollection_UBTreeFiller.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>

#include <tbb/concurrent_vector.h>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

using EdgeTree = NCollection_UBTree<int, Bnd_Box>;

// The intersector's tolerance at the model sizes where the length scale is 1.
constexpr double THE_TOLERANCE = 1e-7;

struct EdgeRecord
{
    TopoDS_Edge Edge;
    Handle(Geom_Curve) Curve;
    // The range, narrowed at both ends by the curve's resolution of the edge's
    // tolerance: a face met at an end vertex is no piercing.
    double First = 0.0;
    double Last = 0.0;
    int Component = -1;
    tbb::concurrent_vector<double> Parameters;
};

// Collects the edges whose boxes meet a face's box.
class BoxSelector : public EdgeTree::Selector
{
public:
    BoxSelector(const Bnd_Box& box, std::vector<int>& found) : myBox(box), myFound(found) {}
    Standard_Boolean Reject(const Bnd_Box& box) const override { return myBox.IsOut(box); }
    Standard_Boolean Accept(const int& index) override
    {
        myFound.push_back(index);
        return Standard_True;
    }

private:
    const Bnd_Box& myBox;
    std::vector<int>& myFound;
};

// Numbers the components of the shape: solids, then shells outside solids, then all
// loose faces as one (unsewn faces of a surface model meet along coincident edges,
// which no test should take for crossings); every face gets the number of the
// component it lies in.
int NumberComponents(const TopoDS_Shape& shape, NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher>& faces)
{
    int count = 0;
    const auto number = [&](const TopoDS_Shape& component) {
        for (TopExp_Explorer ex(component, TopAbs_FACE); ex.More(); ex.Next()) {
            faces.Bind(ex.Current(), count);
        }
        ++count;
    };
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
        number(ex.Current());
    }
    for (TopExp_Explorer ex(shape, TopAbs_SHELL, TopAbs_SOLID); ex.More(); ex.Next()) {
        number(ex.Current());
    }
    bool loose = false;
    for (TopExp_Explorer ex(shape, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next()) {
        faces.Bind(ex.Current(), count);
        loose = true;
    }
    return loose ? count + 1 : count;
}

// The transversal crossings of the face's inside by the found edges, into the edges'
// records.
void PierceFace(const TopoDS_Face& face, const std::vector<int>& found, std::vector<EdgeRecord>& records,
                double tolerance, double lengthScale)
{
    IntCurvesFace_Intersector intersector(face, tolerance, Standard_True,
                                          ModelProjectorImpl_UseBoundaryTolerance(face, lengthScale));
    for (const int e : found) {
        EdgeRecord& record = records[static_cast<std::size_t>(e)];
        if (!(record.First < record.Last)) {
            continue;
        }
        // An adaptor of this task's own: adaptors cache evaluations.
        intersector.Perform(new GeomAdaptor_Curve(record.Curve, record.First, record.Last), record.First, record.Last);
        if (!intersector.IsDone()) {
            continue;
        }
        for (int p = 1; p <= intersector.NbPnt(); ++p) {
            // Only a transversal crossing of the face's inside: an edge that runs
            // along the face's boundary or touches its surface pierces nothing.
            const double w = intersector.WParameter(p);
            if (intersector.State(p) == TopAbs_IN && intersector.Transition(p) != IntCurveSurface_Tangent &&
                w > record.First && w < record.Last) {
                record.Parameters.push_back(w);
            }
        }
    }
}

} // namespace

std::vector<ModelProjectorImpl_BRepPiercingPoints::EdgeParameters> ModelProjectorImpl_BRepPiercingPoints::Compute(
    const TopoDS_Shape& shape, const AlgoTopo_EdgeFaceIncidenceMap& incidence, bool parallel, double lengthScale)
{
    const double tolerance = THE_TOLERANCE * lengthScale;
    std::vector<EdgeParameters> result;
    if (shape.IsNull()) {
        return result;
    }
    NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> faceComponents;
    int components = NumberComponents(shape, faceComponents);
    const bool freeEdges = TopExp_Explorer(shape, TopAbs_EDGE, TopAbs_FACE).More();
    if (components < 2 && !freeEdges) {
        return result; // a valid solid is not pierced by its own edges
    }
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);

    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    std::vector<EdgeRecord> records(static_cast<std::size_t>(edges.Extent()));
    EdgeTree tree;
    NCollection_UBTreeFiller<int, Bnd_Box> filler(tree);
    for (int e = 1; e <= edges.Extent(); ++e) {
        EdgeRecord& record = records[static_cast<std::size_t>(e - 1)];
        record.Edge = TopoDS::Edge(edges(e));
        const TopTools_ListOfShape& edgeFaces = incidence.Faces(record.Edge);
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(record.Edge, first, last);
        if (curve.IsNull() || !std::isfinite(first) || !std::isfinite(last) || Precision::IsInfinite(first) ||
            Precision::IsInfinite(last)) {
            continue;
        }
        record.Component = edgeFaces.IsEmpty() ? components++ : faceComponents.Find(edgeFaces.First());
        record.Curve = curve;
        const double resolution = GeomAdaptor_Curve(curve, first, last).Resolution(BRep_Tool::Tolerance(record.Edge));
        record.First = first + resolution;
        record.Last = last - resolution;
        Bnd_Box box;
        BRepBndLib::Add(record.Edge, box);
        filler.Add(e - 1, box);
    }
    filler.Fill();

    AdvancedGeomImpl_ParallelFor(parallel, static_cast<std::size_t>(faces.Extent()), [&](std::size_t f) {
        const TopoDS_Face& face = TopoDS::Face(faces(static_cast<int>(f) + 1));
        const int component = faceComponents.Find(face);
        Bnd_Box box;
        BRepBndLib::Add(face, box);
        std::vector<int> found;
        BoxSelector selector(box, found);
        tree.Select(selector);
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](int e) { return records[static_cast<std::size_t>(e)].Component == component; }),
                    found.end());
        if (found.empty()) {
            return;
        }
        try {
            PierceFace(face, found, records, tolerance, lengthScale);
        } catch (const Standard_Failure&) {
            // OCCT's intersection failed on this face: it pierces nothing.
        }
    });

    for (EdgeRecord& record : records) {
        if (record.Parameters.empty()) {
            continue;
        }
        std::vector<double> values(record.Parameters.begin(), record.Parameters.end());
        std::sort(values.begin(), values.end());
        result.emplace_back(record.Edge, std::move(values));
    }
    return result;
}

} // namespace internal
} // namespace vorna
