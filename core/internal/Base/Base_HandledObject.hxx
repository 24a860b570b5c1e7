// Root of the kit's implementation objects, which public handles share.
#ifndef VORNA_BASE_HANDLEDOBJECT_HXX
#define VORNA_BASE_HANDLEDOBJECT_HXX

#include <Base/Base_Uuid.hxx>

#include <mutex>

namespace vorna {
namespace internal {

class Base_HandledObject
{
public:
    Base_HandledObject() = default;
    Base_HandledObject(const Base_HandledObject&) = delete;
    Base_HandledObject& operator=(const Base_HandledObject&) = delete;
    virtual ~Base_HandledObject() = default;

    // Identifier of this object, made on first request and fixed thereafter.
    const Base_Uuid& Uuid() const;

private:
    mutable std::once_flag myUuidOnce;
    mutable Base_Uuid myUuid;
};

} // namespace internal
} // namespace vorna

#endif
