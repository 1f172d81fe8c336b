#include "flows/ethernet_flow.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/ip_flow_records.h"
#include "ports/ethernet_port.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace RillwayApi {

namespace {

// Frame-length ceilings of the Ethernet cards, by the Tx card's model code.
struct CardCeiling {
    int32_t cardType;
    uint32_t maxFrameLength;
};
constexpr CardCeiling kCardCeilings[] = {
    {23, 1600}, {24, 1600}, {32, 0xFFFC}, {38, 0xFFFC}, {9876, 0xFFFC}, {40, 16000}, {68, 16000},
};
constexpr uint32_t kDefaultCeiling = 0x4000;

constexpr int32_t kKappa430 = 23;
constexpr int32_t kDelta110Cards[] = {40, 68};

// Cyclic variable counts with cyclic address resolution.
constexpr uint32_t kMaxCyclicArpCount = 8000;
constexpr uint32_t kMaxDelta110CyclicCount = 65536;

// The MAC step's top byte names the byte the step applies at.
constexpr int kStepPositionShift = 24;
constexpr int32_t kStepPositionMask = 0x7F;
constexpr int32_t kMaxStepPosition = 3;

// The Tx port resolved the device's MAC address.
constexpr int32_t kDutResolved = 4;

// The addresses of a sample frame: the MACs from the frame's start, the IPs inside the IPv4
// header.
constexpr size_t kFrameDestinationMac = 0, kFrameSourceMac = 6;
constexpr size_t kIpHeaderSourceIp = 12, kIpHeaderDestinationIp = 16;
constexpr size_t kIpAddressBytes = 4, kMacAddressBytes = 6;
constexpr uint64_t kIpAddressMask = 0xFFFFFFFFull, kMacAddressMask = 0xFFFFFFFFFFFFull;

// Frames the group-D receivers still count, without CRC.
constexpr uint32_t kLongestUntaggedFrame = 9996;
constexpr uint32_t kLongestTaggedFrame = 10000;
constexpr uint32_t kCyclicMinimumFrame = 144;
constexpr uint32_t kEthernetMinimumFrame = 60;

constexpr int32_t kMaxVlanStep = 4095;
constexpr uint16_t kVlanIdMask = 0x0FFF;
constexpr uint32_t kPriorityStepUnit = 32;

constexpr uint8_t kMulticastMacPrefix[] = {0x01, 0x00, 0x5E};
constexpr uint8_t kGroupLowBitsMask = 0x7F;

// The tag control field of tag t sits behind the two MACs and the tag's protocol identifier.
constexpr size_t kFirstTagControl = 14;
constexpr size_t kTagSize = 4;

constexpr double kPercent = 100.0;
constexpr double kNanosecondsPerSecond = 1e9;

bool IsDelta110Card(int32_t cardType) {
    return std::ranges::find(kDelta110Cards, cardType) != std::end(kDelta110Cards);
}

std::string PacketCountText(const std::string& name) {
    return std::string(flowtext::kPacketCountOfFlow) + name +
           std::string(flowtext::kPacketCountLimit) + std::string(flowtext::kLargestPacketCount) +
           "\n" + std::string(flowtext::kReduceDuration);
}

} // namespace

std::optional<PacketSplit> SplitPacketCount(uint64_t count) {
    // The smallest m with floor(count / m) <= K is floor(count / (K + 1)) + 1.
    const uint64_t multiplier = count / (uint64_t{kMaxBurstQuantity} + 1) + 1;
    if (multiplier > kMaxBurstQuantity) {
        return std::nullopt;
    }
    return PacketSplit{static_cast<uint32_t>(multiplier),
                       static_cast<uint32_t>(count / multiplier)};
}

void InitStreamExtension(L3StreamExtension& extension) {
    extension = L3StreamExtension{};
    extension.ulFrameRate = kExtensionFrameRate;
    extension.ulTxMode = kExtensionTxMode;
}

uint32_t ExtractFieldValue(const uint8_t* frame, const FieldValueRequest& request) {
    if (request.bitCount == 0 || request.bitCount + request.shift > 32) {
        return 0;
    }
    const uint64_t word = ReadBigEndian32(frame + request.byteOffset);
    const uint64_t kept = (word << request.shift) & 0xFFFFFFFFull;
    return static_cast<uint32_t>(kept >> request.shift >> (32 - request.bitCount - request.shift));
}

CEthernetFlow::~CEthernetFlow() { mStackedTags.clear(); }

CTextLog& CEthernetFlow::Describe(CTextLog& log) { return CFlow::Describe(log); }

void CEthernetFlow::DescribeMacs(CTextLog& log, const uint8_t* sourceMac,
                                 const uint8_t* destinationMac) {
    log.WriteText(flowtext::kSourceMacLabel).WriteMac(sourceMac).WriteChar('\n');
    log.WriteText(flowtext::kDestinationMacLabel).WriteMac(destinationMac).WriteChar('\n');
}

void CEthernetFlow::DescribeIpv4(CTextLog& log, uint8_t typeOfService, uint8_t timeToLive,
                                 const uint8_t* sourceIp, const uint8_t* destinationIp) {
    log.WriteText(flowtext::kTosLabel).WriteInt(typeOfService).WriteChar('\n');
    log.WriteText(flowtext::kTtlLabel).WriteInt(timeToLive).WriteChar('\n');
    log.WriteText(flowtext::kSourceIpLabel).WriteIPv4(sourceIp).WriteChar('\n');
    log.WriteText(flowtext::kDestinationIpLabel).WriteIPv4(destinationIp).WriteChar('\n');
}

bool CEthernetFlow::TestUsesCustomStreamIds() {
    CTestCore* test = CurrentTest();
    return test != nullptr && test->UsesCustomStreamIds();
}

bool CEthernetFlow::CustomIdsOnObjectCard() const {
    return mTxPort->IsGigaloftCard() && TestUsesCustomStreamIds();
}

void CEthernetFlow::AddFieldValue(uint32_t value) {
    if (std::ranges::find(mFieldValues, value) == mFieldValues.end()) {
        mFieldValues.push_back(value);
    }
}

// ----- the stream extension -----

void CFlow::SendStreamExtensions(L3StreamExtension& extension, uint32_t firstStreamIndex,
                                 bool customId) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    const int32_t type =
        firstStreamIndex == 1 ? L3_DEFINE_STREAM_EXTENSION : L3_MOD_STREAM_EXTENSION;
    ChassisCall(flowtext::kCallExtension.data(), [&] {
        return HTSetStructure(type, static_cast<int32_t>(firstStreamIndex), 0, 0, &extension,
                              sizeof(L3StreamExtension), hub, slot, port);
    });
    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    extension = L3StreamExtension{};
    if (customId) {
        extension.ulCustomStreamID = 1; // copy k carries the first stream's id + k
        extension.ucEnableCustomStreamID = 1;
    }
    ChassisCall(flowtext::kCallMultiExtension.data(), [&] {
        return HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION,
                              static_cast<int32_t>(firstStreamIndex), static_cast<int32_t>(copies),
                              0, &extension, sizeof(L3StreamExtension), hub, slot, port);
    });
}

void CEthernetFlow::TakeLearnedAddresses(const DhcpAddressRecord& learned, uint8_t* sourceIp,
                                         uint8_t* destinationIp, uint8_t* gateway,
                                         uint8_t* netmask) {
    const auto take = [](uint8_t* field, const uint8_t* address) {
        if (!IsZeroIPv4(address)) {
            std::memcpy(field, address, kIpAddressBytes);
        }
    };
    take(sourceIp, learned.sourceIp);
    take(destinationIp, learned.destinationIp);
    take(gateway, learned.gateway);
    take(netmask, learned.netmask);
}

void CEthernetFlow::AdjustAddressesForRun(uint8_t* destinationMac, const uint8_t* sourceIp,
                                          const uint8_t* destinationIp, const uint8_t* netmask,
                                          uint8_t* gateway) const {
    if (mTxPort->DutType() == kDutResolved) {
        if (const auto* ethernet = dynamic_cast<const CEthernetPort*>(mTxPort)) {
            std::memcpy(destinationMac, ethernet->NextHopMac().data(), kMacAddressBytes);
        }
    }
    if (FlowOptions().ArpDstIp) {
        bool sameNetwork = true;
        for (size_t i = 0; i < kIpAddressBytes; ++i) {
            sameNetwork =
                sameNetwork && (sourceIp[i] & netmask[i]) == (destinationIp[i] & netmask[i]);
        }
        if (sameNetwork) {
            std::memset(gateway, 0, kIpAddressBytes);
        }
    }
}

void CEthernetFlow::AddCustomStreamId(L3StreamExtension& extension) const {
    if (TestUsesCustomStreamIds() &&
        (mTxPort->IsGigaloftCard() || mTxPort->IsDelta110FamilyCard())) {
        extension.ulCustomStreamID =
            CurrentTest()->StreamIdCounter(); // the id AssignStreamId gives
        extension.ucEnableCustomStreamID = 1;
    }
}

bool CEthernetFlow::SendFirstStreamExtension(const L3StreamExtension& extension,
                                             uint32_t firstStreamIndex) {
    const bool customId = extension.ucEnableCustomStreamID == 1;
    if (extension.ucDataCheckEnable == 1 || extension.ucDataIntegrityErrorEnable == 1 || customId) {
        const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
        const int32_t type =
            firstStreamIndex == 1 ? L3_DEFINE_STREAM_EXTENSION : L3_MOD_STREAM_EXTENSION;
        L3StreamExtension sent = extension;
        ChassisCall(flowtext::kCallIpExtension.data(), [&] {
            return HTSetStructure(type, static_cast<int32_t>(firstStreamIndex), 0, 0, &sent,
                                  sizeof(L3StreamExtension), hub, slot, port);
        });
    }
    AssignStreamId(firstStreamIndex);
    return customId;
}

void CEthernetFlow::FinishStreamCopies(uint32_t firstStreamIndex, uint32_t copies, bool customId) {
    if (customId) {
        const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
        L3StreamExtension se{};
        se.ulCustomStreamID = 1; // each copy's id is the previous one's + 1
        se.ucEnableCustomStreamID = 1;
        ChassisCall(flowtext::kCallMultiIpExtension.data(), [&] {
            return HTSetStructure(
                L3_DEFINE_MULTI_STREAM_EXTENSION, static_cast<int32_t>(firstStreamIndex),
                static_cast<int32_t>(copies), 0, &se, sizeof(L3StreamExtension), hub, slot, port);
        });
    }
    ForEachStream(firstStreamIndex + 1);
}

void CEthernetFlow::WriteStreamExtension(double frameRate, uint32_t firstStreamIndex) {
    L3StreamExtension extension;
    InitStreamExtension(extension);
    extension.ulFrameRate = static_cast<uint32_t>(frameRate);
    FillExtensionChecks(&extension);
    const bool customId = CustomIdsOnObjectCard() && !mStreamIds.empty();
    if (customId) {
        extension.ucEnableCustomStreamID = 1;
        extension.ulCustomStreamID = mStreamIds.front();
    }
    SendStreamExtensions(extension, firstStreamIndex, customId);
}

std::optional<uint32_t> InterburstGapUnits(double load, double frameRate, uint32_t burstSize,
                                           double gapUnit) {
    if (frameRate <= 0.0 || gapUnit <= 0.0 || (burstSize != 1 && load <= 0.0)) {
        return kMaxBurstGap; // nothing to divide by: the longest gap
    }
    double seconds = 1.0 / frameRate;
    if (burstSize != 1) {
        const double burstRate = std::trunc((kPercent / load) * frameRate);
        if (burstRate <= 0.0) {
            return kMaxBurstGap;
        }
        seconds = (burstSize / frameRate) * (kPercent - load) * 0.01 + 1.0 / burstRate;
    }
    const double gap = seconds * kNanosecondsPerSecond / gapUnit;
    if (gap >= 0.0) {
        return gap >= static_cast<double>(std::numeric_limits<uint32_t>::max())
                   ? std::numeric_limits<uint32_t>::max()
                   : RoundToNearest(gap);
    }
    if (gap < -1.0) {
        return std::nullopt;
    }
    return 0;
}

uint32_t EthernetFrameCeiling(int32_t cardType) {
    const auto* row = std::ranges::find(kCardCeilings, cardType, &CardCeiling::cardType);
    return row != std::end(kCardCeilings) ? row->maxFrameLength : kDefaultCeiling;
}

uint32_t CFlow::EthernetInterburstGap(double frameRate, uint32_t burstSize, double gapUnit) {
    const std::optional<uint32_t> gap =
        InterburstGapUnits(mTxPort->Load(), frameRate, burstSize, gapUnit);
    if (!gap) {
        Raise(std::string(flowtext::kGapCalculation), kSeverityError, kErrorInternal);
        return 0;
    }
    return *gap;
}

void CEthernetFlow::ApplyLoad(double frameRate, uint32_t firstStreamIndex, double portLoad,
                              uint32_t burstSize, double gapUnit) {
    if (!mTxPort->IsDelta160FamilyCard()) {
        return;
    }
    L3StreamExtension extension;
    FillBurstExtension(extension, frameRate, firstStreamIndex, portLoad, burstSize,
                       PacketCountText(mName));

    extension.ulBurstGap = EthernetInterburstGap(frameRate, burstSize, gapUnit);
    if (extension.ulBurstGap > kMaxBurstGap) {
        extension.ulBurstGap = kMaxBurstGap;
        if (burstSize != 1) {
            Raise(std::string(flowtext::kGapTooLarge) + std::string(flowtext::kLargestGap) +
                      std::string(flowtext::kGapUnit) + "\n" +
                      std::string(flowtext::kLoadMayDiffer) + mTxPort->Name(),
                  kSeverityWarning4, kErrorConfiguration);
        }
    }
    const bool customId = CustomIdsOnObjectCard();
    if (customId) {
        // The counter has passed all of the flow's streams already.
        extension.ucEnableCustomStreamID = 1;
        extension.ulCustomStreamID = CurrentTest()->StreamIdCounter() - GetVariableCount() - 1;
    }
    if (CyclicVariableCount() != 0 || CyclicSecondVariableCount() != 0) {
        ValidateCyclic(&extension, false, false);
    }
    SendStreamExtensions(extension, firstStreamIndex, customId);
}

// ----- the multicast MAC -----

void CEthernetFlow::DeriveMulticastMac() {
    if (mCastType != kFlowCastMulticast) {
        return;
    }
    uint8_t mac[6] = {};
    MakeMulticastMac(mac);
    SetDestinationMac(mac);
}

void CEthernetFlow::MakeMulticastMac(uint8_t* mac) {
    if (mCastType != kFlowCastMulticast) {
        return;
    }
    uint8_t group[4] = {};
    GetDestinationIp(group);
    std::memcpy(mac, kMulticastMacPrefix, sizeof kMulticastMacPrefix);
    mac[3] = group[1] & kGroupLowBitsMask;
    mac[4] = group[2];
    mac[5] = group[3];
}

// ----- checks -----

void CEthernetFlow::Validate() {
    CFlow::Validate();
    if (!mTxPort->IsEthernetPort()) {
        Raise(std::string(flowtext::kPortWord) + mTxPort->Name() +
                  std::string(flowtext::kNoEthernetFlows),
              kSeverityError, kErrorConfiguration);
    }
    if (!mTxPort->IsGigaloftCard() && !mStackedTags.empty()) {
        Raise(std::string(flowtext::kNonGigaloftPort) + mTxPort->Name() +
                  std::string(flowtext::kNoStackedVlans),
              kSeverityError, kErrorConfiguration);
    }
    const auto position = [this](int step) {
        return (mSteps[step] >> kStepPositionShift) & kStepPositionMask;
    };
    if (position(kStepSourceMac) > kMaxStepPosition) {
        Raise(std::string(flowtext::kFlowColon) + mName + "\n" +
                  std::string(flowtext::kSourceMacPosition),
              kSeverityError, kErrorOutOfRange);
    }
    if (position(kStepDestinationMac) > kMaxStepPosition) {
        Raise(std::string(flowtext::kFlowColon) + mName + "\n" +
                  std::string(flowtext::kDestinationMacPosition),
              kSeverityError, kErrorOutOfRange);
    }
    CTestCore* test = CurrentTest();
    if (mTxPort->IsGigaloftEthernetOrDelta110Card() && test != nullptr && test->CyclicArp()) {
        const std::string head = std::string(flowtext::kCyclicFlow) + mName + "\n";
        const uint32_t first = CyclicVariableCount(), second = CyclicSecondVariableCount();
        if (!IsDelta110Card(mTxPort->CardType())) {
            if (first >= kMaxCyclicArpCount || second >= kMaxCyclicArpCount) {
                Raise(head + std::string(flowtext::kCyclicArpCount), kSeverityError,
                      kErrorOutOfRange);
            }
        } else if (first > kMaxDelta110CyclicCount || second > kMaxDelta110CyclicCount) {
            Raise(head + std::string(flowtext::kCyclicCount), kSeverityError, kErrorOutOfRange);
        }
    }
    if (mStutterCount != 0 && !mTxPort->IsGigaloftOrDelta110FamilyCard()) {
        Raise(std::string(flowtext::kCyclicFlow) + mName + "\n" +
                  std::string(flowtext::kTransmitWord) + mTxPort->Name() +
                  std::string(flowtext::kNoStutter),
              kSeverityError, kErrorOutOfRange);
    }
    if (mSecondStutterCount != 0 && !mRxPorts.empty() &&
        !mRxPorts.front()->IsGigaloftOrDelta110FamilyCard()) {
        Raise(std::string(flowtext::kCyclicFlow) + mName + "\n" +
                  std::string(flowtext::kReceiveWord) + mRxPorts.front()->Name() +
                  std::string(flowtext::kNoStutter),
              kSeverityError, kErrorOutOfRange);
    }
}

void CEthernetFlow::ValidateStutter() {
    CFlow::ValidateStutter();
    mMaxFrameLength = EthernetFrameCeiling(mTxPort->CardType());
}

void CEthernetFlow::ValidatePacketLength(uint32_t length) {
    CFlow::ValidatePacketLength(length);
    for (RW_CPort* rx : mRxPorts) {
        if (!rx->IsGigaloftCard() ||
            length <= (mVlanTagged != 0 ? kLongestTaggedFrame : kLongestUntaggedFrame)) {
            continue;
        }
        CTestCore* test = CurrentTest();
        if (test != nullptr && !test->WarningShown(CTestCore::kLongFrameWarning)) {
            test->MarkWarningShown(CTestCore::kLongFrameWarning);
            Raise(std::string(flowtext::kLongFrames) + std::string(flowtext::kLongTaggedFrames) +
                      std::string(flowtext::kContinueTest),
                  kSeverityQuestion, kErrorOutOfRange);
        }
        break;
    }
    if (length >= kCyclicMinimumFrame ||
        (CyclicVariableCount() == 0 && CyclicSecondVariableCount() == 0)) {
        return;
    }
    const int32_t card = mTxPort->CardType();
    if (card == kKappa430) {
        Raise(std::string(flowtext::kCyclicFlowsExample) + std::string(flowtext::kForExampleFlow) +
                  mName + "," + std::string(flowtext::kKappa430Origin) +
                  std::string(flowtext::kKappa430Minimum) + std::string(flowtext::kKappa430Tail) +
                  "\n" + std::string(flowtext::kUtilisation) + "\n",
              kSeverityWarning, kErrorOutOfRange);
    } else if (IsDelta110Card(card) && length < kEthernetMinimumFrame) {
        Raise(std::string(flowtext::kFlowsExample) + std::string(flowtext::kForExampleFlowCapital) +
                  mName + "," + std::string(flowtext::kLanOrigin) +
                  std::string(flowtext::kLanMinimum) + std::string(flowtext::kLanTail) +
                  std::string(flowtext::kUtilisationTwoStops) + "\n" +
                  std::string(flowtext::kTrafficOption),
              kSeverityWarning, kErrorOutOfRange);
    }
}

// ----- VLAN tags -----

uint32_t CEthernetFlow::VlanTagCount() const {
    return mVlanTagged != 0 ? static_cast<uint32_t>(mStackedTags.size()) + 1 : 0;
}

void CEthernetFlow::FillVlanHeaderList(BKVLANHeaderList& list, uint16_t priority, uint16_t cfi,
                                       uint16_t vlanId) const {
    constexpr uint16_t kOwnTagProtocol = 0x8100;
    const size_t tags = std::min(mStackedTags.size() + 1, std::size(list.Tags));
    list.uiNumTags = static_cast<uint16_t>(tags);
    for (size_t k = 0; k + 1 < tags; ++k) {
        const VlanStackTag& stacked = mStackedTags[k];
        list.Tags[k].uiTPID = stacked.tpid;
        list.Tags[k].ucPRI = static_cast<uint8_t>(stacked.priority);
        list.Tags[k].ucCFI = static_cast<uint8_t>(stacked.cfi);
        list.Tags[k].uiVID = stacked.vlanId;
    }
    BKVLANTag& own = list.Tags[tags - 1];
    own.uiTPID = kOwnTagProtocol;
    own.ucPRI = static_cast<uint8_t>(priority);
    own.ucCFI = static_cast<uint8_t>(cfi);
    own.uiVID = vlanId;
}

void CEthernetFlow::FillVlanSteps(BKVLANHeaderList& list) {
    const size_t tags = mStackedTags.size() + 1;
    list.uiNumTags = static_cast<uint16_t>(tags);
    const int32_t idStep = mSteps[kStepVlanId], secondIdStep = mSteps[kStepSecondVlanId];
    if (idStep > kMaxVlanStep || secondIdStep > kMaxVlanStep) {
        Raise(std::string(flowtext::kTheFlow) + mName + std::string(flowtext::kIllegalVlanStep) +
                  std::to_string(std::max(idStep, secondIdStep)) +
                  std::string(flowtext::kLegalVlanStep),
              kSeverityError, kErrorConfiguration);
    }
    // Tags are numbered 1 to n, the flow's own tag last; selector p names tag n - p.
    const auto fill = [&](uint8_t selector, int32_t vlanStep, int32_t priorityStep) {
        if (selector >= tags || tags > std::size(list.Tags)) {
            return;
        }
        BKVLANTag& tag = list.Tags[tags - selector - 1];
        if (vlanStep != 0) {
            tag.uiVID = static_cast<uint16_t>(vlanStep);
        }
        if (priorityStep != 0) {
            tag.ucPRI = static_cast<uint8_t>(priorityStep);
        }
    };
    fill(mVlanTagIndex, idStep, mSteps[kStepVlanPriority]);
    fill(mVlanTagIndex2, secondIdStep, mSteps[kStepSecondVlanPriority]);
}

std::optional<size_t> CEthernetFlow::VariedTagOffset(bool second) const {
    const uint8_t selector = second ? mVlanTagIndex2 : mVlanTagIndex;
    if (selector > mStackedTags.size()) {
        return std::nullopt;
    }
    return kFirstTagControl + kTagSize * (mStackedTags.size() - selector);
}

uint32_t CEthernetFlow::VlanValueCount(int32_t step, bool second) const {
    if (step == 0) {
        return 0;
    }
    if (GetVariableCount() != 0) {
        return GetVariableCount();
    }
    return second ? CyclicSecondVariableCount() : CyclicVariableCount();
}

void CEthernetFlow::CollectAddressValues(uint8_t* frame, const FieldValueRequest& request,
                                         uint8_t* ipHeader) {
    const uint32_t copies = GetVariableCount();
    const uint32_t destinationCount =
        copies != 0 ? copies
                    : (mTxPort->IsGigaloftOrDelta110FamilyCard() ? CyclicSecondVariableCount()
                                                                 : CyclicVariableCount());
    const uint32_t sourceCount = copies != 0 ? copies : CyclicVariableCount();
    CollectSteppedAddress(frame, request, ipHeader + kIpHeaderDestinationIp, kIpAddressBytes,
                          mSteps[kStepDestinationIp], destinationCount);
    CollectSteppedAddress(frame, request, ipHeader + kIpHeaderSourceIp, kIpAddressBytes,
                          mSteps[kStepSourceIp], sourceCount);
    CollectSteppedAddress(frame, request, frame + kFrameDestinationMac, kMacAddressBytes,
                          mSteps[kStepDestinationMac], destinationCount);
    CollectSteppedAddress(frame, request, frame + kFrameSourceMac, kMacAddressBytes,
                          mSteps[kStepSourceMac], sourceCount);
}

void CEthernetFlow::CollectSteppedAddress(uint8_t* frame, const FieldValueRequest& request,
                                          uint8_t* field, size_t width, int32_t step,
                                          uint32_t count) {
    const bool ip = width == kIpAddressBytes;
    const uint64_t mask = ip ? kIpAddressMask : kMacAddressMask;
    uint64_t value = ip ? ReadBigEndian32(field) : ReadBigEndian48(field);
    const uint32_t rounds = step == 0 ? 1 : count + 1;
    for (uint32_t k = 0; k < rounds; ++k) {
        if (ip) {
            WriteBigEndian32(field, static_cast<uint32_t>(value));
        } else {
            WriteBigEndian48(field, value);
        }
        AddFieldValue(ExtractFieldValue(frame, request));
        value = (value + static_cast<uint64_t>(static_cast<int64_t>(step))) & mask;
    }
}

void CEthernetFlow::CollectVlanIdValues(uint8_t* frame, const FieldValueRequest& request,
                                        bool second) {
    const std::optional<size_t> offset = VariedTagOffset(second);
    if (!offset) {
        return;
    }
    const int32_t step = mSteps[second ? kStepSecondVlanId : kStepVlanId];
    uint32_t count = VlanValueCount(step, second);
    uint16_t control = ReadBigEndian16(frame + *offset);
    for (;;) {
        WriteBigEndian16(frame + *offset, control);
        AddFieldValue(ExtractFieldValue(frame, request));
        const int32_t next = (control & kVlanIdMask) + step;
        if (next > kMaxVlanStep || count == 0) {
            break;
        }
        --count;
        control = static_cast<uint16_t>((control & ~kVlanIdMask) | (next & kVlanIdMask));
    }
}

void CEthernetFlow::CollectVlanPriorityValues(uint8_t* frame, const FieldValueRequest& request,
                                              bool second) {
    const std::optional<size_t> offset = VariedTagOffset(second);
    if (!offset) {
        return;
    }
    const int32_t step = mSteps[second ? kStepSecondVlanPriority : kStepVlanPriority];
    uint32_t count = VlanValueCount(step, second);
    for (;;) {
        AddFieldValue(ExtractFieldValue(frame, request));
        const int32_t next = frame[*offset] + step * static_cast<int32_t>(kPriorityStepUnit);
        if (next > std::numeric_limits<uint8_t>::max() || count == 0) {
            break;
        }
        --count;
        frame[*offset] = static_cast<uint8_t>(next);
    }
}

} // namespace RillwayApi
