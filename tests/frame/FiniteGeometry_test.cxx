// The finite-geometry check the tools share: unbounded but finite shapes pass, and every
// place a NaN or an infinity can hide in a shape (a location, a vertex, a curve's poles, a
// surface's poles or placement, the curve a swept surface is built on) fails.
#include "AdvancedGeomImpl_FiniteGeometry.hxx"
#include "VornaTestFixtures.hxx"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRep_Builder.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace vorna;

namespace {

const double THE_NAN = std::nan("");
const double THE_INFINITY = std::numeric_limits<double>::infinity();

// A copy of a cylinder of radius 1 and height 2 whose first face of `kind` gets `surface`;
// its vertices and edges stay finite.
TopoDS_Shape CylinderWithSurface(TopAbs_ShapeEnum kind, const Handle(Geom_Surface)& surface)
{
    const TopoDS_Shape cylinder = BRepBuilderAPI_Copy(BRepPrimAPI_MakeCylinder(1, 2).Shape()).Shape();
    for (TopExp_Explorer faces(cylinder, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        TopLoc_Location location;
        const bool isCylindrical =
            !Handle(Geom_CylindricalSurface)::DownCast(BRep_Tool::Surface(face, location)).IsNull();
        if (isCylindrical == (kind == TopAbs_SHELL)) {
            BRep_Builder().UpdateFace(face, surface, TopLoc_Location(), 1e-7);
            break;
        }
    }
    return cylinder;
}

} // namespace

TEST(FiniteGeometry, FindsNonFiniteValuesWhereverTheyHide)
{
    TColgp_Array1OfPnt poles(1, 3);
    poles(1) = gp_Pnt(0, 0, 0);
    poles(2) = gp_Pnt(0, THE_INFINITY, 0);
    poles(3) = gp_Pnt(1, 0, 0);
    const Handle(Geom_Curve) brokenCurve = new Geom_BezierCurve(poles);
    gp_Trsf nanShift;
    nanShift.SetTranslation(gp_Vec(THE_NAN, 0, 0));

    const struct
    {
        std::string Name;
        std::function<TopoDS_Shape()> Make;
        bool Finite;
    } cases[] = {
        {"null shape", [] { return TopoDS_Shape(); }, true},
        {"box", [] { return test::MakeCube(0, 0, 0, 1); }, true},
        {"cylinder", [] { return BRepPrimAPI_MakeCylinder(1, 2).Shape(); }, true},
        // Unbounded is not non-finite: OCCT's infinite parameters are finite numbers.
        {"half-space",
         [] {
             return BRepPrimAPI_MakeHalfSpace(BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY())).Face(), gp_Pnt(0, 0, -1))
                 .Solid();
         },
         true},
        {"infinite line", [] { return BRepBuilderAPI_MakeEdge(new Geom_Line(gp::OX())).Shape(); }, true},
        {"box placed by a NaN location", [&] { return test::MakeCube(0, 0, 0, 1).Moved(TopLoc_Location(nanShift)); },
         false},
        {"cylinder wall with a NaN axis",
         [] {
             return CylinderWithSurface(TopAbs_SHELL,
                                        new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(THE_NAN, 0, 0), gp::DZ()), 1));
         },
         false},
        {"cap offset by NaN",
         [] { return CylinderWithSurface(TopAbs_FACE, new Geom_OffsetSurface(new Geom_Plane(gp::XOY()), THE_NAN)); },
         false},
        {"cap on an extrusion of a curve with a pole at infinity",
         [&] { return CylinderWithSurface(TopAbs_FACE, new Geom_SurfaceOfLinearExtrusion(brokenCurve, gp::DZ())); },
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(internal::AdvancedGeomImpl_HasFiniteGeometry(c.Make()), c.Finite) << c.Name;
    }
    for (const char* how : test::THE_BROKEN_GEOMETRY) {
        EXPECT_FALSE(internal::AdvancedGeomImpl_HasFiniteGeometry(test::BrokenCube(how))) << how;
        // Inside a compound beside a sound box, as a body of a model holds it.
        EXPECT_FALSE(internal::AdvancedGeomImpl_HasFiniteGeometry(
            test::MakeCompound({test::MakeCube(5, 5, 5, 1), test::BrokenCube(how)})))
            << how << ", in a compound";
    }
}
