// The driver of the multi-layer Ethernet-class cards of a chassis reached over the binary
// message link: the whole typed-structure feature set of the multi-layer family, each structure
// carried to the card as one controller message (its code from the card's table, its body from
// the message card codec), and the per-port HT commands the link hands to the card by code.
// It has no card model of its own: the POS and card-processor drivers derive from it, and the
// gigabit message and second LAN drivers embed one.
#pragma once

#include "cards/ethernet/multi_layer_card_driver.h"
#include "cards/message/message_codec.h"
#include "cards/message/port_commands.h"
#include "cards/message/trigger_record.h"

#include <cstdint>
#include <vector>

namespace qvtbx {

class MessageCardDriver : public MultiLayerCardDriver,
                          private MessageCodecHost,
                          private MessageCardPort {
public:
    MessageCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~MessageCardDriver() override = default;

    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 11
                         void* data, int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 12
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 13
                       void* data, int32_t port) override;
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3, // 14
                             int32_t iType4) override;
    int32_t Run(int32_t mode, int32_t port) override;                                 // 15
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply, // 16
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data, // 17
                            int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3, // 18
                              int32_t iType4, uint16_t* code) override;
    int32_t UsesStructurePath(int32_t /*port*/) override { return 1; }             // 49
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second, // 50
                            void* third) override;
    // 67: accepts everything; the families built on the card check their own structures.
    virtual int32_t ValidateStructure(int32_t /*iType1*/, int32_t /*iType2*/, int32_t /*iType3*/,
                                      int32_t /*iType4*/, const void* /*data*/) {
        return 0;
    }
    // 68: message 0x0210 without a body.
    virtual int32_t ClearCounters(int32_t port) override;

    // Set by an embedding LAN driver from the jumbo-frame enable of each transmit setting.
    void SetJumboFrames(int32_t flag) { jumbo_frames_ = flag != 0 ? 1 : 0; }
    MessageCardCodec& Codec() { return codec_; }
    // A driver that embeds this one and sends a call through its own message path notes the
    // call's port and requested size here first, as this driver's own get call would.
    void NoteOwnerCall(int32_t port, int32_t requested_size);

protected:
    // The port of the latest set or get call, which the call's encoder and decoder serve.
    int32_t CallPort() const { return current_port_; }

private:
    // MessageCodecHost.
    int32_t CurrentPort() const override { return current_port_; }
    int32_t ModelCode() const override { return GetModelCode(); }
    int32_t JumboFrames() const override { return jumbo_frames_; }
    uint16_t IgmpTableSize() override;
    int32_t TimestampScale() override;
    int32_t RequestedReplySize() const override { return requested_reply_size_; }
    int32_t RecordSize(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4) override {
        return GetStructureSize(iType, iType2, iType3, iType4);
    }
    int32_t ReadStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                          void* record, int32_t size, int32_t port) override {
        return GetStructure(iType, iType2, iType3, iType4, record, size, port);
    }
    int32_t EncodeOther(int32_t* body_length, uint8_t* body, const void* data, int32_t data_size,
                        int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4) override;
    int32_t DecodeOther(int32_t reply_length, void* record, const uint8_t* body,
                        int32_t requested_size, int32_t iType, int32_t iType2, int32_t iType3,
                        int32_t iType4) override;

    // MessageCardPort.
    bool DiscoveryFinished() override;
    int32_t SendEmptyMessage(uint16_t code, int32_t port) override;
    int32_t CheckTriggerOffset(uint32_t offset) override;
    uint32_t TriggerState(int32_t port) override;
    void MarkTriggerState(int32_t trigger, int32_t control, int32_t port) override;
    TriggerRecord* PortTrigger(int32_t port) override;
    using CardDriver::GetVersionInfo;
    using CardDriver::GetVersionRecord;
    int32_t GetVersionInfo(int32_t* record) override { return CardDriver::GetVersionInfo(record); }
    int32_t GetVersionRecord(uint8_t* record) override {
        return CardDriver::GetVersionRecord(record);
    }

    // The card listed at this driver's hub and slot (this one, or the driver embedding it).
    CardDriver& ListedCard();
    // Sends through the binary-message path with the body buffer's size known to the encoder.
    int32_t Send(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, const void* data,
                 int32_t data_size, void* reply, int32_t reply_size, int32_t port);

    std::vector<TriggerRecord> triggers_;
    int32_t current_port_ = 0;
    int32_t requested_reply_size_ = 0;
    int32_t body_capacity_ = 0;
    int32_t jumbo_frames_ = 0;
    MessageCardCodec codec_{*this};
};

} // namespace qvtbx
