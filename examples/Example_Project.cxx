// "project": projects a model onto a plane and prints the visible curves per body and the drawing.
#include "ExampleCommon.hxx"

#include <ModelProjector/ModelProjector_Projector.hxx>

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace vorna;

namespace {

// "x,y,z" as a direction.
ModelData_Direction ParseDirection(const std::string& text)
{
    std::istringstream stream(text);
    double c[3] = {0, 0, 0};
    char comma = 0;
    if (!(stream >> c[0] >> comma >> c[1] >> comma >> c[2])) {
        throw std::runtime_error("--dir expects x,y,z, got \"" + text + "\"");
    }
    return ModelData_Direction(c[0], c[1], c[2]);
}

int RunProject(const std::vector<std::string>& args)
{
    const ModelData_Model model = example::ModelFromArgs(args);
    const ModelData_Plane plane(ModelData_Point(0, 0, 0), ParseDirection(example::Option(args, "dir", "0,0,1")));

    ModelProjector_ProjectorParameters parameters;
    const std::string prefer = example::Option(args, "prefer", "poly");
    parameters.SetMode(prefer == "brep" ? ModelProjector_ProjectorParameters::PreferBRep
                                        : ModelProjector_ProjectorParameters::PreferPoly);
    parameters.SetDiscardSmoothEdges(example::Option(args, "smooth", "keep") == "discard");
    parameters.SetProcessImplicitIntersections(example::Option(args, "intersections", "off") == "on");

    ModelProjector_Projector projector;
    projector.SetParameters(parameters);
    projector.LoadModel(model);
    const ModelProjector_ProjectedModel projection = projector.Perform(plane);

    std::size_t curves = 0;
    for (ModelProjector_ProjectedModel::CurveIterator it(projection); it.HasNext(); it.Next()) {
        ++curves;
    }
    std::cout << curves << " visible curves";
    if (projection.ProjectionPlane().IsNull()) {
        std::cout << " (nothing projected: the model has no representation this build can project)";
    }
    std::cout << "\n";

    // The same projection as a drawing: one curve set per body.
    ModelData_Model target;
    projector.Perform(plane, target);
    const ModelData_DrawingSheet sheet = target.Drawing().Sheets().at(0);
    const ModelData_DrawingView view = sheet.Views().at(0);
    std::cout << "drawing: " << view.NumberOfCurveSets() << " curve sets\n";
    for (std::size_t k = 0; k < view.NumberOfCurveSets(); ++k) {
        std::cout << "  " << sheet.CurveSetNames().at(k) << ": " << view.CurveSets()[k].NumberOfCurves() << " curves\n";
    }
    return 0;
}

} // namespace

EXAMPLE_REGISTER_COMMAND("project", "projects the model onto a plane with hidden lines removed",
                         "[file] [--dir=x,y,z] [--prefer=poly|brep] [--smooth=keep|discard] [--intersections=off|on]",
                         RunProject);
