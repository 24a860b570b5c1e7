// "scene": prints the scene graph of a model: elements, instances, bodies and faces.
#include "ExampleCommon.hxx"

#include <TopExp_Explorer.hxx>

#include <iostream>
#include <string>

using namespace vorna;

namespace {

// The body type as a word, for a person reading the listing.
const char* BodyTypeName(ModelData_BodyType type)
{
    switch (type) {
    case ModelData_BT_Undefined: return "empty";
    case ModelData_BT_Wireframe: return "wireframe";
    case ModelData_BT_Acorn: return "acorn";
    case ModelData_BT_Sheet: return "sheet";
    case ModelData_BT_Solid: return "solid";
    case ModelData_BT_General: return "general";
    }
    return "unknown";
}

class ScenePrinter : public ModelData_Model::VoidElementVisitor
{
public:
    void Visit(const ModelData_Part& part) override
    {
        Line("part \"" + part.Name().ToUtf8() + "\"" + Attributes(part));
        ++myDepth;
        const ModelData_BRepRepresentation rep = part.BRepRepresentation();
        if (!rep.IsNull()) {
            for (std::size_t i = 0; i < rep.Get().Size(); ++i) {
                const ModelData_Body& body = rep.Get().Element(i);
                int faces = 0;
                for (TopExp_Explorer ex(body.ToOCC(), TopAbs_FACE); ex.More(); ex.Next()) {
                    ++faces;
                }
                const std::string name = rep.Name(body).ToUtf8();
                Line("body " + std::to_string(i) + (name.empty() ? "" : " \"" + name + "\"") + ": " +
                     BodyTypeName(body.BodyType()) + ", " + std::to_string(faces) + " faces");
            }
        }
        const ModelData_PolyRepresentation poly = part.PolyRepresentation(ModelData_RM_Poly);
        if (!poly.IsNull()) {
            Line("poly representation: " + std::to_string(poly.Get().Size()) + " shapes");
        }
        --myDepth;
    }
    bool VisitEnter(const ModelData_Instance& instance) override
    {
        const ModelData_Vector t = instance.Transformation().Translation();
        Line("instance \"" + instance.Name().ToUtf8() + "\" at (" + Num(t.X()) + ", " + Num(t.Y()) + ", " + Num(t.Z()) +
             ")" + Attributes(instance));
        ++myDepth;
        return true;
    }
    void VisitLeave(const ModelData_Instance&) override { --myDepth; }
    bool VisitEnter(const ModelData_Assembly& assembly) override
    {
        Line("assembly \"" + assembly.Name().ToUtf8() + "\"" + Attributes(assembly));
        ++myDepth;
        return true;
    }
    void VisitLeave(const ModelData_Assembly&) override { --myDepth; }

private:
    // std::to_string gives six decimals, and the trailing zeros are then cut. The decimal point
    // stops the cut, so 10.000000 becomes "10." and then "10", and 2.500000 becomes "2.5". Values
    // that round to zero at six decimals lose their magnitude.
    static std::string Num(double v)
    {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') {
            s.pop_back();
        }
        return s;
    }
    // Every piece starts with a space, so the result can be appended directly to a line and is
    // empty for an element without attributes.
    static std::string Attributes(const ModelData_SceneGraphElement& e)
    {
        std::string text;
        if (!e.Appearance().IsNull()) {
            const ModelData_Color c = e.Appearance().Color();
            text += " colour (" + Num(c.R()) + ", " + Num(c.G()) + ", " + Num(c.B()) + ")";
        }
        if (!e.Properties().IsNull()) {
            text += " " + std::to_string(e.Properties().NumberOfProperties()) + " properties";
        }
        for (const auto& layer : e.Layers()) {
            text += " layer \"" + layer.Name().ToUtf8() + "\"";
        }
        return text;
    }
    void Line(const std::string& text) const
    {
        std::cout << std::string(2 * static_cast<std::size_t>(myDepth), ' ') << text << "\n";
    }

    // Each increase has a matching decrease, so it is back at 0 after the traversal and does not
    // go negative, which the cast to an unsigned type in Line relies on.
    int myDepth = 0;
};

int RunScene(const std::vector<std::string>& args)
{
    const ModelData_Model model = example::ModelFromArgs(args);
    std::cout << "model \"" << model.Name().ToUtf8() << "\", " << model.NumberOfRoots() << " roots, "
              << model.Layers().size() << " layers\n";
    ScenePrinter printer;
    model.Accept(printer);
    const example::SceneCounts counts = example::CountScene(model);
    std::cout << counts.Parts << " parts, " << counts.Occurrences << " part occurrences, " << counts.Bodies
              << " bodies and " << counts.Faces << " faces over all occurrences\n";
    return 0;
}

} // namespace

EXAMPLE_REGISTER_COMMAND("scene", "prints the scene graph of the model", "[file.brep|.step|.iges]", RunScene);
