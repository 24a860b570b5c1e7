// Every part occurrence of a model with its accumulated placement, in visiting order: the
// list the scene-graph checks of the tool tests compare before and after a run.
#ifndef VORNA_TESTS_VORNAOCCURRENCES_HXX
#define VORNA_TESTS_VORNAOCCURRENCES_HXX

#include "ModelSimplifierImpl_CollectingVisitor.hxx"

#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Part.hxx>
#include <ModelData/ModelData_Transformation.hxx>

#include <vector>

namespace vorna {
namespace test {

struct Occurrence
{
    ModelData_Part Part;
    ModelData_Transformation Trsf;
};

inline std::vector<Occurrence> Occurrences(const ModelData_Model& model)
{
    struct Collector : internal::ModelSimplifierImpl_CollectingVisitor
    {
        std::vector<Occurrence> Found;
        void VisitPart(const ModelData_Part& part, const ModelData_Transformation& trsf) override
        {
            Found.push_back({part, trsf});
        }
    } collector;
    model.Accept(collector);
    return collector.Found;
}

} // namespace test
} // namespace vorna

#endif
