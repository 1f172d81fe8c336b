// The classes between the processor LAN driver and its cards: fixed-speed gigabit (A), PHY
// register access over MII and MDIO (B), copper cards whose speed is set through the PHY (C) and
// the dual-media cards (F), which offer what their own tables do not know to an embedded C.
#pragma once

#include "cards/processor_lan/processor_lan_card_driver.h"

#include <memory>

namespace qvtbx {

class ProcessorLanCardDriverA : public ProcessorLanCardDriver {
public:
    using ProcessorLanCardDriver::ProcessorLanCardDriver;
    int32_t GetMaxAcceptableGap(int32_t) override { return 0x7FFFFFF0; }
    int32_t GetMinAllowableGap(int32_t) override { return 80; }
    int32_t GetMaxAllowableGap(int32_t) override { return 0x7FFFFFF0; }
    int32_t GetMinGapIncrement(int32_t) override { return 16; }
    // The time-stamp clock back to 10 MHz with the laser on, then the family's port defaults.
    int32_t ResetPortOptions(int32_t port) override;
};

class ProcessorLanCardDriverB : public ProcessorLanCardDriver {
public:
    using ProcessorLanCardDriver::ProcessorLanCardDriver;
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
    int32_t FindMiiAddress(int32_t* address, uint16_t* value, int32_t port) override;
    int32_t WriteMii(int32_t address, int32_t reg, int32_t value, int32_t port) override;
    int32_t ReadMii(int32_t address, int32_t reg, uint16_t* value, int32_t port) override;
};

// True when a card's version (major and minor part) is 1.7 or later, compared as a version:
// 2.0 to 2.6 are later than 1.7.
bool IsVersionAtLeast1Point7(int32_t major, int32_t minor);

class ProcessorLanCardDriverC : public ProcessorLanCardDriverB {
public:
    using ProcessorLanCardDriverB::ProcessorLanCardDriverB;
    int32_t GetMaxAcceptableGap(int32_t) override { return 0x3FFFFFF8; }
    int32_t GetMinAllowableGap(int32_t) override { return 80; }
    int32_t GetMaxAllowableGap(int32_t) override { return 0x3FFFFFF8; }
    int32_t GetMinGapIncrement(int32_t) override { return 8; }
    bool SupportsSpeedSetting() const override { return true; }
    bool IsSpeedSupported(int32_t speed) const override;
    int32_t SetDuplexMode(int32_t port, int32_t mode) override;
    ITypeRoute GetITypeRoute(int32_t iType1, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port) override;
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
    int32_t SetSpeedThroughPhy(const void* data, int32_t size, int32_t port);
};

class ProcessorLanCardDriverF : public ProcessorLanCardDriverA {
public:
    ProcessorLanCardDriverF(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~ProcessorLanCardDriverF() override;
    int32_t GetMaxAcceptableGap(int32_t) override { return 0x3FFFFFF8; }
    int32_t GetMaxAllowableGap(int32_t) override { return 0x3FFFFFF8; }
    int32_t GetMinGapIncrement(int32_t) override { return 8; }
    bool SupportsSpeedSetting() const override { return true; }
    bool IsSpeedSupported(int32_t speed) const override;
    int32_t SetDuplexMode(int32_t port, int32_t mode) override;
    ITypeRoute GetITypeRoute(int32_t iType1, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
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

    // The embedded copper driver; null when it could not be made.
    ProcessorLanCardDriverC* Embedded() { return embedded_.get(); }

private:
    // True for the iTypes handed to the embedded driver.
    bool GoesToEmbedded(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4);

    std::unique_ptr<ProcessorLanCardDriverC> embedded_;
};

// The card classes of the family's 1-gigabit models.
class Delta180ACard : public ProcessorLanCardDriverC {
public:
    using ProcessorLanCardDriverC::ProcessorLanCardDriverC;
};
class Delta220ACard : public ProcessorLanCardDriverA {
public:
    using ProcessorLanCardDriverA::ProcessorLanCardDriverA;
};
class Delta170ACard : public ProcessorLanCardDriverC {
public:
    using ProcessorLanCardDriverC::ProcessorLanCardDriverC;
};
class Delta210ACard : public ProcessorLanCardDriverA {
public:
    using ProcessorLanCardDriverA::ProcessorLanCardDriverA;
};
// 10 and 100 Mb only.
class Delta190ACard : public ProcessorLanCardDriverC {
public:
    using ProcessorLanCardDriverC::ProcessorLanCardDriverC;
    bool IsSpeedSupported(int32_t speed) const override;
};
class Delta200ACard : public ProcessorLanCardDriverC {
public:
    using ProcessorLanCardDriverC::ProcessorLanCardDriverC;
    bool IsSpeedSupported(int32_t speed) const override;
};
class Delta230ACard : public ProcessorLanCardDriverF {
public:
    using ProcessorLanCardDriverF::ProcessorLanCardDriverF;
};
class Delta240ACard : public ProcessorLanCardDriverF {
public:
    using ProcessorLanCardDriverF::ProcessorLanCardDriverF;
};
class Delta250ACard : public ProcessorLanCardDriverF {
public:
    using ProcessorLanCardDriverF::ProcessorLanCardDriverF;
};
class Delta260ACard : public ProcessorLanCardDriverF {
public:
    using ProcessorLanCardDriverF::ProcessorLanCardDriverF;
};
class Delta270ACard : public ProcessorLanCardDriverF {
public:
    using ProcessorLanCardDriverF::ProcessorLanCardDriverF;
};

} // namespace qvtbx
