// The benchmark program's configuration file (".sig": the Setup section, its custom frame-size
// lists and per-test keys, the port sections of a 10/100, a Token Ring, a dual-media gigabit
// and a WAN port, and the legacy port sections) and its settings file ("benchkit.ini": link
// settings, recent files) over arbitrary bytes. What the reader loads saves (or is refused with one
// message) and loads again with the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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
const PortInfoList& ports() {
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

// "Generic" without hub, slot and port, which the reader takes from the port itself.
std::string carried(const PortStructure& row) {
    constexpr size_t kPlaceFirst = 81;
    constexpr size_t kPlaceDigits = 9;
    return GenericText(row).erase(kPlaceFirst, kPlaceDigits);
}

// What a port's keys carry read back the same.
bool samePorts(ModuleData& a, ModuleData& b) {
    constexpr int16_t kIp = 5;
    constexpr int32_t kTokenRing = 2;
    constexpr int32_t kDualMedia = 3;
    constexpr int32_t kAtm = 5;
    for (int32_t n = 1; n <= int32_t(ports().size()); ++n) {
        const PortStructure& x = *a.portRow(n);
        const PortStructure& y = *b.portRow(n);
        const bool ip = x.iProtocol == kIp;
        if (carried(x) != carried(y) || std::memcmp(x.NetsIPs, y.NetsIPs, sizeof x.NetsIPs) != 0 ||
            (n == kTokenRing && std::memcmp(&x.TR, &y.TR, sizeof x.TR) != 0) ||
            (n == kDualMedia && x.ucMediaType != y.ucMediaType) ||
            (n == kAtm &&
             std::memcmp(&x.AS.ConfigureDUT, &y.AS.ConfigureDUT, sizeof x.AS.ConfigureDUT) != 0) ||
            (ip && (x.ucTimeToLive != y.ucTimeToLive || x.ucReliability != y.ucReliability))) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    const fs::path& dir = systemDir();
    file.Write(data, size);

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
    model.SigFilePath = file.Path();
    fuzz::Check(LoadSigFile(model, ports()), "a small file is read");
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
    if (SaveSigFile(model, ports())) {
        again.messageBox = model.messageBox;
        again.SigFilePath = saved.string();
        fuzz::Check(LoadSigFile(again, ports()) && messages <= 2,
                    "a saved configuration reads back");
        fuzz::Check(again.SigFileVersion < kUnversionedSigFile || samePorts(model, again),
                    "the port sections read back the same");
        fuzz::Check(again.TestDuration == model.TestDuration &&
                        again.VendorName == trimmed(model.VendorName) &&
                        again.TestParams.TrialLength == model.TestParams.TrialLength &&
                        again.CustomNumberSizes == model.CustomNumberSizes,
                    "a saved configuration reads back the same");
    } else {
        fuzz::Check(messages == 1, "a refused save says so once");
    }

    writeFile(dir / kProgramSettingsFile, data, size);
    NoWindow window;
    LoadConnectionSettings(model, window);
    ReadReservationSettings(model);
    (void)ReadConnectStartup();
    fuzz::Check(model.SigFilePath.size() < kProfileTextBuffer, "the recent file fits its buffer");
    return 0;
}
