// The driver of the 10 Mb/s Ethernet cards and the base of the 10/100 and layer-3 families.
// These cards speak only the chassis text protocol: each typed ETH_ structure becomes the link's
// individual port commands (transmit mode, length, gaps, bursts, errors, variable fields,
// triggers, latency, collisions, fill pattern, speed), and the info structures are read back
// through the link's query commands. During a group structure call every command is taken in
// its group form, which reaches every port of the link's current group.
#pragma once

#include "base/ht_command_args.h"
#include "cards/card_driver.h"

#include <cstdint>

namespace qvtbx {

class EthernetCardDriver : public CardDriver {
public:
    EthernetCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);

    int32_t GetPortSpeed(int32_t port) const override;                                   // 9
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
    int32_t GetMinAcceptableLength(int32_t port) override; // 23 to 31
    int32_t GetMaxAcceptableLength(int32_t port) override;
    int32_t GetMinAllowableLength(int32_t port) override;
    int32_t GetMaxAllowableLength(int32_t port) override;
    int32_t GetMinAcceptableGap(int32_t port) override;
    int32_t GetMaxAcceptableGap(int32_t port) override;
    int32_t GetMinAllowableGap(int32_t port) override;
    int32_t GetMaxAllowableGap(int32_t port) override;
    int32_t GetMinGapIncrement(int32_t port) override;
    uint32_t GetIndexLimit() override { return 0xFFF8; } // 47
    int32_t GetHWVersion(uint8_t* record) override;      // 54

    // 55: the text translation of an ETH_ structure.
    virtual int32_t SendStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                  const void* record, int32_t size, int32_t port);
    // 56: reads an info structure.
    virtual int32_t ReceiveStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* record, int32_t size, int32_t port);
    // 57: -25 for a card whose status is not 0, else 1 with the firmware number.
    virtual int32_t GetCardFirmwareNumber(int32_t* out) const;
    // 58: run by the constructor.
    virtual void ReadCardVersion() { firmware_number_ = 0; }
    // 59: the card's transmit register dump, count words at most; the words stored.
    virtual int32_t ReadTransmitWords(uint32_t* words, int32_t count, int32_t port);
    // 60: an ETHTransmit record from the register dump.
    virtual int32_t DecodeTransmitWords(const uint32_t* words, void* record, int32_t port);
    // 61: the library's capture status bits of a card's capture status byte.
    virtual int32_t MapCaptureStatus(uint32_t* out, uint8_t status);
    // Bytes of one card record of the iType as the layer-3 engine sends it; 0 when the family
    // has no such records.
    virtual int32_t GetWireItemSize(int32_t /*iType1*/, int32_t /*iType2*/, int32_t /*iType3*/,
                                    int32_t /*iType4*/) {
        return 0;
    }

protected:
    void SetCardFirmwareNumber(uint32_t value) { firmware_number_ = value; }
    uint32_t CardFirmwareNumber() const { return firmware_number_; }

    // The size of the 10 Mb family's records (slot 14 of this family); 0 for others.
    static int32_t EthernetStructureSize(int32_t iType);
    // The info iTypes of this family (card, counters, status, latency, transmit read-back).
    static bool IsEthernetInfo(int32_t iType);
    // Those and the MII reads of the 10/100 family.
    static bool IsEthernetRead(int32_t iType);
    // The reads and the port commands (clear, reset, receive and transmit selection).
    static bool IsEthernetReadOrCommand(int32_t iType);
    // Reads an info structure of this family; -1001 for an iType it does not read.
    int32_t ReceiveEthernetInfo(int32_t iType, void* record, int32_t size, int32_t port);

    // --- Port commands: the group form during a group structure call, else this port ------
    bool InGroupCall() const;
    int32_t PortTransmitMode(int32_t mode, int32_t port);
    int32_t PortDataLength(int32_t length, int32_t port);
    int32_t PortDuplexMode(int32_t mode, int32_t port);
    int32_t PortSetSpeed(int32_t speed, int32_t port);
    int32_t PortCollisionBackoffAggr(int32_t value, int32_t port);
    int32_t PortBurstCount(int32_t count, int32_t port);
    int32_t PortMultiBurstCount(int32_t count, int32_t port);
    int32_t PortGap(int32_t gap, int32_t scale, int32_t port);
    int32_t PortBurstGap(int32_t gap, int32_t scale, int32_t port);
    int32_t PortRandomBackground(int32_t flag, int32_t port);
    int32_t PortCrc(int32_t mode, int32_t port);
    int32_t PortAlign(int32_t bits, int32_t port);
    int32_t PortDribble(int32_t bits, int32_t port);
    int32_t PortSymbol(int32_t flag, int32_t port);
    int32_t PortVfd(int32_t number, const HTVfdArgs& vfd, int32_t port);
    int32_t PortTrigger(int32_t number, int32_t mode, const HTTriggerArgs& trigger, int32_t port);
    int32_t PortLatency(int32_t mode, HTLatencyArgs* latency, int32_t port);
    int32_t PortCollision(const void* record, int32_t port);
    int32_t PortFillPattern(int32_t size, const int32_t* words, int32_t port);
    int32_t PortClear(int32_t port);
    int32_t PortReset(int32_t kind, int32_t port);
    int32_t PortSelectReceive(int32_t number, int32_t port);
    int32_t PortSelectTransmit(int32_t mode, int32_t port);
    int32_t PortFindMii(int32_t port, int32_t* address, uint16_t* control);
    int32_t PortReadMii(int32_t address, int32_t reg, uint16_t* value, int32_t port);
    int32_t PortWriteMii(int32_t address, int32_t reg, int32_t value, int32_t port);
    // Applies (apply) or only checks the port's speed record.
    int32_t PortLinkConfig(bool apply, const void* record, int32_t port);
    // The speed class and duplex setting the link keeps for the port (either may be null).
    int32_t PortSpeedConfig(int32_t port, int32_t* speed, int32_t* duplex) const;
    // The port's 44-byte layer-3 address record ("MDL ... 0 0 2").
    int32_t PortLayer3SetAddress(uint8_t* record, int32_t port);
    // The bytes as hexadecimal records after a "V3B" or "DFA" command.
    int32_t PortSendHex(const uint8_t* bytes, int32_t count);

private:
    int32_t SendTransmit(const void* record, int32_t size, int32_t port);
    int32_t SendTrigger(int32_t combo, const uint8_t* record, bool wide, int32_t port);
    int32_t SendLatency(const void* record, int32_t size, int32_t port);
    int32_t SendFillPattern(const void* record, int32_t size, int32_t port);
    int32_t ReadCardInfoRecord(uint8_t* record, int32_t port);
    int32_t ReadExtendedCounters(void* record, int32_t size, int32_t port);
    int32_t ReadTransmitInfo(void* record, int32_t port);

    uint32_t firmware_number_ = 0;

protected:
    // Two words that only the layer-3 family fills.
    uint32_t layer3_word1_ = 0;
    uint32_t layer3_word2_ = 0;
};

// Models 1 to 4: the 10 Mb/s Ethernet cards.
class Beta990Card final : public EthernetCardDriver {
public:
    using EthernetCardDriver::EthernetCardDriver;
    ~Beta990Card() override = default;
};
class Gamma1000Card final : public EthernetCardDriver {
public:
    using EthernetCardDriver::EthernetCardDriver;
    ~Gamma1000Card() override = default;
};
class Rho680Card final : public EthernetCardDriver {
public:
    using EthernetCardDriver::EthernetCardDriver;
    ~Rho680Card() override = default;
};
class Rho690Card final : public EthernetCardDriver {
public:
    using EthernetCardDriver::EthernetCardDriver;
    ~Rho690Card() override = default;
};

} // namespace qvtbx
