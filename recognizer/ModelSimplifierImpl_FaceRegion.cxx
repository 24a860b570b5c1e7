// Face classification and breadth-first region growing around a planar seed.
#include "ModelSimplifierImpl_FaceRegion.hxx"

#include <TopTools_MapOfShape.hxx>
#include <gp_Dir.hxx>

#include <cmath>
#include <deque>

namespace vorna {
namespace internal {

namespace {

// |cos| below this: at right angles (planes) or along (cylinders, extrusions).
constexpr double THE_SIDE_LIMIT = 0.1;
// Angle from antiparallel (radians) within which a plane faces the seed.
constexpr double THE_OPPOSITE_LIMIT = 0.1;

} // namespace

// Decides by the angle between the two characteristic directions. The operator is const but still
// appends to the caller's opposite list, so calling it twice for one opposite face would list that
// face twice.
FaceClass FaceClassifier::operator()(const TopoDS_Face& face) const
{
    const FaceDescriptor* other = myContext.Descriptors.Seek(face);
    if (other == nullptr || !other->HasDirection || !mySeed.HasDirection) {
        return FaceClass::Stop;
    }
    if (myContext.IsProcessed(face)) {
        return FaceClass::Stop;
    }
    // Zero means a perfect side face in both cases: for a plane d is |cos|, for an axis it is 1 -
    // |cos|. An axis 20 degrees off the seed's normal gives about 0.06 and is a side; 30 degrees
    // gives about 0.13 and stops.
    double d = std::abs(mySeed.Direction.Dot(other->Direction));
    if (!other->Planar) {
        d = std::abs(1.0 - d);
    }
    if (d < THE_SIDE_LIMIT) {
        return FaceClass::Side;
    }
    if (!other->Planar) {
        return FaceClass::Stop;
    }
    if (M_PI - gp_Dir(mySeed.Direction).Angle(gp_Dir(other->Direction)) <= THE_OPPOSITE_LIMIT) {
        myOpposite.push_back(face);
        return FaceClass::Opposite;
    }
    return FaceClass::Stop;
}

std::vector<TopoDS_Face> GrowFaceRegion(const ApproximateParametricContext& context, const TopoDS_Face& seed,
                                        const FaceClassifier& classify)
{
    TopTools_MapOfShape visited;
    visited.Add(seed);
    std::deque<TopoDS_Face> queue{seed};
    std::vector<TopoDS_Face> region;
    while (!queue.empty()) {
        const TopoDS_Face current = queue.front();
        queue.pop_front();
        const std::vector<TopoDS_Face>* neighbours = context.Neighbours(current);
        if (neighbours == nullptr) {
            continue;
        }
        for (const TopoDS_Face& neighbour : *neighbours) {
            // Marking a face when it is first met, even one that turns out to be Stop, guarantees
            // a single classification. Stop faces are not queued, so the region cannot grow
            // through them.
            if (!visited.Add(neighbour)) {
                continue;
            }
            const FaceClass kind = classify(neighbour);
            if (kind != FaceClass::Stop) {
                queue.push_back(neighbour);
            }
            if (kind == FaceClass::Side) {
                region.push_back(neighbour);
            }
        }
    }
    return region;
}

} // namespace internal
} // namespace vorna
