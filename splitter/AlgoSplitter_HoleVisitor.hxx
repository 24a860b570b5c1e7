// The visitor over the nine kinds of hole (openings of a split piece).
#ifndef VORNA_ALGOSPLITTER_HOLEVISITOR_HXX
#define VORNA_ALGOSPLITTER_HOLEVISITOR_HXX

namespace vorna {
namespace internal {

// The kinds are only declared here: the header that defines them includes this one, so including
// it back would be circular, and references need no more.
class AlgoSplitter_BoxHole;
class AlgoSplitter_WedgeHole;
class AlgoSplitter_CylinderHole;
class AlgoSplitter_ConeHole;
class AlgoSplitter_TorusHole;
class AlgoSplitter_InnerWireBoundedHole;
class AlgoSplitter_PlanarHole;
class AlgoSplitter_BSplineBoundedHole;
class AlgoSplitter_MultiPlanarHole;

// Each kind's Accept calls the Visit method of its own name, so a visitor gets the concrete type
// without casts. A new kind needs a pure method here and an override in each concrete visitor.
class AlgoSplitter_HoleVisitor
{
public:
    virtual ~AlgoSplitter_HoleVisitor() {}
    virtual void VisitWedgeHole(AlgoSplitter_WedgeHole& hole) = 0;
    virtual void VisitTorusHole(AlgoSplitter_TorusHole& hole) = 0;
    virtual void VisitPlanarHole(AlgoSplitter_PlanarHole& hole) = 0;
    virtual void VisitMultiPlanarHole(AlgoSplitter_MultiPlanarHole& hole) = 0;
    virtual void VisitInnerWireBoundedHole(AlgoSplitter_InnerWireBoundedHole& hole) = 0;
    virtual void VisitCylinderHole(AlgoSplitter_CylinderHole& hole) = 0;
    virtual void VisitConeHole(AlgoSplitter_ConeHole& hole) = 0;
    virtual void VisitBSplineBoundedHole(AlgoSplitter_BSplineBoundedHole& hole) = 0;
    virtual void VisitBoxHole(AlgoSplitter_BoxHole& hole) = 0;
};

} // namespace internal
} // namespace vorna

#endif
