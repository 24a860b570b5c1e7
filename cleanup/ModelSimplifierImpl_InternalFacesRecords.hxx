// Face records of internal-faces removal and the placed-face key of its visibility map.
#ifndef VORNA_MODELSIMPLIFIERIMPL_INTERNALFACESRECORDS_HXX
#define VORNA_MODELSIMPLIFIERIMPL_INTERNALFACESRECORDS_HXX

#include <Poly_Triangulation.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_TShape.hxx>
#include <gp_Trsf.hxx>

#include <cstddef>
#include <functional>
#include <unordered_map>

namespace vorna {
namespace internal {

// A face's underlying topology with its world placement: the occurrence's accumulated
// transformation composed with the face's own location, compared by value.
struct ModelSimplifierImpl_PlacedFace
{
    const TopoDS_TShape* TShape = nullptr;
    gp_Trsf Placement;

    bool operator==(const ModelSimplifierImpl_PlacedFace& other) const
    {
        if (TShape != other.TShape) {
            return false;
        }
        for (int row = 1; row <= 3; ++row) {
            for (int col = 1; col <= 4; ++col) {
                if (Placement.Value(row, col) != other.Placement.Value(row, col)) {
                    return false;
                }
            }
        }
        return true;
    }
};

// Hashes the topology and the placement's entries: a part used thousands of times gives
// as many keys on one topology, which a hash of the topology alone would pile into one
// bucket chain.
struct ModelSimplifierImpl_PlacedFaceHash
{
    std::size_t operator()(const ModelSimplifierImpl_PlacedFace& face) const
    {
        std::size_t hash = std::hash<const void*>()(face.TShape);
        for (int row = 1; row <= 3; ++row) {
            for (int col = 1; col <= 4; ++col) {
                // + 0.0 makes -0.0 and 0.0, which compare equal, hash alike.
                hash ^= std::hash<double>()(face.Placement.Value(row, col) + 0.0) + 0x9e3779b97f4a7c15ull +
                        (hash << 6) + (hash >> 2);
            }
        }
        return hash;
    }
};

// The placed face of `face` (as its body gives it) in an occurrence placed by `trsf`.
inline ModelSimplifierImpl_PlacedFace MakePlacedFace(const TopoDS_Face& face, const gp_Trsf& trsf)
{
    return {face.TShape().get(), trsf.Multiplied(face.Location().Transformation())};
}

// Whether each placed face was found visible (flags of several records are OR-ed).
using ModelSimplifierImpl_FaceVisibilityMap =
    std::unordered_map<ModelSimplifierImpl_PlacedFace, bool, ModelSimplifierImpl_PlacedFaceHash>;

// One face occurrence, in world placement.
struct ModelSimplifierImpl_FaceRecord
{
    // The face located by the occurrence's transformation times its own location.
    TopoDS_Face LocatedFace;
    // The shell holding the face is closed (false for a face outside any shell).
    bool IsClosed = false;
    // The owning shell located the same way; null for a face outside any shell.
    TopoDS_Shell LocatedShell;
    // The key of the face visibility map.
    ModelSimplifierImpl_PlacedFace Key;
    // Same number for the records of one face occurrence (a face met in two shells has
    // two records): a ray never counts the triangles of its own face occurrence.
    int FaceOccurrence = 0;
    // The face's triangulation to read, its own or one made on a copy (nodes in the
    // frame of the face's topology), null when none.
    Handle(Poly_Triangulation) Triangulation;
};

} // namespace internal
} // namespace vorna

#endif
