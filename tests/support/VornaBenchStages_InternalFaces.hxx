// The internal-faces remover's phases as the internal-faces benchmark times them, behind
// public types: the phases of one run on their own, and a fixed batch of the tool's sample
// rays cast as occlusion queries through its triangle hierarchy.
#ifndef VORNA_TESTS_VORNABENCHSTAGES_INTERNALFACES_HXX
#define VORNA_TESTS_VORNABENCHSTAGES_INTERNALFACES_HXX

#include <ModelData/ModelData_Model.hxx>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vorna {
namespace bench {

// The B-rep faces of every part occurrence, summed.
std::size_t CountFaceOccurrences(const ModelData_Model& model);

// One run of the tool's phases at its default parameters, as Perform runs them.
struct InternalFacesPhases
{
    double BoxesMs = 0.0;            // measuring what the model's exact box needs
    double BVHMs = 0.0;              // face records, meshing and the triangle hierarchy
    std::uint64_t Rays = 0;          // rays the visibility test cast
    double RaysPerSecond = 0.0;      // and their rate
    std::size_t FaceOccurrences = 0; // face records
    std::size_t Hidden = 0;          // faces found hidden
    std::uint32_t HiddenHash = 0;    // which faces: a hash of the answers in record order
};
InternalFacesPhases RunInternalFacesPhases(const ModelData_Model& model, bool concurrency);

// The sample rays of every face of `model` (at most `maxRays`), each moved off its face by a
// millionth of the model size, and the tool's triangle hierarchy of the model.
class InternalFacesRayBatch
{
public:
    InternalFacesRayBatch(const ModelData_Model& model, std::size_t maxRays);
    ~InternalFacesRayBatch();
    InternalFacesRayBatch(const InternalFacesRayBatch&) = delete;
    InternalFacesRayBatch& operator=(const InternalFacesRayBatch&) = delete;

    std::size_t Size() const;
    // Ray `i`: origin x, y, z then direction x, y, z.
    const double* Ray(std::size_t i) const;
    std::size_t Triangles() const;
    // The hierarchy's triangles as x, y, z per corner, three corners a triangle.
    const std::vector<float>& Vertices() const;

    // out[i] = whether ray i meets a triangle of the hierarchy, for i in [begin, end).
    void OccludedByOurs(std::size_t begin, std::size_t end, char* out) const;
    // Whether ray `i` meets a triangle, by a test of every triangle in double precision.
    bool OccludedByEveryTriangle(std::size_t i) const;

private:
    struct Impl;
    std::unique_ptr<Impl> myImpl;
};

// The tool's parallel loop over [0, n) in chunks of `grain`; serial in index order with
// concurrency off.
void ParallelForChunks(bool concurrency, std::size_t n, std::size_t grain,
                       const std::function<void(std::size_t, std::size_t)>& body);

} // namespace bench
} // namespace vorna

#endif
