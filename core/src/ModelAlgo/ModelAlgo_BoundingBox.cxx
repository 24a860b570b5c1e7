#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelAlgo/ModelAlgo_BoundingBoxCache.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <BRepBndLib.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_TShape.hxx>

#include <cmath>
#include <unordered_set>
#include <vector>

namespace vorna {

namespace {

// OCCT gives unbounded geometry (half-spaces, infinite plane faces, edges on infinite
// lines) a box reaching Precision::Infinite() without flagging it open; a coordinate
// this far out is not a measurement. Half of it leaves room for OCCT's rounding and
// gaps while staying far beyond any real model.
const double THE_UNBOUNDED_COORDINATE = 0.5 * Precision::Infinite();

// Whether a coordinate is a measurement: finite and short of OCCT's infinity.
bool IsMeasured(double coordinate)
{
    return std::abs(coordinate) < THE_UNBOUNDED_COORDINATE; // false for not-a-number too
}

bool IsMeasured(const ModelData_Point& p)
{
    return IsMeasured(p.X()) && IsMeasured(p.Y()) && IsMeasured(p.Z());
}

// Whether any sub-shape of the shape (not the shape itself) is placed by a location with
// a not-a-number or infinite entry. OCCT measures such a shape partly (a compound of a
// good cube and a cube under a not-a-number translation gets a finite box of the wrong
// size), so its box is not trusted. Each shared sub-shape is looked at once. The
// sub-shapes' own locations do not depend on the shape's location, so one look serves
// every placement of the shape.
bool SubShapesHaveNonFiniteLocation(const TopoDS_Shape& shape)
{
    std::vector<TopoDS_Shape> pending = {shape};
    std::unordered_set<const TopoDS_TShape*> seen;
    while (!pending.empty()) {
        const TopoDS_Shape current = pending.back();
        pending.pop_back();
        if (!seen.insert(current.TShape().get()).second) {
            continue;
        }
        for (TopoDS_Iterator it(current, /*cumOri*/ false, /*cumLoc*/ false); it.More(); it.Next()) {
            if (!ModelData_Transformation::IsFinite(it.Value().Location().Transformation())) {
                return true;
            }
            pending.push_back(it.Value());
        }
    }
    return false;
}

bool IsRigid(const ModelData_Transformation& trsf)
{
    return std::abs(trsf.ScaleFactor() - 1.0) <= 1e-12;
}

// Whether the shape has faces and nothing outside them: no edge outside a face and no
// vertex outside an edge. OCCT's box of such a shape is the union of its faces' boxes.
bool IsMadeOfFaces(const TopoDS_Shape& shape)
{
    return TopExp_Explorer(shape, TopAbs_FACE).More() && !TopExp_Explorer(shape, TopAbs_EDGE, TopAbs_FACE).More() &&
           !TopExp_Explorer(shape, TopAbs_VERTEX, TopAbs_EDGE).More();
}

const ModelData_Transformation& Identity()
{
    static const ModelData_Transformation identity;
    return identity;
}

// Adds the OCCT box of a shape moved by a rigid placement, skipping void, open,
// non-finite and unbounded boxes and shapes placed by a non-finite location; face by
// face from `faces` where it can. `subShapesFinite` is what SubShapesHaveNonFiniteLocation
// says of the shape, found beforehand or here.
void AddShapeBox(const TopoDS_Shape& shape, const ModelData_Transformation& placement, ModelData_Box& box,
                 ModelAlgo_BoundingBox::FaceBoxes* faces = nullptr, const bool* subShapesFinite = nullptr)
{
    if (shape.IsNull()) {
        return;
    }
    const bool identity = placement.IsIdentity();
    const TopoDS_Shape placed = identity ? shape : shape.Moved(placement.ToLocation());
    if (!ModelData_Transformation::IsFinite(placed.Location().Transformation())) {
        return;
    }
    if (subShapesFinite ? !*subShapesFinite : SubShapesHaveNonFiniteLocation(shape)) {
        return;
    }
    Bnd_Box bnd;
    if (faces && IsMadeOfFaces(shape)) {
        ModelAlgo_BoundingBox::PlacedFace face{TopoDS_Face(), placement};
        for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
            face.Face = TopoDS::Face(it.Current());
            bnd.Add(faces->FaceBox(face));
        }
    } else {
        // Exact geometry, no tolerance enlargement: the tightest box OCCT gives.
        BRepBndLib::AddOptimal(placed, bnd, /*useTriangulation*/ false, /*useShapeTolerance*/ false);
    }
    if (bnd.IsVoid() || bnd.IsOpen()) {
        return;
    }
    double xmin, ymin, zmin, xmax, ymax, zmax;
    bnd.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const ModelData_Point lo(xmin, ymin, zmin);
    const ModelData_Point hi(xmax, ymax, zmax);
    if (!IsMeasured(lo) || !IsMeasured(hi)) {
        return;
    }
    box.Add(ModelData_Box(lo, hi));
}

// Walks a model with the accumulated placement of every part occurrence.
class PartWalker : public ModelData_Model::VoidElementVisitor
{
public:
    using PartVisit = std::function<void(const ModelData_Part&, const ModelData_Transformation&)>;

    explicit PartWalker(PartVisit visit) : myVisit(std::move(visit)) { myStack.emplace_back(); }

    using ModelData_Model::VoidElementVisitor::VisitEnter;
    using ModelData_Model::VoidElementVisitor::VisitLeave;

    bool VisitEnter(const ModelData_Instance& instance) override
    {
        myStack.push_back(myStack.back().Multiplied(instance.Transformation()));
        return true;
    }
    void VisitLeave(const ModelData_Instance&) override { myStack.pop_back(); }

    void Visit(const ModelData_Part& part) override { myVisit(part, myStack.back()); }

private:
    PartVisit myVisit;
    std::vector<ModelData_Transformation> myStack;
};

} // namespace

void ModelAlgo_BoundingBox::Compute(const ModelData_Shape& shape, ModelData_Box& box)
{
    Compute(shape, Identity(), box);
}

void ModelAlgo_BoundingBox::Compute(const ModelData_Shape& shape, const ModelData_Transformation& trsf,
                                    ModelData_Box& box)
{
    ModelAlgo_BoundingBoxCache* cache = ModelAlgo_BoundingBoxCache::Current();
    if (cache) {
        cache->Compute(shape, trsf, box);
    } else {
        ComputeWithoutCache(shape, trsf, box);
    }
}

namespace {

// ComputeWithoutCache, with the shape's facts when they are known.
void MeasureWithoutCache(const ModelData_Shape& shape, const ModelData_Transformation& trsf, ModelData_Box& box,
                         ModelAlgo_BoundingBox::FaceBoxes* faces, const bool* subShapesFinite)
{
    if (shape.IsNull()) {
        return;
    }
    if (trsf.IsIdentity()) {
        AddShapeBox(shape.ToOCC(), Identity(), box, faces, subShapesFinite);
    } else if (IsRigid(trsf)) {
        AddShapeBox(shape.ToOCC(), trsf, box, faces, subShapesFinite);
    } else {
        // A scaling placement cannot be a shape location: place the local box instead.
        ModelData_Box local;
        AddShapeBox(shape.ToOCC(), Identity(), local, faces, subShapesFinite);
        const ModelData_Box placed = local.Transformed(trsf);
        if (IsMeasured(placed.MinCorner()) && IsMeasured(placed.MaxCorner())) {
            box.Add(placed);
        }
    }
}

} // namespace

void ModelAlgo_BoundingBox::ComputeWithoutCache(const ModelData_Shape& shape, const ModelData_Transformation& trsf,
                                                ModelData_Box& box, FaceBoxes* faces)
{
    MeasureWithoutCache(shape, trsf, box, faces, nullptr);
}

ModelAlgo_BoundingBox::ShapeFacts ModelAlgo_BoundingBox::Facts(const ModelData_Shape& shape)
{
    ShapeFacts facts;
    facts.SubShapesFinite = !shape.IsNull() && !SubShapesHaveNonFiniteLocation(shape.ToOCC());
    return facts;
}

void ModelAlgo_BoundingBox::ComputeWithoutCache(const ModelData_Shape& shape, const ShapeFacts& facts,
                                                const ModelData_Transformation& trsf, ModelData_Box& box,
                                                FaceBoxes* faces)
{
    MeasureWithoutCache(shape, trsf, box, faces, &facts.SubShapesFinite);
}

void ModelAlgo_BoundingBox::Compute(const ModelData_BRepRepresentation& rep, const ModelData_Transformation& trsf,
                                    ModelData_Box& box)
{
    if (rep.IsNull()) {
        return;
    }
    for (const ModelData_Body& body : rep.Get()) {
        Compute(body, trsf, box);
    }
}

void ModelAlgo_BoundingBox::Compute(const ModelData_PolyRepresentation& rep, const ModelData_Transformation& trsf,
                                    ModelData_Box& box)
{
    if (rep.IsNull()) {
        return;
    }
    const bool identity = trsf.IsIdentity();
    for (const ModelData_PolyVertexSet& shape : rep.Get()) {
        for (const ModelData_Point& p : shape.Coordinates()) {
            if (!IsMeasured(p)) {
                continue;
            }
            const ModelData_Point placed = identity ? p : p.Transformed(trsf);
            if (IsMeasured(placed)) {
                box.Add(placed);
            }
        }
    }
}

void ModelAlgo_BoundingBox::Compute(const ModelData_Model& model, ModelData_Box& box)
{
    if (model.IsNull()) {
        return;
    }
    PartWalker walker([&box](const ModelData_Part& part, const ModelData_Transformation& trsf) {
        const ModelData_BRepRepresentation brep = part.BRepRepresentation();
        if (!brep.IsNull()) {
            Compute(brep, trsf, box);
            return;
        }
        const ModelData_PolyRepresentation poly = part.PolyRepresentation(ModelData_RM_Poly);
        if (!poly.IsNull()) {
            Compute(poly, trsf, box);
        }
    });
    model.Accept(walker);
}

void ModelAlgo_BoundingBox::VisitBodies(
    const ModelData_Model& model,
    const std::function<void(const ModelData_Body&, const ModelData_Transformation&)>& visit)
{
    if (model.IsNull()) {
        return;
    }
    PartWalker walker([&visit](const ModelData_Part& part, const ModelData_Transformation& trsf) {
        const ModelData_BRepRepresentation brep = part.BRepRepresentation();
        if (brep.IsNull()) {
            return;
        }
        for (const ModelData_Body& body : brep.Get()) {
            visit(body, trsf);
        }
    });
    model.Accept(walker);
}

Bnd_Box ModelAlgo_BoundingBox::FaceBox(const PlacedFace& face)
{
    Bnd_Box box;
    const TopoDS_Shape placed =
        face.Placement.IsIdentity() ? TopoDS_Shape(face.Face) : face.Face.Moved(face.Placement.ToLocation());
    BRepBndLib::AddOptimal(placed, box, /*useTriangulation*/ false, /*useShapeTolerance*/ false);
    return box;
}

void ModelAlgo_BoundingBox::AppendFacesToMeasure(const ModelData_Shape& shape, const ModelData_Transformation& trsf,
                                                 std::vector<PlacedFace>& faces)
{
    if (shape.IsNull() || !IsMadeOfFaces(shape.ToOCC())) {
        return;
    }
    // As ComputeWithoutCache places them: a scaling placement measures the local box.
    const ModelData_Transformation& placement = (trsf.IsIdentity() || !IsRigid(trsf)) ? Identity() : trsf;
    for (TopExp_Explorer it(shape.ToOCC(), TopAbs_FACE); it.More(); it.Next()) {
        faces.push_back({TopoDS::Face(it.Current()), placement});
    }
}

} // namespace vorna
