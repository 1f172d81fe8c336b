// The driver part of the cards that carry their own processor and run processes on it. It
// extends the message card's structures with the processor's own (the later stream
// definitions, the per-port transmit record, PPP, on-card processes, file transfer, capture to
// card storage, IPv6 discovery, MLD and IGMPv2, hardware and SONET settings, counters and rates,
// the processor module and the label-switching daemon). The newer card drivers each own one for
// their hub and slot and hand it every structure it takes; where it needs "the card" it looks
// up the driver the link lists at that hub and slot.
#pragma once

#include "cards/message/message_card_driver.h"
#include "cards/processor/lsp_agent_client.h"
#include "cards/processor/pmc_codec.h"
#include "cards/processor/port_transmit_record.h"
#include "cards/processor/stream_definition.h"

#include <cstdint>
#include <memory>

namespace qvtbx {

class CardProcessorDriver : public MessageCardDriver,
                            private LspAgentOwner,
                            private StreamDefinitionHost {
public:
    CardProcessorDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~CardProcessorDriver() override;

    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 11
                         void* data, int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 12
                         void* record, int32_t size, int32_t port) override;
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3, // 14
                             int32_t iType4) override;
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply, // 16
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data, // 17
                            int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3, // 18
                              int32_t iType4, uint16_t* code) override;
    uint16_t GetPortTransmitMessage() override { return 0x0250; }                  // 40
    int32_t CommitPortSettings(int32_t port) override;                             // 48
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second, // 50
                            void* third) override;
    // 4 the processor's own iType, 3 the message card's, 0 not supported by the card.
    virtual int32_t ClassifyIType(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4);
    // Wire size of one record of a PPP information array; 0 for other iTypes.
    virtual int32_t GetPppWireRecordSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                         int32_t iType4);

    // The stream kind of a stream-definition iType (33: none), and whether an iType is one of
    // the plain definitions an ATM signalling card tells its stream routines about.
    static int32_t GetStreamKind(int32_t iType);
    static int32_t IsPlainStreamDefinition(int32_t iType);

    // BK_DOWNLOAD_FILE and BK_UPLOAD_FILE.
    int32_t TransferFile(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t length, int32_t port);
    // On-card processes at the driver's last port (card_processor_transfer.cpp): runs
    // "command argument", stops a process, reads a process's output once (the fifth of nine
    // fields, as a listing line gives a file's size), and the size of a file on the card.
    int32_t CreateSubprocess(const char* argument, const char* command, uint32_t* handle);
    int32_t DestroySubprocess(uint32_t handle);
    int32_t ReadSubprocess(uint32_t handle, uint32_t* size);
    int32_t GetRemoteFileSize(const char* card_path, uint32_t* size);

    // The port of the latest SetStructure; the stream routines send their follow-ups to it.
    int32_t GetLastPort() const { return last_port_; }
    // The port's transmit record; null without records or for a port outside the card.
    PortTransmitRecord* TransmitRecord(int32_t port);
    LspAgentClient& LspClient() { return lsp_client_; }
    // The card's stream definitions, which keep the pending label list and IP options.
    StreamDefinitions& Streams() { return streams_; }
    // The driver the link lists at this hub and slot (this one when the link lists none).
    CardDriver& OwningCard();

private:
    // What the stream definitions ask of the card, on the port of the latest SetStructure.
    int32_t CardType() override;
    int32_t CardModelCode() override;
    int32_t CardVersion(CardVersionRecord* version) override;
    int32_t ReadStream(int32_t iType, int32_t stream, void* record, int32_t length) override;
    int32_t SendStreamMessage(int32_t iType, int32_t stream, const void* data, int32_t length,
                              void* reply, int32_t reply_length) override;
    int32_t RewriteWithLabelList(int32_t stream, const uint8_t* definition,
                                 int32_t length) override;

    // The daemon client's messages take the family message path.
    int32_t SendAgentMessage(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                             void* record, int32_t size, void* reply, int32_t reply_size,
                             int32_t port) override;
    uint32_t InventoryWord();
    // 0 for the cards whose 128-stream definitions need no card-wide flag.
    int32_t NeedsStream128Flag();
    // Sends through the binary-message path.
    int32_t Send(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, const void* data,
                 int32_t data_size, void* reply, int32_t reply_size, int32_t port);
    int32_t SendDirect(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t size, int32_t port, bool with_reply);
    int32_t DefineWithData(int32_t iType1, int32_t iType2, void* data, int32_t size, int32_t port);
    int32_t SetIpOptions(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port);
    int32_t ReadCounterGroups(int32_t iType1, void* record, int32_t size, int32_t port);
    int32_t ReadPppArray(int32_t iType1, int32_t iType2, int32_t iType3, void* record, int32_t size,
                         int32_t port);
    int32_t ResetPort(int32_t port, int32_t mode);
    int32_t Download(const BKFileTransferStructure& transfer, int32_t port);
    int32_t Upload(const BKFileTransferStructure& transfer, int32_t port);
    // A message of the file transfer to the card at the port; the answer's length.
    int32_t ExchangeFileMessage(uint16_t code, const uint8_t* body, int32_t length, uint8_t* answer,
                                int32_t answer_size, int32_t port);

    // The processor's own bodies (processor_encoder.cpp) and reply decodings
    // (processor_decoder.cpp).
    int32_t EncodeOwn(int32_t* body_length, uint8_t* body, int32_t capacity, const uint8_t* data,
                      int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                      int32_t iType4);
    int32_t EncodeStreamDefinitions(int32_t* body_length, uint8_t* body, int32_t capacity,
                                    const uint8_t* data, int32_t data_size, int32_t iType1,
                                    int32_t iType2, int32_t iType3);
    int32_t EncodeCurrentSettings(int32_t* body_length, uint8_t* body, const uint8_t* data,
                                  int32_t data_size, int32_t iType1);
    int32_t DecodeOwn(int32_t reply_length, uint8_t* record, const uint8_t* reply,
                      int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3);
    int32_t DecodeStreamReadBack(int32_t reply_length, uint8_t* record, const uint8_t* reply,
                                 int32_t record_size, int32_t iType1);
    static bool IsIpv6StreamRead(int32_t iType);
    // The caller-record size of the reads that take settings of a reported definition (stream
    // type, variable field, binding, extension); 0 for other iTypes.
    static int32_t StreamSettingsRecordSize(int32_t iType);
    // Fills the caller's record of such a read; the record size or a negative code.
    int32_t FillStreamSettings(int32_t iType1, uint8_t* record,
                               const stream_definition::StreamDefinitionRecord& definition);
    // Fills the caller's IPv6 stream record from a reported definition.
    int32_t FillIpv6StreamRecord(int32_t iType1, uint8_t* record, int32_t record_size,
                                 const uint8_t* definition);
    int32_t PortTransmitBody(uint8_t* body, int32_t capacity, const uint8_t* data);
    int32_t DecodePortTransmit(uint8_t* record, int32_t record_size, const uint8_t* reply,
                               int32_t reply_length);

    std::unique_ptr<PortTransmitRecord[]> transmit_records_;
    int32_t transmit_record_count_ = 0;
    LspAgentClient lsp_client_;
    PmcMessageCodec pmc_;
    StreamDefinitions streams_{*this};
    int32_t last_port_ = 0;
    // Set while the process being created is the label-switching daemon.
    bool daemon_starting_ = false;
};

} // namespace qvtbx
