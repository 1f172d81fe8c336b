// The driver of the second family of 10/100 LAN cards: a LAN card driver that also takes the
// stream, layer-3, histogram, capture, TCP and DHCP structures of the message-protocol family
// (through an embedded message card driver), the processor structures of the card-processor
// family (through an embedded processor driver), and a few structures it sends itself. Every
// typed-structure call is routed by its iType's class.
#pragma once

#include "cards/lan/lan_card_driver.h"
#include "cards/message/message_card_driver.h"
#include "cards/processor/card_processor_driver.h"

#include <cstdint>
#include <memory>

namespace qvtbx {

class LanCardDriverB : public LanCardDriver {
public:
    // Route classes of the iTypes.
    enum RouteClass : int32_t { kNone = 0, kLan = 2, kMessage = 3, kProcessor = 4, kOwn = 5 };

    LanCardDriverB(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~LanCardDriverB() override;

    int32_t Initialize() override { return 0; }                                          // 1
    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 11
                         void* data, int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 12
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 13
                       void* data, int32_t port) override;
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
    uint16_t GetIgmpTableSize() override { return 1002; }                // 43
    int32_t RemapMessage(uint16_t* code, uint8_t* sub_address) override; // 44
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first,     // 50
                            void* second, void* third) override;
    int32_t EncodeMessage(uint16_t code, const void* record, int32_t record_length, uint8_t* body,
                          int32_t body_size) override;
    int32_t DecodeMessage(uint16_t code, uint8_t sub_address, const uint8_t* body,
                          int32_t body_length, void* record, int32_t record_size) override;
    int32_t DecodeCaptureInfo(uint8_t* entries, const lan::CaptureIndexEntry* reply,
                              int32_t count) override;
    int32_t GetEnhancedCounters(uint32_t* record, int32_t length, int32_t port) override;
    int32_t ResetCaptureParams(int32_t port) override;
    int32_t ResendsCollisionOnReset() override { return 0; }

    // The route class of an iType (0, 2, 3, 4 or 5).
    virtual int32_t RouteIType(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4);

    // Waits that long on the link's clock; the calling thread's window events are dispatched
    // meanwhile only while no exported call is inside the library.
    void WaitPumping(int32_t milliseconds);
    // The second word of the stream's 0x0748 record (not 0: the card's processor sends the
    // stream); the read's negative code when the record could not be read.
    int32_t IsStreamOnProcessor(int32_t stream, int32_t port);
    // The transmitted-byte and extra words of the extended counters, for the current port.
    int32_t AddExtendedCounterWords(uint8_t* record);

private:
    int32_t SendOwn(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                    int32_t size, void* reply, int32_t reply_size, int32_t port);
    int32_t ResetPortTyped(int32_t type, int32_t port);
    int32_t CaptureCommand(int32_t iType, int32_t port);
    int32_t ReadCaptureIndexB(int32_t first, int32_t count, void* record, int32_t size,
                              int32_t port);

    // The embedded drivers; either is null when it could not be made (the card is then
    // unusable, and every route that needs it answers -25).
    std::unique_ptr<MessageCardDriver> message_;
    std::unique_ptr<CardProcessorDriver> processor_;
    int32_t current_port_ = 0;
};

// Model 68: the B revision of the second LAN family.
class Delta110BCard final : public LanCardDriverB {
public:
    using LanCardDriverB::LanCardDriverB;
    ~Delta110BCard() override = default;
};

} // namespace qvtbx
