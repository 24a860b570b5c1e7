#include <ModelAlgo/ModelAlgo_SceneGraphConverter.hxx>
#include <ModelData/ModelData_Model.hxx>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <BRep_TFace.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <cmath>

namespace vorna {

namespace {

// A mirror can have scale factor -1, which passes the test on the magnitude, so the sign is tested
// separately.
bool IsLocationTransformation(const gp_Trsf& trsf)
{
    // What TopoDS_Shape::Location accepts without raising.
    return std::abs(std::abs(trsf.ScaleFactor()) - 1.0) <= TopLoc_Location::ScalePrec() && !trsf.IsNegative();
}

// A shape of the same type, location, orientation, flags and children as `shape` on a
// topology of its own, for putting into a compound: BRep_Builder::Add clears the Free
// flag of what it adds, and the caller's shapes must keep theirs (a frozen shape can no
// longer be edited). Children that are still free are wrapped in turn; the others are
// shared as they are (adding them changes nothing on them), so the wrapper has exactly
// the caller's faces and edges, except where a free face had to be wrapped itself.
TopoDS_Shape Wrap(const TopoDS_Shape& shape)
{
    TopoDS_Shape wrapper = shape.EmptyCopied();
    // Children are added in the wrapper's own frame; its location and orientation come
    // after, as the caller's shape has them.
    wrapper.Location(TopLoc_Location(), Standard_False);
    wrapper.Orientation(TopAbs_FORWARD);
    if (shape.ShapeType() == TopAbs_FACE) {
        // An empty copy of a face keeps its surface but not its triangulation.
        const Handle(BRep_TFace) source = Handle(BRep_TFace)::DownCast(shape.TShape());
        const Handle(BRep_TFace) target = Handle(BRep_TFace)::DownCast(wrapper.TShape());
        if (!source.IsNull() && !target.IsNull()) {
            target->Triangulation(source->Triangulation());
        }
    }
    BRep_Builder builder;
    for (TopoDS_Iterator children(shape, /*cumOri*/ Standard_False, /*cumLoc*/ Standard_False); children.More();
         children.Next()) {
        const TopoDS_Shape& child = children.Value();
        builder.Add(wrapper, child.Free() ? Wrap(child) : child);
    }
    wrapper.Location(shape.Location(), Standard_False);
    wrapper.Orientation(shape.Orientation());
    wrapper.Closed(shape.Closed());
    wrapper.Orientable(shape.Orientable());
    wrapper.Infinite(shape.Infinite());
    wrapper.Convex(shape.Convex());
    wrapper.Modified(shape.Modified());
    wrapper.Checked(shape.Checked());
    return wrapper;
}

class BodyPlacer : public ModelData_Model::VoidElementVisitor
{
public:
    BodyPlacer(bool includeWireBodies, std::vector<ModelAlgo_SceneGraphConverter::BodyOccurrence>* occurrences)
        : myIncludeWireBodies(includeWireBodies), myOccurrences(occurrences)
    {
        // Made before the visit, so a null or empty model gives an empty compound and not a null
        // shape.
        myBuilder.MakeCompound(myCompound);
        myStack.emplace_back();
    }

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
        const ModelData_BRepRepresentation rep = part.BRepRepresentation();
        if (rep.IsNull()) {
            return;
        }
        const ModelData_BodyList& bodies = rep.Get();
        for (std::size_t i = 0; i < bodies.Size(); ++i) {
            const ModelData_Body& body = bodies.Element(i);
            ModelAlgo_SceneGraphConverter::BodyOccurrence record;
            record.Part = part;
            record.BodyIndex = i;
            record.Body = body;
            record.Transformation = myStack.back();
            if (!body.IsNull()) {
                const ModelData_BodyType type = body.BodyType();
                record.Included = myIncludeWireBodies || (type != ModelData_BT_Wireframe && type != ModelData_BT_Acorn);
                if (record.Included) {
                    const TopoDS_Shape placed =
                        ModelAlgo_SceneGraphConverter::PlaceShape(body.ToOCC(), record.Transformation);
                    // A transformed copy is ours to add; the caller's topology is wrapped.
                    record.Shape = placed.TShape() == body.ToOCC().TShape() ? Wrap(placed) : placed;
                    myBuilder.Add(myCompound, record.Shape);
                }
            }
            if (myOccurrences) {
                myOccurrences->push_back(std::move(record));
            }
        }
    }

    const TopoDS_Compound& Compound() const { return myCompound; }

private:
    bool myIncludeWireBodies;
    std::vector<ModelAlgo_SceneGraphConverter::BodyOccurrence>* myOccurrences;
    BRep_Builder myBuilder;
    TopoDS_Compound myCompound;
    std::vector<ModelData_Transformation> myStack;
};

ModelData_Shape Convert(const ModelData_Model& model, bool includeWireBodies,
                        std::vector<ModelAlgo_SceneGraphConverter::BodyOccurrence>* occurrences)
{
    BodyPlacer placer(includeWireBodies, occurrences);
    if (!model.IsNull()) {
        model.Accept(placer);
    }
    return ModelData_Shape(placer.Compound());
}

} // namespace

ModelData_Shape ModelAlgo_SceneGraphConverter::ConvertToShape(const ModelData_Model& model, bool includeWireBodies)
{
    return Convert(model, includeWireBodies, nullptr);
}

ModelData_Shape ModelAlgo_SceneGraphConverter::ConvertToShape(const ModelData_Model& model, bool includeWireBodies,
                                                              std::vector<BodyOccurrence>& occurrences)
{
    // Records of an earlier call are dropped, even when the model is null.
    occurrences.clear();
    return Convert(model, includeWireBodies, &occurrences);
}

// A null shape or an identity placement returns the shape itself. A quarter turn goes through
// Moved, which shares the geometry; a scaling by 2 or a mirror takes the copying branch.
TopoDS_Shape ModelAlgo_SceneGraphConverter::PlaceShape(const TopoDS_Shape& shape, const ModelData_Transformation& trsf)
{
    if (shape.IsNull() || trsf.IsIdentity()) {
        return shape;
    }
    if (IsLocationTransformation(trsf.ToOCC())) {
        return shape.Moved(trsf.ToLocation());
    }
    // Copy the geometry: the placed body must not share (and so must not alter) the part's.
    BRepBuilderAPI_Transform transform(shape, trsf.ToOCC(), /*copy*/ true);
    return transform.Shape();
}

} // namespace vorna
