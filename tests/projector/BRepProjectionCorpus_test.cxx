// Every B-rep model of the sample corpus projects along the three axes and an
// isometric direction; where OCCT's hidden-line removal finds no silhouette of a
// curved face (so none is missing from this projection yet), the visible lengths
// agree within a few percent.
#include "BRepProjectionTestSupport.hxx"


#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorna;

namespace {

struct CorpusModel
{
    const char* File;
    // Curved faces all over, which OCCT's hidden-line removal takes seconds per view
    // for, with a silhouette in every view: no comparison, and under the address
    // sanitizer fewer directions.
    bool Slow;
};

} // namespace

TEST(BRepProjectionCorpus, EveryModelProjectsAndMatchesOcctWithoutSilhouettes)
{
    const std::string dir = test::ModelsDir();
    if (dir.empty()) {
        GTEST_SKIP() << "the sample models folder (VORNA_MODELS_DIR) is absent";
    }
    const CorpusModel models[] = {{"Ball.brep", false},          {"CrankArm.brep", false}, {"MODERN_Chair_1.brep", false},
                                  {"MODERN_Table_1.brep", false}, {"Pump_Nut.brep", false}, {"Pump_TopCover.brep", false},
                                  {"bottle.brep", true},          {"fuse.brep", false},     {"hammer.brep", true},
                                  {"hammer.iges", true},          {"screw.step", false},    {"solid.brep", false}};
    const std::vector<gp_Dir> directions{gp_Dir(1, 0, 0), gp_Dir(0, 1, 0), gp_Dir(0, 0, 1), gp_Dir(1, 1, 1)};
    int compared = 0;
    for (const CorpusModel& entry : models) {
        const TopoDS_Shape shape = test::ReadBRepFile(dir + "/" + entry.File);
        ASSERT_FALSE(shape.IsNull()) << entry.File;
        const auto generator = test::LoadGenerator(test::MakeShapeModel(shape));
        const std::size_t count = test::THE_SANITIZED && entry.Slow ? 2 : directions.size();
        for (std::size_t d = 0; d < count; ++d) {
            const gp_Dir& direction = directions[d];
            std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel> result;
            ASSERT_NO_THROW({
                generator->Perform(test::ViewPlane(direction));
                result = generator->Result();
            }) << entry.File << " direction " << d;
            EXPECT_FALSE(result->Curves().empty()) << entry.File << " direction " << d;
            if (entry.Slow) {
                continue;
            }
            const test::OcctLengths occt = test::OcctVisibleLengths(shape, direction);
            if (occt.VisibleOutlines > 0.0 || occt.HiddenOutlines > 0.0) {
                continue; // a curved silhouette: drawn only once outlines are traced
            }
            ++compared;
            EXPECT_NEAR(test::VisibleLength(*result), occt.Visible, 0.05 * occt.Visible)
                << entry.File << " direction " << d;
        }
    }
    if (!test::THE_SANITIZED) {
        EXPECT_GE(compared, 4); // the corpus has views without silhouettes
    }
}
