// The drivers of the packet-over-SONET cards. PosCardDriver is a message card driver with the
// POS line structures (speed, line configuration, encapsulation, SONET payload, POS
// configuration, SONET counters), PPP over the line, the MPLS label stack of a stream, a
// stricter check of stream arguments, and the POS figures of the gap calculation (no preamble,
// a 16- or 32-bit CRC per port). PosCardDriverB is the later family: a POS driver whose card
// has its own processor; an embedded card processor driver for the same slot handles the
// per-port transmit records and the processor's structures.
#pragma once

#include "cards/message/message_card_driver.h"
#include "cards/processor/card_processor_driver.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qvtbx {

class PosCardDriver : public MessageCardDriver {
public:
    PosCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~PosCardDriver() override = default;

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
    uint32_t GetIndexLimit() override { return 65528; }                            // 47
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second, // 50
                            void* third) override;
    int32_t GetHWVersion(uint8_t* record) override; // 54
    void ReadCardVersion() override {}              // 58
    // 62 and 63: no preamble; the CRC bits of the port's line configuration.
    int32_t GetPreambleLength(int32_t /*port*/) override { return 0; }
    int32_t GetFrameOverhead(int32_t port) override;
    int32_t GetOverheadBefore(int32_t port) override { return GetPreambleLength(port); }
    int32_t GetOverheadAfter(int32_t port) override { return GetFrameOverhead(port); }
    int32_t ValidateStructure(int32_t iType1, int32_t iType2, int32_t iType3, // 67
                              int32_t iType4, const void* data) override;
    // 69: keeps the 4-byte line configuration of the port of the current call.
    virtual int32_t StoreLineConfig(const uint8_t* record);

private:
    std::vector<uint32_t> line_configs_;
    int32_t pos_port_ = 0;
};

class PosCardDriverB : public PosCardDriver {
public:
    PosCardDriverB(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~PosCardDriverB() override;

    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 11
                         void* data, int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 12
                         void* record, int32_t size, int32_t port) override;
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply, // 16
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data, // 17
                            int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3, // 18
                              int32_t iType4, uint16_t* code) override;
    int32_t GetDefaultInterFrameGap() override { return 8; }                 // 32
    int32_t GetDefaultMinRandomLength() override { return 60; }              // 33
    int32_t GetDefaultMaxRandomLength() override { return 124; }             // 34
    int32_t GetDefaultMinRandomGap() override { return 992; }                // 35
    int32_t GetDefaultMaxRandomGap() override { return 131072; }             // 36
    uint32_t GapToCardUnits(uint32_t gap) override;                          // 37
    uint32_t GapFromCardUnits(uint32_t value) override { return value * 8; } // 38
    uint16_t GetIgmpTableSize() override { return 20000; }                   // 43
    int32_t ResetPortOptions(int32_t port) override;                         // 45
    int32_t CommitPortSettings(int32_t port) override;                       // 48
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first,         // 50
                            void* second, void* third) override;
    int32_t ValidateStructure(int32_t, int32_t, int32_t, int32_t, const void*) override { // 67
        return 0;
    }
    // 70: 4 for an iType the card's processor handles, else 1.
    virtual int32_t ClassifyIType(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4);

    // The embedded driver of the card's processor; null when it could not be made (the card
    // is then unusable and every processor route answers -25).
    CardProcessorDriver* Processor() { return processor_.get(); }

private:
    std::unique_ptr<CardProcessorDriver> processor_;
};

// Models 30, 35 and 36.
class Chi800ACard final : public PosCardDriver {
public:
    using PosCardDriver::PosCardDriver;
    ~Chi800ACard() override = default;
};
class Chi810ACard final : public PosCardDriver {
public:
    using PosCardDriver::PosCardDriver;
    ~Chi810ACard() override = default;
};
class Chi800BCard final : public PosCardDriver {
public:
    using PosCardDriver::PosCardDriver;
    ~Chi800BCard() override = default;
};
// Models 41, 48, 57, 58 and 64.
class Chi830ACard final : public PosCardDriverB {
public:
    using PosCardDriverB::PosCardDriverB;
    ~Chi830ACard() override = default;
};
class Chi820ACard final : public PosCardDriverB {
public:
    using PosCardDriverB::PosCardDriverB;
    ~Chi820ACard() override = default;
};
class Chi840ACard final : public PosCardDriverB {
public:
    using PosCardDriverB::PosCardDriverB;
    ~Chi840ACard() override = default;
};
class Chi850ACard final : public PosCardDriverB {
public:
    using PosCardDriverB::PosCardDriverB;
    ~Chi850ACard() override = default;
};
class Chi880ACard final : public PosCardDriverB {
public:
    using PosCardDriverB::PosCardDriverB;
    ~Chi880ACard() override = default;
};
// Models 56 and 65: a time-stamp scale of their own, set back to 100 by each port reset.
class Chi870ACard : public PosCardDriverB {
public:
    using PosCardDriverB::PosCardDriverB;
    ~Chi870ACard() override = default;
    int32_t GetTimestampScale() override { return timestamp_scale_; }            // 39
    int32_t ResetPortOptions(int32_t port) override;                             // 45
    void SetTimestampScale(int32_t scale) override { timestamp_scale_ = scale; } // 46

private:
    int32_t timestamp_scale_ = 100;
};
class Chi860ACard final : public Chi870ACard {
public:
    using Chi870ACard::Chi870ACard;
    ~Chi860ACard() override = default;
};

} // namespace qvtbx
