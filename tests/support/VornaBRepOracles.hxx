// Reading the sample B-rep models and OCCT's hidden-line removal as an oracle, shared
// by the projector's tests and benchmark.
#ifndef VORNA_TESTS_BREPORACLES_HXX
#define VORNA_TESTS_BREPORACLES_HXX

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define VORNA_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNA_TEST_SANITIZED 1
#endif
#endif
#ifdef VORNA_TEST_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

namespace vorna {
namespace test {

#ifdef VORNA_TEST_SANITIZED
constexpr bool THE_SANITIZED = true;
#else
constexpr bool THE_SANITIZED = false;
#endif

// OCCT's STEP and IGES readers keep static data that the leak checker reports at
// exit; what they allocate while reading is not ours to check.
struct ThirdPartyAllocations
{
#ifdef VORNA_TEST_SANITIZED
    ThirdPartyAllocations()
    {
        __lsan_disable();
    }
    ~ThirdPartyAllocations()
    {
        __lsan_enable();
    }
#endif
};

// The shape of a BREP, STEP or IGES file (by extension); null when it cannot be read.
inline TopoDS_Shape ReadBRepFile(const std::string& path)
{
    const std::string extension = path.substr(path.rfind('.') + 1);
    if (extension == "brep") {
        TopoDS_Shape shape;
        BRep_Builder builder;
        BRepTools::Read(shape, path.c_str(), builder);
        return shape;
    }
    [[maybe_unused]] const ThirdPartyAllocations reading;
    if (extension == "step" || extension == "stp") {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
            return TopoDS_Shape();
        }
        reader.TransferRoots();
        return reader.OneShape();
    }
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
        return TopoDS_Shape();
    }
    reader.TransferRoots();
    return reader.OneShape();
}

// A wireframe without faces: `side` + 1 lines along x and as many along y, 10 apart,
// crossing in a square grid in the plane z = 0, and in every cell a circular arc of
// three quarters of a turn, of radius 4 about the cell's centre, lifted to z = 1, that
// crosses the cell's sides in the projection. (side + 1) * 2 + side * side edges.
inline TopoDS_Shape MakeWireGrid(int side)
{
    BRep_Builder builder;
    TopoDS_Compound grid;
    builder.MakeCompound(grid);
    const double size = 10.0 * side;
    for (int i = 0; i <= side; ++i) {
        builder.Add(grid, BRepBuilderAPI_MakeEdge(gp_Pnt(10.0 * i, 0, 0), gp_Pnt(10.0 * i, size, 0)).Edge());
        builder.Add(grid, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 10.0 * i, 0), gp_Pnt(size, 10.0 * i, 0)).Edge());
    }
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const gp_Circ circle(gp_Ax2(gp_Pnt(5.0 + 10.0 * i, 5.0 + 10.0 * j, 1.0), gp_Dir(0, 0, 1)), 6.0);
            builder.Add(grid, BRepBuilderAPI_MakeEdge(circle, 0.0, 4.71238898038469).Edge());
        }
    }
    return grid;
}

// The total length of the geometric edges of a shape.
inline double EdgesLength(const TopoDS_Shape& shape)
{
    double length = 0.0;
    for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
        if (!BRep_Tool::Degenerated(edge) && BRep_Tool::IsGeometric(edge)) {
            length += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(edge), 1e-7);
        }
    }
    return length;
}

// OCCT's hidden-line removal of the shape seen along `direction` (OCCT's viewer looks
// the other way along its projector's axis, so it gets the opposite direction):
// Update, Hide and the extraction of the compounds below.
struct OcctHiddenLines
{
    TopoDS_Shape Sharp;           // sharp edges, visible parts
    TopoDS_Shape Smooth;          // smooth (G1) edges, visible parts
    TopoDS_Shape VisibleOutlines; // silhouettes of curved faces, visible parts
    TopoDS_Shape HiddenOutlines;  // silhouettes of curved faces, hidden parts
    TopoDS_Shape Seams;           // edges of higher continuity (the seams of closed faces)
};

inline OcctHiddenLines OcctHiddenLineRemoval(const TopoDS_Shape& shape, const gp_Dir& direction)
{
    Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
    algo->Add(shape);
    algo->Projector(HLRAlgo_Projector(gp_Ax2(gp_Pnt(0, 0, 0), direction.Reversed())));
    algo->Update();
    algo->Hide();
    HLRBRep_HLRToShape extractor(algo);
    OcctHiddenLines lines;
    lines.Sharp = extractor.VCompound();
    lines.Smooth = extractor.Rg1LineVCompound();
    lines.VisibleOutlines = extractor.OutLineVCompound();
    lines.HiddenOutlines = extractor.OutLineHCompound();
    lines.Seams = extractor.RgNLineVCompound();
    return lines;
}

// Their lengths.
struct OcctLengths
{
    double Visible = 0.0; // sharp and smooth edges
    double VisibleOutlines = 0.0;
    double HiddenOutlines = 0.0;
    double Seams = 0.0;
    int VisibleEdges = 0; // edges of Visible
};

inline OcctLengths MeasureHiddenLines(const OcctHiddenLines& lines)
{
    OcctLengths lengths;
    for (const TopoDS_Shape& visible : {lines.Sharp, lines.Smooth}) {
        lengths.Visible += EdgesLength(visible);
        for (TopExp_Explorer ex(visible, TopAbs_EDGE); ex.More(); ex.Next()) {
            ++lengths.VisibleEdges;
        }
    }
    lengths.VisibleOutlines = EdgesLength(lines.VisibleOutlines);
    lengths.HiddenOutlines = EdgesLength(lines.HiddenOutlines);
    lengths.Seams = EdgesLength(lines.Seams);
    return lengths;
}

inline OcctLengths OcctVisibleLengths(const TopoDS_Shape& shape, const gp_Dir& direction)
{
    return MeasureHiddenLines(OcctHiddenLineRemoval(shape, direction));
}

// The visible length of edges by OCCT, seams left out as the exact projector leaves them.
inline double OcctVisibleLength(const TopoDS_Shape& shape, const gp_Dir& direction)
{
    return OcctVisibleLengths(shape, direction).Visible;
}

} // namespace test
} // namespace vorna

#endif
