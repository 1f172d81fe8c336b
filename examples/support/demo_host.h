// What the flow-test demo programs share: an installation of the host of their own in a
// temporary folder, the main frame that keeps the run thread's result blocks for the main
// thread, the index of a test among the snap-in's, and the frame-loss chassis (its device
// forwarding 62 % of a port's frame rate).
#pragma once

#include "host/base/host_windows.h"
#include "host/document/loomhall_doc.h"
#include "run_folder.h"
#include "tbx/settings/profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tbx_examples {

inline constexpr const char* kShippedDevice = "dut 0 0 2  0 0 3  capacity 100000 latency-us 40";
inline constexpr const char* kFrameLossDevice =
    "dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40";

// The flow-test chassis file with its device at 62 %.
inline std::string FrameLossChassisText(const std::filesystem::path& file) {
    std::string text = FileText(file);
    if (const size_t at = text.find(kShippedDevice); at != std::string::npos) {
        text.replace(at, std::strlen(kShippedDevice), kFrameLossDevice);
    }
    return text;
}

// The host's folders and settings of the program's own, so no user's settings are touched;
// removed with the object. The snap-in named by `snapIn` (empty: none) is the host's.
class DemoInstallation {
public:
    DemoInstallation(const char* program, const std::string& snapIn)
        : dir_(std::filesystem::temp_directory_path() /
               (std::string(program) + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir_ / "bin");
        std::filesystem::create_directories(dir_ / "lib");
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        // The snap-in reads the settings file of the program it runs in: the host's here.
        setenv("TBX_HOST_PROGRAM", (dir_ / "bin" / "rillwy").c_str(), 1);
        if (!snapIn.empty()) {
            tbx::settings::profile::writeString((dir_ / "bin" / "rillwy.ini").string(), "GENERAL",
                                                "SnapIn", snapIn);
        }
    }
    ~DemoInstallation() {
        unsetenv("TBX_HOST_PROGRAM");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    DemoInstallation(const DemoInstallation&) = delete;
    DemoInstallation& operator=(const DemoInstallation&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path Bin() const { return dir_ / "bin"; }
    std::filesystem::path Lib() const { return dir_ / "lib"; }

private:
    std::filesystem::path dir_;
};

// The main frame as the run thread reaches it: result blocks are kept for the main thread, and
// every message is said on the standard error as `program` (none, with no program: answered
// silently).
class DemoFrame final : public host::IHostFrame {
public:
    explicit DemoFrame(const char* program) : program_(program) {}
    ibenchkit::WindowRef Window() const override { return ibenchkit::WindowRef(1); }
    int32_t SendMessageBox(const std::string& text, int32_t) override {
        if (program_ != nullptr) {
            std::fprintf(stderr, "%s: %s\n", program_, text.c_str());
        }
        return 1;
    }
    void SendMarqueeText(const std::string&) override {}
    void PostResults(ibenchkit::CResultsData* block) override {
        const std::lock_guard lock(lock_);
        posted_.push_back(block);
    }
    bool MarqueeShown() const override { return false; }
    void SetStatusBarText(const std::string&) override {}
    void ShowProgressBox(const std::string&) override {}
    void HideProgressBox() override {}
    void UpdateLinkIndicator() override {}
    void SendCommand(uint32_t) override {}
    void RestoreWindow() override {}
    void ShowTitle(const std::string&) override {}
    std::vector<ibenchkit::CResultsData*> TakePosted() {
        const std::lock_guard lock(lock_);
        return std::exchange(posted_, {});
    }

private:
    const char* program_;
    std::mutex lock_;
    std::vector<ibenchkit::CResultsData*> posted_;
};

// The test's index among the snap-in's tests; -1 when it offers none of that name.
inline int32_t TestIndex(const host::CLoomhallDoc& doc, const std::string& name) {
    constexpr int32_t kMostTests = 16;
    for (int32_t i = 0; i < kMostTests; ++i) {
        if (doc.GetTestName(i) == name) {
            return i;
        }
    }
    return -1;
}

} // namespace tbx_examples
