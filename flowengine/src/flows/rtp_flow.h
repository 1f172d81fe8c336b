// The voice flow of RTP over UDP and IPv4 sent from an Ethernet port (flow type 1008): its frame
// length and payload type follow the Tx port's voice codec, its ports and port steps are even,
// and copies whose ports would run past 65535 wrap to 1024. It has no stream-object path and no
// DHCP addresses. The VLAN-tagged RTP flow shares this body over its own record.
#pragma once

#include "flows/transport_flow.h"

#include <cstdint>

namespace RillwayApi {

// The RTP payload type of a voice codec (1 to 5); 255 for any other code.
uint8_t RtpPayloadTypeForCodec(uint8_t codec);

// The RTP behaviour over a transport flow base whose record is an RTP record.
template <typename Base> class CRtpFlowBody : public Base {
public:
    void Validate() override;
    void ValidateStutter() override;
    void DefineStreams(uint32_t firstStreamIndex) override;
    void DefineStreamObjects(uint32_t /*firstStreamIndex*/) override {}
    void SetFrameLength(uint32_t /*length*/, uint8_t /*fromRandom*/) override {}
    void EndpointAddresses(FlowEndpointAddresses* /*record*/, bool /*destination*/) override {}
    bool SupportsDhcp() override { return false; }
    void ApplyDhcpAddresses(const DhcpAddressRecord* /*learned*/) override {}

    // One error for each port of the flow that is not on a voice-capable card, Tx port first.
    virtual void CheckVoicePorts();
    // Odd ports, and odd port steps of a flow with copies.
    void CheckEvenPorts();

protected:
    // The UDP length in the sample frame.
    void WriteTransportSample(uint8_t* transport) const override;
    // The longest frame on a card of group M without jumbo frames.
    virtual uint32_t LimitedMaxFrameLength() const;

private:
    // Rewrites the port of the copies when it would pass 65535 (wrapping to 1024).
    void WrapCopyPorts(uint32_t firstStreamIndex, uint32_t field, uint16_t base, int32_t step);
};

extern template class CRtpFlowBody<CTransportFlow<StreamRTP>>;

class CRTPFlow : public CRtpFlowBody<CTransportFlow<StreamRTP>> {
public:
    CRTPFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Configure(FlowFlowRecord* record) override;

protected:
    const TransportForms& Forms() const override;
};

} // namespace RillwayApi
