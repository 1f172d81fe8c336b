// The driver of the frame-relay WAN cards: the FR_ typed structures and the PPP structures
// travel as big-endian bodies of the link's text structure transfer; replies come back through
// the card's decoder into the caller's record.
#pragma once

#include "cards/card_driver.h"

#include <array>
#include <vector>

namespace qvtbx {

class WanCardDriver : public CardDriver {
public:
    WanCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);

    int32_t Initialize() override;
    int32_t SetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t port) override;
    int32_t GetStructureSize(int32_t iType, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
    // (record size, record, wire bytes, wire length, iType...): what the reply's iType gives;
    // -7 for a reply whose length the iType does not allow (the record stays untouched).
    int32_t DecodeStructure(int32_t record_size, void* record, const uint8_t* wire,
                            int32_t wire_length, int32_t iType, int32_t iType2, int32_t iType3,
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
    // The three version words widened to 32 bits; 3, or a negative code.
    int32_t GetHWVersion(uint8_t* record) override;
    int32_t MapITypeToTextCode(int32_t iType, int32_t iType2, int32_t iType3,
                               int32_t iType4) override;
    // The version words read at initialisation: 3, or -25 for a failed card.
    virtual int32_t GetCardVersionWords(uint16_t* record) const;
    // Encodes the body of a set, command or request into wire: 0 or a negative code.
    using CardDriver::EncodeStructure;
    virtual int32_t EncodeStructure(std::vector<uint8_t>& wire, const void* record, int32_t size,
                                    int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                    int32_t port);
    // One text transfer of a body with the iType's code and transfer mode.
    virtual int32_t DownloadText(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                 const std::vector<uint8_t>& wire, int32_t port);
    // Reads the reply of a request into the record: the link's byte count, or the decoder's
    // refusal.
    virtual int32_t UploadText(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                               void* record, int32_t size, int32_t port);
    virtual int32_t ReadCardVersion();
    // 0 set or command, 1 request, -5 none.
    virtual int32_t GetTransferMode(int32_t iType);

protected:
    // Encodes and downloads; then, for a histogram select, the reset download. The select's
    // failure stands over the reset's result.
    int32_t Transfer(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                     const void* record, int32_t size, int32_t port);

    // The record bytes a decoder may fill: the caller's size inside a read, else what the link
    // handed over.
    int32_t DecodeCapacity(int32_t handed) const {
        return upload_capacity_ > 0 ? upload_capacity_ : handed;
    }
    // Keeps the decoder's answer for the read in progress.
    int32_t NoteDecodeResult(int32_t result) {
        last_decode_ = result;
        return result;
    }

private:
    std::array<uint16_t, 3> version_words_{};
    // The caller's record size of the read in progress (0 when none), and what the decoder
    // answered for its reply.
    int32_t upload_capacity_ = 0;
    int32_t last_decode_ = 0;
};

class Lambda580Card final : public WanCardDriver {
public:
    using WanCardDriver::WanCardDriver;
};
class Lambda590Card final : public WanCardDriver {
public:
    using WanCardDriver::WanCardDriver;
};
class Lambda600Card final : public WanCardDriver {
public:
    using WanCardDriver::WanCardDriver;
};

} // namespace qvtbx
