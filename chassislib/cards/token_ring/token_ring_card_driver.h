// The driver of the Token Ring card: one port, no typed structures (the ring's settings travel as
// the link's own text commands), the ring speed command, the frame length and gap limits of the
// two ring speeds, and the card's three version words.
#pragma once

#include "cards/card_driver.h"

#include <array>

namespace qvtbx {

class TokenRingCardDriver : public CardDriver {
public:
    TokenRingCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);

    int32_t SetStructure(int32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t) override;
    int32_t GetStructure(int32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t) override;
    int32_t SetCommand(int32_t, int32_t, int32_t, int32_t, void*, int32_t) override;
    int32_t GetStructureSize(int32_t, int32_t, int32_t, int32_t) override;
    int32_t DecodeStructure(int32_t, void*, const uint8_t*, int32_t, int32_t, int32_t, int32_t,
                            int32_t) override;
    int32_t GetMinAcceptableLength(int32_t port) override;
    int32_t GetMaxAcceptableLength(int32_t port) override;
    int32_t GetMinAllowableLength(int32_t port) override;
    int32_t GetMaxAllowableLength(int32_t port) override;
    int32_t GetMinAcceptableGap(int32_t port) override;
    int32_t GetMaxAcceptableGap(int32_t port) override;
    int32_t GetMinAllowableGap(int32_t port) override;
    int32_t GetMaxAllowableGap(int32_t port) override;
    int32_t GetMinGapIncrement(int32_t port) override;
    // Speed code kSpeed4Mhz or kSpeed16Mhz; -5 for another code, nothing sent.
    int32_t SetSpeed(int32_t port, int32_t speed) override;
    // The three version words of the card ("VER" of port 0) into the record; 3, or a negative
    // code.
    int32_t GetHWVersion(uint8_t* record) override;
    // The version words read at construction; -25 for a failed card.
    virtual int32_t GetVersionWords(uint32_t* record) const;

protected:
    // Reads the version reply of port 0 into the version words; marks the card failed (-25)
    // when the command fails or the reply is short.
    virtual int32_t ReadVersionReply();

private:
    // The value of a limit row for the port's ring speed.
    int32_t Limit(int32_t row, int32_t port) const;

    std::array<uint32_t, 3> version_words_{};
};

class Phi790Card final : public TokenRingCardDriver {
public:
    using TokenRingCardDriver::TokenRingCardDriver;
};

} // namespace qvtbx
