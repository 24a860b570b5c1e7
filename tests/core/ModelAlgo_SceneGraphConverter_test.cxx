// Contracts of the scene-graph-to-shape conversion: one placed child per body
// occurrence, placements that share topology, copies for mirrored placements, the
// wire-body switch and the occurrence records.
#include <ModelAlgo/ModelAlgo_SceneGraphConverter.hxx>
#include <ModelData/ModelData_Assembly.hxx>
#include <ModelData/ModelData_Model.hxx>

#include "VornaTestFixtures.hxx"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vorna;

namespace {

// Builds small models of parts and assemblies, converts them with ConvertToShape and checks the
// resulting compound against the occurrence records that the same call fills. The helpers measure
// the outcome: one counts direct children, one collects faces so that a part placed twice counts
// twice, and one takes a bounding box that shows where a body ended up. The last test calls
// PlaceShape directly, without a model.
ModelData_Transformation Translation(double x, double y, double z)
{
    return ModelData_Transformation(ModelData_Vector(x, y, z));
}

int NumberOfChildren(const TopoDS_Shape& shape)
{
    // TopoDS_Iterator visits direct children and does not descend, so a cube in the compound
    // counts as one, whatever its faces.
    int n = 0;
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        ++n;
    }
    return n;
}

// The faces of a shape, distinct by TShape and location.
TopTools_IndexedMapOfShape Faces(const TopoDS_Shape& shape)
{
    // The map ignores orientation, so a face met twice at one location enters once: a cube gives
    // 6. Its indices start at 1, hence the loops from 1 to Extent() in the tests.
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    return faces;
}

Bnd_Box BoxOf(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    // With false, the box is computed from the geometry and not from a triangulation. It is
    // widened by the tolerances of the shape, so the tests compare its bounds within 1e-6.
    BRepBndLib::Add(shape, box, false);
    return box;
}

} // namespace

TEST(ModelAlgoSceneGraphConverter, SharedPartPlacedTwiceSharesTopologyAndDiffersByLocation)
{
    const ModelData_Part part = test::MakePart("cube", test::MakeCube(0, 0, 0, 1));
    ModelData_Assembly root{Base_UTF16String("root")};
    ModelData_Assembly sub{Base_UTF16String("sub")};
    sub.AddInstance(part, Translation(0, 0, 10));
    root.AddInstance(part, Translation(5, 0, 0));
    root.AddInstance(sub, Translation(0, 3, 0)); // nested: (0, 3, 0) then (0, 0, 10)
    ModelData_Model model;
    model.AddRoot(root);

    std::vector<ModelAlgo_SceneGraphConverter::BodyOccurrence> records;
    const TopoDS_Shape shape = ModelAlgo_SceneGraphConverter::ConvertToShape(model, true, records).ToOCC();
    ASSERT_EQ(shape.ShapeType(), TopAbs_COMPOUND);
    EXPECT_EQ(NumberOfChildren(shape), 2);
    ASSERT_EQ(records.size(), 2u);

    // Records in traversal order, each with its accumulated placement.
    EXPECT_EQ(records[0].Transformation, Translation(5, 0, 0));
    EXPECT_EQ(records[1].Transformation, Translation(0, 3, 10));
    for (const auto& r : records) {
        EXPECT_EQ(r.Part, part);
        EXPECT_EQ(r.BodyIndex, 0u);
        EXPECT_TRUE(r.Included);
        // The body's topology is shared below a wrapper of its own.
        const TopoDS_Shape& body = part.BRepRepresentation().Get().Element(0).ToOCC();
        EXPECT_FALSE(r.Shape.TShape() == body.TShape());
        EXPECT_EQ(r.Shape.ShapeType(), body.ShapeType());
        EXPECT_TRUE(TopoDS_Iterator(r.Shape).Value().TShape() == TopoDS_Iterator(body).Value().TShape());
    }
    double xmin, ymin, zmin, xmax, ymax, zmax;
    BoxOf(records[1].Shape).Get(xmin, ymin, zmin, xmax, ymax, zmax);
    EXPECT_NEAR(xmin, 0.0, 1e-6);
    EXPECT_NEAR(ymin, 3.0, 1e-6);
    EXPECT_NEAR(zmin, 10.0, 1e-6);

    // Twelve distinct faces: the occurrences' faces share TShapes but not locations.
    const TopTools_IndexedMapOfShape faces = Faces(shape);
    EXPECT_EQ(faces.Extent(), 12);
    for (const auto& r : records) {
        const TopTools_IndexedMapOfShape own = Faces(r.Shape);
        EXPECT_EQ(own.Extent(), 6);
        for (int i = 1; i <= own.Extent(); ++i) {
            EXPECT_TRUE(faces.Contains(own(i)));
        }
    }
    // The input part is untouched.
    EXPECT_TRUE(part.BRepRepresentation().Get().Element(0).ToOCC().Location().IsIdentity());
}

TEST(ModelAlgoSceneGraphConverter, MirroredPlacementCopiesTheGeometry)
{
    // The cube spans 1 to 2 in x, away from the origin, so that both the mirror and the scale
    // visibly move it.
    const TopoDS_Shape cube = test::MakeCube(1, 0, 0, 1);
    const ModelData_Part part = test::MakePart("cube", cube);
    gp_Trsf mirror;
    // The gp_Ax2 overload reflects in the plane normal to the main direction, here x = 0, so x
    // becomes -x and the span 1..2 becomes -2..-1.
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    gp_Trsf scale;
    // Scaling by 2 about the origin takes the span 1..2 to 2..4.
    scale.SetScale(gp_Pnt(0, 0, 0), 2.0);
    ModelData_Assembly root;
    root.AddInstance(part, ModelData_Transformation(mirror));
    root.AddInstance(part, ModelData_Transformation(scale));
    ModelData_Model model;
    model.AddRoot(root);

    std::vector<ModelAlgo_SceneGraphConverter::BodyOccurrence> records;
    const TopoDS_Shape shape = ModelAlgo_SceneGraphConverter::ConvertToShape(model, true, records).ToOCC();
    ASSERT_EQ(records.size(), 2u);
    const TopTools_IndexedMapOfShape faces = Faces(shape);
    EXPECT_EQ(faces.Extent(), 12);
    double xmin, ymin, zmin, xmax, ymax, zmax;
    BoxOf(records[0].Shape).Get(xmin, ymin, zmin, xmax, ymax, zmax);
    EXPECT_NEAR(xmin, -2.0, 1e-6);
    EXPECT_NEAR(xmax, -1.0, 1e-6);
    BoxOf(records[1].Shape).Get(xmin, ymin, zmin, xmax, ymax, zmax);
    EXPECT_NEAR(xmin, 2.0, 1e-6);
    EXPECT_NEAR(xmax, 4.0, 1e-6);
    for (const auto& r : records) {
        // Unlike the translated bodies of the previous test, a mirrored or scaled body gets a
        // TShape of its own.
        EXPECT_FALSE(r.Shape.TShape() == cube.TShape());
        const TopTools_IndexedMapOfShape own = Faces(r.Shape);
        for (int i = 1; i <= own.Extent(); ++i) {
            EXPECT_TRUE(faces.Contains(own(i)));
        }
    }
    // The source body keeps its place.
    BoxOf(cube).Get(xmin, ymin, zmin, xmax, ymax, zmax);
    EXPECT_NEAR(xmin, 1.0, 1e-6);
}

TEST(ModelAlgoSceneGraphConverter, WireBodySwitchAndPartsWithoutBRep)
{
    const TopoDS_Shape edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Shape();
    const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(2, 0, 0)).Shape();
    // The body list is cube 0, edge 1, vertex 2; the record checks below rely on this order.
    const ModelData_Part part = test::MakePart("mixed", test::MakeCube(0, 0, 0, 1), edge, vertex);
    ModelData_Model model;
    model.AddRoot(part);
    model.AddRoot(ModelData_Part()); // no representation: nothing

    std::vector<ModelAlgo_SceneGraphConverter::BodyOccurrence> records;
    TopoDS_Shape shape = ModelAlgo_SceneGraphConverter::ConvertToShape(model, true, records).ToOCC();
    EXPECT_EQ(NumberOfChildren(shape), 3);
    ASSERT_EQ(records.size(), 3u);

    // The vector still holds the three records of the first call. The size is three again
    // afterwards, so a conversion replaces the records and does not append to them.
    shape = ModelAlgo_SceneGraphConverter::ConvertToShape(model, false, records).ToOCC();
    EXPECT_EQ(NumberOfChildren(shape), 1);
    // Every body is still recorded, in body-list order; only the solid is included.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].Included);
    EXPECT_FALSE(records[1].Included);
    EXPECT_FALSE(records[2].Included);
    // The index counts skipped bodies too, so it remains valid as a position in the part's body
    // list.
    EXPECT_EQ(records[2].BodyIndex, 2u);
    // A body left out has a null Shape, so a caller must look at Included before using it.
    EXPECT_TRUE(records[1].Shape.IsNull());
}

TEST(ModelAlgoSceneGraphConverter, EmptyAndNullModelsGiveAnEmptyCompound)
{
    for (const ModelData_Model& model : {ModelData_Model(), ModelData_Model(nullptr)}) {
        // One stale record is put in beforehand, so that the empty vector at the end proves the
        // call cleared it.
        std::vector<ModelAlgo_SceneGraphConverter::BodyOccurrence> records(1);
        const TopoDS_Shape shape = ModelAlgo_SceneGraphConverter::ConvertToShape(model, true, records).ToOCC();
        // The result is a compound without children, not a null shape, so callers can iterate over
        // it without a special case.
        ASSERT_FALSE(shape.IsNull());
        EXPECT_EQ(shape.ShapeType(), TopAbs_COMPOUND);
        EXPECT_EQ(NumberOfChildren(shape), 0);
        EXPECT_TRUE(records.empty());
    }
}

TEST(ModelAlgoSceneGraphConverter, PlaceShapeMovesRigidlyAndNeverRepeatsALocation)
{
    const TopoDS_Shape cube = test::MakeCube(0, 0, 0, 1);
    // IsEqual compares TShape, location and orientation, so an identity placement must leave all
    // three alone.
    EXPECT_TRUE(ModelAlgo_SceneGraphConverter::PlaceShape(cube, ModelData_Transformation()).IsEqual(cube));
    const TopoDS_Shape a = ModelAlgo_SceneGraphConverter::PlaceShape(cube, Translation(1, 2, 3));
    const TopoDS_Shape b = ModelAlgo_SceneGraphConverter::PlaceShape(cube, Translation(1, 2, 3));
    EXPECT_TRUE(a.TShape() == cube.TShape());
    EXPECT_TRUE(a.Location().Transformation().TranslationPart().IsEqual(gp_XYZ(1, 2, 3), 1e-12));
    // Locations compare by identity: equal placements made twice are different shapes,
    // which is why callers key faces through the occurrence records.
    EXPECT_FALSE(a.IsSame(b));
}

// The caller's bodies keep their flags (a compound stays free to edit) whatever their
// kind, and each record's faces, and a lone face's triangulation, are the compound's.
TEST(ModelAlgoSceneGraphConverter, CallersShapesKeepTheirFlags)
{
    TopoDS_Shape meshedFace = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape();
    const BRepMesh_IncrementalMesh mesher(meshedFace, 0.5);
    const std::vector<std::pair<const char*, TopoDS_Shape>> bodies = {
        {"compound", test::MakeCompound({test::MakeCube(0, 0, 0, 1), test::MakeCube(3, 0, 0, 1)})},
        {"solid", test::MakeCube(0, 0, 0, 1)},
        {"lone meshed face", meshedFace},
    };
    for (const auto& item : bodies) {
        SCOPED_TRACE(item.first);
        const TopoDS_Shape& body = item.second;
        const bool wasFree = body.Free();
        ModelData_Assembly root{Base_UTF16String("root")};
        root.AddInstance(test::MakePart("p", body), ModelData_Transformation());
        root.AddInstance(test::MakePart("q", body), Translation(10, 0, 0));
        ModelData_Model model;
        model.AddRoot(root);
        std::vector<ModelAlgo_SceneGraphConverter::BodyOccurrence> records;
        const TopoDS_Shape shape = ModelAlgo_SceneGraphConverter::ConvertToShape(model, true, records).ToOCC();
        EXPECT_EQ(body.Free(), wasFree);
        const TopTools_IndexedMapOfShape faces = Faces(shape);
        ASSERT_EQ(records.size(), 2u);
        for (const auto& r : records) {
            const TopTools_IndexedMapOfShape own = Faces(r.Shape);
            EXPECT_EQ(own.Extent(), Faces(body).Extent());
            for (int i = 1; i <= own.Extent(); ++i) {
                EXPECT_TRUE(faces.Contains(own(i)));
                TopLoc_Location location;
                EXPECT_EQ(BRep_Tool::Triangulation(TopoDS::Face(own(i)), location).IsNull(),
                          BRep_Tool::Triangulation(TopoDS::Face(Faces(body)(1)), location).IsNull());
            }
        }
    }
    const TopoDS_Shape& compound = bodies[0].second;
    TopoDS_Shape edited = compound;
    EXPECT_NO_THROW(BRep_Builder().Add(edited, test::MakeCube(6, 0, 0, 1)));
}
