// Insertion-ordered maps keyed by faces, as the recognizer's per-shell state uses them.
#ifndef VORNA_MODELSIMPLIFIERIMPL_RECOGNIZERFACEMAP_HXX
#define VORNA_MODELSIMPLIFIERIMPL_RECOGNIZERFACEMAP_HXX

#include <Base/Base_Allocator.hxx>

#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <cstddef>
#include <deque>

namespace vorna {
namespace internal {

// Two faces are the same key when they share their TShape and location (a face and its
// reversed copy are one key). Iteration follows insertion order, never addresses, so
// everything derived from a walk over the map is the same on every run. Values live in a
// deque: references stay valid while keys are added.
template <typename T>
class ModelSimplifierImpl_RecognizerFaceMap
{
public:
    // The value of `face`, created (value-initialised) when the face has none.
    T& operator[](const TopoDS_Shape& face)
    {
        const int index = myKeys.FindIndex(face);
        if (index != 0) {
            return myValues[static_cast<std::size_t>(index - 1)];
        }
        myKeys.Add(face);
        myValues.emplace_back();
        return myValues.back();
    }

    // Null when the face has no value.
    const T* Seek(const TopoDS_Shape& face) const
    {
        const int index = myKeys.FindIndex(face);
        return index == 0 ? nullptr : &myValues[static_cast<std::size_t>(index - 1)];
    }
    T* ChangeSeek(const TopoDS_Shape& face)
    {
        const int index = myKeys.FindIndex(face);
        return index == 0 ? nullptr : &myValues[static_cast<std::size_t>(index - 1)];
    }

    std::size_t Size() const { return myValues.size(); }
    // The i-th key and value in insertion order, i in [0, Size()).
    const TopoDS_Shape& Key(std::size_t i) const { return myKeys(static_cast<int>(i) + 1); }
    T& Value(std::size_t i) { return myValues[i]; }
    const T& Value(std::size_t i) const { return myValues[i]; }

private:
    TopTools_IndexedMapOfShape myKeys;
    std::deque<T, Base_Allocator<T>> myValues;
};

} // namespace internal
} // namespace vorna

#endif
