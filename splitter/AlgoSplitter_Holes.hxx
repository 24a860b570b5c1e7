// The openings of a split piece: a closed free-boundary wire of the piece, with the kind
// that says how it is closed. Box, wedge, cylinder, cone and torus holes say that the
// whole piece is that primitive and is rebuilt as it; planar, inner-loop, B-spline and
// multi-planar holes are closed by patch faces.
#ifndef VORNA_ALGOSPLITTER_HOLES_HXX
#define VORNA_ALGOSPLITTER_HOLES_HXX

#include "AlgoSplitter_HoleVisitor.hxx"

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <memory>
#include <vector>

namespace vorna {
namespace internal {

class AlgoSplitter_Hole
{
public:
    // `piece` must outlive the hole.
    AlgoSplitter_Hole(const TopoDS_Shape& piece, const TopoDS_Wire& wire) : Piece(piece), Wire(wire) {}
    virtual ~AlgoSplitter_Hole() {}

    virtual void Accept(AlgoSplitter_HoleVisitor& visitor) = 0;
    // True for the kinds that rebuild their whole piece as a primitive.
    virtual bool ReplacesPiece() const { return true; }

    // The piece shell whose free boundary holds the hole.
    const TopoDS_Shape& Piece;
    // The closed free-boundary wire.
    TopoDS_Wire Wire;
    // 1, or 0 once a sewer found that it cannot close or rebuild the hole.
    int Status = 1;
    // The faces that close the hole, appended by the patch sewers.
    std::vector<TopoDS_Face> PatchFaces;
};

using AlgoSplitter_IncidenceMapHandle = std::shared_ptr<AlgoTopo_EdgeFaceIncidenceMap>;

#define VORNA_SPLITTER_HOLE_KIND(Kind, Replaces)                                                      \
    class AlgoSplitter_##Kind##Hole : public AlgoSplitter_Hole                                        \
    {                                                                                                 \
    public:                                                                                           \
        using AlgoSplitter_Hole::AlgoSplitter_Hole;                                                   \
        void Accept(AlgoSplitter_HoleVisitor& visitor) override { visitor.Visit##Kind##Hole(*this); } \
        bool ReplacesPiece() const override { return Replaces; }                                      \
    };

#define VORNA_SPLITTER_HOLE_KIND_WITH_MAP(Kind, Replaces)                                             \
    class AlgoSplitter_##Kind##Hole : public AlgoSplitter_Hole                                        \
    {                                                                                                 \
    public:                                                                                           \
        AlgoSplitter_##Kind##Hole(const TopoDS_Shape& piece, const TopoDS_Wire& wire,                 \
                                  AlgoSplitter_IncidenceMapHandle map)                                \
            : AlgoSplitter_Hole(piece, wire), IncidenceMap(std::move(map))                            \
        {                                                                                             \
        }                                                                                             \
        void Accept(AlgoSplitter_HoleVisitor& visitor) override { visitor.Visit##Kind##Hole(*this); } \
        bool ReplacesPiece() const override { return Replaces; }                                      \
        /* The piece's incidence map, shared by the holes of the piece. */                            \
        AlgoSplitter_IncidenceMapHandle IncidenceMap;                                                 \
    };

VORNA_SPLITTER_HOLE_KIND(Box, true)
VORNA_SPLITTER_HOLE_KIND(Wedge, true)
VORNA_SPLITTER_HOLE_KIND_WITH_MAP(Cylinder, true)
VORNA_SPLITTER_HOLE_KIND_WITH_MAP(Cone, true)
VORNA_SPLITTER_HOLE_KIND_WITH_MAP(Torus, true)
VORNA_SPLITTER_HOLE_KIND(Planar, false)
VORNA_SPLITTER_HOLE_KIND(BSplineBounded, false)
VORNA_SPLITTER_HOLE_KIND_WITH_MAP(MultiPlanar, false)

#undef VORNA_SPLITTER_HOLE_KIND
#undef VORNA_SPLITTER_HOLE_KIND_WITH_MAP

// An opening along an inner loop of one face of the piece: closed by a plug on that
// face's surface.
class AlgoSplitter_InnerWireBoundedHole : public AlgoSplitter_Hole
{
public:
    AlgoSplitter_InnerWireBoundedHole(const TopoDS_Shape& piece, const TopoDS_Wire& wire, const TopoDS_Face& face,
                                      const TopoDS_Shape& loop = TopoDS_Shape())
        : AlgoSplitter_Hole(piece, wire), AdjacentFace(face), Loop(loop)
    {
    }
    void Accept(AlgoSplitter_HoleVisitor& visitor) override { visitor.VisitInnerWireBoundedHole(*this); }
    bool ReplacesPiece() const override { return false; }

    // The one face of the piece along the hole wire.
    TopoDS_Face AdjacentFace;
    // The inner wire of AdjacentFace with the hole wire's edges, as found by recognition
    // (a child of the face with its orientation in it); null when not known.
    TopoDS_Shape Loop;
};

using AlgoSplitter_HolePtr = std::unique_ptr<AlgoSplitter_Hole>;

} // namespace internal
} // namespace vorna

#endif
