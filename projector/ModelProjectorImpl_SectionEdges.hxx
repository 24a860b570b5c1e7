// Section edges: the curves along which faces of a shape cross each other without
// sharing an edge, found by one Boolean fuse of all faces.
#ifndef VORNA_MODELPROJECTORIMPL_SECTIONEDGES_HXX
#define VORNA_MODELPROJECTORIMPL_SECTIONEDGES_HXX

#include <BRepAlgoAPI_Fuse.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

using ModelProjectorImpl_SectionEdgeMap =
    NCollection_IndexedDataMap<TopoDS_Shape, TopoDS_Face, TopTools_ShapeMapHasher>;

// Each section edge of the fuse of the shape's faces, mapped to the face that carries
// it (a later face replaces an earlier one). Empty with fewer than two faces, and when
// the fuse fails.
ModelProjectorImpl_SectionEdgeMap ModelProjectorImpl_CollectSectionEdges(const TopoDS_Shape& shape, bool parallel);

// The fuse's section edges mapped to the faces of the shape they come from.
ModelProjectorImpl_SectionEdgeMap ModelProjectorImpl_MapSectionEdgesToFaces(BRepAlgoAPI_Fuse& fuse,
                                                                            const TopoDS_Shape& shape);

} // namespace internal
} // namespace vorna

#endif
