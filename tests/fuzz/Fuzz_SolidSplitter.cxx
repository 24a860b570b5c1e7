// Fuzzes the solid splitter and hole removal on blocks spelled by the bytes: a box with one to four
// features (cylindrical through or blind holes, cylindrical and conical bosses, box
// pockets) at scales from 1e-6 to 1e9, placed by a rigid motion with or without a
// mirror, in its geometry or as the solid's own location. Each solid is split twice:
// where it was built and where it is placed.
//
// Accepted outcomes: any list of bodies that gives the solid back. Findings: a crash, a
// sanitizer report, a hang (libFuzzer's -timeout), an exception escaping, or a failed
// check: every body is the input itself or a valid closed solid; the bodies' volumes add
// up to the solid's within the widening of rebuilt primitives (0.001 over the solid's
// area, less on solids under 0.05 across and more on solids over 1e5 across, as the
// splitter's steps scale) and the cap overlaps (1.5 %); the placed solid gives as many bodies as the solid
// in place, of the same volumes; the input solid is not changed. Hole removal, on the
// solid where it was built and where it is placed, gives valid closed solids holding at
// least the solid's volume, and leaves the input unchanged.
#include "FuzzCommon.hxx"

#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>
#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_Body.hxx>
#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Part.hxx>
#include <ModelData/ModelData_ShapeFactory.hxx>
#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace vorna;

namespace {

constexpr double THE_BLOCK = 100.0;
constexpr double THE_THICKNESS = 20.0;

double Volume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

double Area(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}

// The widening of rebuilt primitives on a solid of this size (twice the largest distance
// of a vertex from the vertices' centroid): 0.001 from 0.05 to 1e5 across, in proportion
// to the size below and above.
double Widening(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    std::vector<gp_XYZ> points;
    for (int i = 1; i <= vertices.Extent(); ++i) {
        points.push_back(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).XYZ());
    }
    gp_XYZ centroid(0, 0, 0);
    for (const gp_XYZ& p : points) {
        centroid += p;
    }
    centroid /= static_cast<double>(std::max<std::size_t>(points.size(), 1));
    double reach = 0.0;
    for (const gp_XYZ& p : points) {
        reach = std::max(reach, (p - centroid).Modulus());
    }
    const double size = 2.0 * reach;
    return 0.001 * (size < 0.05 ? size / 0.05 : std::max(1.0, size * 1e-5));
}

double Edge(const TopoDS_Shape& shape)
{
    double tolerance = 0.0;
    for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(it.Current())));
    }
    return tolerance;
}

TopoDS_Shape FirstSolid(const TopoDS_Shape& shape)
{
    TopExp_Explorer it(shape, TopAbs_SOLID);
    return it.More() ? it.Current() : TopoDS_Shape();
}

// A box 100 x 100 x 20 with features on its top face, kept in the cells of a 4 x 4
// grid so that they do not meet (meeting features are another solid's business).
TopoDS_Shape MakeBlock(FuzzedDataProvider& data)
{
    TopoDS_Shape block = BRepPrimAPI_MakeBox(THE_BLOCK, THE_BLOCK, THE_THICKNESS).Shape();
    const int features = data.ConsumeIntegralInRange<int>(1, 4);
    std::vector<int> cells;
    for (int i = 0; i < features; ++i) {
        const int cell = data.ConsumeIntegralInRange<int>(0, 15);
        if (std::find(cells.begin(), cells.end(), cell) != cells.end()) {
            continue;
        }
        cells.push_back(cell);
        const int column = cell % 4, row = cell / 4;
        const double x = 12.5 + 25.0 * column, y = 12.5 + 25.0 * row;
        const double r = fuzz::InRange(data, 2.0, 10.0);
        const double depth = fuzz::InRange(data, 2.0, THE_THICKNESS - 2.0);
        TopoDS_Shape tool;
        bool boss = false;
        switch (data.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: // a through hole
            tool = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -1), gp_Dir(0, 0, 1)), r, THE_THICKNESS + 2).Shape();
            break;
        case 1: // a blind hole
            tool = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, THE_THICKNESS - depth), gp_Dir(0, 0, 1)), r, depth + 1)
                       .Shape();
            break;
        case 2: // a cylindrical boss
            tool = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, THE_THICKNESS), gp_Dir(0, 0, 1)), r, depth).Shape();
            boss = true;
            break;
        case 3: // a conical boss, pointed or not
            tool = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(x, y, THE_THICKNESS), gp_Dir(0, 0, 1)), r,
                                        data.ConsumeBool() ? 0.0 : r / 2, depth)
                       .Shape();
            boss = true;
            break;
        default: // a box pocket
            tool = BRepPrimAPI_MakeBox(gp_Pnt(x - r, y - r, THE_THICKNESS - depth), 2 * r, 2 * r, depth + 1).Shape();
            break;
        }
        const TopoDS_Shape next = boss ? BRepAlgoAPI_Fuse(block, tool).Shape() : BRepAlgoAPI_Cut(block, tool).Shape();
        const TopoDS_Shape solid = FirstSolid(next);
        if (!solid.IsNull()) {
            block = solid;
        }
    }
    return FirstSolid(block);
}

gp_Dir Direction(FuzzedDataProvider& data)
{
    const double x = fuzz::InRange(data, -1, 1), y = fuzz::InRange(data, -1, 1), z = fuzz::InRange(data, -1, 1);
    return x * x + y * y + z * z < 1e-6 ? gp_Dir(0, 0, 1) : gp_Dir(x, y, z);
}

// A rotation, a mirror now and then, and a translation of up to 1e3 times the reach.
gp_Trsf Placement(FuzzedDataProvider& data, double reach)
{
    gp_Trsf trsf;
    trsf.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), Direction(data)), fuzz::InRange(data, -7, 7));
    if (data.ConsumeBool()) {
        gp_Trsf mirror;
        mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), Direction(data)));
        trsf.PreMultiply(mirror);
    }
    const double x = fuzz::InRange(data, -1e3, 1e3), y = fuzz::InRange(data, -1e3, 1e3),
                 z = fuzz::InRange(data, -1e3, 1e3);
    trsf.SetTranslationPart(gp_Vec(x, y, z) * reach);
    return trsf;
}

bool IsClosedSolid(const TopoDS_Shape& shape)
{
    if (shape.ShapeType() != TopAbs_SOLID) {
        return false;
    }
    bool any = false;
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        if (!BRep_Tool::IsClosed(it.Value())) {
            return false;
        }
        any = true;
    }
    return any;
}

// The bodies' volumes, sorted, after checking that they give the solid back.
std::vector<double> CheckedSplit(const TopoDS_Shape& solid, double volume, double area, double widening)
{
    const double faces = static_cast<double>([&] {
        int n = 0;
        for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
            ++n;
        }
        return n;
    }());
    const double before = Volume(solid);
    AdvancedGeom_SolidSplitter splitter;
    const ModelData_BodyList bodies = splitter.Split(ModelData_Solid::Cast(ModelData_ShapeFactory::Create(solid)));
    VORNA_FUZZ_CHECK(bodies.Size() >= 1);
    std::vector<double> volumes;
    double tolerance = Edge(solid);
    for (const ModelData_Body& body : bodies) {
        const TopoDS_Shape& shape = body.ToOCC();
        if (shape.IsSame(solid)) {
            volumes.push_back(volume);
            continue;
        }
        VORNA_FUZZ_CHECK(IsClosedSolid(shape));
        VORNA_FUZZ_CHECK(BRepCheck_Analyzer(shape).IsValid());
        volumes.push_back(Volume(shape));
        tolerance = std::max(tolerance, Edge(shape));
    }
    double total = 0.0;
    for (double v : volumes) {
        VORNA_FUZZ_CHECK(v > 0.0);
        total += v;
    }
    const double standOff = area * tolerance;
    VORNA_FUZZ_CHECK(total >= volume * (1 - 1e-4) - standOff);
    VORNA_FUZZ_CHECK(total <= volume * 1.015 + standOff + widening * area);
    // The input is left as it was.
    int after = 0;
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
        ++after;
    }
    VORNA_FUZZ_CHECK(after == faces);
    VORNA_FUZZ_CHECK(Volume(solid) == before);
    std::sort(volumes.begin(), volumes.end());
    return volumes;
}

class PartCollector : public ModelData_Model::VoidElementVisitor
{
public:
    std::vector<ModelData_Part> Parts;
    void Visit(const ModelData_Part& part) override { Parts.push_back(part); }
};

// Hole removal on a one-part model holding the solid: one part comes back, its solids
// valid and closed, holding at least the solid's volume (holes and pockets are filled,
// nothing is taken away); the input is not changed.
void CheckHoleRemoval(const TopoDS_Shape& solid, double volume, double area, bool interferenceCheck)
{
    const double before = Volume(solid);
    ModelData_Part part;
    part.AddRepresentation(ModelData_BRepRepresentation(ModelData_ShapeFactory::Create(solid)));
    ModelData_Model model;
    model.AddRoot(part);
    ModelSimplifier_HoleRemoverTool tool;
    tool.SetPerformInterferenceCheck(interferenceCheck);
    PartCollector collector;
    tool.Perform(model).Accept(collector);
    VORNA_FUZZ_CHECK(collector.Parts.size() == 1);
    const ModelData_BRepRepresentation brep = collector.Parts.front().BRepRepresentation();
    VORNA_FUZZ_CHECK(!brep.IsNull());
    double total = 0.0;
    double tolerance = Edge(solid);
    for (const ModelData_Body& body : brep.Get()) {
        for (TopExp_Explorer it(body.ToOCC(), TopAbs_SOLID); it.More(); it.Next()) {
            VORNA_FUZZ_CHECK(IsClosedSolid(it.Current()));
            VORNA_FUZZ_CHECK(BRepCheck_Analyzer(it.Current()).IsValid());
            total += std::abs(Volume(it.Current()));
            tolerance = std::max(tolerance, Edge(it.Current()));
        }
    }
    VORNA_FUZZ_CHECK(total >= volume * (1 - 1e-6) - area * tolerance);
    VORNA_FUZZ_CHECK(Volume(solid) == before);
}

void Run(FuzzedDataProvider& data)
{
    TopoDS_Shape block = MakeBlock(data);
    if (block.IsNull()) {
        return;
    }
    gp_Trsf scaling;
    const double scale = std::pow(10.0, fuzz::InRange(data, -6, 9));
    scaling.SetScale(gp_Pnt(0, 0, 0), scale);
    block = BRepBuilderAPI_Transform(block, scaling, true).Shape();
    // Moves of up to 1e3 from scale 1e-3 to 1 (a small part far out in an assembly), as
    // far in the solid's terms above it, and as far in the solid's terms as at 1e-3 below
    // it: a part 1e-5 across moved 1e3 away keeps too few digits of its own for the
    // splitter's geometry (at 1e8 the same tiny solid gave a sliver piece in place and
    // none moved).
    const double reach = scale >= 1e-3 ? std::max(1.0, scale) : scale * 1e3;
    const gp_Trsf placement = Placement(data, reach);
    // The placement in the geometry, or as the solid's own location.
    const TopoDS_Shape placed = data.ConsumeBool() ? BRepBuilderAPI_Transform(block, placement, true).Shape()
                                                   : block.Located(TopLoc_Location(placement), false);
    const double volume = Volume(block);
    const double area = Area(block);
    VORNA_FUZZ_CHECK(volume > 0.0);
    const double widening = Widening(block);
    const std::vector<double> here = CheckedSplit(block, volume, area, widening);
    const TopoDS_Shape placedInGeometry =
        BRepBuilderAPI_Transform(placed.Located(TopLoc_Location()), placed.Location().Transformation(), true).Shape();
    const std::vector<double> there = CheckedSplit(placed, Volume(placedInGeometry), area, widening);
    // The same bodies, within the widening of rebuilt primitives (a solid that comes back
    // whole in one place may come back as its one cut body in the other).
    const double apart = widening * area + 1e-6 * volume;
    const auto same = [apart](double a, double b) { return std::abs(a - b) <= apart; };
    if (here.size() != there.size() || !std::equal(here.begin(), here.end(), there.begin(), same)) {
        // What differs, for the finding's report.
        for (const std::vector<double>* volumes : {&here, &there}) {
            std::fprintf(stderr, "%s:", volumes == &here ? "in place" : "placed");
            for (double v : *volumes) {
                std::fprintf(stderr, " %.9g", v);
            }
            std::fprintf(stderr, "\n");
        }
    }
    VORNA_FUZZ_CHECK(here.size() == there.size());
    for (std::size_t i = 0; i < here.size(); ++i) {
        VORNA_FUZZ_CHECK(same(here[i], there[i]));
    }
    // Hole removal judges holes against the axis-aligned box of the shell, so a moved
    // solid may lose other holes: each placement is checked on its own.
    const bool interferenceCheck = data.ConsumeBool();
    CheckHoleRemoval(block, volume, area, interferenceCheck);
    CheckHoleRemoval(placedInGeometry, Volume(placedInGeometry), area, interferenceCheck);
}

} // namespace

// OCCT 7.6's Boolean builder loses the face tree of a solid classifier now and then
// (BRepClass3d_SolidExplorer::InitShape under BOPAlgo_BuilderSolid::PerformAreas). OCCT
// is built without frame pointers, so with the fast unwinder the leak's stack ends in
// OCCT's allocator and cannot be told apart by function: memory taken through that
// allocator is not reported by this harness (memory this library allocates is).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:Standard_MMgrRaw::Allocate\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    try {
        Run(data);
    } catch (const std::invalid_argument&) {
        // Nothing the splitter refuses this way is built here; accepted all the same.
    }
    return 0;
}
