// Following a silhouette through a face's (u, v) space: bisection onto the silhouette
// and curvature-driven steps along it (a marching scheme: step in one parameter, then
// bracket and bisect the facing cosine's sign change across the other).
#include "ModelProjectorImpl_SilhouetteSeeds.hxx"
#include "ModelProjectorImpl_SilhouetteTracer.hxx"

#include <Base/Base_Assert.hxx>

#include <Geom_BoundedSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorna {
namespace internal {

namespace {

constexpr int THE_MAX_BISECTION_DEPTH = 200;
constexpr double THE_SMALLEST_NORMAL = std::numeric_limits<double>::min();
constexpr double THE_STEP_SCALES[] = {1.0, 0.5, 0.25, 0.125};
constexpr double THE_BORDER_TOLERANCE = 100.0 * ModelProjectorImpl_SilhouetteTracer::THE_POINT_TOLERANCE;
// Below this share of the model's size a curvature term or a surface speed counts as
// none (the default step is taken); the second, smaller one across a v step.
constexpr double THE_FLAT_SHARE = 1e-4;
constexpr double THE_FLAT_SHARE_ACROSS = 1e-7;
constexpr double THE_FLAT_SIZE = 10.0;

// The parameter length of the half chord whose sagitta is h on the osculating circle
// of radius L^2 / k.
double CurvatureStep(double k, double length, double h)
{
    // The half chord is sqrt((2R - h) h) with R = L^2 / k, and dividing by L turns that length
    // into a parameter step. For k = 2, L = 2, h = 0.02: R = 2, sqrt(3.98 * 0.02) is about 0.282,
    // so the step is about 0.141. The absolute value admits a negative k and a radius below h / 2;
    // k and L must not be zero, which the callers' thresholds ensure.
    return std::sqrt(std::abs((2.0 * length * length / k - h) * h)) / length;
}

enum StrategyType
{
    StepPlusU = 0,
    StepMinusU = 1,
    StepPlusV = 2,
    StepMinusV = 3
};

} // namespace

bool ModelProjectorImpl_SilhouetteTracer::RefineSeed(const gp_Pnt2d& p, double cp, const gp_Pnt2d& q, double cq,
                                                     gp_Pnt2d& result, int depth) const
{
    constexpr double tau = THE_POINT_TOLERANCE;
    const double uvTau = UVTolerance(THE_POINT_TOLERANCE);
    gp_Pnt2d a = p, b = q;
    double ca = cp, cb = cq;
    // The bisection runs as a loop; `depth` counts its levels.
    for (;; ++depth) {
        if (depth > THE_MAX_BISECTION_DEPTH) {
            return false;
        }
        if (std::abs(ca) < tau) {
            result = std::abs(cb) < tau ? gp_Pnt2d((a.X() + b.X()) / 2.0, (a.Y() + b.Y()) / 2.0) : a;
            return true;
        }
        if (std::abs(cb) < tau) {
            result = b;
            return true;
        }
        const gp_Pnt2d m((a.X() + b.X()) / 2.0, (a.Y() + b.Y()) / 2.0);
        if (a.Distance(m) <= uvTau) {
            result = m;
            return true;
        }
        double cm = 0.0;
        if (!ModelProjectorImpl_FacingCosine(mySurface, myViewDirection, m, cm)) {
            return false;
        }
        if (cm * ca <= 0.0) {
            b = m;
            cb = cm;
        } else if (cm * cb < 0.0) {
            a = m;
            ca = cm;
        } else {
            return false;
        }
    }
}

bool ModelProjectorImpl_SilhouetteTracer::Step(const gp_Pnt2d& current, int mode, int direction, gp_Pnt2d& next,
                                               int& nextMode, const gp_Pnt2d* previous) const
{
    const double u = current.X(), v = current.Y();
    gp_Pnt point;
    gp_Vec d1u, d1v, d2u, d2v, d2uv;
    if (mySurface->Continuity() < GeomAbs_G2) {
        mySurface->D1(u, v, point, d1u, d1v);
    } else {
        mySurface->D2(u, v, point, d1u, d1v, d2u, d2v, d2uv);
    }
    const gp_Vec n = d1u.Crossed(d1v);
    double kU = 0.0, kV = 0.0;
    if (n.Magnitude() > THE_SMALLEST_NORMAL) {
        const gp_Vec unit = n / n.Magnitude();
        kU = unit.Dot(d2u);
        kV = unit.Dot(d2v);
    }
    const double lU = d1u.Magnitude(), lV = d1v.Magnitude();
    double xmin, ymin, xmax, ymax;
    myUVBox.Get(xmin, ymin, xmax, ymax);
    const double du0 = (xmax - xmin) / myUStepCount;
    const double dv0 = (ymax - ymin) / myVStepCount;
    const bool onBorder = ModelProjectorImpl_IsOnBoxBorder(current, myUVBox, UVTolerance(THE_BORDER_TOLERANCE));
    const double sagitta = THE_SAGITTA_SHARE * myModelSize;
    // The flat bands shrink with a small model and stay put on larger ones, where a
    // wider band would take the coarse default step across gently curved faces.
    const double flatSize = std::min(myModelSize, THE_FLAT_SIZE);
    const double flat = THE_FLAT_SHARE * flatSize;
    const double flatAcross = THE_FLAT_SHARE_ACROSS * flatSize;
    const bool cylinder = mySurface->IsKind(STANDARD_TYPE(Geom_CylindricalSurface));

    const auto bracket = [&](gp_Pnt2d a, gp_Pnt2d b, int modeOnSuccess) {
        gp_Vec na, nb;
        if (!ModelProjectorImpl_SurfaceNormalAt(mySurface, a, na) ||
            !ModelProjectorImpl_SurfaceNormalAt(mySurface, b, nb)) {
            return false;
        }
        const double ca = na.Dot(myViewDirection) / na.Magnitude();
        const double cb = nb.Dot(myViewDirection) / nb.Magnitude();
        gp_Pnt2d found;
        if (!RefineSeed(a, ca, b, cb, found, 0)) {
            return false;
        }
        if (previous) {
            // A step back along the part already traced is no step: where the
            // silhouette runs towards -v while the direction asks for +v first, the
            // next strategy is taken instead of ending the trace on itself.
            const gp_Vec2d back(current, *previous);
            const gp_Vec2d ahead(current, found);
            if (back.Dot(ahead) > 0.0) {
                return false;
            }
        }
        next = found;
        nextMode = modeOnSuccess;
        return true;
    };
    const auto stepU = [&](double sign, double scale) {
        const double s = scale * ((std::abs(kU) > flat && lU > flat) ? CurvatureStep(kU, lU, sagitta) : du0);
        const double w = (std::abs(kV) > flat && lV > flat) ? CurvatureStep(kV, lV, sagitta) : 2.0 * dv0;
        double u1 = u + sign * s;
        if (!onBorder) {
            u1 = std::clamp(u1, xmin, xmax);
        }
        gp_Pnt2d a(u1, v - w), b(u1, v + w);
        if ((!ModelProjectorImpl_IsInsideSurfaceBounds(a, mySurface) ||
             !ModelProjectorImpl_IsInsideSurfaceBounds(b, mySurface)) &&
            !mySurface->IsVPeriodic()) {
            a.SetY(std::clamp(a.Y(), ymin, ymax));
            b.SetY(std::clamp(b.Y(), ymin, ymax));
        }
        return bracket(a, b, 0);
    };
    const auto stepV = [&](double sign, double scale) {
        const double s = scale * ((std::abs(kV) > flat && lV > flat) ? CurvatureStep(kV, lV, sagitta) : dv0);
        double w = (std::abs(kU) > flatAcross && lU > flatAcross) ? CurvatureStep(kU, lU, sagitta) : du0;
        if (cylinder) {
            w = 0.0; // a cylinder's silhouette is a ruling, at constant u
        }
        double v1 = v + sign * s;
        if (!onBorder) {
            v1 = std::clamp(v1, ymin, ymax);
        }
        gp_Pnt2d a(u - w, v1), b(u + w, v1);
        if ((!ModelProjectorImpl_IsInsideSurfaceBounds(a, mySurface) ||
             !ModelProjectorImpl_IsInsideSurfaceBounds(b, mySurface)) &&
            !mySurface->IsUPeriodic()) {
            a.SetX(std::clamp(a.X(), xmin, xmax));
            b.SetX(std::clamp(b.X(), xmin, xmax));
        }
        return bracket(a, b, 1);
    };

    int strategies[3];
    int count = 3;
    switch (mode) {
    case 0:
        strategies[0] = direction == 0 ? StepPlusU : StepMinusU;
        strategies[1] = direction == 0 ? StepPlusV : StepMinusV;
        strategies[2] = direction == 0 ? StepMinusV : StepPlusV;
        break;
    case 1:
        strategies[0] = direction == 0 ? StepPlusV : StepMinusV;
        strategies[1] = direction == 0 ? StepPlusU : StepMinusU;
        strategies[2] = direction == 0 ? StepMinusU : StepPlusU;
        break;
    case 2:
        strategies[0] = direction == 0 ? StepPlusU : StepMinusU;
        strategies[1] = direction == 0 ? StepPlusV : StepMinusV;
        count = 2;
        break;
    default:
        strategies[0] = StepMinusU;
        strategies[1] = StepMinusV;
        strategies[2] = StepPlusV;
        break;
    }
    // Where the silhouette runs steeply across the bracket, no strategy of the full
    // step brackets it and the trace would end early, leaving the rest to another
    // seed whose trace overlaps this one; the list is tried again with shorter steps.
    for (const double scale : THE_STEP_SCALES) {
        for (int k = 0; k < count; ++k) {
            bool done = false;
            switch (strategies[k]) {
            case StepPlusU: done = stepU(1.0, scale); break;
            case StepMinusU: done = stepU(-1.0, scale); break;
            case StepPlusV: done = stepV(1.0, scale); break;
            default: done = stepV(-1.0, scale); break;
            }
            if (done) {
                return true;
            }
        }
    }
    return false;
}

// The other coordinate must also lie within the box widened by t, so a point on the extension of a
// side far from the box does not count. Points just outside a side do.
bool ModelProjectorImpl_IsOnBoxBorder(const gp_Pnt2d& uv, const Bnd_Box2d& box, double t)
{
    double xmin, ymin, xmax, ymax;
    box.Get(xmin, ymin, xmax, ymax);
    const double u = uv.X(), v = uv.Y();
    return (ymin - t <= v && v <= ymax + t && (std::abs(u - xmin) < t || std::abs(u - xmax) < t)) ||
           (xmin - t <= u && u <= xmax + t && (std::abs(v - ymin) < t || std::abs(v - ymax) < t));
}

bool ModelProjectorImpl_IsInsideSurfaceBounds(const gp_Pnt2d& uv, const Handle(Geom_Surface)& surface)
{
    if (!surface->IsKind(STANDARD_TYPE(Geom_BoundedSurface))) {
        // Surfaces that are not of the bounded kind, such as a plain cylinder, count as containing
        // every point; staying within the face is then left to the (u, v) box.
        return true;
    }
    double u1, u2, v1, v2;
    surface->Bounds(u1, u2, v1, v2);
    constexpr double t = ModelProjectorImpl_SilhouetteTracer::THE_POINT_TOLERANCE;
    return uv.X() > u1 - t && uv.Y() > v1 - t && uv.X() < u2 + t && uv.Y() < v2 + t;
}

// Joins two traces that start from the same seed: {S, A, B} and {S, C} give B, A, S, C. The second
// list is changed, losing its first point so that S is not repeated.
std::vector<gp_Pnt2d> ModelProjectorImpl_JoinPolylines(const std::vector<gp_Pnt2d>& first,
                                                       std::vector<gp_Pnt2d>& second)
{
    std::vector<gp_Pnt2d> joined(first.rbegin(), first.rend());
    if (!second.empty()) {
        second.erase(second.begin());
    }
    joined.insert(joined.end(), second.begin(), second.end());
    return joined;
}

// A quick test that may say yes wrongly but does not miss a segment reaching the box with corners
// p (lower) and q (upper): if some point of the segment is inside, a is no farther from it than eu
// and ev. For a = (0, 0), b = (2, 0) and a box from (1, -1) to (3, 1), -1 < 0 < 5 holds in u; b =
// (-2, 0) passes as well, though it leads away.
bool ModelProjectorImpl_SegmentMayTouchBox(const std::vector<gp_Pnt2d>& polyline, std::size_t k, double t,
                                           const gp_Pnt2d& p, const gp_Pnt2d& q)
{
    VORNA_ASSERT(k + 1 < polyline.size());
    const gp_Pnt2d& a = polyline[k];
    const gp_Pnt2d& b = polyline[k + 1];
    const double eu = std::abs(a.X() - b.X());
    const double ev = std::abs(a.Y() - b.Y());
    return p.X() - eu - t < a.X() && a.X() < q.X() + eu + t && p.Y() - ev - t < a.Y() && a.Y() < q.Y() + ev + t;
}

} // namespace internal
} // namespace vorna
