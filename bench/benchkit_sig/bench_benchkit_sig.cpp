// The benchmark program's configuration file with 768 reserved ports: SaveSigFile against one
// atomic replace of the same file's bytes, and LoadSigFile against one read of them split into
// lines, in alternating blocks of the same run. The file is read once and replaced once,
// whatever the number of keys; the load is expected within 10, the save within 5 (each section
// written in one edit). The save's own replace does more than the one it is set against, as it
// must: it makes its temporary file under a name nobody can guess, without following a link,
// locked, with the file's mode, under the folder's lock, and removes what a killed writer left.
#include "block_ratio.h"

#include "benchgui/core/module_data.h"
#include "benchgui/core/pair_sections.h"
#include "benchgui/core/port_sections.h"
#include "benchgui/core/sig_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace benchgui;

constexpr int kPortsPerSlot = 4;
constexpr int kSlotsPerHub = 20;
constexpr int kPairs = 9;
constexpr int kCallsPerBlock = 1;
constexpr int kWarmUpCalls = 1;
constexpr int kIpProtocol = 5;

class Scratch {
public:
    Scratch() {
        std::string pattern = fs::temp_directory_path() / "bench_benchkit_sig.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
        ::setenv("TBX_SYSTEM_DIR", path_.c_str(), 1);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

// 768 reserved 10/100 ports, four to a slot, each with an address, networks and IP keys.
PortInfoList fullChassis(ModuleData& data) {
    PortInfoList ports;
    for (int i = 0; i < kMaxPorts; ++i) {
        const int slot = i / kPortsPerSlot;
        ports.push_back({uint8_t(slot / kSlotsPerHub), uint8_t(slot % kSlotsPerHub),
                         uint8_t(i % kPortsPerSlot), 3, 1, "Delta-110A", 4});
        PortStructure& row = *data.portRow(i + 1);
        row.iProtocol = kIpProtocol;
        row.IPSourceAddr[3] = uint8_t(i);
        row.NetsIPs[0] = 0xC0A80000u + uint32_t(i);
        row.ucTimeToLive = 64;
    }
    return ports;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same bytes written to a temporary file that then replaces the file.
bool replaceWhole(const fs::path& file, const std::string& bytes) {
    const fs::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    return !ec;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t nl = text.find('\n', from);
        const size_t end = nl == std::string::npos ? text.size() : nl;
        lines.emplace_back(text, from, end - from);
        from = end + 1;
    }
    return lines;
}

struct Configuration {
    Scratch dir;
    ModuleData data;
    PortInfoList ports;
    fs::path file;
    std::string bytes;
    Configuration() : file(dir / "full.sig") {
        InstallPortSections();
        InstallPairSections();
        // A configuration file not there yet gives the program's defaults, which the load's
        // range checks take as they are.
        data.SigFilePath = (dir / "new.sig").string();
        LoadSigFile(data, ports);
        ports = fullChassis(data);
        data.SigFilePath = file.string();
        SaveSigFile(data, ports);
        bytes = readAll(file);
    }
};

// Where a long [Setup] section holds the keys no setting reads: ahead of the program's own keys
// or behind them.
enum class StrayKeys : uint8_t { Ahead, Behind };

// Writes the program's default configuration file with tens of thousands of stray keys in its
// [Setup] section, placed as asked; `bytes` is the file written. False when it cannot be made.
bool writeLongSetupSection(const Scratch& dir, const fs::path& file, StrayKeys place,
                           ModuleData& data, const PortInfoList& ports, std::string& bytes) {
    constexpr int kStrayKeys = 40000;
    constexpr std::string_view kHeader = "[Setup]\r\n";
    data.SigFilePath = (dir / "new.sig").string();
    LoadSigFile(data, ports);
    data.SigFilePath = file.string();
    SaveSigFile(data, ports);
    bytes = readAll(file);
    std::string stray;
    for (int i = 0; i < kStrayKeys; ++i) {
        stray += "Stray " + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    }
    const size_t setup = bytes.find(kHeader);
    if (setup == std::string::npos) {
        return false;
    }
    size_t at = setup + kHeader.size();
    if (place == StrayKeys::Behind) {
        // Behind the section's last line: the next header, or the end of the file.
        const size_t next = bytes.find("\r\n[", setup);
        at = next == std::string::npos ? bytes.size() : next + 2;
    }
    bytes.insert(at, stray);
    return replaceWhole(file, bytes);
}

void BM_SaveSigFileAgainstOneReplace(benchmark::State& state) {
    Configuration c;
    const fs::path copy = c.dir / "copy.sig";
    bool good = !c.bytes.empty();
    const auto ratios = tbx_bench::MeasureRun(
        state, kWarmUpCalls, kPairs, kCallsPerBlock, [&] { return replaceWhole(copy, c.bytes); },
        [&] {
            c.data.ConfigModified = kTrue;
            return SaveSigFile(c.data, c.ports);
        },
        good);
    if (!good || readAll(c.file) != c.bytes) {
        state.SkipWithError("the save did not give the same file");
        return;
    }
    ratios.Report(state, "save");
    state.counters["file_bytes"] = double(c.bytes.size());
}
BENCHMARK(BM_SaveSigFileAgainstOneReplace)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadSigFileAgainstOneRead(benchmark::State& state) {
    Configuration c;
    bool good = !c.bytes.empty();
    size_t lines = 0;
    const auto ratios = tbx_bench::MeasureRun(
        state, kWarmUpCalls, kPairs, kCallsPerBlock,
        [&] {
            lines = splitLines(readAll(c.file)).size();
            return lines > 0;
        },
        [&] { return LoadSigFile(c.data, c.ports) && c.data.ConfigModified == kFalse; }, good);
    if (!good || c.data.portRow(kMaxPorts)->NetsIPs[0] != 0xC0A80000u + kMaxPorts - 1) {
        state.SkipWithError("the load did not read the file back");
        return;
    }
    ratios.Report(state, "load");
    state.counters["file_lines"] = double(lines);
}
BENCHMARK(BM_LoadSigFileAgainstOneRead)->Unit(benchmark::kMillisecond)->Iterations(1);

// A configuration file from outside whose [Setup] section holds, ahead of the program's own
// keys, tens of thousands that no setting reads: the load against one read of it split into
// lines. Expected within 5: each key is found without passing the others (a pass over the
// section for each key gave 6).
void BM_LoadLongSetupSectionAgainstOneRead(benchmark::State& state) {
    Scratch dir;
    ModuleData data;
    const PortInfoList ports;
    const fs::path file = dir / "long.sig";
    std::string bytes;
    bool good = writeLongSetupSection(dir, file, StrayKeys::Ahead, data, ports, bytes);
    const auto duration = data.TestDuration;
    size_t lines = 0;
    const auto ratios = tbx_bench::MeasureRun(
        state, kWarmUpCalls, kPairs, kCallsPerBlock,
        [&] {
            lines = splitLines(readAll(file)).size();
            return lines > 0;
        },
        [&] { return LoadSigFile(data, ports) && data.ConfigModified == kFalse; }, good);
    if (!good || data.TestDuration != duration) {
        state.SkipWithError("the load did not read the file back");
        return;
    }
    ratios.Report(state, "load");
    state.counters["file_lines"] = double(lines);
}
BENCHMARK(BM_LoadLongSetupSectionAgainstOneRead)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same file from outside with its stray keys behind the program's own, saved: the save
// against one atomic replace of its bytes. Expected within 5: the section's keys are written in
// one pass over its bytes (each key written in its place, moving every byte and key behind it,
// grew with the product of the two counts).
void BM_SaveLongSetupSectionAgainstOneReplace(benchmark::State& state) {
    Scratch dir;
    ModuleData data;
    const PortInfoList ports;
    const fs::path file = dir / "long.sig";
    std::string bytes;
    bool good = writeLongSetupSection(dir, file, StrayKeys::Behind, data, ports, bytes);
    const fs::path copy = dir / "copy.sig";
    const auto ratios = tbx_bench::MeasureRun(
        state, kWarmUpCalls, kPairs, kCallsPerBlock, [&] { return replaceWhole(copy, bytes); },
        [&] {
            data.ConfigModified = kTrue;
            return SaveSigFile(data, ports);
        },
        good);
    if (!good || readAll(file) != bytes) {
        state.SkipWithError("the save did not give the same file");
        return;
    }
    ratios.Report(state, "save");
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_SaveLongSetupSectionAgainstOneReplace)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
