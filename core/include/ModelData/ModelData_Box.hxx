// An axis-aligned box. A box that was never extended spans from minus to plus
// the largest double on every axis and counts as infinite (it has no size).
#ifndef VORNA_MODELDATA_BOX_HXX
#define VORNA_MODELDATA_BOX_HXX

#include <ModelData/ModelData_Point.hxx>

#include <Bnd_Box.hxx>

namespace vorna {

class ModelData_Transformation;

class ModelData_Box
{
public:
    ModelData_Box();
    ModelData_Box(const ModelData_Point& minCorner, const ModelData_Point& maxCorner);

    const ModelData_Point& MinCorner() const { return myMin; }
    const ModelData_Point& MaxCorner() const { return myMax; }

    // True while any axis still spans the whole double range.
    bool IsInfinite() const;
    // Back to the infinite box.
    void Clear();

    // Extends the box; on an infinite box the point becomes the box.
    ModelData_Box& Add(const ModelData_Point& point);
    // Extends the box by another; an infinite argument changes nothing, and an
    // infinite box adopts a finite argument.
    ModelData_Box& Add(const ModelData_Box& box);

    // Extents along the axes and the diagonal length; zero for an infinite box.
    double XRange() const;
    double YRange() const;
    double ZRange() const;
    double Diagonal() const;
    ModelData_Point Center() const;

    bool IsOut(const ModelData_Point& point) const;
    // The box of the eight transformed corners; an infinite box stays infinite.
    ModelData_Box Transformed(const ModelData_Transformation& trsf) const;

    // The OCCT box (void for an infinite box).
    Bnd_Box ToOCC() const;

    bool operator==(const ModelData_Box& o) const { return myMin == o.myMin && myMax == o.myMax; }

private:
    ModelData_Point myMin;
    ModelData_Point myMax;
};

} // namespace vorna

#endif
