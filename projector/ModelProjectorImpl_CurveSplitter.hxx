// Splitting of the projected 2D curves at their crossings, self-crossings, inflections
// and turning points (where a curve seen edge-on doubles back), so that each piece is either wholly visible or wholly
// hidden and can be judged from one sample point (the classic hidden-line scheme of cutting the drawing's curves at
// every apparent intersection, Appel 1967).
#ifndef VORNA_MODELPROJECTORIMPL_CURVESPLITTER_HXX
#define VORNA_MODELPROJECTORIMPL_CURVESPLITTER_HXX

#include "ModelProjectorImpl_BRepCurveSet.hxx"

#include <Base/Base_Assert.hxx>

#include <Bnd_Box2d.hxx>

#include <tbb/concurrent_vector.h>

#include <cstddef>
#include <vector>

namespace vorna {
namespace internal {

class ModelProjectorImpl_CurveSplitter
{
public:
    // Prepares the splitting of `curves`; the splitter reads the set (and trims the
    // periodic B-spline bases of its 2D curves to their ranges) but adds no curve to it.
    explicit ModelProjectorImpl_CurveSplitter(const ModelProjectorImpl_BRepCurveSet& curves);

    // Fills `split` (cleared first) with the pieces of every curve, in curve-index
    // order and, within one curve, in parameter order, whatever the thread timing.
    // Crossings are found with the 2D intersection tolerance `tolerance` (0.001 at the
    // model sizes the lengths were chosen for; the curves' box gap 1e-6 and the
    // parameter resolution 1e-7 follow it in proportion); an OCCT failure on one
    // curve or pair costs only that search (a failed pair is cut where the curves'
    // polylines cross). With `parallel` set, every curve's own search and every pair
    // is one item of a parallel loop, the costliest begun first
    // (FindAllSplitParameters), and the pieces are made in parallel.
    void SplitProjectedCurves(double tolerance, bool parallel, ModelProjectorImpl_BRepCurveSet& split);

    // Steps of SplitProjectedCurves. ComputeCurveBoxes also finds, for every curve i,
    // the curves j > i whose boxes meet its box (Partners); FindSplitParameters (i)
    // cuts curve i on its own and intersects it with each of its partners, which gets
    // its cuts of the pair too.
    void ComputeCurveBoxes();
    // Sets the 2D split tolerance, and with it the box gap and parameter resolution.
    void SetTolerance(double tolerance);
    void FindSplitParameters(std::size_t i, double tolerance);
    const std::vector<std::size_t>& Partners(std::size_t i) const
    {
        VORNA_ASSERT(i < myPartners.size());
        return myPartners[i];
    }
    void AddSplitParameter(std::size_t i, double value)
    {
        VORNA_ASSERT(i < myParameters.size());
        myParameters[i].push_back(value);
    }
    void BuildCurvePieces(ModelProjectorImpl_BRepCurveSet& split, bool parallel = false) const;

    // The values of a sorted range (asserted), keeping the first and then each value at
    // least `resolution` above the last kept one.
    static std::vector<double> UniqueParameters(const double* begin, const double* end, double resolution = 1e-7);
    // The values sorted ascending, then reduced as UniqueParameters does.
    static std::vector<double> SortUniqueParameters(std::vector<double> values, double resolution = 1e-7);

private:
    // FindSplitParameters of every curve as one parallel loop over all own searches
    // and pairs, ordered by an estimate of their cost.
    void FindAllSplitParameters(double tolerance);
    // The partner lists, by a sort and sweep over the boxes.
    void FindPartners();
    // False when curve i is a straight piece that passes outside curve j's box widened
    // by the tolerance (then the two cannot cross); true otherwise.
    bool SegmentMayMeet(std::size_t i, std::size_t j) const;
    // Ends, self-crossings, turns and inflections of curve i.
    void FindOwnParameters(std::size_t i, double tolerance);
    // The crossings of curves i and j, into both lists.
    void FindPairParameters(std::size_t i, std::size_t j, double tolerance);

    const ModelProjectorImpl_BRepCurveSet& myCurves;
    std::vector<Bnd_Box2d> myBoxes;
    std::vector<std::vector<std::size_t>> myPartners;
    std::vector<tbb::concurrent_vector<double>> myParameters;
    double myTolerance = 0.001;
    double myBoxGap = 1e-6;
    double myResolution = 1e-7;
};

} // namespace internal
} // namespace vorna

#endif
