// The model-rebuild frame: sharing and per-occurrence modes, drop rules, attribute and
// layer transfer, and the input model left untouched.
#include "ModelSimplifierImpl_ModelProcessor.hxx"
#include "ModelSimplifierImpl_RebuildModel.hxx"
#include "VornaTestFixtures.hxx"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna;
using internal::ModelSimplifierImpl_RebuildModel;

namespace {

// Records every call; returns null for the parts named in NullFor, an empty part for
// those in EmptyFor, and otherwise a part holding a new B-rep with the source's bodies.
class ScriptedProcessor : public internal::AdvancedGeomImpl_PartProcessor
{
public:
    // Source is the part handed to Process, kept so that a test can compare it with the fixture's
    // own part; Trsf is the placement that came with it.
    struct Call
    {
        ModelData_Part Source;
        ModelData_Transformation Trsf;
    };

    // The call is recorded before the outcome is chosen, so calls that throw or return null count
    // as well; the call counts in DropRules rely on this. ThrowFor is tested first, then NullFor,
    // then EmptyFor. The result gets no name, appearance, properties or layers, so whatever the
    // tests find of these on an output part was put there by the rebuild.
    ModelData_Part Process(const ModelData_Part& source, const ModelData_Transformation& trsf) override
    {
        Calls.push_back({source, trsf});
        const std::string name = source.Name().ToUtf8();
        if (name == ThrowFor) {
            throw std::runtime_error("processor failure");
        }
        if (NullFor.count(name)) {
            return nullptr;
        }
        ModelData_Part result;
        // A source without a B-rep takes the same path as one in EmptyFor: the returned part is
        // not null but has no representation, which the rebuild has to tell apart from a dropped
        // part.
        if (!EmptyFor.count(name) && !source.BRepRepresentation().IsNull()) {
            ModelData_BRepRepresentation rep;
            for (const ModelData_Body& body : source.BRepRepresentation().Get()) {
                rep.Add(body);
            }
            result.AddRepresentation(rep);
        }
        return result;
    }

    // Matches by name, not by part object, and keeps call order, so in per-occurrence mode element
    // 0 belongs to the first occurrence met and element 1 to the second.
    std::vector<Call> CallsFor(const std::string& name) const
    {
        std::vector<Call> calls;
        for (const Call& call : Calls) {
            if (call.Source.Name().ToUtf8() == name) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // Grows over the processor's whole life and is not cleared between rebuilds, so a test that
    // checks counts needs a fresh processor for each rebuild.
    std::vector<Call> Calls;
    // Keyed by part name, so one entry covers every occurrence of that part. A name in both sets
    // gives null, because NullFor is tested first.
    std::set<std::string> NullFor;
    std::set<std::string> EmptyFor;
    std::string ThrowFor;
};

ModelData_Transformation Translation(double x, double y, double z)
{
    return ModelData_Transformation(ModelData_Vector(x, y, z));
}

// Root assembly "A" holding P at identity and at (10,0,0), and sub-assembly S (holding
// Q at (1,0,0)) at (0,20,0) and (0,40,0). P has an appearance, a property table and is
// in layer "LP"; S is in layer "LS"; the first instance of S is in "LP" too.
struct AssemblyFixture
{
    // The elements are kept as members so that tests can compare output objects with the input's
    // own, such as f.P, f.Red or f.LP.
    ModelData_Model Model{Base_UTF16String("input")};
    ModelData_Part P = test::MakePart("P", test::MakeCube(0, 0, 0, 1));
    ModelData_Part Q = test::MakePart("Q", test::MakeCube(0, 0, 0, 2));
    ModelData_Assembly S{Base_UTF16String("S")};
    ModelData_Assembly A{Base_UTF16String("A")};
    ModelData_Appearance Red{ModelData_Color(1, 0, 0)};
    ModelData_PropertyTable Props;
    ModelData_Layer LP{Base_UTF16String("LP")};
    ModelData_Layer LS{Base_UTF16String("LS")};

    AssemblyFixture()
    {
        Props.Add("mass", 2.5);
        P.SetAppearance(Red);
        P.AddProperties(Props);
        P.AddToLayer(LP);
        S.AddToLayer(LS);
        S.AddInstance(Q, Translation(1, 0, 0), "iQ");
        // Instance order matters: the tests index iP1, iP2, iS1 and iS2 as 0 to 3, and the
        // expected order of calls and layers follows from P coming before S.
        A.AddInstance(P, ModelData_Transformation(), "iP1");
        A.AddInstance(P, Translation(10, 0, 0), "iP2");
        // AddToLayer acts on the instance that AddInstance returns, not on S. LP thus has two
        // carriers, the part P and the instance iS1, and the output must still list it once.
        A.AddInstance(S, Translation(0, 20, 0), "iS1").AddToLayer(LP);
        A.AddInstance(S, Translation(0, 40, 0), "iS2");
        Model.AddRoot(A);
        // The layers are registered on the model as well as on the elements. The output's list is
        // expected to follow the surviving elements, not this list: DropRules wants no layers at
        // all once both parts are dropped.
        Model.AddLayer(LP);
        Model.AddLayer(LS);
    }
};

// Everything an observer of a model can read, object identities included.
void Describe(const ModelData_SceneGraphElement& e, std::ostream& out, int depth)
{
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << e.ImplHandle().get() << ' ' << e.Name()
        << " app=" << e.Appearance().ImplHandle().get() << " props=" << e.Properties().ImplHandle().get() << " layers=";
    for (const ModelData_Layer& layer : e.Layers()) {
        out << layer.ImplHandle().get() << ':' << layer.Name() << ',';
    }
    if (e.IsPart()) {
        const ModelData_Part part = ModelData_Part::Cast(e);
        out << " brep=" << part.BRepRepresentation().ImplHandle().get() << '\n';
    } else if (e.IsInstance()) {
        const ModelData_Instance instance = ModelData_Instance::Cast(e);
        out << " t=" << instance.Transformation().Translation().X() << ','
            << instance.Transformation().Translation().Y() << '\n';
        // An instance may have no reference, like the root "unset" in RootsOfEveryKind; it is
        // written but not descended into.
        if (!instance.Reference().IsNull()) {
            Describe(instance.Reference(), out, depth + 1);
        }
    } else {
        out << '\n';
        for (const ModelData_Instance& instance : ModelData_Assembly::Cast(e).Instances()) {
            Describe(instance, out, depth + 1);
        }
    }
}

// Roots are written in model order from depth 0, so adding, removing or reordering roots or layers
// shows up as a difference in the text.
std::string Describe(const ModelData_Model& model)
{
    std::ostringstream out;
    out << model.Name() << " layers=";
    for (const ModelData_Layer& layer : model.Layers()) {
        out << layer.ImplHandle().get() << ':' << layer.Name() << ',';
    }
    out << '\n';
    for (const auto& root : model.Roots()) {
        Describe(root, out, 0);
    }
    return out.str();
}

// Keeps instance order, so one comparison with a list checks both which instances survived and how
// they are ordered.
std::vector<std::string> InstanceNames(const ModelData_Assembly& assembly)
{
    std::vector<std::string> names;
    for (const ModelData_Instance& instance : assembly.Instances()) {
        names.push_back(instance.Name().ToUtf8());
    }
    return names;
}

// Gives names only; a test that cares about the layer object itself, as for f.LP, has to compare
// the handles separately.
std::vector<std::string> LayerNames(const std::vector<ModelData_Layer>& layers)
{
    std::vector<std::string> names;
    names.reserve(layers.size());
    for (const ModelData_Layer& layer : layers) {
        names.push_back(layer.Name().ToUtf8());
    }
    return names;
}

ModelData_SceneGraphElement RefOf(const ModelData_Assembly& assembly, std::size_t index)
{
    return assembly.Instances().at(index).Reference();
}

} // namespace

TEST(ModelProcessor, SharedModeKeepsInstancingAndAttributesAndLeavesTheInputAlone)
{
    AssemblyFixture f;
    // The snapshot has to be taken before the rebuild, since the comparison afterwards is what
    // reveals a write to the input.
    const std::string before = Describe(f.Model);
    ScriptedProcessor processor;
    const ModelData_Model out = ModelSimplifierImpl_RebuildModel(f.Model, processor);

    EXPECT_EQ(Describe(f.Model), before);
    // The input model is named "input", but the model's name is not carried over, unlike the names
    // of its elements.
    EXPECT_TRUE(out.Name().IsEmpty());
    ASSERT_EQ(out.NumberOfRoots(), 1u);
    const ModelData_Assembly a = ModelData_Assembly::Cast(out.Roots()[0]);
    ASSERT_FALSE(a.IsNull());
    EXPECT_NE(a, f.A);
    EXPECT_EQ(a.Name().ToUtf8(), "A");
    EXPECT_EQ(InstanceNames(a), (std::vector<std::string>{"iP1", "iP2", "iS1", "iS2"}));
    // Instances are rebuilt even where their reference is shared: each is a new object with the
    // old placement at the old position.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE(a.Instances()[i], f.A.Instances()[i]);
        EXPECT_EQ(a.Instances()[i].Transformation(), f.A.Instances()[i].Transformation());
    }

    // One new P behind both P instances, carrying P's name and attributes.
    const ModelData_Part p = ModelData_Part::Cast(RefOf(a, 0));
    ASSERT_FALSE(p.IsNull());
    EXPECT_EQ(RefOf(a, 1), p);
    EXPECT_NE(p, f.P);
    EXPECT_EQ(p.Name().ToUtf8(), "P");
    EXPECT_EQ(p.Appearance(), f.Red);
    EXPECT_EQ(p.Properties(), f.Props);
    EXPECT_EQ(LayerNames(p.Layers()), std::vector<std::string>{"LP"});
    EXPECT_EQ(p.BRepRepresentation().Get().Size(), 1u);

    // One new S behind both S instances, visited once.
    const ModelData_Assembly s = ModelData_Assembly::Cast(RefOf(a, 2));
    ASSERT_FALSE(s.IsNull());
    EXPECT_EQ(RefOf(a, 3), s);
    EXPECT_EQ(s.Name().ToUtf8(), "S");
    EXPECT_EQ(LayerNames(s.Layers()), std::vector<std::string>{"LS"});
    ASSERT_EQ(s.NumberOfInstances(), 1u);
    EXPECT_EQ(RefOf(s, 0).Name().ToUtf8(), "Q");
    // LP sits on the instance iS1 itself, while the assembly behind it has only LS, so the layers
    // of an instance and of its reference must not be mixed.
    EXPECT_EQ(LayerNames(a.Instances()[2].Layers()), std::vector<std::string>{"LP"});

    // Each distinct part processed once, with its first occurrence's placement.
    ASSERT_EQ(processor.Calls.size(), 2u);
    EXPECT_EQ(processor.Calls[0].Source, f.P);
    EXPECT_TRUE(processor.Calls[0].Trsf.IsIdentity());
    EXPECT_EQ(processor.Calls[1].Source, f.Q);
    // Placements accumulate from the root down: Q at (1,0,0) inside S at (0,20,0) gives (1,20,0).
    EXPECT_EQ(processor.Calls[1].Trsf, Translation(1, 20, 0));

    // Each layer once, the very layer objects of the input.
    ASSERT_EQ(LayerNames(out.Layers()), (std::vector<std::string>{"LP", "LS"}));
    EXPECT_EQ(out.Layers()[0], f.LP);
}

// Three occurrences would expose a transfer repeated at each one: the property tables could be
// merged, or L1 and L2 added again, on the new part or on the source.
TEST(ModelProcessor, ReusedPartMetManyTimesCarriesItsAttributesOnce)
{
    ModelData_Model model;
    ModelData_Part part = test::MakePart("P", test::MakeCube(0, 0, 0, 1));
    ModelData_PropertyTable props;
    props.Add("material", Base_UTF16String("steel"));
    ModelData_Layer l1("L1"), l2("L2");
    part.AddProperties(props);
    part.AddToLayer(l1);
    part.AddToLayer(l2);
    ModelData_Assembly root("root");
    for (int i = 0; i < 3; ++i) {
        // The occurrences lie at x = 0, 1 and 2 and differ in placement alone, which in shared
        // mode is no reason for a second call.
        root.AddInstance(part, Translation(i, 0, 0));
    }
    model.AddRoot(root);

    ScriptedProcessor processor;
    const ModelData_Model out = ModelSimplifierImpl_RebuildModel(model, processor);
    const ModelData_Assembly a = ModelData_Assembly::Cast(out.Roots().at(0));
    const ModelData_Part p = ModelData_Part::Cast(RefOf(a, 0));
    EXPECT_EQ(RefOf(a, 2), p);
    EXPECT_EQ(processor.Calls.size(), 1u);
    EXPECT_EQ(p.Properties(), props); // the same table, not a merge of copies
    EXPECT_EQ(p.Properties().NumberOfProperties(), 1u);
    EXPECT_EQ(LayerNames(p.Layers()), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(LayerNames(out.Layers()), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(LayerNames(part.Layers()), (std::vector<std::string>{"L1", "L2"}));
}

// Passing true switches reuse off: both P occurrences and both walks of S yield new objects, so
// four calls are made instead of two, and each copy needs the name and attributes transferred
// anew.
TEST(ModelProcessor, PerOccurrenceModeProcessesEveryOccurrenceWithItsPlacement)
{
    AssemblyFixture f;
    const std::string before = Describe(f.Model);
    ScriptedProcessor processor;
    const ModelData_Model out = ModelSimplifierImpl_RebuildModel(f.Model, processor, true);

    EXPECT_EQ(Describe(f.Model), before);
    const ModelData_Assembly a = ModelData_Assembly::Cast(out.Roots().at(0));
    ASSERT_EQ(a.NumberOfInstances(), 4u);
    const ModelData_Part p1 = ModelData_Part::Cast(RefOf(a, 0));
    const ModelData_Part p2 = ModelData_Part::Cast(RefOf(a, 1));
    const ModelData_Assembly s1 = ModelData_Assembly::Cast(RefOf(a, 2));
    const ModelData_Assembly s2 = ModelData_Assembly::Cast(RefOf(a, 3));
    ASSERT_FALSE(p1.IsNull() || p2.IsNull() || s1.IsNull() || s2.IsNull());
    EXPECT_NE(p1, p2);
    EXPECT_NE(s1, s2);
    // Reuse must not come back one level down: the Q under each copy of S is a part of its own.
    EXPECT_NE(RefOf(s1, 0), RefOf(s2, 0));
    for (const ModelData_Part& p : {p1, p2}) {
        EXPECT_EQ(p.Name().ToUtf8(), "P");
        EXPECT_EQ(p.Appearance(), f.Red);
        EXPECT_EQ(LayerNames(p.Layers()), std::vector<std::string>{"LP"});
    }
    for (const ModelData_Assembly& s : {s1, s2}) {
        EXPECT_EQ(s.Name().ToUtf8(), "S");
        EXPECT_EQ(LayerNames(s.Layers()), std::vector<std::string>{"LS"});
    }

    const auto pCalls = processor.CallsFor("P");
    ASSERT_EQ(pCalls.size(), 2u);
    EXPECT_TRUE(pCalls[0].Trsf.IsIdentity());
    EXPECT_EQ(pCalls[1].Trsf, Translation(10, 0, 0));
    const auto qCalls = processor.CallsFor("Q");
    ASSERT_EQ(qCalls.size(), 2u);
    EXPECT_EQ(qCalls[0].Trsf, Translation(1, 20, 0));
    // Q at (1,0,0) inside the second S at (0,40,0), the occurrence for which shared mode makes no
    // call.
    EXPECT_EQ(qCalls[1].Trsf, Translation(1, 40, 0));
    // Two new P and two new S still contribute each layer only once.
    EXPECT_EQ(LayerNames(out.Layers()), (std::vector<std::string>{"LP", "LS"}));
}

// What survives when the processor drops or empties parts of the assembly fixture.
TEST(ModelProcessor, DropRules)
{
    struct Case
    {
        const char* Label;
        std::set<std::string> NullFor;
        std::set<std::string> EmptyFor;
        bool PerOccurrence;
        std::vector<std::string> RootInstances; // empty: no root at all
        std::vector<std::string> Layers;
        // Counts calls of Process, those answered with null included, so a reused null result
        // shows as 1 and a repeated request as 2.
        std::size_t PCalls;
        std::size_t QCalls;
    };
    // Layer lists follow the order in which survivors are completed. With P kept, its LP comes
    // first. With P null, S is the first survivor and its LS precedes the LP of its instance iS1,
    // hence LS, LP. With Q null, LS goes with S, while LP stays because P still carries it.
    const Case cases[] = {
        // Q dropped: S left empty vanishes with both of its instances; the null result
        // is not recomputed at the second occurrence of S, whose children are not visited.
        {"null Q, shared", {"Q"}, {}, false, {"iP1", "iP2"}, {"LP"}, 1, 1},
        {"null Q, per occurrence", {"Q"}, {}, true, {"iP1", "iP2"}, {"LP"}, 2, 2},
        // A null result is stored and reused, not asked for again.
        {"null P, shared", {"P"}, {}, false, {"iS1", "iS2"}, {"LS", "LP"}, 1, 1},
        // Layer LS belonged only to S: it is missing from the output.
        {"null P and Q: the root assembly vanishes", {"P", "Q"}, {}, false, {}, {}, 1, 1},
        // A part without representations stays, named and with its attributes.
        {"empty P and Q", {}, {"P", "Q"}, false, {"iP1", "iP2", "iS1", "iS2"}, {"LP", "LS"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Each case gets its own fixture and processor, so call counts start at zero and no case
        // sees another's objects.
        AssemblyFixture f;
        const std::string before = Describe(f.Model);
        ScriptedProcessor processor;
        processor.NullFor = c.NullFor;
        processor.EmptyFor = c.EmptyFor;
        const ModelData_Model out = ModelSimplifierImpl_RebuildModel(f.Model, processor, c.PerOccurrence);
        EXPECT_EQ(Describe(f.Model), before);
        EXPECT_EQ(processor.CallsFor("P").size(), c.PCalls);
        EXPECT_EQ(processor.CallsFor("Q").size(), c.QCalls);
        EXPECT_EQ(LayerNames(out.Layers()), c.Layers);
        // With no root left there is no assembly to index, so the checks below would have nothing
        // to work on.
        if (c.RootInstances.empty()) {
            EXPECT_TRUE(out.IsEmpty());
            continue;
        }
        ASSERT_EQ(out.NumberOfRoots(), 1u);
        const ModelData_Assembly a = ModelData_Assembly::Cast(out.Roots()[0]);
        EXPECT_EQ(InstanceNames(a), c.RootInstances);
        // Dropping a reference must take its instance along; an instance left pointing at nothing
        // fails here.
        for (const ModelData_Instance& instance : a.Instances()) {
            ASSERT_FALSE(instance.Reference().IsNull());
        }
        if (!c.EmptyFor.empty()) {
            const ModelData_Part p = ModelData_Part::Cast(RefOf(a, 0));
            EXPECT_FALSE(p.HasRepresentations());
            EXPECT_EQ(p.Name().ToUtf8(), "P");
            EXPECT_EQ(p.Properties(), f.Props);
            // Goes from iS1 (index 2) to S and on to its only instance, showing that an emptied
            // part, unlike a null one, keeps the assembly around it alive.
            EXPECT_EQ(ModelData_Part::Cast(RefOf(ModelData_Assembly::Cast(RefOf(a, 2)), 0)).Name().ToUtf8(), "Q");
        }
    }
}

TEST(ModelProcessor, RootsOfEveryKind)
{
    // Empty model: empty result, no name, no layers.
    {
        ScriptedProcessor processor;
        const ModelData_Model out = ModelSimplifierImpl_RebuildModel(ModelData_Model("named"), processor);
        EXPECT_TRUE(out.IsEmpty());
        EXPECT_TRUE(out.Name().IsEmpty());
        EXPECT_TRUE(out.Layers().empty());
    }
    // A root part, a root instance of a part, a root instance of a dropped part and a
    // root instance without a reference.
    ModelData_Model model("named");
    ModelData_Part rootPart = test::MakePart("R", test::MakeCube(0, 0, 0, 1));
    ModelData_Appearance blue(ModelData_Color(0, 0, 1));
    ModelData_Layer layer("L");
    rootPart.SetAppearance(blue);
    rootPart.AddToLayer(layer);
    // The part is created in place, so this instance is its only occurrence; layer L is put on the
    // instance, while "I" itself has none.
    ModelData_Instance rootInstance(test::MakePart("I", test::MakeCube(0, 0, 0, 1)), Translation(0, 0, 5), "iI");
    rootInstance.AddToLayer(layer);
    model.AddRoot(rootPart);
    model.AddRoot(rootInstance);
    model.AddRoot(
        ModelData_Instance(test::MakePart("gone", test::MakeCube(0, 0, 0, 1)), Translation(0, 0, 7), "iGone"));
    // Built from a name alone, so it has no reference and gives the processor nothing to handle.
    model.AddRoot(ModelData_Instance(Base_UTF16String("unset")));
    const std::string before = Describe(model);

    ScriptedProcessor processor;
    processor.NullFor = {"gone"};
    const ModelData_Model out = ModelSimplifierImpl_RebuildModel(model, processor);
    EXPECT_EQ(Describe(model), before);
    // Four roots go in and two come out, in input order: "iGone" falls with its null part and
    // "unset" for want of a reference.
    ASSERT_EQ(out.NumberOfRoots(), 2u);
    const ModelData_Part r = ModelData_Part::Cast(out.Roots()[0]);
    ASSERT_FALSE(r.IsNull());
    EXPECT_NE(r, rootPart);
    EXPECT_EQ(r.Name().ToUtf8(), "R");
    EXPECT_EQ(r.Appearance(), blue);
    EXPECT_EQ(LayerNames(r.Layers()), std::vector<std::string>{"L"});
    const ModelData_Instance i = ModelData_Instance::Cast(out.Roots()[1]);
    ASSERT_FALSE(i.IsNull());
    EXPECT_EQ(i.Name().ToUtf8(), "iI");
    EXPECT_EQ(i.Transformation(), Translation(0, 0, 5));
    EXPECT_EQ(i.Reference().Name().ToUtf8(), "I");
    // A root instance's own placement already counts towards the one passed to the processor.
    EXPECT_EQ(processor.CallsFor("I").at(0).Trsf, Translation(0, 0, 5));
    EXPECT_EQ(LayerNames(out.Layers()), std::vector<std::string>{"L"});
}

TEST(ModelProcessor, VisitorStateAndFailures)
{
    ScriptedProcessor processor;
    EXPECT_THROW(internal::ModelSimplifierImpl_ModelProcessor(nullptr), std::invalid_argument);
    // A null model handle is refused, whereas a model that merely has no roots is accepted and
    // gives an empty result, as RootsOfEveryKind shows.
    EXPECT_THROW(ModelSimplifierImpl_RebuildModel(ModelData_Model(nullptr), processor), std::invalid_argument);

    // Nothing has been visited yet: sharing is the default mode, and the output model can be
    // queried before any traversal.
    internal::ModelSimplifierImpl_ModelProcessor visitor(&processor);
    EXPECT_FALSE(visitor.PerOccurrence());
    EXPECT_TRUE(visitor.OutputModel().IsEmpty());
    EXPECT_TRUE(visitor.Layers().empty());

    // A failing processor: the exception leaves the rebuild, the input is unchanged.
    AssemblyFixture f;
    const std::string before = Describe(f.Model);
    // Q is reached after P, so the exception strikes when P has already been processed, and a
    // half-finished rebuild must still leave the input as it was.
    processor.ThrowFor = "Q";
    EXPECT_THROW(ModelSimplifierImpl_RebuildModel(f.Model, processor), std::runtime_error);
    EXPECT_EQ(Describe(f.Model), before);
}
