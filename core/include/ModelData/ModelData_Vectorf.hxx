// Single-precision 3D vectors: the corner normals of triangle sets.
#ifndef VORNA_MODELDATA_VECTORF_HXX
#define VORNA_MODELDATA_VECTORF_HXX

namespace vorna {

// Stores three floats, zero by default, and neither normalises nor checks them, so unit length is
// up to the code that fills them in.
class ModelData_Vectorf
{
public:
    ModelData_Vectorf() = default;
    ModelData_Vectorf(float x, float y, float z) : myX(x), myY(y), myZ(z) {}

    float X() const { return myX; }
    float Y() const { return myY; }
    float Z() const { return myZ; }
    void SetX(float v) { myX = v; }
    void SetY(float v) { myY = v; }
    void SetZ(float v) { myZ = v; }

    // Compares exactly, so normals that differ by rounding alone count as different.
    bool operator==(const ModelData_Vectorf& o) const { return myX == o.myX && myY == o.myY && myZ == o.myZ; }
    bool operator!=(const ModelData_Vectorf& o) const { return !(*this == o); }

private:
    float myX = 0.0f, myY = 0.0f, myZ = 0.0f;
};

} // namespace vorna

#endif
