// The solid splitter over a whole model.
#ifndef VORNA_ADVANCEDGEOM_SOLIDSPLITTERTOOL_HXX
#define VORNA_ADVANCEDGEOM_SOLIDSPLITTERTOOL_HXX

#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

#include <memory>

namespace vorna {

namespace internal {
class AdvancedGeomImpl_SolidSplitterTool;
}

// Runs AdvancedGeom_SolidSplitter::Split on every solid of every B-rep part of a model,
// with the tool's three switches (all on by default). Shared parts stay shared. Each
// solid body is replaced by the bodies its solids split into, in order; other bodies,
// and bodies with non-finite geometry (a location, vertex, curve or surface holding a
// NaN or infinite value), are copied as they are. Attributes of unchanged bodies and of
// their subshapes survive; a split piece keeps only the attributes of the body it came
// from. A part without a B-rep representation (a mesh-only part) comes back with its
// meshes. The tool consults no shape predicate (SetShapePredicate has no effect). The
// input model is never changed. Copies of the tool share their switches.
class AdvancedGeom_SolidSplitterTool : public ModelSimplifier_SimplifierTool
{
public:
    AdvancedGeom_SolidSplitterTool();
    ~AdvancedGeom_SolidSplitterTool() override;

    // Throws std::invalid_argument on a null model (the tool has no numeric parameters).
    // A model with nothing in it comes back empty; bodies with non-finite geometry are
    // passed through unchanged.
    ModelData_Model Perform(const ModelData_Model& model) const override;

    bool PerformInterferenceCheck() const;
    void SetPerformInterferenceCheck(bool check);

    bool SewComplexHoles() const;
    void SetSewComplexHoles(bool sew);

    bool UseBooleanOperations() const;
    void SetUseBooleanOperations(bool use);

private:
    std::shared_ptr<internal::AdvancedGeomImpl_SolidSplitterTool> mySplitterImpl;
};

} // namespace vorna

#endif
