// The two libraries the program loads at start-up by full path: the chassis library and the
// benchmark test library. Each is sought beside the program's library folder ("../lib" from the
// program), then in the "system" folder of the system directory; its functions are bound by name.
// The connection components link the chassis library under the same name, so they use the copy
// loaded here.
#pragma once

#include "tbx/com/library.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace benchgui {

inline constexpr char kChassisLibraryFile[] = "libqvtbxw32.so";
inline constexpr char kBenchLibraryFile[] = "libbenchkitapiw32.so";
inline constexpr char kConnkitServerFile[] = "libconnkit2.so";

// The libraries' message pump hooks as they export them: the chassis library's
// qvtbx::SetMessagePumpHook(void (*)()) and the benchmark library's
// benchlib::InstallPump(std::function<void()>), and the pumps they run.
inline constexpr char kChassisPumpSetter[] = "_ZN5qvtbx18SetMessagePumpHookEPFvvE";
inline constexpr char kBenchPumpSetter[] = "_ZN8benchlib11InstallPumpESt8functionIFvvEE";
inline constexpr char kChassisPumpRunner[] = "_ZN5qvtbx14RunMessagePumpEv";
inline constexpr char kBenchPumpRunner[] = "_ZN8benchlib9BenchPumpEv";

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

    // Lets both libraries run the UI thread's events inside their waits: `pump` becomes the
    // message pump hook of each (bound by name); nullptr takes the hooks out again.
    using Pump = void (*)();
    void InstallPump(Pump pump) const;

    const tbx::com::Library& chassis() const { return chassis_; }
    const tbx::com::Library& bench() const { return bench_; }

    // Takes the pump hooks out, then frees the benchmark library and the chassis library.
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
