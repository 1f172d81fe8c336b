// The benchmark program's configuration file (".sig": the Setup section, its custom frame-size
// lists and per-test keys, the port sections of a 10/100, a Token Ring, a dual-media gigabit
// and a WAN port, and the legacy port sections) and its settings file ("benchkit.ini": link
// settings, recent files) over arbitrary bytes. A file that is no configuration is refused with
// one message; what the reader loads saves (or is refused with one message) and loads again
// with the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "benchgui/core/atm_sections.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/core/port_sections.h"
#include "benchgui/core/program_settings.h"
#include "benchgui/core/sig_file.h"
#include "benchgui/core/sig_keys.h"
#include "benchgui/core/wan_sections.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using namespace benchgui;

struct NoWindow : IMainWindowFace {
    void showRecentFiles(const RecentMenuState&) override {}
    void setCaption(const std::string&) override {}
};

// The fuzzer's own system directory, where "benchkit.ini" lies.
const fs::path& systemDir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "sig_file_fuzzer.XXXXXX");
        fuzz::Check(::mkdtemp(pattern.data()) != nullptr, "a system directory is made");
        ::setenv("TBX_SYSTEM_DIR", pattern.c_str(), 1);
        // The key file of sealed passwords lies there too, never in the user's own folder.
        ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        // Gone with the run (a fuzzing session starts the program many times); named here, as
        // the handler runs after the statics are destroyed.
        static const std::string* const kRemovedAtExit = new std::string(pattern);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(*kRemovedAtExit, ec);
        });
        return fs::path(pattern);
    }();
    return dir;
}

// A text as the profile functions give it back: blanks around it are not kept (a read value cut
// at a zero byte may end in one).
std::string trimmed(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.back())) {
        text.pop_back();
    }
    std::size_t first = 0;
    while (first < text.size() && blank(text[first])) {
        ++first;
    }
    return text.substr(first);
}

void writeFile(const fs::path& path, const uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Five reserved ports, one of each family whose keys the port sections carry, in slots 0 to 4.
const PortInfoList& allPorts() {
    static const PortInfoList list = [] {
        InstallPortSections();
        InstallElanSections();
        InstallAtmSections();
        InstallWanSections();
        return PortInfoList{{0, 0, 0, 3, 1, "Delta-110A"},
                            {0, 1, 0, 4, 1, "Rho-440"},
                            {0, 2, 0, 8, 1, "Delta-240A"},
                            {0, 3, 0, 10, 1, "Lambda-600"},
                            {0, 4, 0, 9, 1, "Zeta-470"}};
    }();
    return list;
}

// The ports whose sections the input names: an input pays for the port sections it carries
// alone (the sections of a port not reserved are never read). A legacy "P n" section keeps
// them all, as it names its port by its place in the list.
PortInfoList portsNamedIn(std::string_view input) {
    const PortInfoList& all = allPorts();
    if (input.find("[P ") != std::string_view::npos) {
        return all;
    }
    PortInfoList named;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (input.find(GetPortSectionName(all, int32_t(i + 1))) != std::string_view::npos) {
            named.push_back(all[i]);
        }
    }
    return named;
}

// "Generic" without hub, slot and port, which the reader takes from the port itself.
std::string carried(const PortStructure& row) {
    constexpr size_t kPlaceFirst = 81;
    constexpr size_t kPlaceDigits = 9;
    return GenericText(row).erase(kPlaceFirst, kPlaceDigits);
}

// What a port's keys carry read back the same.
bool samePorts(const PortInfoList& ports, ModuleData& a, ModuleData& b) {
    constexpr int16_t kIp = 5;
    constexpr int32_t kTokenRingCard = 4;
    constexpr int32_t kDualMediaCard = 8;
    constexpr int32_t kAtmCard = 9;
    for (int32_t n = 1; n <= int32_t(ports.size()); ++n) {
        const int32_t card = ports[std::size_t(n - 1)].cardType;
        const PortStructure& x = *a.portRow(n);
        const PortStructure& y = *b.portRow(n);
        const bool ip = x.iProtocol == kIp;
        if (carried(x) != carried(y) || std::memcmp(x.NetsIPs, y.NetsIPs, sizeof x.NetsIPs) != 0 ||
            (card == kTokenRingCard && std::memcmp(&x.TR, &y.TR, sizeof x.TR) != 0) ||
            (card == kDualMediaCard && x.ucMediaType != y.ucMediaType) ||
            (card == kAtmCard &&
             std::memcmp(&x.AS.ConfigureDUT, &y.AS.ConfigureDUT, sizeof x.AS.ConfigureDUT) != 0) ||
            (ip && (x.ucTimeToLive != y.ucTimeToLive || x.ucReliability != y.ucReliability))) {
            return false;
        }
    }
    return true;
}

// Loads the input as a configuration file, then saves what was loaded and loads it again.
void checkSigFile(const std::string& input, const PortInfoList& ports, const fs::path& dir) {
    // The models live across runs (a load sets everything the file carries): the port table
    // alone is over a megabyte.
    static int messages = 0;
    static ModuleData model;
    static ModuleData again;
    messages = 0;
    model.messageBox = [](std::string_view, uint32_t) {
        ++messages;
        return int32_t{1};
    };
    model.SigFilePath = input;
    if (!SigFileRefusal(input).empty()) {
        // Binary bytes, or text with no [Setup] section: refused with one message.
        fuzz::Check(!LoadSigFile(model, ports) && messages == 1, "a refused file says so once");
        return;
    }
    fuzz::Check(LoadSigFile(model, ports), "a small file is read");
    // The values that do not fit, and the passwords sealed under another key: each said once.
    fuzz::Check(messages <= 2, "one message of each kind at most");
    fuzz::Check(model.CustomNumberSizes >= 0 && model.CustomNumberSizes <= kCustomRows,
                "the custom size count stays within the rows");
    fuzz::Check(model.SigFileVersion != 0, "a version is set");

    // What was loaded saves and loads again with every value fitting.
    const fs::path saved = dir / "saved.sig";
    fs::remove(saved);
    model.SigFilePath = saved.string();
    messages = 0;
    if (SaveSigFile(model, ports)) {
        again.messageBox = model.messageBox;
        again.SigFilePath = saved.string();
        fuzz::Check(LoadSigFile(again, ports) && messages <= 2, "a saved configuration reads back");
        fuzz::Check(again.SigFileVersion < kUnversionedSigFile || samePorts(ports, model, again),
                    "the port sections read back the same");
        fuzz::Check(again.TestDuration == model.TestDuration &&
                        again.VendorName == trimmed(model.VendorName) &&
                        again.TestParams.TrialLength == model.TestParams.TrialLength &&
                        again.CustomNumberSizes == model.CustomNumberSizes,
                    "a saved configuration reads back the same");
    } else {
        fuzz::Check(messages == 1, "a refused save says so once");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    const fs::path& dir = systemDir();
    file.Write(data, size);
    checkSigFile(file.Path(), portsNamedIn({reinterpret_cast<const char*>(data), size}), dir);

    static ModuleData settings;
    writeFile(dir / kProgramSettingsFile, data, size);
    NoWindow window;
    LoadConnectionSettings(settings, window);
    ReadReservationSettings(settings);
    (void)ReadConnectStartup();
    fuzz::Check(settings.SigFilePath.size() < kProfileTextBuffer,
                "the recent file fits its buffer");
    return 0;
}
