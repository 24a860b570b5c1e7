// The recognizer on the B-rep sample models: valid solids of positive volume, the same
// result on every run, and the input left as it was.
#include "RecognizerTestSupport.hxx"
#include "VornaTestFixtures.hxx"

#include <BRepCheck_Analyzer.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace vorna;
using namespace vorna::test;

TEST(RecognizerCorpus, SampleModelsGiveValidDeterministicResults)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::filesystem::path folder(ModelsDir());
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".brep") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        GTEST_SKIP() << "no .brep model in " << folder;
    }
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        TopoDS_Shape shape;
        BRep_Builder builder;
        ASSERT_TRUE(BRepTools::Read(shape, file.string().c_str(), builder));
        const int facesBefore = CountOf(shape, TopAbs_FACE);
        const ModelData_Model model = SinglePartModel({shape});
        const ModelSimplifier_ApproximateParametricRecognizerTool tool;
        const std::vector<TopoDS_Shape> first = ResultBodies(tool.Perform(model));
        const std::vector<TopoDS_Shape> second = ResultBodies(tool.Perform(model));
        ASSERT_EQ(first.size(), second.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].ShapeType(), second[i].ShapeType());
            EXPECT_EQ(CountOf(first[i], TopAbs_FACE), CountOf(second[i], TopAbs_FACE));
            if (first[i].ShapeType() == TopAbs_SOLID) {
                EXPECT_TRUE(BRepCheck_Analyzer(first[i]).IsValid());
                EXPECT_GT(Volume(first[i]), 0.0);
                EXPECT_DOUBLE_EQ(Volume(first[i]), Volume(second[i]));
            }
        }
        EXPECT_EQ(CountOf(shape, TopAbs_FACE), facesBefore);
    }
}
