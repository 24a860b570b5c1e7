// A rigid (or similarity) 3D transformation. Every entry is finite: each constructor
// and Multiply throw std::invalid_argument on a not-a-number or infinite entry, so
// that no placement downstream has to cope with one.
#ifndef VORNA_MODELDATA_TRANSFORMATION_HXX
#define VORNA_MODELDATA_TRANSFORMATION_HXX

#include <ModelData/ModelData_Point.hxx>

#include <TopLoc_Location.hxx>
#include <gp_Trsf.hxx>

#include <cstddef>
#include <functional>

namespace vorna {

class ModelData_Transformation
{
public:
    // The identity.
    ModelData_Transformation() = default;
    // Each throws std::invalid_argument when an entry of the matrix or the scale factor
    // is not finite.
    explicit ModelData_Transformation(const gp_Trsf& trsf);
    explicit ModelData_Transformation(const TopLoc_Location& location);
    // A translation.
    explicit ModelData_Transformation(const ModelData_Vector& translation);

    // this = this * other: `other` applies first, then this. Throws
    // std::invalid_argument (and leaves this unchanged) when the product overflows.
    ModelData_Transformation& Multiply(const ModelData_Transformation& other);
    ModelData_Transformation Multiplied(const ModelData_Transformation& other) const;
    // Throws std::domain_error when the transformation cannot be inverted (singular, or
    // its inverse overflows).
    ModelData_Transformation Inverted() const;

    bool IsIdentity() const;
    ModelData_Vector Translation() const { return ModelData_Vector(myTrsf.TranslationPart()); }
    double ScaleFactor() const { return myTrsf.ScaleFactor(); }
    // Entry of the 3x4 matrix, row and column from 1.
    double Value(int row, int col) const { return myTrsf.Value(row, col); }

    const gp_Trsf& ToOCC() const { return myTrsf; }
    TopLoc_Location ToLocation() const { return TopLoc_Location(myTrsf); }

    // Whether every entry of the matrix and the scale factor are finite (a
    // ModelData_Transformation always is; this checks OCCT transformations before use).
    static bool IsFinite(const gp_Trsf& trsf);

    // Equal when every entry of the 3x4 matrix is equal.
    bool operator==(const ModelData_Transformation& other) const;
    bool operator!=(const ModelData_Transformation& other) const { return !(*this == other); }

private:
    gp_Trsf myTrsf;
};

// Hashes the 3x4 matrix entries, consistent with operator== (-0.0 and +0.0 hash alike),
// so that the occurrences of one shape under many placements spread over the buckets.
struct ModelData_TransformationHash
{
    std::size_t operator()(const ModelData_Transformation& trsf) const
    {
        std::size_t seed = 0;
        for (int row = 1; row <= 3; ++row) {
            for (int col = 1; col <= 4; ++col) {
                // Adding zero turns -0.0 into +0.0: the two compare equal and must hash alike.
                const std::size_t h = std::hash<double>()(trsf.Value(row, col) + 0.0);
                seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
            }
        }
        return seed;
    }
};

} // namespace vorna

#endif
