// The snap-in's test parameters as it reads them from a profile's settings file ("setup.ini":
// its loads, learning, per-test and run options through ParameterIo), and the snap-in's own
// settings read from the same file, over arbitrary bytes. What was read stores through the host
// and reads back to the same stored values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/snapin_settings.h"
#include "fuzz_support.h"
#include "ibenchkit/ok_loomhall.h"
#include "object/wickmere_in.h"
#include "tbx/com/unknown.h"
#include "tbx/settings/profile.h"

namespace {

namespace fs = std::filesystem;
namespace profile = tbx::settings::profile;
using wickmere::CWickmereIn;

// The longest value the host hands back (its buffer, NUL included).
constexpr size_t kSetupStringBuffer = 1025;

using Stored = std::map<std::pair<std::string, std::string>, std::string>;

// A host whose settings file is the input: the snap-in reads its values from it, and its writes
// are kept; replaying them reads what was written instead.
class SettingsHost final : public ibenchkit::OkLoomhall {
public:
    HRESULT GetSetupInt(const char* section, const char* key, int32_t dflt,
                        int32_t* value) override {
        if (replay != nullptr) {
            const auto found = replay->find({section, key});
            *value = found == replay->end() ? dflt : std::atoi(found->second.c_str());
        } else {
            *value = document->getInt(section, key, dflt);
        }
        return tbx::com::S_OK;
    }
    HRESULT GetSetupString(const char* section, const char* key, const char* dflt,
                           std::string* value) override {
        const std::string fallback = dflt != nullptr ? dflt : "";
        if (replay != nullptr && std::string_view(section) == "GENERAL" &&
            std::string_view(key) == "Version") {
            *value = version;
        } else if (replay != nullptr) {
            const auto found = replay->find({section, key});
            *value = found == replay->end() ? fallback : found->second;
        } else {
            *value = document->getString(section, key, fallback, kSetupStringBuffer);
        }
        return tbx::com::S_OK;
    }
    HRESULT WriteSetupInt(const char* section, const char* key, int32_t value) override {
        written[{section, key}] = std::to_string(value);
        return tbx::com::S_OK;
    }
    HRESULT WriteSetupString(const char* section, const char* key, const char* text) override {
        written[{section, key}] = text != nullptr ? text : "";
        return tbx::com::S_OK;
    }

    const profile::Document* document = nullptr;
    // Replayed values are read back as the host hands them: with the version of the profile
    // it writes beside them.
    const Stored* replay = nullptr;
    std::string version;
    Stored written;
};

struct World {
    SettingsHost host;
    ibenchkit::VantaPortArray ports;
    tbx::com::Ref<CWickmereIn> object;
};

World& TheWorld() {
    static World* world = [] {
        auto* w = new World;
        std::string pattern = (fs::temp_directory_path() / "snapin_settings_fuzzer.XXXXXX");
        fuzz::Check(::mkdtemp(pattern.data()) != nullptr, "a folder for the key is made");
        ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        w->object = tbx::com::Ref<CWickmereIn>::adopt(new CWickmereIn());
        ibenchkit::SNAPINPROPERTY property;
        property.pLoomhall = &w->host;
        property.pPorts = &w->ports;
        w->object->Initialize(&property);
        w->host.version = property.profileVersion;
        return w;
    }();
    return *world;
}

// Loads the test parameters (an empty set-up archive: the parameters alone are read).
void Load(World& w) {
    ibenchkit::CArchive archive({}, ibenchkit::CArchive::load);
    int32_t error = 0;
    w.object->Serialize(&archive, &error);
}

// Stores them (the parameters alone, as the storing step of a save writes them before the
// set-up archive); answers what the snap-in wrote.
Stored Store(World& w) {
    w.host.written.clear();
    int32_t error = 0;
    w.object->SaveTestParameters(&error);
    return w.host.written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::InputFile file;
    World& w = TheWorld();
    file.Write(data, size);

    (void)wickmere::readSnapInSettings(file.Path());

    const profile::Document document(file.Path());
    w.host.document = &document;
    w.host.replay = nullptr;
    Load(w);
    const Stored first = Store(w);
    // The stored values are the snap-in's own: read back, they store the same.
    w.host.replay = &first;
    Load(w);
    fuzz::Check(Store(w) == first, "stored parameters read back the same");
    w.host.replay = nullptr;
    w.host.document = nullptr;
    return 0;
}
