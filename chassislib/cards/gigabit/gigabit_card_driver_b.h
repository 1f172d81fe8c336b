// The later gigabit cards behind text-protocol controllers. Beside the family's structures
// they take a group of their own (MII, speed, protocol parameters, extended counters) with text
// codes of their own; every iType is classified first and one of neither group is refused.
#pragma once

#include "cards/gigabit/gigabit_card_driver.h"

namespace qvtbx {

class GigabitCardDriverB : public GigabitCardDriver {
public:
    enum Group : int32_t { kUnsupportedGroup = 0, kGigabitGroup = 2, kOwnGroup = 5 };

    using GigabitCardDriver::GigabitCardDriver;

    int32_t SetPortProperty(int32_t port, uint32_t value) override;
    void SetCardFlags(uint32_t value) override;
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
    // The text code of an own-group iType; -1001 for any other.
    int32_t MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              uint16_t* message_code) override;
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                            void* third) override;
    // Responses, generation, ARP, PING and the checksum flags of the port's protocol
    // parameters off.
    int32_t ResetProtocolParameters(int32_t port) override;
    int32_t MapITypeToTextCode(int32_t iType, int32_t, int32_t, int32_t) override;
    int32_t FindMiiAddress(int32_t* address, uint16_t* value, int32_t port) override;
    int32_t WriteMii(int32_t address, int32_t reg, int32_t value, int32_t port) override;
    int32_t ReadMii(int32_t address, int32_t reg, uint16_t* value, int32_t port) override;
    int32_t SendStructureText(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              const void* data, int32_t length, int32_t port) override;
    int32_t GetRecordSize(int32_t iType) override;
    int32_t CheckCarried(int32_t iType) override;

    virtual int32_t ClassifyIType(int32_t iType) const;
    // The transfer kind of an own-group iType; -5 for any other.
    virtual int32_t GetOwnTransferKind(int32_t iType, int32_t* kind) const;

protected:
    // The property and flag word of the model's ports.
    virtual uint32_t ModelPropertyWord() const { return 0x100b0234; }
};

// Model code 31.
class Omega460ACard : public GigabitCardDriverB {
public:
    using GigabitCardDriverB::GigabitCardDriverB;
};

// Model code 37: its ports also run at 100 Mb/s.
class Omega460BCard : public Omega460ACard {
public:
    using Omega460ACard::Omega460ACard;
    bool SupportsSpeedSetting() const override { return true; }
    bool IsSpeedSupported(int32_t speed) const override { return speed == 8 || speed == 64; }

protected:
    uint32_t ModelPropertyWord() const override { return 0x100b0236; }
};

} // namespace qvtbx
