// Builds and runs against the installed headers and libraries only.
#include <ModelData/ModelData_Model.hxx>

#include <cstdio>

int main()
{
    vorna::ModelData_Model model;
    if (!model.IsEmpty() || model.NumberOfRoots() != 0) {
        std::fprintf(stderr, "a new model is not empty\n");
        return 1;
    }
    std::printf("installed VornaAdvGeom: empty model with %zu roots\n", model.NumberOfRoots());
    return 0;
}
