// The flows sent from a WAN port: IPv4 frames (flow type 3001) and UDP frames (3002) on one
// channel of a T1/E1 line, through one frame-relay PVC of the channel. A flow's streams are its
// first stream and its copies, written to the line card as one array of typed IPv4 or UDP
// stream records and bound to the flow's line, channel and DLCI by a stream extension.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "flows/flow.h"

#include <cstdint>

namespace RillwayApi {

class CWanPort;

// What the WAN port asks of its flows whatever their header.
class CWanFlow : public CFlow {
public:
    // The Tx card's line, channel position and DLCI from the flow's circuit block.
    uint16_t TxLine() const { return mCircuit.line; }
    uint16_t TxChannel() const { return mCircuit.channel; }
    uint16_t TxDlci() const { return mCircuit.dlci; }
    // The WAN port the flow leaves from, or null.
    CWanPort* TxWanPort() const;
    // Gives each of the flow's streams that frame rate on its channel (after its streams are
    // defined).
    void ApplyChannelRate(uint32_t framesPerSecond);

protected:
    // Frames go out in whole multiples of the port's frame-length unit: the length rounded up.
    uint32_t RoundedLength(uint32_t length) const;
    // A length that is no multiple of the unit is reported (it is sent rounded up).
    void WarnUnalignedLength(uint32_t length);
    // A chassis call to the Tx port's line card, at the card's pace.
    template <typename Call> int32_t CardCall(const char* callText, Call&& call);
    // Binds the streams from the first index to the flow's line, channel and DLCI, each sending
    // the frame rate (0: none set).
    void BindStreamsToCircuit(uint32_t firstStreamIndex, uint32_t framesPerSecond);

    FlowWanCircuit mCircuit{};
    uint32_t mFirstStreamIndex = 0;
};

// The flow of one header record type: StreamIP for the WAN IP flow, StreamUDP for the WAN UDP
// flow.
template <typename Stream> class CWanFlowOf : public CWanFlow {
public:
    CWanFlowOf();

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void DefineStreams(uint32_t firstStreamIndex) override;
    // A WAN flow's addresses are its channel's: it takes no gateway or mask from the port's
    // networks, and the trainers form no receiving flow for it.
    void ValidateNetworks() override {}
    void* HeaderRecord() override { return &mBaseStream; }
    bool GetDestinationIp(uint8_t* address) override;
    void SetFrameLength(uint32_t length, uint8_t fromRandom) override;
    uint32_t FrameLength() override { return mBaseStream.uiFrameLength; }
    void ValidatePacketLength(uint32_t length) override;
    void EndpointAddresses(FlowEndpointAddresses* record, bool destination) override;

    const Stream& BaseStream() const { return mBaseStream; }

protected:
    // The IPv4 part shared by both record kinds.
    void ConfigureIpv4(const FlowFlowRecord& record, uint8_t protocolType,
                       const FlowWanIpPart& header);
    // The streams as the card takes them: the first, then each copy stepped from the one before.
    std::vector<Stream> StreamRecords() const;

    Stream mBaseStream{};
};

class CWanIpFlow : public CWanFlowOf<StreamIP> {
public:
    void Configure(FlowFlowRecord* record) override;
};

class CWanUdpFlow : public CWanFlowOf<StreamUDP> {
public:
    void Configure(FlowFlowRecord* record) override;
    CTextLog& Describe(CTextLog& log) override;
};

} // namespace RillwayApi
