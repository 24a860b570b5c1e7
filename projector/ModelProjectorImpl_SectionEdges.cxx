/*
 * Finds where faces of one shape cross, by fusing them in one Boolean operation and reading back
 * the edges it reports as intersections. Collecting splits the faces into arguments and tools and
 * runs the fuse; mapping then follows the fuse's history from each original face and its edges to
 * those section edges. The fuse must be built before the mapping, since its section edges and
 * history exist only then.
 */
#include "ModelProjectorImpl_SectionEdges.hxx"

#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>

namespace vorna {
namespace internal {

namespace {

void MapFaceSectionEdges(const TopTools_MapOfShape& sections, const TopoDS_Face& face,
                         const TopTools_ListOfShape& shapes, ModelProjectorImpl_SectionEdgeMap& result)
{
    for (TopTools_ListOfShape::Iterator it(shapes); it.More(); it.Next()) {
        const TopoDS_Shape& shape = it.Value();
        // The history lists can hold other shapes too. The set compares without orientation, so a
        // reversed section edge still matches.
        if (shape.ShapeType() != TopAbs_EDGE || !sections.Contains(shape)) {
            continue;
        }
        // Add leaves the value of a key already present unchanged, so a later face has to be
        // written through ChangeSeek.
        if (TopoDS_Face* mapped = result.ChangeSeek(shape)) {
            *mapped = face;
        } else {
            result.Add(shape, face);
        }
    }
}

} // namespace

ModelProjectorImpl_SectionEdgeMap ModelProjectorImpl_MapSectionEdgesToFaces(BRepAlgoAPI_Fuse& fuse,
                                                                            const TopoDS_Shape& shape)
{
    ModelProjectorImpl_SectionEdgeMap result;
    TopTools_MapOfShape sections;
    for (TopTools_ListOfShape::Iterator it(fuse.SectionEdges()); it.More(); it.Next()) {
        sections.Add(it.Value());
    }
    if (sections.IsEmpty()) {
        return result;
    }
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        MapFaceSectionEdges(sections, face, fuse.Modified(face), result);
        MapFaceSectionEdges(sections, face, fuse.Generated(face), result);
        TopTools_ListOfShape own;
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            MapFaceSectionEdges(sections, face, fuse.Modified(edges.Current()), result);
            MapFaceSectionEdges(sections, face, fuse.Generated(edges.Current()), result);
            own.Append(edges.Current());
        }
        // An edge the fuse left as it was is not in its Modified list, so the face's original
        // edges are tested too.
        MapFaceSectionEdges(sections, face, own, result);
    }
    return result;
}

ModelProjectorImpl_SectionEdgeMap ModelProjectorImpl_CollectSectionEdges(const TopoDS_Shape& shape, bool parallel)
{
    TopTools_ListOfShape arguments, tools;
    // The fuse needs both groups filled: of five faces, the first becomes the argument and the
    // other four the tools.
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        (arguments.IsEmpty() ? arguments : tools).Append(faces.Current());
    }
    if (tools.IsEmpty()) {
        return {};
    }
    BRepAlgoAPI_Fuse fuse;
    fuse.SetArguments(arguments);
    fuse.SetTools(tools);
    fuse.SetRunParallel(parallel);
    fuse.SetUseOBB(Standard_True);
    fuse.Build();
    // A failed fuse has no section edges: none are drawn.
    if (!fuse.IsDone()) {
        return {};
    }
    return ModelProjectorImpl_MapSectionEdgesToFaces(fuse, shape);
}

} // namespace internal
} // namespace vorna
