// 3D points, vectors and directions.
#ifndef VORNA_MODELDATA_POINT_HXX
#define VORNA_MODELDATA_POINT_HXX

#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

namespace vorna {

// Three small value types carry coordinates as doubles and convert to and from the matching OCCT
// types, gp_Pnt, gp_Vec and gp_Dir. The OCCT constructors are explicit and the way back goes
// through ToOCC, so no conversion happens silently. The transformation class is only declared here
// because its own header includes this one; the point methods take it by reference, which needs no
// definition.
class ModelData_Transformation;

class ModelData_Point
{
public:
    ModelData_Point() = default;
    ModelData_Point(double x, double y, double z) : myX(x), myY(y), myZ(z) {}
    explicit ModelData_Point(const gp_Pnt& p) : myX(p.X()), myY(p.Y()), myZ(p.Z()) {}

    double X() const { return myX; }
    double Y() const { return myY; }
    double Z() const { return myZ; }
    void SetX(double v) { myX = v; }
    void SetY(double v) { myY = v; }
    void SetZ(double v) { myZ = v; }
    // Coordinate by index 0, 1, 2.
    double Coord(int i) const { return i == 0 ? myX : (i == 1 ? myY : myZ); }

    double Distance(const ModelData_Point& other) const;
    // Applies the transformation in place.
    ModelData_Point& Transform(const ModelData_Transformation& trsf);
    ModelData_Point Transformed(const ModelData_Transformation& trsf) const;

    gp_Pnt ToOCC() const { return gp_Pnt(myX, myY, myZ); }
    // Exact comparison without a tolerance: 0.1 + 0.2 and 0.3 differ as coordinates, and a point
    // holding a not-a-number is unequal even to itself. Use Distance for closeness.
    bool operator==(const ModelData_Point& o) const { return myX == o.myX && myY == o.myY && myZ == o.myZ; }
    bool operator!=(const ModelData_Point& o) const { return !(*this == o); }

private:
    double myX = 0.0, myY = 0.0, myZ = 0.0;
};

class ModelData_Vector
{
public:
    ModelData_Vector() = default;
    ModelData_Vector(double x, double y, double z) : myX(x), myY(y), myZ(z) {}
    explicit ModelData_Vector(const gp_Vec& v) : myX(v.X()), myY(v.Y()), myZ(v.Z()) {}

    double X() const { return myX; }
    double Y() const { return myY; }
    double Z() const { return myZ; }
    double Modulus() const;
    gp_Vec ToOCC() const { return gp_Vec(myX, myY, myZ); }
    bool operator==(const ModelData_Vector& o) const { return myX == o.myX && myY == o.myY && myZ == o.myZ; }

private:
    double myX = 0.0, myY = 0.0, myZ = 0.0;
};

// A unit vector; construction normalises and throws std::invalid_argument on a zero vector.
class ModelData_Direction
{
public:
    // The Z axis.
    ModelData_Direction() = default;
    ModelData_Direction(double x, double y, double z);
    // Copies the components unchanged, since a gp_Dir is already of unit length.
    explicit ModelData_Direction(const gp_Dir& d) : myX(d.X()), myY(d.Y()), myZ(d.Z()) {}

    double X() const { return myX; }
    double Y() const { return myY; }
    double Z() const { return myZ; }
    gp_Dir ToOCC() const { return gp_Dir(myX, myY, myZ); }
    bool operator==(const ModelData_Direction& o) const { return myX == o.myX && myY == o.myY && myZ == o.myZ; }

private:
    // Z starts at 1 so that a default direction also has unit length; with no setters, only
    // construction or assignment can change it.
    double myX = 0.0, myY = 0.0, myZ = 1.0;
};

} // namespace vorna

#endif
