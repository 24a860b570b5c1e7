// Subshape attribute transfer: survival by topological identity, each record once.
#include "ModelSimplifierImpl_SubshapeAttributes.hxx"
#include "VornaTestFixtures.hxx"

#include <ModelData/ModelData_BRepRepresentationImpl.hxx>

#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace vorna;
using internal::CopyShapeAttributes;
using internal::CopySubshapeAttributes;

namespace {

std::vector<std::string> PMITexts(const ModelData_BRepRepresentation& rep, const TopoDS_Shape& shape)
{
    std::vector<std::string> texts;
    for (const ModelData_PMIData& pmi : rep.PMIData(shape)) {
        texts.push_back(pmi.Text().ToUtf8());
    }
    return texts;
}

bool HasRecord(const ModelData_BRepRepresentation& rep, const TopoDS_Shape& shape)
{
    return rep.Impl<internal::ModelData_BRepRepresentationImpl>()->FindSubshape(shape) != nullptr;
}

// A box body whose shell, one face, one edge and one vertex carry attributes, plus the
// face that a rebuild removes.
struct AttributedBox
{
    TopoDS_Shape Solid = test::MakeCube(0, 0, 0, 1);
    TopoDS_Shape Shell;
    TopTools_IndexedMapOfShape Faces, Edges, Vertices;
    TopoDS_Shape NamedFace, RemovedFace, ColouredEdge, MarkedVertex;
    ModelData_BRepRepresentation Rep{ModelData_Shape(Solid)};
    ModelData_Appearance Green{ModelData_Color(0, 1, 0)};
    ModelData_PropertyTable ShellProps;

    AttributedBox()
    {
        TopExp::MapShapes(Solid, TopAbs_FACE, Faces);
        TopTools_IndexedMapOfShape shells;
        TopExp::MapShapes(Solid, TopAbs_SHELL, shells);
        Shell = shells(1);
        NamedFace = Faces(1);
        RemovedFace = Faces(6);
        TopExp::MapShapes(NamedFace, TopAbs_EDGE, Edges);
        TopExp::MapShapes(NamedFace, TopAbs_VERTEX, Vertices);
        ColouredEdge = Edges(1);
        MarkedVertex = Vertices(1);

        ShellProps.Add("origin", Base_UTF16String("shell"));
        Rep.SetPropertyTable(Shell, ShellProps);
        Rep.SetName(Solid, "body");
        Rep.SetName(NamedFace, "top");
        Rep.SetName(RemovedFace, "gone");
        Rep.AddPMIData(RemovedFace, ModelData_PMIData("Note", "on the removed face"));
        Rep.SetAppearance(ColouredEdge, Green);
        Rep.AddPMIData(ColouredEdge, ModelData_PMIData("Dimension", "edge"));
        Rep.AddPMIData(MarkedVertex, ModelData_PMIData("Datum", "A"));
    }

    // A shell of the same TopoDS faces, without RemovedFace.
    TopoDS_Shell ShellWithoutRemovedFace() const
    {
        BRep_Builder builder;
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        for (int i = 1; i <= Faces.Extent(); ++i) {
            if (!Faces(i).IsSame(RemovedFace)) {
                builder.Add(shell, Faces(i));
            }
        }
        return shell;
    }
};

} // namespace

TEST(SubshapeAttributes, RebuiltShellKeepsTheSurvivorsRecordsOnce)
{
    AttributedBox box;
    const TopoDS_Shell newShell = box.ShellWithoutRemovedFace();
    ModelData_BRepRepresentation out;
    out.Add(ModelData_Shape(newShell));
    CopyShapeAttributes(box.Rep, box.Solid, out, newShell);
    CopySubshapeAttributes(box.Rep, box.Shell, out, newShell, ModelData_ST_Face);

    EXPECT_EQ(out.Name(newShell).ToUtf8(), "body");         // the body's record
    EXPECT_EQ(out.PropertyTable(newShell), box.ShellProps); // and the old shell's own
    EXPECT_EQ(out.Name(box.NamedFace).ToUtf8(), "top");
    EXPECT_EQ(out.Appearance(box.ColouredEdge), box.Green);
    // The edge occurs twice and the corner six times in the shell's exploration.
    EXPECT_EQ(PMITexts(out, box.ColouredEdge), std::vector<std::string>{"edge"});
    EXPECT_EQ(PMITexts(out, box.MarkedVertex), std::vector<std::string>{"A"});
    EXPECT_FALSE(HasRecord(out, box.RemovedFace));
    // Nothing else got a record: the shell, the named face, the edge and the vertex.
    int records = 0;
    for (TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
        TopTools_IndexedMapOfShape all;
        TopExp::MapShapes(box.Solid, kind, all);
        for (int i = 1; i <= all.Extent(); ++i) {
            records += HasRecord(out, all(i)) ? 1 : 0;
        }
    }
    EXPECT_EQ(records, 3);
    // The source is untouched.
    EXPECT_EQ(PMITexts(box.Rep, box.MarkedVertex), std::vector<std::string>{"A"});
}

TEST(SubshapeAttributes, BodyKeptUnchanged)
{
    // The usual call for a kept body (the kind after its own), and the same body with
    // its own kind or a larger one as first kind: the body's record is still written once.
    for (ModelData_ShapeType first :
         {ModelData_NextShapeType(ModelData_ST_Solid), ModelData_ST_Solid, ModelData_ST_Compound}) {
        SCOPED_TRACE(first);
        AttributedBox box;
        box.Rep.AddPMIData(box.Solid, ModelData_PMIData("Note", "body"));
        ModelData_BRepRepresentation out(box.Solid);
        CopySubshapeAttributes(box.Rep, box.Solid, out, box.Solid, first);
        EXPECT_EQ(out.Name(box.Solid).ToUtf8(), "body");
        EXPECT_EQ(PMITexts(out, box.Solid), std::vector<std::string>{"body"});
        EXPECT_EQ(out.PropertyTable(box.Shell), box.ShellProps);
        EXPECT_EQ(out.Name(box.NamedFace).ToUtf8(), "top");
        EXPECT_EQ(out.Name(box.RemovedFace).ToUtf8(), "gone");
        EXPECT_EQ(out.Appearance(box.ColouredEdge), box.Green);
        EXPECT_EQ(PMITexts(out, box.ColouredEdge), std::vector<std::string>{"edge"});
        EXPECT_EQ(PMITexts(out, box.MarkedVertex), std::vector<std::string>{"A"});
    }
}

TEST(SubshapeAttributes, RecordContentsAndSurvivalRules)
{
    const TopoDS_Shape solid = test::MakeCube(0, 0, 0, 1);
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(solid, TopAbs_FACE, faces);
    const TopoDS_Shape face = faces(1);
    const ModelData_Appearance blue(ModelData_Color(0, 0, 1));

    // No records at all: nothing is written.
    {
        const ModelData_BRepRepresentation source(solid);
        ModelData_BRepRepresentation out(solid);
        CopySubshapeAttributes(source, solid, out, solid, ModelData_ST_Shell);
        EXPECT_FALSE(out.HasSubshapes());
    }
    // An empty name with an appearance: only the appearance; two PMI items in order.
    {
        ModelData_BRepRepresentation source(solid);
        source.SetAppearance(face, blue);
        source.AddPMIData(face, ModelData_PMIData("Dimension", "first"));
        source.AddPMIData(face, ModelData_PMIData("Dimension", "second"));
        ModelData_BRepRepresentation out(solid);
        CopySubshapeAttributes(source, solid, out, solid, ModelData_ST_Shell);
        EXPECT_EQ(out.Appearance(face), blue);
        EXPECT_TRUE(out.Name(face).IsEmpty());
        EXPECT_TRUE(out.PropertyTable(face).IsNull());
        EXPECT_EQ(PMITexts(out, face), (std::vector<std::string>{"first", "second"}));
    }
    // A first kind past the vertex kind: only the shape's own record.
    {
        ModelData_BRepRepresentation source(solid);
        source.SetName(solid, "body");
        source.SetName(face, "face");
        ModelData_BRepRepresentation out(solid);
        CopySubshapeAttributes(source, solid, out, solid, ModelData_ST_Undefined);
        EXPECT_EQ(out.Name(solid).ToUtf8(), "body");
        EXPECT_FALSE(HasRecord(out, face));
    }
    // Survival is by TShape and location: a reversed face survives, a moved one does not;
    // CopyShapeAttributes writes onto whatever target shape it is given.
    {
        ModelData_BRepRepresentation source(solid);
        source.SetName(solid, "body");
        source.SetName(face, "face");
        gp_Trsf shift;
        shift.SetTranslation(gp_Vec(5, 0, 0));
        BRep_Builder builder;
        TopoDS_Compound target;
        builder.MakeCompound(target);
        builder.Add(target, face.Reversed());
        builder.Add(target, face.Moved(TopLoc_Location(shift)));
        ModelData_BRepRepresentation out(target);
        CopySubshapeAttributes(source, solid, out, target, ModelData_ST_Face);
        EXPECT_EQ(out.Name(target).ToUtf8(), "body");
        EXPECT_EQ(out.Name(face).ToUtf8(), "face");
        EXPECT_FALSE(HasRecord(out, face.Moved(TopLoc_Location(shift))));
    }
    // Null representations are refused.
    {
        ModelData_BRepRepresentation out(solid);
        EXPECT_THROW(CopyShapeAttributes(ModelData_BRepRepresentation(nullptr), solid, out, solid),
                     std::invalid_argument);
        ModelData_BRepRepresentation none(nullptr);
        EXPECT_THROW(CopySubshapeAttributes(out, solid, none, solid, ModelData_ST_Face), std::invalid_argument);
    }
}
