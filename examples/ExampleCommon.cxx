/*
 * Supplies what the example subcommands share: a table of commands, a model to work on and a way
 * to count its contents. Commands enter the table during static initialisation and are looked up
 * by name. A command passes its arguments to ModelFromArgs, which loads the first one that is not
 * an option or else builds the sample, and reads its settings through Option. CountScene then
 * walks a model with a visitor, separating distinct parts from their placements.
 */
#include "ExampleCommon.hxx"

#include <VornaHelpers_Reading.hxx>

#include <ModelData/ModelData_ShapeKinds.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Ax2.hxx>

#include <set>
#include <stdexcept>

using namespace vorna;

namespace example {

std::map<std::string, Command>& Commands()
{
    // A local static is built on first use, so registrars in other source files can run in any
    // order without meeting an unconstructed map.
    static std::map<std::string, Command> theCommands;
    return theCommands;
}

ModelData_Model MakeSampleModel()
{
    ModelData_Model model("Sample");
    ModelData_Layer layer("Structure");

    // The bracket: a drilled plate with a rib, plus a small loose pin body.
    TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 40, 20, 4).Shape();
    // The cylinder runs from z = -1 to z = 5 while the plate fills 0 to 4. Overshooting both sides
    // makes a clean through hole without coincident end faces.
    const TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 10, -1), gp_Dir(0, 0, 1)), 3, 6).Shape();
    plate = BRepAlgoAPI_Cut(plate, hole).Shape();
    const TopoDS_Shape rib = BRepPrimAPI_MakeBox(gp_Pnt(25, 0, 4), 4, 20, 12).Shape();
    const TopoDS_Shape pin = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(35, 10, 4), gp_Dir(0, 0, 1)), 0.5, 1).Shape();

    ModelData_BRepRepresentation bracketRep;
    // The returned body is kept because the plate is named through it below.
    const ModelData_Body plateBody = bracketRep.Add(ModelData_Shape(plate));
    bracketRep.Add(ModelData_Shape(rib));
    bracketRep.Add(ModelData_Shape(pin));
    // Explored after the cut, which yields a new shape; the name and colour must go to a face of
    // the shape that was added.
    TopExp_Explorer firstFace(plate, TopAbs_FACE);
    bracketRep.SetName(firstFace.Current(), "mounting face");
    bracketRep.SetAppearance(firstFace.Current(), ModelData_Appearance(ModelData_Color(0.9f, 0.2f, 0.2f)));
    bracketRep.SetName(plateBody, "plate");

    ModelData_Part bracket("Bracket");
    bracket.AddRepresentation(bracketRep);
    bracket.SetAppearance(ModelData_Appearance(ModelData_Color(0.6f, 0.6f, 0.7f)));
    ModelData_PropertyTable props;
    props.Add("Material", Base_UTF16String("Aluminium"));
    bracket.AddProperties(props);
    bracket.AddToLayer(layer);

    // The bolt, kept to a plain cylinder.
    const TopoDS_Shape head = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 3, 2).Shape();
    ModelData_Part bolt("Bolt");
    bolt.AddRepresentation(ModelData_BRepRepresentation(ModelData_Shape(head)));

    ModelData_Assembly fasteners("Fasteners");
    fasteners.AddInstance(bolt, ModelData_Transformation(ModelData_Vector(10, 10, 4)), "Bolt 1");
    // Both instances refer to the same bolt part, so it is stored once and placed twice.
    fasteners.AddInstance(bolt, ModelData_Transformation(ModelData_Vector(10, 50, 4)), "Bolt 2");

    ModelData_Assembly root("Rack");
    for (int i = 0; i < 3; ++i) {
        // The offsets along Y are 0, 40 and 80; as a plate is 20 deep, a gap of 20 stays between
        // neighbours.
        root.AddInstance(bracket, ModelData_Transformation(ModelData_Vector(0, 40.0 * i, 0)),
                         "Bracket " + std::to_string(i + 1));
    }
    root.AddInstance(fasteners, ModelData_Transformation(), "Fasteners");
    root.AddToLayer(layer);
    model.AddRoot(root);
    model.AddLayer(layer);
    return model;
}

ModelData_Model LoadModel(const std::string& path)
{
    // Refused because callers of this function expect shapes; the decimate command reads STL
    // through the helper directly.
    if (helpers::FileExtension(path) == "stl") {
        throw std::runtime_error("STL files are read by the mesh commands");
    }
    return helpers::ReadModelFile(path);
}

ModelData_Model ModelFromArgs(const std::vector<std::string>& args)
{
    for (const auto& arg : args) {
        // rfind with position 0 can only match at the start, which makes it a "starts with" test.
        if (arg.rfind("--", 0) != 0) {
            return LoadModel(arg);
        }
    }
    return MakeSampleModel();
}

std::string Option(const std::vector<std::string>& args, const std::string& name, const std::string& fallback)
{
    // The equals sign belongs to the prefix, so "--degree=2" answers to "degree" but "--degrees=2"
    // does not. The first match wins, and "--degree=" gives an empty string, not the fallback.
    const std::string prefix = "--" + name + "=";
    for (const auto& arg : args) {
        if (arg.rfind(prefix, 0) == 0) {
            return arg.substr(prefix.size());
        }
    }
    return fallback;
}

SceneCounts CountScene(const ModelData_Model& model)
{
    struct Counter : ModelData_Model::VoidElementVisitor
    {
        SceneCounts Counts;
        std::set<const void*> Parts;
        void Visit(const ModelData_Part& part) override
        {
            ++Counts.Occurrences;
            // The implementation's address identifies a part, so repeated visits through several
            // instances add one entry.
            Parts.insert(part.ImplHandle().get());
            const ModelData_BRepRepresentation rep = part.BRepRepresentation();
            // A part without a B-rep still counts as an occurrence but adds no bodies or faces.
            if (!rep.IsNull()) {
                for (const ModelData_Body& body : rep.Get()) {
                    ++Counts.Bodies;
                    // The explorer meets a face once per place it is used, so a face shared by two
                    // solids of a body counts twice.
                    for (TopExp_Explorer ex(body.ToOCC(), TopAbs_FACE); ex.More(); ex.Next()) {
                        ++Counts.Faces;
                    }
                }
            }
        }
    } counter;
    model.Accept(counter);
    counter.Counts.Parts = static_cast<int>(counter.Parts.size());
    return counter.Counts;
}

} // namespace example
