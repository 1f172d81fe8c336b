// The two libraries the program loads at start-up by full path: the chassis library and the
// benchmark test library. Each is sought beside the program's library folder ("../lib" from the
// program), then in the "system" folder of the system directory; its functions are bound by name.
// The connection components link the chassis library under the same name, so they use the copy
// loaded here.
#pragma once

#include "tbx/com/library.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace benchgui {

inline constexpr char kChassisLibraryFile[] = "libqvtbxw32.so";
inline constexpr char kBenchLibraryFile[] = "libbenchkitapiw32.so";
inline constexpr char kConnkitServerFile[] = "libconnkit2.so";

// Where a library file is: the library folder first, then the system directory's "system".
std::optional<std::filesystem::path> FindLibraryFile(const std::filesystem::path& libraryDir,
                                                     const std::string& fileName);

// The library folder of the running program: "../lib" beside its folder.
std::filesystem::path ProgramLibraryDir();

class ProgramLibraries {
public:
    ProgramLibraries() = default;
    ~ProgramLibraries() { Unload(); }
    ProgramLibraries(const ProgramLibraries&) = delete;
    ProgramLibraries& operator=(const ProgramLibraries&) = delete;

    // Finds and loads one library; the message to show when that fails (the program ends).
    std::optional<std::string> LoadChassis(const std::filesystem::path& libraryDir);
    std::optional<std::string> LoadBench(const std::filesystem::path& libraryDir);
    bool chassisLoaded() const { return bool(chassis_); }
    bool benchLoaded() const { return bool(bench_); }

    // The version texts the about box shows; nothing when the call is not there or fails.
    std::optional<std::string> BenchVersion() const;
    std::optional<std::string> ChassisVersion() const;

    // Frees the benchmark library, then the chassis library.
    void Unload();
    // Called with each library's file name as it is freed (tests watch the order).
    void (*onFreed)(const char* fileName) = nullptr;

private:
    std::optional<std::string> load(const std::filesystem::path& libraryDir, const char* file,
                                    tbx::com::Library& into);
    tbx::com::Library chassis_;
    tbx::com::Library bench_;
};

} // namespace benchgui
