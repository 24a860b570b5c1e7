// The mesh simplifier: settings from the size of the meshes, then the decimation of one
// representation or the rebuild of a model with a decimating part processor.
#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>

#include "AdvancedGeomImpl_PartProcessor.hxx"
#include "ModelSimplifierImpl_CollectingVisitor.hxx"
#include "ModelSimplifierImpl_DecimationSettings.hxx"
#include "ModelSimplifierImpl_MeshSimplifier.hxx"
#include "ModelSimplifierImpl_RebuildModel.hxx"
#include "ModelSimplifierImpl_SimplifyPolyRepresentation.hxx"

#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelData/ModelData_RepresentationMask.hxx>

#include <cmath>
#include <stdexcept>

namespace vorna {

namespace internal {

namespace {

// Every level of detail; a part's finest poly representation is the one decimated.
constexpr unsigned int THE_POLY_MASK = ModelData_RM_Any;

// Adds `box` to `total` when it can be measured: extended, with finite corners and
// finite extents. A box that a placement carried beyond the double range (or filled with
// non-finite values) counts for nothing, so that it cannot turn the settings into NaN or
// infinity for every other part; non-finite vertices are already left out of each box.
void AddMeasurable(ModelData_Box& total, const ModelData_Box& box)
{
    const ModelData_Point& lo = box.MinCorner();
    const ModelData_Point& hi = box.MaxCorner();
    const double extents[3] = {hi.X() - lo.X(), hi.Y() - lo.Y(), hi.Z() - lo.Z()};
    if (box.IsInfinite()) {
        return;
    }
    for (double e : extents) {
        if (!std::isfinite(e)) {
            return;
        }
    }
    total.Add(box);
}

// The box, in model coordinates, of the poly representation of every part occurrence.
class PolyBBoxComputer : public ModelSimplifierImpl_CollectingVisitor
{
public:
    explicit PolyBBoxComputer(ModelData_Box& box) : myBox(box) {}

protected:
    void VisitPart(const ModelData_Part& part, const ModelData_Transformation& trsf) override
    {
        const ModelData_PolyRepresentation poly = part.PolyRepresentation(THE_POLY_MASK);
        if (!poly.IsNull()) {
            ModelData_Box partBox;
            ModelAlgo_BoundingBox::Compute(poly, trsf, partBox);
            AddMeasurable(myBox, partBox);
        }
    }

private:
    ModelData_Box& myBox;
};

// Keeps the part's B-rep representation (the same object) and decimates its finest poly
// representation, in the part's own coordinates.
class MeshSimplifierTool : public AdvancedGeomImpl_PartProcessor
{
public:
    explicit MeshSimplifierTool(const ModelSimplifierImpl_DecimationSettings& settings) : mySettings(settings) {}

    ModelData_Part Process(const ModelData_Part& source, const ModelData_Transformation&) override
    {
        ModelData_Part result;
        const ModelData_BRepRepresentation brep = source.BRepRepresentation();
        if (!brep.IsNull()) {
            result.AddRepresentation(brep);
        }
        const ModelData_PolyRepresentation poly = source.PolyRepresentation(THE_POLY_MASK);
        if (!poly.IsNull()) {
            result.AddRepresentation(SimplifyPolyRepresentation(poly, mySettings));
        }
        return result;
    }

private:
    ModelSimplifierImpl_DecimationSettings mySettings;
};

} // namespace
} // namespace internal

ModelSimplifier_MeshSimplifier::ModelSimplifier_MeshSimplifier()
    : myImpl(std::allocate_shared<internal::ModelSimplifierImpl_MeshSimplifier>(
          Base_Allocator<internal::ModelSimplifierImpl_MeshSimplifier>()))
{
}

ModelData_PolyRepresentation
ModelSimplifier_MeshSimplifier::Perform(const ModelData_PolyRepresentation& representation) const
{
    if (representation.IsNull()) {
        throw std::invalid_argument("ModelSimplifier_MeshSimplifier::Perform: null poly representation");
    }
    ModelData_Box ownBox;
    ModelAlgo_BoundingBox::Compute(representation, ModelData_Transformation(), ownBox);
    ModelData_Box box;
    internal::AddMeasurable(box, ownBox);
    const internal::ModelSimplifierImpl_DecimationSettings settings =
        internal::MakeDecimationSettings(box, myImpl->Parameters);
    return internal::SimplifyPolyRepresentation(representation, settings);
}

ModelData_Model ModelSimplifier_MeshSimplifier::Perform(const ModelData_Model& model) const
{
    if (model.IsNull()) {
        throw std::invalid_argument("ModelSimplifier_MeshSimplifier::Perform: null model");
    }
    ModelData_Box box;
    internal::PolyBBoxComputer boxComputer(box);
    model.Accept(boxComputer);
    internal::MeshSimplifierTool processor(internal::MakeDecimationSettings(box, myImpl->Parameters));
    return internal::ModelSimplifierImpl_RebuildModel(model, processor);
}

void ModelSimplifier_MeshSimplifier::SetParameters(const ModelSimplifier_MeshSimplifierParameters& parameters)
{
    myImpl->Parameters = parameters;
}

const ModelSimplifier_MeshSimplifierParameters& ModelSimplifier_MeshSimplifier::Parameters() const
{
    return myImpl->Parameters;
}

} // namespace vorna
