/*
 * Gives the library's tests a repeatable surrounding: a working directory of their own, virtual
 * clocks, scripted prompts and, for chassis tests, an emulated chassis to link to. The hooks put
 * into the library point at members of the fixture, so TearDown takes them out before the fixture
 * dies. ChassisTest wraps its own steps around LibraryTest's: the base is set up first and taken
 * down last, which keeps the clocks in place while the emulator runs.
 */
#include "bench_test_support.h"

#include "report/report_paths.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench_test {
namespace {

constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2026 2 00000000 00020100 00BC614E Delta-230A
tbx50-card 3 2026 2 00000000 00020100 00BC614E Delta-230A
tbx50-card 4 2022 1 00000000 00000100 00BC614E Psi-930A
tbx50-card 5 2018 1 00000000 00000100 00BC614E Delta-290AS
)";

} // namespace

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "benchlib.XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, so the pattern must be a writable
    // string; path_ is set once the directory exists.
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempDir::~TempDir() {
    // Errors go to this variable instead of being thrown out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void ResetLibraryState() {
    benchlib::BenchRunStatus = 0;
    benchlib::BenchStopRequested = 0;
    benchlib::BenchCurrentTestType = 0;
    benchlib::BenchReportFileName().clear();
    benchlib::BenchCurrentHtmlReportPath().clear();
    benchlib::BenchProgressCallback = nullptr;
    benchlib::BenchMessageCallback = nullptr;
    benchlib::BenchSetErrorsSuppressed(false);
    benchlib::BenchSetShowErrors(false);
}

void LibraryTest::SetUp() {
    outer_directory = std::filesystem::current_path().string();
    std::filesystem::current_path(workdir.path());
    ResetLibraryState();
    benchlib::InstallClock(&clock);
    qvtbx::SetLinkClock(&link_clock);
    tbxui::installPrompts(&prompts);
}

void LibraryTest::TearDown() {
    EXPECT_TRUE(prompts.scriptDone()) << "a scripted answer was not asked for";
    tbxui::installPrompts(nullptr);
    benchlib::InstallClock(nullptr);
    qvtbx::SetLinkClock(nullptr);
    benchlib::InstallPump({});
    benchlib::InstallWallClock({});
    ResetLibraryState();
    // Leaving workdir here matters, because its destructor removes the directory after TearDown.
    std::filesystem::current_path(outer_directory);
}

void ChassisTest::SetUp() {
    LibraryTest::SetUp();
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(kChassis, error);
    ASSERT_TRUE(config.has_value()) << error;
    emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
    emulator->Traffic().SetClock(&manual_clock);
    ASSERT_TRUE(emulator->Start(0, error)) << error;
}

void ChassisTest::TearDown() {
    QVUnLinkAll();
    emulator->Stop();
    LibraryTest::TearDown();
}

void ChassisTest::LinkAndReserve(const std::vector<int32_t>& slots) {
    // A failed ASSERT returns from this helper alone, so a caller has to check for a fatal failure
    // itself.
    ASSERT_EQ(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
    for (const int32_t slot : slots) {
        ASSERT_EQ(HTSlotReserve(0, slot), 0) << "user slot " << slot;
    }
}

} // namespace bench_test
