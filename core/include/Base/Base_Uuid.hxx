// A random (version 4) universally unique identifier.
#ifndef VORNA_BASE_UUID_HXX
#define VORNA_BASE_UUID_HXX

#include <Base/Base_String.hxx>

#include <array>
#include <cstdint>

namespace vorna {

class Base_Uuid
{
public:
    // The nil identifier (all zero).
    Base_Uuid() = default;
    // A new random identifier.
    static Base_Uuid Generate();

    bool IsNil() const;
    // Canonical 8-4-4-4-12 lower-case hexadecimal form.
    Base_String ToString() const;

    const std::array<std::uint8_t, 16>& Bytes() const { return myBytes; }
    bool operator==(const Base_Uuid& other) const { return myBytes == other.myBytes; }
    bool operator!=(const Base_Uuid& other) const { return myBytes != other.myBytes; }
    bool operator<(const Base_Uuid& other) const { return myBytes < other.myBytes; }

private:
    std::array<std::uint8_t, 16> myBytes{};
};

} // namespace vorna

#endif
