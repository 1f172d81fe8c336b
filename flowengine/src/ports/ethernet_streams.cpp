// Stream definition of Ethernet ports: the transmit flows become chassis streams numbered from 1
// in flow order (express mode patches them with array requests instead), then the stream
// extensions or variable fields that some card families need, then the commit of the stream
// configuration object.
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "ports/ethernet_port.h"
#include "ports/express_streams.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace RillwayApi {

namespace {

// Express mode applies to ports of more streams than this.
constexpr uint32_t kExpressMinimumStreams = 3;
constexpr int32_t kCyclicExtensionCards[] = {23, 40, 68};
constexpr int32_t kVfdCards[] = {42, 47, 49, 50, 63, 66, 67, 69, 70, 71, 72, 73, 74, 75, 76};

template <typename Codes> bool IsOneOf(const Codes& codes, int32_t code) {
    return std::ranges::find(codes, code) != std::end(codes);
}

bool IsAllZero(const L3StreamExtension& extension) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&extension);
    return std::all_of(bytes, bytes + sizeof extension, [](uint8_t b) { return b == 0; });
}

BKVFDConfig VfdConfigOf(const BKVFD& vfd) {
    BKVFDConfig config{};
    config.ucMode = vfd.ucMode;
    config.uiOffset = vfd.uiOffset;
    config.uiRange = vfd.uiRange;
    config.ulCycleCount = vfd.ulCycleCount;
    config.uiBlockCount = vfd.uiBlockCount;
    config.ucStepValue = vfd.ucStepValue;
    config.ucStepShift = vfd.ucStepShift;
    config.ucSubnetAware = vfd.ucSubnetAware;
    config.ucSubnetMaskLength = vfd.ucSubnetMaskLength;
    config.ucEnableCarryChaining = vfd.ucEnableCarryChaining;
    std::memcpy(config.ucPattern, vfd.ucPattern, sizeof config.ucPattern);
    return config;
}

bool LearningFlagSet() {
    CTestCore* test = CurrentTest();
    return test != nullptr && test->IsLearningFlagSet();
}

} // namespace

void CEthernetPort::DefineStreams() {
    if (!FlowOptions().Express || mTxStreamCount <= kExpressMinimumStreams ||
        !DefineExpressStreams()) {
        DefineFlowStreams();
    }
    UpdateStreamsAfterDefinition();
    CommitStreams();
}

bool CEthernetPort::DefineExpressStreams() {
    const int32_t type = mTxFlows.front()->FlowType();
    if (type != kFlowIp && type != kFlowVlanIp) {
        RaiseFlowError("Please use IP or VLAN tagged IP flows for express setup", kSeverityError,
                       kErrorConfiguration, true);
        return false;
    }
    if (std::ranges::any_of(mTxFlows, [](CFlow* flow) { return flow->GetVariableCount() != 0; })) {
        RaiseFlowError("Express mode can only be used through Wizard", kSeverityError, kErrorLimit,
                       true);
        return false;
    }
    // A flow of another type, or more flows than an array request carries: the normal way.
    if (!FitsExpress(mTxFlows, type)) {
        return false;
    }
    std::unique_ptr<IExpress> express;
    if (type == kFlowIp) {
        express = std::make_unique<CEthernetExpress>(*this);
    } else {
        express = std::make_unique<CTaggedEthernetExpress>(*this);
    }
    express->Prepare();
    express->Apply();
    return true;
}

void CEthernetPort::DefineFlowStreams() {
    uint32_t first = 1;
    for (CFlow* flow : mTxFlows) {
        if (flow->IsMulticastFlow()) {
            mMulticastTxStreams[first] = first;
        }
        if (IsGigaloftCard()) {
            flow->DefineStreamObjects(first);
        } else {
            flow->DefineStreams(first);
        }
        first += flow->StreamCount();
    }
}

void CEthernetPort::UpdateStreamsAfterDefinition() {
    if (IsOneOf(kCyclicExtensionCards, mCardType)) {
        if (FlowOptions().CyclicSupportAll) {
            WriteCyclicStreamExtensions();
        }
    } else if (IsOneOf(kVfdCards, mCardType)) {
        UpdateStreamVfds();
    }
}

void CEthernetPort::WriteCyclicStreamExtensions() {
    CTestCore* test = CurrentTest();
    if (LearningFlagSet() && mDutType == kFlowDutLayer3Device) {
        ConfigureArp(true);
    }
    uint32_t first = 1;
    for (CFlow* flow : mTxFlows) {
        if (flow->VariableCount() != 0 || flow->SecondVariableCount() != 0) {
            L3StreamExtension e{};
            if (test != nullptr && test->UsesAlternateKeyHash()) {
                e.ucEnableCustomStreamID = 1;
                e.ulCustomStreamID = flow->StreamIds().empty() ? 0 : flow->StreamIds().front();
            }
            flow->ValidateCyclic(&e, false, false);
            for (uint32_t i = 0; !IsAllZero(e) && i < flow->StreamCount() && !StopRequested();
                 ++i) {
                const auto idx = static_cast<int32_t>(first);
                ChassisCall("HTSetStructure(L3_MOD_STREAM_EXTENSION, idx+i, 0, 0, &e, "
                            "sizeof(L3StreamExtension), p.Hub(), p.Slot(), p.Port())",
                            [&] {
                                return HTSetStructure(
                                    L3_MOD_STREAM_EXTENSION, idx + static_cast<int32_t>(i), 0, 0,
                                    &e, sizeof(L3StreamExtension), mHub, mSlot, mPort);
                            });
            }
        }
        first += flow->StreamCount();
    }
}

void CEthernetPort::UpdateStreamVfds() {
    CTestCore* test = CurrentTest();
    uint32_t first = 1;
    for (CFlow* flow : mTxFlows) {
        if (flow->VariableCount() != 0 || flow->SecondVariableCount() != 0) {
            std::array<BKVFD, 2> vfds{};
            std::array<uint8_t, 2> present{};
            flow->BuildCyclicVfds(&vfds[0], &present[0], &vfds[1], &present[1]);
            if (LearningFlagSet() && mDutType == kFlowDutLayer3Device &&
                IsGigaloftEthernetOrDelta110Card()) {
                if (test != nullptr && test->NoCyclicArp()) {
                    ConfigureArp(false);
                    mNoCyclicArpExtra = 1;
                    CheckTxStreamCount();
                } else if (present[0] != 0 || present[1] != 0) {
                    ConfigureArp(true);
                }
            }
            for (size_t n = 0; n < vfds.size(); ++n) {
                if (present[n] == 0) {
                    continue;
                }
                BKVFDUpdate pUpdate{};
                pUpdate.ulHandle = mStreamObject;
                pUpdate.uiStreamIndex = static_cast<uint16_t>(first);
                pUpdate.ucVFDNumber = static_cast<uint8_t>(n);
                pUpdate.ucEnable = 1;
                BKVFDConfig pVFDConfig = VfdConfigOf(vfds[n]);
                ChassisCall("BKUpdateVFD(&pUpdate,&pVFDConfig, sizeof(BKVFDConfig))", [&] {
                    return BKUpdateVFD(&pUpdate, &pVFDConfig, sizeof(BKVFDConfig));
                });
            }
        }
        first += flow->StreamCount();
    }
}

bool CEthernetPort::UpdateStreamExtensions() {
    if (!IsDelta160FamilyCard()) {
        return false;
    }
    for (uint32_t i = 1; i <= mTxStreamCount; ++i) {
        const auto idx = static_cast<int32_t>(i);
        L3StreamExtension ext{};
        ChassisCall("HTGetStructure(L3_READ_STREAM_EXTENSION, i, 0, 0, &ext, "
                    "sizeof(L3StreamExtension), mHub, mSlot, mPort)",
                    [&] {
                        return HTGetStructure(L3_READ_STREAM_EXTENSION, idx, 0, 0, &ext,
                                              sizeof(L3StreamExtension), mHub, mSlot, mPort);
                    });
        if (StopRequested()) {
            continue;
        }
        ext.ulFrameRate = 0;
        ChassisCall("HTSetStructure(L3_MOD_STREAM_EXTENSION, i, 0, 0, &ext, "
                    "sizeof(L3StreamExtension), mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(L3_MOD_STREAM_EXTENSION, idx, 0, 0, &ext,
                                              sizeof(L3StreamExtension), mHub, mSlot, mPort);
                    });
    }
    return true;
}

} // namespace RillwayApi
