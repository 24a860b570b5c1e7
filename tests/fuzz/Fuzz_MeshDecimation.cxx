// Fuzzes the triangle-set weld (ModelData_IndexedTriangleSet::Merge) and the mesh
// simplifier's decimation on meshes spelled by any bytes: coordinates, normals, UV
// coordinates and indices, NaN, infinite and huge values included.
//
// Accepted outcomes: a result, or std::invalid_argument for input the library refuses.
// Findings: a crash, a sanitizer report, another exception escaping, or a failed check:
//   - the weld and the decimation leave every index in range and never add faces;
//   - the weld leaves no face with a repeated vertex;
//   - a finite input gives finite coordinates, normals and UVs;
//   - the input set is left as it was.
#include "FuzzCommon.hxx"

#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierParameters.hxx>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace vorna;
using fuzz::Coordinate;

namespace {

// An index: mostly in [0, count), now and then any int (the set must refuse it).
int Index(FuzzedDataProvider& data, std::size_t count)
{
    if (count == 0 || data.ConsumeIntegralInRange<int>(0, 31) == 0) {
        return data.ConsumeIntegral<int>();
    }
    return data.ConsumeIntegralInRange<int>(0, static_cast<int>(count) - 1);
}

std::vector<int> Indices(FuzzedDataProvider& data, std::size_t indexCount, std::size_t count)
{
    std::vector<int> indices(indexCount);
    for (int& index : indices) {
        index = Index(data, count);
    }
    return indices;
}

// A double as a float without the undefined behaviour of an out-of-range conversion.
float ToFloat(double x)
{
    if (std::isfinite(x) && std::fabs(x) > std::numeric_limits<float>::max()) {
        return x > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(x);
}

// Bit for bit: NaN coordinates compare equal to themselves.
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool AllFinite(const ModelData_IndexedTriangleSet& set)
{
    for (const ModelData_Point& p : set.Coordinates()) {
        if (!fuzz::IsFinite(p.X()) || !fuzz::IsFinite(p.Y()) || !fuzz::IsFinite(p.Z())) {
            return false;
        }
    }
    for (const ModelData_Vectorf& n : set.Normals()) {
        if (!fuzz::IsFinite(n.X()) || !fuzz::IsFinite(n.Y()) || !fuzz::IsFinite(n.Z())) {
            return false;
        }
    }
    for (const ModelData_Point2d& uv : set.UVCoordinates()) {
        if (!fuzz::IsFinite(uv.X()) || !fuzz::IsFinite(uv.Y())) {
            return false;
        }
    }
    return true;
}

void CheckIndices(const std::vector<int>& indices, std::size_t faces, std::size_t count, bool required)
{
    VORNA_FUZZ_CHECK(indices.size() == 3 * faces || (!required && indices.empty()));
    for (const int index : indices) {
        VORNA_FUZZ_CHECK(index >= 0 && static_cast<std::size_t>(index) < count);
    }
}

void CheckSet(const ModelData_IndexedTriangleSet& set)
{
    const std::size_t faces = set.NumberOfFaces();
    CheckIndices(set.CoordinateIndices(), faces, set.NumberOfVertices(), true);
    CheckIndices(set.NormalIndices(), faces, set.NumberOfNormals(), set.HasNormals());
    CheckIndices(set.UVCoordinateIndices(), faces, set.NumberOfUVCoordinates(), set.HasUVCoordinates());
}

ModelData_IndexedTriangleSet MakeSet(FuzzedDataProvider& data)
{
    const std::size_t pointCount = data.ConsumeIntegralInRange<std::size_t>(0, 48);
    std::vector<ModelData_Point> points;
    points.reserve(pointCount);
    for (std::size_t i = 0; i < pointCount; ++i) {
        const double x = Coordinate(data), y = Coordinate(data), z = Coordinate(data);
        points.emplace_back(x, y, z);
    }
    const std::size_t faceCount = data.ConsumeIntegralInRange<std::size_t>(0, 96);
    // Now and then a count that is not a multiple of 3 (refused).
    const std::size_t indexCount = 3 * faceCount + (data.ConsumeIntegralInRange<int>(0, 63) == 0 ? 1 : 0);
    const std::vector<int> indices = Indices(data, indexCount, pointCount);

    ModelData_IndexedTriangleSet set;
    set.AddCoordinates(points.data(), points.size(), indices.data(), indices.size());
    if (data.ConsumeBool()) {
        const std::size_t count = data.ConsumeIntegralInRange<std::size_t>(1, 16);
        std::vector<ModelData_Vectorf> normals;
        for (std::size_t i = 0; i < count; ++i) {
            const double x = Coordinate(data), y = Coordinate(data), z = Coordinate(data);
            normals.emplace_back(ToFloat(x), ToFloat(y), ToFloat(z));
        }
        const std::vector<int> normalIndices = Indices(data, 3 * set.NumberOfFaces(), count);
        set.AddNormals(normals.data(), normals.size(), normalIndices.data(), normalIndices.size());
    }
    if (data.ConsumeBool()) {
        const std::size_t count = data.ConsumeIntegralInRange<std::size_t>(1, 16);
        std::vector<ModelData_Point2d> uvs;
        for (std::size_t i = 0; i < count; ++i) {
            const double u = Coordinate(data), v = Coordinate(data);
            uvs.emplace_back(u, v);
        }
        const std::vector<int> uvIndices = Indices(data, 3 * set.NumberOfFaces(), count);
        set.AddUVCoordinates(uvs.data(), uvs.size(), uvIndices.data(), uvIndices.size());
    }
    return set;
}

void Run(FuzzedDataProvider& data)
{
    const ModelData_IndexedTriangleSet input = MakeSet(data);
    const bool finite = AllFinite(input);
    CheckSet(input);

    // The weld, on a copy.
    ModelData_IndexedTriangleSet welded = input.Clone();
    welded.Merge();
    CheckSet(welded);
    VORNA_FUZZ_CHECK(welded.NumberOfFaces() <= input.NumberOfFaces());
    VORNA_FUZZ_CHECK(welded.NumberOfVertices() <= input.NumberOfVertices());
    for (std::size_t f = 0; f < welded.NumberOfFaces(); ++f) {
        const int a = welded.CoordinateIndex(f, 0), b = welded.CoordinateIndex(f, 1), c = welded.CoordinateIndex(f, 2);
        VORNA_FUZZ_CHECK(a != b && b != c && a != c);
    }

    // The decimation, through the public simplifier.
    const std::vector<ModelData_Point> inputPoints = input.Coordinates();
    const std::vector<int> inputIndices = input.CoordinateIndices();
    ModelSimplifier_MeshSimplifierParameters parameters;
    parameters.SetDegreeOfSimplification(
        static_cast<ModelSimplifier_MeshSimplifierParameters::DegreeOfSimplificationType>(
            data.ConsumeIntegralInRange<int>(-1, 3)));
    if (data.ConsumeBool()) {
        try {
            parameters.SetMaxDeviation(data.ConsumeBool() ? Coordinate(data) : fuzz::InRange(data, 0.0, 10.0));
        } catch (const std::invalid_argument&) {
            // A deviation that means nothing is refused and leaves the parameters as they were.
        }
    }
    parameters.SetForceSimplification(data.ConsumeBool());
    ModelData_PolyRepresentation rep;
    rep.Add(input);
    ModelSimplifier_MeshSimplifier simplifier;
    simplifier.SetParameters(parameters);
    const ModelData_PolyRepresentation result = simplifier.Perform(rep);

    VORNA_FUZZ_CHECK(SameBits(input.Coordinates(), inputPoints));
    VORNA_FUZZ_CHECK(input.CoordinateIndices() == inputIndices);
    for (const ModelData_PolyVertexSet& shape : result.Get()) {
        const ModelData_IndexedTriangleSet set = ModelData_IndexedTriangleSet::Cast(shape);
        if (set.IsNull()) {
            continue;
        }
        CheckSet(set);
        VORNA_FUZZ_CHECK(set.NumberOfFaces() <= input.NumberOfFaces());
        if (finite) {
            VORNA_FUZZ_CHECK(AllFinite(set));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    try {
        Run(data);
    } catch (const std::invalid_argument&) {
        // Input the library refuses: an accepted outcome.
    }
    return 0;
}
