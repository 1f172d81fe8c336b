// The one-to-many table of variable field 3: every frame of the shared transmit port goes to
// the next receive port in turn, addressed and signed for it.
#include "engine/bench_engine.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>

namespace benchlib {
namespace {

constexpr int16_t kContentIp = 5;
constexpr int16_t kContentUdp = 6;
constexpr int16_t kContentIpx = 7;
constexpr int32_t kPlainRange = 24;
constexpr int32_t kIpRange = 34;
constexpr int32_t kUdpRange = 42;
constexpr int32_t kIpxRange = 44;
// Bytes of the type and protocol headers in front of an entry's address and signature.
constexpr int32_t kIpHeadBytes = 22;
constexpr int32_t kUdpHeadBytes = 30;
constexpr int32_t kIpxHeadBytes = 32;
constexpr int32_t kTypeOffset = 12;
constexpr std::array<int32_t, 2> kTypeIp = {0x08, 0x00};
constexpr uint32_t kNextHopHost = 2;
constexpr int32_t kBitsPerByte = 8;

uint32_t FirstNetwork(const BenchPort& port) {
    for (const uint32_t network : port.NetsIPs) {
        if (network != 0) {
            return network;
        }
    }
    return 0;
}

} // namespace

int32_t BenchTestEngine::BenchSetupVfdTable(int32_t useNextHop) {
    if (bOneToMany == 0 || Pairs.empty()) {
        return 1;
    }
    const BenchPort& tx = Pairs[0]->TxPort;
    const int16_t content = tx.iProtocol;
    const bool router = Settings->RouterTest != 0;
    int32_t head = 0;
    iVfdOffset = 0;
    iVfdRange = kPlainRange;
    if (router) {
        iVfdOffset = tx.GetLinkHeaderLength() * kBitsPerByte;
        head = content == kContentUdp   ? kUdpHeadBytes
               : content == kContentIpx ? kIpxHeadBytes
                                        : kIpHeadBytes;
        iVfdRange = content == kContentUdp   ? kUdpRange
                    : content == kContentIpx ? kIpxRange
                                             : kIpRange;
    }
    VfdTable.assign(Pairs.size() * static_cast<size_t>(iVfdRange), 0);
    for (size_t i = 0; i < Pairs.size(); ++i) {
        const BenchPort& rx = Pairs[i]->RxPort;
        int32_t* entry = &VfdTable[i * static_cast<size_t>(iVfdRange)];
        if (!router) {
            rx.GetMACSource(entry);
            tx.GetMACSource(entry + kSignatureLength);
            rx.GetMACSource(entry + 2 * kSignatureLength);
            GetTestSignature(entry + 3 * kSignatureLength);
            if (content == kContentIp || content == kContentUdp) {
                std::copy(kTypeIp.begin(), kTypeIp.end(), entry + kTypeOffset);
            }
            continue;
        }
        if (content == kContentIpx) {
            tx.BuildIPXFill(entry);
        } else {
            const uint32_t destination =
                useNextHop != 0 ? FirstNetwork(rx) + kNextHopHost : rx.GetIPSourceAddress();
            tx.BuildIPFill(entry, destination);
        }
        rx.GetMACSource(entry + head);
        GetTestSignature(entry + head + kSignatureLength);
    }
    HTVfdArgs record{HVFD_ENABLED, iVfdRange, iVfdOffset, VfdTable.data(),
                     static_cast<int32_t>(VfdTable.size())};
    BENCH_ENGINE_CALL(HTVFD(HVFD_3, &record, tx.iHub, tx.iSlot, tx.iPort));
    record.mode = HVFD_NONE;
    BENCH_ENGINE_CALL(HTVFD(HVFD_3, &record, tx.iHub, tx.iSlot, tx.iPort));
    return Stopped() ? 0 : 1;
}

void BenchTestEngine::BenchGroupVfd3(int32_t mode, const char* text) {
    HTVfdArgs record{mode, iVfdRange, iVfdOffset, VfdTable.data(),
                     static_cast<int32_t>(VfdTable.size())};
    BENCH_ENGINE_CALL_AS(text, HGVFD(HVFD_3, &record));
}

} // namespace benchlib
