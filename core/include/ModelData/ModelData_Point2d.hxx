// 2D points and directions, in the coordinates of a plane or a drawing view.
#ifndef VORNA_MODELDATA_POINT2D_HXX
#define VORNA_MODELDATA_POINT2D_HXX

#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>

namespace vorna {

class ModelData_Point2d
{
public:
    ModelData_Point2d() = default;
    ModelData_Point2d(double x, double y) : myX(x), myY(y) {}
    explicit ModelData_Point2d(const gp_Pnt2d& p) : myX(p.X()), myY(p.Y()) {}

    // The point (0, 0).
    static ModelData_Point2d Origin() { return ModelData_Point2d(); }

    double X() const { return myX; }
    double Y() const { return myY; }
    void SetX(double v) { myX = v; }
    void SetY(double v) { myY = v; }

    double Distance(const ModelData_Point2d& other) const;

    gp_Pnt2d ToOCC() const { return gp_Pnt2d(myX, myY); }
    bool operator==(const ModelData_Point2d& o) const { return myX == o.myX && myY == o.myY; }
    bool operator!=(const ModelData_Point2d& o) const { return !(*this == o); }

private:
    double myX = 0.0, myY = 0.0;
};

// A unit 2D vector; construction normalises and throws std::invalid_argument on a zero
// (or non-finite) vector.
class ModelData_Direction2d
{
public:
    // The X axis.
    ModelData_Direction2d() = default;
    ModelData_Direction2d(double x, double y);
    explicit ModelData_Direction2d(const gp_Dir2d& d) : myX(d.X()), myY(d.Y()) {}

    static ModelData_Direction2d XDir() { return ModelData_Direction2d(); }
    static ModelData_Direction2d YDir() { return ModelData_Direction2d(gp_Dir2d(0.0, 1.0)); }

    double X() const { return myX; }
    double Y() const { return myY; }

    gp_Dir2d ToOCC() const { return gp_Dir2d(myX, myY); }
    bool operator==(const ModelData_Direction2d& o) const { return myX == o.myX && myY == o.myY; }
    bool operator!=(const ModelData_Direction2d& o) const { return !(*this == o); }

private:
    double myX = 1.0, myY = 0.0;
};

} // namespace vorna

#endif
