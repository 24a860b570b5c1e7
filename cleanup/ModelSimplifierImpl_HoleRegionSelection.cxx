// Hole region selection: which face regions of a shell are kept (by their boxes against
// the whole shell's box), which holes link which regions, and which holes stay open
// because their closing faces would cut through edges of the receiving region (the two
// regions are merged instead).
#include "ModelSimplifierImpl_ShellHoleRemover.hxx"

#include "AdvancedGeomImpl_InterferenceChecker.hxx"
#include "ModelSimplifierImpl_BoxSubtraction.hxx"

#include <Base/Base_Assert.hxx>

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace vorna {
namespace internal {

namespace {

double Diagonal(const Bnd_Box& box)
{
    if (box.IsVoid()) {
        return 0.0;
    }
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1); // includes the gap
    return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
}

gp_XYZ Extent(const Bnd_Box& box)
{
    return box.CornerMax().XYZ() - box.CornerMin().XYZ();
}

double Volume(const Bnd_Box& box)
{
    const gp_XYZ e = Extent(box);
    return e.X() * e.Y() * e.Z();
}

// The piece test: diagonal, every extent and volume large enough against the shell's.
struct PieceTest
{
    double MinDiagonal;
    gp_XYZ MinExtent;
    double MinVolume;

    bool Passes(const Bnd_Box& box) const
    {
        const gp_XYZ e = Extent(box);
        return Diagonal(box) >= MinDiagonal && e.X() >= MinExtent.X() && e.Y() >= MinExtent.Y() &&
               e.Z() >= MinExtent.Z() && Volume(box) > MinVolume;
    }
};

// Whether some part of `box` outside every other region's box passes the piece test.
// Subtracting only shrinks pieces, so a piece that fails can never yield one that
// passes: such pieces are pruned as soon as they appear. That keeps the work per region
// linear in the number of regions (pieces that pass are disjoint and each holds a fixed
// share of the shell box's volume, so few of them live at once) and gives the same
// answer as subtracting every box first.
bool HasLargeOutsidePiece(std::size_t index, const std::vector<Bnd_Box>& boxes, const PieceTest& test)
{
    if (!test.Passes(boxes[index])) {
        return false;
    }
    std::vector<Bnd_Box> current{boxes[index]};
    std::vector<Bnd_Box> next;
    for (std::size_t j = 0; j < boxes.size() && !current.empty(); ++j) {
        if (j == index) {
            continue;
        }
        next.clear();
        for (const Bnd_Box& piece : current) {
            if (piece.IsOut(boxes[j])) {
                next.push_back(piece);
                continue;
            }
            for (const Bnd_Box& part : SubtractBox(piece, boxes[j])) {
                if (test.Passes(part)) {
                    next.push_back(part);
                }
            }
        }
        current.swap(next);
    }
    return !current.empty();
}

} // namespace

void ModelSimplifierImpl_ShellHoleRemover::FilterBySize(const std::vector<TopoDS_Shape>& regions)
{
    const std::size_t n = regions.size();
    std::vector<Bnd_Box> boxes(n);
    Bnd_Box shellBox;
    for (std::size_t i = 0; i < n; ++i) {
        BRepBndLib::Add(regions[i], boxes[i], /*useTriangulation*/ true);
        shellBox.Add(boxes[i]);
    }
    myRegions.clear();
    myKeptRegionCount = 0;
    if (n == 0) {
        return;
    }
    const double d = Diagonal(shellBox);
    const gp_XYZ e = Extent(shellBox);
    const double v = Volume(shellBox);
    const PieceTest pieceTest{myPieceDiagonalRatio * d, myPieceExtentRatio * e, myPieceVolumeRatio * v};

    std::vector<bool> kept(n, false);
    std::size_t largest = 0;
    double largestVolume = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double volume = Volume(boxes[i]);
        if (volume > largestVolume) {
            largest = i;
            largestVolume = volume;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (HasLargeOutsidePiece(i, boxes, pieceTest)) {
            kept[i] = true;
            continue;
        }
        // The extent test asks for every axis: a through hole's wall spans the plate's
        // whole thickness, so "some axis" would keep every hole of an axis-aligned plate.
        const gp_XYZ extent = Extent(boxes[i]);
        const bool extentLarge = extent.X() > myExtentThreshold * e.X() && extent.Y() > myExtentThreshold * e.Y() &&
                                 extent.Z() > myExtentThreshold * e.Z();
        kept[i] =
            Diagonal(boxes[i]) > myDiagonalThreshold * d || extentLarge || Volume(boxes[i]) > myVolumeThreshold * v;
    }
    if (std::find(kept.begin(), kept.end(), true) == kept.end()) {
        kept[largest] = true;
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            if (kept[i] == (pass == 0)) {
                myRegions.push_back(regions[i]);
            }
        }
        if (pass == 0) {
            myKeptRegionCount = myRegions.size();
        }
    }
}

void ModelSimplifierImpl_ShellHoleRemover::AssignRecordsToRegions()
{
    myRegionRecords.assign(myRegions.size(), {});
    for (std::size_t r = 0; r < myRegions.size(); ++r) {
        for (TopExp_Explorer faces(myRegions[r], TopAbs_FACE); faces.More(); faces.Next()) {
            const std::vector<std::pair<std::size_t, int>>* entries = myFaceMap.Seek(faces.Current());
            if (!entries) {
                continue;
            }
            for (const std::pair<std::size_t, int>& entry : *entries) {
                ModelSimplifierImpl_ShellHoleRecord& record = myHoleRecords[entry.first];
                myRegionRecords[r].push_back(&record);
                (entry.second == 0 ? record.HostRegion : record.WallRegion) = r;
            }
        }
    }
    for (ModelSimplifierImpl_ShellHoleRecord& record : myHoleRecords) {
        if ((IsKept(record.HostRegion) && IsKept(record.WallRegion)) || record.HostRegion == record.WallRegion) {
            record.Boundary.Nullify();
        }
    }
}

bool ModelSimplifierImpl_ShellHoleRemover::HasInterference(const ModelSimplifierImpl_ShellHoleRecord& record,
                                                           std::size_t region, bool useSnapshot)
{
    if (!myPerformInterferenceCheck) {
        return false;
    }
    VORNA_ASSERT(myChecker != nullptr && region < myRegions.size());
    const std::vector<TopoDS_Shape> faces(record.PatchFaces.begin(), record.PatchFaces.end());
    return myChecker->HasInterference(faces, region, useSnapshot);
}

void ModelSimplifierImpl_ShellHoleRemover::CheckInterference()
{
    const std::size_t n = myRegions.size();
    std::vector<bool> visited(n, false);
    AdvancedGeomImpl_InterferenceChecker checker;
    if (myPerformInterferenceCheck) {
        checker.BuildEdgeTree(myRegions);
    }
    myChecker = &checker;
    const auto addToGroup = [](RegionGroup& group, std::size_t region) {
        if (std::find(group.begin(), group.end(), region) == group.end()) {
            group.push_back(region);
        }
    };

    for (std::size_t i = 0; i < myKeptRegionCount; ++i) {
        if (visited[i]) {
            continue;
        }
        visited[i] = true;
        RegionGroup previous;
        for (;;) {
            RegionGroup group{i};
            std::vector<ModelSimplifierImpl_ShellHoleRecord*>& list = myRegionRecords[i];
            for (std::size_t k = 0; k < list.size();) {
                ModelSimplifierImpl_ShellHoleRecord& record = *list[k];
                const bool hostSide = record.HostRegion == i;
                const std::size_t other = record.OtherRegion(i);
                bool& visitedFlag = hostSide ? record.VisitedFromHost : record.VisitedFromWall;
                const bool wasVisited = visitedFlag;
                visitedFlag = true;
                const long lastVisitor = record.LastVisitingRegion;
                record.LastVisitingRegion = static_cast<long>(i);

                bool takeOut = false;
                bool merge = false;
                if (record.IsDisabled()) {
                    takeOut = true;
                    merge = true;
                } else if (!wasVisited) {
                    if (HasInterference(record, i, false)) {
                        takeOut = true;
                        merge = true;
                    }
                } else {
                    for (std::size_t g : previous) {
                        if (static_cast<long>(g) == lastVisitor) {
                            continue;
                        }
                        if (HasInterference(record, g, true)) {
                            takeOut = true;
                            merge = true;
                            break;
                        }
                    }
                }
                if (takeOut) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
                    // A record with no region on its other side (a rim of free edges)
                    // has nothing to merge with: the hole stays open.
                    if (merge && other != ModelSimplifierImpl_ShellHoleRecord::THE_NO_REGION) {
                        addToGroup(group, other);
                    }
                } else {
                    ++k;
                }
            }
            if (group.size() <= 1) {
                break;
            }
            previous = group;
            if (myPerformInterferenceCheck) {
                checker.RemapSolidIndex(std::unordered_set<std::size_t>(group.begin(), group.end()), i);
            }
            MergeRegions(i, group, visited);
        }
    }
    myChecker = nullptr;
}

void ModelSimplifierImpl_ShellHoleRemover::MergeRegions(std::size_t target, const RegionGroup& group,
                                                        std::vector<bool>& visited)
{
    const auto inGroup = [&group](std::size_t region) {
        return std::find(group.begin(), group.end(), region) != group.end();
    };
    std::vector<ModelSimplifierImpl_ShellHoleRecord*>& targetList = myRegionRecords[target];
    targetList.erase(std::remove_if(targetList.begin(), targetList.end(),
                                    [&](const ModelSimplifierImpl_ShellHoleRecord* record) {
                                        return inGroup(record->OtherRegion(target));
                                    }),
                     targetList.end());

    BRep_Builder builder;
    TopoDS_Shape& targetShell = myRegions[target];
    targetShell.Free(Standard_True);
    for (std::size_t g : group) {
        if (g == target) {
            continue;
        }
        visited[g] = true;
        for (TopExp_Explorer faces(myRegions[g], TopAbs_FACE); faces.More(); faces.Next()) {
            builder.Add(targetShell, faces.Current());
        }
        for (ModelSimplifierImpl_ShellHoleRecord* record : myRegionRecords[g]) {
            if (inGroup(record->OtherRegion(g))) {
                continue;
            }
            targetList.push_back(record);
            (record->HostRegion == g ? record->HostRegion : record->WallRegion) = target;
        }
        myRegions[g].Nullify();
        myRegionRecords[g].clear();
    }
}

} // namespace internal
} // namespace vorna
