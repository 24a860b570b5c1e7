// The mesher's one oriented triangle set per shell.
#include <ModelAlgo/ModelAlgo_BRepMesher.hxx>
#include <ModelData/ModelData_IndexedTriangleSet.hxx>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vorna;

namespace {

// The signed volume enclosed by a triangle set (positive when it is wound outward).
double SignedVolume(const ModelData_IndexedTriangleSet& set)
{
    // Sums the signed tetrahedra between the origin and each triangle. For a closed set the parts
    // outside the solid cancel, so the position of the solid does not matter, and inward winding
    // turns the sign.
    double volume = 0.0;
    for (std::size_t f = 0; f < set.NumberOfFaces(); ++f) {
        const gp_XYZ a = set.Coordinate(f, 0).ToOCC().XYZ(), b = set.Coordinate(f, 1).ToOCC().XYZ(),
                     c = set.Coordinate(f, 2).ToOCC().XYZ();
        volume += a.Dot(b.Crossed(c)) / 6.0;
    }
    return volume;
}

// Used to show that the mesher leaves no triangulation on the caller's faces.
bool HasAnyTriangulation(const TopoDS_Shape& shape)
{
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        TopLoc_Location location;
        if (!BRep_Tool::Triangulation(TopoDS::Face(faces.Current()), location).IsNull()) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(ModelAlgoBRepMesher, OneOutwardSetPerShellAlsoWhenMirrored)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(10, 0, 0), 100, 60, 40).Shape();
    gp_Trsf mirror;
    // Mirroring in the plane x = 0 moves the box from x 10..110 to -110..-10 and reverses
    // handedness. Triangles wound without regard to that would give -240000.
    mirror.SetMirror(gp_Ax2(gp::Origin(), gp::DX()));
    const TopoDS_Shape mirrored = BRepBuilderAPI_Transform(box, mirror, true).Shape();
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(10, 30).Shape();
    struct Case
    {
        const char* Name;
        TopoDS_Shape Shape;
        // The flat facets of the cylinder lie inside the true surface and lose volume, so 5
        // percent is allowed; the boxes are exact at 100 * 60 * 40.
        double Volume, Tolerance;
    } cases[] = {{"box", box, 240000, 1e-6},
                 {"mirrored box", mirrored, 240000, 1e-6},
                 {"cylinder", cylinder, M_PI * 100 * 30, 0.05 * M_PI * 100 * 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The second parameter asks for one set per shell; false, as in the next test, gives one
        // per face.
        const ModelData_PolyShapeList sets =
            ModelAlgo_BRepMesher(ModelAlgo_BRepMesherParameters(ModelAlgo_BRepMesherParameters::Coarse, true))
                .Compute(ModelData_Body::Create(ModelData_Shape(c.Shape)));
        ASSERT_EQ(sets.Size(), 1u);
        const ModelData_IndexedTriangleSet set = ModelData_IndexedTriangleSet::Cast(sets.Element(0));
        ASSERT_FALSE(set.IsNull());
        EXPECT_NEAR(SignedVolume(set), c.Volume, c.Tolerance);
        EXPECT_FALSE(HasAnyTriangulation(c.Shape)) << "the input's faces were meshed";
    }
}

// A face outside any shell must not be lost when the sets are grouped by shell.
TEST(ModelAlgoBRepMesher, FreeFacesPerFaceModeAndNullBody)
{
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    builder.Add(compound, BRepPrimAPI_MakeBox(1, 1, 1).Shape());
    builder.Add(compound, BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 5, 6, 5, 6).Face());
    const ModelData_Body body = ModelData_Body::Create(ModelData_Shape(compound));
    EXPECT_EQ(ModelAlgo_BRepMesher().Compute(body).Size(), 2u); // the shell, then the free face
    const ModelAlgo_BRepMesherParameters perFace(ModelAlgo_BRepMesherParameters::Medium, false);
    // Six faces of the box and the free one make seven sets.
    EXPECT_EQ(ModelAlgo_BRepMesher(perFace).Compute(body).Size(), 7u);
    EXPECT_THROW(ModelAlgo_BRepMesher().Compute(ModelData_Body()), std::invalid_argument);
}
