// Logs in to a chassis controller, sends a burst from one port through the device under test
// that the chassis wires to another port, and prints what was transmitted and received.
//   chassis-traffic HOST PORT [FRAMES]
#include "api/port_exports.h"
#include "api/qvtbxw32.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int32_t kHub = 0, kTransmitSlot = 0, kReceiveSlot = 1, kPort = 0;

bool Check(const char* what, int32_t result) {
    if (result < 0) {
        std::fprintf(stderr, "chassis-traffic: %s failed (result %d)\n", what, result);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: chassis-traffic HOST PORT [FRAMES]\n");
        return 2;
    }
    const int32_t tcp_port = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
    const int32_t frames =
        argc == 4 ? static_cast<int32_t>(std::strtol(argv[3], nullptr, 10)) : 30000;
    if (!Check("log-in", QVSocketLink(argv[1], tcp_port))) {
        return 1;
    }
    const bool configured =
        Check("clear", HTClearPort(kHub, kTransmitSlot, kPort)) &&
        Check("clear", HTClearPort(kHub, kReceiveSlot, kPort)) &&
        Check("frame length", HTDataLength(60, kHub, kTransmitSlot, kPort)) &&
        Check("burst count", HTBurstCount(frames, kHub, kTransmitSlot, kPort)) &&
        Check("transmit mode", HTTransmitMode(1, kHub, kTransmitSlot, kPort)) &&
        Check("start", HTRun(2, kHub, kTransmitSlot, kPort));
    if (!configured) {
        QVUnLink();
        return 1;
    }
    std::printf("Sending a burst of %d frames of 64 bytes from hub %d slot %d port %d\n", frames,
                kHub, kTransmitSlot, kPort);
    // At 100 Mb/s a 64-byte frame and its gap take 6.72 us; wait for the burst and the device.
    std::this_thread::sleep_for(std::chrono::nanoseconds(6720LL * frames + 300000000LL));
    HTCountStructure sent{}, received{};
    if (!Check("counters", HTGetCounters(&sent, kHub, kTransmitSlot, kPort)) ||
        !Check("counters", HTGetCounters(&received, kHub, kReceiveSlot, kPort))) {
        QVUnLink();
        return 1;
    }
    std::printf("  transmitted on slot %d   %u frames\n", kTransmitSlot, sent.XmtPkt);
    std::printf("  received on slot %d      %u frames (%u bytes)\n", kReceiveSlot, received.RcvPkt,
                received.RcvByte);
    std::printf("  lost in the device under test   %u frames\n", sent.XmtPkt - received.RcvPkt);
    return QVUnLink() < 0 ? 1 : 0;
}
