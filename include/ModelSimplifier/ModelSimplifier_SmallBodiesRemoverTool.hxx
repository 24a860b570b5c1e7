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
// removed only when the space it occupies is already occupied by other bodies (within
// cells of VisualQualityThreshold times the model box's smallest extent), so small
// visible details survive; each part occurrence is then rebuilt on its own. With that
// mode off, size alone decides and shared parts stay shared.
//
// Bodies that the shape predicate refuses, wireframe and acorn bodies, and bodies
// whose box cannot be computed are always kept, and do not count as occupying space.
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

    ModelData_Model Perform(const ModelData_Model& model) const override;

    // Size limit, a fraction of the model box's diagonal.
    double Threshold() const;
    void SetThreshold(double threshold);

    // Occupancy cell size, a fraction of the model box's smallest extent.
    double VisualQualityThreshold() const;
    void SetVisualQualityThreshold(double threshold);

    bool RemovalIsVisualQualityAware() const;
    void SetRemovalIsVisualQualityAware(bool aware);

private:
    internal::ModelSimplifierImpl_SmallBodiesRemoverTool* Impl() const;
};

} // namespace vorna

#endif
