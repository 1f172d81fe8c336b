// The variable field definitions of a high-density IPv6 flow: up to two fields the card steps
// from frame to frame (a 4-byte window of an address, a MAC address, a transport port or a VLAN
// field) for the flow's own stream and for its learning frames.
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flows/ipv6_flow.h"
#include "flows/ipv6_flow_texts.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace RillwayApi {

namespace {

// Item codes of the varied fields, in the order they are taken.
enum ItemCode : uint16_t {
    kItemDestinationIp = 0x1,
    kItemSourceIp = 0x4,
    kItemDestinationMac = 0x10,
    kItemSourceMac = 0x40,
    kItemDestinationPort = 0x100,
    kItemSourcePort = 0x400,
    kItemFirstVlanId = 0x1000,
    kItemSecondVlanId = 0x2000,
    kItemFirstPriority = 0x4000,
    kItemSecondPriority = 0x8000,
};
constexpr uint16_t kDestinationItems =
    kItemDestinationIp | kItemDestinationMac | kItemDestinationPort;
constexpr uint16_t kVlanItems =
    kItemFirstVlanId | kItemSecondVlanId | kItemFirstPriority | kItemSecondPriority;

struct Item {
    uint16_t code;
    int stepWord;
};
constexpr Item kItems[] = {
    {kItemDestinationIp, CFlow::kStepDestinationIp},
    {kItemSourceIp, CFlow::kStepSourceIp},
    {kItemDestinationMac, CFlow::kStepDestinationMac},
    {kItemSourceMac, CFlow::kStepSourceMac},
    {kItemDestinationPort, CFlow::kStepDestinationPort},
    {kItemSourcePort, CFlow::kStepSourcePort},
    {kItemFirstVlanId, CFlow::kStepVlanId},
    {kItemSecondVlanId, CFlow::kStepSecondVlanId},
    {kItemFirstPriority, CFlow::kStepVlanPriority},
    {kItemSecondPriority, CFlow::kStepSecondVlanPriority},
};
// The steps whose decrement a cyclic IPv6 flow refuses.
constexpr int kCheckedSteps[] = {CFlow::kStepSourceIp,        CFlow::kStepDestinationIp,
                                 CFlow::kStepDestinationMac,  CFlow::kStepSourceMac,
                                 CFlow::kStepDestinationPort, CFlow::kStepSourcePort};

constexpr size_t kMostFields = 2;
constexpr uint8_t kEnabled = 1;
constexpr uint16_t kAddressWidth = 4, kMacWidth = 6, kPortWidth = 2;
constexpr uint32_t kBitsPerByte = 8;
constexpr uint32_t kLinkHeaderBytes = 14;
constexpr uint32_t kIPv6HeaderBytes = 40;
constexpr uint32_t kSourceAddressBits = 64, kDestinationAddressBits = 192;
constexpr uint32_t kBitsPerTag = 32;
constexpr uint32_t kSourceMacBits = 48;
constexpr uint32_t kTagTypeBytes = 2;
constexpr uint32_t kLargestOffset = 1024;
constexpr uint8_t kLargestAddressOffset = 127, kLargestMacOffset = 47;
constexpr uint64_t kLargestStep = 255;
constexpr uint32_t kMacStepMask = 0xFFFFFF;
constexpr uint32_t kAddressBits = 128;
constexpr uint32_t kLastWindowByte = 11;
// The learning frame's own addresses.
constexpr uint32_t kLearningSourceBits = 176, kLearningDestinationBits = 304;

void SetStart(BKVFD& vfd, const uint8_t* bytes, size_t width) {
    std::memset(vfd.ucPattern, 0, sizeof vfd.ucPattern);
    std::memcpy(vfd.ucPattern, bytes, width);
}

uint64_t StartValue(const BKVFD& vfd) {
    uint64_t value = 0;
    for (uint8_t byte : vfd.ucPattern) {
        value = value << kBitsPerByte | byte;
    }
    return value >> (kBitsPerByte * (sizeof vfd.ucPattern - vfd.uiRange));
}

uint64_t ShiftedStep(const BKVFD& vfd) {
    return uint64_t{vfd.ucStepValue} << (kBitsPerByte * vfd.ucStepShift);
}

void RaiseText(const std::ostringstream& text, int32_t severity = kSeverityError) {
    RaiseStreamError(text, severity, kErrorConfiguration);
}

} // namespace

bool CIPv6Flow::CheckDecrementAndSkipSubnet() {
    if (mHighDensity == 0 || !mTxPort->IsGigaloftEthernetOrPosPort()) {
        return false;
    }
    if (mSkipSpecialAddress != 0) {
        std::ostringstream text;
        text << ipv6text::kSkipSubnet << ipv6text::kSkipSubnetFlow << mName
             << ipv6text::kSkipSubnetTail;
        RaiseText(text);
    }
    if (std::ranges::any_of(kCheckedSteps, [this](int word) { return mSteps[word] < 0; })) {
        std::ostringstream text;
        text << ipv6text::kDecrement << mName << ipv6text::kDecrementTail;
        RaiseText(text);
    }
    return true;
}

void CIPv6Flow::ClampVfdCount(BKVFD& vfd) {
    const uint64_t step = ShiftedStep(vfd);
    if (step == 0) {
        return;
    }
    const uint64_t largest = vfd.uiRange >= sizeof(uint64_t)
                                 ? ~uint64_t{0}
                                 : (uint64_t{1} << (kBitsPerByte * vfd.uiRange)) - 1;
    const uint64_t room = largest - std::min(StartValue(vfd), largest);
    // count x step + start > largest, without the product overflowing.
    if (uint64_t{vfd.ulCycleCount} > room / step) {
        const uint64_t count = room / step;
        vfd.ulCycleCount = count == 0 ? 1 : static_cast<uint32_t>(count);
    }
}

void CIPv6Flow::WarnNetworkIncrement(uint32_t prefixPosition, uint64_t step, const BKVFD& vfd) {
    if (prefixPosition == 0) {
        return;
    }
    const uint32_t hostBits = kBitsPerByte * vfd.uiRange - prefixPosition;
    const uint64_t host = StartValue(vfd) & ((uint64_t{1} << hostBits) - 1);
    const uint64_t shifted = step << (kBitsPerByte * vfd.ucStepShift);
    const long double reach =
        static_cast<long double>(host) +
        static_cast<long double>(vfd.ulCycleCount) * static_cast<long double>(shifted);
    if (reach <= static_cast<long double>(uint64_t{1} << hostBits)) {
        return;
    }
    CTestCore* test = CurrentTest();
    if (test != nullptr && test->WarningShown(CTestCore::kNetworkIncrementQuestion)) {
        return;
    }
    if (test != nullptr) {
        test->MarkWarningShown(CTestCore::kNetworkIncrementQuestion);
    }
    RaiseFlowError(ipv6text::kNetworkIncrement, kSeverityQuestion, kErrorConfiguration, true);
}

void CIPv6Flow::PlaceVfdInAddress(uint8_t bitOffset, uint64_t& step, bool sourceSide, BKVFD& vfd) {
    const FlowIPv6NetworkEntry* network = sourceSide ? SourceNetwork() : DestinationNetwork();
    uint32_t prefix = 0;
    if (network == nullptr) {
        RaiseFlowError(std::string(ipv6text::kTheFlow) + mName +
                           std::string(ipv6text::kNoNetworkDefined),
                       kSeverityError, kErrorConfiguration, true);
    } else {
        prefix = network->prefixLength & 0xFF;
    }
    const uint8_t* address = sourceSide ? Common().SourceIP : Common().DestinationIP;
    const uint32_t width = vfd.uiRange;
    uint32_t prefixPosition = 0;
    if (bitOffset / kBitsPerByte <= kLastWindowByte) {
        const uint32_t q = kAddressBits - kBitsPerByte * (width + bitOffset / kBitsPerByte);
        vfd.uiOffset = static_cast<uint16_t>(vfd.uiOffset + q);
        step <<= bitOffset % kBitsPerByte;
        SetStart(vfd, address + q / kBitsPerByte, width);
        if (q <= prefix && prefix < q + kBitsPerByte * width) {
            prefixPosition = prefix - q;
        }
    } else {
        const uint32_t inWindow = bitOffset - kBitsPerByte * (kLastWindowByte + 1);
        vfd.ucStepShift = static_cast<uint8_t>(inWindow / kBitsPerByte);
        step <<= inWindow % kBitsPerByte;
        SetStart(vfd, address, width);
        if (prefix < kBitsPerByte * width) {
            prefixPosition = prefix;
        }
    }
    WarnNetworkIncrement(prefixPosition, step, vfd);
}

void CIPv6Flow::BuildCyclicVfds(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                                uint8_t* secondInUse) {
    if (!CheckDecrementAndSkipSubnet()) {
        return;
    }
    BKVFD* records[] = {first, second};
    uint8_t* inUse[] = {firstInUse, secondInUse};
    for (size_t k = 0; k < kMostFields; ++k) {
        *records[k] = BKVFD{};
        *inUse[k] = 0;
    }
    const bool ports = mFlowType == kFlowIPv6Tcp || mFlowType == kFlowIPv6Udp;
    std::vector<uint16_t> items;
    uint16_t allCodes = 0;
    for (const Item& item : kItems) {
        const bool port = item.code == kItemDestinationPort || item.code == kItemSourcePort;
        if (mSteps[item.stepWord] > 0 && (!port || ports)) {
            items.push_back(item.code);
            allCodes = static_cast<uint16_t>(allCodes | item.code);
        }
    }
    const bool destinationVaried = (allCodes & kDestinationItems) != 0;
    const bool sourceVaried = (allCodes & ~kDestinationItems) != 0;
    if (items.size() > kMostFields) {
        std::ostringstream text;
        text << ipv6text::kIllegalCombination << ipv6text::kWasFound << mName << '\n'
             << ipv6text::kOnlyTwoFields << '\n';
        RaiseText(text);
        items.resize(kMostFields);
    }
    if (items.empty()) {
        return;
    }
    bool bothVaried = false;
    CheckSameVlanTag(bothVaried, allCodes);
    const uint32_t h = kLinkHeaderBytes;
    const uint32_t tags = mVlanTagged != 0 ? static_cast<uint32_t>(mStackedTags.size()) + 1 : 0;
    const uint32_t e = static_cast<uint32_t>(mExtensionLength) + kIPv6HeaderBytes;
    const StreamIPv6& common = Common();

    for (size_t i = 0; i < items.size(); ++i) {
        BKVFD& vfd = *records[i];
        const uint16_t code = items[i];
        vfd.ucType = static_cast<uint8_t>(i + 1);
        vfd.ucMode = kEnabled;
        const bool destination = (code & kDestinationItems) != 0;
        vfd.ulCycleCount = VariationValueCount(!destination, sourceVaried, destinationVaried);
        if ((code & kVlanItems) != 0) {
            VlanVfdKind kind = kVfdFirstVlanId;
            if (code == kItemSecondVlanId) {
                kind = kVfdSecondVlanId;
            } else if (code == kItemFirstPriority) {
                kind = kVfdFirstPriority;
            } else if (code == kItemSecondPriority) {
                kind = kVfdSecondPriority;
            }
            BuildVlanVfd(kind, &vfd, bothVaried, static_cast<uint32_t>(mStackedTags.size()));
            vfd.uiOffset = static_cast<uint16_t>(vfd.uiOffset + kBitsPerByte * (h - kTagTypeBytes));
            *inUse[i] = 1;
            continue;
        }
        uint64_t step = 0;
        switch (code) {
        case kItemSourceIp:
        case kItemDestinationIp: {
            const bool source = code == kItemSourceIp;
            vfd.uiOffset = static_cast<uint16_t>(
                kBitsPerByte * h + (source ? kSourceAddressBits : kDestinationAddressBits) +
                kBitsPerTag * tags);
            vfd.uiRange = kAddressWidth;
            step = static_cast<uint64_t>(
                std::llabs(mSteps[source ? kStepSourceIp : kStepDestinationIp]));
            const auto offset = static_cast<uint8_t>((source ? mBitOffset : mBitOffset2) & 0xFF);
            if (offset > kLargestAddressOffset) {
                RaiseFlowError(std::string(ipv6text::kIllegalOffset) + mName, kSeverityError,
                               kErrorConfiguration, true);
            }
            PlaceVfdInAddress(offset, step, source, vfd);
            break;
        }
        case kItemSourceMac:
        case kItemDestinationMac: {
            const bool source = code == kItemSourceMac;
            vfd.uiOffset = static_cast<uint16_t>(source ? kSourceMacBits : 0);
            vfd.uiRange = kMacWidth;
            step = static_cast<uint32_t>(mSteps[source ? kStepSourceMac : kStepDestinationMac]) &
                   kMacStepMask;
            SetStart(vfd, source ? common.SourceMAC : common.DestinationMAC, kMacWidth);
            const uint8_t offset = source ? mIPv6BitOffset : mIPv6BitOffset2;
            if (offset > kLargestMacOffset) {
                RaiseFlowError(std::string(ipv6text::kIllegalOffset) + mName, kSeverityError,
                               kErrorConfiguration, true);
            }
            vfd.ucStepShift = static_cast<uint8_t>(offset / kBitsPerByte);
            step <<= offset % kBitsPerByte;
            break;
        }
        default: { // the transport ports
            const bool source = code == kItemSourcePort;
            const uint32_t at = h + 4 * tags + e + (source ? 0 : kPortWidth);
            vfd.uiOffset = static_cast<uint16_t>(kBitsPerByte * at);
            vfd.uiRange = kPortWidth;
            step = static_cast<uint64_t>(
                std::llabs(mSteps[source ? kStepSourcePort : kStepDestinationPort]));
            uint8_t start[kPortWidth];
            WriteBigEndian16(start, source ? BaseSourcePort() : BaseDestinationPort());
            SetStart(vfd, start, kPortWidth);
            break;
        }
        }
        if (vfd.uiOffset > kLargestOffset) {
            RaiseFlowError(std::string(ipv6text::kIllegalBitOffset) + mName +
                               std::string(ipv6text::kIllegalBitOffsetTail),
                           kSeverityError, kErrorConfiguration, true);
        }
        if (step > kLargestStep) {
            std::ostringstream text;
            text << ipv6text::kStepTooLarge << mName << ipv6text::kStepTooLargeTail << '\n';
            RaiseText(text);
        }
        vfd.ucStepValue = static_cast<uint8_t>(step);
        ClampVfdCount(vfd);
        vfd.uiBlockCount = destination ? mSecondStutterCount : mStutterCount;
        *inUse[i] = 1;
    }
}

void CIPv6Flow::BuildCyclicArpVfdsIPv6(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                                       uint8_t* secondInUse, bool reverse, const StreamIPv6* record,
                                       const StreamIPv6VLAN* taggedRecord) {
    if (mHighDensity == 0 || !mTxPort->IsGigaloftEthernetOrPosPort() || mRxPorts.empty() ||
        !mRxPorts.front()->IsGigaloftEthernetOrPosPort()) {
        return;
    }
    if (mCastType == kFlowCastMulticast) {
        std::ostringstream text;
        text << "Flow " << mName << ipv6text::kMulticastCyclic << ipv6text::kCyclicNotSupported;
        RaiseText(text, kSeverityWarning);
    }
    CTestCore* test = CurrentTest();
    if (test == nullptr || !test->CyclicArp()) {
        return;
    }
    BKVFD* records[] = {first, second};
    uint8_t* inUse[] = {firstInUse, secondInUse};
    for (size_t k = 0; k < kMostFields; ++k) {
        *records[k] = BKVFD{};
        *inUse[k] = 0;
    }
    if (!CanRunCyclicArp(reverse)) {
        return;
    }
    std::vector<uint16_t> items;
    for (const Item& item :
         {Item{kItemSourceIp, kStepSourceIp}, Item{kItemDestinationIp, kStepDestinationIp},
          Item{kItemSourceMac, kStepSourceMac}, Item{kItemDestinationMac, kStepDestinationMac}}) {
        if (mSteps[item.stepWord] > 0) {
            items.push_back(item.code);
        }
    }
    if ((mSteps[kStepDestinationIp] <= 0 && reverse) || items.empty()) {
        return;
    }
    if (items.size() > kMostFields) {
        std::ostringstream text;
        text << ipv6text::kIllegalCombination << ipv6text::kWassFound << mName << '\n'
             << ipv6text::kOnlyTwoFields << '\n';
        RaiseText(text);
        items.resize(kMostFields);
    }
    const bool tagged = reverse ? IsValidVlanId(mVlanId) : mVlanTagged != 0;
    const StreamIPv6* learning = record;
    StreamIPv6 fromTagged{};
    if (tagged && taggedRecord != nullptr) {
        // The tagged record shares the untagged record's fields up to its VLAN fields.
        std::memcpy(&fromTagged, taggedRecord, sizeof fromTagged);
        learning = &fromTagged;
    }
    const uint32_t tagBits = tagged ? kBitsPerTag : 0;
    // The side each item counts on: the table's side, turned round for the reverse direction.
    const auto sideOf = [reverse](uint16_t code) {
        const bool tableSource = code == kItemSourceIp || code == kItemSourceMac;
        const bool tableSide = reverse ? code != kItemSourceIp : tableSource;
        return reverse ? !tableSide : tableSide;
    };
    bool sourceVaried = false, destinationVaried = false;
    for (uint16_t code : items) {
        (sideOf(code) ? sourceVaried : destinationVaried) = true;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        BKVFD& vfd = *records[i];
        const uint16_t code = items[i];
        vfd.ucType = static_cast<uint8_t>(i + 1);
        vfd.ucMode = kEnabled;
        if (code == kItemDestinationMac && !reverse) {
            continue;
        }
        if (code == kItemSourceMac && reverse) {
            return;
        }
        const bool source = sideOf(code);
        vfd.ulCycleCount = VariationValueCount(source, sourceVaried, destinationVaried);
        uint64_t step = 0;
        if (code == kItemSourceIp || code == kItemDestinationIp) {
            // Forward: the source address in the frame's source field; reverse: swapped.
            const bool inSourceField = (code == kItemSourceIp) != reverse;
            vfd.uiOffset = static_cast<uint16_t>(
                (inSourceField ? kLearningSourceBits : kLearningDestinationBits) + tagBits);
            vfd.uiRange = kAddressWidth;
            step = static_cast<uint64_t>(
                std::llabs(mSteps[code == kItemSourceIp ? kStepSourceIp : kStepDestinationIp]));
            if (learning != nullptr) {
                SetStart(vfd, inSourceField ? learning->SourceIP : learning->DestinationIP,
                         kAddressWidth);
            }
            const auto offset = static_cast<uint8_t>((source ? mBitOffset : mBitOffset2) & 0xFF);
            if (offset > kLargestAddressOffset) {
                RaiseFlowError(std::string(ipv6text::kIllegalOffset) + mName, kSeverityError,
                               kErrorConfiguration, true);
            }
            PlaceVfdInAddress(offset, step, source, vfd);
        } else {
            vfd.uiOffset = static_cast<uint16_t>(kSourceMacBits);
            vfd.uiRange = kMacWidth;
            step = static_cast<uint32_t>(mSteps[reverse ? kStepDestinationMac : kStepSourceMac]) &
                   kMacStepMask;
            if (learning != nullptr) {
                SetStart(vfd, learning->SourceMAC, kMacWidth);
            }
            const uint8_t offset = source ? mIPv6BitOffset : mIPv6BitOffset2;
            if (offset > kLargestMacOffset) {
                RaiseFlowError(std::string(ipv6text::kIllegalOffset) + mName, kSeverityError,
                               kErrorConfiguration, true);
            }
            vfd.ucStepShift = static_cast<uint8_t>(offset / kBitsPerByte);
            step <<= offset % kBitsPerByte;
        }
        if (step > kLargestStep) {
            std::ostringstream text;
            text << ipv6text::kStepTooLarge << mName << ipv6text::kStepTooLargeTail << '\n';
            RaiseText(text);
        }
        vfd.ucStepValue = static_cast<uint8_t>(step);
        ClampVfdCount(vfd);
        vfd.uiBlockCount = 1;
        *inUse[i] = 1;
    }
}

} // namespace RillwayApi
