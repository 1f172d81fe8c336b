// The common base of the flows that leave a packet-over-SONET port (flow types 2002 to 2010).
// Their frames carry no MAC addresses: each begins with the link header of the Tx port's
// encapsulation (PPP, 0xFF 0x03, or HDLC, 0x0F 0x00), which the card adds, and the flows keep the
// IPv4 (or IPv6) stream structures of the Ethernet flows with the MAC fields left zero. On the
// cards that build their streams as objects each stream begins with a PPP header object. The
// base checks the Tx port, sets the frame-length limits of the POS cards, and turns the port's
// load into each stream's packet count and interburst gap.
#pragma once

#include "api/stream_config_exports.h"
#include "flows/flow.h"

#include <cstdint>

namespace RillwayApi {

// The link header of a POS frame: address, control and protocol (2 bytes).
inline constexpr int16_t kPosLinkHeaderBytes = 4;
// The PPP protocol numbers and EtherTypes of the network headers a POS frame carries.
inline constexpr uint16_t kPppProtocolIpv4 = 0x0021;
inline constexpr uint16_t kPppProtocolIpv6 = 0x0057;
inline constexpr uint16_t kPppProtocolMpls = 0x0281;
inline constexpr uint16_t kEtherTypeIpv4 = 0x0800;
inline constexpr uint16_t kEtherTypeIpv6 = 0x86DD;
inline constexpr uint16_t kEtherTypeMpls = 0x8847;

class CPosFlow : public CFlow {
public:
    CPosFlow();

    void Validate() override;
    void ValidateStutter() override;
    void ApplyLoad(double frameRate, uint32_t firstStreamIndex, double portLoad, uint32_t burstSize,
                   double gapUnit) override;
    void WriteStreamExtension(double frameRate, uint32_t firstStreamIndex) override;

    // The bytes of the frame's headers: the link header, the network header and what follows
    // it up to the payload.
    virtual uint32_t HeaderBytes() const = 0;
    // The PPP protocol number of the frame's network header.
    virtual uint16_t PppProtocol() const { return kPppProtocolIpv4; }

    // The gap between bursts of `burstSize` frames at `frameRate` in units of `gapUnit` ns.
    uint32_t InterburstGap(double frameRate, uint32_t burstSize, double gapUnit);
    // The PPP header object of the flow's streams, by the Tx port's encapsulation.
    BKPPPHeader PppHeader() const;

protected:
    // The Tx port's stream configuration object (0 off a POS port).
    uint32_t TxStreamObject() const;
    // The Tx port builds stream objects and the test gives its streams custom ids.
    bool CustomIdsOnObjectCard() const;
    // Creates one stream at `index` with its PPP header; the request the next headers use.
    BKProtocolHeaderRequest CreateObjectStream(uint32_t handle, uint16_t index) const;
    // The Tx configuration of the stream at `firstStreamIndex`, then the stream's id.
    void SendObjectTxConfig(uint32_t handle, uint32_t firstStreamIndex, uint32_t frameLength,
                            uint8_t randomLength);
    // Copies the stream `copyCount` times (its PPP header unchanged); the copy request the
    // stepped headers use.
    BKProtocolHeaderCopy CopyObjectStream(uint32_t handle, uint32_t firstStreamIndex,
                                          uint16_t copyCount) const;
    // The copies' Tx configuration (custom id + 1 per copy when the first has one), then their
    // ids.
    void FinishObjectCopies(uint32_t handle, uint32_t firstStreamIndex, uint16_t copyCount);
    // The typed path: the first stream's extension when it carries a check or a custom id, then
    // the stream's id; after the copies' steps, the copies' custom ids and ids.
    bool SendFirstStreamExtension(uint32_t firstStreamIndex);
    void FinishStreamCopies(uint32_t firstStreamIndex, uint32_t copies, bool customId);
};

} // namespace RillwayApi
