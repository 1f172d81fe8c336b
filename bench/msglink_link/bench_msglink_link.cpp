// Structure calls per second over the TBX-50 message link against the emulator's TBX-50
// controller, blocking: a card record sent to a card and the card's record read back, each one
// request with its reply. Beside it, the bare loopback round trip of a message of the same size
// between two sockets, the floor any link call stands on.
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "session/process_session.h"

#include "../common/loopback_pair.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace qvtbx;

constexpr char kChassis[] = "controller TBX-50CC\n"
                            "tbx50-card 2 2011 4 00000000 00000100 00BC614E Delta-360A\n";
constexpr char kVersionReply[] =
    "\r\nQV-10 Chassis Controller\r\nHV = TBX-50CC\r\nFV = A0050640\r\nEV = 01000000\r\n"
    "S/N = 00012345\r\n>>";
constexpr uint16_t kStructureCode = 0x0400;
constexpr size_t kHeadSize = 34;

struct EmulatedLink {
    chassis_sim::ChassisEmulator emulator;
    std::unique_ptr<MessageLinkPort> link;

    static chassis_sim::ChassisConfig Config() {
        std::string error;
        return *chassis_sim::ParseChassisConfig(kChassis, error);
    }
    EmulatedLink() : emulator(Config()) {
        std::string error;
        if (!emulator.Start(0, error)) {
            return;
        }
        link = std::make_unique<MessageLinkPort>(ProcessSession(), "127.0.0.1", emulator.Port(),
                                                 AF_INET, SOCK_STREAM, 0);
        if (link->Connect(kVersionReply, 0, 0) < 0) {
            link.reset();
        }
    }
};

void BM_StructureSetOverMessageLink(benchmark::State& state) {
    EmulatedLink chassis;
    if (chassis.link == nullptr) {
        state.SkipWithError("no link to the emulator");
        return;
    }
    const std::vector<uint8_t> record(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        if (chassis.link->SendCardData(kStructureCode, record.data(),
                                       static_cast<int32_t>(record.size()), 0, 0, 0, 2, 0) < 0) {
            state.SkipWithError("structure call failed");
            break;
        }
    }
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("blocking set-structure calls over the message link");
}
BENCHMARK(BM_StructureSetOverMessageLink)->Arg(64)->Arg(1024)->UseRealTime();

void BM_StructureGetOverMessageLink(benchmark::State& state) {
    EmulatedLink chassis;
    if (chassis.link == nullptr) {
        state.SkipWithError("no link to the emulator");
        return;
    }
    std::vector<uint8_t> record(static_cast<size_t>(state.range(0)), 0x5A);
    chassis.link->SendCardData(kStructureCode, record.data(), static_cast<int32_t>(record.size()),
                               0, 0, 0, 2, 0);
    for (auto _ : state) {
        if (chassis.link->ControllerFunction(kStructureCode, kRouteCard, 0, 2, 0, nullptr, 0,
                                             record.data(),
                                             static_cast<int32_t>(record.size())) < 0) {
            state.SkipWithError("structure call failed");
            break;
        }
    }
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("blocking get-structure calls over the message link");
}
BENCHMARK(BM_StructureGetOverMessageLink)->Arg(64)->Arg(1024)->UseRealTime();

void BM_BareLoopbackRoundTrip(benchmark::State& state) {
    const auto [near, far] = tbx_bench::ConnectedLoopbackPair();
    const size_t size = kHeadSize + static_cast<size_t>(state.range(0));
    std::thread echo([far, size] {
        std::vector<uint8_t> buffer(size);
        while (tbx_bench::ReadExactly(far, buffer.data(), size) &&
               ::send(far, buffer.data(), size, MSG_NOSIGNAL) == static_cast<ssize_t>(size)) {
        }
    });
    std::vector<uint8_t> message(size, 0x5A);
    for (auto _ : state) {
        if (::send(near, message.data(), size, MSG_NOSIGNAL) != static_cast<ssize_t>(size) ||
            !tbx_bench::ReadExactly(near, message.data(), size)) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("the same bytes over bare loopback TCP");
    ::shutdown(near, SHUT_RDWR);
    echo.join();
    ::close(near);
    ::close(far);
}
BENCHMARK(BM_BareLoopbackRoundTrip)->Arg(64)->Arg(1024)->UseRealTime();

} // namespace
