// Cuts one closed B-rep solid into simpler solids along the edges where its features meet.
#ifndef VORNA_ADVANCEDGEOM_SOLIDSPLITTER_HXX
#define VORNA_ADVANCEDGEOM_SOLIDSPLITTER_HXX

#include <Base/Base_Allocator.hxx>
#include <ModelData/ModelData_Body.hxx>
#include <ModelData/ModelData_ShapeKinds.hxx>

#include <memory>

namespace vorna {

namespace internal {
class AdvancedGeomImpl_SolidSplitter;
}

// Stateless: every Split is independent, and the input solid is never changed.
//
// A solid is not split, and comes back as the only body of the list (holding the input
// shape itself), when it is box-like (only planar faces of at most four straight
// edges), when its outer shell is open, when its outer shell fails OCCT's geometric
// validity check, or when a location, vertex, curve or surface of it holds a NaN or
// infinite value. It comes back the same way when a kernel failure stops its split, or
// when the pieces (with every opening sewn) are not all valid closed solids whose volumes
// add up to the outer shell's, within the widening of rebuilt primitives: the result is
// then less split, never wrong. Internal voids are not kept: the pieces fill them.
class AdvancedGeom_SolidSplitter
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    AdvancedGeom_SolidSplitter();

    // Split with every switch on. Throws std::invalid_argument on a null solid; a solid
    // with non-finite geometry comes back unchanged as the only body.
    ModelData_BodyList Split(const ModelData_Solid& solid);

    // Split with the three switches: reject caps that cross the edges of their own piece
    // (performInterferenceCheck), sew every opening and resolve overlapping pieces
    // (sewComplexHoles), resolve overlaps by Boolean cuts (useBooleanOperations, only
    // with sewComplexHoles). Throws std::invalid_argument on a null solid; a solid with
    // non-finite geometry comes back unchanged as the only body.
    ModelData_BodyList Split(const ModelData_Solid& solid, bool performInterferenceCheck, bool sewComplexHoles,
                             bool useBooleanOperations);

private:
    // Stays empty: the splitter has no state.
    std::shared_ptr<internal::AdvancedGeomImpl_SolidSplitter> myImpl;
};

} // namespace vorna

#endif
