// The 10-gigabit processor LAN cards. D adds a stream schedule, the OAM test structures, raw
// capture reads and its own reading of the port transmit record, with gaps in units of 8 bits;
// E adds the XENPAK module and XAUI structures and a time-stamp factor that follows the card's
// clock source. Both send the port's deficit idle count with its MAC configuration.
#pragma once

#include "cards/processor_lan/processor_lan_variants.h"

namespace qvtbx {

inline constexpr int32_t kSpeed10Ghz = 256;

class ProcessorLanCardDriverD : public ProcessorLanCardDriver {
public:
    using ProcessorLanCardDriver::ProcessorLanCardDriver;

    int32_t GetPortSpeed(int32_t) const override { return kSpeed10Ghz; }
    bool TakesDeficitIdleCount() const override { return true; }
    int32_t GetMaxAcceptableGap(int32_t) override { return 0x7FFFFFF8; }
    int32_t GetMinAllowableGap(int32_t) override { return 80; }
    int32_t GetMaxAllowableGap(int32_t) override { return 0x7FFFFFF8; }
    int32_t GetMinGapIncrement(int32_t) override { return 8; }
    int32_t GetDefaultMaxRandomGap() override { return 0x7FFFFFF8; }
    uint16_t GetPortTransmitMessage() override { return 0x1071; }
    int32_t ResetPortOptions(int32_t) override { return 0; }
    int32_t FindMiiAddress(int32_t*, uint16_t*, int32_t) override { return 0; }
    int32_t ResendsAltTransmitOnReset() const override { return 0; }
    uint32_t GetGapUnit() const override { return 8; }

    ITypeRoute GetITypeRoute(int32_t iType1, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
    HTCommandRoute GetHTCommandRoute(int32_t code) override;
    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port) override;
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
    int32_t MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              uint16_t* message_code) override;
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                            int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;

    // Entries of the last stream schedule this object encoded.
    int32_t ScheduleCount() const { return schedule_count_; }

private:
    int32_t schedule_count_ = 0;
};

class ProcessorLanCardDriverE : public ProcessorLanCardDriverB {
public:
    using ProcessorLanCardDriverB::ProcessorLanCardDriverB;

    int32_t GetPortSpeed(int32_t) const override { return kSpeed10Ghz; }
    bool TakesDeficitIdleCount() const override { return true; }
    int32_t GetMaxAcceptableGap(int32_t) override { return 0x7FFFFFF8; }
    int32_t GetMinAllowableGap(int32_t) override { return 80; }
    int32_t GetMaxAllowableGap(int32_t) override { return 0x7FFFFFF8; }
    int32_t GetMinGapIncrement(int32_t) override { return 8; }
    int32_t GetDefaultMaxRandomGap() override { return 0x7FFFFFF8; }
    int32_t GetTimestampScale() override { return timestamp_factor_; }
    void SetTimestampScale(int32_t factor) override { timestamp_factor_ = factor; }
    int32_t ResetPortOptions(int32_t port) override { return ResetClockAndFamilyOptions(port); }

    ITypeRoute GetITypeRoute(int32_t iType1, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
    HTCommandRoute GetHTCommandRoute(int32_t code) override;
    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port) override;
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
    int32_t MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              uint16_t* message_code) override;
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                            int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;

private:
    int32_t timestamp_factor_ = 100;
};

class Delta290ASCard : public ProcessorLanCardDriverD {
public:
    using ProcessorLanCardDriverD::ProcessorLanCardDriverD;
};
class Delta290ALCard : public ProcessorLanCardDriverD {
public:
    using ProcessorLanCardDriverD::ProcessorLanCardDriverD;
};
class Delta290AECard : public ProcessorLanCardDriverD {
public:
    using ProcessorLanCardDriverD::ProcessorLanCardDriverD;
};
class Psi930ACard : public ProcessorLanCardDriverE {
public:
    using ProcessorLanCardDriverE::ProcessorLanCardDriverE;
};
class Psi940ACard : public ProcessorLanCardDriverE {
public:
    using ProcessorLanCardDriverE::ProcessorLanCardDriverE;
};

} // namespace qvtbx
