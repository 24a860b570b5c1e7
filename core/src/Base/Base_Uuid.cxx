#include <Base/Base_HandledObject.hxx>
#include <Base/Base_Uuid.hxx>
#include <ModelData/ModelData_BaseObject.hxx>

#include <random>

namespace vorna {

Base_Uuid Base_Uuid::Generate()
{
    // One generator per thread, seeded from the system's entropy source.
    thread_local std::mt19937_64 generator([] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }());
    Base_Uuid uuid;
    const std::uint64_t a = generator();
    const std::uint64_t b = generator();
    // Two 64-bit draws fill the sixteen bytes, lowest byte first.
    for (int i = 0; i < 8; ++i) {
        uuid.myBytes[i] = static_cast<std::uint8_t>(a >> (8 * i));
        uuid.myBytes[8 + i] = static_cast<std::uint8_t>(b >> (8 * i));
    }
    // The masks keep the random low bits: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF below.
    uuid.myBytes[6] = static_cast<std::uint8_t>((uuid.myBytes[6] & 0x0F) | 0x40); // version 4
    uuid.myBytes[8] = static_cast<std::uint8_t>((uuid.myBytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return uuid;
}

bool Base_Uuid::IsNil() const
{
    for (std::uint8_t b : myBytes) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

Base_String Base_Uuid::ToString() const
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(digits[myBytes[i] >> 4]);
        text.push_back(digits[myBytes[i] & 0x0F]);
    }
    return Base_String(text);
}

namespace internal {

const Base_Uuid& Base_HandledObject::Uuid() const
{
    // Threads asking at the same time all get the same value. If generation throws, the next call
    // tries again.
    std::call_once(myUuidOnce, [this] { myUuid = Base_Uuid::Generate(); });
    return myUuid;
}

} // namespace internal

// The handle's identity is its object's; kept here so that the public header needs only
// a declaration of the implementation root.
Base_Uuid ModelData_BaseObject::Uuid() const
{
    return myImpl ? myImpl->Uuid() : Base_Uuid();
}

} // namespace vorna
