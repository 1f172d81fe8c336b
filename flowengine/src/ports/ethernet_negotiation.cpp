// Auto-negotiation of Ethernet ports: the fibre negotiation structure of the gigabit fibre cards,
// the PHY's MII advertisement and control registers of the copper cards, and the check of the
// negotiated result against what the link partner offers.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "ports/ethernet_line.h"
#include "ports/ethernet_port.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace RillwayApi {

namespace {

struct CardSpan {
    int32_t first;
    int32_t last;
};

bool CardIn(std::initializer_list<CardSpan> spans, int32_t code) {
    return std::any_of(spans.begin(), spans.end(),
                       [code](const CardSpan& s) { return code >= s.first && code <= s.last; });
}

// 10-gigabit cards negotiate nothing; the fibre cards take the fibre structure unless a
// dual-media card runs on copper; the negotiation is checked on the cards of the last list.
constexpr std::initializer_list<CardSpan> kNoNegotiationCards = {{66, 67}, {75, 76}};
constexpr std::initializer_list<CardSpan> kFibreNegotiationCards = {
    {32, 32}, {38, 38}, {47, 47}, {50, 50}, {69, 72}, {74, 74}, {9876, 9876}};
constexpr std::initializer_list<CardSpan> kFibreFlowControlCards = {
    {32, 32}, {38, 38}, {9876, 9876}};
constexpr std::initializer_list<CardSpan> kNegotiationCheckCards = {{23, 24}, {40, 40}, {42, 42},
                                                                    {49, 49}, {63, 63}, {68, 74}};
// Sub-models whose PHY is not driven through MII.
constexpr int32_t kNoMiiSubModels[] = {130, 440};

constexpr int32_t kMediaCopper = 1;
constexpr int32_t kDuplexFull = 0;
constexpr int32_t kDuplexHalf = 1;

// Auto-negotiation types.
constexpr uint8_t kNegotiationNone = 0;
constexpr uint8_t kNegotiationForced = 1;
constexpr uint8_t kNegotiationRestartPause = 3;
constexpr uint8_t kNegotiationAsymmetric = 5;
constexpr uint8_t kNegotiationBothPause = 6;

// MII registers and bits.
constexpr int32_t kRegControl = 0, kRegStatus = 1, kRegAdvertise = 4, kRegPartner = 5,
                  kRegExpansion = 6, kRegGigControl = 9, kRegGigStatus = 10;
constexpr uint16_t kControlByType[] = {0, 0x0000, 0x1000, 0x1200, 0x0200, 0x1200, 0x1200};
constexpr uint16_t kControl1000 = 0x40, kControl100 = 0x2000, kControlFullDuplex = 0x100;
constexpr uint16_t kAdvertiseKeep = 0xF01F;
constexpr uint16_t kAdvertise100Full = 0x100, kAdvertise100Half = 0x80, kAdvertise10Full = 0x40,
                   kAdvertise10Half = 0x20;
constexpr uint16_t kAdvertisePause = 0x400, kAdvertiseAsymmetric = 0x800,
                   kAdvertiseBothPause = 0xC00;
constexpr uint16_t kGigAdvertiseClear = 0xFCFF, kGigFull = 0x200, kGigHalf = 0x100;
constexpr uint16_t kStatusNegotiated = 0x20;
constexpr uint16_t kPartnerNegotiates = 0x01;

// Fibre negotiation: modes and link configuration words.
constexpr uint16_t kFibreFull = 0x20, kFibreHalf = 0x40, kFibrePause = 0x80,
                   kFibreAsymmetric = 0x100, kFibreBothPause = 0x180;
constexpr size_t kFibreFlowControlByte = 5;

// The completion wait asks from this read on, 500 ms apart.
constexpr int32_t kReadsBeforeQuestion = 22;
constexpr uint32_t kCompletionPollMs = 500;

// What the link partner's register 5 says it supports, in the order of the failure text.
struct PartnerAbility {
    uint16_t bit;
    const char* text;
};
constexpr PartnerAbility kPartnerAbilities[] = {
    {0x100, "Link partner supports 100 Base-Tx Full Duplex"},
    {0x80, "Link partner supports 100 Base-Tx"},
    {0x40, "Link partner supports 10 Base-T Full Duplex"},
    {0x20, "Link partner supports 10 Base-T"},
};

const char* const kIllegalCombination = "Internal Error: Illegal speed and duplex mode combination";

} // namespace

uint16_t CEthernetPort::ReadMii(int32_t reg, const char* callText) {
    uint16_t value = 0;
    if (StopRequested()) {
        return value;
    }
    ChassisCall(callText, [&] {
        return HTReadMII(static_cast<int32_t>(mMiiAddr), reg, &value, static_cast<int32_t>(mHub),
                         static_cast<int32_t>(mSlot), static_cast<int32_t>(mPort));
    });
    return value;
}

void CEthernetPort::WriteMii(int32_t reg, uint16_t value, const char* callText) {
    if (StopRequested()) {
        return;
    }
    ChassisCall(callText, [&] {
        return HTWriteMII(static_cast<int32_t>(mMiiAddr), reg, value, static_cast<int32_t>(mHub),
                          static_cast<int32_t>(mSlot), static_cast<int32_t>(mPort));
    });
}

void CEthernetPort::StartAutoNegotiation() {
    if (CardIn(kNoNegotiationCards, mCardType)) {
        return;
    }
    if (CardIn(kFibreNegotiationCards, mCardType) &&
        !(IsDualMediaCard() && MediaSelection() == kMediaCopper)) {
        StartFibreNegotiation();
        return;
    }
    if (mAutoNegotiation != kNegotiationNone) {
        StartMiiNegotiation();
    }
}

void CEthernetPort::StartFibreNegotiation() {
    if (mAutoNegotiation == kNegotiationNone) {
        return;
    }
    GIGAutoFiberNegotiate m{};
    if (mAutoNegotiation > kNegotiationBothPause) {
        RaiseFlowError("1000 MHz card does not support this autonegotiation mode", kSeverityError,
                       kErrorConfiguration, true);
    } else if (mAutoNegotiation != kNegotiationForced) {
        m.ucMode = 1;
        m.ucRestart = (mAutoNegotiation == 2) ? 0 : 1;
    }
    uint16_t config = mDuplex == kDuplexFull ? kFibreFull : kFibreHalf;
    if (mAutoNegotiation == kNegotiationRestartPause && mFlowControl) {
        config |= kFibrePause;
    } else if (mAutoNegotiation == kNegotiationAsymmetric) {
        config |= kFibreAsymmetric;
    } else if (mAutoNegotiation == kNegotiationBothPause) {
        config |= kFibreBothPause;
    }
    m.uiLinkConfiguration = config;
    if (CardIn(kFibreFlowControlCards, mCardType)) {
        reinterpret_cast<uint8_t*>(&m)[kFibreFlowControlByte] = mFlowControl ? 1 : 0;
    }
    ChassisCall("HTSetStructure(GIG_STRUC_AUTO_FIBER_NEGOTIATE, 0,0,0, (void*)&m, "
                "sizeof(GIGAutoFiberNegotiate), mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(GIG_STRUC_AUTO_FIBER_NEGOTIATE, 0, 0, 0, &m,
                                          sizeof(GIGAutoFiberNegotiate), mHub, mSlot, mPort);
                });
}

void CEthernetPort::StartMiiNegotiation() {
    if (std::find(std::begin(kNoMiiSubModels), std::end(kNoMiiSubModels), mSubModel) !=
        std::end(kNoMiiSubModels)) {
        return;
    }
    uint16_t r4 =
        ReadMii(kRegAdvertise, "HTReadMII(port.GetMiiAddr(), 4, &r4, port.Hub(), port.Slot(), "
                               "port.Port())");
    r4 &= kAdvertiseKeep;
    if (mSpeed == kSpeed100Mb) {
        r4 |= mDuplex == kDuplexFull   ? kAdvertise100Full
              : mDuplex == kDuplexHalf ? kAdvertise100Half
                                       : 0;
    } else if (mSpeed == kSpeed10Mb) {
        r4 |= mDuplex == kDuplexFull   ? kAdvertise10Full
              : mDuplex == kDuplexHalf ? kAdvertise10Half
                                       : 0;
    }
    if (mAutoNegotiation == kNegotiationAsymmetric) {
        r4 |= kAdvertiseAsymmetric;
    } else if (mAutoNegotiation == kNegotiationBothPause) {
        r4 |= kAdvertiseBothPause;
    } else if (mAutoNegotiation >= 2 && mAutoNegotiation <= 4 && mFlowControl) {
        r4 |= kAdvertisePause;
    }
    WriteMii(kRegAdvertise, r4,
             "HTWriteMII(port.GetMiiAddr(), 4, r4, port.Hub(), port.Slot(), port.Port())");

    uint16_t r9 =
        ReadMii(kRegGigControl, "HTReadMII(port.GetMiiAddr(), 9, &r9, port.Hub(), port.Slot(), "
                                "port.Port())");
    r9 &= kGigAdvertiseClear;
    if (mSpeed == kSpeed1Gb) {
        r9 |= mDuplex == kDuplexFull ? kGigFull : mDuplex == kDuplexHalf ? kGigHalf : 0;
    }
    WriteMii(kRegGigControl, r9,
             "HTWriteMII(port.GetMiiAddr(), 9, r9, port.Hub(), port.Slot(), port.Port())");

    uint16_t ctrl = 0;
    if (mAutoNegotiation < std::size(kControlByType)) {
        ctrl = kControlByType[mAutoNegotiation];
    } else {
        RaiseFlowError("Internal Error: Unsupported autonegotiation mode", kSeverityError,
                       kErrorInternal, true);
    }
    if (mSpeed == kSpeed1Gb) {
        ctrl |= kControl1000;
    } else if (mSpeed == kSpeed100Mb) {
        ctrl |= kControl100;
    }
    if (mDuplex == kDuplexFull) {
        ctrl |= kControlFullDuplex;
    }
    WriteMii(kRegControl, ctrl, "HTWriteMII(p.GetMiiAddr(), 0, ctrl, p.Hub(), p.Slot(), p.Port())");
}

void CEthernetPort::CheckAutoNegotiation() {
    if (!CardIn(kNegotiationCheckCards, mCardType) ||
        (IsDualMediaCard() && MediaSelection() != kMediaCopper)) {
        return;
    }
    if (mAutoNegotiation > kNegotiationForced) {
        WaitForNegotiation();
        CheckNegotiatedMode();
    }
    if (mAutoNegotiation == kNegotiationNone) {
        return;
    }
    if (mAutoNegotiation > kNegotiationBothPause) {
        RaiseFlowError("Auto-negotiation mode " + std::to_string(mAutoNegotiation) +
                           " is not supported at Port " + mName,
                       kSeverityError, kErrorConfiguration, true);
        return;
    }
    const uint16_t r6 = ReadMii(kRegExpansion, "HTReadMII(port.GetMiiAddr(), 6, &r6, port.Hub(), "
                                               "port.Slot(), port.Port())");
    if (mAutoNegotiation != kNegotiationForced && (r6 & kPartnerNegotiates) == 0) {
        RaiseFlowError("Please turn on auto-negotiation for DUT port linked with Port " + mName,
                       kSeverityError, kErrorConfiguration, true);
    }
}

void CEthernetPort::WaitForNegotiation() {
    int32_t reads = 0;
    for (;;) {
        ThrowIfStopRequested();
        const uint16_t status = ReadMii(
            kRegStatus, "HTReadMII(p.GetMiiAddr(), 1, &status, p.Hub(), p.Slot(), p.Port())");
        if (++reads >= kReadsBeforeQuestion) {
            const int32_t answer = RaiseFlowError("Cannot complete negotiation at port: " + mName,
                                                  kSeverityWarning, kErrorWarning, true);
            if (answer == kAnswerIgnore) {
                return;
            }
            reads = 0;
        }
        SleepMs(kCompletionPollMs);
        if ((status & kStatusNegotiated) != 0) {
            return;
        }
    }
}

void CEthernetPort::CheckNegotiatedMode() {
    uint32_t result = 0;
    uint16_t partner = 0;
    if (mSpeed == kSpeed1Gb) {
        const uint16_t r9 = ReadMii(
            kRegGigControl, "HTReadMII(p.GetMiiAddr(), 9, &r9, p.Hub(), p.Slot(), p.Port())");
        const uint16_t r10 = ReadMii(
            kRegGigStatus, "HTReadMII(p.GetMiiAddr(), 10, &r10, p.Hub(), p.Slot(), p.Port())");
        const uint32_t common = r9 & (r10 >> 2U);
        if (mDuplex == kDuplexFull) {
            result = common & kGigFull;
        } else if (mDuplex == kDuplexHalf) {
            result = common & kGigHalf;
        } else {
            RaiseFlowError(kIllegalCombination, kSeverityError, kErrorInternal, true);
            result = common;
        }
        if (result == 0) {
            RaiseFlowError("Auto-negotiation failed on Port " + mName + "\n", kSeverityError,
                           kErrorWarning, true);
        }
        return;
    }
    if (std::find(std::begin(kNoMiiSubModels), std::end(kNoMiiSubModels), mSubModel) !=
            std::end(kNoMiiSubModels) &&
        mDuplex == kDuplexHalf) {
        RaiseFlowError("Port " + mName + " only supports full-duplex mode", kSeverityError,
                       kErrorConfiguration, true);
    }
    const uint16_t r4 =
        ReadMii(kRegAdvertise, "HTReadMII(p.GetMiiAddr(), 4, &r4, p.Hub(), p.Slot(), p.Port())");
    partner =
        ReadMii(kRegPartner, "HTReadMII(p.GetMiiAddr(), 5, &r5, p.Hub(), p.Slot(), p.Port())");
    const uint32_t common = r4 & partner;
    if (mSpeed == kSpeed100Mb && (mDuplex == kDuplexFull || mDuplex == kDuplexHalf)) {
        result = common & (mDuplex == kDuplexFull ? kAdvertise100Full : kAdvertise100Half);
    } else if (mSpeed == kSpeed10Mb && (mDuplex == kDuplexFull || mDuplex == kDuplexHalf)) {
        result = common & (mDuplex == kDuplexFull ? kAdvertise10Full : kAdvertise10Half);
    } else {
        RaiseFlowError(kIllegalCombination, kSeverityError, kErrorInternal, true);
        result = common;
    }
    if (result != 0) {
        return;
    }
    std::string text = "Auto-negotiation failed on Port " + mName + "\n";
    for (const PartnerAbility& ability : kPartnerAbilities) {
        if ((partner & ability.bit) != 0) {
            text += std::string(ability.text) + "\n";
        }
    }
    if (partner == 0) {
        text += "Link partner returns 0 value\n";
    }
    RaiseFlowError(text, kSeverityError, kErrorWarning, true);
}

} // namespace RillwayApi
