// The curves of one stage of the exact B-rep projection, numbered as one sequence.
#ifndef VORNA_MODELPROJECTORIMPL_BREPCURVESET_HXX
#define VORNA_MODELPROJECTORIMPL_BREPCURVESET_HXX

#include "ModelProjectorImpl_Edge.hxx"
#include "ModelProjectorImpl_Outline.hxx"
#include "ModelProjectorImpl_SectionEdge.hxx"

#include <cstddef>
#include <vector>

namespace vorna {
namespace internal {

// Outlines, edge pieces and section edges. A curve index runs over the three vectors
// in that order: index i below the number of outlines is outline i, the next indices
// are the edges, the rest the section edges.
class ModelProjectorImpl_BRepCurveSet
{
public:
    enum KindType
    {
        OutlineKind,
        EdgeKind,
        SectionEdgeKind
    };

    std::vector<Handle(ModelProjectorImpl_Outline)>& Outlines() { return myOutlines; }
    const std::vector<Handle(ModelProjectorImpl_Outline)>& Outlines() const { return myOutlines; }
    std::vector<Handle(ModelProjectorImpl_Edge)>& Edges() { return myEdges; }
    const std::vector<Handle(ModelProjectorImpl_Edge)>& Edges() const { return myEdges; }
    std::vector<Handle(ModelProjectorImpl_SectionEdge)>& SectionEdges() { return mySectionEdges; }
    const std::vector<Handle(ModelProjectorImpl_SectionEdge)>& SectionEdges() const { return mySectionEdges; }

    std::size_t Size() const { return myOutlines.size() + myEdges.size() + mySectionEdges.size(); }
    void Clear();

    // The kind of curve i; i below Size().
    KindType Kind(std::size_t i) const;
    // Curve i as its base class; a null pointer for i at or beyond Size().
    ModelProjectorImpl_Curve* Curve(std::size_t i) const;
    // Curve i as an edge curve (edge piece or section edge), or null for an outline.
    ModelProjectorImpl_EdgeCurve* EdgeCurve(std::size_t i) const;

    // Appends to the vector of curve i's kind a copy of `source` curve i with the given
    // 2D curve.
    void AppendCopy(const ModelProjectorImpl_BRepCurveSet& source, std::size_t i, const Handle(Geom2d_Curve)& curve2d);
    // Appends `source` curve i itself (the two sets then share the object).
    void AppendShared(const ModelProjectorImpl_BRepCurveSet& source, std::size_t i);

    // Sets curve i hidden; an index at or beyond Size() does nothing. Safe under
    // concurrent calls.
    void MarkCurveHidden(std::size_t i) const;

private:
    std::vector<Handle(ModelProjectorImpl_Outline)> myOutlines;
    std::vector<Handle(ModelProjectorImpl_Edge)> myEdges;
    std::vector<Handle(ModelProjectorImpl_SectionEdge)> mySectionEdges;
};

} // namespace internal
} // namespace vorna

#endif
