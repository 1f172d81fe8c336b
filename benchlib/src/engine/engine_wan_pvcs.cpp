// Detection of the frame-relay PVCs that join the two ports of each pair: the DLCIs a port's
// card lists as configured or active, a burst of one frame over each candidate, the DLCIs on
// which it arrived, and the PVC and stream map each port keeps for the trials.
#include "engine/bench_engine.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <array>
#include <cstring>

namespace benchlib {
namespace {

constexpr char kUnit2[] = "crengin2";

constexpr int32_t kListEnd = -1;
constexpr int32_t kBadBitmap = -5;
constexpr int32_t kConfiguredBitmap = 2;
constexpr int32_t kActiveBitmap = 1;
constexpr int32_t kAllBitmaps = 3;
constexpr size_t kBitmapBytes = 128;
constexpr size_t kLastBitmapByte = kBitmapBytes - 1;
constexpr size_t kPvcInfoBytes = 84;
constexpr size_t kPvcInfoArrived = 48;
constexpr uint32_t kSettleMs = 20000;
constexpr uint32_t kReachWaitMs = 2000;
constexpr int32_t kReachAttempts = 3;
constexpr int32_t kSignatureBits = 48;
constexpr int32_t kBitsPerByte = 8;

bool IsWan(const BenchPort& port) { return port.uiPortType == CT_WAN_FRAME_RELAY; }

// A WAN port whose line mode asks for its PVCs to be found.
bool IsPvcAutoDetectPort(const BenchPort& port) {
    return IsWan(port) && port.FR->Line.ucLineMode == 0;
}

bool IsEmpty(const std::vector<int32_t>& list) { return list.empty() || list[0] == kListEnd; }

// PVC entry 0 and stream map entry 0 of the port on `dlci`.
void UseDlci(BenchPort& port, int32_t dlci) {
    port.FrPvcTableEntry.at(0).uiDLCI = static_cast<uint16_t>(dlci);
    port.FrPvcStreamMapCfg.at(0).ulStreamId = 0;
    port.FrPvcStreamMapCfg.at(0).uiDLCI = static_cast<uint16_t>(dlci);
}

void MapDlci(BenchPort& port, int32_t dlci) {
    port.FrPvcStreamMapCfg.at(0).ulStreamId = 0;
    port.FrPvcStreamMapCfg.at(0).uiDLCI = static_cast<uint16_t>(dlci);
}

struct FoundPvc {
    int32_t txDlci;
    int32_t rxDlci;
    size_t pair;
};

} // namespace

int32_t BenchTestEngine::ReadDlciList(std::vector<int32_t>& list, int32_t which, int32_t hub,
                                      int32_t slot, int32_t port) {
    list.assign(1, kListEnd);
    if (which < kActiveBitmap || which > kAllBitmaps) {
        return kBadBitmap;
    }
    std::array<uint8_t, kBitmapBytes * kAllBitmaps> bitmaps{};
    bitmaps.fill(0xFF);
    const int32_t result =
        GuardedCall(__LINE__, kUnit2, "HTGetStructure(FR_PVC_STATUS_INFO, 3, ...)", [&] {
            return HTGetStructure(FR_PVC_STATUS_INFO, kAllBitmaps, 0, 0, bitmaps.data(),
                                  static_cast<int32_t>(bitmaps.size()), hub, slot, port);
        });
    if (result < 0) {
        // A bitmap that was never read lists nothing.
        return result;
    }
    list.clear();
    const uint8_t* bitmap = bitmaps.data() + kBitmapBytes * static_cast<size_t>(which - 1);
    for (size_t byte = 0; byte < kBitmapBytes; ++byte) {
        for (int32_t bit = 0; bit < kBitsPerByte; ++bit) {
            if ((bitmap[byte] & (1U << bit)) == 0) {
                continue;
            }
            const bool never =
                (byte == 0 && bit == kBitsPerByte - 1) || (byte == kLastBitmapByte && bit == 0);
            if (!never) {
                list.push_back(static_cast<int32_t>(byte) * kBitsPerByte +
                               (kBitsPerByte - 1 - bit));
            }
        }
    }
    list.push_back(kListEnd);
    return result;
}

void BenchTestEngine::BenchLogDetectedDlcis(const std::vector<int32_t>& list, int32_t isTransmitter,
                                            int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    const char* format = isTransmitter != 0 ? "TxPort %d, %d, %d mode (%d) detected PVC DLCI = %d"
                                            : "RxPort %d, %d, %d mode (%d) detected PVC DLCI = %d";
    for (const int32_t dlci : list) {
        if (dlci == kListEnd) {
            break;
        }
        BenchShowMessage(BenchFormat(format, hub, slot, port, mode, dlci), kMessageNotice);
    }
}

int32_t BenchTestEngine::BenchTestPvcReach(BenchPort& tx, BenchPort& rx) {
    std::array<int32_t, kSignatureLength> mac{};
    rx.GetMACSource(mac.data());
    const int32_t offset = kSignatureBits + kBitsPerByte * rx.GetHeaderLengthFor(tx.iProtocol);
    rx.SetTriggers(offset, mac.data(), bOneToOne, 0, bOneToMany == 0 ? 1 : 0, 0);
    for (int32_t attempt = 0; attempt < kReachAttempts && !Stopped(); ++attempt) {
        tx.SetFrCardConfig(1);
        HTClearPort(rx.iHub, rx.iSlot, rx.iPort);
        HTRun(HTRUN, tx.iHub, tx.iSlot, tx.iPort);
        BenchWait(kReachWaitMs);
        HTCountStructure counters{};
        BenchReadWanCounters(rx, counters, 0, 0, 0);
        if (counters.RcvTrig != 0) {
            BenchShowMessage(BenchFormat("%d,%d,%d rcv trigger = %d after testing running", rx.iHub,
                                         rx.iSlot, 0, counters.RcvTrig),
                             kMessageNotice);
            tx.SetFrCardConfig(tx.ulBurstCount);
            return 1;
        }
    }
    tx.SetFrCardConfig(tx.ulBurstCount);
    BenchShowMessage(
        BenchFormat("%d,%d,%d cannot reach %d,%d,%d.", tx.iHub, tx.iSlot, 0, rx.iHub, rx.iSlot, 0),
        kMessageNotice);
    return 0;
}

int32_t BenchTestEngine::BenchDetectPvcs() {
    std::vector<FoundPvc> found;
    for (size_t index = 0; index < Pairs.size(); ++index) {
        BenchPort& tx = Pairs[index]->TxPort;
        BenchPort& rx = Pairs[index]->RxPort;
        std::vector<int32_t> txList(1, kListEnd);
        std::vector<int32_t> rxList(1, kListEnd);
        for (auto [port, list] : {std::pair{&tx, &txList}, std::pair{&rx, &rxList}}) {
            if (Stopped()) {
                return 0;
            }
            if (!IsPvcAutoDetectPort(*port)) {
                continue;
            }
            ReadDlciList(*list, kConfiguredBitmap, port->iHub, port->iSlot, port->iPort);
            BenchLogDetectedDlcis(*list, port == &tx ? 1 : 0, kConfiguredBitmap, port->iHub,
                                  port->iSlot, port->iPort);
            if (IsEmpty(*list)) {
                continue;
            }
            port->StartFrConfig();
            port->DeleteAllFrStreams();
            port->DeleteAllFrPvcs();
            port->DefineFrStreams(0);
            for (const int32_t dlci : *list) {
                if (dlci == kListEnd) {
                    break;
                }
                port->FrPvcTableEntry.at(0).uiDLCI = static_cast<uint16_t>(dlci);
                port->SetFrPvcTable(0);
                port->SetFrPvcControl(1, 0);
            }
            port->EnableFrPort(1);
            port->CommitFrConfig();
        }
        BenchWait(kSettleMs);
        for (auto [port, list] : {std::pair{&tx, &txList}, std::pair{&rx, &rxList}}) {
            if (Stopped()) {
                return 0;
            }
            if (!IsEmpty(*list)) {
                ReadDlciList(*list, kActiveBitmap, port->iHub, port->iSlot, port->iPort);
                BenchLogDetectedDlcis(*list, port == &tx ? 1 : 0, kActiveBitmap, port->iHub,
                                      port->iSlot, port->iPort);
            }
        }
        const bool txDetects = IsPvcAutoDetectPort(tx);
        const bool rxDetects = IsPvcAutoDetectPort(rx);
        if (txDetects && rxDetects) {
            for (const int32_t t : txList) {
                if (t == kListEnd || Stopped()) {
                    break;
                }
                tx.StartFrConfig();
                MapDlci(tx, t);
                tx.SetFrPvcStreamMap(0);
                tx.EnableFrPort(1);
                tx.CommitFrConfig();
                if (BenchTestPvcReach(tx, rx) == 0 || IsEmpty(rxList)) {
                    continue;
                }
                for (const int32_t r : rxList) {
                    if (r == kListEnd) {
                        break;
                    }
                    std::array<uint8_t, kPvcInfoBytes> info{};
                    info.fill(0xFF);
                    if (HTGetStructure(FR_PVC_INFO, r, 0, 0, info.data(), kPvcInfoBytes, rx.iHub,
                                       rx.iSlot, 0) < 0) {
                        return 0;
                    }
                    uint32_t arrived = 0;
                    std::memcpy(&arrived, info.data() + kPvcInfoArrived, sizeof arrived);
                    if (arrived != 0) {
                        found.push_back({t, r, index});
                    }
                }
            }
        } else if (txDetects && !IsEmpty(txList)) {
            MapDlci(tx, txList[0]);
            found.push_back({txList[0], rx.FR->Pvc.uiDLCI, index});
        } else if (rxDetects && !IsEmpty(rxList)) {
            MapDlci(rx, rxList[0]);
            found.push_back({tx.FR->Pvc.uiDLCI, rxList[0], index});
        }
    }
    if (found.empty()) {
        BenchShowMessage("\nNo active PVC pair was auto-detected,use user input data\n",
                         kMessageNotice);
        for (const auto& pair : Pairs) {
            for (BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
                if (IsWan(*p)) {
                    UseDlci(*p, p->FR->Pvc.uiDLCI);
                }
            }
        }
        return 1;
    }
    for (const FoundPvc& pvc : found) {
        BenchPort& tx = Pairs[pvc.pair]->TxPort;
        BenchPort& rx = Pairs[pvc.pair]->RxPort;
        if (IsWan(tx)) {
            UseDlci(tx, pvc.txDlci);
        }
        if (IsWan(rx)) {
            UseDlci(rx, pvc.rxDlci);
        }
        if (IsWan(tx) && IsWan(rx)) {
            BenchShowMessage(BenchFormat("%d to %d is an active PVC between (%d,%d,%d) and "
                                         "(%d,%d,%d)",
                                         pvc.txDlci, pvc.rxDlci, tx.iHub, tx.iSlot, tx.iPort,
                                         rx.iHub, rx.iSlot, rx.iPort),
                             kMessageNotice);
        }
    }
    return 1;
}

} // namespace benchlib
