// The driver of the fibre-channel cards (Xi-970A, model 54; Xi-980A, model 55). They carry an
// on-card processor, so the driver is a card-processor driver that adds the fibre-channel
// structures and their messages, the eight service requests sent as custom frames, the name
// table in blocks of 50, the conversions for older firmware (the fibre-channel stream as a plain
// stream plus a header, the 32-byte variable-field record), HTGap in fibre-channel words, and
// the list of processor iTypes the card accepts at all.
#pragma once

#include "cards/processor/card_processor_driver.h"

#include <cstdint>

namespace qvtbx {

// Firmware below this version needs the fibre-channel stream definition converted.
inline constexpr uint32_t kFcNativeStreamVersion = 11000000;

class FibreChannelCardDriver : public CardProcessorDriver {
public:
    FibreChannelCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
        : CardProcessorDriver(hub, slot, link, model_code) {}
    ~FibreChannelCardDriver() override = default;

    // The processor family's start-up read of the ports' MII state is not done.
    int32_t Initialize() override { return 0; }                                          // 1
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
    int32_t GetDefaultInterFrameGap() override { return 6; }        // 32
    int32_t GetDefaultMinRandomLength() override { return 52; }     // 33
    int32_t GetDefaultMaxRandomLength() override { return 2144; }   // 34
    int32_t GetDefaultMinRandomGap() override { return 6; }         // 35
    int32_t GetDefaultMaxRandomGap() override { return 0x4000000; } // 36
    // The card's step of HTResetPort: zero trigger, zero transmit mode, message 0x7121.
    int32_t ResetPortOptions(int32_t port) override;                               // 45
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second, // 50
                            void* third) override;
    // The card's version word; answers 1.
    int32_t GetHWVersion(uint8_t* record) override; // 54
    int32_t ValidateStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              const void* data) override; // 67
    int32_t ClassifyIType(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4) override;

    // HTClearPort: message 0x7106 (sent twice when the first fails), then the message family's
    // clear.
    int32_t ClearPort(int32_t port);
    // The decimal firmware version: the low 30 bits of the card's version word.
    uint32_t FirmwareVersion() const;

private:
    int32_t SendPortCommand(uint16_t code, int32_t port);
    int32_t SetGap(int32_t port, const void* argument);
    int32_t DefineStream128(int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                            int32_t size, int32_t port);
    int32_t SendServiceRequest(int32_t iType1, const void* data, int32_t size, int32_t port);
    int32_t SendCustomFrame(int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                            int32_t size, int32_t port);
    int32_t ConvertStream(int32_t iType2, int32_t iType3, int32_t iType4, const void* data,
                          int32_t size, int32_t port);
    int32_t ConvertVariableFields(int32_t iType2, int32_t iType3, int32_t iType4, const void* data,
                                  int32_t size, int32_t port);
    int32_t SetNames(int32_t iType2, int32_t iType3, int32_t iType4, const void* data, int32_t size,
                     int32_t port);
    int32_t GetNames(int32_t iType2, int32_t iType3, int32_t iType4, void* record, int32_t size,
                     int32_t port);
};

class Xi970ACard final : public FibreChannelCardDriver {
public:
    using FibreChannelCardDriver::FibreChannelCardDriver;
    ~Xi970ACard() override = default;
};

class Xi980ACard final : public FibreChannelCardDriver {
public:
    using FibreChannelCardDriver::FibreChannelCardDriver;
    ~Xi980ACard() override = default;
};

} // namespace qvtbx
