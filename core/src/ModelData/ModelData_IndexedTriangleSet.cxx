// Indexed triangle sets: construction, per-corner access and vertex welding.
#include "ModelData_PolyShapeImpl.hxx"
#include "ModelData_SceneGraphImpl.hxx"

#include <Base/Base_Assert.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace vorna {

namespace {

using internal::ModelData_IndexedTriangleSetImpl;

// Stores triangles as index triples into shared value arrays, with optional normals, UVs and
// colours that have index triples of their own. Coordinates go in first: an attribute must supply
// one index for each corner then present, and once it is there no more coordinates are accepted.
// Indices are range-checked on entry, so the readers by face and corner need only check those two
// numbers before they index the arrays. Merge welds equal positions, drops collapsed faces and
// compacts the index arrays together, which keeps corner slots aligned between them.
ModelData_IndexedTriangleSetImpl* SetImpl(const ModelData_BaseObject& set)
{
    return internal::CheckedImpl<ModelData_IndexedTriangleSetImpl>(set, "ModelData_IndexedTriangleSet");
}

// Throws std::invalid_argument unless every index lies in [0, count).
void CheckIndices(const int* indices, std::size_t indexCount, std::size_t count, const char* what)
{
    // A null array is accepted together with a count of zero, which means no indices.
    if (indexCount > 0 && !indices) {
        throw std::invalid_argument(std::string("ModelData_IndexedTriangleSet::") + what + ": null indices");
    }
    for (std::size_t i = 0; i < indexCount; ++i) {
        // The sign is tested before the cast, so only values of zero or more are converted to
        // unsigned. With a count of 0 every index fails, so indices without values are refused.
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= count) {
            throw std::invalid_argument(std::string("ModelData_IndexedTriangleSet::") + what + ": index " +
                                        std::to_string(indices[i]) + " out of range");
        }
    }
}

// The position in a per-corner array of (face, corner), checked.
std::size_t CornerSlot(std::size_t faceCount, std::size_t face, int corner)
{
    // Callers use the result with unchecked operator[], so both numbers must be tested here. For 2
    // faces, face 1 corner 2 gives 3 * 1 + 2 = 5, the last of six slots. For an absent attribute
    // the face count is 0 and every face is refused.
    if (face >= faceCount || corner < 0 || corner > 2) {
        throw std::out_of_range("ModelData_IndexedTriangleSet: face " + std::to_string(face) + " corner " +
                                std::to_string(corner) + " out of range");
    }
    return 3 * face + static_cast<std::size_t>(corner);
}

// True when every index of `indices` lies in [0, count).
[[maybe_unused]] bool IndicesInRange(const std::vector<int>& indices, std::size_t count)
{
    return std::all_of(indices.begin(), indices.end(),
                       [count](int i) { return i >= 0 && static_cast<std::size_t>(i) < count; });
}

// What every accessor, the sewer and the decimator rely on: whole faces, every corner on
// a vertex, and each attribute either absent or given for every corner, in range.
[[maybe_unused]] bool IsConsistent(const ModelData_IndexedTriangleSetImpl& impl)
{
    const std::size_t corners = impl.CoordinateIndices.size();
    const auto attributeFits = [corners](const std::vector<int>& indices, std::size_t count) {
        return indices.empty() || (indices.size() == corners && IndicesInRange(indices, count));
    };
    return corners % 3 == 0 && IndicesInRange(impl.CoordinateIndices, impl.Coordinates.size()) &&
           attributeFits(impl.NormalIndices, impl.Normals.size()) &&
           attributeFits(impl.UVCoordinateIndices, impl.UVCoordinates.size()) &&
           attributeFits(impl.ColorIndices, impl.Colors.size());
}

// Adds a per-corner attribute after the checks shared by normals, UVs and colours.
template <typename T>
void AddAttribute(ModelData_IndexedTriangleSetImpl& impl, std::vector<T>& values, std::vector<int>& valueIndices,
                  const T* data, std::size_t count, const int* indices, std::size_t indexCount, const char* what)
{
    if (!valueIndices.empty()) {
        throw std::logic_error(std::string("ModelData_IndexedTriangleSet::") + what + ": the set has them already");
    }
    if (indexCount != impl.CoordinateIndices.size()) {
        throw std::invalid_argument(std::string("ModelData_IndexedTriangleSet::") + what +
                                    ": one index per corner of every face is needed");
    }
    if (count > 0 && !data) {
        throw std::invalid_argument(std::string("ModelData_IndexedTriangleSet::") + what + ": null values");
    }
    CheckIndices(indices, indexCount, count, what);
    values.assign(data, data + count);
    valueIndices.assign(indices, indices + indexCount);
    VORNA_ASSERT(IsConsistent(impl));
}

// The bits of a coordinate for welding: -0 and +0 are the same position.
std::uint64_t CoordinateBits(double v)
{
    // Negative zero compares equal to 0.0 but differs in its sign bit, so assigning 0.0 gives both
    // the same pattern. No other value is altered.
    if (v == 0.0) {
        v = 0.0;
    }
    std::uint64_t bits;
    // Copying the bytes reads the bit pattern without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Identifies a position by the exact bits of its three coordinates. There is no tolerance: 1.0 and
// the next double above it are different keys. Two NaNs with the same bits do match, although they
// would not compare equal as doubles.
struct PositionKey
{
    std::uint64_t Bits[3];

    explicit PositionKey(const ModelData_Point& p)
        : Bits{CoordinateBits(p.X()), CoordinateBits(p.Y()), CoordinateBits(p.Z())}
    {
    }
    bool operator==(const PositionKey& o) const
    {
        return Bits[0] == o.Bits[0] && Bits[1] == o.Bits[1] && Bits[2] == o.Bits[2];
    }
    // Mixing between the XORs makes the result depend on the order of the axes. A plain XOR of the
    // three values would give (1, 2, 3) and (3, 2, 1) the same hash.
    std::size_t Hash() const { return static_cast<std::size_t>(Mix(Mix(Mix(Bits[0]) ^ Bits[1]) ^ Bits[2])); }
    // The 64-bit finaliser of MurmurHash3: every input bit reaches every output bit, so
    // that coordinates with zero low mantissa bits still spread over the table.
    static std::uint64_t Mix(std::uint64_t x)
    {
        // The shifts bring high bits down and the multiplications carry low bits up, wrapping
        // modulo 2^64. The table takes its slot from the low bits, so whatever differs only in
        // high bits has to be brought down.
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        x *= 0xC4CEB9FE1A85EC53ull;
        x ^= x >> 33;
        return x;
    }
};

// Renumbers `points` so that points at exactly the same position become one, the first
// of each group standing for it, in the order of first occurrence; shrinks `points` to
// the distinct ones and returns the new number of every old point. An open-addressing
// table of at most half load keys the distinct points: each used slot holds the upper
// half of the point's hash (so that most probes need not read the point) and its new
// number plus one.
std::vector<int> WeldPositions(std::vector<ModelData_Point>& points)
{
    std::size_t capacity = 16;
    while (capacity < 2 * points.size()) {
        capacity *= 2;
    }
    const std::size_t mask = capacity - 1;
    std::vector<std::uint64_t> table(capacity, 0);
    std::vector<int> weld(points.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PositionKey key(points[i]);
        const std::uint64_t hash = key.Hash();
        const std::uint64_t tag = hash & 0xFFFFFFFF00000000ull;
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        for (;; slot = (slot + 1) & mask) {
            const std::uint64_t entry = table[slot];
            if (entry == 0) {
                weld[i] = static_cast<int>(kept);
                table[slot] = tag | (kept + 1);
                points[kept++] = points[i];
                break;
            }
            const int number = static_cast<int>((entry & 0xFFFFFFFFu) - 1);
            if ((entry & 0xFFFFFFFF00000000ull) == tag && PositionKey(points[number]) == key) {
                weld[i] = number;
                break;
            }
        }
    }
    points.resize(kept);
    points.shrink_to_fit();
    // Every point went to one of the kept points, which the corners are renumbered to.
    VORNA_ASSERT(
        std::all_of(weld.begin(), weld.end(), [kept](int w) { return w >= 0 && static_cast<std::size_t>(w) < kept; }));
    return weld;
}

} // namespace

// Starts with empty arrays, so the set is valid at once and has no faces.
ModelData_IndexedTriangleSet::ModelData_IndexedTriangleSet()
    : ModelData_PolyVertexSet(std::make_shared<ModelData_IndexedTriangleSetImpl>())
{
}

int ModelData_IndexedTriangleSet::GetTypeId()
{
    return ModelData_PSTI_IndexedTriangleSet;
}

// The result shares the implementation object with `shape`, so a change through one handle shows
// in the other. A null shape or one of another type gives a null set, not an exception.
ModelData_IndexedTriangleSet ModelData_IndexedTriangleSet::Cast(const ModelData_PolyShape& shape)
{
    // Started from nullptr because the default constructor would create an empty set, and a failed
    // cast could then not be told from a successful one.
    ModelData_IndexedTriangleSet set(nullptr);
    if (!shape.IsNull() && shape.TypeId() == GetTypeId()) {
        set.myImpl = shape.ImplHandle();
    }
    return set;
}

// Copies the arrays into a new implementation object, so later edits of one set do not reach the
// other. The appearance handle is assigned as it is, not cloned.
ModelData_IndexedTriangleSet ModelData_IndexedTriangleSet::Clone() const
{
    const ModelData_IndexedTriangleSetImpl* source = SetImpl(*this);
    ModelData_IndexedTriangleSet copy;
    ModelData_IndexedTriangleSetImpl* target = SetImpl(copy);
    target->Coordinates = source->Coordinates;
    target->CoordinateIndices = source->CoordinateIndices;
    target->Normals = source->Normals;
    target->NormalIndices = source->NormalIndices;
    target->UVCoordinates = source->UVCoordinates;
    target->UVCoordinateIndices = source->UVCoordinateIndices;
    target->Colors = source->Colors;
    target->ColorIndices = source->ColorIndices;
    target->Appearance = source->Appearance;
    return copy;
}

// Appends one block of points and faces; `indices` count from the start of this block. It can be
// called repeatedly to build a set from several blocks. All checks come before the first
// insertion, so refused input changes nothing.
void ModelData_IndexedTriangleSet::AddCoordinates(const ModelData_Point* points, std::size_t pointCount,
                                                  const int* indices, std::size_t indexCount)
{
    ModelData_IndexedTriangleSetImpl* impl = SetImpl(*this);
    // New faces would have no entries in the attribute index arrays, which would then be shorter
    // than the coordinate indices.
    if (!impl->NormalIndices.empty() || !impl->UVCoordinateIndices.empty() || !impl->ColorIndices.empty()) {
        throw std::logic_error("ModelData_IndexedTriangleSet::AddCoordinates: the set has per-corner attributes");
    }
    if (indexCount % 3 != 0) {
        throw std::invalid_argument("ModelData_IndexedTriangleSet::AddCoordinates: index count is not a multiple of 3");
    }
    if (pointCount > 0 && !points) {
        throw std::invalid_argument("ModelData_IndexedTriangleSet::AddCoordinates: null points");
    }
    CheckIndices(indices, indexCount, pointCount, "AddCoordinates");
    // Points already stored shift the new indices: with 4 points present, the triple 0, 1, 2 is
    // stored as 4, 5, 6.
    const std::size_t base = impl->Coordinates.size();
    // Indices are stored as int, so the total must fit in one. This also keeps the casts of `base`
    // below from losing anything.
    if (base + pointCount > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::length_error("ModelData_IndexedTriangleSet::AddCoordinates: too many vertices");
    }
    impl->Coordinates.insert(impl->Coordinates.end(), points, points + pointCount);
    impl->CoordinateIndices.reserve(impl->CoordinateIndices.size() + indexCount);
    for (std::size_t i = 0; i < indexCount; ++i) {
        impl->CoordinateIndices.push_back(indices[i] + static_cast<int>(base));
    }
}

// Copies the normals as given, without scaling them to unit length. Must follow the last
// AddCoordinates call.
void ModelData_IndexedTriangleSet::AddNormals(const ModelData_Vectorf* normals, std::size_t count, const int* indices,
                                              std::size_t indexCount)
{
    ModelData_IndexedTriangleSetImpl* impl = SetImpl(*this);
    AddAttribute(*impl, impl->Normals, impl->NormalIndices, normals, count, indices, indexCount, "AddNormals");
}

// UV indices are separate from coordinate indices, so two faces can share a vertex and still give
// it different UVs, as a texture seam needs.
void ModelData_IndexedTriangleSet::AddUVCoordinates(const ModelData_Point2d* uvs, std::size_t count, const int* indices,
                                                    std::size_t indexCount)
{
    ModelData_IndexedTriangleSetImpl* impl = SetImpl(*this);
    AddAttribute(*impl, impl->UVCoordinates, impl->UVCoordinateIndices, uvs, count, indices, indexCount,
                 "AddUVCoordinates");
}

// Colours belong to corners too, so a vertex can have a different colour in each face around it.
void ModelData_IndexedTriangleSet::AddColors(const ModelData_Color* colors, std::size_t count, const int* indices,
                                             std::size_t indexCount)
{
    ModelData_IndexedTriangleSetImpl* impl = SetImpl(*this);
    AddAttribute(*impl, impl->Colors, impl->ColorIndices, colors, count, indices, indexCount, "AddColors");
}

// The division is exact: AddCoordinates refuses counts that are not multiples of 3, and Merge
// removes whole triples.
std::size_t ModelData_IndexedTriangleSet::NumberOfFaces() const
{
    return SetImpl(*this)->CoordinateIndices.size() / 3;
}

// Gives a position in Coordinates(). Merge renumbers the points, so numbers kept from before it no
// longer apply.
int ModelData_IndexedTriangleSet::CoordinateIndex(std::size_t face, int corner) const
{
    const ModelData_IndexedTriangleSetImpl* impl = SetImpl(*this);
    return impl->CoordinateIndices[CornerSlot(impl->CoordinateIndices.size() / 3, face, corner)];
}

// The reference points into the coordinate array, so AddCoordinates and Merge can invalidate it.
const ModelData_Point& ModelData_IndexedTriangleSet::Coordinate(std::size_t face, int corner) const
{
    const ModelData_IndexedTriangleSetImpl* impl = SetImpl(*this);
    return impl->Coordinates[impl->CoordinateIndices[CornerSlot(impl->CoordinateIndices.size() / 3, face, corner)]];
}

// Entry 3 * face + corner belongs to that corner of the face. This is the live array, not a copy,
// and later edits of the set change it.
const std::vector<int>& ModelData_IndexedTriangleSet::CoordinateIndices() const
{
    return SetImpl(*this)->CoordinateIndices;
}

// Normalises the cross product of the two edges that leave corner 0, so the corner order sets the
// side by the right-hand rule. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), and swapping the
// last two gives (0,0,-1). Stored normals are not consulted.
ModelData_Vectorf ModelData_IndexedTriangleSet::FaceNormal(std::size_t face) const
{
    const gp_XYZ p0 = Coordinate(face, 0).ToOCC().XYZ();
    const gp_XYZ n = (Coordinate(face, 1).ToOCC().XYZ() - p0).Crossed(Coordinate(face, 2).ToOCC().XYZ() - p0);
    const double length = n.Modulus();
    // A collapsed triangle has a length of zero, and NaN or overflowing coordinates give one that
    // is not finite. Dividing by these would give no usable direction, so a default vector is
    // returned instead.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return ModelData_Vectorf();
    }
    return ModelData_Vectorf(static_cast<float>(n.X() / length), static_cast<float>(n.Y() / length),
                             static_cast<float>(n.Z() / length));
}

// Judged by the index array, so a set without faces reports no normals.
bool ModelData_IndexedTriangleSet::HasNormals() const
{
    return !SetImpl(*this)->NormalIndices.empty();
}

// Counts stored values, not corners; several corners may share one normal.
std::size_t ModelData_IndexedTriangleSet::NumberOfNormals() const
{
    return SetImpl(*this)->Normals.size();
}

// Takes a position in Normals() and throws std::out_of_range when it is too large. The overload
// below takes a face and a corner instead.
const ModelData_Vectorf& ModelData_IndexedTriangleSet::Normal(std::size_t index) const
{
    return SetImpl(*this)->Normals.at(index);
}

// The face count comes from the normal indices themselves. In a set without normals it is 0, so
// the call throws std::out_of_range instead of reading an empty array.
int ModelData_IndexedTriangleSet::NormalIndex(std::size_t face, int corner) const
{
    const ModelData_IndexedTriangleSetImpl* impl = SetImpl(*this);
    return impl->NormalIndices[CornerSlot(impl->NormalIndices.size() / 3, face, corner)];
}

// NormalIndex checks the face and corner. The index it returns was checked against the normals
// when they were added, and Merge does not shorten that array, so the unchecked access stays in
// range.
const ModelData_Vectorf& ModelData_IndexedTriangleSet::Normal(std::size_t face, int corner) const
{
    return SetImpl(*this)->Normals[NormalIndex(face, corner)];
}

const std::vector<ModelData_Vectorf>& ModelData_IndexedTriangleSet::Normals() const
{
    return SetImpl(*this)->Normals;
}

const std::vector<int>& ModelData_IndexedTriangleSet::NormalIndices() const
{
    return SetImpl(*this)->NormalIndices;
}

bool ModelData_IndexedTriangleSet::HasUVCoordinates() const
{
    return !SetImpl(*this)->UVCoordinateIndices.empty();
}

// Counts stored UV values, which need not match the number of vertices.
std::size_t ModelData_IndexedTriangleSet::NumberOfUVCoordinates() const
{
    return SetImpl(*this)->UVCoordinates.size();
}

const ModelData_Point2d& ModelData_IndexedTriangleSet::UVCoordinate(std::size_t index) const
{
    return SetImpl(*this)->UVCoordinates.at(index);
}

// Throws std::out_of_range for every face when the set has no UVs.
int ModelData_IndexedTriangleSet::UVCoordinateIndex(std::size_t face, int corner) const
{
    const ModelData_IndexedTriangleSetImpl* impl = SetImpl(*this);
    return impl->UVCoordinateIndices[CornerSlot(impl->UVCoordinateIndices.size() / 3, face, corner)];
}

// The reference points into the set's own UV array and does not outlive it.
const ModelData_Point2d& ModelData_IndexedTriangleSet::UVCoordinate(std::size_t face, int corner) const
{
    return SetImpl(*this)->UVCoordinates[UVCoordinateIndex(face, corner)];
}

const std::vector<ModelData_Point2d>& ModelData_IndexedTriangleSet::UVCoordinates() const
{
    return SetImpl(*this)->UVCoordinates;
}

const std::vector<int>& ModelData_IndexedTriangleSet::UVCoordinateIndices() const
{
    return SetImpl(*this)->UVCoordinateIndices;
}

bool ModelData_IndexedTriangleSet::HasColors() const
{
    return !SetImpl(*this)->ColorIndices.empty();
}

std::size_t ModelData_IndexedTriangleSet::NumberOfColors() const
{
    return SetImpl(*this)->Colors.size();
}

// Looks up a stored colour by its own index, with a bounds check, regardless of which corners use
// it.
const ModelData_Color& ModelData_IndexedTriangleSet::Color(std::size_t index) const
{
    return SetImpl(*this)->Colors.at(index);
}

// As with the other attributes, a set without colours makes every face out of range.
int ModelData_IndexedTriangleSet::ColorIndex(std::size_t face, int corner) const
{
    const ModelData_IndexedTriangleSetImpl* impl = SetImpl(*this);
    return impl->ColorIndices[CornerSlot(impl->ColorIndices.size() / 3, face, corner)];
}

const ModelData_Color& ModelData_IndexedTriangleSet::Color(std::size_t face, int corner) const
{
    return SetImpl(*this)->Colors[ColorIndex(face, corner)];
}

const std::vector<ModelData_Color>& ModelData_IndexedTriangleSet::Colors() const
{
    return SetImpl(*this)->Colors;
}

const std::vector<int>& ModelData_IndexedTriangleSet::ColorIndices() const
{
    return SetImpl(*this)->ColorIndices;
}

ModelData_Appearance ModelData_IndexedTriangleSet::Appearance() const
{
    return SetImpl(*this)->Appearance;
}

// Applies to the whole set and is seen through every handle that shares it.
void ModelData_IndexedTriangleSet::SetAppearance(const ModelData_Appearance& appearance)
{
    SetImpl(*this)->Appearance = appearance;
}

void ModelData_IndexedTriangleSet::Merge()
{
    ModelData_IndexedTriangleSetImpl* impl = SetImpl(*this);
    VORNA_ASSERT(IsConsistent(*impl));
    const std::vector<int> weld = WeldPositions(impl->Coordinates);

    // Re-point the corners and keep, in order, the faces left with three distinct
    // vertices, together with their per-corner attribute indices.
    std::vector<int>& corners = impl->CoordinateIndices;
    std::vector<int>* attributes[3] = {&impl->NormalIndices, &impl->UVCoordinateIndices, &impl->ColorIndices};
    const std::size_t faceCount = corners.size() / 3;
    std::size_t out = 0;
    for (std::size_t f = 0; f < faceCount; ++f) {
        const int v0 = weld[corners[3 * f]];
        const int v1 = weld[corners[3 * f + 1]];
        const int v2 = weld[corners[3 * f + 2]];
        if (v0 == v1 || v1 == v2 || v2 == v0) {
            continue;
        }
        corners[3 * out] = v0;
        corners[3 * out + 1] = v1;
        corners[3 * out + 2] = v2;
        for (std::vector<int>* values : attributes) {
            if (!values->empty() && out != f) {
                std::copy_n(values->begin() + static_cast<std::ptrdiff_t>(3 * f), 3,
                            values->begin() + static_cast<std::ptrdiff_t>(3 * out));
            }
        }
        ++out;
    }
    if (out != faceCount) {
        corners.resize(3 * out);
        for (std::vector<int>* values : attributes) {
            if (!values->empty()) {
                values->resize(3 * out);
            }
        }
    }
    VORNA_ASSERT(IsConsistent(*impl));
}

} // namespace vorna
