// The common body of the IPv4 flows whose frames carry a transport header behind the IPv4 header
// (UDP and TCP): the IPv4 header fields of the typed stream record, the checks, the streams
// written as typed structures or as stream objects with one more header object, and the values
// of a tracked field over a sample frame that includes the transport header. Each class gives
// its record, its stream forms and its transport header, and the tagged and labelled classes what
// lies between the MAC addresses and the IPv4 header.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "flows/ethernet_flow.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace RillwayApi {

// What tells one transport flow's streams from another's.
struct TransportForms {
    int32_t defineType;             // the first stream at index 1
    int32_t modifyType;             // the first stream at a later index
    int32_t multiType;              // the copies
    std::string_view multiCall;     // text of the copies' call
    uint16_t headerKind;            // the stream-object header kind
    std::string_view headerCall;    // text of the header object's call
    std::string_view copyCall;      // text of its copy
    uint32_t sampleLength;          // bytes of the sample frame
    uint8_t ipProtocol;             // IP protocol byte of the sample frame
    uint32_t transportChecksumByte; // first byte of the transport checksum in the sample
};

template <typename Stream> class CTransportFlow : public CEthernetFlow {
public:
    void Validate() override;
    void ValidateStutter() override;
    void DefineStreams(uint32_t firstStreamIndex) override;
    void DefineStreamObjects(uint32_t firstStreamIndex) override;
    void ValidateNetworks() override;
    void* HeaderRecord() override { return &mBaseStream; }
    void FormRxFlow(RxFlowRecord& record, int32_t dutType) override;
    void FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) override;
    bool GetDestinationIp(uint8_t* address) override;
    // Never lengthened to the Ethernet minimum: the frame is as long as asked.
    void SetFrameLength(uint32_t length, uint8_t fromRandom) override;
    uint32_t FrameLength() override { return mBaseStream.uiFrameLength; }
    void SetSourceMac(const uint8_t* mac) override;
    void CollectFieldValues(const FieldValueRequest& request) override;
    void EndpointAddresses(FlowEndpointAddresses* record, bool destination) override;
    bool SupportsDhcp() override { return true; }
    void ApplyDhcpAddresses(const DhcpAddressRecord* learned) override;
    void SetDestinationMac(const uint8_t* mac) override;

    const Stream& BaseStream() const { return mBaseStream; }

protected:
    // The class's forms and texts.
    virtual const TransportForms& Forms() const = 0;
    // Sends the transport header object of the first stream (the classes with an object path).
    virtual void CreateTransportHeader(BKProtocolHeaderRequest& /*info*/) {}
    // Sends the copies' transport header object holding the port steps of `steps`.
    virtual void CopyTransportHeader(BKProtocolHeaderCopy& /*copy*/, const Stream& /*steps*/) {}
    // Writes the transport header's fields behind its ports into the sample frame; `transport`
    // is where the header starts.
    virtual void WriteTransportSample(uint8_t* transport) const = 0;

    // --- what lies between the MAC addresses and the IPv4 header (tags, labels) ---
    // Writes the sample frame from byte 12 up to the IPv4 header; gives the header's offset.
    // Plain Ethernet II: the EtherType.
    virtual size_t WriteSampleLink(uint8_t* frame) const;
    // Rounds of field values behind the address and port rounds (the tagged flows' tags).
    virtual void CollectLinkValues(uint8_t* /*frame*/, const FieldValueRequest& /*request*/) {}
    // The tag field of the record before it is sent: the flow's signature setting.
    virtual void RefreshTagField() { mBaseStream.ucTagField = mSignature; }
    // Whether the Tx card leaves the first stream's extension checks off, on the typed path
    // (the Delta-110) and on the stream-object path (never for the untagged flows).
    virtual bool SkipsExtensionChecks() const;
    virtual bool SkipsObjectExtensionChecks() const { return false; }
    // The header objects between the Ethernet and the IPv4 header of a new stream and of its
    // copies, and how many there are.
    virtual void CreateLinkHeaders(BKProtocolHeaderRequest& /*info*/) {}
    virtual void CopyLinkHeaders(BKProtocolHeaderCopy& /*copy*/) {}
    virtual uint16_t LinkHeaderCount() const { return 0; }
    // Text of the first stream's call.
    virtual std::string_view FirstStreamCall() const;

    // A zeroed record with the IPv4 header fields of the flow record and the stream kind.
    void ConfigureIpv4Header(const FlowFlowRecord& record, uint8_t streamProtocol);
    // The common lines of Describe up to the destination port.
    void DescribeAddresses(CTextLog& log);

    // The first steps of every stream definition: the resolved DUT MAC, no gateway towards a
    // destination on the source's own network.
    void AdjustHeaderForRun();
    // The copies' step record: MAC and IP steps as the IPv4 flow writes them, and the port steps.
    Stream CopySteps() const;

    Stream mBaseStream{};

private:
    void CollectStepped(uint8_t* frame, const FieldValueRequest& request, uint8_t* field,
                        size_t width, int32_t step, uint32_t count);
};

// The port fields of the two records.
inline uint16_t& SourcePortOf(StreamUDP& stream) { return stream.UDPSrc; }
inline uint16_t& DestinationPortOf(StreamUDP& stream) { return stream.UDPDest; }
inline uint16_t& SourcePortOf(StreamTCP& stream) { return stream.SourcePort; }
inline uint16_t& DestinationPortOf(StreamTCP& stream) { return stream.DestPort; }
inline uint16_t& SourcePortOf(StreamRTP& stream) { return stream.UDPSrc; }
inline uint16_t& DestinationPortOf(StreamRTP& stream) { return stream.UDPDest; }
inline uint16_t SourcePortOf(const StreamUDP& stream) { return stream.UDPSrc; }
inline uint16_t DestinationPortOf(const StreamUDP& stream) { return stream.UDPDest; }
inline uint16_t SourcePortOf(const StreamTCP& stream) { return stream.SourcePort; }
inline uint16_t DestinationPortOf(const StreamTCP& stream) { return stream.DestPort; }
inline uint16_t SourcePortOf(const StreamRTP& stream) { return stream.UDPSrc; }
inline uint16_t DestinationPortOf(const StreamRTP& stream) { return stream.UDPDest; }
// And of their VLAN forms.
inline uint16_t& SourcePortOf(StreamUDPVLAN& stream) { return stream.UDPSrc; }
inline uint16_t& DestinationPortOf(StreamUDPVLAN& stream) { return stream.UDPDest; }
inline uint16_t& SourcePortOf(StreamTCPVLAN& stream) { return stream.SourcePort; }
inline uint16_t& DestinationPortOf(StreamTCPVLAN& stream) { return stream.DestPort; }
inline uint16_t& SourcePortOf(StreamRTPVLAN& stream) { return stream.UDPSrc; }
inline uint16_t& DestinationPortOf(StreamRTPVLAN& stream) { return stream.UDPDest; }
inline uint16_t SourcePortOf(const StreamUDPVLAN& stream) { return stream.UDPSrc; }
inline uint16_t DestinationPortOf(const StreamUDPVLAN& stream) { return stream.UDPDest; }
inline uint16_t SourcePortOf(const StreamTCPVLAN& stream) { return stream.SourcePort; }
inline uint16_t DestinationPortOf(const StreamTCPVLAN& stream) { return stream.DestPort; }
inline uint16_t SourcePortOf(const StreamRTPVLAN& stream) { return stream.UDPSrc; }
inline uint16_t DestinationPortOf(const StreamRTPVLAN& stream) { return stream.UDPDest; }

extern template class CTransportFlow<StreamUDP>;
extern template class CTransportFlow<StreamTCP>;
extern template class CTransportFlow<StreamRTP>;
extern template class CTransportFlow<StreamUDPVLAN>;
extern template class CTransportFlow<StreamTCPVLAN>;
extern template class CTransportFlow<StreamRTPVLAN>;

} // namespace RillwayApi
