// The driver of the 10/100 LAN cards of the larger chassis, which speak the binary message
// protocol. Every typed structure of the Ethernet, stream-Ethernet and capture families becomes
// one or more controller messages, sent one at a time with their replies awaited; replies are
// composed back into the caller's record. Each port keeps a LanPortRecord: the shadow of what the
// card was last given, from which the messages that carry several settings at once are rebuilt,
// and into which the legacy HT commands write until the port's settings are committed.
#pragma once

#include "cards/ethernet/stream_ethernet_card_driver.h"
#include "cards/lan/lan_messages.h"
#include "cards/lan/lan_port_record.h"
#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/fst_structs.h"

#include <cstdint>
#include <memory>

namespace qvtbx {

// The bodies one transmit setting becomes.
struct LanTransmitMessages {
    lan::TransmitConfig transmit{};
    lan::PortConfig port{};
    lan::VfdConfig vfd1{};
    lan::VfdConfig vfd2{};
    lan::Vfd3Config vfd3{};
};

class LanCardDriver : public StreamEthernetCardDriver {
public:
    LanCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~LanCardDriver() override;

    int32_t Initialize() override { return 0; }                                          // 1
    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 11
                         void* data, int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 12
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 13
                       void* data, int32_t port) override;
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3, // 14
                             int32_t iType4) override;
    int32_t Run(int32_t mode, int32_t port) override;                // 15
    uint32_t GetIndexLimit() override { return 0x4000; }             // 47
    int32_t CommitPortSettings(int32_t port) override;               // 48
    int32_t UsesStructurePath(int32_t port) override;                // 49
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, // 50
                            void* second, void* third) override;
    int32_t ResetProtocolParameters(int32_t port) override; // 53
    int32_t GetPreambleLength(int32_t port) override;       // 62
    // The gap calculation counts the port's preamble before each frame.
    int32_t GetOverheadBefore(int32_t port) override { return GetPreambleLength(port); }

    // --- New virtual operations ------------------------------------------------------------
    // Writes the body of a message to the card from its host form: the body length (0 without
    // a body), -5 when the record or the buffer is too small, -9999 for a code the card does
    // not take.
    virtual int32_t EncodeMessage(uint16_t code, const void* record, int32_t record_length,
                                  uint8_t* body, int32_t body_size);
    // Reads a reply body into its host form: the bytes produced, -5 for a reply or record too
    // short for the layout, -9999 for a code the card does not take. Sub-address 1 reads the
    // counter and rate replies in their long format.
    virtual int32_t DecodeMessage(uint16_t code, uint8_t sub_address, const uint8_t* body,
                                  int32_t body_length, void* record, int32_t record_size);
    virtual int32_t EncodeTrigger(const ETHTrigger& trigger, lan::TriggerConfig* body);
    virtual int32_t EncodeCaptureParams(const FSTCaptureParams* params, lan::CaptureSetup* body);
    virtual int32_t EncodeLatency(const ETHLatency& latency, lan::Vfd3Config* vfd3,
                                  lan::TriggerConfig* trigger, int32_t port);
    // Fills count 12-byte capture index entries from the reply's entries.
    virtual int32_t DecodeCaptureInfo(uint8_t* entries, const lan::CaptureIndexEntry* reply,
                                      int32_t count);
    // Fills count 44-byte capture statistics entries from the reply's entries.
    virtual int32_t DecodeCaptureStats(uint8_t* entries, const lan::CaptureIndexEntry* reply,
                                       int32_t count);
    // ETH_ENHANCED_COUNTER_INFO: 68 words (mode, status, two selection masks, values).
    virtual int32_t GetEnhancedCounters(uint32_t* record, int32_t length, int32_t port);
    virtual int32_t ResetCaptureParams(int32_t port);
    // 1 when a port reset marks the collision settings for sending again.
    virtual int32_t ResendsCollisionOnReset() { return 1; }

    // One message out and its reply awaited and decoded into the reply record (when given):
    // the reply length or the decoded length, or a negative result.
    int32_t Transact(uint16_t code, int32_t port, const void* body, int32_t body_length,
                     void* reply, int32_t reply_size);

    // The port's settings record; null for a port outside the card or without records.
    LanPortRecord* PortRecord(int32_t port);
    // The HT port reset of the port record: defaults, changed flags, PHY, capture, counters.
    int32_t ResetPortRecord(int32_t type, int32_t port);

    // Bodies of 0x0250, 0x0251 and the three VFD messages from a transmit setting and the
    // port's shadowed settings; the speed and duplex that go out are written back into it.
    int32_t BuildTransmitMessages(ETHTransmit& transmit, uint32_t vfd1_cycles, uint32_t vfd2_cycles,
                                  int32_t port, LanTransmitMessages* out);
    // The inverse, for ETH_TRANSMIT_INFO: 0 or -5.
    int32_t ParseTransmitReplies(const LanTransmitMessages& in, uint32_t phy_status,
                                 ETHTransmit* transmit, int32_t port);

protected:
    // The LAN path itself, for the second LAN driver that routes to it.
    int32_t SetLanStructure(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t GetLanStructure(int32_t iType, int32_t iType2, int32_t iType3, void* record,
                            int32_t size, int32_t port);
    int32_t SendLanCommand(int32_t iType, int32_t iType2, int32_t port);
    // The HT commands of the port record (table in lan_ht_commands.cpp).
    int32_t HandleLanHTCommand(int32_t port, int32_t code, void* first, void* second, void* third);
    // Sends one shadowed structure from the port record as a typed structure.
    int32_t SendShadow(int32_t iType, int32_t port);
    // Reads the port's PHY control word (address 0, register 0) into mii.
    int32_t ReadPhyControl(ETHMII* mii, int32_t port);
    // The port's 8-byte capture record kept by BK_CAPTURE_SETUP.
    const FSTCaptureParams* CaptureRecord(int32_t port);
    // The capture index of a port into count entries (0x0643).
    int32_t ReadCaptureIndex(int32_t first, int32_t count, lan::CaptureIndexEntry* entries,
                             int32_t port);
    // The controller's card record's firmware word (0 when the link has none).
    uint32_t FirmwareWord() const;

public:
    struct SetRow;
    struct GetRow;

private:
    static const SetRow* FindSetRow(int32_t iType);
    static const GetRow* FindGetRow(int32_t iType);

    int32_t SendTransmit(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendVlan(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendControlAux(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendCaptureStartStop(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendAlternate(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendProtocol(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendTrigger(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendLatency(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendCollision(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendWriteMii(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendFill(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendSpeed(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendLink(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendRsmii(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t KeepLanCaptureSetup(int32_t iType, void* data, int32_t size, int32_t port);
    int32_t SendTriggerConfig(int32_t iType, void* data, int32_t size, int32_t port);
    // Rebuilds 0x0250 and 0x0251 from the port's shadow for a setting carried inside them.
    int32_t RebuildFromShadow(int32_t port, LanTransmitMessages* out);

    int32_t ReadCaptureCount(int32_t iType2, int32_t iType3, void* record, int32_t size,
                             int32_t port);
    int32_t ReadCaptureInfo(int32_t iType2, int32_t iType3, void* record, int32_t size,
                            int32_t port);
    int32_t ReadCaptureFrame(int32_t iType2, int32_t iType3, void* record, int32_t size,
                             int32_t port);
    int32_t ReadProtocol(int32_t iType2, int32_t iType3, void* record, int32_t size, int32_t port);
    int32_t ReadProtocolCounters(int32_t iType2, int32_t iType3, void* record, int32_t size,
                                 int32_t port);
    int32_t ReadCaptureStats(int32_t iType2, int32_t iType3, void* record, int32_t size,
                             int32_t port);
    int32_t ReadCaptureData(int32_t iType2, int32_t iType3, void* record, int32_t size,
                            int32_t port);
    int32_t ComposeCardInfo(int32_t iType2, int32_t iType3, void* record, int32_t size,
                            int32_t port);
    int32_t ReadCounters(int32_t iType2, int32_t iType3, void* record, int32_t size, int32_t port);
    int32_t ReadEnhancedCounters(int32_t iType2, int32_t iType3, void* record, int32_t size,
                                 int32_t port);
    int32_t ReadEnhancedStatus(int32_t iType2, int32_t iType3, void* record, int32_t size,
                               int32_t port);
    int32_t ReadLatency(int32_t iType2, int32_t iType3, void* record, int32_t size, int32_t port);
    int32_t ReadFindMii(int32_t iType2, int32_t iType3, void* record, int32_t size, int32_t port);
    int32_t ReadMii(int32_t iType2, int32_t iType3, void* record, int32_t size, int32_t port);
    int32_t ReadExtendedCounters(int32_t iType2, int32_t iType3, void* record, int32_t size,
                                 int32_t port);
    int32_t ReadTransmit(int32_t iType2, int32_t iType3, void* record, int32_t size, int32_t port);
    int32_t ReadFill(int32_t iType2, int32_t iType3, void* record, int32_t size, int32_t port);

    std::unique_ptr<LanPortRecord[]> records_;
    int32_t record_count_ = 0;
    int32_t committing_ = 0;
};

// Model 28: the 10/100 LAN card of the larger chassis.
class Delta100Card final : public LanCardDriver {
public:
    using LanCardDriver::LanCardDriver;
    ~Delta100Card() override = default;
};
// Model 45.
class Delta140ACard final : public LanCardDriver {
public:
    using LanCardDriver::LanCardDriver;
    ~Delta140ACard() override = default;
};

// One 12-byte capture index entry with its library status byte.
void FillCaptureInfoEntry(uint8_t* entry, const lan::CaptureIndexEntry& reply, uint8_t status);

} // namespace qvtbx
