// The generator choice by representation and Mode, the representation finders, and the factory.
#include "ModelProjectorImpl_GeneratorFactory.hxx"
#include "ModelProjectorImpl_RepFinder.hxx"
#include "ModelProjectorImpl_SelectGeneratorKind.hxx"

#include "ProjectorTestModels.hxx"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorna;
using internal::ModelProjectorImpl_GeneratorKind;
using Kind = ModelProjectorImpl_GeneratorKind;

namespace {

Kind Choose(int mode, const ModelData_Model& model)
{
    ModelProjector_ProjectorParameters parameters;
    parameters.SetMode(static_cast<ModelProjector_ProjectorParameters::ModeType>(mode));
    return internal::SelectProjectionGeneratorKind(parameters, model);
}

// Records the parts the finder is shown.
class LoggingBRepFinder : public internal::ModelProjectorImpl_BRepRepFinder
{
public:
    std::vector<std::string> Visited;
    void Visit(const ModelData_Part& part) override
    {
        Visited.push_back(part.Name().ToUtf8());
        ModelProjectorImpl_BRepRepFinder::Visit(part);
    }
};

} // namespace

TEST(ModelProjectorGeneratorChoice, BRepOnlyAndEmptyModels)
{
    const ModelData_Model brep = test::MakeModel({test::MakePart("box", test::MakeCube(0, 0, 0, 1))});
    const ModelData_Model empty;
    const ModelData_Model bare = test::MakeModel({ModelData_Part(), ModelData_Part()});
    ModelData_Assembly assembly;
    assembly.AddInstance(ModelData_Part(), ModelData_Transformation());
    const ModelData_Model bareAssembly = test::MakeModel({assembly});

    for (int mode : {1, 0, 2, -1, 7}) {
        SCOPED_TRACE("Mode " + std::to_string(mode));
        EXPECT_EQ(Choose(mode, brep), Kind::BRep);
        EXPECT_EQ(Choose(mode, empty), Kind::None);
        EXPECT_EQ(Choose(mode, bare), Kind::None);
        EXPECT_EQ(Choose(mode, bareAssembly), Kind::None);
    }
}

TEST(ModelProjectorGeneratorChoice, ModeOrdersTheSearchAndOnlyTrianglesCountAsAMesh)
{
    using test::MakePolyPart;
    using test::MakeTriangleSet;
    const ModelData_PolyLineSet lines = test::MakePolyLineSet();

    // A part whose finest mesh is polylines and whose coarse mesh has triangles: the
    // finest mesh is the one the mesh generator would read, so it has no mesh to draw.
    ModelData_Part finePolylines = MakePolyPart("fine lines", {lines});
    test::AddPoly(finePolylines, {MakeTriangleSet()}, ModelData_RM_CoarseLOD);
    ModelData_Part coarseTriangles{Base_UTF16String("coarse")};
    test::AddPoly(coarseTriangles, {MakeTriangleSet()}, ModelData_RM_CoarseLOD);

    // Assembly: the first part has a mesh, the later ones B-rep bodies.
    ModelData_Assembly assembly;
    assembly.AddInstance(MakePolyPart("mesh", {MakeTriangleSet()}), ModelData_Transformation());
    assembly.AddInstance(test::MakePart("b1", test::MakeCube(0, 0, 0, 1)), ModelData_Transformation());
    assembly.AddInstance(test::MakePart("b2", test::MakeCube(2, 0, 0, 1)), ModelData_Transformation());

    struct Case
    {
        const char* label;
        ModelData_Model model;
        Kind mode1;     // with Mode 1
        Kind modeOther; // with Mode 0 (and any other value)
    };
    const Case cases[] = {
        {"B-rep and mesh in one part", test::MakeModel({MakePolyPart("both", {MakeTriangleSet()}, true)}), Kind::Poly,
         Kind::BRep},
        {"mesh only", test::MakeModel({MakePolyPart("mesh", {MakeTriangleSet()})}), Kind::Poly, Kind::Poly},
        {"polylines then triangles", test::MakeModel({MakePolyPart("mixed", {lines, MakeTriangleSet()})}), Kind::Poly,
         Kind::Poly},
        {"coarse mesh only", test::MakeModel({coarseTriangles}), Kind::Poly, Kind::Poly},
        {"polylines only", test::MakeModel({MakePolyPart("lines", {lines})}), Kind::None, Kind::None},
        {"empty triangle set", test::MakeModel({MakePolyPart("empty", {MakeTriangleSet(false)})}), Kind::None,
         Kind::None},
        {"empty poly representation", test::MakeModel({MakePolyPart("nothing", {})}), Kind::None, Kind::None},
        {"finest mesh polylines", test::MakeModel({finePolylines}), Kind::None, Kind::None},
        {"B-rep and polylines", test::MakeModel({MakePolyPart("lines", {lines}, true)}), Kind::BRep, Kind::BRep},
        {"mesh part, then B-rep parts", test::MakeModel({assembly}), Kind::Poly, Kind::BRep},
        {"polyline part, then mesh part",
         test::MakeModel({MakePolyPart("lines", {lines}), MakePolyPart("mesh", {MakeTriangleSet()})}), Kind::Poly,
         Kind::Poly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Choose(1, c.model), c.mode1);
        EXPECT_EQ(Choose(0, c.model), c.modeOther);
        EXPECT_EQ(Choose(7, c.model), c.modeOther);
    }
}

TEST(ModelProjectorGeneratorChoice, FinderStopsDescendingOnceFound)
{
    // root assembly { first -> part "p1" (B-rep), second -> assembly { -> part "p2" (B-rep) } }, root part "r".
    ModelData_Assembly inner;
    inner.AddInstance(test::MakePart("p2", test::MakeCube(0, 0, 0, 1)), ModelData_Transformation());
    ModelData_Assembly outer;
    outer.AddInstance(test::MakePart("p1", test::MakeCube(0, 0, 0, 1)), ModelData_Transformation());
    outer.AddInstance(inner, ModelData_Transformation());
    const ModelData_Model model = test::MakeModel({outer, ModelData_Part(Base_UTF16String("r"))});

    LoggingBRepFinder finder;
    EXPECT_TRUE(finder.VisitEnter(ModelData_Instance()));
    model.Accept(finder);
    EXPECT_TRUE(finder.Found());
    // p2 lies below an instance entered after the find; a root part is always shown.
    EXPECT_EQ(finder.Visited, (std::vector<std::string>{"p1", "r"}));
    EXPECT_FALSE(finder.VisitEnter(ModelData_Instance()));
    EXPECT_FALSE(finder.VisitEnter(ModelData_Assembly()));
}

TEST(ModelProjectorGeneratorChoice, FactoryMakesUnloadedGeneratorsAndNoneForKindNone)
{
    EXPECT_EQ(internal::CreateProjectionGenerator(Kind::None), nullptr);
    for (Kind kind : {Kind::BRep, Kind::Poly}) {
        const auto generator = internal::CreateProjectionGenerator(kind);
        if (!generator) {
            continue; // that generator is not part of this build: the projector yields the empty result
        }
        EXPECT_FALSE(generator->IsLoaded());
        EXPECT_TRUE(generator->BodyNames().empty());
        EXPECT_EQ(generator->Parameters().Mode(), ModelProjector_ProjectorParameters::PreferPoly);
        EXPECT_NE(internal::CreateProjectionGenerator(kind), generator); // a new one each time
    }
}
