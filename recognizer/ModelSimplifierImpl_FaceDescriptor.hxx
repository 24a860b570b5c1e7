// What the recognizer knows of each candidate face: its recognised surface, its
// characteristic direction, outline samples and, for planes, mesh centroids and extent.
#ifndef VORNA_MODELSIMPLIFIERIMPL_FACEDESCRIPTOR_HXX
#define VORNA_MODELSIMPLIFIERIMPL_FACEDESCRIPTOR_HXX

#include <Bnd_Box2d.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>
#include <gp_XYZ.hxx>

#include <vector>

namespace vorna {
namespace internal {

struct FaceDescriptor
{
    // Planes: the face's outward normal (the plane's main direction, negated for an
    // indirect position and for a REVERSED face); cylinders: the axis direction;
    // surfaces of linear extrusion: the extrusion direction. Unset otherwise.
    gp_XYZ Direction;
    bool Planar = false;
    bool HasDirection = false;
    // Planes: the diagonal of the widened 2D box.
    double Key = 0.0;
    // Planes: the box of the outline samples in the plane's parameters, widened by 10 %
    // of its size on each side.
    Bnd_Box2d Box;
    // Planes: the plane's position.
    gp_Ax3 PlanePosition;
    TopoDS_Face Face;
    // The recognised surface (or the face's basis surface), with the face's location applied.
    Handle(Geom_Surface) Surface;
    // Four points per non-degenerated edge of the outer wire, in the wire's direction of travel.
    std::vector<gp_Pnt> OutlineSamples;
    // Planes: the centroids of the face's mesh triangles.
    std::vector<gp_Pnt> Centroids;
};

// The face's basis surface, or the plane, cylinder or cone that the core recognises
// within its tolerance of it. Recognition errors (std::exception) fall back to the
// basis surface.
Handle(Geom_Surface) RecognizeFaceSurface(const TopoDS_Face& face);

// Fills every field of the descriptor of `face`. A planar face without a triangulation is
// read through a mesh of a copy: the face is left as it was.
FaceDescriptor BuildFaceDescriptor(const TopoDS_Face& face);

// The work-list order: planar faces first, planar faces by decreasing key; every other
// pair is equivalent (use with a stable sort).
bool CompareFaceDescriptors(const FaceDescriptor& first, const FaceDescriptor& second);

} // namespace internal
} // namespace vorna

#endif
