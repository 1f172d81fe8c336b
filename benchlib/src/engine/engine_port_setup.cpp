// Port set-up before the trials: the duplex mode of 10 Mb ports, the properties of Token Ring
// ports and the PHY registers of 10/100 and tri-speed gigabit ports, then the check that the
// negotiation succeeded.
#include "engine/bench_engine.h"
#include "engine/card_models.h"

#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <string_view>

namespace benchlib {
namespace {

constexpr uint32_t kSettleMs = 2000;
constexpr uint32_t kStatusPollMs = 500;
constexpr int32_t kStatusPolls = 21;

// Auto-negotiation bytes of a port.
constexpr uint8_t kNegotiationLeave = 0;
constexpr uint8_t kNegotiationOff = 1;
constexpr uint8_t kNegotiationOn = 2;
constexpr uint8_t kNegotiationRestart = 3;

// MII register bits.
constexpr uint16_t kAbilityMask = 0xFE1F;
constexpr uint16_t k100FullAbility = 0x100;
constexpr uint16_t k100Ability = 0x80;
constexpr uint16_t k10FullAbility = 0x40;
constexpr uint16_t k10Ability = 0x20;
constexpr uint16_t kFlowControlAbility = 0x400;
constexpr uint16_t k1000ControlMask = 0xFCFF;
constexpr uint16_t k1000Full = 0x200;
constexpr uint16_t k1000Half = 0x100;
constexpr uint16_t kControlSpeed = 0x2000;
constexpr uint16_t kControlDuplex = 0x100;
constexpr uint16_t kControlAutoNegotiate = 0x1000;
constexpr uint16_t kControlRestart = 0x200;
constexpr uint16_t kControlSpeedMsb = 0x40;
constexpr uint16_t kStatusNegotiated = 0x20;

// Token Ring status bits and the property record.
constexpr uint32_t kStatus16Mb = 0x8000;
constexpr uint32_t kStatusEarlyRelease = 0x2000;
constexpr uint32_t kStatusFullDuplex = 0x4000;
constexpr uint32_t kStatusDevice = 0x1000;
constexpr int32_t kMonitorPollsOn = 3;
constexpr int32_t kMonitorPollsOff = 2;
constexpr int32_t kControlSeventh = 4;

constexpr int16_t kSpeedMiddle = 1;
constexpr int16_t kSpeedHigh = 2;
constexpr int16_t kFullDuplex = 1;

uint16_t ChosenAbility(const BenchPort& port) {
    const bool full = port.iDuplexLevel == kFullDuplex;
    if (port.iSpeedLevel == kSpeedMiddle) {
        return full ? k100FullAbility : k100Ability;
    }
    return full ? k10FullAbility : k10Ability;
}

struct PartnerAbility {
    uint16_t bit;
    const char* text;
};
constexpr PartnerAbility kPartnerAbilities[] = {
    {k100FullAbility, "Link partner supports: 100 Base-Tx Full Duplex\n"},
    {k100Ability, "Link partner supports: 100 Base-Tx \n"},
    {k10FullAbility, "Link partner supports: 10 Base-T Full Duplex\n"},
    {k10Ability, "Link partner supports: 10 Base-T\n"},
};

} // namespace

int32_t BenchTestEngine::BenchSetupTokenRing(const BenchPort& p, int32_t speed, int32_t duplex,
                                             int32_t msauPort, int32_t earlyRelease) {
    uint32_t status = 0;
    BENCH_ENGINE_CALL(HTGetEnhancedStatus(&status, p.iHub, p.iSlot, p.iPort));
    const bool want16 = speed != 0;
    const bool wantEarly = earlyRelease != 0;
    const bool wantFull = duplex != 0;
    const bool wantDevice = msauPort == 0;
    std::array<int32_t, 4> property{want16 ? 1 : 0, wantEarly ? 1 : 0, wantFull ? 1 : 0,
                                    wantDevice ? 1 : 0};
    if (want16 != ((status & kStatus16Mb) != 0) ||
        wantEarly != ((status & kStatusEarlyRelease) != 0) ||
        wantFull != ((status & kStatusFullDuplex) != 0) ||
        wantDevice != ((status & kStatusDevice) != 0)) {
        BENCH_ENGINE_CALL(HTSetTokenRingProperty(property.data(), p.iHub, p.iSlot, p.iPort));
    }
    TokenRingControl[4] = 0;
    TokenRingControl[5] = 0;
    TokenRingControl[6] = kControlSeventh;
    TokenRingControl[7] = p.TR.bSendMonitorPolls != 0 ? kMonitorPollsOn : kMonitorPollsOff;
    BENCH_ENGINE_CALL(
        HTSetTokenRingAdvancedControl(TokenRingControl.data(), p.iHub, p.iSlot, p.iPort));
    return Stopped() ? 0 : 1;
}

int32_t BenchTestEngine::BenchSetupMii(const BenchPort& p) {
    int32_t address = 0;
    uint16_t control = 0;
    BENCH_ENGINE_CALL(HTFindMIIAddress(&address, &control, p.iHub, p.iSlot, p.iPort));
    if (p.cUseAutoNegotiation == kNegotiationLeave || Settings->FirstStep == 0) {
        return Stopped() ? 0 : 1;
    }
    uint16_t advertised = 0;
    BENCH_ENGINE_CALL(
        HTReadMII(address, MII_REGISTER_AN_ADVERTISEMENT, &advertised, p.iHub, p.iSlot, p.iPort));
    advertised = static_cast<uint16_t>((advertised & kAbilityMask) | ChosenAbility(p));
    if (p.cObeyPauseControl != 0) {
        advertised |= kFlowControlAbility;
    }
    BENCH_ENGINE_CALL(
        HTWriteMII(address, MII_REGISTER_AN_ADVERTISEMENT, advertised, p.iHub, p.iSlot, p.iPort));
    uint16_t gigabit = 0;
    BENCH_ENGINE_CALL(
        HTReadMII(address, MII_REGISTER_1000_CONTROL, &gigabit, p.iHub, p.iSlot, p.iPort));
    gigabit &= k1000ControlMask;
    if (p.iSpeedLevel == kSpeedHigh) {
        gigabit |= p.iDuplexLevel == kFullDuplex ? k1000Full : k1000Half;
    }
    BENCH_ENGINE_CALL(
        HTWriteMII(address, MII_REGISTER_1000_CONTROL, gigabit, p.iHub, p.iSlot, p.iPort));
    uint16_t word = 0;
    if (p.iSpeedLevel == kSpeedMiddle) {
        word |= kControlSpeed;
    }
    if (p.iDuplexLevel == kFullDuplex) {
        word |= kControlDuplex;
    }
    if (p.cUseAutoNegotiation == kNegotiationRestart) {
        word |= kControlAutoNegotiate | kControlRestart;
    } else if (p.cUseAutoNegotiation == kNegotiationOn) {
        word |= kControlAutoNegotiate;
    }
    if (p.uiPortType == CT_GIGABIT && p.iSpeedLevel == kSpeedHigh) {
        word |= kControlSpeedMsb;
    }
    BENCH_ENGINE_CALL(HTWriteMII(address, MII_REGISTER_CONTROL, word, p.iHub, p.iSlot, p.iPort));
    return Stopped() ? 0 : 1;
}

int32_t BenchTestEngine::BenchCheckNegotiation(const BenchPort& p) {
    int32_t address = 0;
    uint16_t control = 0;
    BENCH_ENGINE_CALL(HTFindMIIAddress(&address, &control, p.iHub, p.iSlot, p.iPort));
    if (p.cUseAutoNegotiation == kNegotiationLeave || p.cUseAutoNegotiation == kNegotiationOff ||
        Settings->FirstStep == 0) {
        return 1;
    }
    const uint16_t ability = ChosenAbility(p);
    for (;;) {
        uint16_t own = 0;
        uint16_t partner = 0;
        BENCH_ENGINE_CALL(
            HTReadMII(address, MII_REGISTER_AN_ADVERTISEMENT, &own, p.iHub, p.iSlot, p.iPort));
        BENCH_ENGINE_CALL(
            HTReadMII(address, MII_REGISTER_AN_LINK_PARTNER, &partner, p.iHub, p.iSlot, p.iPort));
        if (Stopped()) {
            return 0;
        }
        if ((own & ability) != 0 && (partner & ability) != 0) {
            break;
        }
        std::string text =
            BenchFormat(" Auto negotiation failed on Hub:%d, Slot:%d\n ", p.iHub + 1, p.iSlot + 1);
        for (const PartnerAbility& row : kPartnerAbilities) {
            if ((partner & row.bit) != 0) {
                text += row.text;
            }
        }
        if (partner == 0) {
            text += "Link partner returns 0 value!\n";
        }
        const int32_t answer = BenchShowMessage(text, kMessageQuestion);
        if (answer == kAnswerAbort) {
            bAbort = 1;
            bUserStop = 1;
            BenchRunStatus = kAnswerAborted;
            return 0;
        }
        if (answer != kAnswerRetry) {
            break;
        }
    }
    BENCH_ENGINE_CALL(HTFindMIIAddress(&address, &control, p.iHub, p.iSlot, p.iPort));
    uint16_t status = 0;
    for (int32_t poll = 0; poll < kStatusPolls && !Stopped(); ++poll) {
        BENCH_ENGINE_CALL(
            HTReadMII(address, MII_REGISTER_STATUS, &status, p.iHub, p.iSlot, p.iPort));
        BenchWait(kStatusPollMs);
        if ((status & kStatusNegotiated) != 0) {
            return 1;
        }
    }
    BENCH_ENGINE_CALL(HTReadMII(address, MII_REGISTER_STATUS, &status, p.iHub, p.iSlot, p.iPort));
    BenchShowMessage(
        BenchFormat("Cannot complete negotiation at port: (%d %d %d)", p.iHub, p.iSlot, p.iPort),
        kMessageNotice);
    return 0;
}

int32_t BenchTestEngine::BenchSetupPorts() {
    for (const auto& pair : Pairs) {
        if (Stopped()) {
            return 0;
        }
        for (const BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            switch (p->uiPortType) {
            case CT_ACTIVE:
                BENCH_ENGINE_CALL(
                    HTDuplexMode(p->iDuplexLevel == kFullDuplex ? FULLDUPLEX_MODE : HALFDUPLEX_MODE,
                                 p->iHub, p->iSlot, p->iPort));
                break;
            case CT_FASTX:
                BenchSetupMii(*p);
                break;
            case CT_GIGABIT: {
                if (BenchIsTriSpeedModel(BenchCardModel(*p))) {
                    BenchSetupMii(*p);
                }
                break;
            }
            case CT_TOKENRING:
                BenchSetupTokenRing(*p, p->iSpeedLevel, p->iDuplexLevel, p->TR.bTR_MSAU_Port,
                                    p->TR.iTR_EarlyTokenRelease);
                break;
            default:
                break;
            }
        }
    }
    BenchWait(kSettleMs);
    for (const auto& pair : Pairs) {
        for (const BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            if (p->uiPortType == CT_FASTX) {
                BenchCheckNegotiation(*p);
            }
        }
    }
    return Stopped() ? 0 : 1;
}

} // namespace benchlib
