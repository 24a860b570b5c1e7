// A rigid (or similarity) 3D transformation.
#ifndef VORNA_MODELDATA_TRANSFORMATION_HXX
#define VORNA_MODELDATA_TRANSFORMATION_HXX

#include <ModelData/ModelData_Point.hxx>

#include <TopLoc_Location.hxx>
#include <gp_Trsf.hxx>

namespace vorna {

class ModelData_Transformation
{
public:
    // The identity.
    ModelData_Transformation() = default;
    explicit ModelData_Transformation(const gp_Trsf& trsf) : myTrsf(trsf) {}
    explicit ModelData_Transformation(const TopLoc_Location& location) : myTrsf(location.Transformation()) {}
    // A translation.
    explicit ModelData_Transformation(const ModelData_Vector& translation);

    // this = this * other: `other` applies first, then this.
    ModelData_Transformation& Multiply(const ModelData_Transformation& other);
    ModelData_Transformation Multiplied(const ModelData_Transformation& other) const;
    // Throws std::domain_error when the transformation cannot be inverted.
    ModelData_Transformation Inverted() const;

    bool IsIdentity() const;
    ModelData_Vector Translation() const { return ModelData_Vector(myTrsf.TranslationPart()); }
    double ScaleFactor() const { return myTrsf.ScaleFactor(); }
    // Entry of the 3x4 matrix, row and column from 1.
    double Value(int row, int col) const { return myTrsf.Value(row, col); }

    const gp_Trsf& ToOCC() const { return myTrsf; }
    TopLoc_Location ToLocation() const { return TopLoc_Location(myTrsf); }

    // Equal when every entry of the 3x4 matrix is equal.
    bool operator==(const ModelData_Transformation& other) const;
    bool operator!=(const ModelData_Transformation& other) const { return !(*this == other); }

private:
    gp_Trsf myTrsf;
};

} // namespace vorna

#endif
