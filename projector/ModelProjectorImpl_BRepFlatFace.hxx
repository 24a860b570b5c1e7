#ifndef _ModelProjectorImpl_BRepFlatFace_HeaderFile
#define _ModelProjectorImpl_BRepFlatFace_HeaderFile

#include <TopoDS_Face.hxx>

namespace vorna {
namespace internal {

// A copy of `face` whose surface, edges, pcurves and vertices hold their geometry
// already placed, with no location anywhere in it: ray intersection and point
// classification on it no longer compose the face's (often deep) chain of placements
// on every evaluation, and the pcurves that OCCT would project onto a plane on every
// call are stored once. Returns `face` itself when a placement in its chain scales
// or mirrors (the surfaces' parameters would change with it) or when the copy cannot
// be built.
// The caller's face is never changed.
TopoDS_Face ModelProjectorImpl_BRepFlatFace(const TopoDS_Face& face);

} // namespace internal
} // namespace vorna

#endif
