// What the gallery samples over a snap-in object of their own share: a folder of the sample's in
// the temporary directory with the host program's folder, removed with it, and the snap-in object
// of the host program there.
#pragma once

#include "core/host_program.h"
#include "core/wickmere_in.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace wickmere::qt {

class SampleFolder {
public:
    // `<gallery>-<process>-<n>`: a gallery makes several samples at once.
    explicit SampleFolder(const std::string& gallery)
        : dir_(std::filesystem::temp_directory_path() /
               (gallery + "-" + std::to_string(getpid()) + "-" + std::to_string(count_++))) {
        std::filesystem::create_directories(dir_ / "bin");
    }
    ~SampleFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SampleFolder(const SampleFolder&) = delete;
    SampleFolder& operator=(const SampleFolder&) = delete;

    // A snap-in object loaded by the host program rillwy in the folder.
    tbx::com::Ref<CWickmereIn> MakeObject() const {
        return tbx::com::Ref<CWickmereIn>::adopt(
            new CWickmereIn(hostProgramAt((dir_ / "bin" / "rillwy").string()), dir_.string()));
    }

private:
    static inline std::atomic<int> count_{0};
    std::filesystem::path dir_;
};

} // namespace wickmere::qt
