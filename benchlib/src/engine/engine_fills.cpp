// The fill buffer and the fill patterns of every port: the pair's test frame with the peer's MAC
// address and the test-frame signature behind the header.
#include "engine/bench_engine.h"
#include "engine/test_frames.h"

#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>

namespace benchlib {
namespace {

constexpr int32_t kCrcLength = 4;
constexpr int32_t kMaxFillLength = 2044;
constexpr int32_t kMinDataLength = 40;
constexpr uint32_t kSettleMs = 1000;

} // namespace

int32_t BenchTestEngine::BenchAllocFill(int32_t dataLength) {
    piFill.clear();
    if (dataLength >= 1) {
        piFill.assign(static_cast<size_t>(dataLength + kFillSpareWords), 0);
    }
    return 0;
}

void BenchTestEngine::WritePortFill(const BenchPair& pair, bool forTransmitPort, int32_t fillLength,
                                    uint32_t streamOffset) {
    const BenchPort& port = forTransmitPort ? pair.TxPort : pair.RxPort;
    const BenchPort& peer = forTransmitPort ? pair.RxPort : pair.TxPort;
    const int32_t n = port.GetHeaderLength() + kSignatureLength;
    std::fill(piFill.begin(), piFill.end(), 0);
    BenchBuildTestFrame(pair, piFill.data(), forTransmitPort, fillLength, streamOffset);
    GetTestSignature(&piFill[static_cast<size_t>(n)]);
    peer.GetMACSource(&piFill[static_cast<size_t>(n - kSignatureLength)]);
    BENCH_ENGINE_CALL(HTFillPattern(fillLength, piFill.data(), port.iHub, port.iSlot, port.iPort));
}

int32_t BenchTestEngine::SetFillPatterns() {
    const int32_t fillLength = std::min(iFrameSize - kCrcLength, kMaxFillLength);
    const int32_t dataLength = std::max(iFrameSize - kCrcLength, kMinDataLength);
    if (bFillDoneTx != 0 && bFillDoneRx != 0) {
        return 1;
    }
    BenchAllocFill(dataLength);
    for (size_t i = 0; i < Pairs.size(); ++i) {
        const BenchPair& pair = *Pairs[i];
        BenchPostStatus(kStatusSetup, &pair.TxPort, &pair.RxPort);
        BenchWait(kSettleMs);
        const bool perStream = bManyToOne != 0 && pair.RxPort.uiPortType == CT_ATM_SIGNALING;
        WritePortFill(pair, true, fillLength, perStream ? static_cast<uint32_t>(i) : 0);
        WritePortFill(pair, false, fillLength, 0);
        if (Stopped()) {
            return 0;
        }
    }
    bFillDoneTx = 1;
    bFillDoneRx = 1;
    return 1;
}

} // namespace benchlib
