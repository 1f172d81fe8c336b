// The flow of IPv6 frames sent from a POS port (flow types 2008 to 2010; the record's header
// chain decides whether a TCP or a UDP header follows). Its streams are stream objects: the PPP
// header (protocol IPv6), the IPv6 header, the extension headers of the chain and the upper-layer
// header; the copies step the last 32 bits of the addresses and the ports. Only the POS cards
// that build IPv6 streams themselves carry it.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "lines/pos_flow.h"
#include "model/flow_record_readers.h"

#include <cstdint>

namespace RillwayApi {

class CPosIPv6Flow : public CPosFlow {
public:
    CPosIPv6Flow();

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void Configure(FlowFlowRecord* record) override;
    // The cards without IPv6 streams are refused by Validate: the streams only get their ids.
    void DefineStreams(uint32_t firstStreamIndex) override;
    void DefineStreamObjects(uint32_t firstStreamIndex) override;
    // The gateway of the Tx port's IPv6 network of the record's index becomes the router.
    void ValidateNetworks() override;
    void* HeaderRecord() override { return &mBaseStream; }
    void SetFrameLength(uint32_t length, uint8_t fromRandom) override;
    uint32_t FrameLength() override { return mFrameLength; }
    void EndpointAddresses(FlowEndpointAddresses* record, bool destination) override;
    uint32_t ExtensionHeaderBytes() override { return mExtensionBytes; }
    uint32_t HeaderBytes() const override;
    uint16_t PppProtocol() const override { return kPppProtocolIpv6; }

    const StreamIPv6& BaseStream() const { return mBaseStream; }
    // The upper-layer header of the chain: 6 TCP, 17 UDP, 0 none.
    uint8_t UpperLayer() const { return mUpperLayer; }

private:
    // Copies the chain and checks that it ends in its end node.
    void TakeChain(const IPv6HeaderBlock& block);
    void CreateUpperLayerObject(BKProtocolHeaderRequest& request) const;
    void CopyUpperLayerObject(BKProtocolHeaderCopy& copy) const;

    StreamIPv6 mBaseStream{};
    IPv6HeaderChainCopy mChain;
    uint32_t mFrameLength = 0;
    uint32_t mExtensionBytes = 0;
    uint8_t mUpperLayer = 0;
    uint16_t mSourcePort = 0;
    uint16_t mDestinationPort = 0;
    uint32_t mTcpSequence = 0;
    uint32_t mTcpAcknowledgement = 0;
    uint16_t mTcpWindow = 0;
    uint8_t mTcpFlags = 0;
    int32_t mTxNetworkIndex = 0;
    int32_t mRxNetworkIndex = 0;
};

} // namespace RillwayApi
