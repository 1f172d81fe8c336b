// The port of the ATM cards (OC-3 and OC-12 over SONET or SDH). Its flows travel on permanent
// virtual circuits (VCs) that the port record lists; the port copies the line settings and the
// VC table, checks them, configures the line and creates the VCs in the set-up rounds, binds
// the flows' streams to their VCs and sets each VC's bursts for the load, and answers the common
// port questions (line rate, counters, load conversion) in ATM terms.
#pragma once

#include "ports/port_base.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace RillwayApi {

// Encapsulations and rate classes of a VC.
inline constexpr uint8_t kAtmEncapVcMuxRouted = 1;
inline constexpr uint8_t kAtmEncapVcMuxBridged = 4;
inline constexpr uint8_t kAtmEncapLlcRouted = 8;
inline constexpr uint8_t kAtmEncapLlcBridged = 9;
inline constexpr uint8_t kAtmRateClassCbr = 0;
inline constexpr uint8_t kAtmRateClassUbr = 1;
// Speed code of an OC-12 line; every other code is OC-3.
inline constexpr int32_t kAtmSpeedOc12 = 1;

// A VC of the port: its entry, the frames per second each of its streams may send at 100 %
// load, and the flows bound to it (the flows belong to the flow list).
struct AtmVc {
    AtmVcEntry entry{};
    // The VC's speed in bit/s.
    uint64_t speed = 0;
    uint64_t frameRatePerStream = 0;
    std::vector<CFlow*> txFlows;
    std::vector<CFlow*> rxFlows;

    bool HasCustomHeader() const {
        return entry.encapsulation == kAtmEncapLlcBridged && entry.customHeaderLength != 0;
    }
};

class CAtmPort : public RW_CPort {
public:
    CAtmPort();
    ~CAtmPort() override;

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void Configure(FlowPortRecord* record) override;
    void DefineStreams() override;
    void ConfigureHardware() override;
    // Sends the ATM line configuration.
    void StartAutoNegotiation() override;
    // Creates the VCs on the card.
    void CheckAutoNegotiation() override;
    void WaitForLink() override;
    void SetupTransmit(int32_t mode) override;
    double GetLineRate() override;
    void RoundFlowFrameLengths() override;
    void ComputeOfferedLoads() override;
    void ValidateLoad(const CustomLoadCell& cell) override;
    bool WriteCountersReport(std::array<uint8_t, 92>& record, int32_t iteration,
                             std::ostream* report) override;
    uint32_t GetFrameLengthMultiple() override { return 1; }
    bool IsAtmPort() override { return true; }
    void ReadHistogramRecords(void* buffer, size_t bufferSize, int32_t type, int32_t recordSize,
                              int32_t count) override;
    void ReadPacketRecords(void* buffer, size_t bufferSize, int32_t type, int32_t recordSize,
                           int32_t count) override;
    int32_t AddImixFlow(CFlow* /*flow*/) override { return -1; }
    void ApplyImixRates() override {}
    bool ReadCounters(uint64_t& transmitted, uint64_t& received) override;
    // The load in percent of what the VCs carry; a negative result code (-1 negative value, -2
    // unknown unit, -3 beyond the line, -4 beyond the VCs) in its place.
    double ConvertLoad(double value, int32_t unit) override;
    bool IsLoadAbove100(double value, int32_t unit) override;
    virtual void ComputeVcFrameRates();

    // Binds every flow to its VC (pre-run validation).
    void CheckFlowVcs();
    // Binds the streams to their VCs and cell bytes (flow definition).
    void ModifyStreams();
    // The conversion itself: the result code, the value converted in place.
    int32_t ConvertLoadInPlace(double& value, int32_t unit);

    const std::vector<std::unique_ptr<AtmVc>>& Vcs() const { return mVcs; }
    // The milliseconds the VC's frame count needs (frame-count mode), else 0.
    double VcDuration(size_t vc) const { return vc < mVcDurations.size() ? mVcDurations[vc] : 0; }
    void ClearVcRatesReady() { mVcRatesReady = 0; }

protected:
    void CheckUniqueVps();
    void ApplyVfds();
    // The VC's checks of Validate: reserved 0/0, encapsulation, custom header, duplicates.
    void CheckVc(size_t index);
    // The transmit set-up of one VC: the burst count on the card; false when its rate is below
    // one frame per second.
    bool SetupVcBursts(size_t index);
    void SendBackgroundPatterns();
    void SendReceiveTrigger();
    void SendKeyHashConfig();
    // Reads records in chunks of `perRead` records, reporting progress after the full chunks
    // (and after the rest when `reportRest`).
    void ReadRecordChunks(uint8_t* buffer, size_t bufferSize, int32_t type, uint32_t recordSize,
                          uint32_t count, uint32_t perRead, const char* what, bool reportRest,
                          const char* fullText, const char* restText);
    void ReportCollected(uint64_t count, const char* what);
    // The VC a flow's VC index names, or null.
    AtmVc* VcOf(CFlow* flow);

    std::vector<double> mVcDurations;
    uint8_t mFramingMode = 0;
    uint8_t mClockSource = 0;
    uint8_t mCellScrambling = 0;
    uint8_t mHecCoset = 0;
    uint8_t mIdleGfc = 0;
    uint16_t mIdleVpi = 0;
    uint16_t mIdleVci = 0;
    uint8_t mIdlePti = 0;
    uint8_t mIdleClp = 0;
    uint8_t mIdlePayloadByte = 0;
    uint8_t mPathSignalLabel = 0;
    uint8_t mHecErrorHandling = 0;
    uint8_t mSonetCountMode = 0;
    uint32_t mInterleaveDepth = 0;
    uint32_t mErrorInjection = 0;
    std::vector<std::unique_ptr<AtmVc>> mVcs;
    uint32_t mVcRatesReady = 0;
    PatternBuffer mPayloadPattern;
    // The network entries of the VCs, one per VC, in VC order.
    std::vector<FlowIPv4NetworkEntry> mVcNetworks;
};

} // namespace RillwayApi
