// The decimation settings derived from the meshes' box and the simplifier's parameters.
#include "ModelSimplifierImpl_DecimationSettings.hxx"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace vorna;
using internal::MakeDecimationSettings;
using Degree = ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType;

namespace {

// A box whose mean edge is 100: log10 of it is 2.
const ModelData_Box THE_BOX(ModelData_Point(-50, 0, 10), ModelData_Point(100, 100, 60));

} // namespace

// Only the order and the ranges are checked, not the constants behind them, so retuning a degree
// passes as long as Low, Medium and High stay strictly ordered.
TEST(MeshDecimationSettings, HigherDegreesAllowMoreErrorAndKeepFewerFaces)
{
    // Takes an int rather than a Degree so that the loop further down can also pass 7 and -1,
    // which match no enumerator.
    const auto settingsOf = [](int degree) {
        // A new object per call leaves the maximum deviation unset, so the degree alone decides
        // the result.
        ModelSimplifier_MeshSimplifierParameters parameters;
        parameters.SetDegreeOfSimplification(static_cast<Degree>(degree));
        return MakeDecimationSettings(THE_BOX, parameters);
    };
    const auto low = settingsOf(ModelSimplifier_MeshSimplifierParameters::Low);
    const auto medium = settingsOf(ModelSimplifier_MeshSimplifierParameters::Medium);
    const auto high = settingsOf(ModelSimplifier_MeshSimplifierParameters::High);
    EXPECT_LT(low.ErrorCap, medium.ErrorCap);
    EXPECT_LT(medium.ErrorCap, high.ErrorCap);
    EXPECT_GT(low.TargetRatio, medium.TargetRatio);
    EXPECT_GT(medium.TargetRatio, high.TargetRatio);
    for (const auto& settings : {low, medium, high}) {
        EXPECT_GT(settings.ErrorCap, 0.0);
        EXPECT_GT(settings.TargetRatio, 0.0);
        EXPECT_LT(settings.TargetRatio, 1.0);
        EXPECT_TRUE(std::isfinite(settings.Aggressiveness));
        EXPECT_FALSE(settings.Force);
    }

    // Unknown degrees and the default parameters behave like the medium degree.
    for (const int degree : {7, -1}) {
        const auto unknown = settingsOf(degree);
        // Exact equality, not a tolerance: an unknown degree has to yield the very same numbers as
        // Medium.
        EXPECT_EQ(unknown.ErrorCap, medium.ErrorCap) << "degree " << degree;
        EXPECT_EQ(unknown.TargetRatio, medium.TargetRatio) << "degree " << degree;
    }
    const auto defaults = MakeDecimationSettings(THE_BOX, ModelSimplifier_MeshSimplifierParameters());
    EXPECT_EQ(defaults.ErrorCap, medium.ErrorCap);
    EXPECT_EQ(defaults.TargetRatio, medium.TargetRatio);
}

TEST(MeshDecimationSettings, MaxDeviationReplacesTheDegreeOnceSet)
{
    ModelSimplifier_MeshSimplifierParameters parameters;
    EXPECT_DOUBLE_EQ(parameters.MaxDeviation(), 0.75);
    parameters.SetDegreeOfSimplification(ModelSimplifier_MeshSimplifierParameters::High);
    parameters.SetMaxDeviation(0.75); // the default value, but now in force
    parameters.SetForceSimplification(true);
    const auto settings = MakeDecimationSettings(THE_BOX, parameters);
    EXPECT_DOUBLE_EQ(settings.ErrorCap, 0.75);
    EXPECT_DOUBLE_EQ(settings.TargetRatio, 0.0);
    EXPECT_NEAR(settings.Aggressiveness, 5.0, 1e-12);
    EXPECT_TRUE(settings.Force);

    // Deviations that mean nothing are refused and leave the one in force; zero is a size.
    for (double deviation : {-1.0, -0.0 - 1e-300, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_THROW(parameters.SetMaxDeviation(deviation), std::invalid_argument) << deviation;
        EXPECT_DOUBLE_EQ(parameters.MaxDeviation(), 0.75);
        EXPECT_DOUBLE_EQ(MakeDecimationSettings(THE_BOX, parameters).ErrorCap, 0.75);
    }
    parameters.SetMaxDeviation(0.0);
    EXPECT_DOUBLE_EQ(MakeDecimationSettings(THE_BOX, parameters).ErrorCap, 0.0);
}

TEST(MeshDecimationSettings, BoxesWithoutSize)
{
    const ModelSimplifier_MeshSimplifierParameters parameters;
    ModelData_Box point;
    // One point gives a box with three zero edges, and the logarithm of a zero mean is minus
    // infinity.
    point.Add(ModelData_Point(1, 2, 3));
    const auto flat = MakeDecimationSettings(point, parameters);
    // std::isinf accepts both signs, so the sign is tested separately; it is what tells this box
    // from the never extended one below.
    EXPECT_TRUE(std::isinf(flat.Aggressiveness) && flat.Aggressiveness < 0);
    EXPECT_TRUE(std::isinf(flat.ErrorCap) && flat.ErrorCap < 0);

    const auto infinite = MakeDecimationSettings(ModelData_Box(), parameters);
    EXPECT_TRUE(std::isinf(infinite.Aggressiveness) && infinite.Aggressiveness > 0);

    // A box that cannot be measured counts as never extended: no NaN in the settings.
    const double nan = std::nan("");
    const auto unmeasurable =
        MakeDecimationSettings(ModelData_Box(ModelData_Point(0, nan, 0), ModelData_Point(1, 1, 1)), parameters);
    // Infinities of the same sign compare equal while NaN equals nothing, itself included, so
    // these two checks also fail if a NaN slips through.
    EXPECT_EQ(unmeasurable.Aggressiveness, infinite.Aggressiveness);
    EXPECT_EQ(unmeasurable.ErrorCap, infinite.ErrorCap);
}

TEST(MeshSimplifierParameters, HandlesShareOneObject)
{
    ModelSimplifier_MeshSimplifierParameters parameters;
    EXPECT_EQ(parameters.DegreeOfSimplification(), ModelSimplifier_MeshSimplifierParameters::Medium);
    EXPECT_FALSE(parameters.ForceSimplification());
    ModelSimplifier_MeshSimplifierParameters copy = parameters;
    copy.SetDegreeOfSimplification(ModelSimplifier_MeshSimplifierParameters::Low);
    copy.SetMaxDeviation(0.3);
    EXPECT_EQ(parameters.DegreeOfSimplification(), ModelSimplifier_MeshSimplifierParameters::Low);
    EXPECT_DOUBLE_EQ(parameters.MaxDeviation(), 0.3);
    // The fact that a deviation was set is shared too, not just its value: the cap is 0.3 although
    // the degree was set to Low.
    EXPECT_DOUBLE_EQ(MakeDecimationSettings(THE_BOX, parameters).ErrorCap, 0.3);
}
