// The per-port text commands of the emulated controller: transmit settings, errors to inject,
// triggers, counters, rates, MII registers, the built-in address and run actions of one port
// ("CMD HUB SLOT PORT ...") or of a group cell ("CMD HUB 1,2,A PORT ..."). Settings and runs go
// to the chassis traffic; everything else addressed to a present port is taken as it comes.
#pragma once

#include "atm_calls.h"
#include "atm_vc_streams.h"
#include "cards/wan_line_streams.h"
#include "frame_records.h"
#include "frame_relay.h"
#include "group_commands.h"
#include "token_ring_ports.h"
#include "traffic.h"

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

class PortCommands {
public:
    explicit PortCommands(TrafficSim& traffic)
        : traffic_(traffic), groups_(traffic), records_(traffic) {}
    // With the PHYs and the counters the chassis gives its ports.
    PortCommands(TrafficSim& traffic, const ChassisConfig& config)
        : traffic_(traffic), groups_(traffic), records_(traffic), phys_(config.phys),
          uncounted_(config.uncounted), rings_(config), frame_relay_(config),
          atm_calls_(traffic, config), atm_vc_streams_(traffic, config) {
        for (const CardConfig& card : config.cards) {
            if (card.port_letter == 'F') {
                fast_cards_.push_back({card.hub, card.slot, 0});
            }
        }
    }

    // The answer to a command of upper-case words, or none when it is not a port command. The
    // address may name several slots ("H 1,2,A P"): the command acts on each of them.
    std::optional<std::string> Answer(const std::vector<std::string>& words);
    TrafficSim& Traffic() { return traffic_; }
    GroupCommands& Groups() { return groups_; }
    // Register of the port's PHY (the PHY address is the port number).
    uint16_t MiiRegister(const PortAddress& port, uint32_t reg);
    // The enhanced status word of a Token Ring port on a slot whose status word is `base`; none
    // for other ports.
    std::optional<uint32_t> TokenRingStatus(const PortAddress& port, uint32_t base);
    const TokenRingPorts& Rings() const { return rings_; }
    FrameRelayPorts& FrameRelay() { return frame_relay_; }
    WanLinePorts& WanLines() { return wan_lines_; }
    AtmCallPorts& AtmCalls() { return atm_calls_; }
    AtmVcStreams& AtmStreamTraffic() { return atm_vc_streams_; }

private:
    std::optional<std::string> AnswerPorts(const std::vector<std::string>& words,
                                           const std::vector<PortAddress>& ports);
    std::optional<std::string> AnswerOnePort(const std::vector<std::string>& words,
                                             const PortAddress& port);
    // The port's PHY as it comes up, with its partner and negotiation as configured.
    std::array<uint16_t, 32> FreshPhy(const PortAddress& port) const;
    bool NegotiationCompletes(const PortAddress& port) const;
    // A 10/100 port runs at the speed its PHY was last set to.
    void FollowPhy(const PortAddress& port, const std::array<uint16_t, 32>& registers);
    // The counters as the port's card reads them: 0xFFFFFFFF for those it lacks.
    CounterSet AsCounted(const PortAddress& port, CounterSet values) const;
    // "MCO" and "MRA": the values the two masks select.
    std::string EnhancedCounters(const std::string& command, const PortAddress& port,
                                 const uint32_t (&masks)[2]) const;

    TrafficSim& traffic_;
    GroupCommands groups_;
    FrameRecords records_;
    std::mutex mii_mutex_;
    std::map<int32_t, std::array<uint16_t, 32>> mii_;
    std::vector<PhyConfig> phys_;
    // The cards of 10/100 ports (port 0 of each).
    std::vector<PortAddress> fast_cards_;
    std::vector<UncountedConfig> uncounted_;
    TokenRingPorts rings_;
    FrameRelayPorts frame_relay_;
    WanLinePorts wan_lines_;
    AtmCallPorts atm_calls_;
    AtmVcStreams atm_vc_streams_;
};

} // namespace chassis_sim
