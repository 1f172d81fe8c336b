#include "benchgui/mainwin/libraries.h"

#include "tbx/settings/profile.h"

#include <array>
#include <cstring>
#include <utility>

namespace benchgui {

namespace fs = std::filesystem;

namespace {

constexpr size_t kDescriptionBuffer = 129;
constexpr size_t kVersionBuffer = 81;

using VersionFn = int32_t (*)(char* description, char* version);

std::optional<std::string> callVersion(const tbx::com::Library& lib, const char* name) {
    if (!lib) {
        return std::nullopt;
    }
    const auto fn = reinterpret_cast<VersionFn>(tbx::com::symbol(lib, name));
    if (fn == nullptr) {
        return std::nullopt;
    }
    std::array<char, kDescriptionBuffer> description{};
    std::array<char, kVersionBuffer> version{};
    if (fn(description.data(), version.data()) < 0) {
        return std::nullopt;
    }
    return std::string(version.data(), strnlen(version.data(), version.size()));
}

} // namespace

std::optional<fs::path> FindLibraryFile(const fs::path& libraryDir, const std::string& fileName) {
    std::error_code ec;
    for (const fs::path& candidate :
         {libraryDir / fileName, tbx::settings::systemDirectory() / "system" / fileName}) {
        if (fs::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

fs::path ProgramLibraryDir() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return program.parent_path().parent_path() / "lib";
}

std::optional<std::string> ProgramLibraries::load(const fs::path& libraryDir, const char* file,
                                                  tbx::com::Library& into) {
    const auto found = FindLibraryFile(libraryDir, file);
    if (!found) {
        return "Could not find " + std::string(file) + " library! Program aborted!";
    }
    const fs::path full = fs::absolute(*found);
    into = tbx::com::loadLibrary(full.string());
    if (!into) {
        return "Failed to load library " + full.string() + "! Program aborted!";
    }
    return std::nullopt;
}

std::optional<std::string> ProgramLibraries::LoadChassis(const fs::path& libraryDir) {
    return load(libraryDir, kChassisLibraryFile, chassis_);
}

std::optional<std::string> ProgramLibraries::LoadBench(const fs::path& libraryDir) {
    return load(libraryDir, kBenchLibraryFile, bench_);
}

std::optional<std::string> ProgramLibraries::BenchVersion() const {
    return callVersion(bench_, "RE1242GetAPIVersion");
}

std::optional<std::string> ProgramLibraries::ChassisVersion() const {
    return callVersion(chassis_, "QVGetLibVersion");
}

void ProgramLibraries::InstallPump(Pump pump) const {
    using ChassisSetter = void (*)(Pump);
    using BenchSetter = void (*)(std::function<void()>);
    if (chassis_) {
        if (const auto set =
                reinterpret_cast<ChassisSetter>(tbx::com::symbol(chassis_, kChassisPumpSetter))) {
            set(pump);
        }
    }
    if (bench_) {
        if (const auto set =
                reinterpret_cast<BenchSetter>(tbx::com::symbol(bench_, kBenchPumpSetter))) {
            set(pump != nullptr ? std::function<void()>(pump) : std::function<void()>());
        }
    }
}

void ProgramLibraries::Unload() {
    InstallPump(nullptr);
    for (auto [lib, file] :
         {std::pair{&bench_, kBenchLibraryFile}, {&chassis_, kChassisLibraryFile}}) {
        if (*lib) {
            tbx::com::freeLibrary(*lib);
            if (onFreed != nullptr) {
                onFreed(file);
            }
        }
    }
}

} // namespace benchgui
