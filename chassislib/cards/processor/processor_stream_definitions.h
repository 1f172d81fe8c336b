// What the card-processor driver's encoder and decoder need of the stream-definition routines:
// a definition's head and body built from a caller's record, and a reported definition turned
// back into a caller's record. The routines keep their own pending state (label list, IP
// options, scratch headers) and reach the card through the driver they are made for.
#pragma once

#include <cstdint>
#include <memory>

namespace qvtbx {

class CardProcessorDriver;

// The reported form of a definition (BK_V2_STREAM_INFO).
inline constexpr int32_t kStreamDefinitionSize = 648;
// Room for one definition's body.
inline constexpr int32_t kStreamDefinitionBodyRoom = 1024;
// The head: stream number, control bits, option bits, their two masks and the block count.
inline constexpr int32_t kStreamDefinitionHeadWords = 6;

struct StreamDefinitionHead {
    uint32_t words[kStreamDefinitionHeadWords] = {};
};

class ProcessorStreamDefinitions {
public:
    virtual ~ProcessorStreamDefinitions() = default;
    // Fills the head and writes the body (at most kStreamDefinitionBodyRoom bytes) for a record
    // of the stream kind; 0 with the body length, or a negative code.
    virtual int32_t BuildStreamDefinition(int32_t stream, int32_t kind, const void* record,
                                          StreamDefinitionHead& head, uint8_t* body,
                                          int32_t* length) = 0;
    // A reported definition as the classic record of the result iType; the record size or a
    // negative code.
    virtual int32_t ConvertDefinitionToStream(int32_t result_iType, void* destination,
                                              const uint8_t* definition) = 0;
    // Unpacks a stream read-back reply of reply_length bytes into a definition record of
    // kStreamDefinitionSize bytes; 0 or more, or a negative code.
    virtual int32_t DecodeStreamReadBack(const uint8_t* reply, int32_t reply_length,
                                         uint8_t* definition) = 0;
    // The stream kind and the stream protocol type (ucProtocolType) that a reported
    // definition's header list stands for; 0, or a negative code when the list stands for none.
    virtual int32_t GetStreamKindOfHeaders(const uint8_t* definition, int32_t* kind,
                                           int32_t* protocol_type) = 0;
    // An ATM signalling card tells the routines whether the definition on its way is a plain one.
    virtual void SetPlainStreamDefinition(bool plain) = 0;
};

// The routines for a driver.
std::unique_ptr<ProcessorStreamDefinitions>
MakeProcessorStreamDefinitions(CardProcessorDriver& driver);

} // namespace qvtbx
