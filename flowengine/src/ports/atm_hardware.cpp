// The ATM port's set-up rounds: clear and reset, background patterns and receive trigger (round
// 1), the line configuration (round 2), the VCs (round 3) and the wait for a line without alarms
// (round 4).
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "ports/atm_port.h"
#include "ports/receive_trigger.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace RillwayApi {

namespace {

constexpr size_t kBackgroundSize = 64;
constexpr uint32_t kTriggerCombo = 1;
constexpr uint16_t kTriggerRange = 1;
// Trigger offsets in bits by the receive port flag that asks for them, first match first.
struct TriggerOffset {
    uint32_t flagBit;
    uint32_t offsetBits;
};
constexpr TriggerOffset kTriggerOffsets[] = {{0, 216}, {3, 280}, {2, 280},
                                             {5, 344}, {1, 376}, {4, 440}};
constexpr uint32_t kKeyArrangementDefault = 1;
constexpr uint32_t kKeyArrangementAlternate = 2;

constexpr uint16_t kMaxClipInArpRate = 10;
constexpr uint32_t kMaxRxCutThroughBuffer = 12288000;
constexpr uint32_t kPortConfigFlags = 1;

// Peak cell rate: cells of 53 bytes on the 26/27 of the line that carries cells.
constexpr uint64_t kBitsPerCellLine = 11448;
constexpr uint64_t kCellsPerRow = 26;
constexpr uint8_t kRxCutThroughFilter = 8;
constexpr uint32_t kTxModeContinuousBursts = 3;
constexpr uint32_t kTxModeBursts = 2;

constexpr int kLinkPolls = 50;
constexpr uint32_t kLinkPollMs = 10;
constexpr size_t kSonetCounterSize = 100;

} // namespace

void CAtmPort::ConfigureHardware() {
    ClearPort();
    ResetPort();
    if (mBackgroundPattern.IsRandom()) {
        std::ostringstream text;
        text << "ATM ports do not support Random Background. \n";
        RaiseStreamError(text, kSeverityWarning, kErrorConfiguration);
    } else {
        SendBackgroundPatterns();
    }
    SendReceiveTrigger();
    if (IsGigaloftCard()) {
        SendKeyHashConfig();
    }
}

void CAtmPort::SendBackgroundPatterns() {
    const auto fill = [](const PatternBuffer& pattern, L3StreamBGConfig& background) {
        const uint8_t* bytes = pattern.Bytes();
        const uint32_t size = pattern.Size();
        const bool zero = size == 0 || (size == 1 && bytes[0] == 0);
        if (!zero) {
            for (size_t i = 0; i < kBackgroundSize; ++i) {
                background.ucPattern[i] = bytes[i % size];
            }
        }
    };
    L3StreamBGConfig background{};
    fill(mBackgroundPattern, background);
    ChassisCall("HTSetStructure(L3_WRITE_STREAM_BG, 0, 0, 0, (void*)pcTmpArray, "
                "sizeof(L3StreamBGConfig), mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(L3_WRITE_STREAM_BG, 0, 0, 0, &background,
                                          sizeof background, mHub, mSlot, mPort);
                });
    L3StreamBGConfig payload{};
    fill(mPayloadPattern, payload);
    ChassisCall("HTSetStructure(L3_WRITE_STREAM_BG, 1, 0, 0, (void*)pcTmpArray, "
                "sizeof(L3StreamBGConfig), mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(L3_WRITE_STREAM_BG, 1, 0, 0, &payload, sizeof payload,
                                          mHub, mSlot, mPort);
                });
}

void CAtmPort::SendReceiveTrigger() {
    CTestCore* test = CurrentTest();
    if (test == nullptr || test->ReceiveTriggerOption() == 0 || mRxStreamCount == 0) {
        return;
    }
    const auto* offset =
        std::find_if(std::begin(kTriggerOffsets), std::end(kTriggerOffsets),
                     [this](const TriggerOffset& row) { return TestPortFlag(row.flagBit); });
    if (offset == std::end(kTriggerOffsets)) {
        return;
    }
    BKTrigger trigger{};
    trigger.ucTriggerCombo = kTriggerCombo;
    trigger.ulTrigger1Offset = offset->offsetBits;
    trigger.uiTrigger1Range = kTriggerRange;
    std::copy(kReceiveTriggerPattern.begin(), kReceiveTriggerPattern.end(),
              std::begin(trigger.ucTrigger1Data));
    ChassisCall("HTSetStructure(BK_TRIGGER_CONFIG, 0,0,0, (void*)&trigger, sizeof(BKTrigger), "
                "mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, &trigger, sizeof trigger,
                                          mHub, mSlot, mPort);
                });
}

void CAtmPort::SendKeyHashConfig() {
    CTestCore* test = CurrentTest();
    BKAlternateKeyHashConfig hashConfig{};
    hashConfig.ulKeyArrangement = test != nullptr && test->UsesAlternateKeyHash()
                                      ? kKeyArrangementAlternate
                                      : kKeyArrangementDefault;
    ChassisCall("HTSetStructure(BK_ALTERNATE_KEY_HASH_CONFIG, 0,0,0, (void *)&hashConfig, "
                "sizeof(BKAlternateKeyHashConfig), mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(BK_ALTERNATE_KEY_HASH_CONFIG, 0, 0, 0, &hashConfig,
                                          sizeof hashConfig, mHub, mSlot, mPort);
                });
}

void CAtmPort::StartAutoNegotiation() {
    if (StopRequested()) {
        return;
    }
    ATPortConfig portConfig{};
    portConfig.ucInterfaceSpeed = static_cast<uint8_t>(mSpeed);
    portConfig.ucFramingMode = mFramingMode;
    portConfig.ucTxClockSource = mClockSource;
    portConfig.ucCellScramblingMode = mCellScrambling;
    portConfig.ucHecCosetEnable = mHecCoset;
    portConfig.ucLoopbackMode = 0;
    portConfig.ucIdleCellHeaderGFC = mIdleGfc;
    portConfig.ucIdleCellHeaderPTI = mIdlePti;
    portConfig.ucIdleCellHeaderCLP = mIdleClp;
    portConfig.ucIdleCellPayloadByte = mIdlePayloadByte;
    portConfig.ucPathSignalLabel = mPathSignalLabel;
    portConfig.ucHecErrorHandlingMode = mHecErrorHandling;
    portConfig.ucSONETCountMode = mSonetCountMode;
    portConfig.uiMaxCLIPInARPRate = kMaxClipInArpRate;
    portConfig.ulVCInterleaveDepth = mInterleaveDepth;
    portConfig.ulMaxRxCutThroughBufferSize = kMaxRxCutThroughBuffer;
    portConfig.ulErrorInjection = mErrorInjection;
    portConfig.ulFlags = kPortConfigFlags;
    ChassisCall("HTSetStructure(AT_PORT_CONFIG, 0, 0, 0, (void *)&portConfig, "
                "sizeof(ATPortConfig), mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(AT_PORT_CONFIG, 0, 0, 0, &portConfig, sizeof portConfig,
                                          mHub, mSlot, mPort);
                });
}

void CAtmPort::CheckAutoNegotiation() {
    CTestCore* test = CurrentTest();
    const bool continuous = test != nullptr && test->RunsContinuously();
    for (size_t i = 0; i < mVcs.size(); ++i) {
        const AtmVc& vc = *mVcs[i];
        const AtmVcEntry& e = vc.entry;
        ATVC atmVC{};
        atmVC.ucTxEnable = 1;
        atmVC.ucRxEnable = 1;
        atmVC.ucConnType = e.connectionType;
        atmVC.uiVPI = e.vpi;
        atmVC.uiVCI = e.vci;
        atmVC.ucGFC = e.gfc;
        atmVC.ucPTI = e.pti;
        atmVC.ucAALType = e.aalType;
        atmVC.ucEncapType = e.encapsulation;
        atmVC.ucRateClass = e.rateClass;
        atmVC.ulPCR = static_cast<uint32_t>(vc.speed / kBitsPerCellLine * kCellsPerRow);
        atmVC.ulATCDVT = e.cdvt;
        atmVC.ucRxCutThroughFilter = FlowOptions().NoAtmArpReply ? 0 : kRxCutThroughFilter;
        atmVC.ulTxMode =
            !FlowOptions().OLoadPacketBased && continuous ? kTxModeContinuousBursts : kTxModeBursts;
        atmVC.ulBurstCount = e.burstCount;
        atmVC.ucCLIPInARPEnable = e.clipInArpEnable;
        std::memcpy(atmVC.ucCLIPIPAddress, e.address, sizeof atmVC.ucCLIPIPAddress);
        const auto vcIdx = static_cast<int32_t>(i);
        ChassisCall("HTSetStructure(AT_VC_CREATE, vcIdx, 0, 0, (void*)&atmVC, sizeof(ATVC), "
                    "mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(AT_VC_CREATE, vcIdx, 0, 0, &atmVC, sizeof atmVC, mHub,
                                              mSlot, mPort);
                    });
    }
}

void CAtmPort::WaitForLink() {
    for (int poll = 0; poll < kLinkPolls; ++poll) {
        SleepMs(kLinkPollMs);
        uint8_t linkInfo[kSonetCounterSize] = {};
        ChassisCall("HTGetStructure(BK_SONET_COUNTER_INFO, 0, 0, 0, (void *)&linkInfo, "
                    "sizeof(BKSonetCounterInfo), mHub, mSlot, mPort)",
                    [&] {
                        return HTGetStructure(BK_SONET_COUNTER_INFO, 0, 0, 0, linkInfo,
                                              sizeof linkInfo, mHub, mSlot, mPort);
                    });
        uint16_t alarms = 0;
        std::memcpy(&alarms, linkInfo, sizeof alarms);
        if (alarms == 0) {
            return;
        }
    }
    RaiseFlowError("Link is not up for port " + mName + "\n" + "Check the port settings.",
                   kSeverityError, kErrorInternal, true);
}

} // namespace RillwayApi
