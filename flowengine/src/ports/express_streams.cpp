#include "ports/express_streams.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "ports/ethernet_port.h"

#include <algorithm>
#include <initializer_list>

namespace RillwayApi {

namespace {

// The field that carries the one-byte stream value on the legacy Ethernet cards.
constexpr uint32_t kStreamValueField = 268;
constexpr int32_t kLegacyEthernetCards[] = {23, 24, 40, 68};
constexpr uint32_t kArrayValues = std::size(Layer3ModifyStreamArray{}.ulData);

struct ExpressField {
    uint32_t field;
    size_t value;
};
constexpr ExpressField kAddressFields[] = {
    {L3MS_FIELD_SIP, 0},
    {L3MS_FIELD_DIP, 1},
    {L3MS_FIELD_GATEWAY, 2},
    {L3MS_FIELD_NETMASK, 3},
};
constexpr ExpressField kStreamValue = {kStreamValueField, 4};

} // namespace

void CEthernetPacket::Fill(CFlow& flow) { values_ = flow.ExpressPacketValues(); }

template <typename P>
CExpress<P>::CExpress(CEthernetPort& port)
    : port_(port), packetCount_(static_cast<uint32_t>(port.TxFlows().size())),
      packets_(std::make_unique<P[]>(packetCount_)) {}

template <typename P> void CExpress<P>::Build() {
    uint32_t k = 0;
    for (CFlow* flow : port_.TxFlows()) {
        // After an ignored express error the index may pass the packets: the rest is left out.
        if (k >= packetCount_) {
            break;
        }
        packets_[k].Fill(*flow);
        flow->CallPerStreamSetup(k + 1);
        const uint32_t variable = flow->GetVariableCount();
        if (variable != 0) {
            RaiseFlowError("Express mode can only be used through Wizard", kSeverityError,
                           kErrorLimit, true);
        }
        k += variable + 1;
    }
}

template <typename P> void CExpress<P>::Commit() {
    auto arr = std::make_unique<Layer3ModifyStreamArray>();
    const bool legacy =
        std::ranges::find(kLegacyEthernetCards, port_.CardType()) != std::end(kLegacyEthernetCards);
    const auto send = [&](const ExpressField& field) {
        // One request holds the values of at most kArrayValues streams.
        for (uint32_t first = 0; first < packetCount_; first += kArrayValues) {
            const uint32_t count = std::min(kArrayValues, packetCount_ - first);
            *arr = {};
            arr->ulIndex = first + 1;
            arr->ulCount = count;
            arr->ulField = field.field;
            arr->ulFieldCount = count;
            arr->ulFieldRepeat = 1;
            for (uint32_t i = 0; i < count; ++i) {
                arr->ulData[i] = packets_[first + i].Value(field.value);
            }
            ChassisCall("HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, &arr, "
                        "sizeof(Layer3ModifyStreamArray), mHub, mSlot, mPort)",
                        [&] {
                            return HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, arr.get(),
                                                  sizeof(Layer3ModifyStreamArray), port_.Hub(),
                                                  port_.Slot(), port_.Port());
                        });
        }
    };
    for (const ExpressField& field : kAddressFields) {
        send(field);
    }
    if (legacy) {
        send(kStreamValue);
    }
}

template class CExpress<CEthernetPacket>;
template class CExpress<CTaggedEthernetPacket>;

} // namespace RillwayApi
