// The driver of the 10/100 Mb/s Ethernet cards: the 10 Mb driver plus the MII register access of
// the port PHYs, each port's PHY address and control word (kept per port by the card, they give
// its speed and duplex),
// the transmit settings read back from the card's register dump ("RDP"), and the 10/100 length
// and gap limits.
#pragma once

#include "cards/ethernet/ethernet_card_driver.h"

#include <cstdint>

namespace qvtbx {

class FastEthernetCardDriver : public EthernetCardDriver {
public:
    using EthernetCardDriver::EthernetCardDriver;

    int32_t Initialize() override;                                           // 1
    int32_t GetPortSpeed(int32_t port) const override;                       // 9
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3, // 14
                             int32_t iType4) override;
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply, // 16
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t GetMinAcceptableGap(int32_t port) override; // 27 to 31
    int32_t GetMaxAcceptableGap(int32_t port) override;
    int32_t GetMinAllowableGap(int32_t port) override;
    int32_t GetMaxAllowableGap(int32_t port) override;
    int32_t GetMinGapIncrement(int32_t port) override;
    int32_t SetSpeed(int32_t port, int32_t speed) override;                               // 51
    int32_t SendStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 55
                          const void* record, int32_t size, int32_t port) override;
    int32_t ReceiveStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 56
                             void* record, int32_t size, int32_t port) override;
    int32_t ReadTransmitWords(uint32_t* words, int32_t count, int32_t port) override;        // 59
    int32_t DecodeTransmitWords(const uint32_t* words, void* record, int32_t port) override; // 60
    // 62: preamble bits counted by the library's gap calculation.
    virtual int32_t GetPreambleLength(int32_t /*port*/) { return 64; }
    // 63: the frame bits beside preamble and data that the gap calculation counts.
    virtual int32_t GetFrameOverhead(int32_t /*port*/) { return 32; }

protected:
    // The 10/100 family's record size; 0 for an iType it does not know.
    static int32_t FastStructureSize(int32_t iType);
    // True when the port runs at 100 Mb/s for the limits.
    bool IsFastPort(int32_t port) const;
    // Sends the structures of this family and the 10 Mb family; -5 for others.
    int32_t SendFastStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              const void* record, int32_t size, int32_t port);
    // Reads the info structures of this family and the 10 Mb family; -5 for others.
    int32_t ReceiveFastInfo(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                            void* record, int32_t size, int32_t port);
};

// Models 5 and 6: the 10/100 cards.
class Eta640Card final : public FastEthernetCardDriver {
public:
    using FastEthernetCardDriver::FastEthernetCardDriver;
    ~Eta640Card() override = default;
};
class Eta660Card final : public FastEthernetCardDriver {
public:
    using FastEthernetCardDriver::FastEthernetCardDriver;
    ~Eta660Card() override = default;
};

} // namespace qvtbx
