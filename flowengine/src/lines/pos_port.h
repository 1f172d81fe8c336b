// The port of the packet-over-SONET cards (port type 2). Its frames carry no MAC addresses: each
// begins with the link header of the port's encapsulation (33 PPP, 37 HDLC with an EtherType)
// and ends with a 2- or 4-byte CRC. The port takes its line settings and PPP settings from the
// record, configures the line, defines its flows' streams (as stream objects on the cards that
// build them), rates each stream for the port's load on the SONET payload rate of its speed, and
// answers the common port questions in POS terms.
#pragma once

#include "ports/port_base.h"

#include <array>
#include <cstdint>
#include <iosfwd>

namespace RillwayApi {

// Encapsulation styles of a POS port.
inline constexpr uint32_t kPosEncapsulationPpp = 33;
inline constexpr uint32_t kPosEncapsulationHdlc = 37;

class CPosPort : public RW_CPort {
public:
    CPosPort();
    ~CPosPort() override;

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void Configure(FlowPortRecord* record) override;
    void DefineStreams() override;
    void ConfigureHardware() override;
    // Sends the PPP configuration and starts the negotiation (PPP encapsulation only).
    void StartAutoNegotiation() override;
    // Polls the PPP session once a second until the card reports it open; one still closed after
    // the PPP time-out is reported (a question: ignore goes on). PPP encapsulation only.
    void CheckAutoNegotiation() override;
    void SetupTransmit(int32_t mode) override;
    // The SONET payload rate of the port's speed, in bit/s.
    double GetLineRate() override;
    void RoundFlowFrameLengths() override;
    void ComputeOfferedLoads() override;
    bool WriteCountersReport(std::array<uint8_t, 92>& record, int32_t iteration,
                             std::ostream* report) override;
    void SetStreamRates() override;
    uint32_t GetFrameLengthMultiple() override { return 1; }
    bool IsLegacyPosCard() override;
    bool IsPosPort() override { return true; }
    bool SupportsIpv6() override;
    bool HasLargeHeaderFlow() override;
    int32_t AddImixFlow(CFlow* /*flow*/) override { return -1; }
    void ApplyImixRates() override {}
    void CommitStreams() override;
    void CreatePlaceholderStream() override;
    double ConvertLoad(double value, int32_t unit) override;
    bool IsLoadAbove100(double value, int32_t unit) override;

    uint32_t Encapsulation() const { return mPosEncapsulation; }
    // The stream configuration object of a card that builds its streams as objects, else 0.
    uint32_t StreamObject() const { return mStreamObject; }
    // The frames a second one stream of a flow is given at the port's load.
    double StreamFrameRate(CFlow* flow);

protected:
    // The bytes a frame of the flow takes on the line besides its length without CRC: the CRC
    // and the flag that closes it.
    uint32_t LineOverhead() const;
    // The bits on the line of one round of every transmit stream, each once.
    double StreamRoundBits() const;

    uint32_t mScramble = 0;
    uint8_t mFramingMode = 0;
    uint8_t mPayloadType = 0;
    uint8_t mPosMode = 0;
    FlowPppSettings mPpp{};

private:
    // Whether the card reports the PPP session open.
    bool PppOpen();
};

} // namespace RillwayApi
