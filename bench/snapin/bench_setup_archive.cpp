// The set-up archive of a large set-up (512 ports, 32,000 flows) stored and loaded through
// IVantaSnapIn::Serialize, against the archive codec writing and reading the same bytes alone
// (each flow's and port's name as a text, the rest as 32-bit numbers, no records) in the same
// run. Each figure is the median of the blocks' ratios (the set-up archive's time over the
// codec's); the goal is at most 3.
#include "../common/block_ratio.h"

#include "archive/archive_codec.h"
#include "ibenchkit/archive.h"
#include "ibenchkit/ok_loomhall.h"
#include "object/wickmere_in.h"
#include "tbx/com/unknown.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using wickmere::CWickmereIn;

constexpr int32_t kPorts = 512;
constexpr int32_t kFlows = 32000;
constexpr int32_t kPortsPerSlot = 16;
constexpr int32_t kEthernetCard = 72;
constexpr int32_t kUdpFlow = 1003;

// A host that answers the version of the set-up archive and every question with OK.
class BenchHost final : public ibenchkit::OkLoomhall {
public:
    HRESULT GetSetupString(const char* section, const char* key, const char* dflt,
                           std::string* value) override {
        *value = std::string(section) == "GENERAL" && std::string(key) == "Version"
                     ? "0560005"
                     : std::string(dflt != nullptr ? dflt : "");
        return tbx::com::S_OK;
    }
};

// The large set-up on its object, with files for the archives of both ways.
class LargeSetUp {
public:
    LargeSetUp() {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir_ = base / ("bench-setup-archive-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        for (int32_t i = 0; i < kPorts; ++i) {
            auto* record = new wickmere::VANTAPORT();
            record->nSlot = i / kPortsPerSlot;
            record->nPort = i % kPortsPerSlot;
            record->nCardModel = kEthernetCard;
            ports_.push_back(record);
        }
        object_ = tbx::com::Ref<CWickmereIn>::adopt(new CWickmereIn());
        ibenchkit::SNAPINPROPERTY property;
        property.pLoomhall = &host_;
        property.pPorts = &ports_;
        object_->Initialize(&property);
        object_->SyncPorts();
        object_->RebuildPorts();
        for (int32_t i = 0; i < kFlows; ++i) {
            object_->GetSetup().Flows().AddFlow(std::make_unique<wickmere::CFlowData>(
                "F" + std::to_string(i), kUdpFlow, i % kPorts, (i + 1) % kPorts));
        }
        Store();
        std::ifstream in(Setup(), std::ios::binary);
        stored_.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~LargeSetUp() {
        object_->GetSetup().Flows().flows.clear();
        object_ = {};
        for (wickmere::VANTAPORT* port : ports_) {
            delete port;
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    LargeSetUp(const LargeSetUp&) = delete;
    LargeSetUp& operator=(const LargeSetUp&) = delete;

    std::string Setup() const { return (dir_ / "setup.bin").string(); }
    std::string Plain() const { return (dir_ / "plain.bin").string(); }
    size_t StoredBytes() const { return stored_.size(); }

    bool Store() {
        ibenchkit::CArchive archive(Setup(), ibenchkit::CArchive::store);
        int32_t error = 0;
        object_->Serialize(&archive, &error);
        return archive.Close();
    }
    bool Load() {
        ibenchkit::CArchive archive(Setup(), ibenchkit::CArchive::load);
        int32_t error = 0;
        object_->Serialize(&archive, &error);
        return object_->GetSetup().Flows().size() == size_t(kFlows) &&
               object_->GetSetup().Ports().entries.size() == size_t(kPorts);
    }
    // The codec alone: a name a port and a flow, the rest of the same bytes as numbers.
    bool StorePlain() {
        ibenchkit::CArchive archive(Plain(), ibenchkit::CArchive::store);
        wickmere::ArchiveCodec codec(archive);
        for (const auto& port : object_->GetSetup().Ports().entries) {
            codec.WriteText(port->engine.portName);
        }
        for (const auto& flow : object_->GetSetup().Flows().flows) {
            codec.WriteText(flow->name);
        }
        for (size_t i = 0; i < NumberCount(); ++i) {
            codec.Write(int32_t(i));
        }
        return archive.Close();
    }
    bool LoadPlain() {
        ibenchkit::CArchive archive(Plain(), ibenchkit::CArchive::load);
        wickmere::ArchiveCodec codec(archive);
        size_t texts = 0;
        for (int32_t i = 0; i < kPorts + kFlows; ++i) {
            texts += codec.ReadText().size();
        }
        int64_t sum = 0;
        for (size_t i = 0; i < NumberCount(); ++i) {
            sum += codec.Read<int32_t>();
        }
        benchmark::DoNotOptimize(sum);
        return texts > 0;
    }

private:
    size_t NumberCount() const { return stored_.size() / sizeof(int32_t); }

    fs::path dir_;
    BenchHost host_;
    ibenchkit::VantaPortArray ports_;
    tbx::com::Ref<CWickmereIn> object_;
    std::vector<char> stored_;
};

void BM_StoreSetUpAgainstCodec(benchmark::State& state) {
    LargeSetUp setup;
    bool good = true;
    const auto figures = tbx_bench::MeasureRun(
        state, 1, 7, 1, [&] { return setup.StorePlain(); }, [&] { return setup.Store(); }, good);
    if (!good) {
        state.SkipWithError("a store failed");
    }
    state.counters["archive_bytes"] = double(setup.StoredBytes());
    figures.Report(state, "store_setup");
}
BENCHMARK(BM_StoreSetUpAgainstCodec)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LoadSetUpAgainstCodec(benchmark::State& state) {
    LargeSetUp setup;
    bool good = setup.StorePlain();
    const auto figures = tbx_bench::MeasureRun(
        state, 1, 7, 1, [&] { return setup.LoadPlain(); }, [&] { return setup.Load(); }, good);
    if (!good) {
        state.SkipWithError("a load failed");
    }
    figures.Report(state, "load_setup");
}
BENCHMARK(BM_LoadSetUpAgainstCodec)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The archive's read of a 10 MB set-up file against one sized read of the same file with the C
// library; the figure is the median of the blocks' ratios (the archive's time over the read's).
void BM_ArchiveReadAgainstSizedRead(benchmark::State& state) {
    constexpr size_t kFileBytes = size_t{10} << 20;
    const fs::path file =
        fs::temp_directory_path() / ("bench_archive_read." + std::to_string(::getpid()));
    {
        std::ofstream out(file, std::ios::binary);
        const std::vector<char> bytes(kFileBytes, 'x');
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::vector<char> read(kFileBytes);
    bool good = true;
    const auto figures = tbx_bench::MeasureRun(
        state, 1, 7, 1,
        [&] {
            std::FILE* in = std::fopen(file.c_str(), "rb");
            const size_t n = in != nullptr ? std::fread(read.data(), 1, read.size(), in) : 0;
            if (in != nullptr) {
                std::fclose(in);
            }
            return n == kFileBytes;
        },
        [&] {
            ibenchkit::CArchive archive(file.string(), ibenchkit::CArchive::load);
            return archive.Remaining() == kFileBytes;
        },
        good);
    std::error_code ec;
    fs::remove(file, ec);
    if (!good) {
        state.SkipWithError("a read failed");
    }
    figures.Report(state, "archive_read");
}
BENCHMARK(BM_ArchiveReadAgainstSizedRead)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
