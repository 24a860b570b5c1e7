// The tool base: handle semantics and the predicate slot.
#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

#include "ModelSimplifierImpl_SmallBodiesRemoverTool.hxx"
#include "VornaTestFixtures.hxx"

#include <gtest/gtest.h>

#include <memory>

using namespace vorna;

namespace {

// Checks how the tool base stores, shares and consults a shape predicate. AskingTool sends each
// body through its implementation's CanSimplifyShape and keeps the allowed ones, so the number of
// bodies in the result shows the answer, while CountingPredicate records how often it was asked.
// NoBaseTool stands for tools that have no implementation object to hold a predicate. The tests
// that count bodies use a model of one part with two bodies, so they expect either 2 or 0.
class CountingPredicate : public ModelSimplifier_ShapePredicate
{
public:
    explicit CountingPredicate(bool answer) : myAnswer(answer) {}
    bool CanSimplifyShape(const ModelData_Shape&) const override
    {
        ++Calls;
        return myAnswer;
    }
    bool CanSplitShape(const ModelData_Shape&) const override
    {
        ++Calls;
        return myAnswer;
    }
    // Mutable because both questions are const; they share this one counter.
    mutable int Calls = 0;

private:
    bool myAnswer;
};

// A tool over the small-bodies implementation whose Perform asks the predicate about
// every body and keeps the allowed ones: enough to observe the base's contracts.
class AskingTool : public ModelSimplifier_SimplifierTool
{
public:
    AskingTool()
        : ModelSimplifier_SimplifierTool(std::allocate_shared<internal::ModelSimplifierImpl_SmallBodiesRemoverTool>(
              Base_Allocator<internal::ModelSimplifierImpl_SmallBodiesRemoverTool>()))
    {
    }
    double Threshold() const { return Impl()->Threshold; }
    void SetThreshold(double value) { Impl()->Threshold = value; }

    // Each root gets an output part even when all its bodies are refused, so a full refusal shows
    // up as a part with 0 bodies and BodiesOfFirstRoot still has a root to read.
    ModelData_Model Perform(const ModelData_Model& model) const override
    {
        ModelData_Model result;
        for (const auto& root : model.Roots()) {
            const ModelData_Part part = ModelData_Part::Cast(root);
            ModelData_BRepRepresentation rep;
            for (const ModelData_Body& body : part.BRepRepresentation().Get()) {
                if (Impl()->CanSimplifyShape(body)) {
                    rep.Add(body);
                }
            }
            ModelData_Part out;
            out.AddRepresentation(rep);
            result.AddRoot(out);
        }
        return result;
    }

private:
    // The unchecked cast holds because the constructor always hands the base this implementation
    // type. The pointer is non-const even from a const tool, so a change made through it reaches
    // every copy sharing the implementation.
    internal::ModelSimplifierImpl_SmallBodiesRemoverTool* Impl() const
    {
        return static_cast<internal::ModelSimplifierImpl_SmallBodiesRemoverTool*>(myImpl.get());
    }
};

// A tool with no base implementation, like the splitter's, mesh simplifier's and recognizer's tools.
class NoBaseTool : public ModelSimplifier_SimplifierTool
{
public:
    ModelData_Model Perform(const ModelData_Model& model) const override { return model; }
};

ModelData_Model TwoBodyModel()
{
    ModelData_Model model;
    model.AddRoot(test::MakePart("p", test::MakeCube(0, 0, 0, 1), test::MakeCube(5, 0, 0, 1)));
    return model;
}

// Needs a model with at least one root, and that root must be a part with a BRep representation.
std::size_t BodiesOfFirstRoot(const ModelData_Model& model)
{
    return ModelData_Part::Cast(model.Roots().front()).BRepRepresentation().Get().Size();
}

} // namespace

TEST(SimplifierToolBase, PredicateSlotFollowsSetShapePredicate)
{
    AskingTool tool;
    const ModelData_Model model = TwoBodyModel();
    EXPECT_EQ(BodiesOfFirstRoot(tool.Perform(model)), 2u); // no predicate: everything allowed

    auto refuse = std::make_shared<CountingPredicate>(false);
    tool.SetShapePredicate(refuse);
    EXPECT_EQ(BodiesOfFirstRoot(tool.Perform(model)), 0u);
    // One question per body, two in all.
    EXPECT_EQ(refuse->Calls, 2);

    tool.SetShapePredicate(nullptr); // cleared: allowed again
    EXPECT_EQ(BodiesOfFirstRoot(tool.Perform(model)), 2u);
    // The count staying at 2 shows that the cleared predicate was not asked again.
    EXPECT_EQ(refuse->Calls, 2);
}

TEST(SimplifierToolBase, CopiesShareParametersAndPredicate)
{
    AskingTool tool;
    // The copy is made before anything is set, so what follows can only pass between the two tools
    // through the implementation they share.
    AskingTool copy = tool;
    copy.SetThreshold(0.5);
    EXPECT_EQ(tool.Threshold(), 0.5);

    auto refuse = std::make_shared<CountingPredicate>(false);
    std::weak_ptr<CountingPredicate> watch = refuse;
    tool.SetShapePredicate(refuse);
    refuse.reset(); // the tool keeps the caller's predicate alive
    ASSERT_FALSE(watch.expired());
    // The predicate was set on `tool` after the copy was made, yet it refuses both bodies through
    // `copy`: the slot is shared, not duplicated.
    EXPECT_EQ(BodiesOfFirstRoot(copy.Perform(TwoBodyModel())), 0u);
}

TEST(SimplifierToolBase, SetShapePredicateOnAToolWithoutBaseImplementationDoesNothing)
{
    NoBaseTool tool;
    auto refuse = std::make_shared<CountingPredicate>(false);
    EXPECT_NO_THROW(tool.SetShapePredicate(refuse));
    const ModelData_Model model = TwoBodyModel();
    EXPECT_EQ(tool.Perform(model), model);
    EXPECT_EQ(refuse->Calls, 0);
    // A count of 1 leaves the local pointer as the sole owner.
    EXPECT_EQ(refuse.use_count(), 1); // nothing stored
}

// The exception leaves Perform while the result is still being built, so the caller receives no
// partial model.
TEST(SimplifierToolBase, ThrowingPredicatePropagatesOutOfPerform)
{
    struct Throwing : ModelSimplifier_ShapePredicate
    {
        bool CanSimplifyShape(const ModelData_Shape&) const override { throw std::runtime_error("refused"); }
        bool CanSplitShape(const ModelData_Shape&) const override { return true; }
    };
    AskingTool tool;
    tool.SetShapePredicate(std::make_shared<Throwing>());
    EXPECT_THROW(tool.Perform(TwoBodyModel()), std::runtime_error);
}
