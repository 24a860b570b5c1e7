// Contracts of the scene graph: visitor walk order, part construction, layers and attributes.
#include <ModelData/ModelData_Model.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// Records every call as a line, and answers VisitEnter from a per-name table.
class RecordingVisitor : public ModelData_Model::ElementVisitor
{
public:
    // One line per callback, in call order. The test compares the whole vector, so a missing,
    // extra or swapped call fails it.
    std::vector<std::string> Log;
    // Matching is by name alone, so two elements with the same name would both be refused.
    // MakeModel gives every element its own name.
    std::vector<std::string> Refuse; // names whose VisitEnter returns false

    // This callback returns nothing, so a part cannot be refused and leaves a single line instead
    // of an enter and leave pair.
    void Visit(const ModelData_Part& p) override { Log.push_back("part " + p.Name().ToUtf8()); }
    bool VisitEnter(const ModelData_Instance& i) override { return Enter("instance", i); }
    bool VisitEnter(const ModelData_Assembly& a) override { return Enter("assembly", a); }
    // The leave callbacks do not look at Refuse, so the log shows whether the walk also leaves an
    // element it was told not to enter.
    void VisitLeave(const ModelData_Instance& i) override { Log.push_back("leave instance " + i.Name().ToUtf8()); }
    void VisitLeave(const ModelData_Assembly& a) override { Log.push_back("leave assembly " + a.Name().ToUtf8()); }

private:
    // The line is logged before the name is looked up, so even a refused element leaves its
    // "enter" line. The expected logs of the refusing cases rely on this order.
    bool Enter(const char* kind, const ModelData_SceneGraphElement& e)
    {
        const std::string name = e.Name().ToUtf8();
        Log.push_back(std::string("enter ") + kind + " " + name);
        for (const auto& r : Refuse) {
            if (r == name) {
                return false;
            }
        }
        return true;
    }
};

// root assembly A { instance i1 -> part P, instance i2 -> assembly S { instance i3 -> part Q } }, then root part R
ModelData_Model MakeModel()
{
    ModelData_Model model("m");
    ModelData_Part p("P"), q("Q"), r("R");
    ModelData_Assembly a("A"), s("S");
    // The names i1 to i3 belong to the instances, not to what they refer to, so the log can tell
    // an instance from its part or assembly.
    s.AddInstance(q, ModelData_Transformation(), "i3");
    a.AddInstance(p, ModelData_Transformation(), "i1");
    a.AddInstance(s, ModelData_Transformation(), "i2");
    // Roots are walked in the order they are added, which is why "part R" closes every expected
    // log, even when A is refused.
    model.AddRoot(a);
    model.AddRoot(r);
    return model;
}

} // namespace

TEST(ModelDataVisitor, VisitsRootsInOrderAndLeavesEveryEnteredElement)
{
    struct Case
    {
        std::vector<std::string> refuse;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{},
         {"enter assembly A", "enter instance i1", "part P", "leave instance i1", "enter instance i2",
          "enter assembly S", "enter instance i3", "part Q", "leave instance i3", "leave assembly S",
          "leave instance i2", "leave assembly A", "part R"}},
        // A refused instance: its reference is skipped, but it is still left.
        {{"i2"},
         {"enter assembly A", "enter instance i1", "part P", "leave instance i1", "enter instance i2",
          "leave instance i2", "leave assembly A", "part R"}},
        // A refused assembly: its instances are skipped, but it is still left.
        {{"A"}, {"enter assembly A", "leave assembly A", "part R"}},
    };
    // One const model serves all cases, so a walk must not change it, or later cases would see a
    // different graph.
    const ModelData_Model model = MakeModel();
    for (const auto& c : cases) {
        // A fresh visitor for each case, because Log only grows and would otherwise carry over the
        // previous walk.
        RecordingVisitor visitor;
        visitor.Refuse = c.refuse;
        model.Accept(visitor);
        EXPECT_EQ(visitor.Log, c.expected);
    }
}

TEST(ModelDataVisitor, VoidVisitorEntersEverything)
{
    // Only Visit is overridden, so the count depends on the inherited VisitEnter answering true. P
    // sits one assembly deep, Q two deep and R is a root, which makes 3; if A were refused, only R
    // would be counted.
    struct PartCounter : ModelData_Model::VoidElementVisitor
    {
        int Parts = 0;
        void Visit(const ModelData_Part&) override { ++Parts; }
    } counter;
    MakeModel().Accept(counter);
    EXPECT_EQ(counter.Parts, 3);
}

TEST(ModelDataPart, DefaultIsValidAndEmptyNullIsConstructible)
{
    // A default-constructed part is a real, empty object. The null part further down has to be
    // asked for with nullptr.
    ModelData_Part part;
    EXPECT_FALSE(part.IsNull());
    EXPECT_TRUE(part.IsPart());
    EXPECT_FALSE(part.HasRepresentations());
    // Asking an empty part for a representation gives a null one instead of throwing, so callers
    // test the result with IsNull.
    EXPECT_TRUE(part.BRepRepresentation().IsNull());
    EXPECT_TRUE(part.PolyRepresentation(ModelData_RM_Any).IsNull());
    EXPECT_TRUE(part.Name().IsEmpty());

    ModelData_Part null(nullptr);
    EXPECT_TRUE(null.IsNull());
    // On a null part an accessor throws instead of returning an empty name. EXPECT_THROW also
    // accepts classes derived from std::logic_error, such as std::invalid_argument.
    EXPECT_THROW(null.Name(), std::logic_error);
    // Two default parts are distinct objects; copies share one.
    ModelData_Part other;
    // Both parts are empty, yet they differ: equality compares the object referred to, not its
    // contents.
    EXPECT_NE(part, other);
    ModelData_Part copy = part;
    // The rename goes through the copy and is read back through the original, so code that needs
    // an independent part cannot get one by plain copying.
    copy.SetName("renamed");
    EXPECT_EQ(part.Name(), Base_UTF16String("renamed"));
}

TEST(ModelDataPart, PolyRepresentationFollowsTheMask)
{
    ModelData_Part part;
    ModelData_PolyRepresentation medium, coarse;
    part.AddRepresentation(medium, ModelData_RM_MediumLOD);
    part.AddRepresentation(coarse, ModelData_RM_CoarseLOD);
    // Both representations match this mask and the medium one comes back. It was added first and
    // is also the more detailed, so this check does not tell which of the two decides.
    EXPECT_EQ(part.PolyRepresentation(ModelData_RM_Any), medium);
    EXPECT_EQ(part.PolyRepresentation(ModelData_RM_CoarseLOD), coarse);
    // There is no falling back to another level of detail: an unmatched mask gives null even
    // though two representations exist.
    EXPECT_TRUE(part.PolyRepresentation(ModelData_RM_FineLOD).IsNull());
    // The same representation was accepted above as ModelData_RM_CoarseLOD, so it is the mode that
    // is refused. Not every mask usable for a query can be used for storing.
    EXPECT_THROW(part.AddRepresentation(coarse, ModelData_RM_Poly), std::invalid_argument);
}

TEST(ModelDataLayers, MembershipLivesOnTheElementSide)
{
    ModelData_Layer layer("L");
    ModelData_Part inputPart("in");
    inputPart.AddToLayer(layer);
    ModelData_Model input;
    input.AddRoot(inputPart);
    input.AddLayer(layer);

    // Adding another model's element to the shared layer changes nothing on the input side.
    ModelData_Part outputPart("out");
    outputPart.AddToLayer(layer);
    outputPart.AddToLayer(layer); // idempotent
    EXPECT_EQ(outputPart.Layers().size(), 1u);
    EXPECT_EQ(inputPart.Layers().size(), 1u);
    EXPECT_EQ(input.Layers().size(), 1u);
    // The layer is shared by parts inside and outside the model, but sharing it must not pull
    // outputPart in as a second root.
    EXPECT_EQ(input.NumberOfRoots(), 1u);

    ModelData_SceneGraphElement::LayerIterator it(outputPart);
    // ASSERT stops the test here if the iterator is empty, so Next is not called without an
    // element to return.
    ASSERT_TRUE(it.HasNext());
    EXPECT_EQ(it.Next(), layer);
    EXPECT_FALSE(it.HasNext());

    // Adding a layer the model already has leaves the count at one.
    input.AddLayer(layer);
    EXPECT_EQ(input.Layers().size(), 1u);
}

TEST(ModelDataAttributes, AddPropertiesIsIdempotentAndNeverChangesSharedTables)
{
    ModelData_PropertyTable t1, t2;
    t1.Add("mass", 2.0);
    t2.Add("mass", 3.0);
    t2.Add("material", Base_UTF16String("steel"));

    ModelData_Assembly element("e");
    element.AddProperties(t1);
    // The second call with the same table must be a no-op: the element still reports t1, and t1
    // still has one property.
    element.AddProperties(t1);
    EXPECT_EQ(element.Properties(), t1);
    EXPECT_EQ(t1.NumberOfProperties(), 1u);

    // Both tables hold "mass", and the one added last wins. Merging {mass 2} with {mass 3,
    // material steel} gives two properties with mass 3. The result has to go into a new table,
    // since t1 may be in use by other elements and must keep mass 2.
    element.AddProperties(t2);
    const ModelData_PropertyTable combined = element.Properties();
    EXPECT_NE(combined, t1);
    EXPECT_EQ(combined.NumberOfProperties(), 2u);
    // std::get also checks the stored type: a mass held as anything but a double would throw
    // std::bad_variant_access.
    EXPECT_EQ(std::get<double>(*combined.Find("mass")), 3.0);
    EXPECT_EQ(t1.NumberOfProperties(), 1u);
    EXPECT_EQ(std::get<double>(*t1.Find("mass")), 2.0);
}

TEST(ModelDataInstance, ReferenceIsNullUntilSetAndNeverAnInstance)
{
    ModelData_Instance instance;
    EXPECT_TRUE(instance.Reference().IsNull());
    EXPECT_TRUE(instance.Transformation().IsIdentity());
    ModelData_Part part;
    instance.SetReference(part);
    // A scene graph Cast to the wrong kind gives a null handle, as the next line shows for the
    // assembly. Casts between shape kinds throw instead.
    EXPECT_EQ(ModelData_Part::Cast(instance.Reference()), part);
    EXPECT_TRUE(ModelData_Assembly::Cast(instance.Reference()).IsNull());
    // An instance may refer to a part or an assembly but not to another instance, so chains of
    // instances cannot arise.
    EXPECT_THROW(instance.SetReference(ModelData_Instance()), std::invalid_argument);
    ModelData_Model model;
    EXPECT_THROW(model.AddRoot(ModelData_Part(nullptr)), std::invalid_argument);
}

TEST(ModelDataAssembly, EveryLinkThatWouldCloseACycleIsRefused)
{
    // root -> sub -> leaf assembly; each way of making the graph contain itself.
    struct Case
    {
        const char* Name;
        // Each case gets all three handles and uses only those it needs. The last one is the
        // instance in root that refers to sub.
        std::function<void(ModelData_Assembly&, ModelData_Assembly&, ModelData_Instance&)> Link;
    };
    const Case cases[] = {
        {"an assembly instancing itself",
         [](ModelData_Assembly& root, ModelData_Assembly&, ModelData_Instance&) { root.AddInstance(root); }},
        {"through a sub-assembly",
         [](ModelData_Assembly& root, ModelData_Assembly& sub, ModelData_Instance&) { sub.AddInstance(root); }},
        {"an instance added before its reference",
         [](ModelData_Assembly& root, ModelData_Assembly& sub, ModelData_Instance&) {
             ModelData_Instance pending;
             // The instance has no target yet, so adding it closes no cycle. The cycle root -> sub
             // -> pending -> root arises only in SetReference, which therefore needs its own check
             // besides the one in AddInstance.
             sub.AddInstance(pending);
             pending.SetReference(root);
         }},
        {"an existing instance redirected",
         [](ModelData_Assembly& root, ModelData_Assembly&, ModelData_Instance& toSub) { toSub.SetReference(root); }},
        {"an instance of an assembly that holds it",
         [](ModelData_Assembly&, ModelData_Assembly& sub, ModelData_Instance&) {
             ModelData_Instance self;
             // The shortest form of the late cycle: the instance already sits in sub when sub
             // becomes its target, so the assembly holding the instance must count as one of its
             // ancestors.
             sub.AddInstance(self);
             self.SetReference(sub);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The graph is rebuilt for each case, so a link that wrongly succeeded cannot affect the
        // cases after it.
        ModelData_Assembly root("root");
        ModelData_Assembly sub("sub");
        ModelData_Part part("part");
        ModelData_Instance toSub = root.AddInstance(sub);
        // Sub is filled after root already refers to it. The walk below still finds the part, so
        // the instance refers to sub itself and not to a snapshot.
        sub.AddInstance(part);
        EXPECT_THROW(c.Link(root, sub, toSub), std::invalid_argument);
        // The graph is as it was, and a walk ends.
        ModelData_Model model;
        model.AddRoot(root);
        RecordingVisitor visitor;
        model.Accept(visitor);
        // There is one path to the part, root -> sub -> part, so it is logged once. A refused link
        // that left a second path behind would change the count.
        EXPECT_EQ(std::count(visitor.Log.begin(), visitor.Log.end(), "part part"), 1);
    }
    // Sharing without a cycle stays allowed: one sub-assembly twice, one instance twice.
    ModelData_Assembly root("root");
    ModelData_Assembly sub("sub");
    const ModelData_Instance once = root.AddInstance(sub);
    EXPECT_NO_THROW(root.AddInstance(sub));
    // The same instance object is added to root a second time. Only reachability of an element
    // from itself is refused, not repetition.
    EXPECT_NO_THROW(root.AddInstance(once));
    EXPECT_NO_THROW(sub.AddInstance(ModelData_Part("part")));
}
