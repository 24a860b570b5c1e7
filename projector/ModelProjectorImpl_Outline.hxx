// A projected piece of a face's silhouette (outline).
#ifndef VORNA_MODELPROJECTORIMPL_OUTLINE_HXX
#define VORNA_MODELPROJECTORIMPL_OUTLINE_HXX

#include "ModelProjectorImpl_Curve.hxx"

#include <TopoDS_Face.hxx>

namespace vorna {
namespace internal {

class ModelProjectorImpl_Outline : public ModelProjectorImpl_Curve
{
public:
    ModelProjectorImpl_Outline() = default;
    ModelProjectorImpl_Outline(const ModelProjectorImpl_Outline&) = default;
    ModelProjectorImpl_Outline(ModelProjectorImpl_Outline&& other) noexcept
        : ModelProjectorImpl_Curve(other), myUVCurve(std::move(other.myUVCurve)), myFace(std::move(other.myFace))
    {
    }

    // The piece in the (u, v) parameter space of its face, sharing the 3D and 2D
    // curves' parametrisation.
    const Handle(Geom2d_Curve)& UVCurve() const { return myUVCurve; }
    void SetUVCurve(const Handle(Geom2d_Curve)& curve) { myUVCurve = curve; }

    // The face whose silhouette this is.
    const TopoDS_Face& Face() const { return myFace; }
    void SetFace(const TopoDS_Face& face) { myFace = face; }

    DEFINE_STANDARD_RTTI_INLINE(ModelProjectorImpl_Outline, ModelProjectorImpl_Curve)

private:
    Handle(Geom2d_Curve) myUVCurve;
    TopoDS_Face myFace;
};

} // namespace internal
} // namespace vorna

#endif
