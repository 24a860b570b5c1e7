// The per-shell hole removal sequence: detection, regions, selection, rebuild, and the
// guards that return a closed shell unchanged when its rebuild would not be a valid
// closed shell, or would seal a passage into a void.
#include "ModelSimplifierImpl_ShellHoleRemover.hxx"

#include "ModelSimplifierImpl_MakeShellsFromFaces.hxx"

#include <Base/Base_Assert.hxx>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Solid.hxx>

#include <vector>

namespace vorna {
namespace internal {

namespace {

// A closed rebuild must be closed and pass OCCT's checks as a solid.
bool IsValidClosedShell(const TopoDS_Shape& shell)
{
    if (shell.IsNull() || shell.ShapeType() != TopAbs_SHELL || !BRep_Tool::IsClosed(shell)) {
        return false;
    }
    BRep_Builder builder;
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, shell);
    return BRepCheck_Analyzer(solid).IsValid();
}

// Whether one shell of the rebuild lies within another's box: a kept stretch of a
// passage closed at both ends by the caps of its dropped ends (a through bore whose
// narrow ends are small but whose middle is not) would become a void of the solid. One
// closed shell cannot have had such a void, so that rebuild is refused whole; the box
// test is cheap and errs only towards refusing.
bool EnclosesAShell(const std::vector<TopoDS_Shape>& shells)
{
    if (shells.size() < 2) {
        return false;
    }
    std::vector<Bnd_Box> boxes(shells.size());
    for (std::size_t i = 0; i < shells.size(); ++i) {
        BRepBndLib::Add(shells[i], boxes[i], /*useTriangulation*/ false);
    }
    for (std::size_t i = 0; i < shells.size(); ++i) {
        for (std::size_t j = 0; j < shells.size(); ++j) {
            if (i == j || boxes[i].IsVoid() || boxes[j].IsVoid()) {
                continue;
            }
            double a[6], b[6];
            boxes[i].Get(a[0], a[1], a[2], a[3], a[4], a[5]);
            boxes[j].Get(b[0], b[1], b[2], b[3], b[4], b[5]);
            bool inside = true;
            for (int k = 0; k < 3 && inside; ++k) {
                inside = b[k] >= a[k] && b[k + 3] <= a[k + 3];
            }
            if (inside) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

ModelSimplifierImpl_ShellHoleRemover::ModelSimplifierImpl_ShellHoleRemover(
    double diagonalThreshold, double volumeThreshold, double extentThreshold, bool performInterferenceCheck,
    double pieceDiagonalRatio, double pieceVolumeRatio, double pieceExtentRatio)
    : myDiagonalThreshold(diagonalThreshold), myVolumeThreshold(volumeThreshold), myExtentThreshold(extentThreshold),
      myPerformInterferenceCheck(performInterferenceCheck), myPieceDiagonalRatio(pieceDiagonalRatio),
      myPieceVolumeRatio(pieceVolumeRatio), myPieceExtentRatio(pieceExtentRatio)
{
}

ModelSimplifierImpl_ShellHoleRemover::~ModelSimplifierImpl_ShellHoleRemover() = default;

void ModelSimplifierImpl_ShellHoleRemover::AddHoleRecord(const TopoDS_Shape& boundary, const TopoDS_Face& hostFace,
                                                         const TopoDS_Face& wallFace,
                                                         const std::vector<TopoDS_Face>& patchFaces)
{
    VORNA_ASSERT(!hostFace.IsNull());
    const std::size_t index = myHoleRecords.size();
    ModelSimplifierImpl_ShellHoleRecord record;
    record.Boundary = boundary;
    record.PatchFaces = patchFaces;
    record.HostFace = hostFace;
    myHoleRecords.push_back(record);

    const auto enter = [this](const TopoDS_Shape& face, std::size_t recordIndex, int side) {
        if (!myFaceMap.IsBound(face)) {
            myFaceMap.Bind(face, {});
        }
        myFaceMap.ChangeFind(face).emplace_back(recordIndex, side);
    };
    enter(hostFace, index, 0);
    // A record without a wall face never gets a wall region.
    if (!wallFace.IsNull()) {
        enter(wallFace, index, 1);
    }
}

std::vector<TopoDS_Shape> ModelSimplifierImpl_ShellHoleRemover::Perform(const TopoDS_Shape& shell)
{
    VORNA_ASSERT(myHoleRecords.empty() && myRegions.empty()); // one Perform per object
    if (shell.IsNull()) {
        return {};
    }
    const AlgoTopo_EdgeFaceIncidenceMap incidence(shell);
    DetectHoles(shell, incidence);
    if (myHoleRecords.empty()) {
        // Nothing to fill: a shell with faces stays as it is.
        TopExp_Explorer faces(shell, TopAbs_FACE);
        return faces.More() ? std::vector<TopoDS_Shape>{shell} : std::vector<TopoDS_Shape>{};
    }

    TopTools_MapOfShape stopEdges;
    for (const ModelSimplifierImpl_ShellHoleRecord& record : myHoleRecords) {
        for (TopExp_Explorer edges(record.Boundary, TopAbs_EDGE); edges.More(); edges.Next()) {
            stopEdges.Add(edges.Current());
        }
    }
    const std::vector<TopoDS_Shape> regions = MakeShellsFromFaces(shell, incidence, &stopEdges);
    if (regions.empty()) {
        return {};
    }
    FilterBySize(regions);
    AssignRecordsToRegions();
    // Run always: kept regions meeting across disabled records are merged whatever the
    // switch says; the switch only gates the interference tests.
    CheckInterference();

    // When every face ended up in kept regions and no hole is left to close, the shell
    // comes back as it was.
    bool closesHole = false;
    std::size_t liveRegions = 0;
    for (std::size_t i = 0; i < myKeptRegionCount; ++i) {
        if (!myRegions[i].IsNull()) {
            ++liveRegions;
            closesHole = closesHole || !myRegionRecords[i].empty();
        }
    }
    if (!closesHole && liveRegions == 1 && myKeptRegionCount == myRegions.size()) {
        return {shell};
    }

    std::vector<TopoDS_Shape> result = RebuildKeptRegions();
    if (BRep_Tool::IsClosed(shell)) {
        if (EnclosesAShell(result)) {
            myEditedFaces.clear();
            return {shell};
        }
        for (const TopoDS_Shape& rebuilt : result) {
            if (!IsValidClosedShell(rebuilt)) {
                myEditedFaces.clear();
                return {shell};
            }
        }
    }
    return result;
}

} // namespace internal
} // namespace vorna
