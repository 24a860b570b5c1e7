// The mesh simplifier on representations and models, and its tool form.
#include "VornaMeshFixtures.hxx"
#include "VornaTestFixtures.hxx"

#include <ModelData/ModelData_PolyLineSet.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierTool.hxx>

#include <BRepPrimAPI_MakeSphere.hxx>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vorna;

namespace {

// The tests rely on this mesh being fine enough for the default degree to remove faces, since they
// expect strictly fewer afterwards.
ModelData_IndexedTriangleSet Sphere()
{
    return test::MeshShape(BRepPrimAPI_MakeSphere(5.0).Shape(), 0.01);
}

// The set is the only shape in the representation, so callers can find its decimated counterpart
// at element 0 of the result.
ModelData_PolyRepresentation RepOf(const ModelData_IndexedTriangleSet& set)
{
    ModelData_PolyRepresentation rep;
    rep.Add(set);
    return rep;
}

std::size_t FacesOf(const ModelData_PolyRepresentation& rep)
{
    std::size_t faces = 0;
    for (const ModelData_PolyVertexSet& shape : rep.Get()) {
        const ModelData_IndexedTriangleSet set = ModelData_IndexedTriangleSet::Cast(shape);
        // The cast gives a null handle for a shape of another kind, such as a polyline set, which
        // then counts as no faces.
        faces += set.IsNull() ? 0 : set.NumberOfFaces();
    }
    return faces;
}

// The part referenced by the model's root assembly's instance `i`.
ModelData_Part PartOfInstance(const ModelData_Model& model, std::size_t i)
{
    // Works only for a model whose first root is an assembly. Where a test adds a part as the
    // root, it casts the root itself.
    const ModelData_Assembly root = ModelData_Assembly::Cast(model.Roots().at(0));
    return ModelData_Part::Cast(root.Instances().at(i).Reference());
}

// Counts its calls and refuses everything.
class CountingPredicate : public ModelSimplifier_ShapePredicate
{
public:
    // The comma operator counts the call first and then yields false. Calls is mutable because
    // both overrides are const.
    bool CanSimplifyShape(const ModelData_Shape&) const override { return ++Calls, false; }
    bool CanSplitShape(const ModelData_Shape&) const override { return ++Calls, false; }
    mutable int Calls = 0;
};

} // namespace

TEST(MeshSimplifier, RepresentationKeepsOtherShapesAndDropsEmptySets)
{
    // Kept in a variable because the result is later compared with this very object.
    const ModelData_IndexedTriangleSet sphere = Sphere();
    ModelData_PolyLineSet lines;
    const ModelData_Point polyline[2] = {{0, 0, 0}, {1, 1, 1}};
    lines.AddPolyLine(polyline, 2);
    ModelData_PolyRepresentation rep;
    rep.Add(sphere);
    rep.Add(lines);
    // A set without faces, the one shape expected to vanish: three shapes go in and two come out,
    // in their old order.
    rep.Add(ModelData_IndexedTriangleSet());

    const ModelData_PolyRepresentation result = ModelSimplifier_MeshSimplifier().Perform(rep);
    // An ASSERT, because the lines below read elements 0 and 1.
    ASSERT_EQ(result.Get().Size(), 2u);
    const ModelData_IndexedTriangleSet decimated = ModelData_IndexedTriangleSet::Cast(result.Get().Element(0));
    ASSERT_FALSE(decimated.IsNull());
    EXPECT_NE(decimated, sphere);
    EXPECT_LT(decimated.NumberOfFaces(), sphere.NumberOfFaces());
    EXPECT_EQ(result.Get().Element(1), lines) << "the same polyline object";
    // The source representation still holds all three shapes, so the empty set was dropped from
    // the result only.
    EXPECT_EQ(rep.Get().Size(), 3u);

    // A handle built from nullptr refers to no object, unlike a default-constructed one; both
    // overloads of Perform must reject it with an exception.
    EXPECT_THROW(ModelSimplifier_MeshSimplifier().Perform(ModelData_PolyRepresentation(nullptr)),
                 std::invalid_argument);
    EXPECT_THROW(ModelSimplifier_MeshSimplifier().Perform(ModelData_Model(nullptr)), std::invalid_argument);
}

TEST(MeshSimplifier, AttributesAndAppearanceAreCarriedOver)
{
    ModelData_IndexedTriangleSet set = Sphere();
    const std::size_t faces = set.NumberOfFaces();
    const ModelData_Color colors[2] = {{1, 0, 0}, {0, 0, 1}};
    // One colour index per corner, hence three per face.
    std::vector<int> corners(3 * faces);
    for (std::size_t f = 0; f < faces; ++f) {
        // The first corner decides for the whole face: face 2 fills entries 6 to 8 with 0 (red) if
        // that corner lies above z = 0, and otherwise with 1 (blue).
        std::fill_n(corners.begin() + static_cast<std::ptrdiff_t>(3 * f), 3, set.Coordinate(f, 0).Z() > 0 ? 0 : 1);
    }
    set.AddColors(colors, 2, corners.data(), corners.size());
    const ModelData_Appearance appearance(ModelData_Color(0.1f, 0.2f, 0.3f));
    set.SetAppearance(appearance);

    const ModelData_IndexedTriangleSet result =
        ModelData_IndexedTriangleSet::Cast(ModelSimplifier_MeshSimplifier().Perform(RepOf(set)).Get().Element(0));
    EXPECT_LT(result.NumberOfFaces(), faces);
    ASSERT_TRUE(result.HasColors());
    // The whole colour table is compared, so it has to survive in full even if decimation left one
    // of its entries unreferenced.
    EXPECT_EQ(result.Colors(), set.Colors()) << "every colour of the source, in order";
    EXPECT_EQ(result.Appearance(), appearance);
}

TEST(MeshSimplifier, ParametersAreSharedWithTheCaller)
{
    const ModelData_PolyRepresentation rep = RepOf(Sphere());
    ModelSimplifier_MeshSimplifierParameters parameters;
    ModelSimplifier_MeshSimplifier simplifier;
    simplifier.SetParameters(parameters);
    // Copied before any degree is set, so the changes below can reach the copy only through the
    // parameters object that both simplifiers share.
    const ModelSimplifier_MeshSimplifier copy = simplifier;

    parameters.SetDegreeOfSimplification(ModelSimplifier_MeshSimplifierParameters::Low);
    const std::size_t light = FacesOf(copy.Perform(rep));
    parameters.SetDegreeOfSimplification(ModelSimplifier_MeshSimplifierParameters::High);
    // Runs on the same representation as the Low pass, so the comparison also depends on the first
    // Perform leaving its input alone.
    const std::size_t strong = FacesOf(copy.Perform(rep));
    EXPECT_LT(strong, light) << "a change through the caller's handle reaches the next Perform";
    EXPECT_EQ(copy.Parameters().DegreeOfSimplification(), ModelSimplifier_MeshSimplifierParameters::High);
}

TEST(MeshSimplifier, SharedPartIsDecimatedOnceAndStaysShared)
{
    ModelData_Part part(Base_UTF16String("mesh"));
    part.AddRepresentation(RepOf(Sphere()));
    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(part, ModelData_Transformation(ModelData_Vector(0, 0, 0)), "left");
    // The same part a second time; only the placement and the instance name differ.
    root.AddInstance(part, ModelData_Transformation(ModelData_Vector(100, 0, 0)), "right");
    ModelData_Model model;
    model.AddRoot(root);

    const ModelData_Model result = ModelSimplifier_MeshSimplifier().Perform(model);
    const ModelData_Part left = PartOfInstance(result, 0);
    const ModelData_Part right = PartOfInstance(result, 1);
    ASSERT_FALSE(left.IsNull());
    // Decimating once per instance would give two separate parts here, and the sharing would be
    // lost.
    EXPECT_EQ(left, right);
    EXPECT_NE(left, part);
    EXPECT_EQ(left.Name().ToUtf8(), "mesh");
    const ModelData_PolyRepresentation poly = left.PolyRepresentation(ModelData_RM_Any);
    ASSERT_FALSE(poly.IsNull());
    // The source is counted after Perform: had its mesh been decimated in place, both counts would
    // be equal and the check would fail.
    EXPECT_LT(FacesOf(poly), FacesOf(part.PolyRepresentation(ModelData_RM_Any)));
}

TEST(MeshSimplifier, BRepRepresentationIsKept)
{
    ModelData_Part mixed = test::MakePart("mixed", test::MakeCube(0, 0, 0, 1));
    // Taken before the mesh is added and the model is processed, to compare by identity with the
    // B-rep of the new part.
    const ModelData_BRepRepresentation brep = mixed.BRepRepresentation();
    // The part now has both kinds of representation, so one Perform has to replace the mesh and
    // pass the B-rep through.
    mixed.AddRepresentation(RepOf(Sphere()));
    ModelData_Part brepOnly = test::MakePart("brep", test::MakeCube(5, 0, 0, 1));
    ModelData_Assembly root(Base_UTF16String("root"));
    root.AddInstance(mixed, ModelData_Transformation(), "mixed");
    root.AddInstance(brepOnly, ModelData_Transformation(), "brep");
    ModelData_Model model;
    model.AddRoot(root);

    const ModelData_Model result = ModelSimplifier_MeshSimplifier().Perform(model);
    const ModelData_Part newMixed = PartOfInstance(result, 0);
    EXPECT_EQ(newMixed.BRepRepresentation(), brep) << "the same B-rep object";
    const ModelData_PolyRepresentation poly = newMixed.PolyRepresentation(ModelData_RM_Any);
    ASSERT_FALSE(poly.IsNull());
    EXPECT_NE(poly, mixed.PolyRepresentation(ModelData_RM_Any));
    EXPECT_LT(FacesOf(poly), FacesOf(mixed.PolyRepresentation(ModelData_RM_Any)));

    const ModelData_Part newBRep = PartOfInstance(result, 1);
    EXPECT_EQ(newBRep.BRepRepresentation(), brepOnly.BRepRepresentation());
    // A part with only a B-rep does not gain a mesh on the way.
    EXPECT_TRUE(newBRep.PolyRepresentation(ModelData_RM_Any).IsNull());
}

TEST(MeshSimplifierTool, ForwardsAndIgnoresShapePredicates)
{
    ModelData_Part part = test::MakePart("mixed", test::MakeCube(0, 0, 0, 1));
    part.AddRepresentation(RepOf(Sphere()));
    ModelData_Model model;
    model.AddRoot(part);

    ModelSimplifier_MeshSimplifierTool tool;
    // The face count at the default degree with no predicate set, used as the reference for both
    // later runs.
    const std::size_t plain =
        FacesOf(ModelData_Part::Cast(tool.Perform(model).Roots().at(0)).PolyRepresentation(ModelData_RM_Any));
    // Held through a shared pointer so that the test can still read the counter after handing the
    // predicate to the tool.
    const auto predicate = std::make_shared<CountingPredicate>();
    tool.SetShapePredicate(predicate);
    const ModelData_Model result = tool.Perform(model);
    // Zero calls shows that the predicate was not even consulted; the equal face count below shows
    // that its refusals had no effect either.
    EXPECT_EQ(predicate->Calls, 0);
    const ModelData_Part newPart = ModelData_Part::Cast(result.Roots().at(0));
    EXPECT_EQ(FacesOf(newPart.PolyRepresentation(ModelData_RM_Any)), plain);
    EXPECT_EQ(newPart.BRepRepresentation(), part.BRepRepresentation());

    ModelSimplifier_MeshSimplifierParameters parameters;
    tool.SetParameters(parameters);
    // Changed after SetParameters on purpose: the tool must see it through the shared object, as
    // the simplifier does.
    parameters.SetDegreeOfSimplification(ModelSimplifier_MeshSimplifierParameters::High);
    EXPECT_EQ(tool.Parameters().DegreeOfSimplification(), ModelSimplifier_MeshSimplifierParameters::High);
    // The refusing predicate is still set here, yet High goes below the reference count.
    EXPECT_LT(FacesOf(ModelData_Part::Cast(tool.Perform(model).Roots().at(0)).PolyRepresentation(ModelData_RM_Any)),
              plain);
}
