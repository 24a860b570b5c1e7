// Small-bodies removal: every body occurrence is measured first (the body box table),
// the occurrences to keep are decided by size alone or by the occupancy test, and the
// model is rebuilt with a part processor that keeps exactly those occurrences.
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include "AdvancedGeomImpl_FiniteGeometry.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "AdvancedGeomImpl_ParameterChecks.hxx"
#include "AdvancedGeomImpl_PartProcessor.hxx"
#include "ModelSimplifierImpl_CollectingVisitor.hxx"
#include "ModelSimplifierImpl_ExactBoxScope.hxx"
#include "ModelSimplifierImpl_PassMeshesThrough.hxx"
#include "ModelSimplifierImpl_RebuildModel.hxx"
#include "ModelSimplifierImpl_SmallBodiesOccupancy.hxx"
#include "ModelSimplifierImpl_SmallBodiesRemoverTool.hxx"
#include "ModelSimplifierImpl_SubshapeAttributes.hxx"

#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>

#include <TopoDS_TShape.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace vorna {

namespace {

using internal::ModelSimplifierImpl_SmallBodiesKeepSet;
using internal::ModelSimplifierImpl_SmallBodiesRemoverTool;

// Wireframe and acorn bodies have no volume: they never hide another body.
bool HasNoVolume(const ModelData_Body& body)
{
    const ModelData_BodyType type = body.BodyType();
    return type == ModelData_BT_Wireframe || type == ModelData_BT_Acorn;
}

// The transformation without its translation: the rotation (and scale) of a placement.
ModelData_Transformation LinearPart(const ModelData_Transformation& trsf)
{
    gp_Trsf linear = trsf.ToOCC();
    linear.SetTranslationPart(gp_Vec(0, 0, 0));
    return ModelData_Transformation(linear);
}

ModelData_Box Translated(const ModelData_Box& box, const ModelData_Vector& v)
{
    if (box.IsInfinite()) {
        return box;
    }
    const ModelData_Point& lo = box.MinCorner();
    const ModelData_Point& hi = box.MaxCorner();
    return ModelData_Box(ModelData_Point(lo.X() + v.X(), lo.Y() + v.Y(), lo.Z() + v.Z()),
                         ModelData_Point(hi.X() + v.X(), hi.Y() + v.Y(), hi.Z() + v.Z()));
}

// Fills the body box table and the model box from every occurrence of every part.
// OCCT's exact box of a body can take seconds, so it is computed once per body and
// orientation (Perform keeps the boxes in a cache): the box under a placement's rotation
// and scale once per (body, rotation and scale), which occurrences that differ only by
// translation move, and the local box only where it is used, without visual-quality
// awareness. A box that cannot be computed stays infinite, and so does the box of a body
// with non-finite geometry (a vertex at infinity, a not-a-number pole), which cannot be
// measured or sampled.
class BodyBBoxTableComputer : public internal::ModelSimplifierImpl_CollectingVisitor
{
public:
    explicit BodyBBoxTableComputer(ModelSimplifierImpl_SmallBodiesRemoverTool& tool) : myTool(tool) {}

    // Looks at the finiteness of every body of the model's B-rep parts, on several
    // threads when allowed (each body is read only); the visit then finds it done.
    void CheckBodies(const ModelData_Model& model, bool allowConcurrency)
    {
        struct Bodies : ModelData_Model::VoidElementVisitor
        {
            std::unordered_map<const TopoDS_TShape*, bool>* Seen;
            std::vector<TopoDS_Shape> List;
            void Visit(const ModelData_Part& part) override
            {
                const ModelData_BRepRepresentation brep = part.BRepRepresentation();
                if (brep.IsNull()) {
                    return;
                }
                for (const ModelData_Body& body : brep.Get()) {
                    if (Seen->emplace(body.ToOCC().TShape().get(), false).second) {
                        List.push_back(body.ToOCC());
                    }
                }
            }
        } bodies;
        bodies.Seen = &myMeasurable;
        model.Accept(bodies);
        std::vector<char> finite(bodies.List.size(), 0);
        internal::AdvancedGeomImpl_ParallelFor(allowConcurrency, bodies.List.size(), [&](std::size_t i) {
            finite[i] = internal::AdvancedGeomImpl_HasFiniteGeometry(bodies.List[i]) ? 1 : 0;
        });
        for (std::size_t i = 0; i < bodies.List.size(); ++i) {
            myMeasurable[bodies.List[i].TShape().get()] = finite[i] != 0;
        }
    }

protected:
    void VisitPart(const ModelData_Part& part, const ModelData_Transformation& trsf) override
    {
        const ModelData_PolyRepresentation poly = part.PolyRepresentation(ModelData_RM_Poly);
        if (!poly.IsNull()) {
            ModelAlgo_BoundingBox::Compute(poly, trsf, myTool.ModelBox);
        }
        const ModelData_BRepRepresentation brep = part.BRepRepresentation();
        if (brep.IsNull()) {
            return;
        }
        const bool aware = myTool.RemovalIsVisualQualityAware;
        const ModelData_Transformation linear = LinearPart(trsf);
        const ModelData_Vector translation = trsf.Translation();
        for (const ModelData_Body& body : brep.Get()) {
            ModelData_Box world = Translated(OrientedBox(body, linear), translation);
            myTool.ModelBox.Add(world);
            ModelData_Box local = aware ? ModelData_Box() : OrientedBox(body, ModelData_Transformation());
            // The predicate is asked about every body; a refused body gets an infinite
            // box, which keeps it out of the tests. So does a body of no volume when
            // aware, where it could not hide anything; size-only mode sizes it.
            if (!myTool.CanSimplifyShape(body) || (aware && HasNoVolume(body))) {
                world.Clear();
                local.Clear();
            }
            internal::ModelSimplifierImpl_SmallBodiesRecord& record = myTool.BodyBoxTable[{body, trsf}];
            record.Box = aware ? world : local;
            record.Order = myOrder++;
        }
    }

private:
    // The box of the body under a translation-free transformation.
    ModelData_Box OrientedBox(const ModelData_Body& body, const ModelData_Transformation& linear)
    {
        ModelData_Box box;
        if (IsMeasurable(body)) {
            ModelAlgo_BoundingBox::Compute(body, linear, box);
        }
        return box;
    }

    // Whether the body's geometry is finite, looked at once per body.
    bool IsMeasurable(const ModelData_Body& body)
    {
        const auto found = myMeasurable.find(body.ToOCC().TShape().get());
        if (found != myMeasurable.end()) {
            return found->second;
        }
        const bool measurable = internal::AdvancedGeomImpl_HasFiniteGeometry(body.ToOCC());
        myMeasurable.emplace(body.ToOCC().TShape().get(), measurable);
        return measurable;
    }

    ModelSimplifierImpl_SmallBodiesRemoverTool& myTool;
    std::unordered_map<const TopoDS_TShape*, bool> myMeasurable;
    std::size_t myOrder = 0;
};

// Keeps the body occurrences of the keep set.
class SmallBodyFilter : public internal::AdvancedGeomImpl_PartProcessor
{
public:
    explicit SmallBodyFilter(const ModelSimplifierImpl_SmallBodiesKeepSet* keep) : myKeep(keep) {}

    ModelData_Part Process(const ModelData_Part& source, const ModelData_Transformation& trsf) override
    {
        ModelData_Part result;
        const ModelData_BRepRepresentation brep = source.BRepRepresentation();
        if (brep.IsNull()) {
            // Not a B-rep part: its meshes pass through unchanged.
            internal::PassMeshesThrough(source, result);
            return result;
        }
        const bool hasAttributes = brep.HasSubshapes();
        ModelData_BRepRepresentation kept;
        for (const ModelData_Body& body : brep.Get()) {
            if (myKeep->count({body, trsf}) == 0) {
                continue;
            }
            kept.Add(body);
            if (hasAttributes) {
                internal::CopySubshapeAttributes(brep, body, kept, body, ModelData_NextShapeType(body.Type()));
            }
        }
        result.AddRepresentation(kept);
        return result;
    }

private:
    const ModelSimplifierImpl_SmallBodiesKeepSet* myKeep;
};

} // namespace

ModelSimplifier_SmallBodiesRemoverTool::ModelSimplifier_SmallBodiesRemoverTool()
    : ModelSimplifier_SimplifierTool(std::allocate_shared<ModelSimplifierImpl_SmallBodiesRemoverTool>(
          Base_Allocator<ModelSimplifierImpl_SmallBodiesRemoverTool>()))
{
}

ModelSimplifier_SmallBodiesRemoverTool::~ModelSimplifier_SmallBodiesRemoverTool() = default;

ModelSimplifierImpl_SmallBodiesRemoverTool* ModelSimplifier_SmallBodiesRemoverTool::Impl() const
{
    return static_cast<ModelSimplifierImpl_SmallBodiesRemoverTool*>(myImpl.get());
}

double ModelSimplifier_SmallBodiesRemoverTool::Threshold() const
{
    return Impl()->Threshold;
}
void ModelSimplifier_SmallBodiesRemoverTool::SetThreshold(double threshold)
{
    Impl()->Threshold = threshold;
}

double ModelSimplifier_SmallBodiesRemoverTool::VisualQualityThreshold() const
{
    return Impl()->VisualQualityThreshold;
}
void ModelSimplifier_SmallBodiesRemoverTool::SetVisualQualityThreshold(double threshold)
{
    Impl()->VisualQualityThreshold = threshold;
}

bool ModelSimplifier_SmallBodiesRemoverTool::RemovalIsVisualQualityAware() const
{
    return Impl()->RemovalIsVisualQualityAware;
}
void ModelSimplifier_SmallBodiesRemoverTool::SetRemovalIsVisualQualityAware(bool aware)
{
    Impl()->RemovalIsVisualQualityAware = aware;
}

ModelData_Model ModelSimplifier_SmallBodiesRemoverTool::Perform(const ModelData_Model& model) const
{
    if (model.IsNull()) {
        throw std::invalid_argument("ModelSimplifier_SmallBodiesRemoverTool::Perform: null model");
    }
    ModelSimplifierImpl_SmallBodiesRemoverTool& tool = *Impl();
    internal::AdvancedGeomImpl_CheckFiniteNonNegative(tool.Threshold,
                                                      "ModelSimplifier_SmallBodiesRemoverTool: Threshold");
    internal::AdvancedGeomImpl_CheckFiniteNonNegative(tool.VisualQualityThreshold,
                                                      "ModelSimplifier_SmallBodiesRemoverTool: VisualQualityThreshold");
    tool.BodyBoxTable.clear();
    tool.ModelBox.Clear();
    tool.WorkingModel = model;

    {
        // Each exact box once per Perform, or once per run of a pipeline that keeps a cache.
        const internal::ModelSimplifierImpl_ExactBoxScope boxes;
        BodyBBoxTableComputer computer(tool);
        computer.CheckBodies(tool.WorkingModel, tool.AllowConcurrency);
        tool.WorkingModel.Accept(computer);
    }

    // Refused bodies and bodies without a box always stay and take no part in the tests.
    ModelSimplifierImpl_SmallBodiesKeepSet keep;
    for (auto it = tool.BodyBoxTable.begin(); it != tool.BodyBoxTable.end();) {
        if (it->second.Box.IsInfinite()) {
            keep.insert(it->first);
            it = tool.BodyBoxTable.erase(it);
        } else {
            ++it;
        }
    }

    const bool aware = tool.RemovalIsVisualQualityAware;
    const double sizeLimit = tool.Threshold * tool.ModelBox.Diagonal();
    const auto isLarge = [sizeLimit](const auto& item) { return item.second.Box.Diagonal() > sizeLimit; };
    // With no small body the occupancy test would keep every body: its sampling is skipped.
    if (aware && !std::all_of(tool.BodyBoxTable.begin(), tool.BodyBoxTable.end(), isLarge)) {
        internal::KeepUncoveredBodies(tool.BodyBoxTable, tool.ModelBox, tool.Threshold, tool.VisualQualityThreshold,
                                      keep, internal::THE_SMALL_BODIES_OCTREE_BUDGET, tool.AllowConcurrency);
    } else {
        for (const auto& item : tool.BodyBoxTable) {
            if (isLarge(item)) {
                keep.insert(item.first);
            }
        }
    }

    SmallBodyFilter filter(&keep);
    return internal::ModelSimplifierImpl_RebuildModel(tool.WorkingModel, filter, aware);
}

} // namespace vorna
