// The driver of the ATM cards: every typed structure, request and command travels as a text
// structure transfer ("EDL" or "EUL") whose body the ATM codec writes; replies come back
// through the card's decoder into the caller's record. The card's information block is read
// when the card is created and gives its hardware version.
#pragma once

#include "cards/card_driver.h"

#include <array>
#include <vector>

namespace qvtbx {

// Words of the card information block (ATM_CARD_INFO).
inline constexpr int32_t kAtmCardInfoWords = 12;
// Largest wire body the driver writes (a connection modification with 2048 values of 32 bits).
inline constexpr int32_t kAtmBodyMax = 16 + 4 * 2048;

class AtmCardDriver : public CardDriver {
public:
    AtmCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);

    int32_t Initialize() override { return ReadCardInfoBlock(); }
    int32_t SetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port) override;
    // The upload's byte count, or a negative code: the link's, or -7 when the decoder refused
    // the reply (the record then stays as it was).
    int32_t GetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t port) override;
    int32_t GetStructureSize(int32_t iType, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
    // (bytes handed, record, reply bytes, reply length, iType...). Inside a read the caller's
    // record size bounds what the decoder may write.
    int32_t DecodeStructure(int32_t handed, void* record, const uint8_t* reply,
                            int32_t reply_length, int32_t iType, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    // Writes the body into `body`, which must hold kAtmBodyMax bytes; the body length or a
    // negative code, also stored in body_length.
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                            int32_t data_size, int32_t iType, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t GetMinAcceptableLength(int32_t) override { return 60; }
    int32_t GetMaxAcceptableLength(int32_t) override { return 1514; }
    int32_t GetMinAllowableLength(int32_t) override { return 1; }
    int32_t GetMaxAllowableLength(int32_t) override { return 8191; }
    int32_t GetMinAcceptableGap(int32_t) override { return 9600; }
    int32_t GetMaxAcceptableGap(int32_t) override { return 1600000000; }
    int32_t GetMinAllowableGap(int32_t) override { return 1000; }
    int32_t GetMaxAllowableGap(int32_t) override { return 1600000000; }
    int32_t GetMinGapIncrement(int32_t) override { return 100; }
    // Reads the card information afresh: its twelve words widened to 32 bits; 12, or a
    // negative code.
    int32_t GetHWVersion(uint8_t* record) override;

    // The block read at initialisation: 12, or -25 for a failed card.
    virtual int32_t GetCardInfoWords(uint16_t* words) const;
    // One structure transfer of a body with the iType's code and transfer kind.
    virtual int32_t DownloadText(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                 const uint8_t* body, int32_t length, int32_t port);
    // Reads the reply of a request into the record.
    virtual int32_t UploadText(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                               void* record, int32_t size, int32_t port);
    // Reads ATM_CARD_INFO into the block; a failure marks the card unusable (-25).
    virtual int32_t ReadCardInfoBlock();

    // 0 set, 1 request, 2 stream control, -5 an iType the card does not take.
    int32_t GetTransferKind(int32_t iType);

private:
    // Writes the body of an iType into wire: its length, or a negative code.
    int32_t EncodeBody(std::vector<uint8_t>& wire, const void* record, int32_t size, int32_t iType,
                       int32_t iType2, int32_t iType3, int32_t iType4);
    // The firmware check of the burst structures: 0, or the refusal.
    int32_t CheckBurstFirmware(int32_t iType, const void* record) const;
    int32_t ReadCardInfoInto(std::array<uint16_t, kAtmCardInfoWords>& words);

    std::array<uint16_t, kAtmCardInfoWords> info_{};
    // The caller's record size during a read (0 when none), and the decoder's answer.
    int32_t upload_capacity_ = 0;
    int32_t last_decode_ = 0;
};

class Zeta490Card final : public AtmCardDriver {
public:
    using AtmCardDriver::AtmCardDriver;
};
class Zeta520Card final : public AtmCardDriver {
public:
    using AtmCardDriver::AtmCardDriver;
};
class Zeta470Card final : public AtmCardDriver {
public:
    using AtmCardDriver::AtmCardDriver;
};
class Zeta480Card final : public AtmCardDriver {
public:
    using AtmCardDriver::AtmCardDriver;
};
class Zeta500Card final : public AtmCardDriver {
public:
    using AtmCardDriver::AtmCardDriver;
};
class Zeta510Card final : public AtmCardDriver {
public:
    using AtmCardDriver::AtmCardDriver;
};
class Zeta530Card final : public AtmCardDriver {
public:
    using AtmCardDriver::AtmCardDriver;
};

} // namespace qvtbx
