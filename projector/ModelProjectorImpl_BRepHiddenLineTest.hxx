// Hidden-line test of the exact B-rep projection: every piece left by the 2D
// splitting is judged from the point at the middle of its parameter range, by a ray
// from that point towards the viewer against the exact faces whose 2D extent holds
// the point (point-sampling visibility in the manner of Appel's quantitative
// invisibility, with exact ray–face intersection in place of counting).
#ifndef VORNA_MODELPROJECTORIMPL_BREPHIDDENLINETEST_HXX
#define VORNA_MODELPROJECTORIMPL_BREPHIDDENLINETEST_HXX

#include "ModelProjectorImpl_BRepCurveSet.hxx"
#include "ModelProjectorImpl_BRepFaceRayIntersector.hxx"

#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>
#include <Geom_Plane.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace vorna {
namespace internal {

class ModelProjectorImpl_BRepHiddenLineTest
{
public:
    // A face's 2D extent in the plane, from the curves that lie on it, and its 3D box,
    // which rules out rays that pass beside the face or meet it only behind the sample.
    struct FaceBox
    {
        Bnd_Box2d Box;
        TopoDS_Face Face;
        // The face with its placements folded into its geometry, which the rays meet.
        TopoDS_Face Flat;
        Bnd_Box Box3d;
    };

    // The point at the middle of a piece, in the plane and in space.
    struct Sample
    {
        gp_Pnt2d Point2d;
        gp_Pnt Point3d;
    };

    // Marks the hidden pieces of `split` (the curves after 2D splitting). The faces
    // that may hide them are those the pieces lie on and, when `shape` is given, every
    // face of it (a closed face bounded only by seams and poles holds no piece).
    explicit ModelProjectorImpl_BRepHiddenLineTest(const ModelProjectorImpl_BRepCurveSet& split,
                                                   const TopoDS_Shape& shape = TopoDS_Shape());

    // Marks every piece that a face hides: a face is tested against the pieces whose
    // sample lies in its 2D extent (the boxes of its pieces and, for a curved face,
    // also its 3D box seen in the plane: its silhouette can reach beyond its edges).
    // A face hides a piece when the ray from the
    // piece's sample towards the viewer (the plane's negated normal) meets it farther
    // than |precisionScale| * min(0.1, tolerance) along the ray, where the tolerance is
    // the piece's (at least 1e-5), and 100 times that against one of the piece's own
    // faces. Runs chunks of the faces' candidates in parallel when `parallel` is set
    // (TestVisibilityByFaces). Never marks a piece visible. `lengthScale`
    // (ModelProjectorImpl_LengthScale) multiplies every absolute length of the test:
    // the face-box gaps, the tolerance floor 1e-5 and the cap 0.1, and, below 1, the
    // pieces' own tolerances. An OCCT failure on one ray and face leaves that face
    // out for that piece.
    void ComputeFaceVisibility(const Handle(Geom_Plane)& plane, double precisionScale, bool parallel,
                               double lengthScale = 1.0);

    // Steps of ComputeFaceVisibility.
    void IndexCurvesByShape();
    void ComputeShapeBoxes2d(const Handle(Geom_Plane)& plane, bool parallel);
    void MakeVisibilitySamples(bool parallel = false);
    // Also forgets which faces hid which pieces.
    void CollectFaceCandidates(bool parallel);
    // One loop over chunks of the faces' candidates, the planar faces' first, each
    // skipping the pieces already hidden, then SettleFirstHiders, so that which pieces
    // count as partly covered (RefineCurvedCovers) does not depend on the order in
    // which faces and chunks finish. Serially the same chunks run in the same order.
    void TestVisibilityByFaces(const gp_Dir& towardsViewer, double precisionScale, bool parallel);
    // Tests the candidates of face box record k, in chunks when `parallel` is set
    // (one intersector each).
    void TestFaceCandidates(std::size_t k, const gp_Dir& towardsViewer, double precisionScale, bool parallel) const;

    // After the face tests: makes each hidden piece's recorded hider the first face in
    // face order that hides it, where that can decide the refinement.
    void SettleFirstHiders(const gp_Dir& towardsViewer, double precisionScale, bool parallel);

    // A piece part of which may be visible although its middle is hidden: a curved
    // face hides its middle and an end of the piece lies outside that face's extent
    // in the plane, so the face's silhouette may cross the piece where no curve of
    // the drawing cuts it. The sub-ranges of the piece's 2D parameter range, each
    // wholly hidden or visible as far as samples tell.
    struct Refinement
    {
        std::size_t Piece;
        std::vector<double> Cuts; // ascending, the piece's ends first and last
        std::vector<bool> Hidden; // one per sub-range
    };

    // After ComputeFaceVisibility: takes the pieces whose first hiding face (in face
    // order) is curved and leaves an end of the piece outside its extent, samples
    // each such piece at 16 points (every face whose extent holds a sample is tried)
    // and cuts it, by bisection, where the samples change state. Pieces whose samples all agree are left out. Runs in
    // parallel chunks of pieces when `parallel` is set; the result is in piece order
    // either way.
    std::vector<Refinement> RefineCurvedCovers(bool parallel) const;

    const std::vector<FaceBox>& FaceBoxes() const { return myFaceBoxes; }
    const std::vector<Sample>& Samples() const { return mySamples; }
    const std::vector<std::vector<std::size_t>>& Candidates() const { return myCandidates; }

private:
    // One task's intersectors (one per face box, built when first needed) and the
    // face that hid its last hidden sample.
    struct RayCache
    {
        std::vector<std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>> Intersectors;
        std::size_t LastHider = static_cast<std::size_t>(-1);
    };
    // Tests the candidates [begin, end) of face box record k, skipping the pieces
    // already hidden (`intersector` is the face's, built when null).
    void TestPiecesAgainstFace(std::size_t k, const std::size_t* begin, const std::size_t* end,
                               const gp_Dir& towardsViewer, double precisionScale,
                               std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>& intersector) const;
    // Whether the face of record k hides the sample of piece j (`intersector` is that
    // face's, built when null).
    bool HidesSample(std::size_t k, std::size_t j, const gp_Dir& towardsViewer, double precisionScale,
                     std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>& intersector) const;
    // Whether the face of record k meets `ray`, from a point of piece j, beyond the
    // piece's hiding threshold (`intersector` is that face's, built when null).
    bool CoversOnRay(std::size_t k, std::size_t j, const gp_Lin& ray, double scale,
                     std::unique_ptr<ModelProjectorImpl_BRepFaceRayIntersector>& intersector) const;
    // Face k is curved and an end of piece j lies outside its extent.
    bool IsCurvedCoverOf(std::size_t k, std::size_t j) const;
    // Curve j lies on `face`: an edge piece on one of its faces, an outline on its own face.
    bool IsOnOwnFace(std::size_t j, const TopoDS_Face& face) const;
    // Whether a face hides the point of piece j at 2D parameter t.
    bool IsHiddenAt(std::size_t j, double t, RayCache& cache) const;

    const ModelProjectorImpl_BRepCurveSet& myCurves;
    TopoDS_Shape myShape;
    double myLengthScale = 1.0;
    // Face -> indices of the split edge pieces and outline pieces that lie on it.
    NCollection_IndexedDataMap<TopoDS_Shape, std::vector<std::size_t>, TopTools_ShapeMapHasher> myFaceCurves;
    std::vector<FaceBox> myFaceBoxes;
    // Per face box record, whether its face is planar (1) or curved (0).
    std::vector<char> myIsPlanar;
    std::vector<Sample> mySamples;
    std::vector<std::vector<std::size_t>> myCandidates;
    double myPrecisionScale = 0.0;
    gp_Dir myTowardsViewer;
    // Per piece, a face box record whose face hides it (the size of the records when
    // none does): after ComputeFaceVisibility the lowest such index wherever that
    // decides the refinement, the face the serial order finds first.
    mutable std::vector<std::atomic<std::size_t>> myFirstHider;
};

} // namespace internal
} // namespace vorna

#endif
