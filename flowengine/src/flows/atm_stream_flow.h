// The body the four ATM flows share over their typed stream record (StreamIP, StreamUDP,
// StreamTCP, StreamICMP): the IPv4 header fields of the flow record, the checks of the header,
// the receive record from the receiving port's learning data, and the streams, whose protocol
// type follows the encapsulation of the flow's VC. Each class gives its stream forms, its own
// header fields and the step record of its copies.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "flows/atm_flow.h"

#include <cstdint>
#include <string_view>

namespace RillwayApi {

// What tells one ATM flow's streams from another's.
struct AtmStreamForms {
    uint8_t streamProtocol;     // the class's own stream type
    int32_t defineType;         // the first stream at index 1
    int32_t modifyType;         // the first stream at a later index
    int32_t multiType;          // the copies
    std::string_view multiCall; // text of the copies' call
};

// The stream protocol types of bridged frames inside AAL5: the first stream on an LLC-bridged VC,
// and the copies on either bridged VC and the first stream on a VC-multiplexed bridged VC.
inline constexpr uint8_t kStreamProtocolLlcBridged = 32;
inline constexpr uint8_t kStreamProtocolBridged = 33;

template <typename Stream> class CAtmStreamFlow : public CAtmFlow {
public:
    void DefineStreams(uint32_t firstStreamIndex) override;
    // An ATM flow takes no network of its Tx port into its header.
    void ValidateNetworks() override {}
    void* HeaderRecord() override { return &mBaseStream; }
    void FormRxFlow(RxFlowRecord& record, int32_t dutType) override;
    bool GetDestinationIp(uint8_t* address) override;
    // Never lengthened: the frame is as long as asked.
    void SetFrameLength(uint32_t length, uint8_t fromRandom) override;
    uint32_t FrameLength() override { return mBaseStream.uiFrameLength; }

    const Stream& BaseStream() const { return mBaseStream; }

protected:
    virtual const AtmStreamForms& Forms() const = 0;
    // The copies' step record, zeroed and filled by the class's step writer.
    virtual Stream CopySteps() const = 0;
    // The step record as the copies are sent: it carries the class's own stream type, or the
    // bridged type on a bridged VC.
    Stream CopyRecord() const;

    // A zeroed record with the IPv4 header fields of the flow record and the class's stream type.
    void ConfigureIpv4Header(const FlowFlowRecord& record);
    // The common part of the record, then the flow's VC.
    void FinishConfigure(FlowFlowRecord* record, const FlowAtmCircuit& circuit);
    // The VC block and the addresses' lines of Describe.
    void DescribeIpv4(CTextLog& log);
    // The TTL, the frame length (unless the test sets lengths itself) and the address ranges.
    void ValidateIpv4Header();
    // The MAC and IP address steps, the destination MAC step cleared when the Tx port resolved
    // the device's MAC.
    StreamIP AddressSteps() const;

    Stream mBaseStream{};
};

extern template class CAtmStreamFlow<StreamIP>;
extern template class CAtmStreamFlow<StreamUDP>;
extern template class CAtmStreamFlow<StreamTCP>;
extern template class CAtmStreamFlow<StreamICMP>;

} // namespace RillwayApi
