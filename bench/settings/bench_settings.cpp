// Profile reads and writes per second on a file of 1,000 keys, and the settings store's
// reads and writes.
#include "tbx/settings/profile.h"
#include "tbx/settings/store.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tbx::settings;

constexpr int kKeys = 1000;
constexpr int kSections = 10;

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = fs::temp_directory_path() / "bench_settings.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string keyName(int i) { return "Key" + std::to_string(i); }
std::string sectionName(int i) { return "Port" + std::to_string(i % kSections); }

// A profile of 1,000 keys spread over ten sections, as a saved configuration holds.
std::string makeProfile(const ScratchDir& dir) {
    const std::string file = (dir.path() / "config.sig").string();
    for (int i = 0; i < kKeys; ++i) {
        profile::writeInt(file, sectionName(i), keyName(i), i);
    }
    return file;
}

// Runs `op(file, i)` for keys spread over the whole profile.
template <typename Op> void onProfileKeys(benchmark::State& state, Op op) {
    const ScratchDir dir;
    const std::string file = makeProfile(dir);
    int i = 0;
    for (auto _ : state) {
        op(file, i);
        i = (i + 337) % kKeys;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ProfileGetInt(benchmark::State& state) {
    onProfileKeys(state, [](const std::string& file, int i) {
        benchmark::DoNotOptimize(profile::getInt(file, sectionName(i), keyName(i), -1));
    });
}
BENCHMARK(BM_ProfileGetInt);

void BM_ProfileGetString(benchmark::State& state) {
    onProfileKeys(state, [](const std::string& file, int i) {
        benchmark::DoNotOptimize(profile::getString(file, sectionName(i), keyName(i), "", 255));
    });
}
BENCHMARK(BM_ProfileGetString);

void BM_ProfileWriteString(benchmark::State& state) {
    onProfileKeys(state, [](const std::string& file, int i) {
        profile::writeString(file, sectionName(i), keyName(i), std::to_string(i * 3));
    });
}
BENCHMARK(BM_ProfileWriteString);

void BM_StoreGetValue(benchmark::State& state) {
    const ScratchDir dir;
    Store store(dir.path() / "settings.store");
    const Key key{Root::CurrentUser, "Software\\BrannockSystems\\Rillwy\\GENERAL"};
    for (int i = 0; i < 100; ++i) {
        store.setValue(key, keyName(i), int32_t{i});
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.getValue(key, keyName(i)));
        i = (i + 37) % 100;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreGetValue);

void BM_StoreSetValue(benchmark::State& state) {
    const ScratchDir dir;
    Store store(dir.path() / "settings.store");
    const Key key{Root::CurrentUser, "Software\\BrannockSystems\\Rillwy\\GENERAL"};
    int i = 0;
    for (auto _ : state) {
        store.setValue(key, keyName(i % 100), int32_t{i});
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreSetValue);

} // namespace
