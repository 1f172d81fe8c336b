// The later gigabit cards behind a message-protocol controller. The gigabit structures travel
// the stream gigabit way (with the port shadows and their commit); the stream, histogram,
// capture, layer-3, IGMP and TCP structures go to a message card driver the card owns for the
// same hub and slot; one status word is read directly. Every iType is classified first, and one
// of no group is refused.
#pragma once

#include "cards/gigabit/gigabit_stream_card_driver.h"

#include <memory>

namespace qvtbx {

class MessageCardDriver;

// The iType read directly: the card's 32-bit status word.
inline constexpr int32_t kGigabitStatusWord = 0x0622;

class GigabitMessageCardDriver : public GigabitStreamCardDriver {
public:
    enum Group : int32_t {
        kUnsupportedGroup = 0,
        kGigabitGroup = 2,
        kMessageGroup = 3,
        kOwnGroup = 5,
    };

    GigabitMessageCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~GigabitMessageCardDriver() override;

    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t port) override;
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                            int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              uint16_t* message_code) override;
    uint16_t GetIgmpTableSize() override { return 8000; }
    // The VLAN join travels as the plain join with sub-address 1; firmware older than
    // 21000001 does not take it (-1002).
    int32_t RemapMessage(uint16_t* code, uint8_t* sub_address) override;
    int32_t UsesStructurePath(int32_t port) override { return IsPort(port) ? 1 : 0; }
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                            void* third) override;

    virtual int32_t ClassifyIType(int32_t iType) const;
    // The owned driver of the stream and layer-3 structures; null when it could not be made
    // (the card's status is then -25).
    MessageCardDriver* MessageDriver() const { return message_driver_.get(); }

private:
    int32_t ReadStatusWord(void* out, int32_t port);

    std::unique_ptr<MessageCardDriver> message_driver_;
};

// Model code 32.
class Delta160ACard : public GigabitMessageCardDriver {
public:
    using GigabitMessageCardDriver::GigabitMessageCardDriver;
};

// Model code 38.
class Delta160BCard : public GigabitMessageCardDriver {
public:
    using GigabitMessageCardDriver::GigabitMessageCardDriver;
};

} // namespace qvtbx
