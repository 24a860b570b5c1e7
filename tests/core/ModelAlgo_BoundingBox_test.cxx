/*
 * Checks the measuring of bounding boxes for shapes, representations and models, and then the
 * tools that depend on it. Compute extends the box it is given, and a box that has received
 * nothing reports itself infinite, which is how the tests recognise that nothing could be
 * measured. The later part puts shapes without bounds next to an ordinary cube or mesh and runs
 * the small body remover, the mesh simplifier and the projector on them, expecting the ordinary
 * geometry to come through as if it were alone.
 */
#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelData/ModelData_Model.hxx>

#include "VornaTestFixtures.hxx"

#include <ModelProjector/ModelProjector_Projector.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>

#include "VornaMeshFixtures.hxx"

#include <ModelData/ModelData_PolyLineSet.hxx>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <Precision.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace vorna;

namespace {
// The assertion leaves this helper but not the calling test. It comes first because the corners
// mean nothing for an infinite box.
void ExpectBox(const ModelData_Box& box, double x0, double y0, double z0, double x1, double y1, double z1, double tol)
{
    ASSERT_FALSE(box.IsInfinite());
    EXPECT_NEAR(box.MinCorner().X(), x0, tol);
    EXPECT_NEAR(box.MinCorner().Y(), y0, tol);
    EXPECT_NEAR(box.MinCorner().Z(), z0, tol);
    EXPECT_NEAR(box.MaxCorner().X(), x1, tol);
    EXPECT_NEAR(box.MaxCorner().Y(), y1, tol);
    EXPECT_NEAR(box.MaxCorner().Z(), z1, tol);
}
} // namespace

TEST(ModelAlgoBoundingBox, ShapeBoxesAreTight)
{
    ModelData_Box box;
    // The fixture takes a corner and three sizes, so the far corner is (1 + 4, 2 + 5, 3 + 6) = (5,
    // 7, 9).
    ModelAlgo_BoundingBox::Compute(ModelData_Shape(test::MakeBox(1, 2, 3, 4, 5, 6)), box);
    ExpectBox(box, 1, 2, 3, 5, 7, 9, 1e-9);

    ModelData_Box sphere;
    // A curved surface must be measured at its real extent, without the slack of control points or
    // tolerances beyond 1e-6.
    ModelAlgo_BoundingBox::Compute(ModelData_Shape(BRepPrimAPI_MakeSphere(2.0).Shape()), sphere);
    ExpectBox(sphere, -2, -2, -2, 2, 2, 2, 1e-6);
}

TEST(ModelAlgoBoundingBox, ExtendsUnderTransformationAndStaysInfiniteWhenNothingIsMeasured)
{
    ModelData_Box box;
    // A null shape, an empty representation and an empty model each leave the box as it was, so
    // one box serves for the three checks.
    ModelAlgo_BoundingBox::Compute(ModelData_Shape(), box);
    EXPECT_TRUE(box.IsInfinite());
    ModelAlgo_BoundingBox::Compute(ModelData_BRepRepresentation(), ModelData_Transformation(), box);
    EXPECT_TRUE(box.IsInfinite());
    ModelAlgo_BoundingBox::Compute(ModelData_Model(), box);
    EXPECT_TRUE(box.IsInfinite());

    // The first point added to an infinite box turns it into that single point.
    box.Add(ModelData_Point(-1, -1, -1));
    ModelData_BRepRepresentation rep(ModelData_Shape(test::MakeCube(0, 0, 0, 1)));
    // The shift puts the cube at x 10..11. Joined with the earlier point (-1, -1, -1), the box
    // reaches from there to (11, 1, 1), which shows that Compute adds to the box and does not
    // restart it.
    ModelAlgo_BoundingBox::Compute(rep, ModelData_Transformation(ModelData_Vector(10, 0, 0)), box);
    ExpectBox(box, -1, -1, -1, 11, 1, 1, 1e-9);
}

// One part placed twice must count at both places: y 0..1 and y 20..21 join to 0..21.
TEST(ModelAlgoBoundingBox, ModelBoxCoversEveryPlacedOccurrence)
{
    ModelData_Part part = test::MakePart("cube", test::MakeCube(0, 0, 0, 1));
    ModelData_Assembly root("root");
    root.AddInstance(part, ModelData_Transformation(ModelData_Vector(0, 0, 0)));
    root.AddInstance(part, ModelData_Transformation(ModelData_Vector(0, 20, 0)));
    ModelData_Model model;
    model.AddRoot(root);
    ModelData_Box box;
    ModelAlgo_BoundingBox::Compute(model, box);
    ExpectBox(box, 0, 0, 0, 1, 21, 1, 1e-9);
}

namespace {

// The name labels the failure output through the trace in the test below.
struct UnboundedCase
{
    const char* Name;
    TopoDS_Shape Shape;
};

// Shapes that OCCT gives a box at its infinite size, about +-1e100, not flagged open.
std::vector<UnboundedCase> UnboundedCases()
{
    // The plane lies at z = -5 and the reference point at z = -10, so the half-space is the region
    // below the plane. None of the three shapes touches the cube at 0..10, which keeps the cases
    // independent of contact.
    const TopoDS_Face floor = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, -5), gp_Dir(0, 0, 1))).Face();
    return {
        {"half-space", BRepPrimAPI_MakeHalfSpace(floor, gp_Pnt(0, 0, -10)).Solid()},
        {"infinite plane face", floor},
        {"edge on an infinite line", BRepBuilderAPI_MakeEdge(gp_Lin(gp_Pnt(0, 0, 20), gp_Dir(1, 0, 0))).Edge()},
    };
}

// True when the part still has this very body.
bool Holds(const ModelData_Part& part, const TopoDS_Shape& shape)
{
    const ModelData_BRepRepresentation rep = part.BRepRepresentation();
    if (rep.IsNull()) {
        return false;
    }
    for (const ModelData_Body& body : rep.Get()) {
        // IsSame ignores orientation but needs the same underlying shape and location, so a
        // rebuilt copy would not count as kept.
        if (body.ToOCC().IsSame(shape)) {
            return true;
        }
    }
    return false;
}

// Looks at the roots themselves and does not descend into assemblies. It returns a null part when
// no root is a part, which the caller tests for.
ModelData_Part FirstPart(const ModelData_Model& model)
{
    for (const ModelData_SceneGraphElement& root : model.Roots()) {
        if (root.IsPart()) {
            return ModelData_Part::Cast(root);
        }
    }
    return ModelData_Part(nullptr);
}

} // namespace

// Every tool that measures boxes, beside a real 10 cube and an unbounded body: the
// unbounded body is unmeasurable and counts for nothing.
TEST(ModelAlgoBoundingBox, UnboundedShapesAreUnmeasurableForEveryToolThatMeasuresBoxes)
{
    for (const UnboundedCase& c : UnboundedCases()) {
        SCOPED_TRACE(c.Name);
        const TopoDS_Shape cube = test::MakeCube(0, 0, 0, 10);

        // The core: the shape alone gives nothing, beside the cube the cube's box.
        ModelData_Box alone;
        ModelAlgo_BoundingBox::Compute(ModelData_Shape(c.Shape), alone);
        EXPECT_TRUE(alone.IsInfinite());
        ModelData_Box placed;
        // Moving the shape must not turn its huge coordinates into something that passes for a
        // finite box.
        ModelAlgo_BoundingBox::Compute(ModelData_Shape(c.Shape), ModelData_Transformation(ModelData_Vector(1, 2, 3)),
                                       placed);
        EXPECT_TRUE(placed.IsInfinite());
        ModelData_Model model;
        // Both bodies go into one part, so the box of the cube has to survive a neighbour that
        // cannot be measured.
        model.AddRoot(test::MakePart("p", cube, c.Shape));
        ModelData_Box modelBox;
        ModelAlgo_BoundingBox::Compute(model, modelBox);
        ExpectBox(modelBox, 0, 0, 0, 10, 10, 10, 1e-9);

        // Small bodies: both kept in both modes (the cube is the whole measured model).
        for (bool aware : {false, true}) {
            SCOPED_TRACE(aware ? "aware" : "size only");
            ModelSimplifier_SmallBodiesRemoverTool tool;
            tool.SetRemovalIsVisualQualityAware(aware);
            const ModelData_Part part = FirstPart(tool.Perform(model));
            ASSERT_FALSE(part.IsNull());
            EXPECT_TRUE(Holds(part, cube));
            EXPECT_TRUE(Holds(part, c.Shape));
        }

        // Mesh simplifier: a sphere's mesh beside the unbounded B-rep and a polyline that
        // runs out to OCCT's infinity is decimated as it is on its own (the decimation
        // settings follow the measured model size).
        const ModelData_IndexedTriangleSet mesh = test::MeshShape(BRepPrimAPI_MakeSphere(5.0).Shape(), 0.01, 0.1);
        ModelData_PolyRepresentation poly;
        poly.Add(mesh);
        ModelData_Part meshPart("mesh");
        meshPart.AddRepresentation(poly);
        ModelData_Part unbounded = test::MakePart("unbounded", c.Shape);
        ModelData_PolyLineSet ray;
        // Precision::Infinite() is 2e100, a finite double, so the ray looks like ordinary data
        // unless its size is checked.
        const ModelData_Point rayPoints[] = {ModelData_Point(0, 0, 0), ModelData_Point(Precision::Infinite(), 0, 0)};
        ray.AddPolyLine(rayPoints, 2);
        ModelData_PolyRepresentation rayPoly;
        rayPoly.Add(ray);
        unbounded.AddRepresentation(rayPoly);
        ModelData_Model alongside;
        ModelData_Assembly root("root");
        // The mesh is placed without a transformation, so it has the same coordinates as in the
        // model that holds it alone.
        root.AddInstance(meshPart);
        root.AddInstance(unbounded);
        alongside.AddRoot(root);
        ModelData_Model onItsOwn;
        onItsOwn.AddRoot(meshPart);
        ModelSimplifier_MeshSimplifier simplifier;
        // Counts triangles over the parts visited in a model. Parts without a polygonal
        // representation add nothing.
        const auto triangles = [](const ModelData_Model& m) {
            std::size_t n = 0;
            struct Counter : ModelData_Model::VoidElementVisitor
            {
                // A local struct cannot use the variables of the enclosing function, so the total
                // is reached through a pointer that must be set before Accept.
                std::size_t* N;
                void Visit(const ModelData_Part& p) override
                {
                    const ModelData_PolyRepresentation r = p.PolyRepresentation(ModelData_RM_Poly);
                    if (!r.IsNull()) {
                        for (const ModelData_PolyVertexSet& s : r.Get()) {
                            // The type check makes the downcast below valid, and it passes over
                            // the polyline set.
                            if (s.TypeId() == ModelData_IndexedTriangleSet::GetTypeId()) {
                                *N += static_cast<const ModelData_IndexedTriangleSet&>(s).NumberOfFaces();
                            }
                        }
                    }
                }
            } counter;
            counter.N = &n;
            m.Accept(counter);
            return n;
        };
        // A model size taken from the ray would change the decimation and with it the count. The
        // neighbour itself holds no triangles, so the totals can be compared directly.
        EXPECT_EQ(triangles(simplifier.Perform(alongside)), triangles(simplifier.Perform(onItsOwn)));

        // Projector: a result or a clear exception, never a hang; the cube's outline stays.
        ModelProjector_Projector projector;
        // Either outcome passes: a projection that still has the cube in it, or
        // std::invalid_argument. Another exception type is not caught and fails the test.
        try {
            projector.LoadModel(model);
            const ModelProjector_ProjectedModel projection =
                projector.Perform(ModelData_Plane(ModelData_Point(0, 0, 100), ModelData_Direction(0, 0, 1)));
            std::size_t curves = 0;
            for (ModelProjector_ProjectedModel::CurveIterator it(projection); it.HasNext(); it.Next()) {
                ++curves;
            }
            // Seen along Z the cube is a square, so at least its four sides must appear; the
            // unbounded shape may add more.
            EXPECT_GE(curves, 4u) << "the cube's outline";
        } catch (const std::invalid_argument&) {
        }
    }
}
