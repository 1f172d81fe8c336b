#include "ports/express_streams.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/layer3_structs.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flows/flow.h"
#include "ports/ethernet_port.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace RillwayApi {

namespace {

// The type of service has no name among the array's field codes.
constexpr uint32_t kTypeOfServiceField = 268;
// The cards whose streams take the type of service through an array.
constexpr int32_t kTypeOfServiceCards[] = {23, 24, 40, 68};
constexpr size_t kMacLowBytes = 2; // a MAC field's value is the address from its third byte on

static_assert(std::size(Layer3ModifyStreamArray{}.ulData) == kMostExpressFlows);

template <typename Record> void LoadAddresses(CIPExpressPacket& packet, const Record& record) {
    packet.mSourceIp = ReadBigEndian32(record.SourceIP);
    packet.mDestinationIp = ReadBigEndian32(record.DestinationIP);
    packet.mGateway = ReadBigEndian32(record.Gateway);
    packet.mNetmask = ReadBigEndian32(record.Netmask);
    packet.mTos = record.TypeOfService;
}

template <typename Record> void LoadMacs(CEthernetPacket& packet, const Record& record) {
    std::memcpy(packet.mSourceMac, record.SourceMAC, sizeof packet.mSourceMac);
    std::memcpy(packet.mDestinationMac, record.DestinationMAC, sizeof packet.mDestinationMac);
}

// The port's flows are all of the modifier's type (FitsExpress): an IPv4 flow's header record
// is a StreamIP, a tagged one's a StreamIPVLAN.
const StreamIP& UntaggedRecordOf(CFlow& flow) {
    return *static_cast<const StreamIP*>(flow.HeaderRecord());
}
const StreamIPVLAN& TaggedRecordOf(CFlow& flow) {
    return *static_cast<const StreamIPVLAN*>(flow.HeaderRecord());
}

// Defines stream 1 from the record and the port's other streams as its unchanged copies.
template <typename Record>
void DefineIdenticalStreams(CEthernetPort& port, const Record& first, uint32_t streams,
                            int32_t defineType, const char* defineCall, int32_t multiType,
                            const char* multiCall) {
    const auto hub = static_cast<int32_t>(port.Hub());
    const auto slot = static_cast<int32_t>(port.Slot());
    const auto number = static_cast<int32_t>(port.Port());
    Record s = first;
    ChassisCall(defineCall, [&] {
        return HTSetStructure(defineType, 1, 0, 0, &s, sizeof s, hub, slot, number);
    });
    Record tmp{}; // no step: every copy is stream 1
    ChassisCall(multiCall, [&] {
        return HTSetStructure(multiType, 1, static_cast<int32_t>(streams - 1), 0, &tmp, sizeof tmp,
                              hub, slot, number);
    });
}

} // namespace

void CIPExpressPacket::Load(CFlow& flow) { LoadAddresses(*this, UntaggedRecordOf(flow)); }

void CEthernetPacket::Load(CFlow& flow) {
    CIPExpressPacket::Load(flow);
    LoadMacs(*this, UntaggedRecordOf(flow));
}

void CTaggedEthernetPacket::Load(CFlow& flow) {
    const StreamIPVLAN& record = TaggedRecordOf(flow);
    LoadAddresses(*this, record);
    LoadMacs(*this, record);
    mVlanId = record.VLAN_Vid;
}

bool FitsExpress(const std::vector<CFlow*>& flows, int32_t flowType) {
    return flows.size() <= kMostExpressFlows && std::ranges::all_of(flows, [flowType](CFlow* flow) {
               return flow->FlowType() == flowType && flow->GetVariableCount() == 0;
           });
}

template <typename P>
CExpress<P>::CExpress(CEthernetPort& port)
    : mPort(port), mStreamCnt(static_cast<uint32_t>(port.TxFlows().size())),
      mPackets(std::make_unique<P[]>(mStreamCnt)) {}

template <typename P> void CExpress<P>::Prepare() {
    uint32_t i = 0;
    for (CFlow* flow : mPort.TxFlows()) {
        mPackets[i].Load(*flow);
        flow->CallPerStreamSetup(i + 1);
        ++i;
    }
}

template <typename P>
template <typename Value>
void CExpress<P>::SendArray(uint32_t field, Value value) {
    auto arr = std::make_unique<Layer3ModifyStreamArray>();
    arr->ulIndex = 1;
    arr->ulCount = mStreamCnt;
    arr->ulField = field;
    arr->ulFieldCount = mStreamCnt;
    arr->ulFieldRepeat = 1;
    for (uint32_t i = 0; i < mStreamCnt; ++i) {
        arr->ulData[i] = value(mPackets[i]);
    }
    ChassisCall("HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, &arr, "
                "sizeof(Layer3ModifyStreamArray), mPort.Hub(), mPort.Slot(), mPort.Port())",
                [&] {
                    return HTSetStructure(
                        L3_MOD_STREAMS_ARRAY, 0, 0, 0, arr.get(), sizeof(Layer3ModifyStreamArray),
                        static_cast<int32_t>(mPort.Hub()), static_cast<int32_t>(mPort.Slot()),
                        static_cast<int32_t>(mPort.Port()));
                });
}

template <typename P> void CExpress<P>::SendAddressArrays() {
    SendArray(L3MS_FIELD_SIP, [](const P& p) { return p.mSourceIp; });
    SendArray(L3MS_FIELD_DIP, [](const P& p) { return p.mDestinationIp; });
    SendArray(L3MS_FIELD_GATEWAY, [](const P& p) { return p.mGateway; });
    SendArray(L3MS_FIELD_NETMASK, [](const P& p) { return p.mNetmask; });
    if (std::ranges::find(kTypeOfServiceCards, mPort.CardType()) != std::end(kTypeOfServiceCards)) {
        SendArray(kTypeOfServiceField, [](const P& p) { return p.mTos; });
    }
    SendArray(L3MS_FIELD_SMAC,
              [](const P& p) { return ReadBigEndian32(p.mSourceMac + kMacLowBytes); });
    SendArray(L3MS_FIELD_DMAC,
              [](const P& p) { return ReadBigEndian32(p.mDestinationMac + kMacLowBytes); });
}

void CEthernetExpress::Apply() {
    DefineIdenticalStreams(
        mPort, UntaggedRecordOf(*mPort.TxFlows().front()), mStreamCnt, L3_DEFINE_IP_STREAM,
        "HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, (void*)s, sizeof(StreamIP), mPort.Hub(), "
        "mPort.Slot(), mPort.Port())",
        L3_DEFINE_MULTI_IP_STREAM,
        "HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, 1, mStreamCnt-1, 0, (void*)&tmp, "
        "sizeof(StreamIP), mPort.Hub(), mPort.Slot(), mPort.Port())");
    SendAddressArrays();
}

void CTaggedEthernetExpress::Apply() {
    DefineIdenticalStreams(
        mPort, TaggedRecordOf(*mPort.TxFlows().front()), mStreamCnt, L3_DEFINE_IP_STREAM_VLAN,
        "HTSetStructure(L3_DEFINE_IP_STREAM_VLAN, 1, 0, 0, (void*)s, sizeof(StreamIPVLAN), "
        "mPort.Hub(), mPort.Slot(), mPort.Port())",
        L3_DEFINE_MULTI_IP_STREAM_VLAN,
        "HTSetStructure(L3_DEFINE_MULTI_IP_STREAM_VLAN, 1, mStreamCnt-1, 0, (void*)&tmp, "
        "sizeof(StreamIPVLAN), mPort.Hub(), mPort.Slot(), mPort.Port())");
    SendAddressArrays();
    SendArray(L3MS_FIELD_VLANTAG,
              [](const CTaggedEthernetPacket& p) -> uint32_t { return p.mVlanId; });
}

template class CExpress<CEthernetPacket>;
template class CExpress<CTaggedEthernetPacket>;

} // namespace RillwayApi
