// Internal-faces removal on small fixtures: buried, contact and cavity faces go; visible
// faces, holes and protected bodies stay; both sharing modes, the predicate, scales and
// placements, serial and concurrent runs; the input model never changes.
#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>

#include "InternalFacesTestSupport.hxx"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <GProp_GProps.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::test;

namespace {

// The element becomes the only root, so a bare part and a whole assembly go through the same path
// in the tests.
ModelData_Model ModelOf(const ModelData_SceneGraphElement& root)
{
    ModelData_Model model;
    model.AddRoot(root);
    return model;
}

ModelData_Transformation Translation(double x, double y, double z)
{
    gp_Trsf trsf;
    trsf.SetTranslation(gp_Vec(x, y, z));
    return ModelData_Transformation(trsf);
}

// As a placement this scales an instance about the origin and leaves the part's own geometry at
// its size. Scaled() below does the opposite and puts the factor into the geometry itself.
ModelData_Transformation Scaling(double factor)
{
    gp_Trsf trsf;
    trsf.SetScale(gp_Pnt(0, 0, 0), factor);
    return ModelData_Transformation(trsf);
}

// Scaling about the origin multiplies every coordinate, so a face at x = 1 ends up at x = factor.
// The copy has topology of its own: faces picked from the shape before scaling are not the faces
// of the result, and any face a test wants to follow has to be looked up afterwards.
TopoDS_Shape Scaled(const TopoDS_Shape& shape, double factor)
{
    gp_Trsf trsf;
    trsf.SetScale(gp_Pnt(0, 0, 0), factor);
    return BRepBuilderAPI_Transform(shape, trsf, /*copy*/ true).Shape();
}

// With OCCT's default density of 1 the mass is the volume. It is signed by the orientation of the
// faces, so a solid turned inside out gives a negative number and fails a comparison with the
// expected size.
double Volume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// Tells a closed body from the open shell that is left once a face has been taken out of it.
bool IsSolid(const TopoDS_Shape& shape)
{
    return shape.ShapeType() == TopAbs_SOLID;
}

// Nothing changes: every body of the result is the input body itself.
void ExpectUnchanged(const ModelData_Model& input, const ModelData_Model& result)
{
    // Occurrences and bodies are paired by index, so the tool must keep the order of both for this
    // check to pass.
    const std::vector<Occurrence> before = Occurrences(input);
    const std::vector<Occurrence> after = Occurrences(result);
    // A failed ASSERT leaves only this helper, not the test that called it. Here it keeps the
    // loops below from indexing past the end of the shorter list.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::vector<ModelData_Body> a = Bodies(before[i].Part);
        const std::vector<ModelData_Body> b = Bodies(after[i].Part);
        ASSERT_EQ(a.size(), b.size()) << "occurrence " << i;
        for (std::size_t k = 0; k < a.size(); ++k) {
            // IsEqual compares the underlying topology, the location and the orientation. A
            // rebuilt body with the same geometry therefore counts as a change.
            EXPECT_TRUE(a[k].ToOCC().IsEqual(b[k].ToOCC())) << "occurrence " << i << ", body " << k << " changed";
        }
    }
}

// Each body's faces by the identity of their topology, per occurrence.
std::vector<std::vector<std::vector<const void*>>> Signature(const ModelData_Model& model)
{
    // Nested as occurrence, body, face, and compared as plain vectors, so order counts at each
    // level. The addresses match between two results only when both reuse the faces of the same
    // input; a face rebuilt by either run would show up as a difference.
    std::vector<std::vector<std::vector<const void*>>> signature;
    for (const Occurrence& occurrence : Occurrences(model)) {
        // The slot is opened before the bodies are read, so an occurrence whose part has been
        // emptied still holds its place and the later ones stay aligned.
        signature.emplace_back();
        for (const ModelData_Body& body : Bodies(occurrence.Part)) {
            signature.back().emplace_back();
            for (const TopoDS_Face& face : Faces(body.ToOCC())) {
                signature.back().back().push_back(face.TShape().get());
            }
        }
    }
    return signature;
}

class Predicate : public ModelSimplifier_ShapePredicate
{
public:
    std::function<bool(const ModelData_Shape&)> Simplify = [](const ModelData_Shape&) { return true; };
    std::function<bool(const ModelData_Shape&)> Split = [](const ModelData_Shape&) { return true; };
    bool CanSimplifyShape(const ModelData_Shape& shape) const override { return Simplify(shape); }
    bool CanSplitShape(const ModelData_Shape& shape) const override { return Split(shape); }
};

// The A/B fixture: A = [0,2]^3 and B = [1,3] x [0.5,1.5] x [0.5,1.5], two bodies.
struct OverlapFixture
{
    TopoDS_Shape A;
    TopoDS_Shape B;
    TopoDS_Face Buried; // B's face at x = 1, inside A
};

// Only B's face at x = 1 lies wholly inside A. B's four side faces run from x = 1 to x = 3 and
// come out of A at x = 2, and A's face at x = 2 is covered by B only on a 1 x 1 patch of its 2 x 2
// area, so all of these stay visible in part.
OverlapFixture MakeOverlap(double scale = 1.0)
{
    OverlapFixture f;
    f.A = Scaled(MakeCube(0, 0, 0, 2), scale);
    f.B = Scaled(MakeBox(1, 0.5, 0.5, 2, 1, 1), scale);
    // Looked up on the scaled B, because scaling made new faces. The first number picks the axis,
    // 1 being x, and the second the position along it: with scale 0.001 the face sits at x =
    // 0.001.
    f.Buried = PlanarFaceAt(f.B, 1, 1.0 * scale);
    return f;
}

// Checks of the A/B result: exactly B's x = 1 face gone, B one open shell of 5 faces,
// A the same 6-face solid.
void ExpectOverlapResult(const ModelData_Model& result, const OverlapFixture& f)
{
    // Bodies are expected in input order, A first and B second. An early return from these ASSERTs
    // protects the indexing below.
    const std::vector<Occurrence> found = Occurrences(result);
    ASSERT_EQ(found.size(), 1u);
    const std::vector<ModelData_Body> bodies = Bodies(found[0].Part);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_TRUE(bodies[0].ToOCC().IsEqual(f.A)) << "A passes through unchanged";
    EXPECT_TRUE(IsSolid(bodies[0].ToOCC()));
    // Without one of its faces B no longer encloses a volume, so it has to come back as a shell
    // and not as a solid with a gap.
    EXPECT_EQ(bodies[1].ToOCC().ShapeType(), TopAbs_SHELL);
    EXPECT_EQ(FaceCount(bodies[1].ToOCC()), 5u);
    EXPECT_FALSE(HasFace(bodies[1].ToOCC(), f.Buried));
    // Together with the count of 5 this pins down the exact set: each of B's other faces is
    // present, so there is no room for a foreign or duplicated one.
    for (const TopoDS_Face& face : Faces(f.B)) {
        if (!face.IsSame(f.Buried)) {
            EXPECT_TRUE(HasFace(bodies[1].ToOCC(), face));
        }
    }
}

// Builds a new tool on each call. Copies of a tool share their parameters, as a test below shows,
// so changing one tool over and over would also change the copies taken from it. The tolerances
// stay at their defaults.
ModelSimplifier_InternalFacesRemoverTool Tool(bool preserveSharing, bool concurrency)
{
    ModelSimplifier_InternalFacesRemoverTool tool;
    tool.SetPreserveSharing(preserveSharing);
    tool.SetAllowConcurrency(concurrency);
    return tool;
}

// One fixture of the table: the model, an optional predicate, the checks of the result.
struct Case
{
    std::string Name;
    // Called once for each sharing mode, so each mode starts from freshly built shapes and nothing
    // stored on the faces by one mode reaches the next.
    std::function<ModelData_Model()> Make;
    // Receives the input because faces are recognised by identity: the expected faces must be
    // taken from the very model that was processed. The flag matters only where a part is used
    // more than once.
    std::function<void(const ModelData_Model& input, const ModelData_Model& result, bool preserveSharing)> Check;
    // Left null when no predicate is wanted. It takes the input so that a predicate can single out
    // one particular shape of that model.
    std::function<std::shared_ptr<ModelSimplifier_ShapePredicate>(const ModelData_Model&)> MakePredicate;
};

// P = [0,1]^3 used twice: half embedded in C = [0,2]^3 (shifted by 1.5 along x) and free
// elsewhere, turned by 30 degrees.
struct SharedFixture
{
    TopoDS_Shape P;
    TopoDS_Shape C;
    ModelData_Part PPart;
    ModelData_Part CPart;
    ModelData_Model Model;
};

// The embedded P covers x from 1.5 to 2.5 and y and z from 0.5 to 1.5. Its own x = 0 face lands at
// x = 1.5 inside C and is hidden, while the other five reach past C's face at x = 2.
SharedFixture MakeShared()
{
    SharedFixture f;
    f.P = MakeCube(0, 0, 0, 1);
    f.C = MakeCube(0, 0, 0, 2);
    f.PPart = MakePart("P", f.P);
    f.CPart = MakePart("C", f.C);
    ModelData_Assembly root(Base_UTF16String("root"));
    // The order of the instances fixes the indices the checks use: 0 is C, 1 the embedded P, 2 the
    // free P. Both uses of P pass the same PPart; a second MakePart call would give two separate
    // parts and nothing to share.
    root.AddInstance(f.CPart);
    root.AddInstance(f.PPart, Translation(1.5, 0.5, 0.5));
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 30.0 * M_PI / 180.0);
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(10, 0, 0));
    // The right-hand factor acts first, so P turns about its own corner and is then moved. It ends
    // up between about x = 9.5 and x = 10.87, well clear of C and of the other P.
    root.AddInstance(f.PPart, ModelData_Transformation(shift * turn));
    f.Model = ModelOf(root);
    return f;
}

// Only the functions are stored here; no shape exists until Make is called. The checks are
// lambdas, so an ASSERT that fails inside one ends that lambda alone and the table goes on with
// the next run.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    // All six faces can be seen from outside. This is the base case in which any removal is an
    // error.
    cases.push_back({"single box", [] { return ModelOf(MakePart("box", MakeCube(0, 0, 0, 1))); },
                     [](const ModelData_Model& input, const ModelData_Model& result, bool) {
                         ExpectUnchanged(input, result);
                         const std::vector<Occurrence> found = Occurrences(result);
                         ASSERT_EQ(found.size(), 1u);
                         EXPECT_EQ(FaceCount(found[0].Part), 6u);
                         EXPECT_TRUE(IsSolid(Bodies(found[0].Part)[0].ToOCC()));
                     },
                     nullptr});
    cases.push_back(
        {"pre-meshed box",
         [] {
             const TopoDS_Shape box = MakeCube(0, 0, 0, 1);
             // The triangulation is stored on the faces that box refers to, so the part built from
             // it on the next line arrives already meshed.
             BRepMesh_IncrementalMesh(box, 0.1);
             return ModelOf(MakePart("box", box));
         },
         [](const ModelData_Model& input, const ModelData_Model& result, bool) { ExpectUnchanged(input, result); },
         nullptr});
    cases.push_back(
        {"overlapping boxes in one part",
         [] {
             const OverlapFixture f = MakeOverlap();
             return ModelOf(MakePart("AB", f.A, f.B));
         },
         [](const ModelData_Model& input, const ModelData_Model& result, bool) {
             const std::vector<ModelData_Body> bodies = Bodies(Occurrences(input)[0].Part);
             // The fixture made in Make is gone by now, so it is put together again from the
             // input's bodies, and the buried face is found on this B.
             OverlapFixture f{bodies[0].ToOCC(), bodies[1].ToOCC(), PlanarFaceAt(bodies[1].ToOCC(), 1, 1.0)};
             ExpectOverlapResult(result, f);
         },
         nullptr});
    // The boxes cover x from 0 to 1 and from 1 to 2. Their faces at x = 1 coincide, each covered
    // by the other box, so both have to go and each box keeps five.
    cases.push_back({"two boxes touching face to face",
                     [] { return ModelOf(MakePart("pair", MakeCube(0, 0, 0, 1), MakeCube(1, 0, 0, 1))); },
                     [](const ModelData_Model& input, const ModelData_Model& result, bool) {
                         const std::vector<ModelData_Body> before = Bodies(Occurrences(input)[0].Part);
                         const std::vector<ModelData_Body> after = Bodies(Occurrences(result)[0].Part);
                         ASSERT_EQ(after.size(), 2u);
                         for (int k = 0; k < 2; ++k) {
                             EXPECT_EQ(FaceCount(after[k].ToOCC()), 5u);
                             // One query serves both boxes: x = 1 is the far end of the first and
                             // the near end of the second.
                             EXPECT_FALSE(HasFace(after[k].ToOCC(), PlanarFaceAt(before[k].ToOCC(), 1, 1.0)));
                         }
                     },
                     nullptr});
    cases.push_back(
        {"box with a through hole and box with a blind hole",
         [] {
             // The cylinder runs from z = -1 to z = 3 and so passes both ends of the box by 1,
             // which gives a hole open on two sides. Its wall lies within the outline of the box
             // but can be seen through the openings.
             const TopoDS_Shape through =
                 BRepAlgoAPI_Cut(MakeCube(0, 0, 0, 2),
                                 BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 1, -1), gp_Dir(0, 0, 1)), 0.4, 4).Shape())
                     .Shape();
             // This cylinder starts at z = 1 and leaves through the top at z = 2, so the hole has
             // a floor. Wall and floor are visible from one side only, which must be enough to
             // keep them.
             const TopoDS_Shape blind =
                 BRepAlgoAPI_Cut(MakeCube(5, 0, 0, 2),
                                 BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(6, 1, 1), gp_Dir(0, 0, 1)), 0.4, 2).Shape())
                     .Shape();
             return ModelOf(MakePart("holes", through, blind));
         },
         [](const ModelData_Model& input, const ModelData_Model& result, bool) { ExpectUnchanged(input, result); },
         nullptr});
    cases.push_back({"hollow box",
                     [] {
                         // The cut leaves one solid with two shells: six outer faces and six
                         // around a closed cavity that no view from outside can reach.
                         return ModelOf(
                             MakePart("hollow", BRepAlgoAPI_Cut(MakeCube(0, 0, 0, 3), MakeCube(1, 1, 1, 1)).Shape()));
                     },
                     [](const ModelData_Model&, const ModelData_Model& result, bool) {
                         const std::vector<ModelData_Body> bodies = Bodies(Occurrences(result)[0].Part);
                         ASSERT_EQ(bodies.size(), 1u);
                         const TopoDS_Shape& solid = bodies[0].ToOCC();
                         // Losing a whole closed shell does not open the body, so unlike B in the
                         // overlapping pair it must remain a solid.
                         ASSERT_TRUE(IsSolid(solid));
                         EXPECT_EQ(FaceCount(solid), 6u) << "only the outer shell stays";
                         EXPECT_TRUE(BRepCheck_Analyzer(solid).IsValid());
                         // With the cavity the volume would be 27 - 1 = 26. Reaching 27 shows that
                         // the inner shell is really gone from the solid and that the outer one is
                         // still oriented the right way.
                         EXPECT_NEAR(Volume(solid), 27.0, 1e-9);
                     },
                     nullptr});
    cases.push_back(
        {"hollow box refused by the predicate",
         [] {
             return ModelOf(MakePart("hollow", BRepAlgoAPI_Cut(MakeCube(0, 0, 0, 3), MakeCube(1, 1, 1, 1)).Shape()));
         },
         [](const ModelData_Model& input, const ModelData_Model& result, bool) { ExpectUnchanged(input, result); },
         [](const ModelData_Model&) {
             auto predicate = std::make_shared<Predicate>();
             // Refusing every shape must keep even the cavity, which the case before this one
             // removes from the same body.
             predicate->Simplify = [](const ModelData_Shape&) { return false; };
             return std::shared_ptr<ModelSimplifier_ShapePredicate>(predicate);
         }});
    cases.push_back({"small box part inside a big box part",
                     [] {
                         ModelData_Assembly root(Base_UTF16String("root"));
                         root.AddInstance(MakePart("big", MakeCube(0, 0, 0, 4)));
                         // The small cube lands at [1,2]^3, strictly inside [0,4]^3, so none of
                         // its faces can be seen.
                         root.AddInstance(MakePart("small", MakeCube(0, 0, 0, 1)), Translation(1, 1, 1));
                         return ModelOf(root);
                     },
                     [](const ModelData_Model& input, const ModelData_Model& result, bool) {
                         const std::vector<Occurrence> before = Occurrences(input);
                         const std::vector<Occurrence> after = Occurrences(result);
                         // The emptied part keeps its occurrence. Dropping the instance would
                         // shift the indices and change the structure of the assembly.
                         ASSERT_EQ(after.size(), 2u);
                         EXPECT_TRUE(Bodies(after[0].Part)[0].ToOCC().IsEqual(Bodies(before[0].Part)[0].ToOCC()));
                         EXPECT_FALSE(after[1].Part.BRepRepresentation().IsNull());
                         EXPECT_TRUE(Bodies(after[1].Part).empty()) << "the buried part holds an empty B-rep";
                     },
                     nullptr});
    cases.push_back({"part used twice, half embedded once", [] { return MakeShared().Model; },
                     [](const ModelData_Model& input, const ModelData_Model& result, bool preserveSharing) {
                         const std::vector<Occurrence> before = Occurrences(input);
                         const std::vector<Occurrence> after = Occurrences(result);
                         ASSERT_EQ(after.size(), 3u);
                         EXPECT_TRUE(Bodies(after[0].Part)[0].ToOCC().IsEqual(Bodies(before[0].Part)[0].ToOCC()))
                             << "C untouched";
                         const TopoDS_Shape p = Bodies(before[1].Part)[0].ToOCC();
                         // Given in P's own coordinates: x = 0 there is x = 1.5 in the scene for
                         // the embedded use.
                         const TopoDS_Face buried = PlanarFaceAt(p, 1, 0.0);
                         if (preserveSharing) {
                             // One definition serves both uses, so a face may go only if it is
                             // hidden in each of them. The x = 0 face is hidden in C but visible
                             // on the free P, so it stays.
                             EXPECT_TRUE(after[1].Part == after[2].Part) << "P stays shared";
                             EXPECT_EQ(FaceCount(after[1].Part), 6u);
                             EXPECT_TRUE(Bodies(after[1].Part)[0].ToOCC().IsEqual(p));
                         } else {
                             // Judged per occurrence, the embedded use needs a definition of its
                             // own without the hidden face, while the free use keeps all six.
                             EXPECT_FALSE(after[1].Part == after[2].Part);
                             EXPECT_EQ(FaceCount(after[1].Part), 5u);
                             EXPECT_FALSE(HasFace(after[1].Part, buried));
                             EXPECT_EQ(FaceCount(after[2].Part), 6u);
                         }
                     },
                     nullptr});
    cases.push_back(
        {"CanSplitShape false on the overlapping pair",
         [] {
             const OverlapFixture f = MakeOverlap();
             return ModelOf(MakePart("AB", f.A, f.B));
         },
         [](const ModelData_Model& input, const ModelData_Model& result, bool) { ExpectUnchanged(input, result); },
         [](const ModelData_Model&) {
             auto predicate = std::make_shared<Predicate>();
             // Removing the face at x = 1 would leave B with five of its six faces, and this
             // answer forbids such a partial removal. B must then come back whole, not as a shell.
             predicate->Split = [](const ModelData_Shape&) { return false; };
             return std::shared_ptr<ModelSimplifier_ShapePredicate>(predicate);
         }});
    cases.push_back(
        {"CanSimplifyShape false on C: C is transparent", [] { return MakeShared().Model; },
         [](const ModelData_Model& input, const ModelData_Model& result, bool) { ExpectUnchanged(input, result); },
         [](const ModelData_Model& input) {
             const TopoDS_Shape c = Bodies(Occurrences(input)[0].Part)[0].ToOCC();
             auto predicate = std::make_shared<Predicate>();
             // Only C is refused, recognised by identity and captured by value so that the
             // predicate can outlive this function. A refused shape must also stop hiding others:
             // P's face at x = 1.5 then counts as visible and stays, even when each occurrence is
             // judged by itself.
             predicate->Simplify = [c](const ModelData_Shape& shape) { return !shape.ToOCC().IsSame(c); };
             return std::shared_ptr<ModelSimplifier_ShapePredicate>(predicate);
         }});
    cases.push_back(
        {"overlapping boxes scaled by 0.001 with a fine mesh",
         [] {
             const OverlapFixture f = MakeOverlap(0.001);
             // The grid is attached to the faces f.A refers to, so the part made below carries it
             // although f is const. A mesh this fine on a box 0.002 wide gives very small
             // triangles, which a fixed absolute tolerance could mistake for degenerate ones.
             AttachGridTriangulation(f.A, 20, true);
             AttachGridTriangulation(f.B, 20, true);
             return ModelOf(MakePart("AB", f.A, f.B));
         },
         [](const ModelData_Model& input, const ModelData_Model& result, bool) {
             const std::vector<ModelData_Body> bodies = Bodies(Occurrences(input)[0].Part);
             OverlapFixture f{bodies[0].ToOCC(), bodies[1].ToOCC(), PlanarFaceAt(bodies[1].ToOCC(), 1, 0.001)};
             ExpectOverlapResult(result, f);
         },
         nullptr});
    cases.push_back(
        {"overlapping boxes meshed without parameter nodes",
         [] {
             const OverlapFixture f = MakeOverlap();
             // The last argument leaves out the parameter nodes, so the tool has to manage with a
             // triangulation that offers only points in space.
             AttachGridTriangulation(f.A, 3, false);
             AttachGridTriangulation(f.B, 3, false);
             return ModelOf(MakePart("AB", f.A, f.B));
         },
         [](const ModelData_Model& input, const ModelData_Model& result, bool) {
             const std::vector<ModelData_Body> bodies = Bodies(Occurrences(input)[0].Part);
             OverlapFixture f{bodies[0].ToOCC(), bodies[1].ToOCC(), PlanarFaceAt(bodies[1].ToOCC(), 1, 1.0)};
             ExpectOverlapResult(result, f);
         },
         nullptr});
    cases.push_back({"two coincident copies of a box beside a box",
                     [] {
                         const TopoDS_Shape copy = MakeCube(0, 0, 0, 1);
                         ModelData_Assembly root(Base_UTF16String("root"));
                         root.AddInstance(MakePart("first", copy));
                         // Built by a separate call, so this cube shares no topology with the
                         // first although it fills the same space. The tool can recognise the pair
                         // only by position.
                         root.AddInstance(MakePart("second", MakeCube(0, 0, 0, 1)));
                         root.AddInstance(MakePart("beside", MakeCube(1, 0, 0, 1)));
                         return ModelOf(root);
                     },
                     [](const ModelData_Model& input, const ModelData_Model& result, bool) {
                         const std::vector<Occurrence> before = Occurrences(input);
                         const std::vector<Occurrence> after = Occurrences(result);
                         ASSERT_EQ(after.size(), 3u);
                         // Which copy survives is left open. The danger is that each copy hides
                         // the other and both vanish, leaving a gap where a box was visible.
                         int survivors = 0;
                         for (int k = 0; k < 2; ++k) {
                             const TopoDS_Shape copy = Bodies(before[k].Part)[0].ToOCC();
                             bool all = FaceCount(after[k].Part) == 5u;
                             for (const TopoDS_Face& face : Faces(copy)) {
                                 const bool contact = face.IsSame(PlanarFaceAt(copy, 1, 1.0));
                                 // Holds when the contact face is absent or when any other face is
                                 // present. One wrong face is enough to stop this copy from
                                 // counting as a survivor.
                                 all = all && HasFace(after[k].Part, face) != contact;
                             }
                             survivors += all ? 1 : 0;
                         }
                         EXPECT_GE(survivors, 1) << "a visible copy survives, without its contact face";
                         EXPECT_EQ(FaceCount(after[2].Part), 5u) << "the contact face of the box beside goes";
                     },
                     nullptr});
    return cases;
}

} // namespace

// Runs each fixture in both sharing modes, first concurrently and then serially on the same input,
// and compares the input with its snapshot after each run.
TEST(InternalFacesRemoverTool, FixtureTable)
{
    for (const Case& c : Cases()) {
        for (bool preserveSharing : {true, false}) {
            SCOPED_TRACE(c.Name + (preserveSharing ? " (sharing preserved)" : " (per occurrence)"));
            const ModelData_Model input = c.Make();
            // Taken before the first Perform, so that anything a run leaves behind on the shared
            // shapes shows up as a difference.
            const ModelSnapshot before = ModelSnapshot::Take(input);
            ModelSimplifier_InternalFacesRemoverTool tool = Tool(preserveSharing, true);
            if (c.MakePredicate) {
                // Made from this input and not stored in the table, because a predicate that looks
                // for one shape by identity needs the shape of the model being processed.
                tool.SetShapePredicate(c.MakePredicate(input));
            }
            const ModelData_Model result = tool.Perform(input);
            c.Check(input, result, preserveSharing);
            ModelSnapshot::Take(input).ExpectSame(before);

            // Serial and concurrent runs give the same faces.
            ModelSimplifier_InternalFacesRemoverTool serial = Tool(preserveSharing, false);
            if (c.MakePredicate) {
                serial.SetShapePredicate(c.MakePredicate(input));
            }
            // Both results come from the same input, which is what makes their face addresses
            // comparable. The order of bodies and faces must match too, so concurrent work may not
            // change the order of the output.
            EXPECT_EQ(Signature(serial.Perform(input)), Signature(result));
            ModelSnapshot::Take(input).ExpectSame(before);
        }
    }
}

// Pins the default parameters and the handle-like copying: a setter called on a copy is visible
// through the original.
TEST(InternalFacesRemoverTool, ParametersAndCopiesShareThem)
{
    ModelSimplifier_InternalFacesRemoverTool tool;
    EXPECT_DOUBLE_EQ(tool.AngularTolerance(), 0.28);
    EXPECT_DOUBLE_EQ(tool.LinearTolerance(), 0.01);
    EXPECT_TRUE(tool.IsLinearToleranceRelative());
    EXPECT_TRUE(tool.PreserveSharing());
    EXPECT_TRUE(tool.AllowConcurrency());
    // The copy is changed and the original is read from here on. Code that wants independent
    // settings has to construct a new tool instead of copying one.
    ModelSimplifier_InternalFacesRemoverTool copy = tool;
    copy.SetAngularTolerance(0.5);
    copy.SetLinearTolerance(0.2);
    copy.SetIsLinearToleranceRelative(false);
    copy.SetPreserveSharing(false);
    EXPECT_DOUBLE_EQ(tool.AngularTolerance(), 0.5);
    EXPECT_DOUBLE_EQ(tool.LinearTolerance(), 0.2);
    EXPECT_FALSE(tool.IsLinearToleranceRelative());
    EXPECT_FALSE(tool.PreserveSharing());
}

TEST(InternalFacesRemoverTool, RefusesUnusableInput)
{
    const ModelData_Model model = ModelOf(MakePart("box", MakeCube(0, 0, 0, 1)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_THROW(ModelSimplifier_InternalFacesRemoverTool().Perform(ModelData_Model(nullptr)), std::invalid_argument);
    for (double angle : {0.0, -0.1, 4.0, nan, inf, -inf, 2 * M_PI}) {
        ModelSimplifier_InternalFacesRemoverTool tool;
        tool.SetAngularTolerance(angle);
        EXPECT_THROW(tool.Perform(model), std::invalid_argument) << "angle " << angle;
    }
    for (double spacing : {0.0, -1.0, nan, inf, -inf}) {
        ModelSimplifier_InternalFacesRemoverTool tool;
        tool.SetLinearTolerance(spacing);
        EXPECT_THROW(tool.Perform(model), std::invalid_argument) << "spacing " << spacing;
    }
    // A spacing larger than every face: one sample per face, the box stays whole.
    ModelSimplifier_InternalFacesRemoverTool coarse;
    coarse.SetIsLinearToleranceRelative(false);
    coarse.SetLinearTolerance(100.0);
    ExpectUnchanged(model, coarse.Perform(model));
}

// The A/B part at extreme sizes and under mirrored and scaled placements: the same face
// goes (a relative test throughout).
TEST(InternalFacesRemoverTool, ScalesAndPlacements)
{
    struct Placement
    {
        std::string Name;
        double ShapeScale;
        ModelData_Transformation Trsf;
    };
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    const std::vector<Placement> placements = {
        {"1e-9 scale", 1e-9, ModelData_Transformation()},
        {"1e12 scale", 1e12, ModelData_Transformation()},
        {"mirrored placement", 1.0, ModelData_Transformation(mirror)},
        {"scaled placement", 1.0, Scaling(1000.0)},
        // Meshed in the part's own frame: neither scale reaches the mesher.
        {"placement scaled by 1e12", 1.0, Scaling(1e12)},
        {"placement scaled by 1e-9", 1.0, Scaling(1e-9)},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.Name);
        const OverlapFixture f = MakeOverlap(p.ShapeScale);
        if (p.ShapeScale < 1e-6) {
            // The core's mesher stops at a fixed smallest element size: mesh it here.
            AttachGridTriangulation(f.A, 2, true);
            AttachGridTriangulation(f.B, 2, true);
        }
        ModelData_Assembly root(Base_UTF16String("root"));
        root.AddInstance(MakePart("AB", f.A, f.B), p.Trsf);
        const ModelData_Model input = ModelOf(root);
        const ModelSnapshot before = ModelSnapshot::Take(input);
        ExpectOverlapResult(ModelSimplifier_InternalFacesRemoverTool().Perform(input), f);
        ModelSnapshot::Take(input).ExpectSame(before);
    }
}

// Curved faces under an instance scale of 1e12 or 1e-9 are meshed in the part's own
// frame (a mesh of the scaled faces took minutes at 1e12): the faces removed are those
// of the unscaled placement.
TEST(InternalFacesRemoverTool, CurvedFacesUnderExtremeInstanceScales)
{
    // A drilled plate with a bar pressed into its side: the bar's end face lies inside.
    const TopoDS_Shape plate = MakeDrilledPlate(2);
    const TopoDS_Shape bar = MakeBox(15, 9, 1, 10, 2, 3);
    const ModelData_Part part = MakePart("plate and bar", plate, bar);
    const std::size_t input = FaceCount(plate) + FaceCount(bar);
    std::size_t unscaled = 0;
    for (double factor : {1.0, 1e12, 1e-9}) {
        SCOPED_TRACE(factor);
        ModelData_Assembly root(Base_UTF16String("root"));
        root.AddInstance(part, Scaling(factor));
        const ModelData_Model result = ModelSimplifier_InternalFacesRemoverTool().Perform(ModelOf(root));
        const std::size_t kept = FaceCount(Occurrences(result)[0].Part);
        if (factor == 1.0) {
            unscaled = kept;
            EXPECT_LT(kept, input);
        }
        EXPECT_EQ(kept, unscaled);
    }
}

// A face whose location inside the shape is not finite is neither tested nor an
// obstacle: it stays, and the rest of the model is processed.
TEST(InternalFacesRemoverTool, NonFiniteLocationInsideTheShape)
{
    const OverlapFixture f = MakeOverlap();
    gp_Trsf bad;
    bad.SetTranslation(gp_Vec(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    // Standard_False keeps OCCT from raising an exception over the location, so that the shape can
    // be built and handed to the tool.
    const TopoDS_Shape corrupt = MakeCube(10, 0, 0, 1).Located(TopLoc_Location(bad), Standard_False);
    // The corrupt cube goes last, so A and B keep indices 0 and 1.
    const ModelData_Model input = ModelOf(MakePart("AB", f.A, f.B, corrupt));
    const ModelData_Model result = ModelSimplifier_InternalFacesRemoverTool().Perform(input);
    const std::vector<ModelData_Body> bodies = Bodies(Occurrences(result)[0].Part);
    ASSERT_EQ(bodies.size(), 3u);
    // The bad body must not stop the work on its neighbours: B still loses its buried face, while
    // the cube keeps all six.
    EXPECT_FALSE(HasFace(bodies[1].ToOCC(), f.Buried));
    EXPECT_EQ(FaceCount(bodies[2].ToOCC()), 6u);
}

// A predicate that throws makes Perform throw; the input keeps no added triangulation.
TEST(InternalFacesRemoverTool, ThrowingPredicateLeavesTheInputClean)
{
    const OverlapFixture f = MakeOverlap();
    const ModelData_Model input = ModelOf(MakePart("AB", f.A, f.B));
    const ModelSnapshot before = ModelSnapshot::Take(input);
    auto predicate = std::make_shared<Predicate>();
    // The return type must be written out. A body that only throws would be deduced as void, which
    // does not convert to a function returning bool.
    predicate->Split = [](const ModelData_Shape&) -> bool { throw std::runtime_error("refused"); };
    ModelSimplifier_InternalFacesRemoverTool tool;
    tool.SetShapePredicate(predicate);
    // Concurrency is on by default here, so the predicate's own exception type has to reach the
    // caller in that mode as well.
    EXPECT_THROW(tool.Perform(input), std::runtime_error);
    ModelSnapshot::Take(input).ExpectSame(before);
}

// Unbounded shapes (an infinite plane, a half-space) cannot be meshed: they are kept,
// block nothing, and the bounded bodies are judged as usual.
TEST(InternalFacesRemoverTool, UnboundedShapes)
{
    const OverlapFixture f = MakeOverlap();
    // The plane lies at z = -5, below both boxes, which start at z = 0, so it takes no part in
    // what hides B's face.
    const TopoDS_Shape plane = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, -5), gp_Dir(0, 0, 1))).Shape();
    // The reference point at z = -10 selects the side below the plane. With a point above it the
    // half-space would contain A and B.
    const TopoDS_Shape halfSpace = BRepPrimAPI_MakeHalfSpace(TopoDS::Face(plane), gp_Pnt(0, 0, -10)).Shape();
    const ModelData_Model input = ModelOf(MakePart("AB", f.A, f.B, plane, halfSpace));
    const ModelSnapshot before = ModelSnapshot::Take(input);
    const ModelData_Model result = ModelSimplifier_InternalFacesRemoverTool().Perform(input);
    const std::vector<ModelData_Body> bodies = Bodies(Occurrences(result)[0].Part);
    ASSERT_EQ(bodies.size(), 4u);
    EXPECT_FALSE(HasFace(bodies[1].ToOCC(), f.Buried));
    EXPECT_EQ(FaceCount(bodies[1].ToOCC()), 5u);
    // Identity is checked, not just presence: the unbounded bodies must come through as they went
    // in, in their old places after A and B.
    EXPECT_TRUE(bodies[2].ToOCC().IsEqual(plane));
    EXPECT_TRUE(bodies[3].ToOCC().IsEqual(halfSpace));
    ModelSnapshot::Take(input).ExpectSame(before);
}

// A box buried in a plate, with spacings and angles far finer than any use needs: the
// work stays bounded (no run away in memory or time), no grazing ray leaks out of the
// plate, and the result is the one of the default parameters.
TEST(InternalFacesRemoverTool, FineTolerancesStayBoundedAndTight)
{
    const TopoDS_Shape plate = MakeBox(0, 0, 0, 100, 100, 10);
    const TopoDS_Shape box = MakeBox(40, 40, 4, 10, 10, 2);
    const ModelData_Model input = ModelOf(MakePart("plate", plate, box));
    struct Setting
    {
        double Angle;
        double Spacing;
        bool Relative;
    };
    for (const Setting& setting : {Setting{0.28, 0.01, true}, Setting{0.001, 0.01, true}, Setting{0.01, 0.01, true},
                                   Setting{0.28, 1e-5, true}, Setting{0.28, 1e-9, false}}) {
        SCOPED_TRACE("angle " + std::to_string(setting.Angle) + ", spacing " + std::to_string(setting.Spacing));
        ModelSimplifier_InternalFacesRemoverTool tool;
        tool.SetAngularTolerance(setting.Angle);
        tool.SetLinearTolerance(setting.Spacing);
        tool.SetIsLinearToleranceRelative(setting.Relative);
        const std::vector<ModelData_Body> bodies = Bodies(Occurrences(tool.Perform(input))[0].Part);
        ASSERT_EQ(bodies.size(), 1u) << "the buried box should go whole";
        EXPECT_TRUE(bodies[0].ToOCC().IsEqual(plate));
    }
}
