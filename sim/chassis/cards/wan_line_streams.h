// The streams and channels of the emulated WAN line cards (Lambda-630A, -620A, -610A): the
// typed stream records a port takes, the line, channel and DLCI each stream is bound to by its
// stream extension, the channels' time slots and CRC, the PVCs configured and their status, and
// the traffic of the streams. A port's runs send its bound streams at the sum of the frame rates
// their extensions ask for (nothing while none asks for one), until they stop or, when every
// channel of those streams was told to send one burst, until the bursts' frames are sent; its
// frames are shared among the
// streams by those rates, each taking the floor of its share and the rest going one frame each
// to the first streams. The far port of the wire receives each stream's share of what arrived,
// on the same line and channel, under the stream's id. A channel information request reports
// the frames the channel sent and received since the port's counters were cleared; the
// sequence and latency-per-stream histograms keep one record per stream received since they
// were started.
#pragma once

#include "chassis_config.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace chassis_sim {

// One stream of a line card port as it was defined and bound.
struct WanLineStream {
    uint32_t index = 0;
    std::vector<uint8_t> record; // the 104-byte wire record
    uint32_t line = 0;
    uint32_t channel = 0;
    uint32_t dlci = 0;
    uint8_t encapsulation = 0;
    uint32_t frameRate = 0; // frames a second its extension asks for; 0: none
    bool bound = false;

    uint8_t ProtocolType() const { return record.size() > 1 ? record[1] : 0; }
    uint32_t FrameLength() const;
    uint32_t SourceIp() const;
    uint32_t DestinationIp() const;
};

// How a channel was told to send: continuously (mode 0) or one burst of that many frames a run
// (mode 1).
struct WanChannelTransmit {
    static constexpr uint8_t kContinuous = 0, kSingleBurst = 1;
    uint8_t mode = kContinuous;
    uint32_t burst = 0;
};

// A channel as its physical configuration set it up.
struct WanLineChannel {
    std::vector<uint8_t> timeSlots; // the slots the channel uses
    bool crcOff = false;
    bool crc32 = false;
};

class TrafficSim;

class WanLinePorts {
public:
    // Follows a set-up record downloaded to a line card port: stream definitions and
    // modifications, stream extensions, channel configurations, the deletion of all streams and
    // the histogram's select and start; the port's runs follow its streams' rates.
    void Download(const PortAddress& port, int32_t code, const std::vector<uint8_t>& data,
                  TrafficSim& traffic);
    // The channel information of a request (line and channel in its address word) with the
    // frames the channel sent and received, the status of a line or channel that is down, the
    // histogram's record count and records; none for other requests.
    std::optional<std::vector<uint8_t>> Upload(const PortAddress& port, int32_t code,
                                               const std::vector<uint8_t>& request,
                                               const TrafficSim& traffic) const;

    // The port's streams in index order.
    std::vector<WanLineStream> Streams(const PortAddress& port) const;
    std::optional<WanLineChannel> Channel(const PortAddress& port, uint32_t line,
                                          uint32_t channel) const;
    // How a channel was last told to send; none before.
    std::optional<WanChannelTransmit> ChannelTransmit(const PortAddress& port, uint32_t line,
                                                      uint32_t channel) const;
    // Lines and channels that report themselves down (a DS3 by the line number kDs3Line).
    void SetLineDown(const PortAddress& port, uint32_t line);
    void SetChannelDown(const PortAddress& port, uint32_t line, uint32_t channel);
    static constexpr uint32_t kDs3Line = 0xFFFFFFFFu;
    // The last line configuration a line took (its wire record), the DS3's by kDs3Line.
    std::optional<std::vector<uint8_t>> LineConfig(const PortAddress& port, uint32_t line) const;
    // A PVC (by DLCI) that the card does not report active although it is configured.
    void SetPvcInactive(const PortAddress& port, uint32_t dlci);
    // The DLCIs configured on the port, in order.
    std::vector<uint32_t> Pvcs(const PortAddress& port) const;
    // A PPP session (by line and channel) that stays closed although its control started it.
    void SetPppDown(const PortAddress& port, uint32_t line, uint32_t channel);
    // Every line, channel, PVC and PPP session of the port up again.
    void BringUp(const PortAddress& port);
    // The frames a channel reports sent, in place of what its streams sent.
    void SetChannelTxFrames(const PortAddress& port, uint32_t line, uint32_t channel,
                            uint32_t frames);
    // The frames each stream sent, by index, and those the port received from the streams of
    // the ports wired to it, by stream id, since the port's counters were cleared.
    std::map<uint32_t, uint64_t> TransmittedPerStream(const PortAddress& port,
                                                      const TrafficSim& traffic) const;
    std::map<uint32_t, uint64_t> ReceivedPerStream(const PortAddress& port,
                                                   const TrafficSim& traffic) const;

private:
    struct Port {
        std::map<uint32_t, WanLineStream> streams;
        std::map<uint32_t, WanLineChannel> channels;      // by line << 8 | channel
        std::map<uint32_t, uint32_t> txFrames;            // by line << 8 | channel
        std::map<uint32_t, WanChannelTransmit> transmits; // by line << 8 | channel
        std::set<uint32_t> linesDown;
        std::set<uint32_t> channelsDown; // by line << 8 | channel
        std::map<uint32_t, bool> pvcs;   // DLCI: enabled
        std::map<uint32_t, std::vector<uint8_t>> lineConfigs;
        std::set<uint32_t> pvcsInactive;
        std::set<uint32_t> pppStarted; // by line << 8 | channel
        std::set<uint32_t> pppDown;
        uint32_t histogram = 0; // the type code the histogram was selected for
        // What the port had received by stream id when its histogram last started.
        std::map<uint32_t, uint64_t> receivedAtStart;
    };
    // A stream received: its id, the line and channel it came on, and its frames.
    struct Received {
        uint32_t id = 0;
        uint32_t channelKey = 0;
        uint64_t frames = 0;
    };
    static int64_t Key(const PortAddress& port);
    // Each bound stream's share of the frames, by index, weighted by its frame rate.
    static std::map<uint32_t, uint64_t> Shares(const Port& port, uint64_t frames);
    // The port's runs send its streams at the sum of their rates, with their mean length: the
    // frames of their channels' bursts when each of those channels sends one burst, else
    // continuously.
    void Pace(const PortAddress& address, const Port& port, TrafficSim& traffic) const;
    // Every stream that reached the port from a line card port wired to it, with all its
    // frames since the emulator started (`sinceClear`: since the port's counters were cleared);
    // the lock held.
    std::vector<Received> Arrived(const PortAddress& port, const TrafficSim& traffic,
                                  bool sinceClear) const;
    std::vector<uint8_t> ChannelInfo(const PortAddress& port, const std::vector<uint8_t>& request,
                                     const TrafficSim& traffic) const;
    std::vector<uint8_t> HistogramCount(const PortAddress& port, const TrafficSim& traffic) const;
    std::optional<std::vector<uint8_t>> HistogramRecords(const PortAddress& port,
                                                         const std::vector<uint8_t>& request,
                                                         const TrafficSim& traffic) const;
    // What the histogram counted since it started, by stream id (none received left out).
    std::map<uint32_t, uint64_t> SinceHistogramStart(const PortAddress& port,
                                                     const TrafficSim& traffic) const;
    void DefineStreams(Port& port, const std::vector<uint8_t>& data);
    void BindStreams(Port& port, const std::vector<uint8_t>& data);
    void ConfigureChannel(Port& port, const std::vector<uint8_t>& data);
    std::optional<std::vector<uint8_t>> PvcStatus(const PortAddress& port,
                                                  const std::vector<uint8_t>& request) const;
    std::optional<std::vector<uint8_t>> PppStatus(const PortAddress& port,
                                                  const std::vector<uint8_t>& request) const;
    std::optional<std::vector<uint8_t>> DownStatus(const PortAddress& port, int32_t code,
                                                   const std::vector<uint8_t>& request) const;

    mutable std::mutex mutex_;
    std::map<int64_t, Port> ports_;
};

} // namespace chassis_sim
