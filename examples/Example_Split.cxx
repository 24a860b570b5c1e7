// "split": splits every solid of a model with the solid splitter, prints the bodies and
// the faces and volume of each piece, and writes the pieces to a BREP file. Without a
// file it splits a built-in sample: a block with a rounded (obround) boss and a rounded
// pocket, which comes apart into the block with its pocket and the boss.
#include "ExampleCommon.hxx"

#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>
#include <ModelData/ModelData_BRepRepresentation.hxx>
#include <ModelData/ModelData_Part.hxx>
#include <ModelData/ModelData_ShapeKinds.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// Two half cylinders of radius r joined by walls, centres (x, y) and (x + length, y).
TopoDS_Shape Obround(double x, double y, double z, double r, double length, double height)
{
    const auto end = [&](double cx) {
        return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(cx, y, z), gp_Dir(0, 0, 1)), r, height).Shape();
    };
    const TopoDS_Shape ends = BRepAlgoAPI_Fuse(end(x), end(x + length)).Shape();
    return BRepAlgoAPI_Fuse(ends, BRepPrimAPI_MakeBox(gp_Pnt(x, y - r, z), length, 2 * r, height).Shape()).Shape();
}

TopoDS_Shape MakeSampleSolid()
{
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 120, 60, 20).Shape();
    const TopoDS_Shape boss = Obround(20, 30, 20, 8, 15, 12);
    const TopoDS_Shape pocket = Obround(75, 30, 10, 10, 20, 11);
    const TopoDS_Shape shape = BRepAlgoAPI_Cut(BRepAlgoAPI_Fuse(block, boss).Shape(), pocket).Shape();
    TopExp_Explorer solid(shape, TopAbs_SOLID);
    return solid.Current();
}

// Every solid of every B-rep part of the model, in visiting order.
class SolidCollector : public ModelData_Model::VoidElementVisitor
{
public:
    std::vector<TopoDS_Shape> Solids;

    void Visit(const ModelData_Part& part) override
    {
        const ModelData_BRepRepresentation brep = part.BRepRepresentation();
        if (brep.IsNull()) {
            return;
        }
        for (const ModelData_Body& body : brep.Get()) {
            for (TopExp_Explorer it(body.ToOCC(), TopAbs_SOLID); it.More(); it.Next()) {
                Solids.push_back(it.Current());
            }
        }
    }
};

double Volume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

int CountFaces(const TopoDS_Shape& shape)
{
    int faces = 0;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        ++faces;
    }
    return faces;
}

int RunSplit(const std::vector<std::string>& args)
{
    std::vector<TopoDS_Shape> solids;
    bool fromFile = false;
    for (const std::string& arg : args) {
        fromFile = fromFile || arg.rfind("--", 0) != 0;
    }
    if (fromFile) {
        SolidCollector collector;
        example::ModelFromArgs(args).Accept(collector);
        solids = collector.Solids;
    } else {
        solids.push_back(MakeSampleSolid());
    }
    const std::string out = example::Option(args, "out", "split.brep");

    AdvancedGeom_SolidSplitter splitter;
    BRep_Builder builder;
    TopoDS_Compound result;
    builder.MakeCompound(result);
    int pieces = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < solids.size(); ++i) {
        const ModelData_BodyList bodies = splitter.Split(ModelData_Solid::Cast(ModelData_Shape(solids[i])));
        std::cout << "solid " << i << " (" << CountFaces(solids[i]) << " faces, volume " << Volume(solids[i])
                  << "): " << bodies.Size() << " bodies\n";
        for (std::size_t k = 0; k < bodies.Size(); ++k) {
            const TopoDS_Shape& piece = bodies.Element(k).ToOCC();
            std::cout << "  body " << k << ": " << CountFaces(piece) << " faces, volume " << Volume(piece) << "\n";
            builder.Add(result, piece);
            ++pieces;
        }
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::cout << solids.size() << " solids into " << pieces << " bodies in " << elapsed.count() << " ms\n";
    if (!BRepTools::Write(result, out.c_str())) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    std::cout << "written to " << out << "\n";
    return 0;
}

} // namespace

EXAMPLE_REGISTER_COMMAND("split", "splits every solid along the edges where its features meet",
                         "[file.brep|.step|.iges] [--out=split.brep]", RunSplit);
