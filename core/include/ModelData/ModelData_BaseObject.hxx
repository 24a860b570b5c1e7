// Root of the kit's public handles: a shared pointer to an implementation object.
#ifndef VORNA_MODELDATA_BASEOBJECT_HXX
#define VORNA_MODELDATA_BASEOBJECT_HXX

#include <Base/Base_Uuid.hxx>

#include <cstddef>
#include <functional>
#include <memory>

namespace vorna {

namespace internal {
class Base_HandledObject;
}

// A handle. Copying it shares the implementation object; two handles are equal
// when they refer to the same object. A null handle refers to nothing.
class ModelData_BaseObject
{
public:
    bool IsNull() const { return !myImpl; }
    explicit operator bool() const { return static_cast<bool>(myImpl); }

    // Identifier of the referenced object; the nil identifier for a null handle.
    Base_Uuid Uuid() const;

    // The implementation object, cast to its concrete class (unchecked).
    template <typename T>
    T* Impl() const
    {
        return static_cast<T*>(myImpl.get());
    }
    const std::shared_ptr<internal::Base_HandledObject>& ImplHandle() const { return myImpl; }

    bool operator==(const ModelData_BaseObject& other) const { return myImpl == other.myImpl; }
    bool operator!=(const ModelData_BaseObject& other) const { return myImpl != other.myImpl; }

protected:
    ModelData_BaseObject() = default;
    explicit ModelData_BaseObject(std::shared_ptr<internal::Base_HandledObject> impl) : myImpl(std::move(impl)) {}

    std::shared_ptr<internal::Base_HandledObject> myImpl;
};

// Hash of a handle by the identity of the referenced object.
struct Base_HandleHash
{
    std::size_t operator()(const ModelData_BaseObject& object) const
    {
        return std::hash<const void*>()(object.ImplHandle().get());
    }
};

} // namespace vorna

#endif
