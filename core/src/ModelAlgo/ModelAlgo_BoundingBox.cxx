#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <BRepBndLib.hxx>

#include <cmath>
#include <vector>

namespace vorna {

namespace {

// Adds the OCCT box of a shape, skipping void and unbounded boxes.
void AddShapeBox(const TopoDS_Shape& shape, ModelData_Box& box)
{
    if (shape.IsNull()) {
        return;
    }
    Bnd_Box bnd;
    // Exact geometry, no tolerance enlargement: the tightest box OCCT gives.
    BRepBndLib::AddOptimal(shape, bnd, /*useTriangulation*/ false, /*useShapeTolerance*/ false);
    if (bnd.IsVoid() || bnd.IsOpen()) {
        return;
    }
    double xmin, ymin, zmin, xmax, ymax, zmax;
    bnd.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(ymin) || !std::isfinite(ymax)
        || !std::isfinite(zmin) || !std::isfinite(zmax)) {
        return;
    }
    box.Add(ModelData_Box(ModelData_Point(xmin, ymin, zmin), ModelData_Point(xmax, ymax, zmax)));
}

bool IsRigid(const ModelData_Transformation& trsf)
{
    return std::abs(trsf.ScaleFactor() - 1.0) <= 1e-12;
}

class BoxCollector : public ModelData_Model::VoidElementVisitor
{
public:
    explicit BoxCollector(ModelData_Box& box) : myBox(box) { myStack.emplace_back(); }

    using ModelData_Model::VoidElementVisitor::VisitEnter;
    using ModelData_Model::VoidElementVisitor::VisitLeave;

    bool VisitEnter(const ModelData_Instance& instance) override
    {
        myStack.push_back(myStack.back().Multiplied(instance.Transformation()));
        return true;
    }
    void VisitLeave(const ModelData_Instance&) override { myStack.pop_back(); }

    void Visit(const ModelData_Part& part) override
    {
        const ModelData_BRepRepresentation brep = part.BRepRepresentation();
        if (!brep.IsNull()) {
            ModelAlgo_BoundingBox::Compute(brep, myStack.back(), myBox);
            return;
        }
        const ModelData_PolyRepresentation poly = part.PolyRepresentation(ModelData_RM_Poly);
        if (!poly.IsNull()) {
            ModelAlgo_BoundingBox::Compute(poly, myStack.back(), myBox);
        }
    }

private:
    ModelData_Box& myBox;
    std::vector<ModelData_Transformation> myStack;
};

} // namespace

void ModelAlgo_BoundingBox::Compute(const ModelData_Shape& shape, ModelData_Box& box)
{
    AddShapeBox(shape.ToOCC(), box);
}

void ModelAlgo_BoundingBox::Compute(const ModelData_Shape& shape, const ModelData_Transformation& trsf, ModelData_Box& box)
{
    if (shape.IsNull()) {
        return;
    }
    if (trsf.IsIdentity()) {
        AddShapeBox(shape.ToOCC(), box);
    } else if (IsRigid(trsf)) {
        AddShapeBox(shape.ToOCC().Moved(trsf.ToLocation()), box);
    } else {
        // A scaling placement cannot be a shape location: place the local box instead.
        ModelData_Box local;
        AddShapeBox(shape.ToOCC(), local);
        box.Add(local.Transformed(trsf));
    }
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
            if (std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z())) {
                box.Add(identity ? p : p.Transformed(trsf));
            }
        }
    }
}

void ModelAlgo_BoundingBox::Compute(const ModelData_Model& model, ModelData_Box& box)
{
    if (model.IsNull()) {
        return;
    }
    BoxCollector collector(box);
    model.Accept(collector);
}

} // namespace vorna
