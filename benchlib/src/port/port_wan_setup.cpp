// The set-up of a frame-relay or PPP WAN port: line, link management, card configuration,
// protocol stack and PPP, PVCs, streams with their PVC map, the fill pattern and the
// configuration transaction that starts, commits and enables the port.
#include "port/bench_port.h"

#include "host/bench_hooks.h"
#include "port/frame_headers.h"
#include "port/port_chassis_call.h"
#include "util/bench_state.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <string>

namespace benchlib {
namespace {

// The source unit the reports of these operations name.
constexpr char kFrUnit[] = "gportfr";

constexpr uint8_t kProtoStackPpp = 2;
constexpr uint8_t kFrEncapsulationRouted = 2;
constexpr uint32_t kTransmitModeBurst = 1;
constexpr int64_t kCardConfigRetryMs = 2000;
constexpr size_t kFillLength = 1600;
constexpr size_t kFillPortByte = 11;
constexpr uint8_t kFillByte = 0xFF;

constexpr char kSerialModel[] = "Lambda-580";
constexpr const char* kT1E1Models[] = {"Lambda-590", "Lambda-600"};

} // namespace

// A chassis call of these operations in the guarded form, reported under their own unit.
#define BENCH_FR_CALL(expression)                                                                  \
    ::benchlib::GuardedPortCallIn(*this, kFrUnit, __LINE__, #expression,                           \
                                  [&] { return static_cast<int32_t>(expression); })

int32_t BenchPort::StartFrConfig() {
    return BENCH_FR_CALL(HTSetCommand(FR_SET_START_CFG, 0, 0, 0, nullptr, iHub, iSlot, iPort));
}

int32_t BenchPort::CommitFrConfig() {
    return BENCH_FR_CALL(HTSetCommand(FR_COMMIT_CFG, 0, 0, 0, nullptr, iHub, iSlot, iPort));
}

int32_t BenchPort::EnableFrPort(int32_t enable) {
    const int32_t command = enable != 0 ? FR_ENABLE_PORT : FR_DISABLE_PORT;
    return BENCH_FR_CALL(HTSetCommand(command, 0, 0, 0, nullptr, iHub, iSlot, iPort));
}

int32_t BenchPort::DeleteAllFrStreams() {
    return BENCH_FR_CALL(HTSetCommand(FR_STREAM_DELETE_ALL, 0, 0, 0, nullptr, iHub, iSlot, iPort));
}

int32_t BenchPort::DeleteAllFrPvcs() {
    return BENCH_FR_CALL(HTSetCommand(FR_PVC_DELETE_ALL, 0, 0, 0, nullptr, iHub, iSlot, iPort));
}

int32_t BenchPort::SetFrLine() {
    if (BenchStopRequested != 0) {
        return 0;
    }
    const std::string model = ReadCardModel();
    if (model == kSerialModel) {
        FRLineCfg line = FR->Line;
        std::fill(std::begin(line.ucReserved), std::end(line.ucReserved), uint8_t{0});
        return BENCH_FR_CALL(
            HTSetStructure(FR_LINE, 0, 0, 0, &line, sizeof line, iHub, iSlot, iPort));
    }
    if (std::find(std::begin(kT1E1Models), std::end(kT1E1Models), model) != std::end(kT1E1Models)) {
        return BENCH_FR_CALL(HTSetStructure(FR_T1E1_LINE, 0, 0, 0, &FR->T1E1Line,
                                            sizeof FR->T1E1Line, iHub, iSlot, iPort));
    }
    return 1;
}

int32_t BenchPort::SetFrLmi() {
    if (BenchStopRequested != 0) {
        return 0;
    }
    return BENCH_FR_CALL(
        HTSetStructure(FR_LMI, 0, 0, 0, &FR->Lmi, sizeof FR->Lmi, iHub, iSlot, iPort));
}

int32_t BenchPort::SetFrCardConfig(uint32_t burstCount) {
    if (BenchStopRequested != 0) {
        return 0;
    }
    FRCardCfg card = FR->Card;
    card.ulBurstCnt = burstCount;
    card.ulTransmitMode = kTransmitModeBurst;
    card.ucHistogramPerPVC = 0;
    std::fill(std::begin(card.reserve1), std::end(card.reserve1), uint8_t{0});
    std::fill(std::begin(card.ucReserved), std::end(card.ucReserved), uint8_t{0});
    const int32_t result =
        BENCH_FR_CALL(HTSetStructure(FR_CARD_CFG, 0, 0, 0, &card, sizeof card, iHub, iSlot, iPort));
    if (result >= 0) {
        return result;
    }
    PumpMessagesFor(kCardConfigRetryMs);
    return BENCH_FR_CALL(
        HTSetStructure(FR_CARD_CFG, 0, 0, 0, &card, sizeof card, iHub, iSlot, iPort));
}

int32_t BenchPort::SetFrProtocolStack() {
    if (BenchStopRequested != 0) {
        return 0;
    }
    return BENCH_FR_CALL(HTSetStructure(FR_SET_PROTO_STACK, 0, 0, 0, &FR->CardPrCfg,
                                        sizeof FR->CardPrCfg, iHub, iSlot, iPort));
}

int32_t BenchPort::SetPppConfig() {
    if (BenchStopRequested != 0 || FR->CardPrCfg.ucProtoStack != kProtoStackPpp) {
        return 0;
    }
    return BENCH_FR_CALL(HTSetStructure(PPP_CONFIG, 0, 0, 0, &FR->PPPPaCfg, sizeof FR->PPPPaCfg,
                                        iHub, iSlot, iPort));
}

int32_t BenchPort::SetPppControl() {
    if (BenchStopRequested != 0 || FR->CardPrCfg.ucProtoStack != kProtoStackPpp) {
        return 0;
    }
    return BENCH_FR_CALL(HTSetStructure(PPP_SET_CTRL, 0, 0, 0, &FR->PPPCtCfg, sizeof FR->PPPCtCfg,
                                        iHub, iSlot, iPort));
}

int32_t BenchPort::SetFrPvcTable(int32_t index) {
    FRPvcTableEntry& entry = FrPvcTableEntry.at(static_cast<size_t>(index));
    const int32_t seconds =
        BenchCurrentSettings != nullptr ? BenchCurrentSettings->TrialLength : int16_t{0};
    entry.uiFrameRate = static_cast<uint16_t>(seconds > 0 ? ulBurstCount / seconds : 0);
    const int32_t result =
        BENCH_FR_CALL(HTSetStructure(FR_PVC, 0, 0, 0, &entry, sizeof entry, iHub, iSlot, iPort));
    if (result < 0) {
        return result;
    }
    return SetFrPvcControl(1, index);
}

int32_t BenchPort::SetFrPvcControl(uint8_t enable, int32_t index) {
    FRPvcControl control{};
    control.uiDLCI = FrPvcTableEntry.at(static_cast<size_t>(index)).uiDLCI;
    control.ucEnable = enable;
    return BENCH_FR_CALL(
        HTSetStructure(FR_PVC_CTRL, 0, 0, 0, &control, sizeof control, iHub, iSlot, iPort));
}

int32_t BenchPort::DefineFrStreams(int32_t index) {
    const auto at = static_cast<size_t>(index);
    if (FR->Card.ucEncapType != kFrEncapsulationRouted) {
        BENCH_FR_CALL(HTSetStructure(FR_DEFINE_TARNBOX_STREAM, index, 0, 0, &FrStream8023.at(at),
                                     sizeof(Stream8023), iHub, iSlot, iPort));
    } else if (iProtocol == kContentIp) {
        BENCH_FR_CALL(HTSetStructure(FR_DEFINE_IP_STREAM, index, 0, 0, &FrStreamIP.at(at),
                                     sizeof(StreamIP), iHub, iSlot, iPort));
    } else if (iProtocol == kContentUdp) {
        BENCH_FR_CALL(HTSetStructure(FR_DEFINE_UDP_STREAM, index, 0, 0, &FrStreamUDP.at(at),
                                     sizeof(StreamUDP), iHub, iSlot, iPort));
    } else if (iProtocol == kContentIpx) {
        BENCH_FR_CALL(HTSetStructure(FR_DEFINE_IPX_STREAM, index, 0, 0, &FrStreamIPX.at(at),
                                     sizeof(StreamIPX), iHub, iSlot, iPort));
    }
    FRStreamControl control{};
    control.ulStreamId = FrPvcStreamMapCfg.at(at).ulStreamId;
    control.ucEnable = 1;
    return BENCH_FR_CALL(
        HTSetStructure(FR_STRM_CTRL, 0, 0, 0, &control, sizeof control, iHub, iSlot, iPort));
}

int32_t BenchPort::SetFrPvcStreamMap(int32_t index) {
    FRPvcStrmMapCfg& map = FrPvcStreamMapCfg.at(static_cast<size_t>(index));
    return BENCH_FR_CALL(
        HTSetStructure(FR_PVC_STREAM_MAP_CFG, 0, 0, 0, &map, sizeof map, iHub, iSlot, iPort));
}

int32_t BenchPort::SetFrFillPattern() {
    std::array<uint8_t, kFillLength> fill{};
    fill.fill(kFillByte);
    fill[kFillPortByte] = static_cast<uint8_t>(uiPortNumber);
    return BENCH_FR_CALL(HTSetStructure(FR_FILL_PATTERN, 0, 0, 0, fill.data(),
                                        static_cast<int32_t>(fill.size()), iHub, iSlot, iPort));
}

} // namespace benchlib
