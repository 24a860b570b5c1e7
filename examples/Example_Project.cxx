// "project": projects a model onto a plane with hidden lines removed, prints the
// visible curves per body and, on request, writes the drawing to an SVG file with one
// group per body. With --prefer=mesh the parts are meshed (an STL file is read as a
// mesh) and the mesh projection draws them.
#include "ExampleCommon.hxx"

#include <VornaHelpers_Meshing.hxx>
#include <VornaHelpers_Reading.hxx>

#include <ModelProjector/ModelProjector_Projector.hxx>

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Bnd_Box2d.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace vorna;

namespace {

// The model for the mesh projection: an STL file as one mesh part, else the model with
// every B-rep part given a mesh of all its bodies (deflection 1/1000 of its diagonal).
ModelData_Model MeshModelFromArgs(const std::vector<std::string>& args)
{
    // The first non-option argument ending in .stl or .STL wins. The length test keeps arg.size()
    // - 4 from wrapping around for short arguments.
    for (const std::string& arg : args) {
        const std::string ext = arg.size() > 4 ? arg.substr(arg.size() - 4) : "";
        if (arg.rfind("--", 0) != 0 && (ext == ".stl" || ext == ".STL")) {
            return helpers::ReadModelFile(arg);
        }
    }
    ModelData_Model model = example::ModelFromArgs(args);
    struct Mesher : ModelData_Model::VoidElementVisitor
    {
        // Identities of the parts already handled. A part placed by several instances is visited
        // once per occurrence but needs only one mesh.
        std::set<const void*> Seen;
        void Visit(const ModelData_Part& part) override
        {
            const ModelData_BRepRepresentation brep = part.BRepRepresentation();
            // The insertion comes first, so a part is marked as seen even when it is then skipped
            // for having no B-rep or for already carrying a mesh.
            if (!Seen.insert(part.ImplHandle().get()).second || brep.IsNull() ||
                !part.PolyRepresentation(ModelData_RM_Any).IsNull()) {
                return;
            }
            TopoDS_Compound all;
            BRep_Builder builder;
            builder.MakeCompound(all);
            for (const ModelData_Body& body : brep.Get()) {
                builder.Add(all, body.ToOCC());
            }
            Bnd_Box box;
            BRepBndLib::Add(all, box);
            ModelData_PolyRepresentation poly;
            // SquareExtent is the squared diagonal, hence the root: a diagonal of 500 gives a
            // deflection of 0.5.
            poly.Add(helpers::MeshShape(all, 1e-3 * std::sqrt(box.SquareExtent()), 0.3));
            ModelData_Part target = part;
            target.AddRepresentation(poly);
        }
    } mesher;
    model.Accept(mesher);
    return model;
}

// "x,y,z" as a direction.
ModelData_Direction ParseDirection(const std::string& text)
{
    std::istringstream stream(text);
    double c[3] = {0, 0, 0};
    char comma = 0;
    // Any single non-space character passes as separator, so 1;0;0 reads like 1,0,0. Fewer than
    // three numbers put the stream in a failed state and lead to the exception.
    if (!(stream >> c[0] >> comma >> c[1] >> comma >> c[2])) {
        throw std::runtime_error("--dir expects x,y,z, got \"" + text + "\"");
    }
    return ModelData_Direction(c[0], c[1], c[2]);
}

// The curve as SVG path data, sampled to the deflection, with v pointing up.
std::string PathData(const ModelData_Curve2d& curve, double deflection)
{
    Geom2dAdaptor_Curve adaptor(curve.Curve());
    GCPnts_QuasiUniformDeflection points(adaptor, deflection);
    std::ostringstream path;
    // When sampling fails or yields no segment, the curve is drawn as a straight line between its
    // end points, so it still appears in the picture.
    if (!points.IsDone() || points.NbPoints() < 2) {
        const ModelData_Point2d a = curve.StartPoint(), b = curve.EndPoint();
        path << "M" << a.X() << "," << -a.Y() << " L" << b.X() << "," << -b.Y();
        return path.str();
    }
    for (int i = 1; i <= points.NbPoints(); ++i) {
        // The sampler counts from 1. Its parameters are evaluated on the 2D adaptor, and v is
        // negated because SVG's y axis points down: (2, 3) is written as 2,-3.
        const gp_Pnt2d p = adaptor.Value(points.Parameter(i));
        path << (i == 1 ? "M" : " L") << p.X() << "," << -p.Y();
    }
    return path.str();
}

// Works in a single pass over the input, so the ampersand of an inserted entity is not escaped
// again: R&D becomes R&amp;D. Bytes of multi-byte UTF-8 characters match no case and pass through
// unchanged.
std::string EscapeXml(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The drawing's view as an SVG picture: one group (named after its body) per curve set.
void WriteSvg(const ModelData_DrawingSheet& sheet, const std::string& path)
{
    const std::vector<ModelData_DrawingCurveSet>& sets = sheet.Views().at(0).CurveSets();
    // The bounds need a pass of their own, because the viewBox is written in the opening tag,
    // before the first path.
    Bnd_Box2d box;
    for (const ModelData_DrawingCurveSet& set : sets) {
        for (const ModelData_Curve2d& curve : set.Curves()) {
            BndLib_Add2dCurve::Add(curve.Curve(), 0.0, box);
        }
    }
    // The unit square remains in force when there are no curves; Get raises an exception on a void
    // box.
    double umin = 0, vmin = 0, umax = 1, vmax = 1;
    if (!box.IsVoid()) {
        box.Get(umin, vmin, umax, vmax);
    }
    // The floor of 1e-9 keeps the width above zero when the drawing shrinks to a point, since the
    // picture height is found by dividing by it. A 100 by 40 drawing gets a margin of 5, a 110 by
    // 50 view and a height of 363 pixels.
    const double size = std::max({umax - umin, vmax - vmin, 1e-9});
    const double margin = 0.05 * size;
    const double width = umax - umin + 2 * margin, height = vmax - vmin + 2 * margin;
    std::ofstream svg(path);
    if (!svg) {
        throw std::runtime_error("cannot write " + path);
    }
    // With v negated, the top edge lies at -vmax. For v from 0 to 40 and a margin of 5, the view
    // starts at -45 and ends at 5.
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << umin - margin << " " << -vmax - margin << " "
        << width << " " << height << "\" width=\"800\" height=\"" << static_cast<int>(800.0 * height / width) << "\">\n"
        << "<rect x=\"" << umin - margin << "\" y=\"" << -vmax - margin << "\" width=\"" << width << "\" height=\""
        << height << "\" fill=\"white\"/>\n";
    // The modulus used below must match the length of this array; the seventh set takes the first
    // colour again.
    const char* colours[] = {"#1f3b73", "#a3262a", "#2e7d32", "#6a1b9a", "#ef6c00", "#00838f"};
    const std::vector<Base_String>& names = sheet.CurveSetNames();
    for (std::size_t k = 0; k < sets.size(); ++k) {
        // Names pair with curve sets by index. A set beyond the end of the name list is labelled
        // with its number instead.
        const std::string name = k < names.size() ? names[k].Data() : "set " + std::to_string(k);
        svg << "<g id=\"" << EscapeXml(name) << "\" fill=\"none\" stroke=\"" << colours[k % 6]
            << "\" stroke-linecap=\"round\" stroke-width=\"" << 0.003 * size << "\">\n";
        for (const ModelData_Curve2d& curve : sets[k].Curves()) {
            // The deflection follows the drawing size, which keeps curves smooth at any model
            // scale: for size 100 it is 0.02, about 0.15 pixel in an 800 pixel wide picture.
            svg << "<path d=\"" << PathData(curve, 2e-4 * size) << "\"/>\n";
        }
        svg << "</g>\n";
    }
    svg << "</svg>\n";
}

// Loads the projector once and projects twice with the same plane and parameters: first into a
// projected model, to count the visible curves, then into a drawing, which supplies the curve sets
// and names for the listing and the SVG.
int RunProject(const std::vector<std::string>& args)
{
    const std::string prefer = example::Option(args, "prefer", "poly");
    const ModelData_Model model = prefer == "mesh" ? MeshModelFromArgs(args) : example::ModelFromArgs(args);
    const ModelData_Plane plane(ModelData_Point(0, 0, 0), ParseDirection(example::Option(args, "dir", "0,0,1")));

    ModelProjector_ProjectorParameters parameters;
    // "mesh" affects only how the model is loaded; here it counts as PreferPoly, like every value
    // other than "brep".
    parameters.SetMode(prefer == "brep" ? ModelProjector_ProjectorParameters::PreferBRep
                                        : ModelProjector_ProjectorParameters::PreferPoly);
    parameters.SetDiscardSmoothEdges(example::Option(args, "smooth", "keep") == "discard");
    parameters.SetProcessImplicitIntersections(example::Option(args, "intersections", "off") == "on");
    parameters.SetAllowConcurrency(example::Option(args, "threads", "on") != "off");

    ModelProjector_Projector projector;
    projector.SetParameters(parameters);
    projector.LoadModel(model);
    const ModelProjector_ProjectedModel projection = projector.Perform(plane);

    std::size_t curves = 0;
    for (ModelProjector_ProjectedModel::CurveIterator it(projection); it.HasNext(); it.Next()) {
        ++curves;
    }
    std::cout << curves << " visible curves";
    // A null projection plane marks a result for which nothing was projected, as opposed to a
    // projection that merely has no visible curves.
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
    const std::string svg = example::Option(args, "svg", "");
    // Without --svg the command only prints; WriteSvg throws if the file cannot be opened.
    if (!svg.empty()) {
        WriteSvg(sheet, svg);
        std::cout << "written to " << svg << "\n";
    }
    return 0;
}

} // namespace

EXAMPLE_REGISTER_COMMAND(
    "project", "projects the model onto a plane with hidden lines removed",
    "[file] [--dir=x,y,z] [--prefer=poly|mesh|brep] [--smooth=keep|discard] [--intersections=off|on] "
    "[--threads=on|off] [--svg=drawing.svg]",
    RunProject);
