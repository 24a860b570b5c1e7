// Face descriptors: surface recognition, directions, outline samples and plane extents.
#include "ModelSimplifierImpl_FaceDescriptor.hxx"

#include "AlgoSplitter_BasisGeometry.hxx"
#include "AlgoSplitter_PlaneFrame.hxx"
#include "ModelSimplifierImpl_ReadingMesh.hxx"

#include <AlgoRecognition/AlgoRecognition_Surface.hxx>

#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <exception>

namespace vorna {
namespace internal {

namespace {

// Reduces a face to the measurements that sorting, region growing and prism fitting work with. The
// surface is recognised first, because the recognised type, not the stored one, decides the
// direction and whether centroids and a 2D box are computed. Outline samples come before the box,
// which is built from them, and the box's diagonal becomes the key that CompareFaceDescriptors
// sorts by. Samples and centroids both include the face's location, so they can be compared across
// faces.
constexpr double THE_UNBOUNDED = 1e100;
// Share of an edge's range left out at each end of its outline samples.
constexpr double THE_EDGE_TRIM = 0.01;
// Widening of a plane's 2D box on each side, relative to its size.
constexpr double THE_BOX_WIDENING = 0.1;

// Walks the outer wire in connection order and takes four evenly spaced points per edge, away from
// its ends so that corners shared by two edges are not sampled twice. Holes give no samples, and a
// face without an outer wire leaves the list unchanged.
void AppendOutlineSamples(const TopoDS_Face& face, std::vector<gp_Pnt>& samples)
{
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    if (outer.IsNull()) {
        return;
    }
    for (BRepTools_WireExplorer walk(outer, face); walk.More(); walk.Next()) {
        TopoDS_Edge edge = walk.Current();
        if (edge.Orientation() != walk.Orientation()) {
            edge.Reverse();
        }
        if (BRep_Tool::Degenerated(edge)) {
            continue;
        }
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        if (curve.IsNull()) {
            continue; // an edge without a 3D curve gives no samples
        }
        // An edge range of 0 to 100 is sampled at 1, 33.67, 66.33 and 99; a reversed edge gives
        // the same points from 99 down to 1.
        const double start = first + THE_EDGE_TRIM * (last - first);
        const double end = last - THE_EDGE_TRIM * (last - first);
        const double step = (end - start) / 3.0;
        const bool forward = edge.Orientation() == TopAbs_FORWARD;
        for (int k = 0; k < 4; ++k) {
            const int index = forward ? k : 3 - k;
            samples.push_back(curve->Value(start + index * step));
        }
    }
}

} // namespace

Handle(Geom_Surface) RecognizeFaceSurface(const TopoDS_Face& face)
{
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    BRepTools::UVBounds(face, umin, umax, vmin, vmax);
    Handle(Geom_Surface) basis = FaceBasisSurface(face);
    if (basis.IsNull()) {
        return basis;
    }
    // A parameter direction unbounded at both ends collapses to the range 0 to 0 before
    // recognition; a range with one finite end is passed on as it is.
    if (std::abs(umin) >= THE_UNBOUNDED && std::abs(umax) >= THE_UNBOUNDED) {
        umin = umax = 0.0;
    }
    if (std::abs(vmin) >= THE_UNBOUNDED && std::abs(vmax) >= THE_UNBOUNDED) {
        vmin = vmax = 0.0;
    }
    try {
        AlgoRecognition_Surface recognition(basis, umin, umax, vmin, vmax);
        if (recognition.Perform() && recognition.ResultKind() == AlgoRecognition_RK_Recognized) {
            return recognition.Result();
        }
    } catch (const std::exception&) {
        // Not recognised: the face keeps its own surface.
    }
    return basis;
}

FaceDescriptor BuildFaceDescriptor(const TopoDS_Face& face)
{
    FaceDescriptor descriptor;
    descriptor.Surface = RecognizeFaceSurface(face);
    descriptor.Face = face;
    if (auto plane = Handle(Geom_Plane)::DownCast(descriptor.Surface)) {
        descriptor.Planar = true;
        descriptor.HasDirection = true;
        descriptor.PlanePosition = plane->Position();
        // The true outward side: the position's handedness composed with the orientation.
        descriptor.Direction = PlaneOutwardNormal(plane->Position(), face.Orientation()).XYZ();
    } else if (auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(descriptor.Surface)) {
        descriptor.HasDirection = true;
        descriptor.Direction = cylinder->Position().Direction().XYZ();
    } else if (auto extrusion = Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(descriptor.Surface)) {
        descriptor.HasDirection = true;
        descriptor.Direction = extrusion->Direction().XYZ();
    }

    AppendOutlineSamples(face, descriptor.OutlineSamples);
    if (!descriptor.Planar) {
        return descriptor;
    }

    const Handle(Poly_Triangulation) triangulation = ReadingTriangulation(face);
    if (!triangulation.IsNull()) {
        const gp_Trsf placement = face.Location().Transformation();
        for (int i = 1; i <= triangulation->NbTriangles(); ++i) {
            int n1 = 0, n2 = 0, n3 = 0;
            triangulation->Triangle(i).Get(n1, n2, n3);
            const gp_XYZ sum = triangulation->Node(n1).Transformed(placement).XYZ() +
                               triangulation->Node(n2).Transformed(placement).XYZ() +
                               triangulation->Node(n3).Transformed(placement).XYZ();
            descriptor.Centroids.emplace_back(sum / 3.0);
        }
    }

    Bnd_Box2d box;
    for (const gp_Pnt& p : descriptor.OutlineSamples) {
        double u = 0.0, v = 0.0;
        ElSLib::PlaneParameters(descriptor.PlanePosition, p, u, v);
        box.Add(gp_Pnt2d(u, v));
    }
    if (!box.IsVoid()) {
        double umin = 0.0, vmin = 0.0, umax = 0.0, vmax = 0.0;
        box.Get(umin, vmin, umax, vmax);
        const double du = THE_BOX_WIDENING * (umax - umin), dv = THE_BOX_WIDENING * (vmax - vmin);
        umin -= du;
        umax += du;
        vmin -= dv;
        vmax += dv;
        descriptor.Box.SetVoid();
        descriptor.Box.Update(umin, vmin, umax, vmax);
        descriptor.Key = std::sqrt((umax - umin) * (umax - umin) + (vmax - vmin) * (vmax - vmin));
    }
    return descriptor;
}

// The order is strict: equal keys and two non-planar faces compare false both ways, as stable
// sorting and the bisection in CutFaceByTool require.
bool CompareFaceDescriptors(const FaceDescriptor& first, const FaceDescriptor& second)
{
    if (first.Planar != second.Planar) {
        return first.Planar;
    }
    return first.Planar && first.Key > second.Key;
}

} // namespace internal
} // namespace vorna
