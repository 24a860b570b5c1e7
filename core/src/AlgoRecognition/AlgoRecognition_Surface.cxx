// Least-squares recognition of planes, cylinders and cones on a grid of surface samples.
#include <AlgoRecognition/AlgoRecognition_Surface.hxx>

#include <ElSLib.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Plane.hxx>
#include <gp_Ax3.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <math_Gauss.hxx>
#include <math_Jacobi.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace vorna {
namespace internal {

namespace {

// Samples per parameter direction.
constexpr int THE_GRID = 21;
// Default tolerance, relative to the diagonal of the samples' box.
constexpr double THE_RELATIVE_TOLERANCE = 1e-3;
// Absolute floor of the default tolerance, and the box diagonal that the samples must exceed for a
// fit to be tried. With a diagonal of 1e-5 the relative rule would give 1e-8, so 1e-7 is used
// instead.
constexpr double THE_MIN_TOLERANCE = 1e-7;
// Parameter ranges this large are unbounded.
constexpr double THE_UNBOUNDED = 1e100;
// Fewest samples with a normal that a fit needs.
constexpr std::size_t THE_MIN_NORMALS = 9;
// Largest radius accepted, relative to the samples' diagonal: beyond it the surface is
// flat at the tolerance and the plane test has already spoken.
constexpr double THE_MAX_RELATIVE_RADIUS = 1e4;

// One point of the parameter grid. HasNormal must be tested before Normal is used, because a zero
// normal would still count in a mean or a spread.
struct Sample
{
    gp_XYZ Point;
    gp_XYZ Normal; // unit, or zero where the surface has no normal
    bool HasNormal = false;
};

// The unit eigenvector of the smallest eigenvalue of a symmetric 3x3 matrix.
gp_XYZ LeastSpreadDirection(const double m[3][3])
{
    // OCCT's math classes are indexed here from 1 to 3, the plain array from 0, hence the shift.
    math_Matrix matrix(1, 3, 1, 3);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            matrix(i + 1, j + 1) = m[i][j];
        }
    }
    math_Jacobi jacobi(matrix);
    // The zero vector signals failure. A valid result has length one, so callers tell the two
    // apart by comparing the modulus with 0.5.
    if (!jacobi.IsDone()) {
        return gp_XYZ(0, 0, 0);
    }
    // The eigenvalues are searched rather than taken as sorted. On a tie the lower index wins, so
    // the direction is then only one of several equally good ones.
    int best = 1;
    for (int i = 2; i <= 3; ++i) {
        if (jacobi.Value(i) < jacobi.Value(best)) {
            best = i;
        }
    }
    math_Vector vector(1, 3);
    jacobi.Vector(best, vector);
    gp_XYZ d(vector(1), vector(2), vector(3));
    const double norm = d.Modulus();
    return norm > 0.0 ? d / norm : gp_XYZ(0, 0, 0);
}

// Adds the product of v with its own transpose to m. Summed over deviations from a mean, d·(m d)
// is the sum of the squared components along d, which is why the eigenvector of the smallest
// eigenvalue is the direction of least spread. For v = (1, 2, 0) the upper left block grows by 1,
// 2, 2, 4.
void AddOuter(double m[3][3], const gp_XYZ& v)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[i][j] += v.Coord(i + 1) * v.Coord(j + 1);
        }
    }
}

// The unit normal of the surface at (u, v) by its first derivatives.
bool SurfaceNormal(const Handle(Geom_Surface)& surface, double u, double v, gp_XYZ& normal)
{
    gp_Pnt p;
    gp_Vec du, dv;
    surface->D1(u, v, p, du, dv);
    const gp_Vec n = du.Crossed(dv);
    const double norm = n.Magnitude();
    // The cross product is compared with the lengths of the derivatives, so that nearly parallel
    // ones are refused at large scales too. The negated comparison also catches NaN. On failure
    // `normal` keeps the value it had.
    if (!(norm > 1e-14 * std::max(1.0, du.Magnitude() * dv.Magnitude()))) {
        return false;
    }
    normal = n.XYZ() / norm;
    return true;
}

// Sum of the agreements between the sample normals and the candidate's own normals.
double NormalAgreement(const Handle(Geom_Surface)& candidate, const std::vector<Sample>& samples)
{
    // Perform uses just the sign of this sum: below zero, the candidate faces the opposite way to
    // the surface. With all 441 samples of the grid in full agreement it is close to 441.
    double agreement = 0.0;
    for (const Sample& s : samples) {
        if (!s.HasNormal) {
            continue;
        }
        double u = 0.0, v = 0.0;
        // The point is turned into the candidate's own (u, v), so that both normals are taken at
        // the same place. Cylinders and cones are the two kinds that Perform passes in.
        if (auto cyl = Handle(Geom_CylindricalSurface)::DownCast(candidate)) {
            ElSLib::Parameters(cyl->Cylinder(), gp_Pnt(s.Point), u, v);
        } else if (auto cone = Handle(Geom_ConicalSurface)::DownCast(candidate)) {
            ElSLib::Parameters(cone->Cone(), gp_Pnt(s.Point), u, v);
        }
        gp_XYZ n;
        if (SurfaceNormal(candidate, u, v, n)) {
            agreement += n.Dot(s.Normal);
        }
    }
    return agreement;
}

// Gauss-Newton steps on the geometric residuals |q - c| - (r0 + k h) of the samples seen
// along the axis (q their position across it, h their height): refines the axis location
// c, the radius r0 at height 0 and, when `withSlope`, the slope k.
void RefineAxis(const std::vector<gp_XY>& across, const std::vector<double>& heights, bool withSlope, gp_XY& centre,
                double& r0, double& k)
{
    const int unknowns = withSlope ? 4 : 3;
    for (int step = 0; step < 10; ++step) {
        // Normal equations of the linearised problem: m sums row·row and b sums -row·residual, so
        // that the solution x is the correction to add to the unknowns.
        math_Matrix m(1, unknowns, 1, unknowns, 0.0);
        math_Vector b(1, unknowns, 0.0);
        for (std::size_t i = 0; i < across.size(); ++i) {
            const gp_XY d = across[i] - centre;
            const double dist = d.Modulus();
            // A sample on the axis has no direction away from it, so its derivatives are
            // undefined. The parameters change only at the end of a step, so the caller keeps
            // those of the last complete one.
            if (dist < 1e-300) {
                return;
            }
            // Derivatives of the residual by the two coordinates of c, by r0 and by k. The last is
            // ignored when there are three unknowns.
            const double row[4] = {-d.X() / dist, -d.Y() / dist, -1.0, -heights[i]};
            // k counts here even when it is not being refined, so a cylinder fit must pass in a
            // slope of 0.
            const double residual = dist - (r0 + k * heights[i]);
            for (int r = 0; r < unknowns; ++r) {
                for (int c = 0; c < unknowns; ++c) {
                    m(r + 1, c + 1) += row[r] * row[c];
                }
                b(r + 1) -= row[r] * residual;
            }
        }
        math_Gauss gauss(m, 1e-20);
        // A singular system, for instance from samples that do not fix the axis, ends the
        // refinement with the values reached so far. The caller's deviation test then decides
        // whether they are good enough.
        if (!gauss.IsDone()) {
            return;
        }
        math_Vector x(1, unknowns);
        gauss.Solve(b, x);
        centre += gp_XY(x(1), x(2));
        r0 += x(3);
        if (withSlope) {
            k += x(4);
        }
        if (std::abs(x(1)) + std::abs(x(2)) + std::abs(x(3)) < 1e-14 * std::max(1.0, std::abs(r0))) {
            return;
        }
    }
}

} // namespace

// The bounds may come in either order: 5 and 2 are stored as 2 and 5. The checks look at the
// arguments themselves, and a null surface or a non-finite bound throws std::invalid_argument.
AlgoRecognition_Surface::AlgoRecognition_Surface(const Handle(Geom_Surface)& surface, double umin, double umax,
                                                 double vmin, double vmax)
    : mySurface(surface), myUMin(std::min(umin, umax)), myUMax(std::max(umin, umax)), myVMin(std::min(vmin, vmax)),
      myVMax(std::max(vmin, vmax))
{
    if (surface.IsNull()) {
        throw std::invalid_argument("AlgoRecognition_Surface: null surface");
    }
    if (!std::isfinite(umin) || !std::isfinite(umax) || !std::isfinite(vmin) || !std::isfinite(vmax)) {
        throw std::invalid_argument("AlgoRecognition_Surface: non-finite parameter bound");
    }
}

// Zero and negative values are accepted and make Perform derive the tolerance from the size of the
// samples; NaN and infinity throw.
void AlgoRecognition_Surface::SetTolerance(double tolerance)
{
    if (!std::isfinite(tolerance)) {
        throw std::invalid_argument("AlgoRecognition_Surface::SetTolerance: non-finite tolerance");
    }
    myTolerance = tolerance;
}

// A free-form outcome also throws, although Perform returned true for it, so the kind has to be
// checked first.
Handle(Geom_Surface) AlgoRecognition_Surface::Result() const
{
    if (myKind != AlgoRecognition_RK_Recognized && myKind != AlgoRecognition_RK_Input) {
        throw std::logic_error("AlgoRecognition_Surface::Result: nothing recognised");
    }
    return myResult;
}

// Tries plane, cylinder and cone in that order and keeps the first whose worst sample lies within
// the tolerance. The order matters, since a nearly flat or nearly cylindrical patch could also be
// matched by a more general shape. False means that the surface could not be sampled usefully;
// true with the free-form kind means that nothing fitted.
bool AlgoRecognition_Surface::Perform()
{
    // Cleared first, so that no early return leaves the result of a previous run behind.
    myStatus = AlgoRecognition_Failed;
    myKind = AlgoRecognition_RK_None;
    myType = GeomAbs_OtherSurface;
    myResult.Nullify();
    myDeviation = 0.0;

    // An elementary surface is already in its simplest form and is handed back as the same object.
    // This comes before the range test, so an unbounded plane succeeds as well.
    if (mySurface->IsKind(STANDARD_TYPE(Geom_ElementarySurface))) {
        myStatus = AlgoRecognition_Done;
        myKind = AlgoRecognition_RK_Input;
        myType = GeomAdaptor_Surface(mySurface).GetType();
        myResult = mySurface;
        return true;
    }
    // Width and position are both tested: a range from 2e100 to 2e100 has width 0 and would pass
    // on width alone.
    if (myUMax - myUMin >= THE_UNBOUNDED || myVMax - myVMin >= THE_UNBOUNDED ||
        std::max(std::abs(myUMin), std::abs(myUMax)) >= THE_UNBOUNDED ||
        std::max(std::abs(myVMin), std::abs(myVMax)) >= THE_UNBOUNDED) {
        return false;
    }

    // Samples.
    std::vector<Sample> samples;
    samples.reserve(static_cast<std::size_t>(THE_GRID) * THE_GRID);
    gp_XYZ boxMin(1e300, 1e300, 1e300), boxMax(-1e300, -1e300, -1e300);
    std::size_t normals = 0;
    for (int i = 0; i < THE_GRID; ++i) {
        // Dividing by THE_GRID - 1 puts the first and last samples exactly on the bounds. Over 0
        // to 10 the step is 0.5.
        const double u = myUMin + (myUMax - myUMin) * i / (THE_GRID - 1);
        for (int j = 0; j < THE_GRID; ++j) {
            const double v = myVMin + (myVMax - myVMin) * j / (THE_GRID - 1);
            Sample s;
            s.Point = mySurface->Value(u, v).XYZ();
            // One such point would spoil the box and every sum below, so the whole run is given
            // up.
            if (!std::isfinite(s.Point.X()) || !std::isfinite(s.Point.Y()) || !std::isfinite(s.Point.Z())) {
                return false;
            }
            // A sample without a normal stays in the list: its point still counts in the
            // deviations, while the sums over normals skip it.
            s.HasNormal = SurfaceNormal(mySurface, u, v, s.Normal);
            normals += s.HasNormal ? 1 : 0;
            for (int c = 1; c <= 3; ++c) {
                boxMin.SetCoord(c, std::min(boxMin.Coord(c), s.Point.Coord(c)));
                boxMax.SetCoord(c, std::max(boxMax.Coord(c), s.Point.Coord(c)));
            }
            samples.push_back(s);
        }
    }
    const double diagonal = (boxMax - boxMin).Modulus();
    if (normals < THE_MIN_NORMALS || !(diagonal > THE_MIN_TOLERANCE)) {
        return false;
    }
    // Without a positive tolerance from the caller, a diagonal of 200 gives 0.2.
    const double tolerance =
        myTolerance > 0.0 ? myTolerance : std::max(THE_MIN_TOLERANCE, THE_RELATIVE_TOLERANCE * diagonal);
    myUsedTolerance = tolerance;
    // From here on the run counts as done, and each `return true` that sets no result leaves the
    // surface as free-form.
    myStatus = AlgoRecognition_Done;
    myKind = AlgoRecognition_RK_FreeForm;

    // The middle sample's derivatives give the axis its sense.
    gp_Pnt middle;
    gp_Vec midDu, midDv;
    mySurface->D1(0.5 * (myUMin + myUMax), 0.5 * (myVMin + myVMax), middle, midDu, midDv);

    // Plane.
    gp_XYZ centroid(0, 0, 0);
    for (const Sample& s : samples) {
        centroid += s.Point;
    }
    centroid /= static_cast<double>(samples.size());
    // The plane through the centroid and across the direction of least spread minimises the sum of
    // squared distances to the samples.
    double spread[3][3] = {};
    for (const Sample& s : samples) {
        AddOuter(spread, s.Point - centroid);
    }
    gp_XYZ planeNormal = LeastSpreadDirection(spread);
    if (planeNormal.Modulus() > 0.5) {
        double deviation = 0.0, agreement = 0.0;
        for (const Sample& s : samples) {
            // The fit is least-squares, but acceptance looks at the largest distance, so a single
            // outlying sample is enough to refuse the plane.
            deviation = std::max(deviation, std::abs((s.Point - centroid).Dot(planeNormal)));
            if (s.HasNormal) {
                agreement += s.Normal.Dot(planeNormal);
            }
        }
        if (deviation <= tolerance) {
            // An eigenvector has no preferred sign; the surface's own normals choose the side.
            if (agreement < 0.0) {
                planeNormal.Reverse();
            }
            myResult = new Geom_Plane(gp_Ax3(gp_Pnt(centroid), gp_Dir(planeNormal)));
            myKind = AlgoRecognition_RK_Recognized;
            myType = GeomAbs_Plane;
            myDeviation = deviation;
            return true;
        }
    }

    // Axis direction: the normals of a cylinder or a cone keep a constant component along it.
    gp_XYZ meanNormal(0, 0, 0);
    for (const Sample& s : samples) {
        if (s.HasNormal) {
            meanNormal += s.Normal;
        }
    }
    meanNormal /= static_cast<double>(normals);
    // The mean has to be taken off first. On a cone of semi-angle 30 degrees each normal has an
    // axial component of size 0.5, which would otherwise count as spread; its deviation from the
    // mean is 0, as on a cylinder.
    double normalSpread[3][3] = {};
    for (const Sample& s : samples) {
        if (s.HasNormal) {
            AddOuter(normalSpread, s.Normal - meanNormal);
        }
    }
    gp_XYZ axis = LeastSpreadDirection(normalSpread);
    if (axis.Modulus() < 0.5) {
        return true;
    }
    // The sign of the axis is arbitrary too. The derivative that runs more along it decides, v
    // winning a tie, so that the axis points the way that parameter grows.
    const gp_XYZ along = std::abs(midDv.XYZ().Dot(axis)) >= std::abs(midDu.XYZ().Dot(axis)) ? midDv.XYZ() : midDu.XYZ();
    if (along.Dot(axis) < 0.0) {
        axis.Reverse();
    }
    // With the frame at the origin, heights and positions across the axis are plain dot products.
    const gp_Ax3 axisFrame(gp_Pnt(0, 0, 0), gp_Dir(axis));
    const gp_XYZ xDir = axisFrame.XDirection().XYZ(), yDir = axisFrame.YDirection().XYZ();

    // Axis location: the point nearest to the normal lines, seen along the axis.
    double a11 = 0.0, a12 = 0.0, a22 = 0.0, b1 = 0.0, b2 = 0.0;
    for (const Sample& s : samples) {
        if (!s.HasNormal) {
            continue;
        }
        // Seen along the axis, the normals of a cylinder or cone all pass through its centre c.
        // Each one gives the equation p·c = offset, with p the unit vector across the line. A
        // normal (1, 0) at (5, 2) gives p = (0, 1) and offset 2, so c lies at y = 2.
        double mx = s.Normal.Dot(xDir), my = s.Normal.Dot(yDir);
        const double m = std::hypot(mx, my);
        // A normal parallel to the axis projects to a point and defines no line.
        if (m < 1e-9) {
            continue;
        }
        const double px = -my / m, py = mx / m; // across the projected normal line
        const double offset = px * s.Point.Dot(xDir) + py * s.Point.Dot(yDir);
        a11 += px * px;
        a12 += px * py;
        a22 += py * py;
        b1 += px * offset;
        b2 += py * offset;
    }
    // Nearly parallel lines do not fix a common point, so the determinant is weighed against the
    // squared trace before dividing by it.
    const double det = a11 * a22 - a12 * a12;
    if (!(std::abs(det) > 1e-12 * std::max(1.0, (a11 + a22) * (a11 + a22)))) {
        return true;
    }
    const gp_XY estimate((b1 * a22 - b2 * a12) / det, (a11 * b2 - a12 * b1) / det);

    // Heights along the axis and positions across it.
    std::vector<double> heights;
    std::vector<gp_XY> across;
    heights.reserve(samples.size());
    across.reserve(samples.size());
    for (const Sample& s : samples) {
        heights.push_back(s.Point.Dot(axis));
        across.emplace_back(s.Point.Dot(xDir), s.Point.Dot(yDir));
    }
    const double n = static_cast<double>(samples.size());
    const double maxRadius = THE_MAX_RELATIVE_RADIUS * diagonal;
    const auto radiusAt = [&](const gp_XY& centre, std::size_t i) { return (across[i] - centre).Modulus(); };

    // Cylinder.
    {
        // A copy, so that a rejected cylinder leaves the first estimate untouched for the cone.
        // The radius starts as the mean distance to it.
        gp_XY centre = estimate;
        double radius = 0.0, slope = 0.0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            radius += radiusAt(centre, i) / n;
        }
        RefineAxis(across, heights, false, centre, radius, slope);
        double deviation = 0.0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            deviation = std::max(deviation, std::abs(radiusAt(centre, i) - radius));
        }
        // A radius within the tolerance could not be told from a line.
        if (deviation <= tolerance && radius > tolerance && radius < maxRadius) {
            // The frame sits at the lowest sample, so the samples have v from 0 upwards.
            const double hMin = *std::min_element(heights.begin(), heights.end());
            gp_Ax3 frame(gp_Pnt(centre.X() * xDir + centre.Y() * yDir + hMin * axis), gp_Dir(axis),
                         axisFrame.XDirection());
            Handle(Geom_Surface) cylinder = new Geom_CylindricalSurface(frame, radius);
            // Reversing Y makes the frame left-handed, which turns the natural normal inwards, as
            // a hole needs. The surface holds its own copy of the frame and must be built again.
            if (NormalAgreement(cylinder, samples) < 0.0) {
                frame.YReverse();
                cylinder = new Geom_CylindricalSurface(frame, radius);
            }
            myResult = cylinder;
            myKind = AlgoRecognition_RK_Recognized;
            myType = GeomAbs_Cylinder;
            myDeviation = deviation;
            return true;
        }
    }

    // Cone: a radius linear in the height.
    gp_XY centre = estimate;
    double sh = 0.0, sr = 0.0, shh = 0.0, shr = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double h = heights[i], r = radiusAt(centre, i);
        sh += h;
        sr += r;
        shh += h * h;
        shr += h * r;
    }
    // Zero when the samples all share one height, where no slope can be found. Otherwise this is a
    // straight-line fit: heights 0, 1, 2 with radii 1, 1.5, 2 give 6, hence slope 0.5 and
    // intercept 1.
    const double denominator = n * shh - sh * sh;
    if (!(denominator > 0.0)) {
        return true;
    }
    double slope = (n * shr - sh * sr) / denominator;
    double intercept = (sr - slope * sh) / n;
    RefineAxis(across, heights, true, centre, intercept, slope);
    const double semiAngle = std::atan(std::abs(slope));
    // Near 0 the cone is a cylinder and near 90 degrees a plane, both already refused. The lower
    // limit also keeps the division by the slope below from meeting zero.
    if (semiAngle < 1e-6 || semiAngle > M_PI / 2 - 1e-6) {
        return true;
    }
    double coneDeviation = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        coneDeviation = std::max(coneDeviation, std::abs(radiusAt(centre, i) - (intercept + slope * heights[i])));
    }
    // The residuals are measured across the axis, but the distance to the cone is square to its
    // side. At 45 degrees a gap of 0.1 becomes about 0.071.
    coneDeviation *= std::cos(semiAngle);
    if (coneDeviation > tolerance) {
        return true;
    }
    // Point the axis the way the radius grows and place the frame at the smallest height
    // (or at the apex when that lies above it). Along the reversed axis the height is -h
    // and the radius intercept + |slope| (-h).
    const gp_XYZ origin = centre.X() * xDir + centre.Y() * yDir;
    gp_XYZ coneAxis = axis;
    double start = *std::min_element(heights.begin(), heights.end());
    // With slope -0.5, intercept 2 and heights 0 to 3, the start becomes -3 and the slope 0.5. The
    // apex is then at -4 and the radius at the start 0.5, as it was at height 3.
    if (slope < 0.0) {
        coneAxis.Reverse();
        start = -*std::max_element(heights.begin(), heights.end());
        slope = -slope;
    }
    const double apex = -intercept / slope;
    start = std::max(start, apex);
    // Starting at the apex, rounding could give a tiny negative radius, which a conical surface
    // does not accept.
    const double radius = std::max(0.0, intercept + slope * start);
    if (radius > maxRadius) {
        return true;
    }
    gp_Ax3 frame(gp_Pnt(origin + start * coneAxis), gp_Dir(coneAxis));
    Handle(Geom_Surface) cone = new Geom_ConicalSurface(frame, semiAngle, radius);
    if (NormalAgreement(cone, samples) < 0.0) {
        frame.YReverse();
        cone = new Geom_ConicalSurface(frame, semiAngle, radius);
    }
    myResult = cone;
    myKind = AlgoRecognition_RK_Recognized;
    myType = GeomAbs_Cone;
    myDeviation = coneDeviation;
    return true;
}

} // namespace internal
} // namespace vorna
