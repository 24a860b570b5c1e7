// Contracts of shapes and B-rep representations.
#include <ModelData/ModelData_BRepRepresentationImpl.hxx>
#include <ModelData/ModelData_ShapeKinds.hxx>

#include "VornaTestFixtures.hxx"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <vector>

using namespace vorna;

namespace {

// A compound of a cylinder and a located copy of a box, reversed: subshapes
// come with composed locations and orientations, and cylinder seams repeat.
TopoDS_Shape MakeMixedCompound()
{
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    builder.Add(compound, BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
    gp_Trsf move;
    move.SetTranslation(gp_Vec(5, 0, 0));
    // Moved and Reversed return new handles on the same underlying topology. The shift takes the
    // unit cube to x from 5 to 6, clear of the cylinder of radius 1.
    builder.Add(compound, test::MakeCube(0, 0, 0, 1).Moved(TopLoc_Location(move)).Reversed());
    return compound;
}

} // namespace

TEST(ModelDataShape, IteratorYieldsExactlyWhatTheExplorerYields)
{
    const TopoDS_Shape shape = MakeMixedCompound();
    for (TopAbs_ShapeEnum kind : {TopAbs_SOLID, TopAbs_SHELL, TopAbs_FACE, TopAbs_WIRE, TopAbs_EDGE, TopAbs_VERTEX}) {
        std::vector<TopoDS_Shape> expected;
        // The explorer reports a subshape once per occurrence, not once per object: the cube's 12
        // edges appear 24 times, 4 for each of 6 faces. The iterator must repeat them in the same
        // order, so removing duplicates would break it.
        for (TopExp_Explorer ex(shape, kind); ex.More(); ex.Next()) {
            expected.push_back(ex.Current());
        }
        std::vector<TopoDS_Shape> actual;
        // The cast relies on ModelData_ShapeType using the same numeric values as TopAbs_ShapeEnum
        // for these kinds.
        for (ModelData_Shape::Iterator it(shape, static_cast<ModelData_ShapeType>(kind)); it.HasNext();) {
            actual.push_back(it.Next().ToOCC());
        }
        // ASSERT, because the loop below indexes expected with the size of actual.
        ASSERT_EQ(actual.size(), expected.size()) << "kind " << kind;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            // IsEqual is stricter than IsSame, which ignores orientation, so a lost Reversed flag
            // is caught here.
            EXPECT_TRUE(actual[i].IsEqual(expected[i]))
                << "kind " << kind << " item " << i; // TShape, location, orientation
        }
    }
    // An undefined kind means nothing to look for, not everything: the iteration is empty.
    EXPECT_FALSE(ModelData_Shape::Iterator(shape, ModelData_ST_Undefined).HasNext());
}

TEST(ModelDataShape, KindsCastAndReportTheirType)
{
    const ModelData_Shape cube(test::MakeCube(0, 0, 0, 1));
    EXPECT_EQ(cube.Type(), ModelData_ST_Solid);
    EXPECT_NO_THROW(ModelData_Solid::Cast(cube));
    // Casting to the wrong shape kind throws; the shell inside the solid is not looked up.
    EXPECT_THROW(ModelData_Shell::Cast(cube), std::invalid_argument);
    EXPECT_EQ(ModelData_Shape().Type(), ModelData_ST_Undefined);
    EXPECT_EQ(ModelData_NextShapeType(ModelData_ST_Solid), ModelData_ST_Shell);
    // Each step goes one level down in the topology, and below a vertex there is nothing left.
    EXPECT_EQ(ModelData_NextShapeType(ModelData_ST_Vertex), ModelData_ST_Undefined);
}

TEST(ModelDataBody, BodyTypeFollowsContents)
{
    const TopoDS_Shape cube = test::MakeCube(0, 0, 0, 1);
    TopoDS_Shape face;
    for (TopExp_Explorer ex(cube, TopAbs_FACE); ex.More(); ex.Next()) {
        face = ex.Current();
        break;
    }
    const TopoDS_Shape edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Shape();
    const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Shape();
    // An empty list gives a compound that is not null but has no children, which the last case
    // below needs.
    auto compound = [](std::initializer_list<TopoDS_Shape> shapes) {
        TopoDS_Compound c;
        BRep_Builder b;
        b.MakeCompound(c);
        for (const auto& s : shapes) {
            b.Add(c, s);
        }
        return TopoDS_Shape(c);
    };
    struct Case
    {
        TopoDS_Shape shape;
        ModelData_BodyType type;
    };
    // A body made of one kind of content takes that kind's type, and a solid together with a loose
    // face becomes General. A compound without contents stays Undefined.
    const std::vector<Case> cases = {
        {cube, ModelData_BT_Solid},
        {face, ModelData_BT_Sheet},
        {edge, ModelData_BT_Wireframe},
        {vertex, ModelData_BT_Acorn},
        {compound({cube, face}), ModelData_BT_General},
        {compound({}), ModelData_BT_Undefined},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModelData_Body::Create(c.shape).BodyType(), c.type);
    }
}

TEST(ModelDataBRepRepresentation, RecordsAreKeyedByTopologyAndLocationNotOrientation)
{
    const TopoDS_Shape cube = test::MakeCube(0, 0, 0, 1);
    ModelData_BRepRepresentation rep;
    EXPECT_TRUE(rep.Get().IsEmpty());
    EXPECT_FALSE(rep.HasSubshapes());
    const ModelData_Body body = rep.Add(cube);
    EXPECT_EQ(rep.Get().Size(), 1u);
    EXPECT_TRUE(rep.Get().Element(0) == body);
    // HasSubshapes is about stored records, not topology: the cube has faces, yet the answer is
    // false until something is attached.
    EXPECT_FALSE(rep.HasSubshapes());

    // A body-level record alone makes HasSubshapes true.
    rep.SetName(body, "body");
    EXPECT_TRUE(rep.HasSubshapes());

    TopExp_Explorer ex(cube, TopAbs_FACE);
    // The explorer is not advanced while face is in use, because Current may give a reference to
    // the shape it holds.
    const TopoDS_Shape& face = ex.Current();
    rep.SetName(face, "face");
    rep.AddPMIData(face, ModelData_PMIData("Note", "a"));
    // The reversed face must land in the record of the forward one. That gives two notes in the
    // order added, "a" at index 0 and "b" at index 1.
    rep.AddPMIData(face.Reversed(), ModelData_PMIData("Note", "b"));

    // The test goes to the implementation because the public Name gives an empty string when there
    // is no record, while FindSubshape gives a null pointer.
    const auto* impl = rep.Impl<internal::ModelData_BRepRepresentationImpl>();
    const internal::ModelData_BRepRepresentationImpl::Subshape* record = impl->FindSubshape(face.Reversed());
    // ASSERT, since the lines below dereference the record and then its notes.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Name(), Base_UTF16String("face"));
    ASSERT_NE(record->PMIData(), nullptr);
    ASSERT_EQ(record->PMIData()->size(), 2u);
    EXPECT_EQ((*record->PMIData())[1]->Text(), Base_UTF16String("b"));

    // A moved copy of the face is another shape.
    gp_Trsf move;
    move.SetTranslation(gp_Vec(1, 0, 0));
    EXPECT_EQ(impl->FindSubshape(face.Moved(TopLoc_Location(move))), nullptr);
    // Reading the name of a shape without a record gives an empty string instead of throwing.
    EXPECT_TRUE(rep.Name(face.Moved(TopLoc_Location(move))).IsEmpty());
    // Here the record exists but has no appearance, and the answer is null just the same.
    EXPECT_TRUE(rep.Appearance(face).IsNull());
    EXPECT_THROW(rep.Add(ModelData_Shape()), std::invalid_argument);
}
