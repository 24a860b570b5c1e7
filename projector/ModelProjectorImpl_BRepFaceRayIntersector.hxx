// Intersections of rays with one face of a B-rep, for the hidden-line test.
#ifndef VORNA_MODELPROJECTORIMPL_BREPFACERAYINTERSECTOR_HXX
#define VORNA_MODELPROJECTORIMPL_BREPFACERAYINTERSECTOR_HXX

#include "ModelProjectorImpl_BRepPlanarFaceClassifier.hxx"

#include <IntCurvesFace_Intersector.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <memory>
#include <vector>

namespace vorna {
namespace internal {

// The parameters along a ray where it meets the face, inside or on its boundary (the
// boundary counted within the largest of 1e-7 and the tolerances of the face's
// edges, each no more than its pcurve's measured deviation for a planar face). A
// planar face bounded by lines and circular arcs is intersected
// analytically and classified by ModelProjectorImpl_BRepPlanarFaceClassifier; any
// other face by OCCT's IntCurvesFace_Intersector (restricted to the face's domain),
// built on the first Perform. One object serves one thread.
class ModelProjectorImpl_BRepFaceRayIntersector
{
public:
    // `lengthScale` below 1 (a model smaller than 1) shrinks the intersector's
    // tolerance with the model and caps the boundary tolerance at the edges'
    // tolerances times the scale: a model smaller than its own tolerances is
    // classified at its own size.
    explicit ModelProjectorImpl_BRepFaceRayIntersector(const TopoDS_Face& face, double lengthScale = 1.0);
    ~ModelProjectorImpl_BRepFaceRayIntersector();

    // Finds the intersections whose ray parameter lies in [first, last].
    void Perform(const gp_Lin& ray, double first, double last);

    // False when the ray surely meets the face nowhere beyond `parameter`: the face is
    // planar and the ray crosses its plane at or before `parameter`, by a margin far
    // above the rounding of any line–plane intersection. True otherwise. A cheap test
    // that spares the classification of hits that cannot matter.
    bool MayMeetBeyond(const gp_Lin& ray, double parameter) const;

    // Whether the face is planar.
    bool IsPlanar() const { return myIsPlanar; }

    int NbPoints() const;
    // Ray parameter of intersection i, from 1.
    double Parameter(int i) const;

private:
    TopoDS_Face myFace;
    double myLengthScale = 1.0;
    std::unique_ptr<ModelProjectorImpl_BRepPlanarFaceClassifier> myPlanar;
    // Planar faces of either path keep their plane.
    bool myIsPlanar = false;
    gp_Pln myPlane;
    std::vector<double> myParameters;
    std::unique_ptr<IntCurvesFace_Intersector> myGeneral;
};

} // namespace internal
} // namespace vorna

#endif
