// What the POS IPv4 flows (IP, UDP, TCP, ICMP and the MPLS flows) share, written once for their
// typed stream structures: the IPv4 fields of the record's POS part, the typed streams (the card
// puts the link header in front) and the stream objects (a PPP header, the IPv4 header, then the
// class's transport header), the copies stepping the source and destination addresses, and the
// checks of an IPv4 flow on its networks.
#pragma once

#include "api/structure_exports.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/ethernet_flow.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/network_checks.h"
#include "lines/pos_flow.h"
#include "lines/pos_flow_texts.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <cstring>

namespace RillwayApi {

// The typed stream iTypes of a flow class: first stream, first stream past index 1, copies; and
// the stream's protocol type.
struct PosStreamTypes {
    int32_t define;
    int32_t modify;
    int32_t multi;
    uint8_t protocolType;
};

template <typename Header> class CPosIPv4Flow : public CPosFlow {
public:
    CPosIPv4Flow(const PosStreamTypes& types, uint32_t minimumLength) : mTypes(types) {
        mMinFrameLength = minimumLength;
    }

    CTextLog& Describe(CTextLog& log) override {
        CFlow::Describe(log);
        log.WriteText(flowtext::kTosLabel).WriteInt(mBaseStream.TypeOfService).WriteChar('\n');
        log.WriteText(flowtext::kTtlLabel).WriteInt(mBaseStream.TimeToLive).WriteChar('\n');
        log.WriteText(flowtext::kSourceIpLabel).WriteIPv4(mBaseStream.SourceIP).WriteChar('\n');
        log.WriteText(flowtext::kDestinationIpLabel)
            .WriteIPv4(mBaseStream.DestinationIP)
            .WriteChar('\n');
        DescribeTransport(log);
        return log.WriteChar('\n');
    }

    void Validate() override {
        CPosFlow::Validate();
        CheckTtlAtLeastTwo(mName, mBaseStream.TimeToLive);
        CTestCore* test = CurrentTest();
        if (test == nullptr || !test->CustomFrameLengthMode()) {
            ValidatePacketLength(mBaseStream.uiFrameLength);
        }
        CheckNetworks(mBaseStream);
    }

    void ValidateNetworks() override {
        ApplySourceNetwork(mBaseStream, mName, mTxPort->Networks());
    }

    void* HeaderRecord() override { return &mBaseStream; }

    bool GetDestinationIp(uint8_t* address) override {
        std::memcpy(address, mBaseStream.DestinationIP, 4);
        return true;
    }

    void SetFrameLength(uint32_t length, uint8_t fromRandom) override {
        if (fromRandom == 1) {
            mBaseStream.ucRandomLength = 1;
        }
        mBaseStream.uiFrameLength = static_cast<uint16_t>(length);
    }

    uint32_t FrameLength() override { return mBaseStream.uiFrameLength; }

    // POS frames carry no MAC addresses: the record's MAC stays zero.
    void EndpointAddresses(FlowEndpointAddresses* record, bool destination) override {
        std::memset(record->mac, 0, sizeof record->mac);
        std::memcpy(record->ip, destination ? mBaseStream.DestinationIP : mBaseStream.SourceIP, 4);
    }

    void DefineStreams(uint32_t firstStreamIndex) override {
        const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
        const auto index = static_cast<int32_t>(firstStreamIndex);
        mBaseStream.ucTagField = mSignature;
        mBaseStream.ucRandomData = mTxPort->RandomData() ? 1 : 0;
        const int32_t type = firstStreamIndex == 1 ? mTypes.define : mTypes.modify;
        ChassisCall(postext::kCallStream.data(), [&] {
            return HTSetStructure(type, index, 0, 0, &mBaseStream, sizeof mBaseStream, hub, slot,
                                  port);
        });
        const bool customId = SendFirstStreamExtension(firstStreamIndex);
        const uint32_t copies = GetVariableCount();
        if (copies == 0) {
            return;
        }
        Header tmp = CopySteps();
        ChassisCall(postext::kCallMultiStream.data(), [&] {
            return HTSetStructure(mTypes.multi, index, static_cast<int32_t>(copies), 0, &tmp,
                                  sizeof tmp, hub, slot, port);
        });
        FinishStreamCopies(firstStreamIndex, copies, customId);
    }

    void DefineStreamObjects(uint32_t firstStreamIndex) override {
        const uint32_t handle = TxStreamObject();
        BKProtocolHeaderRequest pHeaderInfo =
            CreateObjectStream(handle, static_cast<uint16_t>(firstStreamIndex));
        pHeaderInfo.uiHeaderKind = BK_HEADER_IPV4;
        BKIPv4Header ipHeader = Ipv4HeaderOf(mBaseStream, IpProtocol());
        ChassisCall(postext::kCallIpv4Header.data(), [&] {
            return BKCreateProtocolHeader(&pHeaderInfo, &ipHeader, sizeof(BKIPv4Header));
        });
        AddTransportObject(pHeaderInfo);
        SendObjectTxConfig(handle, firstStreamIndex, mBaseStream.uiFrameLength,
                           mBaseStream.ucRandomLength);

        const uint32_t copies = GetVariableCount();
        if (copies == 0) {
            return;
        }
        const auto copyCount = static_cast<uint16_t>(copies);
        BKProtocolHeaderCopy pCopy = CopyObjectStream(handle, firstStreamIndex, copyCount);
        const Header steps = CopySteps();
        pCopy.uiHeaderNumber = kIpv4HeaderNumber;
        pCopy.uiHeaderKind = BK_HEADER_IPV4;
        BKIPv4Header ipSteps{};
        std::memcpy(ipSteps.ucDestinationIP, steps.DestinationIP, 4);
        std::memcpy(ipSteps.ucSourceIP, steps.SourceIP, 4);
        ChassisCall(postext::kCallCopyIpv4Header.data(),
                    [&] { return BKCopyProtocolHeader(&pCopy, &ipSteps); });
        CopyTransportObject(pCopy);
        FinishObjectCopies(handle, firstStreamIndex, copyCount);
    }

    const Header& BaseStream() const { return mBaseStream; }

protected:
    // The header numbers of a POS stream object: the PPP header, the IPv4 header, the transport.
    static constexpr uint16_t kIpv4HeaderNumber = 1;
    static constexpr uint16_t kTransportHeaderNumber = 2;

    // The IPv4 fields of the record's POS part, then the common part.
    void ConfigureIpv4(FlowFlowRecord* record) {
        const FlowPosIPv4Part& header = record->protocol.posIPv4;
        mBaseStream = Header{};
        mBaseStream.ucActive = 1;
        mBaseStream.ucProtocolType = mTypes.protocolType;
        mBaseStream.ucTagField = record->tagField;
        mBaseStream.uiFrameLength = static_cast<uint16_t>(record->frameLength);
        mBaseStream.TypeOfService = header.typeOfService;
        mBaseStream.TimeToLive = header.timeToLive;
        std::memcpy(mBaseStream.SourceIP, header.sourceIp, 4);
        std::memcpy(mBaseStream.DestinationIP, header.destinationIp, 4);
    }

    // The step record of the copies: the source and destination address steps (step words 1
    // and 0), big-endian, then the class's own steps.
    Header CopySteps() const {
        Header steps{};
        WriteBigEndian32(steps.DestinationIP, static_cast<uint32_t>(mSteps[kStepDestinationIp]));
        WriteBigEndian32(steps.SourceIP, static_cast<uint32_t>(mSteps[kStepSourceIp]));
        WriteTransportSteps(steps);
        return steps;
    }

    // --- what each class adds ---
    virtual uint8_t IpProtocol() const = 0;
    virtual void DescribeTransport(CTextLog& /*log*/) {}
    virtual void AddTransportObject(BKProtocolHeaderRequest& /*request*/) {}
    virtual void CopyTransportObject(BKProtocolHeaderCopy& /*copy*/) {}
    virtual void WriteTransportSteps(Header& /*steps*/) const {}

    Header mBaseStream{};
    PosStreamTypes mTypes;
};

} // namespace RillwayApi
