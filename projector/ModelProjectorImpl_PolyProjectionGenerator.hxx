// The mesh projection generator: projects the triangle meshes of a model onto a plane
// with hidden lines removed.
#ifndef VORNA_MODELPROJECTORIMPL_POLYPROJECTIONGENERATOR_HXX
#define VORNA_MODELPROJECTORIMPL_POLYPROJECTIONGENERATOR_HXX

#include "ModelProjectorImpl_PolyCurve.hxx"
#include "ModelProjectorImpl_ProjectionGenerator.hxx"

#include <ModelData/ModelData_IndexedTriangleSet.hxx>

#include <gp_XYZ.hxx>

#include <vector>

namespace vorna {
namespace internal {

// LoadModel gathers every triangle set of every part occurrence in world coordinates
// (one body each, sewn within a tolerance), names the bodies, builds the edges of each
// mesh and, with ProcessImplicitIntersections, the lines where triangles cut through
// each other. Perform marks the edges drawn for the plane (sharp and boundary edges,
// silhouettes), chains them into polylines, projects them with the intersection
// lines, cuts them at their 2D crossings and marks the pieces a triangle hides;
// Result gathers the visible straight segments by body name. The loops run in
// parallel when AllowConcurrency is on, with the same result, in the same order.
class ModelProjectorImpl_PolyProjectionGenerator : public ModelProjectorImpl_ProjectionGenerator
{
public:
    ModelProjectorImpl_PolyProjectionGenerator() = default;

    void LoadModel(const ModelData_Model& model) override;
    // Throws std::invalid_argument on a null plane once a model is loaded.
    void Perform(const ModelData_Plane& plane) override;
    std::shared_ptr<ModelProjectorImpl_ProjectedModel> Result() override;

    // The state that Perform and Result work from, for inspection.
    const std::vector<ModelData_IndexedTriangleSet>& TriangleSets() const { return myTriangleSets; }
    const std::vector<ModelProjectorImpl_PolyEdgeList>& EdgeLists() const { return myEdgeLists; }
    const std::vector<ModelProjectorImpl_PolyCurveGroup>& IntersectionLines() const { return myIntersectionLines; }
    // The pieces of the last Perform, hidden ones included, in group order.
    const ModelProjectorImpl_PolyCurveGroup& ResultCurves() const { return myResultCurves; }
    // The diagonal of the box of every vertex, in world units (0 with no vertex).
    double ModelSize() const { return myModelSize; }

private:
    void ResetPolyEdges(const gp_XYZ& direction);

    ModelData_Model myModel;
    ModelData_Plane myPlane;
    std::vector<ModelProjectorImpl_PolyEdgeList> myEdgeLists;
    std::vector<ModelData_IndexedTriangleSet> myTriangleSets;
    std::vector<ModelProjectorImpl_PolyCurveGroup> myIntersectionLines;
    ModelProjectorImpl_PolyCurveGroup myResultCurves;
    // Per set: face normals, and per edge the angle between its first two faces.
    std::vector<std::vector<gp_XYZ>> myFaceNormals;
    std::vector<std::vector<double>> myEdgeAngles;
    gp_XYZ myCentre;
    double myModelSize = 0.0;
};

} // namespace internal
} // namespace vorna

#endif
