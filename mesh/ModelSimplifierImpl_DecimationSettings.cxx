// Decimation settings from the size of the meshes and the simplifier's parameters.
#include "ModelSimplifierImpl_DecimationSettings.hxx"

#include "ModelSimplifierImpl_MeshSimplifierParameters.hxx"

#include <cmath>

namespace vorna {
namespace internal {

namespace {

// Cap slope k, cap offset c and target ratio r of a degree of simplification.
struct DegreeRow
{
    double Slope;
    double Offset;
    double Ratio;
};

DegreeRow RowOf(ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType degree)
{
    switch (degree) {
    case ModelSimplifier_MeshSimplifierParameters::Low: return {1.0, 0.01, 0.8};
    case ModelSimplifier_MeshSimplifierParameters::High: return {3.0, 20.0, 0.2};
    default: return {2.0, 0.9, 0.5};
    }
}

} // namespace

ModelSimplifierImpl_DecimationSettings
MakeDecimationSettings(const ModelData_Box& box, const ModelSimplifier_MeshSimplifierParameters& parameters)
{
    const ModelSimplifierImpl_MeshSimplifierParameters& p =
        ModelSimplifierImpl_MeshSimplifierParameters::Of(parameters);
    const ModelData_Point& lo = box.MinCorner();
    const ModelData_Point& hi = box.MaxCorner();
    // The mean edge of the box (infinite for a never extended box). A box that cannot be
    // measured (NaN corners) counts as never extended, so that no NaN reaches the settings.
    double x = (std::abs(hi.X() - lo.X()) + std::abs(hi.Y() - lo.Y()) + std::abs(hi.Z() - lo.Z())) / 3.0;
    if (std::isnan(x)) {
        x = HUGE_VAL;
    }
    const double scale = std::log10(x);

    ModelSimplifierImpl_DecimationSettings settings;
    if (p.MaxDeviationIsSet) {
        settings.ErrorCap = p.MaxDeviation;
        settings.TargetRatio = 0.0;
    } else {
        const DegreeRow row = RowOf(p.DegreeOfSimplification);
        settings.ErrorCap = 0.05 * row.Slope * scale + row.Offset;
        settings.TargetRatio = row.Ratio;
    }
    settings.Aggressiveness = scale + 3.0;
    settings.Force = p.ForceSimplification;
    return settings;
}

} // namespace internal
} // namespace vorna
