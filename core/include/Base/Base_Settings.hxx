// Process-wide switches of the kit, read by id with a caller-given default.
#ifndef VORNA_BASE_SETTINGS_HXX
#define VORNA_BASE_SETTINGS_HXX

#include <memory>

namespace vorna {

namespace internal {
class Base_SettingsImpl;
}

class Base_Settings
{
public:
    // Settings ids read by the module.
    enum Id : int
    {
        // On by default: the flag the projector passes to the scene-graph-to-shape
        // conversion (ModelAlgo_SceneGraphConverter::ConvertToShape).
        SceneGraphConversionFlag = 0,
        // Off (the default): the simplification pipeline builder includes the solid splitter.
        PipelineIncludesSolidSplitter = 7100
    };

    // The process-wide settings object. Safe to use from several threads.
    static Base_Settings& Default();

    // The value stored for `id`, or `defaultValue` when nothing was stored.
    bool BoolValue(int id, bool defaultValue) const;
    void SetBoolValue(int id, bool value);
    // Forgets the stored value: BoolValue gives the caller's default again.
    void Reset(int id);

    ~Base_Settings();

private:
    Base_Settings();
    Base_Settings(const Base_Settings&) = delete;
    Base_Settings& operator=(const Base_Settings&) = delete;

    std::unique_ptr<internal::Base_SettingsImpl> myImpl;
};

} // namespace vorna

#endif
