// The ray-triangle test reads the same at every scale: its parallel and degenerate
// threshold is relative to the sizes of the direction and of the triangle's edges.
#include "ModelSimplifierImpl_RayTriangleIntersect.hxx"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorna::internal::RayTriangleIntersect;

TEST(RayTriangleIntersectScale, SameAnswerAtEveryScale)
{
    struct Case
    {
        std::string Name;
        double Ray[6];
        double Triangle[9];
        bool Hit;
        double T; // at scale 1
    };
    const std::vector<Case> cases = {
        {"interior, steep", {0.25, 0.25, 2, 0, 0, -1}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, true, 2.0},
        // The direction is almost in the plane (1e-4 rad): a true hit, far beyond the
        // threshold's fraction 1e-7 of the largest determinant.
        {"grazing", {-1, 0.25, 1e-4, 1, 0, -1e-4}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, true, 1.0},
        {"outside", {0.6, 0.6, 1, 0, 0, -1}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, false, 0},
        {"in the plane", {-1, 0.25, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, false, 0},
        {"sliver triangle", {0.5, 0, 1, 0, 0, -1}, {0, 0, 0, 1, 0, 0, 2, 1e-12, 0}, false, 0},
    };
    for (double scale : {1e-9, 1e-4, 1.0, 1e4, 1e12}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name + " at scale " + std::to_string(scale));
            double ray[6];
            double triangle[9];
            for (int k = 0; k < 3; ++k) {
                ray[k] = c.Ray[k] * scale;
                ray[3 + k] = c.Ray[3 + k]; // unit-free direction
            }
            for (int k = 0; k < 9; ++k) {
                triangle[k] = c.Triangle[k] * scale;
            }
            double t = 42.0;
            EXPECT_EQ(RayTriangleIntersect(ray, triangle, t), c.Hit);
            if (c.Hit) {
                EXPECT_NEAR(t / scale, c.T, 1e-9);
            }
        }
    }
}

// A metre-unit triangle of millimetre size is hit from any reasonable direction.
TEST(RayTriangleIntersectScale, SmallTriangleIsHit)
{
    const double triangle[9] = {0, 0, 0, 1e-4, 0, 0, 0, 1e-4, 0};
    double t = 0.0;
    ASSERT_TRUE(RayTriangleIntersect(std::vector<double>{2e-5 - 0.75, 2e-5, 1, 0.6, 0, -0.8}.data(), triangle, t));
    EXPECT_NEAR(t, 1.25, 1e-12);
}
