#include "VornaBenchStages_HoleRemoval.hxx"

#include "ModelSimplifierImpl_ShellHoleRemover.hxx"

#include <TopExp_Explorer.hxx>

#include <vector>

namespace vorna {
namespace bench {

TopTools_ListOfShape DroppedHoleFaces(const TopoDS_Shape& shape, std::size_t& regions)
{
    TopTools_ListOfShape faces;
    regions = 0;
    for (TopExp_Explorer shells(shape, TopAbs_SHELL); shells.More(); shells.Next()) {
        internal::ModelSimplifierImpl_ShellHoleRemover remover(0.05, 0.005, 0.02, true);
        const std::vector<TopoDS_Shape> result = remover.Perform(shells.Current());
        if (result.size() == 1 && result.front().IsEqual(shells.Current())) {
            continue;
        }
        for (std::size_t r = remover.KeptRegionCount(); r < remover.Regions().size(); ++r) {
            ++regions;
            for (TopExp_Explorer it(remover.Regions()[r], TopAbs_FACE); it.More(); it.Next()) {
                faces.Append(it.Current());
            }
        }
    }
    return faces;
}

} // namespace bench
} // namespace vorna
