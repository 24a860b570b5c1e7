// A memory of exact shape boxes, so that a sequence of tools that measure the same bodies
// (the clean-up pipeline measures every body in several passes) computes each box once.
#ifndef VORNA_MODELALGO_BOUNDINGBOXCACHE_HXX
#define VORNA_MODELALGO_BOUNDINGBOXCACHE_HXX

#include <ModelAlgo/ModelAlgo_BoundingBox.hxx>
#include <ModelData/ModelData_Box.hxx>
#include <ModelData/ModelData_Shape.hxx>
#include <ModelData/ModelData_Transformation.hxx>

#include <cstddef>
#include <memory>
#include <vector>

namespace vorna {

class ModelData_Model;

// Boxes keyed by a shape (topology, location and orientation) and a placement. A key
// holds its shape, so a key can never be confused with a later shape that reuses the
// memory of a released one; a tool that leaves a body unchanged hands the same shape on,
// and its box stays valid because shapes are never edited in place.
//
// While a `Scope` lives, ModelAlgo_BoundingBox::Compute for a shape (alone or under a
// placement) on the thread that opened the scope answers from the cache, computing a box
// on its first request. Other threads are not affected, so a cache is never shared
// between threads. The answers are exactly what Compute gives without a cache. Face boxes
// are kept too, so that a body rebuilt from faces already measured costs only its new faces.
class ModelAlgo_BoundingBoxCache
{
public:
    ModelAlgo_BoundingBoxCache();
    ~ModelAlgo_BoundingBoxCache();
    ModelAlgo_BoundingBoxCache(const ModelAlgo_BoundingBoxCache&) = delete;
    ModelAlgo_BoundingBoxCache& operator=(const ModelAlgo_BoundingBoxCache&) = delete;

    // Extends `box` by the box of `shape` under `trsf`, as ModelAlgo_BoundingBox::Compute
    // does, computing it on the first request for this (shape, placement).
    void Compute(const ModelData_Shape& shape, const ModelData_Transformation& trsf, ModelData_Box& box);

    // A body occurrence: a shape under the placement it is measured with.
    struct Occurrence
    {
        ModelData_Shape Shape;
        ModelData_Transformation Placement;
    };

    // The body occurrences of `model` whose boxes the cache does not hold yet, each once.
    // Their boxes, or the boxes of their faces (MissingFaceBoxes), can be measured on
    // several threads (ModelAlgo_BoundingBox::ComputeWithoutCache, ModelAlgo_BoundingBox::
    // FaceBox) and handed over with AddBoxes or AddFaceBoxes; the bodies' boxes asked for
    // later then come from the cache.
    std::vector<Occurrence> MissingBoxes(const ModelData_Model& model) const;
    // The faces whose boxes measuring the occurrences needs and the cache lacks, each once.
    std::vector<ModelAlgo_BoundingBox::PlacedFace> MissingFaceBoxes(const std::vector<Occurrence>& bodies) const;
    // Remember boxes[i] as the box of occurrences[i] (as ComputeWithoutCache gives it) or
    // of faces[i]; throw std::invalid_argument unless the two lists have the same length.
    void AddBoxes(const std::vector<Occurrence>& occurrences, const std::vector<ModelData_Box>& boxes);
    void AddFaceBoxes(const std::vector<ModelAlgo_BoundingBox::PlacedFace>& faces, const std::vector<Bnd_Box>& boxes);

    // The number of (shape, placement) boxes held (face boxes not counted).
    std::size_t Size() const;
    // The number of boxes computed (requests that found no box held) since construction.
    std::size_t NumberOfComputations() const;

    void Clear();
    // Forgets the boxes of shapes that are no body of `model`, and of faces in none of its
    // bodies, so that a cache kept
    // across several tools does not keep the bodies of earlier models alive.
    void Retain(const ModelData_Model& model);

    // Makes a cache the one ModelAlgo_BoundingBox consults on the calling thread until
    // the scope ends; the previous one (or none) comes back then. Scopes nest.
    class Scope
    {
    public:
        explicit Scope(ModelAlgo_BoundingBoxCache& cache);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ModelAlgo_BoundingBoxCache* myPrevious;
    };

    // The cache of the innermost scope on the calling thread, null outside any scope.
    static ModelAlgo_BoundingBoxCache* Current();

private:
    class Impl;
    std::unique_ptr<Impl> myImpl;
};

} // namespace vorna

#endif
