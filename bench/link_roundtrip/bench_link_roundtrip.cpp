// One text command round trip through the library (the framed status query, "AH LED 0 0 0"
// and its reply up to the prompt) against the in-process chassis emulator, beside the same
// request and reply over a bare loopback socket to the same emulator.
//
// Bare and library blocks alternate in one run, so that both see the same load on the machine;
// the figure is the median of the blocks' ratios (library time over bare time), with the lowest
// and highest beside it. The pinned variant runs every thread of the process on one processor,
// where the ratio is steadiest. The library's allocations per call are counted on the calling
// thread.
#include "../common/block_ratio.h"
#include "../common/shared_emulator.h"
#include "api/qvtbxw32.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Allocations of the calling thread, counted by the replaced operator new below.
thread_local uint64_t t_allocations = 0;

} // namespace

void* operator new(std::size_t size) {
    ++t_allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
// The replaced operator new allocates with malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

constexpr int kRepetitions = 9;
constexpr int kRoundTripsPerBlock = 2000;
constexpr char kStatusQuery[] = "AH LED 0 0 0\r\n";
constexpr int32_t kStatusOfTcpLink = 32000;

// Sends the whole text and reads until the prompt, with blocking calls.
bool BareRoundTrip(int fd, const char* request, char* reply, size_t size) {
    const size_t length = std::strlen(request);
    if (send(fd, request, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length)) {
        return false;
    }
    size_t got = 0;
    while (got < 2 || std::memcmp(reply + got - 2, ">>", 2) != 0) {
        const ssize_t n = recv(fd, reply + got, size - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// A bare connection to the emulator with echo off; -1 when it cannot be made.
int ConnectBare() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(tbx_bench::SharedEmulator().Port());
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char reply[4096];
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !BareRoundTrip(fd, "echo off\r\n", reply, sizeof reply)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Every thread of the process on the processor set (the emulator's threads too).
void SetProcessAffinity(const cpu_set_t& set) {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(tasks)) {
        const int tid = std::atoi(entry->d_name);
        if (tid > 0) {
            sched_setaffinity(tid, sizeof set, &set);
        }
    }
    closedir(tasks);
}

void RunRatio(benchmark::State& state, bool pinned) {
    const int fd = ConnectBare();
    if (fd < 0 || QVSocketLink("127.0.0.1", tbx_bench::SharedEmulator().Port()) <= 0) {
        state.SkipWithError("cannot reach the emulator");
        if (fd >= 0) {
            close(fd);
        }
        return;
    }
    cpu_set_t before;
    sched_getaffinity(0, sizeof before, &before);
    if (pinned) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        SetProcessAffinity(one);
    }
    char reply[4096];
    const auto bare = [&] { return BareRoundTrip(fd, kStatusQuery, reply, sizeof reply); };
    const auto library = [] { return QVGetLinkStatus() == kStatusOfTcpLink; };
    bool good = true;
    tbx_bench::BlockNanoseconds(kRoundTripsPerBlock, bare, good); // warm-up of both paths
    tbx_bench::BlockNanoseconds(kRoundTripsPerBlock, library, good);
    tbx_bench::BlockRatios figures(kRepetitions);
    uint64_t allocations = 0;
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions && good; ++repetition) {
            const double bare_ns = tbx_bench::BlockNanoseconds(kRoundTripsPerBlock, bare, good);
            const uint64_t allocations_before = t_allocations;
            const double library_ns =
                tbx_bench::BlockNanoseconds(kRoundTripsPerBlock, library, good);
            allocations += t_allocations - allocations_before;
            figures.Add(bare_ns, library_ns);
        }
    }
    if (pinned) {
        SetProcessAffinity(before);
    }
    QVUnLink();
    close(fd);
    if (!good) {
        state.SkipWithError("a round trip failed");
        return;
    }
    figures.Report(state, "library");
    state.counters["allocs_per_call"] =
        static_cast<double>(allocations) /
        (static_cast<double>(figures.Pairs()) * kRoundTripsPerBlock);
}

void BM_TextCommandRoundTripRatio(benchmark::State& state) { RunRatio(state, false); }
BENCHMARK(BM_TextCommandRoundTripRatio)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_TextCommandRoundTripRatioPinned(benchmark::State& state) { RunRatio(state, true); }
BENCHMARK(BM_TextCommandRoundTripRatioPinned)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
