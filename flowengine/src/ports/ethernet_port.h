// The port of every Ethernet card: 10 Mb, 10/100 Mb, gigabit and 10-gigabit LAN-PHY. It adds to
// the port base the port's MAC address, VLAN tag protocol identifier, auto-negotiation type,
// voice codec, transmit padding, the per-iteration rate bookkeeping and, on stream-object cards,
// the stream configuration object through which its streams are built.
#pragma once

#include "ports/port_base.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace RillwayApi {

class CEthernetPort : public RW_CPort {
public:
    CEthernetPort();
    ~CEthernetPort() override;

    // ----- operations of the port base this class gives its own behaviour -----
    CTextLog& Describe(CTextLog& log) override;
    void Configure(FlowPortRecord* record) override;
    void DefineStreams() override;
    void ConfigureHardware() override;
    void SetupTransmit(int32_t mode) override;
    uint32_t GetExtraStreamCount() override { return mExtraStreamCount; }
    void RoundFlowFrameLengths() override;
    void ComputeOfferedLoads() override;
    const uint8_t* GetMacAddress() override { return mMac.data(); }
    void WriteCountersReport() override;
    uint32_t GetFrameLengthMultiple() override;
    void EnablePadding() override;
    void DisablePadding() override;
    bool IsEthernetPort() override { return true; }
    bool IsDualMediaCard() override;
    bool IsTenGigabitCard() override;
    int32_t AddImixFlow(CFlow* flow) override;
    void ApplyImixRates() override;
    void SetRatesPerIteration(uint8_t value) override { mRatesPerIteration = value; }
    bool HasRatesPerIteration() override { return mRatesPerIteration != 0; }
    void ResizeIterationTables(int32_t iterations) override;
    uint16_t GetVlanTpid() override { return mVlanTpid; }
    void CreatePlaceholderStream() override;
    double ConvertLoad(double value, int32_t unit) override;
    bool IsLoadAbove100(double value, int32_t unit) override;

    // ----- operations of its own -----
    // Creates the stream configuration object and its placeholder stream.
    virtual void CreateStreamObject();
    // The index of the first stream after the flows' streams.
    virtual uint32_t GetFirstExtraStream() { return mTxStreamCount + 1; }
    // Empty here; the WAN-PHY port reads its settings block of the record.
    virtual void TakeWanPhySettings(const FlowEthernetPortPart& /*settings*/) {}

    // The 10-gigabit cards 75 and 76 (not 66 and 67).
    bool IsLaterTenGigabitCard() const;
    bool IsStreamObjectCard() const;
    uint8_t AutoNegotiation() const { return mAutoNegotiation; }
    bool PaddingOn() const { return mPaddingRequest; }
    const std::vector<float>& RateSumPerIteration() const { return mRateSumPerIteration; }
    uint32_t StreamObject() const { return mStreamObject; }
    // The MAC address of the device under test the port resolved (zero until then).
    const std::array<uint8_t, 6>& NextHopMac() const { return mNextHopMac; }

protected:
    uint32_t mCyclicArpStreams = 0;
    uint32_t mSecondListCyclicArpStreams = 0;
    uint16_t mExtraStreamCount = 0;
    double mStreamFrameRate = 0.0;
    uint32_t mGap = 0;
    uint8_t mReserved780 = 0;
    std::array<uint8_t, 6> mMac{};
    std::array<uint8_t, 6> mNextHopMac{};
    uint32_t mStartStream = 0;
    uint32_t mSequenceMode = 0;
    uint8_t mAutoNegotiation = 0;
    uint32_t mMiiAddr = 0;
    uint8_t mCodecType = 0;
    uint16_t mCodecFramesPerPacket = 0;
    double mReserved824 = 0.0;
    uint32_t mTxDataStreams = 0;
    uint32_t mSecondListDataStreams = 0;
    uint32_t mTxVoiceStreams = 0;
    uint32_t mSecondListVoiceStreams = 0;
    uint8_t mRatesPerIteration = 0;
    std::vector<float> mRateSumPerIteration;
    std::vector<int32_t> mRatedFlowsPerIteration;
    std::vector<int32_t> mRestFlowsPerIteration;
    uint16_t mVlanTpid = 0x8100;
    uint8_t mNoCyclicArpExtra = 0;
    uint8_t mConfigured = 0;
    std::map<uint32_t, CFlow*> mKeyedSet;
    uint8_t mLanPhyRateFlag = 1;

private:
    // Sends the padding mode; on enable the attempts end at ignore or abort, on disable only a
    // retry answer repeats and no stop is thrown.
    void SendPaddingMode(uint8_t mode, bool disabling);
};

} // namespace RillwayApi
