// Learning streams of an Ethernet port whose device under test routes: for every flow the port
// receives, streams in the reverse direction (from the flow's destination back to its source,
// through the network's gateway) keep the device's address tables filled between iterations. They
// follow the port's transmit streams: one template stream, copies of it and one array request per
// field whose values differ.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "flows/flow.h"
#include "model/learning_parameters.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace RillwayApi {

namespace {

constexpr int32_t kLayer3DutType = 3;
constexpr uint32_t kNoLearningTrainingMethod = 1;

// Array field codes of the learning streams.
enum : uint32_t {
    kFieldSourceMacLow = 1,
    kFieldDestinationIp = 4,
    kFieldSourceIp = 5,
    kFieldNetmask = 6,
    kFieldGateway = 7,
    kFieldVlanTag = 23,
    kFieldSourceMacHigh = 38,
    kFieldSourceMacHighLegacy = 518,
};
// Cards that take the high MAC bytes under the legacy code.
constexpr int32_t kLegacyMacHighCards[] = {23, 24, 40, 68};
// Cards 40 and 68 extend their learning streams when the test learns.
constexpr int32_t kLearningExtensionCards[] = {40, 68};

constexpr uint8_t kProtocolIp = 2, kProtocolIpVlan = 6;
constexpr uint16_t kLengthIp = 52, kLengthIpVlan = 56;
// The MAC step keeps these bits of its word (the top one as the sign).
constexpr uint32_t kMacStepMask = 0x80FFFFFF;
constexpr uint64_t kMac48Mask = 0xFFFFFFFFFFFFULL;
// A MAC address goes to the card as its low four bytes and its high two.
constexpr uint64_t kMacLowMask = 0xFFFFFFFF;
constexpr int kMacHighShift = 32;
constexpr uint32_t kLearningFrameRate = 31;
constexpr uint32_t kLearningTxMode = 1;
// The template a flow computes a learning stream's variable fields against.
constexpr uint16_t kVfdTemplateLength = 80;
constexpr std::array<uint8_t, 6> kVfdTemplateMac = {2, 2, 2, 2, 2, 2};
constexpr uint8_t kVfdTemplateTimeToLive = 10;

template <typename Codes> bool CodeIn(const Codes& codes, int32_t code) {
    return std::ranges::find(codes, code) != std::end(codes);
}

uint32_t Ipv4(const uint8_t* bytes) { return ReadBigEndian32(bytes); }

bool SameSubnet(uint32_t a, uint32_t b, uint32_t mask) { return (a & mask) == (b & mask); }

// The learning addresses of one stream.
struct LearningAddresses {
    uint32_t sourceIp = 0;
    uint64_t mac = 0;
    uint32_t destinationIp = 0;
    uint32_t gateway = 0;
    uint32_t netmask = 0;
    uint16_t vlan = 0;
};

} // namespace

// The learning streams of one kind (plain or tagged), in stream order, with the flow each was
// made from.
struct CEthernetPort::LearningList {
    std::vector<LearningAddresses> streams;
    std::vector<CFlow*> flows;

    size_t Size() const { return streams.size(); }
    template <typename Field> std::vector<uint32_t> Values(Field&& field) const {
        std::vector<uint32_t> values;
        values.reserve(streams.size());
        for (const LearningAddresses& s : streams) {
            values.push_back(field(s));
        }
        return values;
    }
};

std::set<uint32_t> CEthernetPort::CollectCoveredAddresses() const {
    std::set<uint32_t> covered;
    const CTestCore* test = CurrentTest();
    if (test != nullptr && test->IsLearningFlagSet() && IsGigaloftEthernetOrDelta110Card() &&
        HasVariableTxFlow()) {
        return covered;
    }
    for (CFlow* flow : mTxFlows) {
        if (flow->IsIPv6Flow() && FlowUsesIPv6(flow)) {
            continue;
        }
        FlowEndpointAddresses source{};
        flow->EndpointAddresses(&source, false);
        const uint32_t first = Ipv4(source.ip);
        const auto step = static_cast<uint32_t>(flow->Step(CFlow::kStepSourceIp));
        for (uint32_t k = 0; k <= flow->VariableCount(); ++k) {
            covered.insert(first + k * step);
        }
    }
    return covered;
}

bool CEthernetPort::IsAddressCovered(const std::set<uint32_t>& covered, uint32_t address) {
    return covered.count(address) != 0;
}

void CEthernetPort::CheckLearningStreamBudget() {
    const uint32_t first = GetFirstExtraStream();
    auto received = static_cast<uint32_t>(mRxFlows.size());
    if (SupportsIgmp()) {
        received -= std::min(received, GetIgmpMembershipCount());
    }
    if (first + received - 1 <= mMaxTxStreams) {
        return;
    }
    RaiseFlowError("Configured flows and learning streams (for address resolution between "
                   "iterations) add up to exceed the maximum stream count of " +
                       std::to_string(mMaxTxStreams) + " for the port:" + mName + ".\n" +
                       "Please either turn off the 'L3 Address resolution frequency' feature or "
                       "lower the number of flows configured.",
                   kSeverityError, kErrorConfiguration, true);
}

void CEthernetPort::DefineLearningStreams() {
    mStreamsDefined = true;
    if (mDutType != kLayer3DutType || mRxFlows.empty() ||
        EngineLearningParameters().TrainingMethod == kNoLearningTrainingMethod) {
        return;
    }
    std::vector<CFlow*> ipv6Flows;
    const uint32_t next = DefineIPv4LearningStreams(ipv6Flows);
    if (!ipv6Flows.empty()) {
        DefineIPv6LearningStreams(ipv6Flows, next);
    }
}

const FlowIPv4NetworkEntry* CEthernetPort::NetworkOf(uint32_t address) const {
    for (const FlowIPv4NetworkEntry* entry : mNetworks) {
        const uint32_t mask = Ipv4(entry->mask);
        if ((address & mask) == Ipv4(entry->network)) {
            return entry;
        }
    }
    return nullptr;
}

void CEthernetPort::CollectIPv4Learning(CFlow* flow, const std::set<uint32_t>& covered,
                                        LearningList& list) {
    FlowEndpointAddresses destination{}, source{};
    flow->EndpointAddresses(&destination, true);
    flow->EndpointAddresses(&source, false);
    uint8_t destinationIp[4] = {};
    std::memcpy(destinationIp, destination.ip, sizeof destinationIp);
    if (IsValidVlanId(flow->VlanId())) {
        flow->GetDestinationIp(destinationIp);
    }
    const FlowIPv4NetworkEntry* network = NetworkOf(Ipv4(destinationIp));
    if (network == nullptr) {
        RaiseFlowError("Internal Error: Rx Address Resolution flows formation", kSeverityError,
                       kErrorInternal, true);
        return;
    }
    LearningAddresses s;
    s.sourceIp = Ipv4(destinationIp);
    s.mac = ReadBigEndian48(destination.mac);
    s.destinationIp = Ipv4(source.ip);
    s.netmask = Ipv4(network->mask);
    s.gateway = Ipv4(network->gateway);
    if (FlowOptions().ArpDstIp && SameSubnet(s.destinationIp, s.sourceIp, s.netmask)) {
        s.gateway = 0;
    }
    s.vlan = flow->VlanId();
    const auto append = [&] {
        if (!IsAddressCovered(covered, s.sourceIp)) {
            list.streams.push_back(s);
            list.flows.push_back(flow);
        }
    };
    append();
    const uint32_t extra = flow->GetVariableCount();
    const auto destinationStep = static_cast<uint32_t>(flow->Step(CFlow::kStepDestinationIp));
    if (extra == 0 || destinationStep == 0) {
        return;
    }
    const auto sourceStep = static_cast<uint32_t>(flow->Step(CFlow::kStepSourceIp));
    const auto macStep = static_cast<int64_t>(static_cast<int32_t>(
        static_cast<uint32_t>(flow->Step(CFlow::kStepDestinationMac)) & kMacStepMask));
    for (uint32_t i = 1; i <= extra; ++i) {
        s.sourceIp += destinationStep;
        s.destinationIp += sourceStep;
        s.mac = static_cast<uint64_t>(static_cast<int64_t>(s.mac) + macStep) & kMac48Mask;
        append();
    }
}

uint32_t CEthernetPort::DefineIPv4LearningStreams(std::vector<CFlow*>& ipv6Flows) {
    const std::set<uint32_t> covered = CollectCoveredAddresses();
    CheckLearningStreamBudget();
    const uint32_t first = GetFirstExtraStream();
    LearningList plain, tagged;
    uint32_t x = first;
    for (CFlow* flow : mRxFlows) {
        if (!flow->IsActive() || flow->IsMulticastFlow()) {
            continue;
        }
        if (flow->IsIPv6Flow() && FlowUsesIPv6(flow)) {
            ipv6Flows.push_back(flow);
            continue;
        }
        const uint32_t extra = flow->GetVariableCount();
        if (x + extra > mMaxTxStreams) {
            break;
        }
        CollectIPv4Learning(flow, covered, IsValidVlanId(flow->VlanId()) ? tagged : plain);
        x += extra + 1;
    }
    const auto plainCount = static_cast<uint32_t>(plain.Size());
    const auto taggedCount = static_cast<uint32_t>(tagged.Size());
    if (plainCount != 0) {
        SendIPv4LearningStreams(plain, first, false);
    }
    if (taggedCount != 0) {
        SendIPv4LearningStreams(tagged, first + plainCount, true);
    }
    if (!mArpConfigured && IsGigaloftEthernetOrDelta110Card()) {
        for (const auto& [list, start] :
             {std::pair{&plain, first}, std::pair{&tagged, first + plainCount}}) {
            for (uint32_t i = 0; i < list->Size(); ++i) {
                SetLearningStreamVfds(*list, i, start + i);
            }
        }
    }
    mExtraStreamCount = static_cast<uint16_t>(plainCount + taggedCount);
    mStreamsDefinedCount = mExtraStreamCount;
    WriteLearningStreamExtensions(plain, first);
    WriteLearningStreamExtensions(tagged, first + plainCount);
    return first + plainCount + taggedCount;
}

template <typename Record>
void CEthernetPort::FillLearningTemplate(Record& record, const LearningList& list, size_t position,
                                         uint8_t protocol, uint16_t length) {
    const LearningAddresses& s = list.streams[position];
    FlowEndpointAddresses templateSource{};
    list.flows[position]->EndpointAddresses(&templateSource, false);
    record.ucActive = 1;
    record.ucProtocolType = protocol;
    record.uiFrameLength = length;
    std::memcpy(record.DestinationMAC, templateSource.mac, sizeof record.DestinationMAC);
    WriteBigEndian48(record.SourceMAC, s.mac);
    WriteBigEndian32(record.DestinationIP, s.destinationIp);
    WriteBigEndian32(record.SourceIP, s.sourceIp);
    WriteBigEndian32(record.Netmask, s.netmask);
    WriteBigEndian32(record.Gateway, s.gateway);
    record.ulARPGap = ResolutionGap();
}

void CEthernetPort::SendIPv4LearningStreams(const LearningList& list, uint32_t first, bool vlan) {
    const auto idx = static_cast<int32_t>(first);
    const auto copies = static_cast<int32_t>(list.Size() - 1);
    if (vlan) {
        StreamIPVLAN vlanIpStruct{};
        FillLearningTemplate(vlanIpStruct, list, 0, kProtocolIpVlan, kLengthIpVlan);
        vlanIpStruct.VLAN_Vid = list.streams.front().vlan;
        ChassisCall("HTSetStructure(L3_MOD_IP_STREAM_VLAN, idx, 0, 0, &vlanIpStruct, "
                    "sizeof(StreamIPVLAN), mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(L3_MOD_IP_STREAM_VLAN, idx, 0, 0, &vlanIpStruct,
                                              sizeof vlanIpStruct, mHub, mSlot, mPort);
                    });
        ThrowIfStopRequested();
        if (copies > 0) {
            StreamIPVLAN steps{};
            ChassisCall("HTSetStructure(L3_DEFINE_MULTI_IP_STREAM_VLAN, idx, vIp.size()-1, 0, "
                        "&vlanIpStruct, sizeof(StreamIPVLAN), mHub, mSlot, mPort)",
                        [&] {
                            return HTSetStructure(L3_DEFINE_MULTI_IP_STREAM_VLAN, idx, copies, 0,
                                                  &steps, sizeof steps, mHub, mSlot, mPort);
                        });
            ThrowIfStopRequested();
        }
    } else {
        StreamIP ipStruct{};
        FillLearningTemplate(ipStruct, list, 0, kProtocolIp, kLengthIp);
        ChassisCall("HTSetStructure(L3_MOD_IP_STREAM, idx, 0, 0, &ipStruct, sizeof(StreamIP), "
                    "mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(L3_MOD_IP_STREAM, idx, 0, 0, &ipStruct,
                                              sizeof ipStruct, mHub, mSlot, mPort);
                    });
        ThrowIfStopRequested();
        if (copies > 0) {
            StreamIP steps{};
            ChassisCall("HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, idx, oIp.size()-1, 0, "
                        "&ipStruct, sizeof(StreamIP), mHub, mSlot, mPort)",
                        [&] {
                            return HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, idx, copies, 0, &steps,
                                                  sizeof steps, mHub, mSlot, mPort);
                        });
            ThrowIfStopRequested();
        }
    }
    if (copies == 0) {
        return;
    }
    const uint32_t macHigh =
        CodeIn(kLegacyMacHighCards, mCardType) ? kFieldSourceMacHighLegacy : kFieldSourceMacHigh;
    SendStreamArray(first, kFieldSourceIp, list.Values([](auto& s) { return s.sourceIp; }));
    SendStreamArray(first, kFieldSourceMacLow, list.Values([](auto& s) {
        return static_cast<uint32_t>(s.mac & kMacLowMask);
    }));
    SendStreamArray(first, macHigh, list.Values([](auto& s) {
        return static_cast<uint32_t>(s.mac >> kMacHighShift);
    }));
    if (vlan) {
        SendStreamArray(first, kFieldVlanTag,
                        list.Values([](auto& s) { return uint32_t{s.vlan}; }));
    }
    SendStreamArray(first, kFieldDestinationIp,
                    list.Values([](auto& s) { return s.destinationIp; }));
    SendStreamArray(first, kFieldGateway, list.Values([](auto& s) { return s.gateway; }));
    SendStreamArray(first, kFieldNetmask, list.Values([](auto& s) { return s.netmask; }));
}

void CEthernetPort::SendStreamArray(uint32_t first, uint32_t field,
                                    const std::vector<uint32_t>& values) {
    if (values.empty() || std::ranges::all_of(values, [&](uint32_t v) { return v == values[0]; })) {
        return;
    }
    // At most one array's worth of values per call; longer lists go in pieces.
    auto arr = std::make_unique<Layer3ModifyStreamArray>();
    const size_t piece = std::size(arr->ulData);
    for (size_t start = 0; start < values.size(); start += piece) {
        const size_t count = std::min(piece, values.size() - start);
        *arr = Layer3ModifyStreamArray{};
        arr->ulIndex = first + static_cast<uint32_t>(start);
        arr->ulCount = static_cast<uint32_t>(count);
        arr->ulField = field;
        arr->ulFieldCount = static_cast<uint32_t>(count);
        arr->ulFieldRepeat = 1;
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(start), count, arr->ulData);
        ChassisCall("HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, &arr, "
                    "sizeof(Layer3ModifyStreamArray), mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, arr.get(),
                                              sizeof(Layer3ModifyStreamArray), mHub, mSlot, mPort);
                    });
        ThrowIfStopRequested();
    }
}

void CEthernetPort::SetLearningStreamVfds(const LearningList& list, size_t position,
                                          uint32_t index) {
    CFlow* flow = list.flows[position];
    const CTestCore* test = CurrentTest();
    if (flow->VariableCount() == 0 || !IsGigaloftEthernetOrDelta110Card() || test == nullptr ||
        !test->IsLearningFlagSet() || CodeIn(kLearningExtensionCards, mCardType)) {
        return;
    }
    StreamIP ip{};
    FillLearningTemplate(ip, list, position, kProtocolIp, kVfdTemplateLength);
    std::memcpy(ip.DestinationMAC, kVfdTemplateMac.data(), sizeof ip.DestinationMAC);
    ip.TimeToLive = kVfdTemplateTimeToLive;
    BKVFD vfd1{}, vfd2{};
    uint8_t firstInUse = 0, secondInUse = 0;
    flow->BuildCyclicArpVfds(&vfd1, &firstInUse, &vfd2, &secondInUse, true, &ip, nullptr);
    WriteLearningVfds(vfd1, firstInUse, vfd2, secondInUse, index);
}

void CEthernetPort::WriteLearningVfds(BKVFD& vfd1, uint8_t firstInUse, BKVFD& vfd2,
                                      uint8_t secondInUse, uint32_t index) {
    if (firstInUse == 0 && secondInUse == 0) {
        return;
    }
    ConfigureArp(true);
    const auto idx = static_cast<int32_t>(index);
    const std::tuple<BKVFD*, uint8_t, const char*> vfds[] = {
        {&vfd1, firstInUse,
         "HTSetStructure(L3_MOD_VFD, Idx, 0, 0, &vfd1, sizeof(BKVFD), Hub(), Slot(), Port())"},
        {&vfd2, secondInUse,
         "HTSetStructure(L3_MOD_VFD, Idx, 0, 0, &vfd2, sizeof(BKVFD), Hub(), Slot(), Port())"}};
    for (const auto& [vfd, inUse, callText] : vfds) {
        if (inUse == 0) {
            continue;
        }
        BKVFD* const definition = vfd;
        ChassisCall(callText, [&] {
            return HTSetStructure(L3_MOD_VFD, idx, 0, 0, definition, sizeof(BKVFD), mHub, mSlot,
                                  mPort);
        });
    }
}

void CEthernetPort::WriteLearningStreamExtensions(const LearningList& list, uint32_t first) {
    const CTestCore* test = CurrentTest();
    const bool learning = test != nullptr && test->IsLearningFlagSet();
    if (!IsDelta160FamilyCard() && !(learning && CodeIn(kLearningExtensionCards, mCardType))) {
        return;
    }
    for (uint32_t i = 0; i < list.Size(); ++i) {
        CFlow* flow = list.flows[i];
        if (flow->VariableCount() == 0 && flow->SecondVariableCount() == 0) {
            continue;
        }
        L3StreamExtension e{};
        flow->ValidateCyclic(&e, true, true);
        e.ulFrameRate = kLearningFrameRate;
        e.ulTxMode = kLearningTxMode;
        e.ulBurstCount = EngineLearningParameters().TrainingCount;
        const auto idx = static_cast<int32_t>(first + i);
        ChassisCall("HTSetStructure(L3_MOD_STREAM_EXTENSION, idx, 0, 0, &e, "
                    "sizeof(L3StreamExtension), mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(L3_MOD_STREAM_EXTENSION, idx, 0, 0, &e, sizeof e,
                                              mHub, mSlot, mPort);
                    });
    }
}

} // namespace RillwayApi
