// Colours and appearances of scene-graph elements and shapes.
#ifndef VORNA_MODELDATA_APPEARANCE_HXX
#define VORNA_MODELDATA_APPEARANCE_HXX

#include <ModelData/ModelData_BaseObject.hxx>

namespace vorna {

// An RGBA colour with components in [0, 1].
class ModelData_Color
{
public:
    ModelData_Color() = default;
    ModelData_Color(float r, float g, float b, float a = 1.0f) : myR(r), myG(g), myB(b), myA(a) {}
    float R() const { return myR; }
    float G() const { return myG; }
    float B() const { return myB; }
    float A() const { return myA; }
    bool operator==(const ModelData_Color& o) const
    {
        return myR == o.myR && myG == o.myG && myB == o.myB && myA == o.myA;
    }
    bool operator!=(const ModelData_Color& o) const { return !(*this == o); }

private:
    float myR = 0.0f, myG = 0.0f, myB = 0.0f, myA = 1.0f;
};

// A shared appearance (a generic colour). Default-constructed: valid, black.
class ModelData_Appearance : public ModelData_BaseObject
{
public:
    ModelData_Appearance();
    explicit ModelData_Appearance(const ModelData_Color& color);
    ModelData_Appearance(std::nullptr_t) {}

    // Throws std::logic_error on a null appearance.
    ModelData_Color Color() const;
    void SetColor(const ModelData_Color& color);
};

} // namespace vorna

#endif
