// Scene-graph visitors that tell whether any part of a model has a given representation.
#ifndef VORNA_MODELPROJECTORIMPL_REPFINDER_HXX
#define VORNA_MODELPROJECTORIMPL_REPFINDER_HXX

#include <ModelData/ModelData_Model.hxx>

namespace vorna {
namespace internal {

// The representation mask under which the projector looks for meshes: the B-rep bit and
// every level of detail, so that PolyRepresentation returns the finest mesh of a part.
constexpr unsigned int ModelProjectorImpl_PolyRepMask = ModelData_RM_Any;

// True when the part's poly representation under ModelProjectorImpl_PolyRepMask holds at
// least one triangle; a mesh of point or polyline sets (or of empty triangle sets only)
// gives the mesh generator nothing to draw.
bool ModelProjectorImpl_HasTriangles(const ModelData_Part& part);

// Stops descending into instances and assemblies once a part has been found.
class ModelProjectorImpl_RepFinder : public ModelData_Model::VoidElementVisitor
{
public:
    bool VisitEnter(const ModelData_Instance&) override { return !myFound; }
    bool VisitEnter(const ModelData_Assembly&) override { return !myFound; }

    bool Found() const { return myFound; }

protected:
    bool myFound = false;
};

// Finds a part with a triangle mesh (ModelProjectorImpl_HasTriangles).
class ModelProjectorImpl_PolyRepFinder : public ModelProjectorImpl_RepFinder
{
public:
    void Visit(const ModelData_Part& part) override;
};

// Finds a part with a B-rep representation.
class ModelProjectorImpl_BRepRepFinder : public ModelProjectorImpl_RepFinder
{
public:
    void Visit(const ModelData_Part& part) override;
};

} // namespace internal
} // namespace vorna

#endif
