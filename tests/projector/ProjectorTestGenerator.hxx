// A test-only projection generator: one straight 2D segment per B-rep body, grouped by
// the body names its former gives, and a record of what the projector asked of it.
#ifndef VORNA_TESTS_PROJECTORTESTGENERATOR_HXX
#define VORNA_TESTS_PROJECTORTESTGENERATOR_HXX

#include "ModelProjectorImpl_GeneratorKind.hxx"
#include "ModelProjectorImpl_ProjectedModel.hxx"
#include "ModelProjectorImpl_ProjectionGenerator.hxx"

#include <ModelData/ModelData_Factory.hxx>

#include <GCE2d_MakeSegment.hxx>

#include <memory>
#include <stdexcept>
#include <vector>

namespace vorna {
namespace test {

class ProjectorTestGenerator : public internal::ModelProjectorImpl_ProjectionGenerator
{
public:
    explicit ProjectorTestGenerator(internal::ModelProjectorImpl_GeneratorKind kind, bool failLoad = false)
        : Kind(kind), FailLoad(failLoad)
    {
    }

    void LoadModel(const ModelData_Model& model) override
    {
        LoadedModel = model;
        if (FailLoad) {
            throw std::runtime_error("test generator: load failed");
        }
        NameCollector collector(BodyNameFormer(), myBodyNames);
        model.Accept(collector);
        SetLoaded();
    }

    void Perform(const ModelData_Plane& plane) override
    {
        LastPlane = plane;
        ConcurrencySeen.push_back(Parameters().AllowConcurrency());
    }

    // Body k gives the segment (k, 0) -> (k, 1), in the group of its name.
    std::shared_ptr<internal::ModelProjectorImpl_ProjectedModel> Result() override
    {
        internal::ModelProjectorImpl_ProjectedModel::CurveGroups groups;
        std::vector<ModelData_Curve2d> curves;
        for (std::size_t k = 0; k < myBodyNames.size(); ++k) {
            const double x = static_cast<double>(k);
            curves.push_back(ModelData_Factory::Create(GCE2d_MakeSegment(gp_Pnt2d(x, 0), gp_Pnt2d(x, 1)).Value()));
            groups[myBodyNames[k]].push_back(k);
        }
        return std::make_shared<internal::ModelProjectorImpl_ProjectedModel>(std::move(groups), std::move(curves),
                                                                             LastPlane);
    }

    const internal::ModelProjectorImpl_GeneratorKind Kind;
    const bool FailLoad;
    ModelData_Model LoadedModel = nullptr;
    ModelData_Plane LastPlane;
    std::vector<bool> ConcurrencySeen; // AllowConcurrency as each Perform read it

private:
    // Names every B-rep body of every part occurrence.
    class NameCollector : public ModelData_Model::VoidElementVisitor
    {
    public:
        NameCollector(std::shared_ptr<ModelProjector_BodyNameFormer> former, std::vector<Base_String>& names)
            : myFormer(std::move(former)), myNames(names)
        {
        }

        void Visit(const ModelData_Part& part) override
        {
            const ModelData_BRepRepresentation rep = part.BRepRepresentation();
            if (rep.IsNull()) {
                return;
            }
            for (std::size_t i = 0; i < rep.Get().Size(); ++i) {
                myNames.push_back(myFormer->FormBRepBodyName(part, i));
            }
        }

    private:
        std::shared_ptr<ModelProjector_BodyNameFormer> myFormer;
        std::vector<Base_String>& myNames;
    };
};

// Creates test generators and keeps every one it made, in order.
struct ProjectorTestGeneratorFactory
{
    bool FailLoad = false;
    std::vector<std::shared_ptr<ProjectorTestGenerator>> Made;

    std::shared_ptr<internal::ModelProjectorImpl_ProjectionGenerator>
    operator()(internal::ModelProjectorImpl_GeneratorKind kind)
    {
        Made.push_back(std::make_shared<ProjectorTestGenerator>(kind, FailLoad));
        return Made.back();
    }
};

} // namespace test
} // namespace vorna

#endif
