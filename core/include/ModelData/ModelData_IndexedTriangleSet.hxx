// A triangle mesh: vertex coordinates and triangles given by the coordinate index of
// each corner, with optional per-corner normals, texture coordinates and colours.
#ifndef VORNA_MODELDATA_INDEXEDTRIANGLESET_HXX
#define VORNA_MODELDATA_INDEXEDTRIANGLESET_HXX

#include <ModelData/ModelData_Appearance.hxx>
#include <ModelData/ModelData_Point2d.hxx>
#include <ModelData/ModelData_PolyShape.hxx>
#include <ModelData/ModelData_Vectorf.hxx>

#include <cstddef>
#include <vector>

namespace vorna {

// Faces are numbered 0 .. NumberOfFaces() - 1 and corners 0, 1, 2 (counter-clockwise
// seen from the side the face normal points to). Normals, UV coordinates and colours
// each have an array of their own and one index per corner; a set either has one of
// them for every corner or not at all. Accessors throw std::out_of_range on a bad face
// or corner and std::logic_error on a null set.
class ModelData_IndexedTriangleSet : public ModelData_PolyVertexSet
{
public:
    // A valid, empty set.
    ModelData_IndexedTriangleSet();
    ModelData_IndexedTriangleSet(std::nullptr_t) {}

    // The type id that TypeId() reports for a triangle set.
    static int GetTypeId();
    // The shape as a triangle set, or a null set when it is null or of another type.
    static ModelData_IndexedTriangleSet Cast(const ModelData_PolyShape& shape);

    // A new set holding copies of every array; the appearance is shared.
    ModelData_IndexedTriangleSet Clone() const;

    // Appends `pointCount` vertices and `indexCount` / 3 faces. The indices count from
    // the first vertex of this call, so each call adds a mesh of its own. Throws
    // std::invalid_argument when `indexCount` is not a multiple of 3 or an index is out
    // of [0, pointCount), and std::logic_error once the set has normals, UV coordinates
    // or colours (they must cover every face: add them after the last coordinates).
    // Nothing is changed when it throws.
    void AddCoordinates(const ModelData_Point* points, std::size_t pointCount, const int* indices,
                        std::size_t indexCount);
    // Give every corner of every face an attribute: `indexCount` must be 3 times
    // NumberOfFaces() and every index in [0, count); the set must not have the attribute
    // yet (std::logic_error). Bad counts or indices throw std::invalid_argument; nothing
    // is changed when it throws.
    void AddNormals(const ModelData_Vectorf* normals, std::size_t count, const int* indices, std::size_t indexCount);
    void AddUVCoordinates(const ModelData_Point2d* uvs, std::size_t count, const int* indices, std::size_t indexCount);
    void AddColors(const ModelData_Color* colors, std::size_t count, const int* indices, std::size_t indexCount);

    std::size_t NumberOfFaces() const;
    using ModelData_PolyVertexSet::Coordinate;
    int CoordinateIndex(std::size_t face, int corner) const;
    const ModelData_Point& Coordinate(std::size_t face, int corner) const;
    // Three coordinate indices per face, face after face.
    const std::vector<int>& CoordinateIndices() const;
    // The unit normal of the face's plane by the corner order; the zero vector for a
    // face of no area.
    ModelData_Vectorf FaceNormal(std::size_t face) const;

    bool HasNormals() const;
    std::size_t NumberOfNormals() const;
    const ModelData_Vectorf& Normal(std::size_t index) const;
    int NormalIndex(std::size_t face, int corner) const;
    const ModelData_Vectorf& Normal(std::size_t face, int corner) const;
    const std::vector<ModelData_Vectorf>& Normals() const;
    // Empty when the set has no normals; else three per face.
    const std::vector<int>& NormalIndices() const;

    bool HasUVCoordinates() const;
    std::size_t NumberOfUVCoordinates() const;
    const ModelData_Point2d& UVCoordinate(std::size_t index) const;
    int UVCoordinateIndex(std::size_t face, int corner) const;
    const ModelData_Point2d& UVCoordinate(std::size_t face, int corner) const;
    const std::vector<ModelData_Point2d>& UVCoordinates() const;
    const std::vector<int>& UVCoordinateIndices() const;

    bool HasColors() const;
    std::size_t NumberOfColors() const;
    const ModelData_Color& Color(std::size_t index) const;
    int ColorIndex(std::size_t face, int corner) const;
    const ModelData_Color& Color(std::size_t face, int corner) const;
    const std::vector<ModelData_Color>& Colors() const;
    const std::vector<int>& ColorIndices() const;

    // Null unless one was set.
    ModelData_Appearance Appearance() const;
    void SetAppearance(const ModelData_Appearance& appearance);

    // Welds the vertices that lie at exactly the same position (+0 and -0 alike) into
    // one, so that faces meeting along an edge share its two vertex indices, and
    // removes the faces left with a repeated vertex index, together with their corner
    // normals, UV and colour indices. The remaining vertices keep their order (the first
    // of each welded group stands for it); vertices that no face uses are kept. The
    // attribute arrays are left as they are.
    void Merge();
};

} // namespace vorna

#endif
