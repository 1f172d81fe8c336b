// Logs in to a TBX-50 chassis controller (the emulator's flow-test chassis), defines three
// streams of 64, 512 and 1518 bytes on a gigabit port wired through the device under test to
// another port, sends them for a while and prints, per stream id, the frames sent and received.
//   chassis-streams HOST PORT [MILLISECONDS]
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The Delta-230A card in slot 4 of the flow-test chassis: callers address its ports 2 and 3,
// wired through the device under test, as slots 18 and 19.
constexpr int32_t kHub = 0, kTransmitSlot = 18, kReceiveSlot = 19, kPort = 0;
constexpr uint16_t kLengths[] = {64, 512, 1518};
constexpr size_t kStreams = std::size(kLengths);
constexpr size_t kPerStreamEntry = 144, kTransmittedAt = 8;
constexpr size_t kLatencyRecord = 100, kReceivedAt = 20;

bool Check(const char* what, int32_t result) {
    if (result < 0) {
        std::fprintf(stderr, "chassis-streams: %s failed (result %d)\n", what, result);
        return false;
    }
    return true;
}

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

bool DefineStreams() {
    std::array<StreamIP, kStreams> streams{};
    for (size_t i = 0; i < kStreams; ++i) {
        streams[i].ucActive = 1;
        streams[i].ucProtocolType = STREAM_PROTOCOL_IP;
        streams[i].uiFrameLength = kLengths[i];
        const uint8_t source[] = {192, 168, 1, static_cast<uint8_t>(10 + i)};
        const uint8_t destination[] = {192, 168, 2, 10};
        std::memcpy(streams[i].SourceIP, source, sizeof source);
        std::memcpy(streams[i].DestinationIP, destination, sizeof destination);
    }
    std::array<uint32_t, 16> intervals{};
    return Check("clear streams", HTSetStructure(L3_DEFINE_IP_STREAM, 0, 0, 0, nullptr,
                                                 sizeof(StreamIP), kHub, kTransmitSlot, kPort)) &&
           Check("define streams", HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(),
                                                  sizeof streams, kHub, kTransmitSlot, kPort)) &&
           Check("latency histogram", HTSetCommand(L3_HIST_V2_LATENCY_PER_STREAM, 0, 0, 0,
                                                   intervals.data(), kHub, kReceiveSlot, kPort)) &&
           Check("histogram start",
                 HTSetCommand(L3_HIST_START, 0, 0, 0, nullptr, kHub, kReceiveSlot, kPort));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: chassis-streams HOST PORT [MILLISECONDS]\n");
        return 2;
    }
    const int32_t tcp_port = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
    const long milliseconds = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 200;
    if (!Check("log-in", QVSocketLink(argv[1], tcp_port))) {
        return 1;
    }
    if (!Check("clear", HTClearPort(kHub, kTransmitSlot, kPort)) || !DefineStreams() ||
        !Check("start", HTRun(HTRUN, kHub, kTransmitSlot, kPort))) {
        QVUnLink();
        return 1;
    }
    std::printf("Sending streams of 64, 512 and 1518 bytes for %ld ms from slot %d through the "
                "device under test to slot %d\n",
                milliseconds, kTransmitSlot, kReceiveSlot);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    if (!Check("stop", HTRun(HTSTOP, kHub, kTransmitSlot, kPort))) {
        QVUnLink();
        return 1;
    }
    // The last frames leave the device under test.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<uint8_t> sent(kStreams * kPerStreamEntry);
    std::vector<uint8_t> received(kStreams * kLatencyRecord);
    if (!Check("per-stream counters",
               HTGetStructure(BK_PER_STREAM_COUNTER_INFO, 1, kStreams, 0, sent.data(),
                              static_cast<int32_t>(sent.size()), kHub, kTransmitSlot, kPort)) ||
        !Check("latency per stream",
               HTGetStructure(L3_HIST_V2_LATENCY_PER_STREAM_INFO, 0, kStreams, 0, received.data(),
                              static_cast<int32_t>(received.size()), kHub, kReceiveSlot, kPort))) {
        QVUnLink();
        return 1;
    }
    std::printf("  %-12s %-8s %-12s %-12s\n", "stream id", "length", "sent", "received");
    for (size_t i = 0; i < kStreams; ++i) {
        // The transmitted count is 64 bits, high word first; ids go out from stream 1 on and the
        // receiver reports them in id order.
        const uint64_t transmitted = uint64_t{Word(sent, i * kPerStreamEntry + kTransmittedAt)}
                                         << 32 |
                                     Word(sent, i * kPerStreamEntry + kTransmittedAt + 4);
        std::printf("  0x%08X   %-8u %-12llu %-12u\n", Word(received, i * kLatencyRecord),
                    kLengths[i], static_cast<unsigned long long>(transmitted),
                    Word(received, i * kLatencyRecord + kReceivedAt));
    }
    return QVUnLink() < 0 ? 1 : 0;
}
