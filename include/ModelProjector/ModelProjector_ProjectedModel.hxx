// The result of a projection: visible 2D curves grouped by body name, and the plane.
#ifndef VORNA_MODELPROJECTOR_PROJECTEDMODEL_HXX
#define VORNA_MODELPROJECTOR_PROJECTEDMODEL_HXX

#include <Base/Base_Allocator.hxx>
#include <ModelData/ModelData_Curve2d.hxx>
#include <ModelData/ModelData_Drawing.hxx>
#include <ModelData/ModelData_Plane.hxx>

#include <memory>

namespace vorna {

namespace internal {
class ModelProjectorImpl_ProjectedModel;
}

// A handle: copies share one result, which never changes and stays valid after the
// projector that made it is gone or has loaded another model. The curves' coordinates
// are the (u, v) parameters of the projection plane.
class ModelProjector_ProjectedModel
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    // Takes over the given result; a null pointer stands for the empty result.
    explicit ModelProjector_ProjectedModel(std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel> impl);

    // The plane the model was projected onto; null for the empty result.
    const ModelData_Plane& ProjectionPlane() const;

    // A new drawing with one sheet holding one view (the standard placement, so curve
    // coordinates are kept as they are) with one curve set per body-name group. The
    // sheet's curve-set names list the groups' names in set order. The sets come in the
    // order their curves were drawn (the same for the same model, run after run); curves
    // that belong to no group are not drawn.
    ModelData_Drawing ToDrawing() const;

    // Walks every curve of the result once, in index order. The iterator shares the
    // result, so it stays valid on its own; copies of an iterator share one position.
    class CurveIterator
    {
    public:
        VORNA_DEFINE_ALLOCATION_OPERATORS

        // Positioned on the first curve.
        explicit CurveIterator(const ModelProjector_ProjectedModel& model);

        bool HasNext() const;
        // The current curve, then advances. Throws std::out_of_range when HasNext is false.
        // The reference stays valid while the iterator or the result exists.
        const ModelData_Curve2d& Next() const;

        class Impl;

    private:
        std::shared_ptr<Impl> myImpl;
    };

private:
    std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel> myImpl;
};

} // namespace vorna

#endif
