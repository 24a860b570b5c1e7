// The exact B-rep projection generator: projects the B-rep bodies of a model onto a
// plane with hidden lines removed.
#ifndef VORNA_MODELPROJECTORIMPL_BREPPROJECTIONGENERATOR_HXX
#define VORNA_MODELPROJECTORIMPL_BREPPROJECTIONGENERATOR_HXX

#include "ModelProjectorImpl_BRepCoincidentEdges.hxx"
#include "ModelProjectorImpl_BRepCurveSet.hxx"
#include "ModelProjectorImpl_BRepEdgeSplitParameters.hxx"
#include "ModelProjectorImpl_BRepHiddenLineTest.hxx"
#include "ModelProjectorImpl_BRepPiercingPoints.hxx"
#include "ModelProjectorImpl_ProjectionGenerator.hxx"

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <Geom_Plane.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdint>

namespace vorna {
namespace internal {

// LoadModel turns the scene graph into one shape (every part occurrence placed),
// names the bodies and keys each face, and each edge that lies on no face, to the
// body occurrence it belongs to; it prepares what does not depend on the plane,
// including the points where edges of one solid pass through faces of another and
// the groups of coincident boundary edges of loose faces (split and judged once).
// Perform projects the edges (and, where they are traced, silhouettes and section
// curves), cuts the 2D curves at their crossings and marks the pieces that a face
// hides; Result gathers the visible pieces grouped by body name, in curve-index and
// parameter order whatever the thread timing. The projection of the edges, the
// crossing search and the hidden-line test run in parallel when the parameters'
// AllowConcurrency is on.
class ModelProjectorImpl_BRepProjectionGenerator : public ModelProjectorImpl_ProjectionGenerator
{
public:
    // Section edges (implicit intersection curves) and the face that carries each.
    using SectionMap = NCollection_IndexedDataMap<TopoDS_Shape, TopoDS_Face, TopTools_ShapeMapHasher>;
    // A shape (face or free edge) to a position in the body names.
    using BodyMap = NCollection_DataMap<TopoDS_Shape, std::int32_t, TopTools_ShapeMapHasher>;

    ModelProjectorImpl_BRepProjectionGenerator() = default;

    // Throws std::invalid_argument when a placement inside a body's shape (a
    // TopLoc_Location) holds a NaN or infinite value; the generator is then unloaded.
    void LoadModel(const ModelData_Model& model) override;
    // Throws std::invalid_argument on a null plane and on a plane whose location or
    // axes hold a NaN or infinite value; the generator stays as it was.
    void Perform(const ModelData_Plane& plane) override;
    std::shared_ptr<ModelProjectorImpl_ProjectedModel> Result() override;

    // The state that Perform and Result work from, for inspection.
    const TopoDS_Shape& Shape() const { return myShape; }
    double PrecisionScale() const { return myPrecisionScale; }
    // The factor of the projection's absolute lengths (ModelProjectorImpl_LengthScale).
    double LengthScale() const { return myLengthScale; }
    const BodyMap& FaceMap() const { return myFaceMap; }
    const ModelProjectorImpl_BRepCurveSet& Curves() const { return myCurves; }
    const ModelProjectorImpl_BRepCurveSet& SplitCurves() const { return mySplitCurves; }
    // The groups of coincident edges (an unsewn model's doubled boundaries) found at load.
    const ModelProjectorImpl_BRepCoincidentEdges& CoincidentEdges() const { return myCoincidentEdges; }

    // Steps of LoadModel and Perform.
    void PrepareShape(const TopoDS_Shape& shape);
    void ProjectOutlines();
    // The edge pieces, one task per edge when concurrency is allowed.
    void BuildEdgeCurves(const TopoDS_Shape& shape);
    // A new edge piece over [first, last] of the edge's curve, or null when its
    // projection is too short or cannot be made.
    Handle(ModelProjectorImpl_Edge) MakeEdgePiece(const TopoDS_Edge& edge, const Handle(Geom_Curve)& curve,
                                                  double first, double last) const;
    void BuildSectionEdges(const SectionMap& sections);
    // The normalised projection of [first, last] of the curve, or null when it is too
    // short or cannot be made (an OCCT failure on the curve is caught: the piece is
    // tried once more as a B-spline, then left out).
    Handle(Geom2d_Curve) ProjectPiece(const Handle(Geom_Curve)& curve, double first, double last) const;

private:
    // Where the classification of smooth and section edges, the silhouettes of
    // curved faces and the edge-on marking plug into the sequence.
    void CollectSmoothEdges();
    void CollectSectionEdges();
    void TraceFaceOutlines();
    void MarkEdgeOnEdges();
    // Adds the points where edges pierce faces of other solids to the edges' split
    // parameters.
    void AddPiercingParameters();

    // Adds the split parameters of coincident twins, mapped onto their
    // representative's curve, to the representative's.
    void AddTwinSplitParameters();
    // Adds, after the pieces of each representative of coincident edges, the pieces of
    // its twins: the representative's cuts and states on the twin's own curve.
    void AppendTwinPieces();

    // Replaces each refined piece of the split curves by its parts, in place.
    void ApplyRefinements(const std::vector<ModelProjectorImpl_BRepHiddenLineTest::Refinement>& refinements);

    // The body of a projected curve: through its first face, or through its edge
    // when it has no face; -1 when it belongs to none.
    std::int32_t BodyIndexOf(std::size_t splitIndex) const;

    ModelProjectorImpl_BRepCurveSet myCurves;
    ModelProjectorImpl_BRepCurveSet mySplitCurves;
    AlgoTopo_EdgeFaceIncidenceMap myIncidenceMap;
    ModelProjectorImpl_BRepEdgeSplitParameters mySplitParameters;
    TopTools_MapOfShape mySmoothEdges;
    SectionMap mySectionMap;
    TopoDS_Shape myShape;
    Handle(Geom_Plane) myPlane;
    double myPrecisionScale = 0.0;
    double myLengthScale = 1.0;
    // The precision scale of the hidden-line thresholds (ModelProjectorImpl_HidingScale).
    double myHidingScale = 0.0;
    // False for a wireframe: nothing can hide its edges.
    bool myHasFaces = false;
    BodyMap myFaceMap;
    // Edges that lie on no face (wire bodies, free edges of general bodies).
    BodyMap myFreeEdgeMap;
    // Where edges pass through faces of other solids; independent of the plane.
    std::vector<ModelProjectorImpl_BRepPiercingPoints::EdgeParameters> myPiercingParameters;
    // Coincident edges; independent of the plane.
    ModelProjectorImpl_BRepCoincidentEdges myCoincidentEdges;
    // The projection of each twin's whole range, made by BuildEdgeCurves (absent when
    // too short to draw); the twins' pieces are cut out of it.
    NCollection_DataMap<TopoDS_Shape, Handle(Geom2d_Curve), TopTools_ShapeMapHasher> myTwinCurves2d;
};

} // namespace internal
} // namespace vorna

#endif
