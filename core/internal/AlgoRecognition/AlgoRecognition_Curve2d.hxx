// Recognition of lines and circles in 2D curves.
#ifndef VORNA_ALGORECOGNITION_CURVE2D_HXX
#define VORNA_ALGORECOGNITION_CURVE2D_HXX

#include <AlgoRecognition/AlgoRecognition_Status.hxx>

#include <Geom2d_Curve.hxx>
#include <GeomAbs_CurveType.hxx>

namespace vorna {
namespace internal {

// Judges whether a 2D curve, over a parameter range, lies within a tolerance of a line or
// a circle, by least squares on samples of the curve: the line through the centroid along
// the direction of most spread, or the algebraic circle fit (Kasa, "A circle fitting
// procedure and its error analysis", IEEE Trans. Instrum. Meas., 1976) refined by
// Gauss-Newton steps on the geometric distances. The line is tried first.
//
// The result runs the way the input does: a line is directed from the curve's start
// towards its end, a circle turns the way the curve turns (an indirect frame for a
// clockwise curve), and FirstParameter()/LastParameter() give the range on the result
// that covers the input's range (increasing; a closed input gives a full turn).
// Lines and circles are reported as the input itself (AlgoRecognition_RK_Input).
class AlgoRecognition_Curve2d
{
public:
    // Throws std::invalid_argument on a null curve or a non-finite bound.
    AlgoRecognition_Curve2d(const Handle(Geom2d_Curve)& curve, double first, double last);

    // Largest distance of a sample from the result; zero or less (the default) means 1e-3
    // times the diagonal of the samples' bounding box, at least 1e-7.
    void SetTolerance(double tolerance);
    double Tolerance() const { return myTolerance; }

    // Returns true when the status is AlgoRecognition_Done. A range of 1e100 or more and a
    // curve that is a single point fail.
    bool Perform();

    AlgoRecognition_Status Status() const { return myStatus; }
    AlgoRecognition_ResultKind ResultKind() const { return myKind; }
    // GeomAbs_Line or GeomAbs_Circle for kinds 1 and 3, GeomAbs_OtherCurve otherwise.
    GeomAbs_CurveType Type() const { return myType; }
    // Throws std::logic_error unless the kind is 1 or 3.
    Handle(Geom2d_Curve) Result() const;
    double FirstParameter() const { return myFirst; }
    double LastParameter() const { return myLast; }
    double Deviation() const { return myDeviation; }

private:
    Handle(Geom2d_Curve) myCurve;
    double myInFirst, myInLast;
    double myTolerance = 0.0;
    double myDeviation = 0.0;
    double myFirst = 0.0, myLast = 0.0;
    AlgoRecognition_Status myStatus = AlgoRecognition_NotDone;
    AlgoRecognition_ResultKind myKind = AlgoRecognition_RK_None;
    GeomAbs_CurveType myType = GeomAbs_OtherCurve;
    Handle(Geom2d_Curve) myResult;
};

} // namespace internal
} // namespace vorna

#endif
