// The silhouettes (outlines) of the curved faces of a shape for one view, and the
// parameters at which they meet the faces' boundary edges.
#ifndef VORNA_MODELPROJECTORIMPL_OUTLINEDRIVER_HXX
#define VORNA_MODELPROJECTORIMPL_OUTLINEDRIVER_HXX

#include "ModelProjectorImpl_BRepEdgeSplitParameters.hxx"
#include "ModelProjectorImpl_Outline.hxx"

#include <Geom_Plane.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

namespace vorna {
namespace internal {

class ModelProjectorImpl_OutlineDriver
{
public:
    // A parameter of an edge's curve where an outline meets it, with the tolerance
    // within which an existing value absorbs it.
    struct SplitValue
    {
        TopoDS_Edge Edge;
        double Value;
        double Tolerance;
    };

    // What one face contributes, in the order found.
    struct FaceResult
    {
        std::vector<Handle(ModelProjectorImpl_Outline)> Outlines;
        std::vector<SplitValue> Splits;
    };

    // Fewest steps a trace may take in one direction before it ends (with the points
    // traced so far kept); a long face allows more, in proportion to its default
    // step counts, up to THE_MAX_STEPS.
    static constexpr int THE_MIN_STEP_CAP = 4000;
    static constexpr int THE_MAX_STEPS = 200000;

    // The outlines of one face; none for a planar face. The trace's lengths follow
    // `modelSize` (the diagonal of the model; 0: the face's own).
    static FaceResult TraceFace(const TopoDS_Face& face, const Handle(Geom_Plane)& plane, double modelSize = 0.0);

    // The outlines of every face of the shape, in face order (explorer order), and
    // the split parameters of the edges they meet; one task per face when `parallel`,
    // with the same result either way. The trace's lengths follow the shape's size.
    static void TraceShape(const TopoDS_Shape& shape, const Handle(Geom_Plane)& plane, bool parallel,
                           std::vector<Handle(ModelProjectorImpl_Outline)>& outlines,
                           ModelProjectorImpl_BRepEdgeSplitParameters& splitParameters);
};

// Sorts ascending and drops a value within 1e-7 of the previous kept one.
void ModelProjectorImpl_SortUniqueParameters(std::vector<double>& values);

} // namespace internal
} // namespace vorna

#endif
