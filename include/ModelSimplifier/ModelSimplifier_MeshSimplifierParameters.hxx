// Parameters of the mesh simplifier.
#ifndef VORNA_MODELSIMPLIFIER_MESHSIMPLIFIERPARAMETERS_HXX
#define VORNA_MODELSIMPLIFIER_MESHSIMPLIFIERPARAMETERS_HXX

#include <Base/Base_Allocator.hxx>

#include <cstdint>
#include <memory>

namespace vorna {

namespace internal {
class ModelSimplifierImpl_MeshSimplifierParameters;
}

// A handle: copies share one parameters object, and a simplifier given these
// parameters sees later changes made through any copy.
class ModelSimplifier_MeshSimplifierParameters
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    // Strength of the simplification when no maximum deviation is set; any value other
    // than these three behaves like Medium.
    enum DegreeOfSimplificationType : std::int32_t
    {
        Low = 0,
        Medium = 1,
        High = 2
    };

    // Medium, MaxDeviation 0.75 (not in force until SetMaxDeviation is called),
    // ForceSimplification false.
    ModelSimplifier_MeshSimplifierParameters();

    DegreeOfSimplificationType DegreeOfSimplification() const;
    void SetDegreeOfSimplification(DegreeOfSimplificationType degree);

    // Once set (even to the default 0.75), the deviation replaces the degree of
    // simplification: it caps the error threshold of the decimation passes, in squared
    // model units, and the triangle count is no longer a goal. There is no way back to
    // the degree on the same parameters object. A finite number >= 0 (0, like any deviation
    // below the first pass's threshold, gives the first decimation pass alone); NaN,
    // infinities and negative values throw std::invalid_argument and leave the
    // parameters as they were.
    double MaxDeviation() const;
    void SetMaxDeviation(double deviation);

    // Lets border vertices collapse along the border (held back by planes through the
    // border edges); corners of a single triangle never move.
    bool ForceSimplification() const;
    void SetForceSimplification(bool force);

private:
    friend class internal::ModelSimplifierImpl_MeshSimplifierParameters;
    std::shared_ptr<internal::ModelSimplifierImpl_MeshSimplifierParameters> myImpl;
};

} // namespace vorna

#endif
