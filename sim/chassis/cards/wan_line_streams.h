// The streams and channels of the emulated WAN line cards (Lambda-630A, -620A, -610A): the
// typed stream records a port takes, the line, channel and DLCI each stream is bound to by its
// stream extension, the channels' time slots and CRC, the PVCs configured and their status, and
// the frames each channel sent, which a channel information request reports.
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

// A channel as its physical configuration set it up.
struct WanLineChannel {
    std::vector<uint8_t> timeSlots; // the slots the channel uses
    bool crcOff = false;
    bool crc32 = false;
};

class WanLinePorts {
public:
    // Follows a set-up record downloaded to a line card port: stream definitions and
    // modifications, stream extensions, channel configurations and the deletion of all streams.
    void Download(const PortAddress& port, int32_t code, const std::vector<uint8_t>& data);
    // The channel information of a request (line and channel in its address word) with the
    // frames the channel sent, and the status of a line or channel that is down; none for other
    // requests.
    std::optional<std::vector<uint8_t>> Upload(const PortAddress& port, int32_t code,
                                               const std::vector<uint8_t>& request) const;

    // The port's streams in index order.
    std::vector<WanLineStream> Streams(const PortAddress& port) const;
    std::optional<WanLineChannel> Channel(const PortAddress& port, uint32_t line,
                                          uint32_t channel) const;
    // The transmit mode a channel was last given (0 continuous, 1 single burst); none before.
    std::optional<uint8_t> ChannelTransmitMode(const PortAddress& port, uint32_t line,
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
    // The frames a channel sent since its counters were cleared.
    void SetChannelTxFrames(const PortAddress& port, uint32_t line, uint32_t channel,
                            uint32_t frames);

private:
    struct Port {
        std::map<uint32_t, WanLineStream> streams;
        std::map<uint32_t, WanLineChannel> channels; // by line << 8 | channel
        std::map<uint32_t, uint32_t> txFrames;       // by line << 8 | channel
        std::map<uint32_t, uint8_t> transmitModes;   // by line << 8 | channel
        std::set<uint32_t> linesDown;
        std::set<uint32_t> channelsDown; // by line << 8 | channel
        std::map<uint32_t, bool> pvcs;   // DLCI: enabled
        std::map<uint32_t, std::vector<uint8_t>> lineConfigs;
        std::set<uint32_t> pvcsInactive;
        std::set<uint32_t> pppStarted; // by line << 8 | channel
        std::set<uint32_t> pppDown;
    };
    static int64_t Key(const PortAddress& port);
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
