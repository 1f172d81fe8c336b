// The IPv6 learning streams of an Ethernet port: after the IPv4 ones, from each received IPv6
// flow's destination back to its source through its router, plain streams first, tagged ones
// after them.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flows/flow.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>

namespace RillwayApi {

namespace {

using Ipv6Address = std::array<uint8_t, 16>;
using CoveredIpv6 = std::set<std::pair<uint16_t, Ipv6Address>>;

enum : uint32_t {
    kFieldSourceMacLow = 1,
    kFieldVlanTag = 23,
    kFieldSourceMacHigh = 38,
    kFieldSourceMacHighLegacy = 518,
    kFieldDestinationIpv6 = 40,
    kFieldSourceIpv6 = 41,
    kFieldRouter = 42,
};
// Cards that take the high MAC bytes under the legacy code.
constexpr int32_t kLegacyMacHighCards[] = {23, 24, 40, 68};
constexpr uint8_t kProtocolIpv6 = 16, kProtocolIpv6Vlan = 19;
constexpr uint16_t kLengthIpv6 = 72, kLengthIpv6Vlan = 76;
// The template the flow places its learning-stream variable fields against.
constexpr uint16_t kVfdTemplateLength = 80;
constexpr uint8_t kNoNextHeader = 59;
constexpr uint8_t kLearningHopLimit = 255;
constexpr std::array<uint8_t, 6> kLearningDestinationMac = {2, 2, 2, 2, 2, 2};
constexpr uint32_t kMacStepMask = 0x80FFFFFF;
constexpr uint64_t kMac48Mask = 0xFFFFFFFFFFFFULL;
constexpr uint64_t kMacLowMask = 0xFFFFFFFF;
constexpr int kMacHighShift = 32;
// An address entry of an array: its four words, then four words of all ones.
constexpr size_t kWordsPerAddress = 8;
constexpr size_t kAddressWords = 4;
constexpr uint32_t kAllOnes = 0xFFFFFFFF;
constexpr size_t kMostAddressesPerArray = 1024;

// The address plus a signed step, carried over all 128 bits.
Ipv6Address Stepped(Ipv6Address address, int64_t step) {
    constexpr size_t kHalf = 8;
    uint64_t high = 0, low = 0;
    for (size_t i = 0; i < kHalf; ++i) {
        high = high << 8 | address[i];
        low = low << 8 | address[kHalf + i];
    }
    const uint64_t sum = low + static_cast<uint64_t>(step);
    if (step >= 0 && sum < low) {
        ++high;
    } else if (step < 0 && sum > low) {
        --high;
    }
    for (size_t i = kHalf; i-- > 0;) {
        address[i] = static_cast<uint8_t>(high);
        address[kHalf + i] = static_cast<uint8_t>(sum >> (8 * (kHalf - 1 - i)));
        high >>= 8;
    }
    return address;
}

Ipv6Address Copy(const uint8_t* bytes) {
    Ipv6Address address{};
    std::memcpy(address.data(), bytes, address.size());
    return address;
}

// The IPv6 header of a flow: tagged flows keep a tagged record.
struct Ipv6Header {
    Ipv6Address source{};
    Ipv6Address destination{};
    Ipv6Address router{};
    uint64_t destinationMac = 0;
};

Ipv6Header HeaderOf(CFlow* flow) {
    Ipv6Header header;
    const auto read = [&](const auto& record) {
        header.source = Copy(record.SourceIP);
        header.destination = Copy(record.DestinationIP);
        header.router = Copy(record.RouterIP);
        header.destinationMac = ReadBigEndian48(record.DestinationMAC);
    };
    if (IsValidVlanId(flow->VlanId())) {
        read(*static_cast<const StreamIPv6VLAN*>(flow->HeaderRecord()));
    } else {
        read(*static_cast<const StreamIPv6*>(flow->HeaderRecord()));
    }
    return header;
}

struct Ipv6LearningStream {
    Ipv6Address source{};
    Ipv6Address destination{};
    Ipv6Address router{};
    uint64_t mac = 0;
    uint16_t vlan = 0;
};

} // namespace

struct CEthernetPort::Ipv6LearningList {
    std::vector<Ipv6LearningStream> streams;

    template <typename Field> auto Values(Field&& field) const {
        std::vector<decltype(field(streams.front()))> values;
        for (const Ipv6LearningStream& s : streams) {
            values.push_back(field(s));
        }
        return values;
    }
};

CoveredIpv6 CEthernetPort::CollectCoveredIpv6Addresses() const {
    CoveredIpv6 covered;
    const CTestCore* test = CurrentTest();
    if (test != nullptr && test->IsLearningFlagSet() && IsGigaloftEthernetOrDelta110Card() &&
        HasVariableTxFlow()) {
        return covered;
    }
    for (CFlow* flow : mTxFlows) {
        if (!flow->IsIPv6Flow() || !FlowUsesIPv6(flow)) {
            continue;
        }
        const Ipv6Address first = HeaderOf(flow).source;
        const int64_t step = flow->Step(CFlow::kStepSourceIp);
        for (uint32_t k = 0; k <= flow->VariableCount(); ++k) {
            covered.insert({flow->VlanId(), Stepped(first, step * k)});
        }
    }
    return covered;
}

void CEthernetPort::CollectIPv6Learning(CFlow* flow, const CoveredIpv6& covered,
                                        Ipv6LearningList& list) {
    const Ipv6Header header = HeaderOf(flow);
    Ipv6LearningStream s;
    s.source = header.destination;
    s.destination = header.source;
    s.router = header.router;
    s.mac = header.destinationMac;
    s.vlan = flow->VlanId();
    const auto append = [&] {
        if (covered.count({s.vlan, s.source}) == 0) {
            list.streams.push_back(s);
        }
    };
    append();
    const uint32_t extra = flow->GetVariableCount();
    const int64_t destinationStep = flow->Step(CFlow::kStepDestinationIp);
    if (extra == 0 || destinationStep == 0) {
        return;
    }
    const int64_t sourceStep = flow->Step(CFlow::kStepSourceIp);
    const auto macStep = static_cast<int64_t>(static_cast<int32_t>(
        static_cast<uint32_t>(flow->Step(CFlow::kStepDestinationMac)) & kMacStepMask));
    for (uint32_t i = 1; i <= extra; ++i) {
        s.source = Stepped(s.source, destinationStep);
        s.destination = Stepped(s.destination, sourceStep);
        s.mac = static_cast<uint64_t>(static_cast<int64_t>(s.mac) + macStep) & kMac48Mask;
        append();
    }
}

void CEthernetPort::DefineIPv6LearningStreams(const std::vector<CFlow*>& flows, uint32_t first) {
    const CoveredIpv6 covered = CollectCoveredIpv6Addresses();
    Ipv6LearningList plain, tagged;
    std::vector<CFlow*> learned;
    uint32_t x = first;
    for (CFlow* flow : flows) {
        // The IPv6 learning streams count in the port's stream budget as the IPv4 ones do.
        const uint32_t extra = flow->GetVariableCount();
        if (x + extra > mMaxTxStreams) {
            break;
        }
        CollectIPv6Learning(flow, covered, IsValidVlanId(flow->VlanId()) ? tagged : plain);
        learned.push_back(flow);
        x += extra + 1;
    }
    const auto plainCount = static_cast<uint32_t>(plain.streams.size());
    const auto taggedCount = static_cast<uint32_t>(tagged.streams.size());
    if (plainCount != 0) {
        SendIPv6LearningStreams(plain, first, false);
    }
    if (taggedCount != 0) {
        SendIPv6LearningStreams(tagged, first + plainCount, true);
    }
    mExtraStreamCount = static_cast<uint16_t>(mExtraStreamCount + plainCount + taggedCount);
    mStreamsDefinedCount = mExtraStreamCount;
    if (IsGigaloftEthernetOrPosPort()) {
        uint32_t plainIndex = first, taggedIndex = first + plainCount;
        for (CFlow* flow : learned) {
            uint32_t& index = IsValidVlanId(flow->VlanId()) ? taggedIndex : plainIndex;
            SetIPv6LearningStreamVfds(flow, index);
            index += flow->StreamCount();
        }
    }
}

void CEthernetPort::SetIPv6LearningStreamVfds(CFlow* flow, uint32_t index) {
    const CTestCore* test = CurrentTest();
    if (flow->VariableCount() == 0 || !IsGigaloftEthernetOrPosPort() || !flow->IsIPv6Flow() ||
        test == nullptr || !test->IsLearningFlagSet()) {
        return;
    }
    // The templates of the flow's first learning stream: from its destination back to its
    // source through its router.
    const Ipv6Header header = HeaderOf(flow);
    const auto fill = [&](auto& record, uint8_t protocol) {
        record.ucActive = 1;
        record.ucProtocolType = protocol;
        record.uiFrameLength = kVfdTemplateLength;
        std::memcpy(record.DestinationMAC, kLearningDestinationMac.data(),
                    sizeof record.DestinationMAC);
        WriteBigEndian48(record.SourceMAC, header.destinationMac);
        std::memcpy(record.SourceIP, header.destination.data(), header.destination.size());
        std::memcpy(record.DestinationIP, header.source.data(), header.source.size());
        std::memcpy(record.RouterIP, header.router.data(), header.router.size());
    };
    StreamIPv6 ipv6{};
    fill(ipv6, kProtocolIpv6);
    StreamIPv6VLAN vIPv6{};
    const bool vlan = IsValidVlanId(flow->VlanId());
    if (vlan) {
        fill(vIPv6, kProtocolIpv6Vlan);
        vIPv6.VLAN_Vid = flow->VlanId();
    }
    BKVFD vfd1{}, vfd2{};
    uint8_t firstInUse = 0, secondInUse = 0;
    flow->BuildCyclicArpVfdsIPv6(&vfd1, &firstInUse, &vfd2, &secondInUse, true, &ipv6,
                                 vlan ? &vIPv6 : nullptr);
    WriteLearningVfds(vfd1, firstInUse, vfd2, secondInUse, index);
}

void CEthernetPort::SendIPv6LearningStreams(const Ipv6LearningList& list, uint32_t first,
                                            bool vlan) {
    const Ipv6LearningStream& t = list.streams.front();
    const auto fill = [&](auto& ipv6, uint8_t protocol, uint16_t length) {
        ipv6.ucActive = 1;
        ipv6.ucProtocolType = protocol;
        ipv6.uiFrameLength = length;
        ipv6.ucTagField = 1;
        std::memcpy(ipv6.DestinationMAC, kLearningDestinationMac.data(),
                    sizeof ipv6.DestinationMAC);
        WriteBigEndian48(ipv6.SourceMAC, t.mac);
        ipv6.ucNextHeader = kNoNextHeader;
        ipv6.ucHopLimit = kLearningHopLimit;
        std::memcpy(ipv6.SourceIP, t.source.data(), t.source.size());
        std::memcpy(ipv6.DestinationIP, t.destination.data(), t.destination.size());
        std::memcpy(ipv6.RouterIP, t.router.data(), t.router.size());
    };
    const auto iIndex = static_cast<int32_t>(first);
    const auto ipSize = static_cast<int32_t>(list.streams.size() - 1);
    if (vlan) {
        StreamIPv6VLAN vIPv6{};
        fill(vIPv6, kProtocolIpv6Vlan, kLengthIpv6Vlan);
        vIPv6.VLAN_Vid = t.vlan;
        ChassisCall("HTSetStructure(L3_MOD_IPV6_STREAM_VLAN, idx, 0, 0, &ipv6, "
                    "sizeof(StreamIPv6VLAN), mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(L3_MOD_IPV6_STREAM_VLAN, iIndex, 0, 0, &vIPv6,
                                              sizeof vIPv6, mHub, mSlot, mPort);
                    });
        if (ipSize > 0) {
            StreamIPv6VLAN steps{};
            ChassisCall("HTSetStructure(L3_DEFINE_MULTI_IPV6_STREAM_VLAN, iIndex, ipSize, 0, "
                        "&vIPv6, sizeof(StreamIPv6VLAN), port.Hub(), port.Slot(), port.Port())",
                        [&] {
                            return HTSetStructure(L3_DEFINE_MULTI_IPV6_STREAM_VLAN, iIndex, ipSize,
                                                  0, &steps, sizeof steps, mHub, mSlot, mPort);
                        });
        }
    } else {
        StreamIPv6 ipv6{};
        fill(ipv6, kProtocolIpv6, kLengthIpv6);
        ChassisCall("HTSetStructure(L3_MOD_IPV6_STREAM, idx, 0, 0, &ipv6, sizeof(StreamIPv6), "
                    "mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(L3_MOD_IPV6_STREAM, iIndex, 0, 0, &ipv6, sizeof ipv6,
                                              mHub, mSlot, mPort);
                    });
        if (ipSize > 0) {
            StreamIPv6 steps{};
            ChassisCall("HTSetStructure(L3_DEFINE_MULTI_IPV6_STREAM,iIndex, ipSize, 0, &ipv6, "
                        "sizeof(StreamIPv6), port.Hub(), port.Slot(), port.Port())",
                        [&] {
                            return HTSetStructure(L3_DEFINE_MULTI_IPV6_STREAM, iIndex, ipSize, 0,
                                                  &steps, sizeof steps, mHub, mSlot, mPort);
                        });
        }
    }
    if (ipSize == 0) {
        return;
    }
    SendIPv6StreamArray(first, kFieldSourceIpv6,
                        list.Values([](const Ipv6LearningStream& s) { return s.source; }));
    SendIPv6StreamArray(first, kFieldDestinationIpv6,
                        list.Values([](const Ipv6LearningStream& s) { return s.destination; }));
    SendIPv6StreamArray(first, kFieldRouter,
                        list.Values([](const Ipv6LearningStream& s) { return s.router; }));
    SendStreamArray(first, kFieldSourceMacLow, list.Values([](const Ipv6LearningStream& s) {
        return static_cast<uint32_t>(s.mac & kMacLowMask);
    }));
    const bool legacy =
        std::ranges::find(kLegacyMacHighCards, mCardType) != std::end(kLegacyMacHighCards);
    SendStreamArray(first, legacy ? kFieldSourceMacHighLegacy : kFieldSourceMacHigh,
                    list.Values([](const Ipv6LearningStream& s) {
                        return static_cast<uint32_t>(s.mac >> kMacHighShift);
                    }));
    if (vlan) {
        SendStreamArray(first, kFieldVlanTag,
                        list.Values([](const Ipv6LearningStream& s) { return uint32_t{s.vlan}; }));
    }
}

void CEthernetPort::SendIPv6StreamArray(uint32_t first, uint32_t field,
                                        const std::vector<Ipv6Address>& values) {
    if (values.empty() ||
        std::ranges::all_of(values, [&](const Ipv6Address& v) { return v == values[0]; })) {
        return;
    }
    auto arr = std::make_unique<Layer3ModifyStreamArray>();
    for (size_t start = 0; start < values.size(); start += kMostAddressesPerArray) {
        const size_t count = std::min(kMostAddressesPerArray, values.size() - start);
        *arr = Layer3ModifyStreamArray{};
        arr->ulIndex = first + static_cast<uint32_t>(start);
        arr->ulCount = static_cast<uint32_t>(count);
        arr->ulField = field;
        arr->ulFieldCount = static_cast<uint32_t>(count);
        arr->ulFieldRepeat = 1;
        for (size_t i = 0; i < count; ++i) {
            uint32_t* entry = arr->ulData + i * kWordsPerAddress;
            for (size_t w = 0; w < kAddressWords; ++w) {
                entry[w] = ReadBigEndian32(values[start + i].data() + 4 * w);
                entry[kAddressWords + w] = kAllOnes;
            }
        }
        ChassisCall("HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, &arr, "
                    "sizeof(Layer3ModifyStreamArray), mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, arr.get(),
                                              sizeof(Layer3ModifyStreamArray), mHub, mSlot, mPort);
                    });
    }
}

} // namespace RillwayApi
