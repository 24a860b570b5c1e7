// Hole removal on one shell: the shell is cut into face regions along the rims of its
// holes, the regions that are small compared with the shell are dropped, and the rims of
// the dropped regions are closed on the kept ones.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SHELLHOLEREMOVER_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SHELLHOLEREMOVER_HXX

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace vorna {
namespace internal {

class AdvancedGeomImpl_InterferenceChecker;

// One detected hole.
struct ModelSimplifierImpl_ShellHoleRecord
{
    static constexpr std::size_t THE_NO_REGION = std::numeric_limits<std::size_t>::max();

    // The closed rim of the hole (the host face's inner wire); null once disabled.
    TopoDS_Shape Boundary;
    // The faces that close the rim: one cap for an inner-loop hole.
    std::vector<TopoDS_Face> PatchFaces;
    // The face that carries the rim (side 0).
    TopoDS_Face HostFace;
    // The region from which the interference check last examined the record.
    long LastVisitingRegion = -1;
    bool VisitedFromHost = false;
    bool VisitedFromWall = false;
    // The regions holding the host face (side 0) and the wall face across the rim (side 1).
    std::size_t HostRegion = THE_NO_REGION;
    std::size_t WallRegion = THE_NO_REGION;

    bool IsDisabled() const { return Boundary.IsNull(); }
    // The region on the side other than `region`.
    std::size_t OtherRegion(std::size_t region) const { return HostRegion == region ? WallRegion : HostRegion; }
};

class ModelSimplifierImpl_ShellHoleRemover
{
public:
    ModelSimplifierImpl_ShellHoleRemover(double diagonalThreshold, double volumeThreshold, double extentThreshold,
                                         bool performInterferenceCheck, double pieceDiagonalRatio = 0.05,
                                         double pieceVolumeRatio = 0.005, double pieceExtentRatio = 0.02);
    ~ModelSimplifierImpl_ShellHoleRemover();

    // The shell's replacement: one shell per kept region with its holes closed. A closed
    // shell whose rebuild is not closed and valid comes back as the source shell itself;
    // so does a shell in which no hole is closed. Used once per object.
    std::vector<TopoDS_Shape> Perform(const TopoDS_Shape& shell);

    // Faces of the source shell that the rebuild replaced by edited copies (source face,
    // new face), for the attribute carry-over.
    const std::vector<std::pair<TopoDS_Face, TopoDS_Face>>& EditedFaces() const { return myEditedFaces; }

    // The steps, public for the tests.
    void DetectHoles(const TopoDS_Shape& shell, const AlgoTopo_EdgeFaceIncidenceMap& incidence);
    void AddHoleRecord(const TopoDS_Shape& boundary, const TopoDS_Face& hostFace, const TopoDS_Face& wallFace,
                       const std::vector<TopoDS_Face>& patchFaces);
    void FilterBySize(const std::vector<TopoDS_Shape>& regions);
    void AssignRecordsToRegions();
    void CheckInterference();
    std::vector<TopoDS_Shape> RebuildKeptRegions();

    const std::vector<ModelSimplifierImpl_ShellHoleRecord>& HoleRecords() const { return myHoleRecords; }
    const std::vector<TopoDS_Shape>& Regions() const { return myRegions; }
    std::size_t KeptRegionCount() const { return myKeptRegionCount; }
    // The records left in a region's list (the holes it closes, once the check ran).
    std::size_t RegionRecordCount(std::size_t region) const { return myRegionRecords[region].size(); }

private:
    using RegionGroup = std::vector<std::size_t>; // insertion-ordered, no repeats

    bool IsKept(std::size_t region) const { return region < myKeptRegionCount; }
    bool HasInterference(const ModelSimplifierImpl_ShellHoleRecord& record, std::size_t region, bool useSnapshot);
    void MergeRegions(std::size_t target, const RegionGroup& group, std::vector<bool>& visited);

    double myDiagonalThreshold;
    double myVolumeThreshold;
    double myExtentThreshold;
    bool myPerformInterferenceCheck;
    double myPieceDiagonalRatio;
    double myPieceVolumeRatio;
    double myPieceExtentRatio;
    std::size_t myKeptRegionCount = 0;
    std::vector<ModelSimplifierImpl_ShellHoleRecord> myHoleRecords;
    std::vector<TopoDS_Shape> myRegions;
    std::vector<std::vector<ModelSimplifierImpl_ShellHoleRecord*>> myRegionRecords;
    // Face (orientation ignored) to its (record index, side) entries.
    NCollection_DataMap<TopoDS_Shape, std::vector<std::pair<std::size_t, int>>, TopTools_ShapeMapHasher> myFaceMap;
    AdvancedGeomImpl_InterferenceChecker* myChecker = nullptr;
    std::vector<std::pair<TopoDS_Face, TopoDS_Face>> myEditedFaces;
};

} // namespace internal
} // namespace vorna

#endif
