// The benchmark program's configuration file (".sig": the Setup section, its custom frame-size
// lists and per-test keys) and its settings file ("benchkit.ini": link settings, recent files)
// over arbitrary bytes. What the reader loads saves (or is refused with one message) and loads
// again with the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchgui/core/program_settings.h"
#include "benchgui/core/sig_file.h"
#include "benchgui/core/sig_keys.h"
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
    fuzz::Check(LoadSigFile(model, {}), "a small file is read");
    fuzz::Check(messages <= 1, "one message at most");
    fuzz::Check(model.CustomNumberSizes >= 0 && model.CustomNumberSizes <= kCustomRows,
                "the custom size count stays within the rows");
    fuzz::Check(model.SigFileVersion != 0, "a version is set");

    // What was loaded saves and loads again with every value fitting.
    const fs::path saved = dir / "saved.sig";
    fs::remove(saved);
    model.SigFilePath = saved.string();
    messages = 0;
    if (SaveSigFile(model, {})) {
        again.messageBox = model.messageBox;
        again.SigFilePath = saved.string();
        fuzz::Check(LoadSigFile(again, {}) && messages <= 1, "a saved configuration reads back");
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
