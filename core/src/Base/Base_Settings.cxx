/*
 * Keeps boolean settings by integer id, with one shared instance created on first use. An id that
 * was not set yields the default given by the caller.
 */
#include <Base/Base_Settings.hxx>

#include <mutex>
#include <unordered_map>

namespace vorna {
namespace internal {

// Mutex guards Bools and must be held for each access, reads included.
class Base_SettingsImpl
{
public:
    mutable std::mutex Mutex;
    std::unordered_map<int, bool> Bools;
};

} // namespace internal

Base_Settings::Base_Settings() : myImpl(new internal::Base_SettingsImpl) {}
Base_Settings::~Base_Settings() = default;

Base_Settings& Base_Settings::Default()
{
    static Base_Settings theSettings;
    return theSettings;
}

bool Base_Settings::BoolValue(int id, bool defaultValue) const
{
    std::lock_guard<std::mutex> lock(myImpl->Mutex);
    auto it = myImpl->Bools.find(id);
    return it == myImpl->Bools.end() ? defaultValue : it->second;
}

void Base_Settings::SetBoolValue(int id, bool value)
{
    std::lock_guard<std::mutex> lock(myImpl->Mutex);
    myImpl->Bools[id] = value;
}

// Later reads fall back to the caller's default; an unknown id is ignored.
void Base_Settings::Reset(int id)
{
    std::lock_guard<std::mutex> lock(myImpl->Mutex);
    myImpl->Bools.erase(id);
}

} // namespace vorna
