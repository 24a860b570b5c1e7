// The decimation settings derived from the meshes' box and the simplifier's parameters.
#include "ModelSimplifierImpl_DecimationSettings.hxx"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna;
using internal::MakeDecimationSettings;
using Degree = ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType;

namespace {

// A box whose mean edge is 100: log10 of it is 2.
const ModelData_Box THE_BOX(ModelData_Point(-50, 0, 10), ModelData_Point(100, 100, 60));

} // namespace

TEST(MeshDecimationSettings, DegreeTable)
{
    struct Case
    {
        int Degree;
        double Cap;
        double Ratio;
    };
    const Case cases[] = {
        {0, 0.05 * 1 * 2 + 0.01, 0.8},
        {1, 0.05 * 2 * 2 + 0.9, 0.5},
        {2, 0.05 * 3 * 2 + 20.0, 0.2},
        {7, 0.05 * 2 * 2 + 0.9, 0.5},  // unknown degrees behave like 1
        {-1, 0.05 * 2 * 2 + 0.9, 0.5},
    };
    for (const Case& c : cases) {
        ModelSimplifier_MeshSimplifierParameters parameters;
        parameters.SetDegreeOfSimplification(static_cast<Degree>(c.Degree));
        const auto settings = MakeDecimationSettings(THE_BOX, parameters);
        EXPECT_NEAR(settings.ErrorCap, c.Cap, 1e-12) << "degree " << c.Degree;
        EXPECT_DOUBLE_EQ(settings.TargetRatio, c.Ratio) << "degree " << c.Degree;
        EXPECT_NEAR(settings.Aggressiveness, 5.0, 1e-12) << "degree " << c.Degree;
        EXPECT_FALSE(settings.Force);
    }
    const auto defaults = MakeDecimationSettings(THE_BOX, ModelSimplifier_MeshSimplifierParameters());
    EXPECT_NEAR(defaults.ErrorCap, 1.1, 1e-12);
    EXPECT_DOUBLE_EQ(defaults.TargetRatio, 0.5);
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

    parameters.SetMaxDeviation(-1.0); // not validated
    EXPECT_DOUBLE_EQ(MakeDecimationSettings(THE_BOX, parameters).ErrorCap, -1.0);
}

TEST(MeshDecimationSettings, BoxesWithoutSize)
{
    const ModelSimplifier_MeshSimplifierParameters parameters;
    ModelData_Box point;
    point.Add(ModelData_Point(1, 2, 3));
    const auto flat = MakeDecimationSettings(point, parameters);
    EXPECT_TRUE(std::isinf(flat.Aggressiveness) && flat.Aggressiveness < 0);
    EXPECT_TRUE(std::isinf(flat.ErrorCap) && flat.ErrorCap < 0);

    const auto infinite = MakeDecimationSettings(ModelData_Box(), parameters);
    EXPECT_TRUE(std::isinf(infinite.Aggressiveness) && infinite.Aggressiveness > 0);

    // A box that cannot be measured counts as never extended: no NaN in the settings.
    const double nan = std::nan("");
    const auto unmeasurable =
        MakeDecimationSettings(ModelData_Box(ModelData_Point(0, nan, 0), ModelData_Point(1, 1, 1)), parameters);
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
    EXPECT_DOUBLE_EQ(MakeDecimationSettings(THE_BOX, parameters).ErrorCap, 0.3);
}
