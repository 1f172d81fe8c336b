// The fill patterns and next-hop tables after route advertisement: every transmit port (and, in
// a bidirectional test, every receive port) sends its test frame, and an IP or UDP sender varies
// the IP header frame by frame over the networks that lie behind its peer.
#include "engine/bench_engine.h"
#include "engine/test_frames.h"

#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <cstddef>

namespace benchlib {
namespace {

constexpr int32_t kCrcLength = 4;
constexpr int16_t kContentIp = 5;
constexpr int16_t kContentUdp = 6;
// Bytes of one entry: the IP type and IP header, and for UDP the UDP header too.
constexpr int32_t kIpEntryBytes = 22;
constexpr int32_t kUdpEntryBytes = 30;
// The host of a next-hop network that the frames are addressed to.
constexpr uint32_t kNextHopHost = 2;
constexpr int32_t kBitsPerByte = 8;

bool IsIpOrUdp(const BenchPort& port) {
    return port.iProtocol == kContentIp || port.iProtocol == kContentUdp;
}

} // namespace

void BenchTestEngine::SetupNextHopTable(const BenchPort& sender, const BenchPort& peer) {
    if (!IsIpOrUdp(sender)) {
        return;
    }
    const int32_t range = sender.iProtocol == kContentUdp ? kUdpEntryBytes : kIpEntryBytes;
    std::vector<int32_t> table;
    for (const uint32_t network : peer.NetsIPs) {
        if (network == 0) {
            continue;
        }
        const size_t at = table.size();
        table.resize(at + static_cast<size_t>(range));
        sender.BuildIPFill(&table[at], network + kNextHopHost);
    }
    HTVfdArgs record{HVFD_ENABLED, range, sender.GetLinkHeaderLength() * kBitsPerByte, table.data(),
                     static_cast<int32_t>(table.size())};
    BENCH_ENGINE_CALL(HTVFD(HVFD_3, &record, sender.iHub, sender.iSlot, sender.iPort));
}

int32_t BenchTestEngine::BenchSetupStreamFills() {
    if (bOneToMany != 0) {
        BenchSetupVfdTable(1);
        return 1;
    }
    const int32_t dataLength = iFrameSize - kCrcLength;
    if (piFill.size() < static_cast<size_t>(dataLength + kFillSpareWords)) {
        BenchAllocFill(dataLength);
    }
    for (const auto& pair : Pairs) {
        WritePortFill(*pair, true, dataLength, 0);
        if (Stopped()) {
            return 0;
        }
        SetupNextHopTable(pair->TxPort, pair->RxPort);
        if (Stopped()) {
            return 0;
        }
        if (Settings->Bidirection != 0) {
            WritePortFill(*pair, false, dataLength, 0);
            if (Stopped()) {
                return 0;
            }
            SetupNextHopTable(pair->RxPort, pair->TxPort);
            if (Stopped()) {
                return 0;
            }
        }
    }
    return 1;
}

} // namespace benchlib
