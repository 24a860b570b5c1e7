// Removal of the B-rep bodies that are small compared with the whole model.
#ifndef VORNA_MODELSIMPLIFIER_SMALLBODIESREMOVERTOOL_HXX
#define VORNA_MODELSIMPLIFIER_SMALLBODIESREMOVERTOOL_HXX

#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

namespace vorna {

namespace internal {
class ModelSimplifierImpl_SmallBodiesRemoverTool;
}

// Removes every body occurrence whose box diagonal is at most Threshold times the
// diagonal of the model's box. In the default visual-quality-aware mode such a body is
// removed only when it is hidden: inside the space that the other bodies' covering
// boxes fill, counted in cells of VisualQualityThreshold times the model box's smallest
// extent, whatever the model's size. A body that
// is seen from outside through gaps narrower than a cell, or inside a body whose boxes
// fill more than half of its box, counts as hidden. Each part occurrence is then rebuilt
// on its own, on its world box. With that mode off, size alone decides and shared parts
// stay shared: a part is decided once, on its own box, not on its instances' scale.
//
// Bodies that the shape predicate refuses and bodies whose box cannot be computed (a
// half-space, an infinite plane or line, a shape placed by a non-finite location, a
// vertex at infinity or a curve or surface with a non-finite pole) are always kept, and
// do not count as occupying space or towards the model's box. Wireframe and acorn bodies never
// hide anything: aware mode keeps them, size-only mode sizes them like other bodies.
// Kept bodies keep their attributes. Parts with a B-rep representation come back with
// the rebuilt B-rep only; parts without one (mesh-only parts) are passed through with
// their poly representations. The input model is never changed, but faces without a
// triangulation are given one in visual-quality-aware mode.
class ModelSimplifier_SmallBodiesRemoverTool : public ModelSimplifier_SimplifierTool
{
public:
    // Threshold 0.1, VisualQualityThreshold 0.06, RemovalIsVisualQualityAware true.
    ModelSimplifier_SmallBodiesRemoverTool();
    ~ModelSimplifier_SmallBodiesRemoverTool() override;

    // Throws std::invalid_argument on a null model, and if Threshold or
    // VisualQualityThreshold is NaN, infinite or negative (the message names it). A model
    // with nothing in it comes back empty; bodies with non-finite geometry are passed
    // through unchanged.
    ModelData_Model Perform(const ModelData_Model& model) const override;

    // Size limit, a fraction of the model box's diagonal: finite and at least 0, else
    // Perform throws std::invalid_argument. 0 keeps every body of some size.
    double Threshold() const;
    void SetThreshold(double threshold);

    // Occupancy cell size, a fraction of the model box's smallest extent: finite and at
    // least 0, else Perform throws std::invalid_argument. 0 (and a model flat in one
    // direction) asks for the finest cell that the memory bound allows.
    double VisualQualityThreshold() const;
    void SetVisualQualityThreshold(double threshold);

    bool RemovalIsVisualQualityAware() const;
    void SetRemovalIsVisualQualityAware(bool aware);

private:
    internal::ModelSimplifierImpl_SmallBodiesRemoverTool* Impl() const;
};

} // namespace vorna

#endif
