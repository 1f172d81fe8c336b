// The engine's port groups, the reset of the ports when a run starts, the chassis library's
// background processing and the line rates of every port.
#include "engine/bench_engine.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/fst_structs.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace benchlib {
namespace {

// Models that take the pause-frame setting after a reset.
constexpr std::string_view kControlAuxModels[] = {
    "Kappa-430",       "Eta-670",        "Eta-650", "Delta-300A/100A", "Delta-330A/Delta-130A",
    "Delta-320A/120A", "Delta-310A/110A"};
constexpr uint8_t kPreambleLength = 0x40;
constexpr uint32_t kPortResetWaitMs = 100;

constexpr std::string_view kTriSpeedModels[] = {"Delta-230A", "Delta-240A", "Delta-250A",
                                                "Delta-260A", "Delta-270A"};
constexpr std::string_view kGigabitSpeedModels[] = {"Delta-180A", "Delta-170A"};
constexpr std::string_view kGigabitModelPart = "200";
constexpr std::string_view kHundredOrGigabitModel = "Omega-460B";
constexpr size_t kModelTextSize = 64;

// Line rates in bit/s.
constexpr uint32_t kTenMegabitRate = 10000000;
constexpr uint32_t kHundredMegabitRate = 100000000;
constexpr uint32_t kGigabitRate = 1000000000;
constexpr uint32_t kTokenRing4Rate = 4000000;
constexpr uint32_t kTokenRing16Rate = 16000000;
constexpr uint32_t kAtmSignalingRate = 155000000;
constexpr int16_t kSpeedLow = 0;
constexpr int16_t kSpeedMiddle = 1;
constexpr int16_t kSpeedHigh = 2;

bool AnyOf(std::string_view model, const auto& list) {
    return std::find(std::begin(list), std::end(list), model) != std::end(list);
}

// WAN models whose line rate follows from their settings: the line speed of the V.35 model, and
// 64 kbit/s per time slot in use of the T1 model (slots 0 to 23) and the E1 model (1 to 31).
constexpr char kV35Model[] = "Lambda-580";
constexpr char kT1Model[] = "Lambda-590";
constexpr char kE1Model[] = "Lambda-600";
constexpr uint32_t kSlotRate = 64000;
constexpr size_t kT1FirstSlot = 0, kT1EndSlot = 24;
constexpr size_t kE1FirstSlot = 1, kE1EndSlot = 32;

uint32_t SlotsInUse(const BenchPort& port, size_t first, size_t end) {
    const auto& slots = port.FR->T1E1Line.ucChannels;
    return static_cast<uint32_t>(
        std::count_if(slots + first, slots + end, [](uint8_t slot) { return slot != 0; }));
}

void SetWanLineRate(BenchPort& port, const std::string& model) {
    if (!port.FR) {
        return;
    }
    if (model == kV35Model) {
        port.SetLineSpeed(port.FR->Line.ulSpeed);
    } else if (model == kT1Model) {
        port.SetLineSpeed(kSlotRate * SlotsInUse(port, kT1FirstSlot, kT1EndSlot));
    } else if (model == kE1Model) {
        port.SetLineSpeed(kSlotRate * SlotsInUse(port, kE1FirstSlot, kE1EndSlot));
    }
}

bool IsLinkCard(const BenchPort& port) {
    return port.uiPortType == CT_WAN_FRAME_RELAY || port.uiPortType == CT_ATM_SIGNALING;
}

} // namespace

void BenchTestEngine::BenchGroupTransmitPorts() {
    if (bAbort == 0) {
        BENCH_ENGINE_CALL_AS(call_text::kSetGroupNull, HGSetGroup(nullptr));
    }
    for (const auto& pair : Pairs) {
        if (bAbort == 0) {
            const BenchPort& p = pair->TxPort;
            BENCH_ENGINE_CALL_AS(call_text::kAddToGroup, HGAddtoGroup(p.iHub, p.iSlot, p.iPort));
        }
    }
}

void BenchTestEngine::BenchGroupReceivePorts() {
    if (bAbort == 0) {
        BENCH_ENGINE_CALL_AS(call_text::kSetGroupNull, HGSetGroup(nullptr));
    }
    for (const auto& pair : Pairs) {
        if (bAbort == 0) {
            const BenchPort& p = pair->RxPort;
            BENCH_ENGINE_CALL_AS(call_text::kAddToGroup, HGAddtoGroup(p.iHub, p.iSlot, p.iPort));
        }
    }
}

void BenchTestEngine::BenchGroupAllPorts() {
    if (bAbort == 0) {
        BENCH_ENGINE_CALL_AS(call_text::kSetGroupNull, HGSetGroup(nullptr));
    }
    for (const auto& pair : Pairs) {
        for (const BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            if (bAbort == 0) {
                BENCH_ENGINE_CALL_AS(call_text::kAddToGroup,
                                     HGAddtoGroup(p->iHub, p->iSlot, p->iPort));
            }
        }
    }
}

void BenchTestEngine::BenchGroupPortPair(const BenchPort& portA, const BenchPort& portB) {
    if (bAbort == 0) {
        BENCH_ENGINE_CALL_AS(call_text::kSetGroupNull, HGSetGroup(nullptr));
    }
    for (const BenchPort* p : {&portA, &portB}) {
        if (bAbort == 0) {
            BENCH_ENGINE_CALL_AS(call_text::kAddToGroup, HGAddtoGroup(p->iHub, p->iSlot, p->iPort));
        }
    }
}

int32_t BenchTestEngine::BenchResetPorts() {
    if (Settings->ReservedOption2 == 0) {
        return 1;
    }
    for (const auto& pair : Pairs) {
        for (BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            if (!IsLinkCard(*p)) {
                BenchPostStatus(kStatusResetting, p);
                BenchWait(kPortResetWaitMs);
                BENCH_ENGINE_CALL_AS(call_text::kResetPort,
                                     HTResetPort(RESET_PARTIAL, p->iHub, p->iSlot, p->iPort));
                std::array<char, kModelTextSize> model{};
                BENCH_ENGINE_CALL_AS(call_text::kCardModel,
                                     HTGetCardModel(model.data(), p->iHub, p->iSlot, p->iPort));
                if (AnyOf(model.data(), kControlAuxModels)) {
                    FSTControlAux aux{};
                    aux.ucFlowControlPause = p->cObeyPauseControl;
                    aux.ucPreambleLen = kPreambleLength;
                    BENCH_ENGINE_CALL_AS(call_text::kControlAux,
                                         HTSetStructure(FST_CONTROL_AUX, 0, 0, 0, &aux, sizeof(aux),
                                                        p->iHub, p->iSlot, p->iPort));
                }
            }
            p->ConfigureSpeed();
            if (Stopped()) {
                return 0;
            }
        }
    }
    return 1;
}

int32_t BenchTestEngine::BenchSetBackgroundProcessing(int32_t flag) {
    const int32_t abort = bAbort;
    const int32_t previous = bBackground;
    // The call is made even during a stop; an abort raised before it stays raised, or the run
    // that an Abort answer ended would go on through its whole transmission window.
    bAbort = 0;
    GuardedCall(__LINE__, kUnit, "QVEnableBackgroundProcessing(bFlag)",
                [&] { return QVEnableBackgroundProcessing(flag); });
    if (abort != 0) {
        bAbort = abort;
    }
    if (Stopped()) {
        return 0;
    }
    bBackground = flag;
    return previous;
}

void BenchTestEngine::BenchSetLineRates() {
    for (const auto& pair : Pairs) {
        for (BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            const int16_t speed = p->iSpeedLevel;
            switch (p->uiPortType) {
            case CT_ACTIVE:
                p->SetLineSpeed(kTenMegabitRate);
                break;
            case CT_FASTX:
                p->SetLineSpeed(speed == kSpeedLow ? kTenMegabitRate : kHundredMegabitRate);
                break;
            case CT_TOKENRING:
                p->SetLineSpeed(speed == kSpeedLow ? kTokenRing4Rate : kTokenRing16Rate);
                break;
            case CT_GIGABIT: {
                std::array<char, kModelTextSize> text{};
                BENCH_ENGINE_CALL_AS(call_text::kCardModel,
                                     HTGetCardModel(text.data(), p->iHub, p->iSlot, p->iPort));
                const std::string_view model = text.data();
                if (model == kHundredOrGigabitModel) {
                    p->SetLineSpeed(speed == kSpeedLow ? kHundredMegabitRate : kGigabitRate);
                } else if (AnyOf(model, kGigabitSpeedModels) || AnyOf(model, kTriSpeedModels) ||
                           model.find(kGigabitModelPart) != std::string_view::npos) {
                    p->SetLineSpeed(speed == kSpeedHigh     ? kGigabitRate
                                    : speed == kSpeedMiddle ? kHundredMegabitRate
                                                            : kTenMegabitRate);
                } else {
                    p->SetLineSpeed(kGigabitRate);
                }
                break;
            }
            case CT_ATM_SIGNALING:
                p->SetLineSpeed(kAtmSignalingRate);
                break;
            case CT_WAN_FRAME_RELAY:
                SetWanLineRate(*p, BenchCardModel(*p));
                break;
            default:
                // Other card types keep the line rate they have.
                break;
            }
        }
    }
}

} // namespace benchlib
