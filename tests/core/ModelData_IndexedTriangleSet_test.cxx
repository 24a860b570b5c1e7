// Contracts of the triangle and polyline sets that the mesh tools rely on: construction
// checks, per-corner access, copies, and the welding of Merge.
#include <ModelData/ModelData_IndexedTriangleSet.hxx>
#include <ModelData/ModelData_PolyLineSet.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

using namespace vorna;

namespace {

// Two triangles of a unit square that meet along the diagonal through duplicated
// vertices: 0-1-2 and 3-4-5, where 3 equals 2 and 4 equals 0 (with -0.0 for +0.0).
ModelData_IndexedTriangleSet MakeSplitSquare()
{
    // The zeros of opposite sign compare equal but differ in their bits, so a weld that compared
    // or hashed raw bytes would keep vertices 0 and 4 apart.
    const std::vector<ModelData_Point> points = {{0, 0, 0}, {1, 0, 0},       {1, 1, 0},
                                                 {1, 1, 0}, {-0.0, 0, -0.0}, {0, 1, 0}};
    // Indices are relative to the points of their own call. The second call starts at 0 again and
    // the set shifts its indices by the 3 vertices already there, which gives 3, 4, 5.
    const std::vector<int> indices = {0, 1, 2, 0, 1, 2};
    ModelData_IndexedTriangleSet set;
    set.AddCoordinates(points.data(), 3, indices.data(), 3);
    set.AddCoordinates(points.data() + 3, 3, indices.data() + 3, 3);
    return set;
}

} // namespace

TEST(ModelDataIndexedTriangleSet, TypeIdAndCast)
{
    const ModelData_IndexedTriangleSet set;
    const ModelData_PolyLineSet lines;
    EXPECT_EQ(set.TypeId(), ModelData_IndexedTriangleSet::GetTypeId());
    EXPECT_EQ(lines.TypeId(), ModelData_PolyLineSet::GetTypeId());
    EXPECT_NE(ModelData_IndexedTriangleSet::GetTypeId(), ModelData_PolyLineSet::GetTypeId());

    ModelData_PolyRepresentation rep;
    rep.Add(set);
    rep.Add(lines);
    EXPECT_EQ(ModelData_IndexedTriangleSet::Cast(rep.Get().Element(0)), set);
    // A cast to the wrong type gives a null handle and does not throw, so callers must test the
    // result.
    EXPECT_TRUE(ModelData_IndexedTriangleSet::Cast(rep.Get().Element(1)).IsNull());
    EXPECT_EQ(ModelData_PolyLineSet::Cast(rep.Get().Element(1)), lines);
    // Casting a null handle is allowed and gives null, while asking a null set for its faces
    // throws.
    EXPECT_TRUE(ModelData_PolyLineSet::Cast(ModelData_IndexedTriangleSet(nullptr)).IsNull());
    EXPECT_THROW(ModelData_IndexedTriangleSet(nullptr).NumberOfFaces(), std::logic_error);
}

TEST(ModelDataIndexedTriangleSet, AddCoordinatesOffsetsEachCallAndChecksItsInput)
{
    ModelData_IndexedTriangleSet set = MakeSplitSquare();
    ASSERT_EQ(set.NumberOfVertices(), 6u);
    ASSERT_EQ(set.NumberOfFaces(), 2u);
    EXPECT_EQ(set.CoordinateIndex(1, 0), 3);
    // Corner 2 of the second face was passed as 2 and is stored as 5, the vertex (0, 1, 0).
    EXPECT_EQ(set.Coordinate(1, 2), ModelData_Point(0, 1, 0));
    EXPECT_THROW(set.CoordinateIndex(2, 0), std::out_of_range);
    EXPECT_THROW(set.CoordinateIndex(0, 3), std::out_of_range);

    // The winding gives the sign: the edges (1, 0, 0) and (1, 1, 0) from corner 0 have the cross
    // product (0, 0, 1).
    const ModelData_Vectorf up = set.FaceNormal(0);
    EXPECT_FLOAT_EQ(up.Z(), 1.0f);

    const ModelData_Point p[2] = {{0, 0, 0}, {1, 0, 0}};
    // Index 2 would be valid in the set, which holds 6 vertices, but it is checked against the 2
    // points of its own call.
    const int bad[3] = {0, 1, 2};
    const int partial[2] = {0, 1};
    EXPECT_THROW(set.AddCoordinates(p, 2, bad, 3), std::invalid_argument);     // index 2 out of range
    EXPECT_THROW(set.AddCoordinates(p, 2, partial, 2), std::invalid_argument); // not whole faces
    EXPECT_EQ(set.NumberOfVertices(), 6u) << "a rejected call changes nothing";
    EXPECT_EQ(set.NumberOfFaces(), 2u);
}

TEST(ModelDataIndexedTriangleSet, AttributesCoverEveryCorner)
{
    ModelData_IndexedTriangleSet set = MakeSplitSquare();
    const ModelData_Vectorf normals[2] = {{0, 0, 1}, {0, 0, -1}};
    // One entry per corner, three for each face in face order; just the last corner of the second
    // face uses the second normal.
    const int cornerNormals[6] = {0, 0, 0, 0, 0, 1};
    // Three entries cover one of the two faces, and a partial assignment is refused.
    EXPECT_THROW(set.AddNormals(normals, 2, cornerNormals, 3), std::invalid_argument);
    const int outOfRange[6] = {0, 0, 0, 0, 0, 2};
    EXPECT_THROW(set.AddNormals(normals, 2, outOfRange, 6), std::invalid_argument);
    EXPECT_FALSE(set.HasNormals());

    set.AddNormals(normals, 2, cornerNormals, 6);
    EXPECT_TRUE(set.HasNormals());
    EXPECT_EQ(set.Normal(1, 2), ModelData_Vectorf(0, 0, -1));
    // Normals can be set once. Coordinates may come in several calls, a second set of normals may
    // not.
    EXPECT_THROW(set.AddNormals(normals, 2, cornerNormals, 6), std::logic_error);

    // The value array may be shorter than the corner list: here all six corners share one value.
    const ModelData_Point2d uvs[1] = {{0.5, 0.25}};
    const int cornerUVs[6] = {0, 0, 0, 0, 0, 0};
    set.AddUVCoordinates(uvs, 1, cornerUVs, 6);
    EXPECT_EQ(set.UVCoordinate(1, 1), ModelData_Point2d(0.5, 0.25));
    const ModelData_Color colors[2] = {{1, 0, 0}, {0, 1, 0}};
    const int cornerColors[6] = {1, 1, 1, 0, 0, 0};
    set.AddColors(colors, 2, cornerColors, 6);
    // The first face uses colour index 1, so it is green although red comes first in the array;
    // this shows that the lookup goes through the indices.
    EXPECT_EQ(set.Color(0, 0), ModelData_Color(0, 1, 0));

    // These points and indices are valid in themselves, so the throw below comes from the
    // attributes already present. Coordinates must be complete before attributes are added.
    const ModelData_Point p[3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    const int face[3] = {0, 1, 2};
    EXPECT_THROW(set.AddCoordinates(p, 3, face, 3), std::logic_error) << "new faces would lack attributes";
}

TEST(ModelDataIndexedTriangleSet, CloneIsIndependent)
{
    ModelData_IndexedTriangleSet set = MakeSplitSquare();
    set.SetAppearance(ModelData_Appearance(ModelData_Color(0.2f, 0.3f, 0.4f)));
    ModelData_IndexedTriangleSet copy = set.Clone();
    // Sets compare as handles, so a clone with the same content is still unequal to its source.
    EXPECT_NE(copy, set);
    EXPECT_EQ(copy.Appearance(), set.Appearance());
    // Merging changes the copy in place, which would show in the original if the two shared their
    // arrays. The count falls from 6 to 4 because (1, 1, 0) and the origin are each stored twice.
    copy.Merge();
    EXPECT_EQ(copy.NumberOfVertices(), 4u);
    EXPECT_EQ(set.NumberOfVertices(), 6u) << "the original keeps its duplicates";
}

TEST(ModelDataIndexedTriangleSet, MergeWeldsEqualPositionsAndDropsCollapsedFaces)
{
    // The split square, plus a third face that welding collapses (two corners at (1,1,0)).
    std::vector<ModelData_Point> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {-0.0, 0, -0.0},
                                           {0, 1, 0}, {1, 1, 0}, {2, 2, 0}, {1, 1, 0}, {5, 5, 5}};
    // In the third face, corners 6 and 8 both weld to vertex 2 and corner 7 becomes vertex 4,
    // which gives 2, 4, 2, a face without area. Point 9 belongs to no face.
    const std::vector<int> indices = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    ModelData_IndexedTriangleSet set;
    set.AddCoordinates(points.data(), points.size(), indices.data(), indices.size());
    const ModelData_Vectorf normals[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    // Each face has its own normal, so that the removal of the third face can be seen in the
    // corner list.
    const int cornerNormals[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    set.AddNormals(normals, 3, cornerNormals, 9);

    set.Merge();
    // (0,0,0) (1,0,0) (1,1,0) (0,1,0) (2,2,0) (5,5,5): first of each position, in order;
    // the unused vertex (5,5,5) stays.
    ASSERT_EQ(set.NumberOfVertices(), 6u);
    EXPECT_EQ(set.Coordinate(3), ModelData_Point(0, 1, 0));
    // The vertex (2, 2, 0) also stays, as number 4, although its one face is gone; that is why
    // this point is number 5.
    EXPECT_EQ(set.Coordinate(5), ModelData_Point(5, 5, 5));
    ASSERT_EQ(set.NumberOfFaces(), 2u);
    // The second face was 3, 4, 5. Vertex 3 joins 2, 4 joins 0, and 5 moves up to 3, hence 2, 0,
    // 3.
    EXPECT_EQ(set.CoordinateIndices(), (std::vector<int>{0, 1, 2, 2, 0, 3}));
    // The two faces now share the diagonal 0-2.
    EXPECT_EQ(set.NormalIndices(), (std::vector<int>{0, 0, 0, 1, 1, 1})) << "corner attributes follow their faces";
    EXPECT_EQ(set.NumberOfNormals(), 3u) << "attribute arrays are left as they are";

    set.Merge();
    EXPECT_EQ(set.NumberOfVertices(), 6u) << "merging a welded set changes nothing";
    EXPECT_EQ(set.NumberOfFaces(), 2u);
}

TEST(ModelDataIndexedTriangleSet, MergeNumbersLikeAReferenceWeldOnManyDuplicates)
{
    // A triangle soup over a 12 x 12 x 12 lattice of small integers, whose coordinates
    // differ only in their exponent and upper mantissa bits, each lattice point met many
    // times and in no order; the reference numbers positions by first occurrence.
    std::vector<ModelData_Point> points;
    std::vector<int> indices;
    // A fixed seed makes each run use the same points. The unsigned arithmetic wraps by
    // definition, and the shift drops the low bits, which are the least random in such a
    // generator.
    unsigned state = 12345;
    const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    for (int f = 0; f < 6000; ++f) {
        for (int c = 0; c < 3; ++c) {
            // Every corner gets its own vertex: 18000 vertices over 1728 lattice points, about ten
            // per position.
            indices.push_back(static_cast<int>(points.size()));
            // The order in which the three arguments are evaluated is not fixed by the language,
            // so points may differ between compilers. The test does not depend on it, as the
            // reference is built from the same points.
            points.emplace_back(next() % 12, next() % 12, (next() % 12) * 0.5);
        }
    }
    ModelData_IndexedTriangleSet set;
    set.AddCoordinates(points.data(), points.size(), indices.data(), indices.size());
    set.Merge();

    std::map<std::tuple<double, double, double>, int> number;
    std::vector<ModelData_Point> distinct;
    std::vector<int> faces;
    for (std::size_t f = 0; 3 * f < indices.size(); ++f) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            const ModelData_Point& p = points[indices[3 * f + c]];
            // The size before insertion is the next free number. For a position already present,
            // emplace leaves the map alone and returns the entry with its first number.
            const auto found = number.emplace(std::make_tuple(p.X(), p.Y(), p.Z()), static_cast<int>(distinct.size()));
            if (found.second) {
                distinct.push_back(p);
            }
            v[c] = found.first->second;
        }
        // Random corners can fall on the same lattice point, so the reference must drop collapsed
        // faces just as Merge does.
        if (v[0] != v[1] && v[1] != v[2] && v[2] != v[0]) {
            faces.insert(faces.end(), v, v + 3);
        }
    }
    ASSERT_EQ(set.NumberOfVertices(), distinct.size());
    // Comparing whole vectors checks the order of the vertices as well as their values.
    EXPECT_EQ(set.Coordinates(), distinct);
    EXPECT_EQ(set.CoordinateIndices(), faces);
}

TEST(ModelDataPolyLineSet, PolylinesOverTheirOwnVertices)
{
    ModelData_PolyLineSet lines;
    const ModelData_Point a[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    const ModelData_Point b[2] = {{5, 0, 0}, {6, 0, 0}};
    lines.AddPolyLine(a, 3);
    lines.AddPolyLine(b, 2);
    // A polyline needs at least two vertices. The counts that follow show that the refused call
    // added nothing.
    EXPECT_THROW(lines.AddPolyLine(b, 1), std::invalid_argument);
    EXPECT_EQ(lines.NumberOfPolyLines(), 2u);
    EXPECT_EQ(lines.NumberOfVertices(), 5u);
    EXPECT_EQ(lines.NumberOfPolyLineVertices(1), 2u);
    // Vertices are numbered through the whole set, so the second polyline starts at 3, after the
    // three of the first.
    EXPECT_EQ(lines.PolyLineVertexIndex(1, 0), 3);
    EXPECT_EQ(lines.PolyLineVertex(0, 2), ModelData_Point(1, 1, 0));
    // The position is checked against the 2 vertices of this polyline, not against the 5 of the
    // set.
    EXPECT_THROW(lines.PolyLineVertex(1, 2), std::out_of_range);
    EXPECT_THROW(lines.NumberOfPolyLineVertices(2), std::out_of_range);
}
