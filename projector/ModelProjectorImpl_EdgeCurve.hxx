// A projected curve that comes from an edge: a model edge piece or a section edge.
#ifndef VORNA_MODELPROJECTORIMPL_EDGECURVE_HXX
#define VORNA_MODELPROJECTORIMPL_EDGECURVE_HXX

#include "ModelProjectorImpl_Curve.hxx"

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <vector>

namespace vorna {
namespace internal {

class ModelProjectorImpl_EdgeCurve : public ModelProjectorImpl_Curve
{
public:
    ModelProjectorImpl_EdgeCurve() = default;
    ModelProjectorImpl_EdgeCurve(const ModelProjectorImpl_EdgeCurve&) = default;
    ModelProjectorImpl_EdgeCurve(ModelProjectorImpl_EdgeCurve&& other) noexcept
        : ModelProjectorImpl_Curve(other), myFaces(std::move(other.myFaces)), myEdge(std::move(other.myEdge))
    {
    }

    // The faces that hold the curve: a model edge's faces in the incidence map
    // (possibly none), or a section edge's carrying face.
    const std::vector<TopoDS_Face>& Faces() const { return myFaces; }
    void SetFaces(std::vector<TopoDS_Face> faces) { myFaces = std::move(faces); }

    const TopoDS_Edge& Edge() const { return myEdge; }
    void SetEdge(const TopoDS_Edge& edge) { myEdge = edge; }

    DEFINE_STANDARD_RTTI_INLINE(ModelProjectorImpl_EdgeCurve, ModelProjectorImpl_Curve)

private:
    std::vector<TopoDS_Face> myFaces;
    TopoDS_Edge myEdge;
};

} // namespace internal
} // namespace vorna

#endif
