// The exact B-rep projection generator as the benchmarks time it, behind public and OCCT
// types: one run (load, projection, result), its measures and the ray-cast judge's shares.
#ifndef VORNA_TESTS_VORNABENCHSTAGES_BREPPROJECTION_HXX
#define VORNA_TESTS_VORNABENCHSTAGES_BREPPROJECTION_HXX

#include <ModelData/ModelData_Model.hxx>

#include <gp_Dir.hxx>

#include <cstddef>
#include <memory>

namespace vorna {
namespace bench {

// Projected lengths the ray-cast oracle finds visible, and of them what a drawing gets wrong.
struct RayCastShares
{
    double Visible = 0.0;       // what the oracle finds visible
    double DrawnHidden = 0.0;   // drawn, though the oracle finds it hidden
    double MissedVisible = 0.0; // visible to the oracle, not drawn
};

class BRepProjectionRun
{
public:
    // Runs the generator on `model` seen along `direction` (parameters at their defaults
    // but the concurrency).
    BRepProjectionRun(const ModelData_Model& model, const gp_Dir& direction, bool concurrency);

    std::size_t CurveCount() const;
    // The total length of the drawn curves.
    double VisibleLength() const;
    // The drawing judged by the ray cast along `direction`, edge by edge.
    RayCastShares JudgeByRayCast(const gp_Dir& direction) const;

private:
    struct Impl;
    std::shared_ptr<Impl> myImpl;
};

} // namespace bench
} // namespace vorna

#endif
