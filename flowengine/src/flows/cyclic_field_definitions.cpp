// The two variable field definitions of a high-density flow: which fields its steps vary, where
// each sits in the frame, its start value, its step and how many values the card steps through
// before the field would leave the address's host part. The flow's own frames and the learning
// frames of cyclic ARP requests each have their builder; both share the checks of an address
// field.
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flows/ethernet_flow.h"
#include "flows/flow.h"
#include "flows/flow_texts.h"
#include "ports/atm_port.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace RillwayApi {

namespace {

// Field-code bits of the steps.
enum FieldBit : uint16_t {
    kDestinationIpUp = 1,
    kDestinationIpDown = 2,
    kSourceIpUp = 4,
    kSourceIpDown = 8,
    kDestinationMacUp = 16,
    kDestinationMacDown = 32,
    kSourceMacUp = 64,
    kSourceMacDown = 128,
    kDestinationPortUp = 256,
    kDestinationPortDown = 512,
    kSourcePortUp = 1024,
    kSourcePortDown = 2048,
    kFirstVlanId = 4096,
    kSecondVlanId = 8192,
    kFirstPriority = 16384,
    kSecondPriority = 32768,
};
constexpr uint16_t kSourceSideBits = kSourceIpUp | kSourceIpDown | kSourceMacUp | kSourceMacDown |
                                     kSourcePortUp | kSourcePortDown | kFirstVlanId |
                                     kFirstPriority | kSecondVlanId | kSecondPriority;
constexpr uint16_t kDestinationSideBits = kDestinationIpUp | kDestinationIpDown |
                                          kDestinationMacUp | kDestinationMacDown |
                                          kDestinationPortUp | kDestinationPortDown;
constexpr uint16_t kMacBits =
    kDestinationMacUp | kDestinationMacDown | kSourceMacUp | kSourceMacDown;
constexpr uint16_t kPortBits =
    kDestinationPortUp | kDestinationPortDown | kSourcePortUp | kSourcePortDown;
constexpr uint16_t kVlanBits = kFirstVlanId | kSecondVlanId | kFirstPriority | kSecondPriority;
// The kinds of the VLAN fields a flow builds.
constexpr int kFirstVlanIdField = 0, kSecondVlanIdField = 1, kFirstPriorityField = 2,
              kSecondPriorityField = 3;
static_assert(kSecondPriorityField == CEthernetFlow::kVfdSecondPriority);

constexpr size_t kMostFields = 2;
constexpr uint8_t kIncrementMode = 1;
constexpr uint32_t kMacStepMask = 0x00FFFFFF;
constexpr uint64_t kLargestStepByte = 255;
constexpr uint32_t kBitsPerByte = 8;
constexpr uint32_t kAddressBits = 32;
constexpr uint32_t kTagBits = 32;
constexpr uint16_t kIpRange = 4, kMacRange = 6, kPortRange = 2;
// Bit positions inside the IPv4 header and behind it (a 20-byte IPv4 header).
constexpr uint32_t kIpSourceBits = 96, kIpDestinationBits = 128, kSourcePortBits = 160,
                   kDestinationPortBits = 176;
constexpr uint32_t kMacBitsLength = 48;
// The TPID and the tag control field in front of a VLAN field's place.
constexpr uint32_t kTagTypeBytes = 2;
// Where a StreamIP-shaped record keeps the ports of a UDP or TCP stream.
constexpr size_t kRecordSourcePort = 76, kRecordDestinationPort = 78;
static_assert(offsetof(StreamUDP, UDPSrc) == kRecordSourcePort &&
              offsetof(StreamUDP, UDPDest) == kRecordDestinationPort &&
              offsetof(StreamTCP, SourcePort) == kRecordSourcePort &&
              offsetof(StreamTCP, DestPort) == kRecordDestinationPort &&
              offsetof(StreamRTP, UDPSrc) == kRecordSourcePort);

// The learning frame is an untagged or tagged IPv4 frame with fixed places.
constexpr uint16_t kArpFrameSourceIpBits = 208, kArpFrameDestinationIpBits = 240,
                   kArpFrameSourceMacBits = 48, kArpFrameTagBits = 32;

// Link headers of the cards that do not carry Ethernet frames.
constexpr int32_t kFourByteLinkCards[] = {41, 48, 56, 57, 58, 65};
constexpr uint32_t kFourByteLink = 4, kEthernetLink = 14, kLabelEntryBytes = 4;
// The ATM cards whose link header follows the encapsulation of the flow's VC.
constexpr int32_t kFirstVcLinkCard = 59, kLastVcLinkCard = 62;
struct VcLink {
    uint8_t encapsulation;
    uint32_t length;
    uint32_t macBits;
};
constexpr VcLink kVcLinks[] = {
    {kAtmEncapLlcRouted, 8, 0},
    {kAtmEncapLlcBridged, 24, 80},
    {kAtmEncapVcMuxBridged, 16, 16},
};

bool IsVcLinkCard(int32_t card) { return card >= kFirstVcLinkCard && card <= kLastVcLinkCard; }

constexpr char kCyclicTxPortLead[] = "Cyclic flows: Tx Port ";
constexpr char kArpTxPortLead[] = "Virtual Cyclic ARP flows: Tx Port ";

bool Has(uint32_t code, uint32_t bits) { return (code & bits) != 0; }

uint32_t SignBits(int32_t step, uint32_t up, uint32_t down) {
    return step > 0 ? up : (step < 0 ? down : 0);
}

uint64_t Magnitude(int32_t step) { return static_cast<uint64_t>(std::llabs(step)); }

uint64_t Pattern(const BKVFD& vfd) {
    uint64_t value = 0;
    for (uint16_t i = 0; i < vfd.uiRange && i < sizeof vfd.ucPattern; ++i) {
        value = value << kBitsPerByte | vfd.ucPattern[i];
    }
    return value;
}

void SetPattern(BKVFD& vfd, const uint8_t* bytes, uint16_t range) {
    vfd.uiRange = range;
    std::memcpy(vfd.ucPattern, bytes, range);
}

void SetPortPattern(BKVFD& vfd, uint16_t port) {
    const uint8_t bytes[] = {static_cast<uint8_t>(port >> kBitsPerByte),
                             static_cast<uint8_t>(port)};
    SetPattern(vfd, bytes, kPortRange);
}

uint16_t ReadRecordPort(const void* record, size_t at) {
    uint16_t port = 0;
    std::memcpy(&port, static_cast<const uint8_t*>(record) + at, sizeof port);
    return port;
}

// The set bits of a code from the lowest up.
std::vector<uint16_t> FieldsOf(uint32_t code) {
    std::vector<uint16_t> fields;
    for (uint32_t bit = 1; bit <= kSecondPriority; bit <<= 1) {
        if (Has(code, bit)) {
            fields.push_back(static_cast<uint16_t>(bit));
        }
    }
    return fields;
}

// The number of values that fit between u and H in steps of s, at most `wanted`.
uint64_t FittingCount(uint64_t wanted, uint64_t start, uint64_t hostMask, uint64_t step) {
    if (wanted == 0 || step == 0 || start + (wanted - 1) * step <= hostMask) {
        return wanted;
    }
    return (hostMask - start) / step + 1;
}

} // namespace

std::optional<uint8_t> CFlow::VcEncapsulation() {
    const auto* atm = dynamic_cast<const CAtmPort*>(mTxPort);
    const int32_t vc = VcIndex();
    if (atm == nullptr || vc < 0 || static_cast<size_t>(vc) >= atm->Vcs().size()) {
        return std::nullopt;
    }
    return atm->Vcs()[static_cast<size_t>(vc)]->entry.encapsulation;
}

CFlow::LinkHeader CFlow::LinkHeaderLength() {
    LinkHeader link;
    const int32_t card = mTxPort != nullptr ? mTxPort->CardType() : 0;
    if (std::find(std::begin(kFourByteLinkCards), std::end(kFourByteLinkCards), card) !=
        std::end(kFourByteLinkCards)) {
        link.length = kFourByteLink;
    } else if (IsVcLinkCard(card)) {
        const std::optional<uint8_t> encapsulation = VcEncapsulation();
        const auto* row = std::find_if(
            std::begin(kVcLinks), std::end(kVcLinks),
            [&encapsulation](const VcLink& r) { return encapsulation == r.encapsulation; });
        if (row != std::end(kVcLinks)) {
            link.length = row->length;
            link.macBits = row->macBits;
        }
    } else {
        link.length = kEthernetLink;
    }
    if (IsMplsFlow()) {
        link.length += kLabelEntryBytes * static_cast<uint32_t>(std::max(0, MplsLabelCount()));
    }
    return link;
}

uint32_t CFlow::VariationValueCount(bool source, bool sourceVaried, bool destinationVaried) const {
    if (sourceVaried && destinationVaried) {
        return (source ? CyclicVariableCount() : CyclicSecondVariableCount()) + 1;
    }
    if (sourceVaried) {
        return CyclicVariableCount() + 1;
    }
    return destinationVaried ? CyclicSecondVariableCount() + 1 : 1;
}

uint32_t CFlow::VlanFieldBitOffset(int variation) {
    if (!IsHighDensity()) {
        return 0;
    }
    const bool varies =
        variation == 1 ? CyclicSecondVariableCount() != 0 && (mSteps[kStepSecondVlanId] != 0 ||
                                                              mSteps[kStepSecondVlanPriority] != 0)
                       : CyclicVariableCount() != 0 &&
                             (mSteps[kStepVlanId] != 0 || mSteps[kStepVlanPriority] != 0);
    return varies ? kBitsPerByte * LinkHeaderLength().length : 0;
}

bool CFlow::VariesOwnVlanTag() const {
    return IsHighDensity() && mVlanTagIndex == 0 && mVlanTagIndex2 == 0 &&
           (mSteps[kStepVlanId] > 0 || mSteps[kStepVlanPriority] > 0 ||
            mSteps[kStepSecondVlanId] > 0 || mSteps[kStepSecondVlanPriority] > 0);
}

int64_t CFlow::LearningSteps(int32_t& sourceMacStep, int32_t& vlanStep) const {
    sourceMacStep = mSteps[kStepSourceMac];
    vlanStep = 0;
    if (mVlanTagIndex == 0) {
        vlanStep = mSteps[kStepVlanId];
    } else if (mVlanTagIndex2 == 0) {
        vlanStep = mSteps[kStepSecondVlanId];
    }
    return int64_t{sourceMacStep} + vlanStep;
}

bool CFlow::CanRunCyclicArp(bool destinationSide) {
    bool can = true;
    const auto refuse = [&](const std::string& tail) {
        std::ostringstream text;
        text << "Flow " << mName << tail;
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
        can = false;
    };
    for (int word : {kStepVlanId, kStepVlanPriority, kStepSecondVlanId, kStepSecondVlanPriority}) {
        if (mSteps[word] > 0) {
            refuse(" can not have varied vlan id/priority to run cyclic arp.");
        }
    }
    if (mSteps[kStepDestinationPort] != 0 || mSteps[kStepSourcePort] != 0) {
        refuse(" can not have varied port to run cyclic arp.");
    }
    const std::string illegalMode = " on port " + (mTxPort != nullptr ? mTxPort->Name() : "") +
                                    " has illegal IP Manipulation Mode to run cyclic arp.";
    if (mSteps[kStepDestinationMac] != 0) {
        refuse(illegalMode);
    }
    if (destinationSide) {
        can = can && mSteps[kStepDestinationIp] != 0;
    } else if (mSteps[kStepSourceIp] == 0) {
        if (mSteps[kStepSourceMac] != 0) {
            refuse(illegalMode);
        }
        can = false;
    }
    return can;
}

std::optional<CFlow::VfdLimits> CFlow::CheckVfdField(BKVFD& vfd, const VfdAddressField& field) {
    VfdLimits limits;
    uint32_t fixed = 0;
    // 1. The network the start address lies in gives the prefix; the larger of it and the
    // side's bit mask stays fixed.
    if (field.lookUp) {
        const uint8_t* network = nullptr;
        if (field.networks != nullptr) {
            std::vector<const uint8_t*> entries;
            for (const FlowIPv4NetworkEntry* entry : field.networks->Networks()) {
                entries.push_back(reinterpret_cast<const uint8_t*>(entry));
            }
            network = FindNetworkForAddress(entries, field.address);
        }
        if (network == nullptr) {
            RaiseFlowError("Internal Error: Cyclic flow support", kSeverityError, kErrorInternal,
                           true);
            return std::nullopt;
        }
        const uint32_t mask =
            ReadBigEndian32(reinterpret_cast<const FlowIPv4NetworkEntry*>(network)->mask);
        limits.prefix =
            mask == 0 ? 0 : kAddressBits - static_cast<uint32_t>(std::countr_zero(mask));
        fixed = mask == 0 ? field.bitMask : std::max<uint32_t>(field.bitMask, limits.prefix);
    }
    const uint32_t width = kBitsPerByte * vfd.uiRange;
    if (fixed + mBitOffset >= width) {
        std::ostringstream text;
        text << "Cyclic flows: Bit mask or bit offset of Flow " << mName
             << "or netmask defined on its Tx port " << (mTxPort != nullptr ? mTxPort->Name() : "")
             << " is too large " << '\n';
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
        return std::nullopt; // no host bit is left to vary
    }
    // 2. Skip special address: the card keeps the address off the host part's end values.
    if (field.ip) {
        vfd.ucSubnetAware = mSkipSpecialAddress;
        if (mSkipSpecialAddress != 0) {
            vfd.ucSubnetMaskLength = static_cast<uint8_t>(limits.prefix);
            if (mBitOffset != 0 || field.step > 1) {
                std::ostringstream text;
                text << field.skipSpecialLead << (mTxPort != nullptr ? mTxPort->Name() : "")
                     << " of Flow " << mName << " does not support bit offset capability nor "
                     << "variable step that is greater than 1 "
                     << "when \"skip special address\" feature is enabled" << '\n'
                     << "Bit offset will be set to 0 and "
                     << "variable step will be set to 1" << '\n';
                RaiseStreamError(text, kSeverityWarning, kErrorConfiguration);
            }
        }
    }
    // 3. The step must fit into what the bit mask and the bit offset leave.
    limits.hostMask = (uint64_t{1} << (width - fixed)) - 1;
    limits.start = Pattern(vfd) & limits.hostMask;
    const uint64_t shiftedMask = (uint64_t{1} << (width - fixed - mBitOffset)) - 1;
    if ((limits.start >> mBitOffset) + field.step > shiftedMask) {
        std::ostringstream text;
        text << "Cyclic flows: Variable step of Flow " << mName
             << " is too large with the current settings of bit mask "
             << "and bit offset" << '\n';
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
    return limits;
}

void CFlow::FinishVfdField(BKVFD& vfd, const VfdAddressField& field, const VfdLimits& limits) {
    const uint32_t width = kBitsPerByte * vfd.uiRange;
    if (field.ip && vfd.ucSubnetAware != 0 && vfd.ulCycleCount != 0) {
        const uint64_t allOnes = (uint64_t{1} << (width - limits.prefix)) - 1;
        if (limits.start + (uint64_t{vfd.ulCycleCount} - 1) * field.step == allOnes) {
            --vfd.ulCycleCount;
        }
    }
    vfd.ucStepShift = static_cast<uint8_t>(mBitOffset / kBitsPerByte);
    const uint64_t step = field.step << (mBitOffset % kBitsPerByte);
    if (step > kLargestStepByte) {
        std::ostringstream text;
        text << flowtext::kStepTooLarge << mName << " is larger than 255" << '\n';
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
    vfd.ucStepValue = static_cast<uint8_t>(step);
}

void CFlow::BuildCyclicVfds(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                            uint8_t* secondInUse) {
    if (CyclicVariableCount() == 0 && CyclicSecondVariableCount() == 0) {
        return;
    }
    BKVFD* definitions[] = {first, second};
    uint8_t* inUse[] = {firstInUse, secondInUse};
    for (size_t k = 0; k < kMostFields; ++k) {
        *definitions[k] = BKVFD{};
        *inUse[k] = 0;
    }

    // The field code of the steps the Tx card can vary.
    const int32_t card = mTxPort->CardType();
    uint32_t code = SignBits(mSteps[kStepDestinationIp], kDestinationIpUp, kDestinationIpDown) |
                    SignBits(mSteps[kStepSourceIp], kSourceIpUp, kSourceIpDown);
    // A VC card carries MAC addresses only in its bridged encapsulations.
    bool macsOnVc = false;
    if (IsVcLinkCard(card)) {
        const std::optional<uint8_t> encapsulation = VcEncapsulation();
        macsOnVc = encapsulation.has_value() && (*encapsulation == kAtmEncapLlcBridged ||
                                                 *encapsulation == kAtmEncapVcMuxBridged);
    }
    if (std::find(std::begin(kFourByteLinkCards), std::end(kFourByteLinkCards), card) ==
            std::end(kFourByteLinkCards) &&
        (!IsVcLinkCard(card) || macsOnVc)) {
        code |= SignBits(mSteps[kStepDestinationMac], kDestinationMacUp, kDestinationMacDown) |
                SignBits(mSteps[kStepSourceMac], kSourceMacUp, kSourceMacDown);
    }
    if (HasProtocolFeature(kFeatureUdpPayload) || HasProtocolFeature(kFeatureIpHeader)) {
        code |= SignBits(mSteps[kStepDestinationPort], kDestinationPortUp, kDestinationPortDown) |
                SignBits(mSteps[kStepSourcePort], kSourcePortUp, kSourcePortDown);
    }
    code |= (mSteps[kStepVlanId] > 0 ? kFirstVlanId : 0) |
            (mSteps[kStepSecondVlanId] > 0 ? kSecondVlanId : 0) |
            (mSteps[kStepVlanPriority] > 0 ? kFirstPriority : 0) |
            (mSteps[kStepSecondVlanPriority] > 0 ? kSecondPriority : 0);
    if (code == 0) {
        return;
    }
    bool bothVaried = false;
    CheckVlanVariations(bothVaried, static_cast<uint16_t>(code));

    std::vector<uint16_t> fields = FieldsOf(code);
    if (fields.size() > kMostFields) {
        std::ostringstream text;
        text << flowtext::kIllegalCombination << flowtext::kWasFoundOnFlow << mName << '\n'
             << "Only 2 fields can be varied at the same time" << '\n';
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
        fields.resize(kMostFields);
    }
    const bool sourceVaried = Has(code, kSourceSideBits);
    const bool destinationVaried = Has(code, kDestinationSideBits);

    const LinkHeader link = LinkHeaderLength();
    const uint32_t tags = VlanStackCount();
    const bool tagged = mVlanTagged != 0;
    const uint32_t network = kBitsPerByte * link.length;
    const uint32_t ipAt = tagged ? network + kTagBits * tags + kTagBits : network;
    const uint32_t portAt = tagged ? network + kTagBits * (tags + 1) : network;
    const auto* header = static_cast<const StreamIP*>(HeaderRecord());
    if (header == nullptr) {
        return; // a flow without a header record has no field to vary
    }
    const bool withPorts =
        HasProtocolFeature(kFeatureUdpPayload) || HasProtocolFeature(kFeatureIpHeader);

    for (size_t k = 0; k < fields.size(); ++k) {
        BKVFD& vfd = *definitions[k];
        const uint16_t bit = fields[k];
        vfd.ucType = static_cast<uint8_t>(k + 1);
        vfd.ucMode = kIncrementMode;
        if (Has(bit, kVlanBits)) {
            int kind = kFirstVlanIdField;
            if (bit == kSecondVlanId) {
                kind = kSecondVlanIdField;
            } else if (bit == kFirstPriority) {
                kind = kFirstPriorityField;
            } else if (bit == kSecondPriority) {
                kind = kSecondPriorityField;
            }
            if (!BuildVlanField(kind, &vfd, bothVaried, tags)) {
                vfd = BKVFD{};
                continue;
            }
            vfd.uiOffset =
                static_cast<uint16_t>(vfd.uiOffset + kBitsPerByte * (link.length - kTagTypeBytes));
            *inUse[k] = 1;
            continue;
        }

        const bool sourceField = Has(bit, kSourceSideBits);
        VfdAddressField field;
        field.skipSpecialLead = kCyclicTxPortLead;
        if (Has(bit, kSourceIpUp | kSourceIpDown)) {
            vfd.uiOffset = static_cast<uint16_t>(ipAt + kIpSourceBits);
            SetPattern(vfd, header->SourceIP, kIpRange);
            field = {true,
                     header->SourceIP,
                     mTxPort,
                     true,
                     mSourceBitMask,
                     Magnitude(mSteps[kStepSourceIp]),
                     kCyclicTxPortLead};
        } else if (Has(bit, kDestinationIpUp | kDestinationIpDown)) {
            vfd.uiOffset = static_cast<uint16_t>(ipAt + kIpDestinationBits);
            SetPattern(vfd, header->DestinationIP, kIpRange);
            const bool unicast = !IsMulticastFlow();
            field = {true,
                     header->DestinationIP,
                     mRxPorts.empty() ? nullptr : mRxPorts.front(),
                     unicast,
                     mDestinationBitMask,
                     Magnitude(mSteps[kStepDestinationIp]),
                     kCyclicTxPortLead};
        } else if (Has(bit, kMacBits)) {
            const bool sourceMac = Has(bit, kSourceMacUp | kSourceMacDown);
            vfd.uiOffset = static_cast<uint16_t>(link.macBits + (sourceMac ? kMacBitsLength : 0));
            SetPattern(vfd, sourceMac ? header->SourceMAC : header->DestinationMAC, kMacRange);
            const int32_t step = mSteps[sourceMac ? kStepSourceMac : kStepDestinationMac];
            field.step = static_cast<uint32_t>(step) & kMacStepMask;
        } else if (Has(bit, kPortBits)) {
            const bool sourcePort = Has(bit, kSourcePortUp | kSourcePortDown);
            vfd.uiOffset = static_cast<uint16_t>(
                portAt + (sourcePort ? kSourcePortBits : kDestinationPortBits));
            SetPortPattern(vfd, withPorts
                                    ? ReadRecordPort(header, sourcePort ? kRecordSourcePort
                                                                        : kRecordDestinationPort)
                                    : 0);
            field.step = Magnitude(mSteps[sourcePort ? kStepSourcePort : kStepDestinationPort]);
        }

        const std::optional<VfdLimits> limits = CheckVfdField(vfd, field);
        if (!limits) {
            continue;
        }
        // The card's number of values: what the variation asks, cut where the host part ends.
        if (mTxPort->IsGigaloftOrDelta110FamilyCard()) {
            vfd.ulCycleCount = static_cast<uint32_t>(
                FittingCount(VariationValueCount(sourceField, sourceVaried, destinationVaried),
                             limits->start, limits->hostMask, field.step));
        } else {
            vfd.ulCycleCount = static_cast<uint32_t>(FittingCount(
                uint64_t{CyclicVariableCount()} + 1, limits->start, limits->hostMask, field.step));
        }
        FinishVfdField(vfd, field, *limits);
        vfd.uiBlockCount = mStutterCount;
        if (destinationVaried && !sourceField) {
            vfd.uiBlockCount = mSecondStutterCount;
            vfd.ulCycleCount = CyclicSecondVariableCount() + 1;
        }
        vfd.ucEnableCarryChaining = 0;
        *inUse[k] = 1;
    }
}

void CFlow::BuildCyclicArpVfds(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                               uint8_t* secondInUse, bool destinationSide, const StreamIP* record,
                               const StreamIP* taggedRecord) {
    if (CyclicVariableCount() == 0 && CyclicSecondVariableCount() == 0) {
        return;
    }
    if (IsMulticastFlow()) {
        std::ostringstream text;
        text << "Flow " << mName << " is a multicast flow.  "
             << "Cyclic flows option is currently not supported.";
        RaiseStreamError(text, kSeverityWarning, kErrorConfiguration);
    }
    BKVFD* definitions[] = {first, second};
    uint8_t* inUse[] = {firstInUse, secondInUse};
    const CTestCore* test = CurrentTest();
    RW_CPort* rx = mRxPorts.empty() ? nullptr : mRxPorts.front();
    if (test != nullptr && test->CyclicArp() && mTxPort->IsGigaloftEthernetOrDelta110Card() &&
        rx != nullptr && rx->IsGigaloftEthernetOrDelta110Card()) {
        for (size_t k = 0; k < kMostFields; ++k) {
            *definitions[k] = BKVFD{};
            *inUse[k] = 0;
        }
        if (!CanRunCyclicArp(destinationSide)) {
            return;
        }
    }

    // The fields varied upwards; the destination side needs a rising destination address.
    const uint32_t code = (mSteps[kStepSourceIp] > 0 ? kSourceIpUp : 0) |
                          (mSteps[kStepDestinationIp] > 0 ? kDestinationIpUp : 0) |
                          (mSteps[kStepSourceMac] > 0 ? kSourceMacUp : 0) |
                          (mSteps[kStepDestinationMac] > 0 ? kDestinationMacUp : 0);
    if (destinationSide && mSteps[kStepDestinationIp] <= 0) {
        return;
    }
    std::vector<uint16_t> fields = FieldsOf(code);
    if (fields.size() > kMostFields) {
        std::ostringstream text;
        text << flowtext::kIllegalCombination << "wass found on flow " << mName
             << "Only 2 fields can be varied at the same time";
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
        fields.resize(kMostFields);
    }
    const bool sourceVaried = Has(code, kSourceIpUp | kSourceMacUp);
    const bool destinationVaried = Has(code, kDestinationIpUp | kDestinationMacUp);
    const bool tagged = destinationSide ? IsValidVlanId(mVlanId) : mVlanTagged != 0;
    const StreamIP* frame = tagged && taggedRecord != nullptr ? taggedRecord : record;
    const uint16_t tagBits = tagged ? kArpFrameTagBits : 0;

    for (size_t k = 0; k < fields.size(); ++k) {
        BKVFD& vfd = *definitions[k];
        const uint16_t bit = fields[k];
        vfd.ucType = static_cast<uint8_t>(k + 1);
        vfd.ucMode = kIncrementMode;
        VfdAddressField field;
        field.skipSpecialLead = kArpTxPortLead;
        bool sourceField = false; // f of the group-G count
        if (bit == kDestinationIpUp || bit == kSourceIpUp) {
            const bool destinationIp = bit == kDestinationIpUp;
            // The reverse frame carries the flow's destination at the frame's source place.
            const bool atFrameSource = destinationIp == destinationSide;
            vfd.uiOffset = static_cast<uint16_t>(
                (atFrameSource ? kArpFrameSourceIpBits : kArpFrameDestinationIpBits) + tagBits);
            const uint8_t* start = atFrameSource ? frame->SourceIP : frame->DestinationIP;
            SetPattern(vfd, start, kIpRange);
            RW_CPort* networks = destinationIp ? rx : mTxPort;
            field = {true,
                     start,
                     networks,
                     !destinationIp || !IsMulticastFlow(),
                     destinationIp ? mDestinationBitMask : mSourceBitMask,
                     Magnitude(mSteps[destinationIp ? kStepDestinationIp : kStepSourceIp]),
                     kArpTxPortLead};
            sourceField = !destinationIp;
        } else if ((bit == kDestinationMacUp && destinationSide) ||
                   (bit == kSourceMacUp && !destinationSide)) {
            vfd.uiOffset = kArpFrameSourceMacBits;
            SetPattern(vfd, frame->SourceMAC, kMacRange);
            const int32_t step = mSteps[destinationSide ? kStepDestinationMac : kStepSourceMac];
            field.step = static_cast<uint32_t>(step) & kMacStepMask;
            sourceField = !destinationSide;
        } else {
            continue; // the learning frame has no place for this field
        }

        const std::optional<VfdLimits> limits = CheckVfdField(vfd, field);
        if (!limits) {
            continue;
        }
        const uint64_t c = CyclicVariableCount();
        if (mTxPort->IsGigaloftOrDelta110FamilyCard()) {
            vfd.ulCycleCount = static_cast<uint32_t>(
                FittingCount(VariationValueCount(sourceField, sourceVaried, destinationVaried),
                             limits->start, limits->hostMask, field.step));
        } else if (limits->start + c * field.step <= limits->hostMask) {
            vfd.ulCycleCount =
                destinationSide ? CyclicSecondVariableCount() + 1 : CyclicVariableCount() + 1;
        } else {
            vfd.ulCycleCount =
                static_cast<uint32_t>((limits->hostMask - limits->start) / field.step + 1);
        }
        FinishVfdField(vfd, field, *limits);
        vfd.uiBlockCount = 1;
        *inUse[k] = 1;
    }
}

} // namespace RillwayApi
