// Every B-rep model of the sample corpus projects along the three axes and an
// isometric direction; in the isometric view its visible length (sharp, smooth and
// silhouette curves) agrees with OCCT's hidden-line removal with outlines, along the
// axes the ray cast judges the edges. In oblique views, where no
// face is seen exactly edge-on, the ray-cast oracle judges every model, its drawn
// silhouettes included.
#include "BRepProjectionTestSupport.hxx"

#include <gtest/gtest.h>

#include <cstdio>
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

TEST(BRepProjectionCorpus, EveryModelProjectsAndMatchesOcct)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = test::ModelsDir();
    const CorpusModel models[] = {
        {"Ball.brep", false},           {"CrankArm.brep", false}, {"MODERN_Chair_1.brep", false},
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
            }) << entry.File
               << " direction " << d;
            EXPECT_FALSE(result->Curves().empty()) << entry.File << " direction " << d;
            if (entry.Slow) {
                continue;
            }
            const test::OcctLengths occt = test::OcctVisibleLengths(shape, direction);
            const double expected = occt.Visible + occt.VisibleOutlines;
            ++compared;
            const double length = test::VisibleLength(*result);
            std::printf("%-20s direction %zu: %.2f, OCCT %.2f (outlines %.2f)\n", entry.File, d, length, expected,
                        occt.VisibleOutlines);
            if (d == 3) {
                EXPECT_NEAR(length, expected, 0.02 * expected) << entry.File << " direction " << d;
                continue;
            }
            // Along an axis faces are seen exactly edge-on, where OCCT's drawing and the
            // ray cast part (the Ball seen along +Z: OCCT draws 225 of edges, the ray
            // cast finds 132 visible): there the ray cast judges the edges.
            const test::RayCastJudgement judged = test::JudgeByRayCast(*generator, generator->Shape(), direction);
            EXPECT_LT(judged.MissedVisible, 0.02 * judged.Visible) << entry.File << " direction " << d;
        }
    }
    if (!test::THE_SANITIZED) {
        EXPECT_GE(compared, 36);
    }
}

TEST(BRepProjectionCorpus, ObliqueViewsAgreeWithTheRayCast)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = test::ModelsDir();
    // The surface hammer has 15,000 curves and the bottle's thread thousands of
    // steps: under the address sanitizer they are left to the plain build.
    const CorpusModel models[] = {
        {"Ball.brep", false},          {"CrankArm.brep", false},       {"MODERN_Chair_1.brep", false},
        {"MODERN_Sink_1.brep", false}, {"MODERN_Table_1.brep", false}, {"Pump_Nut.brep", false},
        {"Pump_TopCover.brep", false}, {"bottle.brep", true},          {"fuse.brep", false},
        {"hammer.brep", true},         {"hammer.iges", true},          {"screw.step", false},
        {"solid.brep", false}};
    const gp_Dir directions[] = {gp_Dir(1, 1, 1), gp_Dir(-0.3, 0.5, -0.8)};
    for (const CorpusModel& entry : models) {
        if (test::THE_SANITIZED && entry.Slow) {
            continue;
        }
        const TopoDS_Shape shape = test::ReadBRepFile(dir + "/" + entry.File);
        ASSERT_FALSE(shape.IsNull()) << entry.File;
        const auto generator = test::LoadGenerator(test::MakeShapeModel(shape));
        for (const gp_Dir& direction : directions) {
            generator->Perform(test::ViewPlane(direction));
            const test::RayCastJudgement judged = test::JudgeByRayCast(*generator, generator->Shape(), direction);
            ASSERT_GT(judged.Visible, 0.0) << entry.File;
            const double drawnHidden = judged.DrawnHidden / judged.Visible;
            const double missed = judged.MissedVisible / judged.Visible;
            const double silhouette = judged.Silhouette / judged.Visible;
            std::printf("%-20s view (%5.2f %5.2f %5.2f): drawn but hidden %.4f, visible but missed %.4f, "
                        "not yet cut at silhouettes %.4f, drawn by a coincident twin %.4f of %.1f\n",
                        entry.File, direction.X(), direction.Y(), direction.Z(), drawnHidden, missed, silhouette,
                        judged.DrawnByTwin / judged.Visible, judged.Visible);
            EXPECT_LT(drawnHidden, 0.01) << entry.File;
            EXPECT_LT(missed, 0.01) << entry.File;
            const test::OutlineJudgement outlines =
                test::JudgeOutlinesByRayCast(*generator, generator->Shape(), direction, 8);
            std::printf("%-20s silhouettes %.1f, drawn but hidden %.4f; hidden %.1f, of which the ray cast sees "
                        "%.1f\n",
                        entry.File, outlines.Drawn, outlines.Drawn > 0.0 ? outlines.DrawnHidden / outlines.Drawn : 0.0,
                        outlines.Hidden, outlines.HiddenVisible);
            EXPECT_LT(outlines.DrawnHidden, 0.01 * outlines.Drawn + 1e-9 * judged.Visible) << entry.File;
        }
    }
}

TEST(BRepProjectionCorpus, SinkSeenFromAboveKeepsItsVisibleEdges)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = test::ModelsDir();
    // Eye above the sink looking down: long straight edges of the basin run under the
    // overflow slot's curved face, which hid their middles and with them the whole
    // edges; their mirror images in the other half were drawn.
    const TopoDS_Shape shape = test::ReadBRepFile(dir + "/MODERN_Sink_1.brep");
    ASSERT_FALSE(shape.IsNull());
    const gp_Dir direction(0, 0, -1);
    const auto generator = test::LoadGenerator(test::MakeShapeModel(shape));
    generator->Perform(test::ViewPlane(direction));
    const test::RayCastJudgement judged = test::JudgeByRayCast(*generator, generator->Shape(), direction);
    std::printf("MODERN_Sink_1.brep from above: drawn but hidden %.4f, visible but missed %.4f, not yet cut at "
                "silhouettes %.4f of %.1f\n",
                judged.DrawnHidden / judged.Visible, judged.MissedVisible / judged.Visible,
                judged.Silhouette / judged.Visible, judged.Visible);
    EXPECT_LT(judged.DrawnHidden, 0.01 * judged.Visible);
    EXPECT_LT(judged.MissedVisible, 0.01 * judged.Visible);
    EXPECT_LT(judged.Silhouette, 0.02 * judged.Visible);
}

TEST(BRepProjectionCorpus, SheetSeenAlongItsRulingsStacksNoSilhouettes)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = test::ModelsDir();
    // The sheet's faces seen along +X and +Z include strips seen edge-on, whose
    // facing cosine is zero up to rounding: the tracer found dozens of silhouettes on
    // each, all on the strip's own edges, and their crossings cut the drawing into
    // half a million pieces (minutes and gigabytes per view). The pieces stay few
    // per curve, and the drawing agrees with the ray cast.
    const TopoDS_Shape shape = test::ReadBRepFile(dir + "/shell1.brep");
    ASSERT_FALSE(shape.IsNull());
    const auto generator = test::LoadGenerator(test::MakeShapeModel(shape));
    for (const gp_Dir& direction : {gp_Dir(1, 0, 0), gp_Dir(0, 0, 1)}) {
        generator->Perform(test::ViewPlane(direction));
        const std::size_t curves = generator->Curves().Size();
        EXPECT_LT(generator->SplitCurves().Size(), 20 * curves) << direction.X();
        const test::RayCastJudgement judged = test::JudgeByRayCast(*generator, generator->Shape(), direction, 16);
        ASSERT_GT(judged.Visible, 0.0);
        EXPECT_LT(judged.DrawnHidden, 0.01 * judged.Visible) << direction.X();
        EXPECT_LT(judged.MissedVisible, 0.02 * judged.Visible) << direction.X();
    }
}
