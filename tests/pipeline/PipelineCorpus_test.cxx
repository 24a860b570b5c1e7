// The default preset pipeline over the sample B-rep models, one by one and gathered in one
// assembly: no face gained and fewer faces in all, fewer bodies in the assembly than in its
// models simplified alone, every output body valid, the input unchanged.
#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>

#include "PipelineTestSupport.hxx"
#include "VornaTestFixtures.hxx"

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace vorna;

namespace {

const char* const THE_MODELS[] = {"Ball.brep",           "CrankArm.brep", "MODERN_Chair_1.brep", "MODERN_Sink_1.brep",
                                  "MODERN_Table_1.brep", "Pump_Nut.brep", "Pump_TopCover.brep",  "bottle.brep",
                                  "fuse.brep",           "hammer.brep",   "solid.brep",          "hammer.iges",
                                  "screw.step"};

// OCCT's STEP and IGES readers keep session objects that they never release (a program that
// only reads one such file reports them as leaks), so the sanitizer build reads the B-rep
// files alone; hammer.brep holds the IGES file's geometry.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool THE_READ_EXCHANGE_FILES = false;
#else
constexpr bool THE_READ_EXCHANGE_FILES = true;
#endif

TopoDS_Shape ReadShape(const std::string& path)
{
    const std::string ext = path.substr(path.find_last_of('.') + 1);
    TopoDS_Shape shape;
    if (ext == "brep") {
        BRep_Builder builder;
        BRepTools::Read(shape, path.c_str(), builder);
    } else if (ext == "step") {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) == IFSelect_RetDone) {
            reader.TransferRoots();
            shape = reader.OneShape();
        }
    } else if (ext == "iges") {
        IGESControl_Reader reader;
        if (reader.ReadFile(path.c_str()) == IFSelect_RetDone) {
            reader.TransferRoots();
            shape = reader.OneShape();
        }
    }
    return shape;
}

// A part with one body per top-level solid (or the whole shape when it has none), as a
// reader of the file would give.
ModelData_Part MakeModelPart(const std::string& name, const TopoDS_Shape& shape)
{
    ModelData_Part part{Base_UTF16String(name)};
    ModelData_BRepRepresentation rep;
    TopExp_Explorer solids(shape, TopAbs_SOLID);
    if (!solids.More()) {
        rep.Add(ModelData_Shape(shape));
    }
    for (; solids.More(); solids.Next()) {
        rep.Add(ModelData_Shape(solids.Current()));
    }
    part.AddRepresentation(rep);
    return part;
}

// Runs the default pipeline and checks what holds for any model: no face gained, every
// output body valid, the input unchanged. Returns the counts before and after.
std::pair<test::ModelCounts, test::ModelCounts> ExpectSimplified(const ModelData_Model& model, const std::string& what)
{
    SCOPED_TRACE(what);
    const test::ModelSnapshot snapshot = test::TakeSnapshot(model);
    const test::ModelCounts before = test::CountModel(model);
    const ModelData_Model result = ModelSimplifier_SimplifierBuilder().CreatePipeline().Perform(model);
    const test::ModelCounts after = test::CountModel(result);
    std::printf("%-22s bodies %4zu -> %4zu, faces %6zu -> %6zu\n", what.c_str(), before.Bodies, after.Bodies,
                before.Faces, after.Faces);
    EXPECT_LE(after.Faces, before.Faces);
    EXPECT_GT(after.Bodies, 0u) << "something is left";
    for (const test::Occurrence& occurrence : test::Occurrences(result)) {
        const ModelData_BRepRepresentation brep = occurrence.Part.BRepRepresentation();
        EXPECT_FALSE(brep.IsNull()) << "a B-rep part keeps its B-rep";
        if (brep.IsNull()) {
            continue;
        }
        for (const ModelData_Body& body : brep.Get()) {
            EXPECT_TRUE(BRepCheck_Analyzer(body.ToOCC()).IsValid()) << "part " << occurrence.Part.Name().ToUtf8();
        }
    }
    EXPECT_TRUE(test::TakeSnapshot(model) == snapshot) << "the input model is unchanged";
    return {before, after};
}

TEST(PipelineCorpus, DefaultPipelineSimplifiesEveryModel)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = test::ModelsDir();
    ModelData_Assembly all(Base_UTF16String("all"));
    double offset = 0.0;
    std::size_t facesBefore = 0, facesAfter = 0, bodiesAfter = 0;
    for (const char* name : THE_MODELS) {
        const std::string file = name;
        if (!THE_READ_EXCHANGE_FILES && file.substr(file.size() - 5) != ".brep") {
            std::printf("%-22s left out in the sanitizer build (the reader's own leaks)\n", name);
            continue;
        }
        const TopoDS_Shape shape = ReadShape(dir + "/" + name);
        ASSERT_FALSE(shape.IsNull()) << name;
        const ModelData_Part part = MakeModelPart(name, shape);
        ModelData_Model model;
        model.AddRoot(part);
        const auto counts = ExpectSimplified(model, name);
        facesBefore += counts.first.Faces;
        facesAfter += counts.second.Faces;
        bodiesAfter += counts.second.Bodies;
        // Side by side in the assembly, each beyond the previous one's box.
        Bnd_Box box;
        BRepBndLib::Add(shape, box);
        all.AddInstance(part, ModelData_Transformation(ModelData_Vector(offset - box.CornerMin().X(), 0, 0)));
        offset += box.CornerMax().X() - box.CornerMin().X() + 10.0;
    }
    ModelData_Model assembly;
    assembly.AddRoot(all);
    EXPECT_LT(facesAfter, facesBefore) << "the models lose faces";
    const auto counts = ExpectSimplified(assembly, "assembly of all");
    EXPECT_LT(counts.second.Faces, counts.first.Faces);
    // Measured against the whole assembly, the smaller models count as small bodies: the
    // assembly keeps fewer bodies and faces than its models do one by one. (Its count of
    // bodies can still exceed the input's: hole removal gives a body of free faces back as
    // one body per face, and internal-faces removal regroups a solid's kept faces into
    // open shells.)
    EXPECT_LT(counts.second.Bodies, bodiesAfter);
    EXPECT_LT(counts.second.Faces, facesAfter);
}

} // namespace
