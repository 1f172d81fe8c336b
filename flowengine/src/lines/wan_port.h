// The port of the channelised WAN line cards: a DS3 carrying 28 T1/E1 lines, or one clear-channel
// DS3 line, whose channels are made of DS0 time slots of a line. The port copies the line set-up
// of its record (lines, channels, frame-relay PVCs, PPP and HDLC channels), answers the line rate
// of a line and the CRC size of a channel, lets each flow define its streams on its channel, and
// shares each channel's transmitted frames among the streams of the channel's flows.
#pragma once

#include "core/flow_errors.h"
#include "lines/wan_command_pacer.h"
#include "lines/wan_records.h"
#include "ports/port_base.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace RillwayApi {

class CWanFlow;

// The line card with 28 T1 lines of 24 DS0s each; on the other line cards a line has one DS0.
inline constexpr int32_t kWanDs3LineCard = 34;
// The E1 line card numbers its time slots from 1 (slot 0 carries the framing).
inline constexpr int32_t kWanE1LineCard = 43;
inline constexpr uint32_t kWanFrameLengthUnit = 16;

class CWanPort : public RW_CPort {
public:
    CWanPort();
    ~CWanPort() override;

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void Configure(FlowPortRecord* record) override;
    // Each transmit flow defines its streams, from stream 1 on in flow order.
    void DefineStreams() override;
    // Sends the background pattern, then, as one configuration of the card, each channel's time
    // slots and CRC and each frame-relay PVC.
    void ConfigureHardware() override;
    // Configures the DS3 line (its own settings and whether it is channelised) and, on a
    // channelised port, each T1/E1 line that carries channels.
    void StartAutoNegotiation() override;
    // Sets up the link management of each frame-relay channel and the PPP session of each PPP
    // channel.
    void CheckAutoNegotiation() override;
    // Waits for the DS3 line of a clear-channel port, else for each T1/E1 line; then, on either,
    // for each channel to come up, for the PPP session of each PPP channel to open and for the
    // PVCs to be active, each within its status time-out of the settings; one that stays down is
    // reported (a question: ignore goes on).
    void WaitForLink() override;
    void ClearStreams() override;
    // Each channel with transmit flows sends at the port's load of its rate, shared evenly among
    // the streams of its flows as frames per second (each flow's load share its streams' part
    // of the load); it sends the iteration's frames as one burst (IterationFrames), else
    // continuously.
    void SetupTransmit(int32_t mode) override;
    // The port's rate: the DS3 rate in clear-channel mode, else the sum of its lines' rates.
    double GetLineRate() override;
    // Every transmit flow takes its length in whole multiples of the frame-length unit.
    void RoundFlowFrameLengths() override;
    void ComputeOfferedLoads() override;
    bool WriteCountersReport(std::array<uint8_t, 92>& record, int32_t iteration,
                             std::ostream* report) override;
    uint32_t GetFrameLengthMultiple() override { return kWanFrameLengthUnit; }
    bool IsWanPort() override { return true; }
    int32_t AddImixFlow(CFlow* /*flow*/) override { return -1; }
    void ApplyImixRates() override {}
    // The load in percent of the port's rate: units 0 percent, 1 Mbit/s, 2 kbit/s, 3 bit/s, 4
    // frames per second of the transmit flows' mean length; -1 for a negative value, -2 for an
    // unknown unit (the value unchanged).
    double ConvertLoad(double value, int32_t unit) override;
    bool IsLoadAbove100(double value, int32_t unit) override;

    // Stream id to transmitted frames, rebuilt on each call: per channel, the channel's count
    // shared evenly among the streams of its flows, the rest one each to the first streams.
    virtual const std::map<uint32_t, uint64_t>& TransmitCounts();
    // Empties that map.
    virtual void ReleaseTransmitCounts();

    // The rate of a line in bit/s: 44,210,000 for the DS3 of a clear-channel port, else 64,000
    // for each DS0 of the line that a channel uses (0 for a line the port does not have).
    long double GetLineRate(int32_t line) const;
    // The rate of a channel in bit/s: the DS3 rate on a clear-channel port, else 64,000 for each
    // DS0 of its line that the channel uses.
    long double GetChannelRate(int32_t line, int32_t channel) const;
    // Whether every channel uses the same CRC size.
    bool ChannelsShareCrcSize() const;
    // Whether the record brought a line set-up (channels).
    bool HasLineSetUp() const { return !mChannels.empty(); }
    bool IsClearChannel() const { return mClearChannel; }
    // The channel at a position of a line, or null.
    const WanChannelRecord* FindChannel(int32_t line, int32_t channel) const;
    // The CRC size in bytes of the channel (0 for a channel the port does not have).
    uint32_t ChannelCrcSize(int32_t line, int32_t channel) const;
    const std::vector<WanLineRecord>& Lines() const { return mLines; }
    const std::vector<WanChannelRecord>& Channels() const { return mChannels; }
    const std::vector<WanPvcRecord>& Pvcs() const { return mPvcs; }

    // A chassis call to the port's line card, sent at the card's pace.
    template <typename Call> int32_t PacedCall(const char* callText, Call&& call) {
        mPacer.BeforeCommand();
        return ChassisCall(callText, std::forward<Call>(call));
    }
    const WanCommandPacer& Pacer() const { return mPacer; }

protected:
    // The transmit flows on the channel, in flow order.
    std::vector<CWanFlow*> ChannelFlows(const WanChannelRecord& channel) const;
    // The frames a channel of these streams, sending this many frames a second, sends in the
    // current iteration: its streams' share of the port's frame count in a frame-count run,
    // else its frames of the run's time; 0 (it sends continuously) without a test, in an
    // offered-load run and when the run gives it nothing to count.
    uint64_t IterationFrames(uint32_t channelStreams, double framesPerSecond) const;
    // The frames the card counted on the channel.
    uint64_t ReadChannelTxFrames(const WanChannelRecord& channel);
    // Polls once a second until the check answers true or the time-out (seconds) passes; false,
    // after its question (when it reports), when it never did.
    bool WaitUntilUp(const std::string& what, int32_t timeoutSeconds,
                     const std::function<bool()>& isUp, bool report = true);
    void ConfigurePvcs();
    // Each PPP channel gets the parameters of its entry in the record's PPP list (the defaults
    // when it has none), then the control that starts its session.
    void ConfigurePppChannels();
    // Whether the PPP session of the channel is open (the card's status record answers 0 in its
    // bytes 16 and 17).
    bool PppUp(const WanChannelRecord& channel);
    // The PPP list's entry of the channel, or null.
    const WanPppRecord* FindPppEntry(const WanChannelRecord& channel) const;
    void ConfigureT1E1Line(const WanLineRecord& line);
    bool Ds3LineUp();
    bool LineUp(const WanLineRecord& line);
    bool ChannelUp(const WanChannelRecord& channel);
    // The first PVC of the record that the card does not report active, or null.
    const WanPvcRecord* FirstInactivePvc();
    // DS0s of a line of the port's card: 24 on the DS3 line card, else 1.
    uint32_t LineDs0Count() const;
    // The time slot of the line that carries its first DS0.
    uint32_t FirstTimeSlot() const;
    // DS0s of the line record that a channel uses.
    uint32_t UsedDs0s(const WanLineRecord& line) const;

    bool mClearChannel = false;
    // The DS3 settings: clock in the lowest byte, then loopback, framing and build-out.
    int32_t mDs3Settings = 0;
    std::vector<WanLineRecord> mLines;
    std::vector<WanChannelRecord> mChannels;
    std::vector<WanPvcRecord> mPvcs;
    std::vector<WanPppRecord> mPppChannels;
    std::vector<WanHdlcRecord> mHdlcChannels;
    std::map<uint32_t, uint64_t> mTransmitCounts;
    WanCommandPacer mPacer;
};

} // namespace RillwayApi
