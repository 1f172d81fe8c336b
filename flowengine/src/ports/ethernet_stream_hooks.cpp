// Stream and address-resolution hooks of Ethernet ports: the resolution request gap of the card,
// switching the test and learning streams around address resolution, the estimated time a port
// needs for its resolution requests, the commit of the stream configuration object, unique
// receive stream ids, the destination of a stream for the failure log, and the stream protocol
// type of a header chain.
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "model/learning_parameters.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <array>

namespace RillwayApi {

namespace {

// Cards that take the resolution gap in microseconds; the others in tenths of microseconds.
constexpr int32_t kMicrosecondGapCards[] = {32, 38, 9876};
constexpr uint32_t kGapUnitsPerMicrosecond = 10;

constexpr uint32_t kRefusedTrainingMethod = 1;
constexpr uint32_t kMillisecondsPerSecond = 1000;
constexpr uint32_t kAlternateKeyIdMask = 0xFFFF;

constexpr int32_t kIpv6Cards[] = {40, 42, 47, 49, 50, 63, 66, 67, 68,
                                  69, 70, 71, 72, 73, 74, 75, 76};

// The header codes that make up the protocol mask.
struct HeaderBit {
    uint16_t code;
    uint32_t bit;
};
constexpr HeaderBit kHeaderBits[] = {
    {2, 0x08}, {3, 0x20}, {5, 0x40}, {6, 0x80}, {7, 0x100}, {9, 0x200}, {10, 0x10},
};
struct MaskType {
    uint32_t mask;
    int16_t type;
};
constexpr MaskType kProtocolTypes[] = {
    {0x20, 2},  {0x28, 6},  {0x40, 16}, {0x48, 19}, {0xA0, 11},  {0xA8, 10},
    {0xC0, 18}, {0xC8, 21}, {0x120, 4}, {0x128, 7}, {0x140, 17}, {0x148, 20},
};
constexpr uint32_t kIpv6Bit = 0x40;
constexpr int16_t kStreamProtocolIp = 2;
constexpr int16_t kStreamProtocolIpv6 = 16;
// The header codes BKProtocolHeaderInfo holds.
constexpr uint32_t kMaxHeaderCodes = std::size(BKProtocolHeaderInfo{}.uiHeaderKinds);

uint32_t gResolutionWaitMaxMs = 0;
uint32_t gPendingArpExtraWaitMs = 0;

bool TrainingMethodAllowsSwitching() {
    return EngineLearningParameters().TrainingMethod != kRefusedTrainingMethod;
}

// The time between two resolution requests at the training rate, which must be above 0 (0 after
// the error is answered).
uint32_t PerRequest(uint32_t unitsPerSecond) {
    const uint32_t rate = EngineLearningParameters().TrainingRate;
    if (!IsUsableTrainingRate(rate)) {
        RaiseFlowError("Training rate must be greater than 0", kSeverityError, kErrorOutOfRange,
                       true);
        return 0;
    }
    return unitsPerSecond / rate;
}

constexpr uint32_t kMicrosecondsPerSecond = 1'000'000;

} // namespace

uint32_t MicrosecondsPerResolutionRequest() { return PerRequest(kMicrosecondsPerSecond); }

uint32_t& ResolutionWaitMaxMs() { return gResolutionWaitMaxMs; }
uint32_t& PendingArpExtraWaitMs() { return gPendingArpExtraWaitMs; }

uint32_t CEthernetPort::ScaleArpGap(uint32_t microseconds) {
    if (std::ranges::find(kMicrosecondGapCards, mCardType) != std::end(kMicrosecondGapCards)) {
        return microseconds;
    }
    return microseconds * kGapUnitsPerMicrosecond;
}

void CEthernetPort::EnableTestStreams(bool enable) {
    if (mDutType == kFlowDutLayer3Device && !mTxFlows.empty() && TrainingMethodAllowsSwitching()) {
        SetAllTxStreamsState(enable);
    }
}

void CEthernetPort::EnableResolutionStreams(bool enable) {
    if (mDutType != kFlowDutLayer3Device || !TrainingMethodAllowsSwitching() ||
        mExtraStreamCount == 0) {
        return;
    }
    const uint32_t wanted = enable ? mExtraStreamCount : 0;
    if (mStreamsDefinedCount == wanted) {
        return;
    }
    SetStreamRangeState(enable, GetFirstExtraStream(), mExtraStreamCount);
    mStreamsDefinedCount = wanted;
}

void CEthernetPort::EstimateResolutionTime(bool firstList, bool secondList) {
    const uint32_t requests =
        (firstList ? mCyclicArpStreams : 0) + (secondList ? mSecondListCyclicArpStreams : 0);
    uint32_t extra = 0;
    CTestCore* test = CurrentTest();
    if (test != nullptr && test->IsLearningFlagSet() && IsGigaloftCard()) {
        extra = LearningRateDivisor(&requests, &gPendingArpExtraWaitMs);
    }
    const uint32_t time = (PerRequest(kMillisecondsPerSecond) + extra) * requests;
    gResolutionWaitMaxMs = std::max(gResolutionWaitMaxMs, time);
}

bool CEthernetPort::SupportsIpv6() {
    return std::ranges::find(kIpv6Cards, mCardType) != std::end(kIpv6Cards);
}

void CEthernetPort::CommitStreams() {
    // Without transmit flows the object holds only its placeholder, which the card would take
    // as an active stream and send whenever the run group starts; such a port keeps the inactive
    // default stream it was given instead.
    if (!IsGigaloftCard() || mTxFlows.empty()) {
        return;
    }
    BKStreamConfigCommit bkCommit{};
    bkCommit.ulHandle = mStreamObject;
    bkCommit.iHub = static_cast<int32_t>(mHub);
    bkCommit.iSlot = static_cast<int32_t>(mSlot);
    bkCommit.iPort = static_cast<int32_t>(mPort);
    FLOW_CHASSIS_CALL(BKCommitStreamConfigObject(&bkCommit));
}

bool CEthernetPort::RegisterReceiveStreamId(uint32_t id, CFlow* flow) {
    if (CTestCore* test = CurrentTest()) {
        test->ConvertReceivedStreamId(id);
    }
    return mKeyedSet.emplace(id, flow).second;
}

void CEthernetPort::NormalizeReceiveStreamId(uint32_t& id) {
    CTestCore* test = CurrentTest();
    if (test != nullptr && test->UsesAlternateKeyHash()) {
        id &= kAlternateKeyIdMask;
    }
}

void CEthernetPort::DescribeStreamDestination(std::ostream& text, uint32_t streamIndex, bool ipv4) {
    const auto idx = static_cast<int32_t>(streamIndex);
    if (ipv4) {
        BKIPv4Header ipv4Header{};
        ChassisCall("HTGetStructure(BK_IPV4_PROTOCOL_HEADER_INFO, idx, 0, 0, &ipv4Header, "
                    "sizeof(BKIPv4Header),mHub, mSlot, mPort)",
                    [&] {
                        return HTGetStructure(BK_IPV4_PROTOCOL_HEADER_INFO, idx, 0, 0, &ipv4Header,
                                              sizeof(BKIPv4Header), mHub, mSlot, mPort);
                    });
        DumpIPv4Destination(text, ipv4Header.ucDestinationIP, this);
        return;
    }
    BKIPv6Header ipv6Header{};
    ChassisCall("HTGetStructure(BK_IPV6_PROTOCOL_HEADER_INFO, idx, 0, 0, &ipv6Header, "
                "sizeof(BKIPv6Header),mHub, mSlot, mPort)",
                [&] {
                    return HTGetStructure(BK_IPV6_PROTOCOL_HEADER_INFO, idx, 0, 0, &ipv6Header,
                                          sizeof(BKIPv6Header), mHub, mSlot, mPort);
                });
    DumpIPv6Destination(text, ipv6Header.ucDestinationIP, this);
}

void ProtocolTypeFromHeaders(const BKProtocolHeaderInfo& headers, int16_t& type) {
    type = 0;
    uint32_t mask = 0;
    // A count above what the record holds reads only the codes it holds.
    const uint32_t count = std::min<uint32_t>(headers.uiNumHeaders, kMaxHeaderCodes);
    for (uint32_t i = 0; i < count; ++i) {
        for (const HeaderBit& header : kHeaderBits) {
            if (header.code == headers.uiHeaderKinds[i]) {
                mask |= header.bit;
            }
        }
    }
    for (const MaskType& row : kProtocolTypes) {
        if (row.mask == mask) {
            type = row.type;
            return;
        }
    }
    type = (mask & kIpv6Bit) != 0 ? kStreamProtocolIpv6 : kStreamProtocolIp;
}

} // namespace RillwayApi
