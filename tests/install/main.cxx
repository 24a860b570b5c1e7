// Builds and runs against the installed headers and libraries only.
//
//   vorna_install_consumer                   checks a new model through the installed library
//   vorna_install_consumer --write-brep FILE  also writes a plate 100 x 60 x 2 with a bore of
//                                            radius 0.5 through it (seven faces) as a BREP file,
//                                            the input of the C# and Java examples
#include <ModelData/ModelData_Model.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <gp_Ax2.hxx>

#include <cstdio>
#include <cstring>

namespace {

bool WritePlateWithBore(const char* path)
{
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 100, 60, 2).Shape();
    const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 30, -1), gp_Dir(0, 0, 1)), 0.5, 4).Shape();
    BRepAlgoAPI_Cut cut(plate, drill);
    return cut.IsDone() && BRepTools::Write(cut.Shape(), path);
}

} // namespace

int main(int argc, char** argv)
{
    vorna::ModelData_Model model;
    if (!model.IsEmpty() || model.NumberOfRoots() != 0) {
        std::fprintf(stderr, "a new model is not empty\n");
        return 1;
    }
    std::printf("installed VornaAdvGeom: empty model with %zu roots\n", model.NumberOfRoots());
    if (argc == 3 && std::strcmp(argv[1], "--write-brep") == 0) {
        if (!WritePlateWithBore(argv[2])) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--write-brep FILE]\n", argv[0]);
        return 2;
    }
    return 0;
}
