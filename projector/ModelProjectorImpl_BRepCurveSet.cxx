#include "ModelProjectorImpl_BRepCurveSet.hxx"

#include <Base/Base_Assert.hxx>

namespace vorna {
namespace internal {

void ModelProjectorImpl_BRepCurveSet::Clear()
{
    myOutlines.clear();
    myEdges.clear();
    mySectionEdges.clear();
}

ModelProjectorImpl_BRepCurveSet::KindType ModelProjectorImpl_BRepCurveSet::Kind(std::size_t i) const
{
    VORNA_ASSERT(i < Size());
    if (i < myOutlines.size()) {
        return OutlineKind;
    }
    // With 2 outlines and 3 edges, index 4 gives 4 - 2 = 2, an edge, and index 5 gives 3, a
    // section edge.
    return i - myOutlines.size() < myEdges.size() ? EdgeKind : SectionEdgeKind;
}

ModelProjectorImpl_Curve* ModelProjectorImpl_BRepCurveSet::Curve(std::size_t i) const
{
    if (i < myOutlines.size()) {
        return myOutlines[i].get();
    }
    i -= myOutlines.size();
    if (i < myEdges.size()) {
        return myEdges[i].get();
    }
    i -= myEdges.size();
    return i < mySectionEdges.size() ? mySectionEdges[i].get() : nullptr;
}

ModelProjectorImpl_EdgeCurve* ModelProjectorImpl_BRepCurveSet::EdgeCurve(std::size_t i) const
{
    if (i < myOutlines.size()) {
        return nullptr;
    }
    // Only edge pieces and section edges reach this cast; an index past the end passes through as
    // null.
    return static_cast<ModelProjectorImpl_EdgeCurve*>(Curve(i));
}

void ModelProjectorImpl_BRepCurveSet::AppendCopy(const ModelProjectorImpl_BRepCurveSet& source, std::size_t i,
                                                 const Handle(Geom2d_Curve)& curve2d)
{
    VORNA_ASSERT(i < source.Size());
    const std::size_t nbOutlines = source.myOutlines.size();
    const std::size_t nbEdges = source.myEdges.size();
    if (i < nbOutlines) {
        myOutlines.push_back(ModelProjectorImpl_CopyWithCurve2d(source.myOutlines[i], curve2d));
    } else if (i < nbOutlines + nbEdges) {
        myEdges.push_back(ModelProjectorImpl_CopyWithCurve2d(source.myEdges[i - nbOutlines], curve2d));
    } else {
        // The range check of at() makes an index past the end throw here instead of reading
        // outside the vector.
        mySectionEdges.push_back(
            ModelProjectorImpl_CopyWithCurve2d(source.mySectionEdges.at(i - nbOutlines - nbEdges), curve2d));
    }
}

void ModelProjectorImpl_BRepCurveSet::AppendShared(const ModelProjectorImpl_BRepCurveSet& source, std::size_t i)
{
    VORNA_ASSERT(i < source.Size());
    const std::size_t nbOutlines = source.myOutlines.size();
    const std::size_t nbEdges = source.myEdges.size();
    if (i < nbOutlines) {
        // Only the handle is copied, so hiding the curve through one set hides it in the other.
        myOutlines.push_back(source.myOutlines[i]);
    } else if (i < nbOutlines + nbEdges) {
        myEdges.push_back(source.myEdges[i - nbOutlines]);
    } else {
        mySectionEdges.push_back(source.mySectionEdges.at(i - nbOutlines - nbEdges));
    }
}

void ModelProjectorImpl_BRepCurveSet::MarkCurveHidden(std::size_t i) const
{
    if (ModelProjectorImpl_Curve* curve = Curve(i)) {
        curve->MarkHidden();
    }
}

} // namespace internal
} // namespace vorna
