// The collecting-visitor base: every occurrence of every part once, with its placement.
#include "ModelSimplifierImpl_CollectingVisitor.hxx"
#include "VornaTestFixtures.hxx"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorna;

namespace {

class OccurrenceCollector : public internal::ModelSimplifierImpl_CollectingVisitor
{
public:
    // Names and Placements grow together, so the same index in both describes one occurrence.
    std::vector<std::string> Names;
    std::vector<ModelData_Transformation> Placements;

protected:
    // The base class does the walking and calls this hook with the part's complete placement, so
    // the collector needs no transformation stack of its own.
    void VisitPart(const ModelData_Part& part, const ModelData_Transformation& trsf) override
    {
        Names.push_back(part.Name().ToUtf8());
        Placements.push_back(trsf);
    }
};

ModelData_Transformation Translation(double x, double y, double z)
{
    return ModelData_Transformation(ModelData_Vector(x, y, z));
}

} // namespace

TEST(CollectingVisitor, VisitsEveryOccurrenceWithItsAccumulatedTransformation)
{
    const ModelData_Part p = test::MakePart("P", test::MakeCube(0, 0, 0, 1));
    const ModelData_Part q = test::MakePart("Q", test::MakeCube(0, 0, 0, 1));
    ModelData_Assembly sub("S");
    sub.AddInstance(q, Translation(1, 0, 0));
    ModelData_Assembly root("A");
    root.AddInstance(p, Translation(10, 0, 0));
    // S is instanced twice, so its single part Q must be reported twice, each time with a
    // different placement.
    root.AddInstance(sub, Translation(0, 20, 0));
    root.AddInstance(sub, Translation(0, 40, 0));
    ModelData_Model model;
    model.AddRoot(root);
    // P is also a root, with no instance above it. Any transformation left over from walking A
    // would show up in its placement.
    model.AddRoot(p);

    OccurrenceCollector collector;
    model.Accept(collector);
    EXPECT_EQ(collector.Names, (std::vector<std::string>{"P", "Q", "Q", "P"}));
    ASSERT_EQ(collector.Placements.size(), 4u);
    EXPECT_EQ(collector.Placements[0], Translation(10, 0, 0));
    // The translations along the path add up: (0, 20, 0) from the instance of S and (1, 0, 0) from
    // the instance of Q.
    EXPECT_EQ(collector.Placements[1], Translation(1, 20, 0));
    EXPECT_EQ(collector.Placements[2], Translation(1, 40, 0));
    EXPECT_TRUE(collector.Placements[3].IsIdentity()); // the stack is back to its seed

    // A rotation applies after the child's own translation: parent * child.
    gp_Trsf turn;
    turn.SetRotation(gp::OZ(), M_PI / 2);
    ModelData_Assembly turned("T");
    turned.AddInstance(q, Translation(1, 0, 0));
    ModelData_Model rotated;
    // The root is itself an instance here, so its own transformation has to count as well.
    rotated.AddRoot(ModelData_Instance(turned, ModelData_Transformation(turn)));
    OccurrenceCollector second;
    rotated.Accept(second);
    ASSERT_EQ(second.Placements.size(), 1u);
    // Q is moved to (1, 0, 0) and then turned by 90 degrees to (0, 1, 0). In the opposite order it
    // would stay at (1, 0, 0).
    EXPECT_NEAR(second.Placements[0].Translation().X(), 0.0, 1e-12);
    EXPECT_NEAR(second.Placements[0].Translation().Y(), 1.0, 1e-12);
}
