// The PVC load test's connections: streams, frames, their connection and the receive triggers.
#include "signal/vc_pvc_load.h"

#include "api/structure_exports.h"

#include <algorithm>

namespace benchlib {

namespace {

constexpr int64_t kSettleMs = 1000;

// Permanent connections: VPI 0, VCI 32 + c, in the cell header's VCI bits.
constexpr uint32_t kFirstCellHeader = 0x200;
constexpr uint32_t kCellHeaderStep = 16;
constexpr uint16_t kFrameLength = 40;
constexpr uint16_t kFillPattern = 0x5555;
constexpr size_t kCountedBytes = 4;

// The global trigger's second comparator: data bytes 4 to 7.
constexpr uint32_t kGlobalPattern = 0x04050607;
constexpr uint16_t kGlobalPatternOffset = 4;

// The port trigger of cards without per-connection triggers.
constexpr uint32_t kHeaderMask = 0x0FFFFFF0;
constexpr uint8_t kPortPattern1[6] = {0x01, 0x02, 0x03, 0x04, 0x04, 0x05};
constexpr uint8_t kPortPattern2[6] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
constexpr uint16_t kPortComparatorRange = 6;
constexpr uint16_t kPortComparator2Offset = 10;

uint8_t Byte(uint32_t value) { return static_cast<uint8_t>(value & 0xFF); }

// The connection's trigger pattern: its first four data bytes read big-endian.
uint32_t TriggerPattern(const ATMFrameDefinition& frame) {
    uint32_t pattern = 0;
    for (size_t k = 0; k < kCountedBytes; ++k) {
        pattern = (pattern << 8) | frame.ucFrameData[k];
    }
    return pattern;
}

} // namespace

void BenchPvcLoadTest::TearDownPort(size_t, const VcCardCapabilities& capability, bool read) {
    if (!read) {
        return;
    }
    // The connections stay within the records the test keeps, whatever the card reports.
    const uint16_t most =
        static_cast<uint16_t>(std::min<size_t>(capability.uiMaxStreams, kVcMostStreams));
    if (connectionCount_ == 0 || connectionCount_ > most) {
        connectionCount_ = most;
    }
}

int32_t BenchPvcLoadTest::DefineConnections(size_t entry, uint32_t cellRate) {
    const uint32_t count = connectionCount_;
    const uint32_t pcr = count != 0 ? cellRate / count : 0;
    pAtmStream.assign(count, ATMStream{});
    pAtmFrameDefinition.assign(count, ATMFrameDefinition{});
    for (uint32_t c = 0; c < count; ++c) {
        ATMStream& stream = pAtmStream[c];
        stream.uiIndex = static_cast<uint16_t>(c);
        stream.ucConnType = STR_CONN_TYPE_PVC;
        stream.ucEncapType = STR_ENCAP_TYPE_NULL;
        stream.ucGenRateClass = STR_RATE_CLASS_UBR;
        stream.ulGenPCR = pcr;
        stream.ctGenCDVT = 1;
        stream.ulCellHeader = kFirstCellHeader + kCellHeaderStep * c;
        PostStatus(kVcStatusStream, static_cast<int32_t>(c));
        int32_t code = Call(__LINE__,
                            "HTSetStructure( ATM_STREAM, 0, 0, 0, (void*)&pAtmStream[j], "
                            "sizeof(ATMStream), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                            [&] {
                                return HTSetStructure(ATM_STREAM, 0, 0, 0, &stream, sizeof stream,
                                                      SigHub(entry), SigSlot(entry), 0);
                            });
        if (code < 0) {
            LogText(BenchFormat("\nFailure in setting up PVC# %d", static_cast<int32_t>(c)));
            FailWith(kVcStreamRefused);
            return 0;
        }
        ATMFrameDefinition& frame = pAtmFrameDefinition[c];
        frame.uiStreamIndex = static_cast<uint16_t>(c);
        frame.uiFrameLength = kFrameLength;
        frame.uiDataLength = kFrameLength;
        frame.uiFrameFillPattern = kFillPattern;
        frame.ulFrameFlags = FrameFlags(entry, c);
        for (uint32_t k = 0; k < kCountedBytes; ++k) {
            frame.ucFrameData[k] = Byte(c + k);
        }
        for (uint32_t k = kCountedBytes; k < kFrameLength; ++k) {
            frame.ucFrameData[k] = Byte(k);
        }
        PostStatus(kVcStatusFrame, static_cast<int32_t>(c));
        code = Call(__LINE__,
                    "HTSetStructure( ATM_FRAME_DEF, 0, 0, 0, (void*)&pAtmFrameDefinition[j], "
                    "sizeof(ATMFrameDefinition), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                    [&] {
                        return HTSetStructure(ATM_FRAME_DEF, 0, 0, 0, &frame, sizeof frame,
                                              SigHub(entry), SigSlot(entry), 0);
                    });
        if (code < 0) {
            LogText(BenchFormat("\nFailure in setting up Frame Definition for PVC# %d",
                                static_cast<int32_t>(c)));
            FailWith(kVcFrameRefused);
            return 0;
        }
        if (StopConditions()) {
            return 0;
        }
    }
    return 1;
}

int32_t BenchPvcLoadTest::ConnectStreams(size_t entry) {
    ATMStreamControl control{};
    control.ucAction = ATM_STR_ACTION_CONNECT;
    control.ulStreamIndex = 0;
    control.ulStreamCount = connectionCount_;
    int32_t code = Call(__LINE__,
                        "HTSetStructure( ATM_STREAM_CONTROL, 0, 0, 0, (void*)&AtmStreamControl, "
                        "sizeof(ATMStreamControl), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                        [&] {
                            return HTSetStructure(ATM_STREAM_CONTROL, 0, 0, 0, &control,
                                                  sizeof control, SigHub(entry), SigSlot(entry), 0);
                        });
    if (code >= 0) {
        *pAtmStreamDetailedInfo = {};
        pAtmStreamDetailedInfo->uiCount = connectionCount_;
        code = Call(__LINE__,
                    "HTGetStructure( ATM_STREAM_DETAIL_INFO, 0, iConnCount, 0, "
                    "(void*)pAtmStreamDetailedInfo, sizeof(ATMStreamDetailedInfo), i/MAX_SLOTS, "
                    "i%MAX_SLOTS, 0 )",
                    [&] {
                        return HTGetStructure(ATM_STREAM_DETAIL_INFO, 0, connectionCount_, 0,
                                              pAtmStreamDetailedInfo.get(),
                                              sizeof *pAtmStreamDetailedInfo, SigHub(entry),
                                              SigSlot(entry), 0);
                    });
    }
    if (code < 0) {
        FailWith(kVcStreamControlFailed);
        return 0;
    }
    return 1;
}

void BenchPvcLoadTest::SetTriggers(size_t entry) {
    const size_t entries =
        std::min<size_t>({pAtmStreamDetailedInfo->uiCount, connectionCount_, pAtmStream.size()});
    for (size_t j = 0; j < entries && !StopConditions(); ++j) {
        const VcStreamStatus& status = pAtmStreamDetailedInfo->status[j];
        if (status.ucState == kVcStreamConnected) {
            PostStatus(kVcStatusConnect, static_cast<int32_t>(j));
            pAtmStream[j].ulCellHeader = status.ulCellHeader;
        }
        if (!triggerCapable_[entry]) {
            ATMTrigger trigger{};
            trigger.ucEnable = 1;
            trigger.ucMode = ATM_TRIGGER_MODE_AAL5;
            trigger.ucDirection = ATM_TRIGGER_DIR_RX;
            trigger.ucCompCombo = ATM_COMP1_ONLY;
            trigger.ucHeaderNoMatch = 0;
            trigger.ucComp1NoMatch = 1;
            trigger.ucComp2NoMatch = 1;
            trigger.ulHeaderPattern = pAtmStream[j].ulCellHeader;
            trigger.ulHeaderMask = kHeaderMask;
            trigger.uiComp1Offset = 0;
            trigger.uiComp1Range = kPortComparatorRange;
            std::copy(std::begin(kPortPattern1), std::end(kPortPattern1), trigger.ucComp1Pattern);
            std::fill(std::begin(trigger.ucComp1Mask), std::end(trigger.ucComp1Mask), 0xFF);
            trigger.uiComp2Offset = kPortComparator2Offset;
            trigger.uiComp2Range = kPortComparatorRange;
            std::copy(std::begin(kPortPattern2), std::end(kPortPattern2), trigger.ucComp2Pattern);
            std::fill(std::begin(trigger.ucComp2Mask), std::end(trigger.ucComp2Mask), 0xFF);
            Call(__LINE__,
                 "HTSetStructure( ATM_TRIGGER, 0, 0, 0, (void*)pAtmTrigger, sizeof(ATMTrigger), "
                 "i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                 [&] {
                     return HTSetStructure(ATM_TRIGGER, 0, 0, 0, &trigger, sizeof trigger,
                                           SigHub(entry), SigSlot(entry), 0);
                 });
        } else {
            ATMConnTriggerParams trigger{};
            trigger.uiConnIndex = status.uiConnIndex;
            trigger.ulComp1Pattern = TriggerPattern(pAtmFrameDefinition[j]);
            Call(__LINE__,
                 "HTSetStructure( ATM_CONN_TRIGGER_PARAMS, 0, 0, 0, (void*)pCTrigger, "
                 "sizeof(ATMConnTriggerParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                 [&] {
                     return HTSetStructure(ATM_CONN_TRIGGER_PARAMS, 0, 0, 0, &trigger,
                                           sizeof trigger, SigHub(entry), SigSlot(entry), 0);
                 });
        }
    }
}

int32_t BenchPvcLoadTest::SetupPort(size_t entry) {
    VcCardCapabilities capability{};
    ReadCapability(entry, capability);
    const bool capable = capability.ulLineCellRate >= kVcOc3CellRate &&
                         capability.uiFeatures == kVcPerConnectionTriggers;
    triggerCapable_[entry] = capable;
    if (capable) {
        ATMGlobalTrigger global{};
        global.ucEnable = 1;
        global.ucCompCombo = 0;
        global.ulComp2Pattern = kGlobalPattern;
        global.uiComp1Offset = 0;
        global.uiComp2Offset = kGlobalPatternOffset;
        global.ulComp1Mask = 0;
        global.ulComp2Mask = 0;
        Call(__LINE__,
             "HTSetStructure( ATM_GLOBAL_TRIGGER_PARAMS, 0, 0, 0, (void*)pGTrigger, "
             "sizeof(ATMGlobalTrigger), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
             [&] {
                 return HTSetStructure(ATM_GLOBAL_TRIGGER_PARAMS, 0, 0, 0, &global, sizeof global,
                                       SigHub(entry), SigSlot(entry), 0);
             });
    }
    if (DefineConnections(entry, capability.ulLineCellRate) == 0 || ConnectStreams(entry) == 0 ||
        StopConditions()) {
        return 0;
    }
    SetTriggers(entry);
    Wait(kSettleMs);
    if (capability.ulLineCellRate == kVcOc3CellRate && capable) {
        interfaceType_ = "Zeta-520C";
    }
    return StopConditions() ? 0 : 1;
}

int32_t BenchPvcLoadTest::SetupConnections() {
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (InUse(entry) && SetupPort(entry) == 0) {
            return 0;
        }
    }
    return 1;
}

} // namespace benchlib
