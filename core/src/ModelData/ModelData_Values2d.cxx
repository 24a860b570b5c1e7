// 2D points and directions.
#include <ModelData/ModelData_Point2d.hxx>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vorna {

double ModelData_Point2d::Distance(const ModelData_Point2d& o) const
{
    // std::hypot avoids overflow in the intermediate squares.
    return std::hypot(myX - o.myX, myY - o.myY);
}

ModelData_Direction2d::ModelData_Direction2d(double x, double y)
{
    const double length = std::hypot(x, y);
    // The negated comparison also refuses NaN. For example (3, 4) has length 5 and becomes (0.6,
    // 0.8), while (0, 0) throws.
    if (!(length > std::numeric_limits<double>::min()) || !std::isfinite(length)) {
        throw std::invalid_argument("ModelData_Direction2d: the vector has no direction");
    }
    myX = x / length;
    myY = y / length;
}

} // namespace vorna
