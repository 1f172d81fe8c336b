// Stream definitions of cards with their own processor. Such a card takes no classic stream
// record: it takes a definition, a head of six words and a body of numbered blocks, one of which
// lists the frame's protocol headers. `StreamDefinitions` builds definitions from classic stream,
// stream-extension, variable-field, label-list and IP-option records, and turns a definition that
// the card reports back into a classic stream record. The card processor driver owns one and
// answers its questions through `StreamDefinitionHost`.
#pragma once

#include "cards/card_driver.h"
#include "cards/processor/stream_definition_wire.h"
#include "catalogue/structs/mpls_structs.h"
#include "catalogue/structs/port_structs.h"

#include <cstdint>

namespace qvtbx {

// What the definitions need of the card processor driver that owns them.
class StreamDefinitionHost {
public:
    virtual ~StreamDefinitionHost() = default;
    // The card type of the owning card (CT_POS and CT_ATM_SIGNALING change the header list).
    virtual int32_t CardType() = 0;
    // The card's model code and version record, as the link keeps them; a negative answer of
    // CardVersion says there is none.
    virtual int32_t CardModelCode() = 0;
    virtual int32_t CardVersion(CardVersionRecord* version) = 0;
    // The driver's own structure read for the stream (iType2) on its last port.
    virtual int32_t ReadStream(int32_t iType, int32_t stream, void* record, int32_t length) = 0;
    // One structure message for the stream (iType2) on the last port, with a reply record.
    virtual int32_t SendStreamMessage(int32_t iType, int32_t stream, const void* data,
                                      int32_t length, void* reply, int32_t reply_length) = 0;
    // Writes the stream's definition again (read as a 172-byte L3_STREAM_128_INFO record) with
    // the pending label list as its label header.
    virtual int32_t RewriteWithLabelList(int32_t stream, const uint8_t* definition,
                                         int32_t length) = 0;
};

class StreamDefinitions {
public:
    explicit StreamDefinitions(StreamDefinitionHost& host) : host_(host) {}

    // Fills the head and writes the body (at most `room` bytes) of a definition of the stream
    // built for the kind from the record (`record_length` bytes); `body_length` gets the body's
    // length. 0 or a negative code: -1001 a kind without a definition, -14 no room, -5 a record
    // the kind refuses (or none), -38 a record shorter than the kind's source record. Kind 4 on
    // cards with long blocks first reads the stream's definition (its failure is the answer).
    // Kinds 8 (label list) and 24 (IP options) write no body: they read the stream back and have
    // it rewritten through the host while the list or the options are pending, and answer the
    // read's failure or the rewrite's answer.
    int32_t BuildStreamDefinition(int32_t stream, int32_t kind, const void* record,
                                  int32_t record_length,
                                  stream_definition::StreamDefinitionHead* head, uint8_t* body,
                                  int32_t room, int32_t* body_length);

    // Block 6 for a classic stream record of the kind: header count, codes, headers. 0, -14 when
    // the room is too small, -5 for a kind without frame headers or a code without a record, -38
    // for a short record, or the ATM header rule's failure.
    int32_t EncodeFrameHeaders(int32_t kind, const void* record, int32_t record_length,
                               uint8_t* destination, int32_t room, int32_t* length);

    // Turns a reported definition into the classic stream record of the result iType
    // (L3_STREAM_INFO 0x1510 or L3_STREAM_128_INFO 0x1075; any other iType is taken as 0x1510)
    // in a destination of `room` bytes, which must hold the whole record (108 or 172 bytes, 164
    // or 228 for fibre channel). The record size that the form answers (112 for IP, 108 for IPX,
    // TCP and UDP, 120, 140 and 128 for the IPv6 forms, 108 or 172 raw, 164 or 228 fibre
    // channel), or -5 (more than 32 headers), -14 (a header beyond the header data, or a
    // destination too small: nothing written), -7 (a header code without a layout), -1001
    // (nothing that converts, or an IPv6 form into 0x1510). A label header is kept as the scratch
    // label header.
    int32_t ConvertDefinitionToStream(int32_t result_iType, void* destination, int32_t room,
                                      const stream_definition::StreamDefinitionRecord& definition);

    // The stream kind (kKindNone when the list stands for none) and, as the result, the
    // `ucProtocolType` that the definition's header list stands for.
    int32_t GetStreamKindOfHeaders(const stream_definition::StreamDefinitionRecord& definition,
                                   int32_t* kind);

    // 1 when the card takes the compact blocks 7 and 8.
    int32_t UsesCompactStreamBlocks();

    // Set by the encoder on ATM signalling cards for the plain stream definitions.
    void SetEncapsulationCheck(int32_t flag) { encapsulation_check_ = flag != 0 ? 1 : 0; }
    // The stream's encapsulation byte (`ucProtocolType`) kept from the latest classic record.
    uint8_t KeptEncapsulation() const { return encapsulation_; }
    // The label list being written (kind 8), or null.
    const BKMPLSList* PendingLabelList() const {
        return label_source_ == LabelSource::kList ? &pending_labels_ : nullptr;
    }
    // The label header kept from the latest converted definition.
    const uint8_t* ScratchLabelHeader() const { return scratch_label_; }
    bool HasPendingIpOptions() const { return ip_options_.pending; }

private:
    enum class LabelSource { kNone, kList, kKept };
    struct PendingIpOptions {
        bool pending = false;
        uint16_t length_words = 0;
        uint32_t option_word = 0;
        uint8_t data[124] = {};
    };

    int32_t BuildClassic(int32_t kind, const uint8_t* record, int32_t record_length,
                         stream_definition::StreamDefinitionHead& head, uint8_t* body, int32_t room,
                         int32_t* body_length);
    int32_t BuildExtension(int32_t stream, const uint8_t* record,
                           stream_definition::StreamDefinitionHead& head, uint8_t* body,
                           int32_t room, int32_t* body_length);
    int32_t BuildVariableField(int32_t kind, const uint8_t* record,
                               stream_definition::StreamDefinitionHead& head, uint8_t* body,
                               int32_t room, int32_t* body_length);
    int32_t BuildLabelList(int32_t stream, const uint8_t* record);
    int32_t BuildIpOptions(int32_t stream, const uint8_t* record);
    int32_t BuildRewrite(const uint8_t* record, stream_definition::StreamDefinitionHead& head,
                         uint8_t* body, int32_t room, int32_t* body_length);
    // Writes the block codes and then the blocks; the frame headers of `header_kind` go last.
    int32_t WriteBody(const uint16_t* codes, int32_t count,
                      const stream_definition::StreamBlockValues* blocks, int32_t header_kind,
                      const uint8_t* record, int32_t record_length, uint8_t* body, int32_t room,
                      int32_t* body_length);
    // Writes the pending label header into 136 bytes.
    void WriteLabelHeader(uint8_t* destination) const;

    StreamDefinitionHost& host_;
    LabelSource label_source_ = LabelSource::kNone;
    BKMPLSList pending_labels_{};
    PendingIpOptions ip_options_;
    uint8_t encapsulation_ = 0;
    int32_t encapsulation_check_ = 0;
    uint8_t scratch_label_[sizeof(stream_definition::LabelListHeader)] = {};
};

// Writes one block of the code (1, 2, 3, 7, 8, 11 or 12) from its values: 0 with the block's
// length, -14 when the room is smaller than the block, -1001 for another code.
int32_t EncodeStreamBlock(uint16_t code, const stream_definition::StreamBlockValues& values,
                          uint8_t* destination, int32_t room, int32_t* length);

// Unpacks a 648-byte BK_V2_STREAM_INFO reply into the definition record: 648, or -14 for a
// missing or shorter reply.
int32_t DecodeStreamReadBack(const uint8_t* reply, int32_t reply_length,
                             stream_definition::StreamDefinitionRecord* destination);

// The 136-byte label header of a label list: count, then the entries of a count up to 30.
void EncodeLabelListHeader(const BKMPLSList& list, uint8_t* destination);

// The compact-block rule for a card of the model code with the version record.
int32_t CompactStreamBlocksFor(int32_t model_code, const CardVersionRecord& version);

// 0 for the cards that keep no 128-stream flag, else 1.
int32_t NeedsStream128Flag(int32_t model_code);

} // namespace qvtbx
