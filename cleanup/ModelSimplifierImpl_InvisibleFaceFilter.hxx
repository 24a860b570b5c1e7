// Part processor of internal-faces removal: rebuilds a part's B-rep without the faces
// that its face predicate rejects.
#ifndef VORNA_MODELSIMPLIFIERIMPL_INVISIBLEFACEFILTER_HXX
#define VORNA_MODELSIMPLIFIERIMPL_INVISIBLEFACEFILTER_HXX

#include "AdvancedGeomImpl_PartProcessor.hxx"

#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <cstdint>
#include <functional>
#include <vector>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_InvisibleFaceFilter : public AdvancedGeomImpl_PartProcessor
{
public:
    // Asked with each face as its body gives it and the occurrence's accumulated
    // transformation (together: the face's world placement); true keeps the face.
    using FacePredicate = std::function<bool(const TopoDS_Face&, const gp_Trsf&)>;

    struct ShellResult
    {
        std::vector<TopoDS_Shape> Shells;
        std::uint64_t Removed = 0;
    };

    // `refusedBodies` (may be null): bodies that pass through unchanged.
    ModelSimplifierImpl_InvisibleFaceFilter(FacePredicate isKept, const TopTools_MapOfShape* refusedBodies);

    // A part without B-rep keeps its meshes; otherwise the new part holds only the
    // rebuilt B-rep: wireframe, acorn and refused bodies unchanged; a solid that loses
    // no face unchanged, else its unchanged shells in one solid and the kept faces of
    // the other shells regrouped into open shells; any other body as shells and free
    // faces of the kept faces.
    ModelData_Part Process(const ModelData_Part& source, const ModelData_Transformation& trsf) override;

    // The kept faces of `shell` (asked placed by `trsf`) regrouped into shells joined
    // through edges not on the border of the whole shell, and the number removed.
    ShellResult FilterShell(const TopoDS_Shape& shell, const gp_Trsf& trsf) const;

private:
    FacePredicate myIsKept;
    const TopTools_MapOfShape* myRefusedBodies;
};

} // namespace internal
} // namespace vorna

#endif
