// Points, vectors, directions, transformations and boxes.
#include <ModelData/ModelData_Box.hxx>
#include <ModelData/ModelData_Transformation.hxx>

#include <gp_XYZ.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace vorna {

double ModelData_Point::Distance(const ModelData_Point& o) const
{
    return std::sqrt((myX - o.myX) * (myX - o.myX) + (myY - o.myY) * (myY - o.myY) + (myZ - o.myZ) * (myZ - o.myZ));
}

// Changes the point in place and returns it, so calls can be chained; Transformed works on a copy
// instead.
ModelData_Point& ModelData_Point::Transform(const ModelData_Transformation& trsf)
{
    gp_XYZ p(myX, myY, myZ);
    trsf.ToOCC().Transforms(p);
    myX = p.X();
    myY = p.Y();
    myZ = p.Z();
    return *this;
}

ModelData_Point ModelData_Point::Transformed(const ModelData_Transformation& trsf) const
{
    ModelData_Point p(*this);
    return p.Transform(trsf);
}

double ModelData_Vector::Modulus() const
{
    return std::sqrt(myX * myX + myY * myY + myZ * myZ);
}

ModelData_Direction::ModelData_Direction(double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negated comparison so that a NaN length, for which every comparison is false,
    // is refused too. Zero and subnormal lengths fail the same test, and infinite ones fail the
    // second. For example (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8), while (0, 0, 0)
    // throws.
    if (!(length > std::numeric_limits<double>::min()) || !std::isfinite(length)) {
        throw std::invalid_argument("ModelData_Direction: the vector has no direction");
    }
    myX = x / length;
    myY = y / length;
    myZ = z / length;
}

// --- transformation ----------------------------------------------------------

namespace {

// The transformation, or std::invalid_argument naming `where` when it is not finite.
const gp_Trsf& CheckedFinite(const gp_Trsf& trsf, const char* where)
{
    if (!ModelData_Transformation::IsFinite(trsf)) {
        throw std::invalid_argument(std::string(where) + ": the transformation has a not-a-number or infinite entry");
    }
    // Handing back the argument lets constructors check inside their initialiser list. A temporary
    // passed in lives until myTrsf has been copied from it.
    return trsf;
}

} // namespace

bool ModelData_Transformation::IsFinite(const gp_Trsf& trsf)
{
    if (!std::isfinite(trsf.ScaleFactor())) {
        return false;
    }
    // Indices are one-based: columns 1 to 3 hold the rotation with the scale multiplied in, column
    // 4 the translation.
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 4; ++c) {
            if (!std::isfinite(trsf.Value(r, c))) {
                return false;
            }
        }
    }
    return true;
}

ModelData_Transformation::ModelData_Transformation(const gp_Trsf& trsf)
    : myTrsf(CheckedFinite(trsf, "ModelData_Transformation"))
{
}

ModelData_Transformation::ModelData_Transformation(const TopLoc_Location& location)
    : myTrsf(CheckedFinite(location.Transformation(), "ModelData_Transformation"))
{
}

ModelData_Transformation::ModelData_Transformation(const ModelData_Vector& translation)
{
    gp_Trsf trsf;
    trsf.SetTranslation(translation.ToOCC());
    myTrsf = CheckedFinite(trsf, "ModelData_Transformation");
}

ModelData_Transformation& ModelData_Transformation::Multiply(const ModelData_Transformation& other)
{
    // Worked out on a copy, so that when the check throws this transformation keeps its old value.
    gp_Trsf product = myTrsf;
    // Applied to a point, the product performs other first and this transformation second, so the
    // order of operands matters.
    product.Multiply(other.myTrsf); // this = this * other
    myTrsf = CheckedFinite(product, "ModelData_Transformation::Multiply");
    return *this;
}

ModelData_Transformation ModelData_Transformation::Multiplied(const ModelData_Transformation& other) const
{
    ModelData_Transformation t(*this);
    return t.Multiply(other);
}

ModelData_Transformation ModelData_Transformation::Inverted() const
{
    // The absolute value is needed because mirroring transformations have a negative scale factor.
    // Inverting divides by the scale, so one that is practically zero is refused beforehand.
    if (std::abs(myTrsf.ScaleFactor()) < std::numeric_limits<double>::min()) {
        throw std::domain_error("ModelData_Transformation::Inverted: singular transformation");
    }
    const gp_Trsf inverse = myTrsf.Inverted();
    // A tiny scale can pass the test above and still overflow. With scale 1e-300 and a translation
    // of 1e10, the inverse translation would be about 1e310, beyond the range of double. Testing
    // here reports std::domain_error instead of the constructor's std::invalid_argument.
    if (!IsFinite(inverse)) {
        throw std::domain_error("ModelData_Transformation::Inverted: the inverse overflows");
    }
    return ModelData_Transformation(inverse);
}

bool ModelData_Transformation::IsIdentity() const
{
    return *this == ModelData_Transformation();
}

// Compares exactly, without a tolerance, so transformations built by different routes may differ
// through rounding alone. IsIdentity is just as strict.
bool ModelData_Transformation::operator==(const ModelData_Transformation& other) const
{
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 4; ++c) {
            if (myTrsf.Value(r, c) != other.myTrsf.Value(r, c)) {
                return false;
            }
        }
    }
    return true;
}

// --- box -----------------------------------------------------------------------

namespace {
// Marks an unbounded side. It is compared with ==, which works because the value is stored and
// never computed.
constexpr double THE_HUGE = std::numeric_limits<double>::max();
}

// The default box is unbounded on all axes, and this state doubles as "nothing added yet" in both
// Add methods.
ModelData_Box::ModelData_Box() : myMin(-THE_HUGE, -THE_HUGE, -THE_HUGE), myMax(THE_HUGE, THE_HUGE, THE_HUGE) {}

// The corners are stored as given, not sorted, so the caller must pass the smaller coordinates
// first.
ModelData_Box::ModelData_Box(const ModelData_Point& minCorner, const ModelData_Point& maxCorner)
    : myMin(minCorner), myMax(maxCorner)
{
}

// One axis unbounded on both sides is enough to make the whole box count as infinite.
bool ModelData_Box::IsInfinite() const
{
    for (int i = 0; i < 3; ++i) {
        if (myMin.Coord(i) == -THE_HUGE && myMax.Coord(i) == THE_HUGE) {
            return true;
        }
    }
    return false;
}

void ModelData_Box::Clear()
{
    *this = ModelData_Box();
}

ModelData_Box& ModelData_Box::Add(const ModelData_Point& p)
{
    // The first point must replace the bounds, because taking the minimum with the unbounded value
    // would leave the box infinite forever. Adding (1, 2, 3) and then (0, 5, 3) to a new box gives
    // corners (0, 2, 3) and (1, 5, 3).
    if (IsInfinite()) {
        myMin = p;
        myMax = p;
        return *this;
    }
    myMin = ModelData_Point(std::min(myMin.X(), p.X()), std::min(myMin.Y(), p.Y()), std::min(myMin.Z(), p.Z()));
    myMax = ModelData_Point(std::max(myMax.X(), p.X()), std::max(myMax.Y(), p.Y()), std::max(myMax.Z(), p.Z()));
    return *this;
}

ModelData_Box& ModelData_Box::Add(const ModelData_Box& box)
{
    // An infinite box counts as empty here and contributes nothing, rather than swallowing this
    // one.
    if (box.IsInfinite()) {
        return *this;
    }
    if (IsInfinite()) {
        *this = box;
        return *this;
    }
    // The two extreme corners are enough to grow an axis-aligned box over the whole of the other.
    Add(box.myMin);
    Add(box.myMax);
    return *this;
}

double ModelData_Box::XRange() const
{
    // Zero is reported for an infinite box, where the subtraction would overflow. The other ranges
    // and the diagonal follow the same rule.
    return IsInfinite() ? 0.0 : myMax.X() - myMin.X();
}
double ModelData_Box::YRange() const
{
    return IsInfinite() ? 0.0 : myMax.Y() - myMin.Y();
}
double ModelData_Box::ZRange() const
{
    return IsInfinite() ? 0.0 : myMax.Z() - myMin.Z();
}

double ModelData_Box::Diagonal() const
{
    return IsInfinite() ? 0.0 : myMin.Distance(myMax);
}

ModelData_Point ModelData_Box::Center() const
{
    if (IsInfinite()) {
        return ModelData_Point();
    }
    return ModelData_Point(0.5 * (myMin.X() + myMax.X()), 0.5 * (myMin.Y() + myMax.Y()), 0.5 * (myMin.Z() + myMax.Z()));
}

bool ModelData_Box::IsOut(const ModelData_Point& p) const
{
    // The comparisons are strict, so points on the boundary are inside.
    return p.X() < myMin.X() || p.X() > myMax.X() || p.Y() < myMin.Y() || p.Y() > myMax.Y() || p.Z() < myMin.Z() ||
           p.Z() > myMax.Z();
}

ModelData_Box ModelData_Box::Transformed(const ModelData_Transformation& trsf) const
{
    if (IsInfinite()) {
        return *this;
    }
    ModelData_Box result;
    // Each bit of i picks the minimum or maximum on one axis: i = 5 is binary 101 and gives
    // maximum X, minimum Y, maximum Z. All eight corners are needed because a rotation can make
    // any of them the extreme one. The result encloses the turned box and may be larger than its
    // contents require.
    for (int i = 0; i < 8; ++i) {
        ModelData_Point corner((i & 1) ? myMax.X() : myMin.X(), (i & 2) ? myMax.Y() : myMin.Y(),
                               (i & 4) ? myMax.Z() : myMin.Z());
        result.Add(corner.Transform(trsf));
    }
    return result;
}

Bnd_Box ModelData_Box::ToOCC() const
{
    Bnd_Box box;
    // An infinite box becomes a void Bnd_Box, not an open one, in line with its meaning of
    // "nothing added yet".
    if (!IsInfinite()) {
        box.Update(myMin.X(), myMin.Y(), myMin.Z(), myMax.X(), myMax.Y(), myMax.Z());
    }
    return box;
}

} // namespace vorna
