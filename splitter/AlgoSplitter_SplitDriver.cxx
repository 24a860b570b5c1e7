#include "AlgoSplitter_SplitDriver.hxx"
#include "AlgoSplitter_LengthScale.hxx"

#include "AlgoSplitter_FaceGrouping.hxx"
#include "AlgoSplitter_FaceMerging.hxx"
#include "AlgoSplitter_HoleGraph.hxx"
#include "AlgoSplitter_PieceCheck.hxx"
#include "AlgoSplitter_Topology.hxx"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Base/Base_Assert.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>

#include <cmath>
#include <map>

namespace vorna {
namespace internal {

namespace {

// The gap of the body box handed to the sewer.
constexpr double THE_BODY_BOX_GAP = 0.001;
// A rebuilt wall is widened by this much past its ends: so much of a tool may stick out
// of the pieces it is cut from.
constexpr double THE_CUT_WIDENING = 0.001;
// The share of the cut pieces' volume by which the volume a cut takes out may differ
// from the tools' (integration error).
constexpr double THE_CUT_VOLUME_SHARE = 1e-6;
// The fuzzy value of the first try of the cuts, as a share of the pieces' size.
constexpr double THE_CUT_FUZZY_SHARE = 1e-7;

TopoDS_Shape GroupShape(const AlgoSplitter_SplitContext& context, std::size_t g)
{
    VORNA_ASSERT(g < context.Nodes.size());
    const AlgoSplitter_PieceNode& node = context.Nodes[g];
    if (node.State == AlgoSplitter_PS_Replaced) {
        return node.Replacement;
    }
    if (node.Faces.empty()) {
        return TopoDS_Shape();
    }
    TopoDS_Shell shell;
    TopoDS_Builder builder;
    builder.MakeShell(shell);
    for (const TopoDS_Shape& face : node.Faces) {
        builder.Add(shell, face);
    }
    for (std::size_t l : node.Links) {
        VORNA_ASSERT(l < context.Links.size());
        for (std::size_t h : context.Links[l].Holes) {
            VORNA_ASSERT(h < context.HoleRecords.size());
            const AlgoSplitter_HoleRecord& record = context.HoleRecords[h];
            if (record.Node != g) {
                continue;
            }
            for (const TopoDS_Face& face : record.Hole->PatchFaces) {
                builder.Add(shell, face);
            }
        }
    }
    return shell;
}

// True when the group shells are one closed shell of positive volume and closed ones of
// negative volume (inside-out) only: cutting these out of the first gives the solid
// back. Merging coplanar faces changes neither closedness nor volume, so the shells are
// judged before it.
bool IsOneClosedPieceWithInsideOutPieces(const std::vector<TopoDS_Shape>& groups)
{
    int positive = 0;
    int negative = 0;
    for (const TopoDS_Shape& group : groups) {
        if (group.ShapeType() != TopAbs_SHELL || !IsClosedVolume(group)) {
            return false;
        }
        ++(SignedVolume(group) < 0.0 ? negative : positive);
    }
    return positive == 1 && negative > 0;
}

} // namespace

std::vector<TopoDS_Shape> SplitSolidCore(const TopoDS_Shape& solid, bool performInterferenceCheck, bool sewComplexHoles,
                                         bool sewAndCut)
{
    // Lengths are compared relative to the solid's size from here on.
    const AlgoSplitter_LengthScale lengthScale(solid);
    const TopoDS_Shape shell = OuterShellOfSolid(solid);
    const std::vector<TopoDS_Shape> pieces = shell.IsNull() ? std::vector<TopoDS_Shape>() : BuildShellsFromFaces(shell);
    if (pieces.size() < 2) {
        return {solid};
    }
    AlgoSplitter_SplitContext context(performInterferenceCheck, sewComplexHoles);
    Bnd_Box bodyBox;
    for (const TopoDS_Shape& piece : pieces) {
        BRepBndLib::Add(piece, bodyBox, true);
    }
    bodyBox.SetGap(THE_BODY_BOX_GAP * SplitterLengthFactor());
    context.Sewer.SetBodyBox(bodyBox);
    context.Checker.BuildEdgeTree(pieces);
    BuildHoleGraph(context, pieces);
    VORNA_ASSERT(context.Nodes.size() == pieces.size());
    GroupHoles(context);
    // Grouping leaves no piece waiting to be absorbed, and lists each group once.
    VORNA_ASSERT(context.AbsorbSet.IsEmpty() && context.GroupOrder.size() <= pieces.size());

    std::vector<TopoDS_Shape> groups;
    for (std::size_t g : context.GroupOrder) {
        const TopoDS_Shape group = GroupShape(context, g);
        if (!group.IsNull()) {
            groups.push_back(group);
        }
    }
    if (sewComplexHoles && sewAndCut && IsOneClosedPieceWithInsideOutPieces(groups)) {
        // One piece with the walls of its holes, slots and pockets, inside-out: the cut
        // would give back the solid (exactly where the rebuilt walls, widened, would
        // deepen a blind hole), so the solid is kept, and neither the coplanar faces of
        // the caps are merged nor the Boolean run.
        return {solid};
    }
    std::vector<TopoDS_Shape> result;
    for (TopoDS_Shape group : groups) {
        group = MergeCoplanarFaces(group);
        if (sewComplexHoles && !BRep_Tool::IsClosed(group)) {
            result.push_back(group);
            continue;
        }
        if (group.ShapeType() != TopAbs_SHELL) {
            result.push_back(group);
            continue;
        }
        BRepBuilderAPI_MakeSolid maker(TopoDS::Shell(group));
        if (maker.IsDone()) {
            result.push_back(maker.Solid());
        }
    }
    if (sewComplexHoles) {
        ResolveSplitOverlaps(result, sewAndCut);
    }
    return result;
}

void ResolveSplitOverlaps(std::vector<TopoDS_Shape>& result, bool useBooleans)
{
    std::vector<TopoDS_Shape> positive;
    std::vector<TopoDS_Shape> negative;
    for (const TopoDS_Shape& shape : result) {
        (IsClosedVolume(shape) && SignedVolume(shape) < 0.0 ? negative : positive).push_back(shape);
    }
    if (!useBooleans) {
        result = positive;
        return;
    }
    std::vector<Bnd_Box> boxes(positive.size());
    for (std::size_t i = 0; i < positive.size(); ++i) {
        BRepBndLib::Add(positive[i], boxes[i], true);
    }
    std::map<std::size_t, std::vector<TopoDS_Shape>> tools;
    // The volume the cuts are to take out (the inside-out pieces that meet a positive
    // one) and what may stay of it: the widened ends of rebuilt walls that stick out.
    double toRemove = 0.0;
    double outside = 0.0;
    for (const TopoDS_Shape& n : negative) {
        Bnd_Box box;
        BRepBndLib::Add(n, box, true);
        const TopoDS_Shape tool = ReversedSolid(n);
        bool used = false;
        for (std::size_t i = 0; i < positive.size(); ++i) {
            if (!boxes[i].IsOut(box)) {
                tools[i].push_back(tool);
                used = true;
            }
        }
        if (used) {
            toRemove -= SignedVolume(n);
            outside += THE_CUT_WIDENING * SplitterLengthFactor() * SurfaceArea(n);
        }
    }
    // A cut that leaves material the tools cover (a pocket split off as a solid of its
    // own instead of taken out) or takes more than they cover is no split. The walls'
    // faces lie on the faces of the pieces they are cut from, and off the axes the exact
    // cut now and then misses that (and loses memory doing so): the cuts run with a
    // fuzzy value of a small share of the pieces' size first, exactly when that fails,
    // and when both fail nothing is returned and the caller keeps the solid.
    const std::vector<TopoDS_Shape> uncut = positive;
    bool sound = tools.empty();
    for (const double fuzzyShare : {THE_CUT_FUZZY_SHARE, 0.0}) {
        if (sound) {
            break;
        }
        positive = uncut;
        double before = 0.0;
        double after = 0.0;
        for (const auto& entry : tools) {
            TopoDS_Shape& piece = positive[entry.first];
            before += SignedVolume(piece);
            CutByTools(piece, entry.second, fuzzyShare * std::sqrt(boxes[entry.first].SquareExtent()));
            after += SignedVolume(piece);
        }
        const double removed = before - after;
        sound = removed >= toRemove - outside - THE_CUT_VOLUME_SHARE * before &&
                removed <= toRemove + THE_CUT_VOLUME_SHARE * before;
    }
    result.clear();
    if (!sound) {
        return;
    }
    for (const TopoDS_Shape& p : positive) {
        for (TopExp_Explorer it(p, TopAbs_SOLID); it.More(); it.Next()) {
            result.push_back(it.Current());
        }
    }
}

TopoDS_Shape ReversedSolid(const TopoDS_Shape& shape)
{
    if (shape.IsNull() || shape.ShapeType() != TopAbs_SOLID) {
        return shape;
    }
    TopoDS_Shape reversed = shape.EmptyCopied();
    // Adding to a reversed parent would flip the children once more, so the copy stays forward
    // while it is filled and gets the original orientation afterwards.
    reversed.Orientation(TopAbs_FORWARD);
    TopoDS_Builder builder;
    for (TopoDS_Iterator it(shape, false, false); it.More(); it.Next()) {
        builder.Add(reversed, it.Value().Reversed());
    }
    reversed.Orientation(shape.Orientation());
    return reversed;
}

void CutByTools(TopoDS_Shape& shape, const std::vector<TopoDS_Shape>& tools, double fuzzyValue)
{
    // A share of a finite box: never negative nor NaN, which the Boolean would take as is.
    VORNA_ASSERT(fuzzyValue >= 0.0);
    TopTools_ListOfShape arguments;
    arguments.Append(shape);
    TopTools_ListOfShape toolList;
    for (const TopoDS_Shape& tool : tools) {
        toolList.Append(tool);
    }
    try {
        BRepAlgoAPI_Cut cut;
        cut.SetArguments(arguments);
        cut.SetTools(toolList);
        cut.SetRunParallel(true);
        cut.SetUseOBB(true);
        cut.SetCheckInverted(false);
        if (fuzzyValue > 0.0) {
            cut.SetFuzzyValue(fuzzyValue);
        }
        cut.Build();
        if (!cut.IsDone()) {
            return;
        }
        const TopoDS_Shape cutShape = cut.Shape();
        if (!cutShape.IsNull() && TopoDS_Iterator(cutShape).More()) {
            shape = cutShape;
        }
    } catch (...) {
        // A cut that fails keeps the uncut piece.
    }
}

} // namespace internal
} // namespace vorna
