#include "cards/message/message_card_driver.h"

#include "base/result_codes.h"
#include "cards/card_table.h"
#include "cards/message/message_map.h"
#include "link/link_port.h"
#include "msglink/controller_message.h"
#include "msglink/message_link_port.h"

#include <algorithm>

namespace qvtbx {
namespace {

constexpr uint16_t kClearCountersMessage = 0x0210;
constexpr uint16_t kClearStreamsMessage = 0x0724;

} // namespace

MessageCardDriver::MessageCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : MultiLayerCardDriver(hub, slot, link, model_code) {
    if (link != nullptr) {
        const int32_t ports = link->GetNumPorts(hub, slot);
        if (ports > 0) {
            SetFixedPortCount(ports);
        }
    }
    triggers_.assign(static_cast<size_t>(std::max(GetPortCount(), 0)), TriggerRecord{});
}

CardDriver& MessageCardDriver::ListedCard() {
    LinkPort* link = GetLink();
    CardDriver* listed = link != nullptr ? link->Cards().FindCard(GetHub(), GetSlot()) : nullptr;
    return listed != nullptr ? *listed : *this;
}

int32_t MessageCardDriver::Send(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                const void* data, int32_t data_size, void* reply,
                                int32_t reply_size, int32_t port) {
    // The binary-message path lends a buffer of the padded larger size; the encoder writes no
    // more than that.
    body_capacity_ = LinkPort::GetWorkBufferSize(std::max(std::max(data_size, reply_size), 0));
    return SendStructureMessage(iType1, iType2, iType3, iType4, data, data_size, reply, reply_size,
                                port);
}

void MessageCardDriver::NoteOwnerCall(int32_t port, int32_t requested_size) {
    current_port_ = port;
    requested_reply_size_ = requested_size;
    body_capacity_ = LinkPort::GetWorkBufferSize(std::max(requested_size, 0));
}

int32_t MessageCardDriver::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                        int32_t iType4, void* data, int32_t size, int32_t port) {
    current_port_ = port;
    const int32_t valid = ValidateStructure(iType1, iType2, iType3, iType4, data);
    if (valid < 0) {
        return valid;
    }
    if (IsEmptyStreamDefinition(iType1, data, size) != 0) {
        return SendEmptyMessage(kClearStreamsMessage, port);
    }
    return Send(iType1, iType2, iType3, iType4, data, size, nullptr, 0, port);
}

int32_t MessageCardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3,
                                      int32_t iType4, void* data, int32_t port) {
    current_port_ = port;
    const int32_t valid = ValidateStructure(iType1, iType2, iType3, iType4, data);
    return valid < 0 ? valid : Send(iType1, iType2, iType3, iType4, data, 0, nullptr, 0, port);
}

int32_t MessageCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                        int32_t iType4, void* record, int32_t size, int32_t port) {
    requested_reply_size_ = size;
    current_port_ = port;
    const int32_t valid = ValidateStructure(iType1, iType2, iType3, iType4, record);
    if (valid < 0) {
        return valid;
    }
    const int32_t length = MessageCardReplyLength(
        size, GetStructureSize(iType1, iType2, iType3, iType4), Layer3WireItemSize(iType1));
    return Send(iType1, iType2, iType3, iType4, record, size, record, length, port);
}

int32_t MessageCardDriver::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                            int32_t iType4) {
    const int32_t size = MessageCardRecordSize(iType1);
    return size > 0 ? size : MultiLayerCardDriver::GetStructureSize(iType1, iType2, iType3, iType4);
}

// A run command goes as a message without a body that waits for the card's answer unless the
// call does not wait.
int32_t MessageCardDriver::Run(int32_t mode, int32_t port) {
    const auto code = MessageCardRunMessage(mode);
    if (!code) {
        return rc::kBadArgument;
    }
    auto* link = dynamic_cast<MessageLinkPort*>(GetLink());
    return link != nullptr ? link->SendCardData(*code, nullptr, 0, 0, 0, GetHub(), GetSlot(), port)
                           : rc::kNotSupported;
}

int32_t MessageCardDriver::DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                                           int32_t record_size, int32_t iType1, int32_t iType2,
                                           int32_t iType3, int32_t iType4) {
    return codec_.Decode(reply_length, record, reply, record_size, iType1, iType2, iType3, iType4);
}

int32_t MessageCardDriver::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                           int32_t data_size, int32_t iType1, int32_t iType2,
                                           int32_t iType3, int32_t iType4) {
    return codec_.Encode(body_length, body, std::max(body_capacity_, SendBufferRoom()), data,
                         data_size, iType1, iType2, iType3, iType4);
}

int32_t MessageCardDriver::MapITypeToMessage(int32_t iType1, int32_t, int32_t, int32_t,
                                             uint16_t* code) {
    if (code == nullptr) {
        return rc::kBadArgument;
    }
    *code = MessageCardMessageCode(iType1);
    return 1;
}

int32_t MessageCardDriver::HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                                           void* third) {
    return HandleMessageCardHTCommand(*this, port, code, first, second, third);
}

int32_t MessageCardDriver::ClearCounters(int32_t port) {
    return SendEmptyMessage(kClearCountersMessage, port);
}

uint16_t MessageCardDriver::IgmpTableSize() { return ListedCard().GetIgmpTableSize(); }

int32_t MessageCardDriver::TimestampScale() { return ListedCard().GetTimestampScale(); }

int32_t MessageCardDriver::EncodeOther(int32_t* body_length, uint8_t* body, const void* data,
                                       int32_t data_size, int32_t iType, int32_t iType2,
                                       int32_t iType3, int32_t iType4) {
    return MultiLayerCardDriver::EncodeStructure(body_length, body, data, data_size, iType, iType2,
                                                 iType3, iType4);
}

int32_t MessageCardDriver::DecodeOther(int32_t reply_length, void* record, const uint8_t* body,
                                       int32_t requested_size, int32_t iType, int32_t iType2,
                                       int32_t iType3, int32_t iType4) {
    return MultiLayerCardDriver::DecodeStructure(reply_length, record, body, requested_size, iType,
                                                 iType2, iType3, iType4);
}

bool MessageCardDriver::DiscoveryFinished() {
    return GetLink() != nullptr && GetLink()->GetDiscoveryState() == LinkPort::kDiscoveryDone;
}

int32_t MessageCardDriver::SendEmptyMessage(uint16_t code, int32_t port) {
    auto* link = dynamic_cast<MessageLinkPort*>(GetLink());
    if (link == nullptr) {
        return rc::kNotSupported;
    }
    return link->SendMessage(code, nullptr, 0, nullptr, 0, kRouteCard, GetHub(), GetSlot(), port);
}

int32_t MessageCardDriver::CheckTriggerOffset(uint32_t offset) {
    return ListedCard().CheckIndexLimit(offset);
}

uint32_t MessageCardDriver::TriggerState(int32_t port) {
    const int64_t state = ListedCard().GetTriggerState(port);
    return state < 0 ? 0 : static_cast<uint32_t>(state);
}

// The port's trigger state in the card the link lists, by the link's own rule.
void MessageCardDriver::MarkTriggerState(int32_t trigger, int32_t control, int32_t port) {
    ListedCard().MarkTriggerWord(port, trigger, control);
}

TriggerRecord* MessageCardDriver::PortTrigger(int32_t port) {
    return port >= 0 && port < static_cast<int32_t>(triggers_.size())
               ? &triggers_[static_cast<size_t>(port)]
               : nullptr;
}

} // namespace qvtbx
