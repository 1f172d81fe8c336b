// The frame-relay network behind the emulated WAN cards: each port's enable state, its PVCs
// (configured and administratively enabled), its mapped PVC and protocol stack, as the set-up
// records tell it; the DLCIs the chassis file joins across two ports ("frswitch"), which the
// network provisions on both ports (configured as the link management learns them); and what
// follows: the link (up once the port and its peer are enabled), the PVC bitmaps (active when
// both ends are configured and enabled), the frames arrived per DLCI and PPP (up when both ends
// run it). Any of these can be held down by the chassis file ("wan-down").
#pragma once

#include "chassis_config.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace chassis_sim {

class TrafficSim;

class FrameRelayPorts {
public:
    FrameRelayPorts() = default;
    explicit FrameRelayPorts(const ChassisConfig& config);

    // True for a port of a frame-relay WAN card.
    bool Has(const PortAddress& port) const;
    // Follows a set-up record sent to the port (by its structure code); the burst count of the
    // card configuration and the receive trigger go to the port's traffic.
    void Download(const PortAddress& port, int32_t code, const std::vector<uint8_t>& data,
                  TrafficSim& traffic);
    // The card's reply `reply` to an upload with what the network decides: the PVC bitmaps,
    // the frames arrived on a PVC and the PPP state; other replies as they are.
    std::optional<std::vector<uint8_t>> Upload(const PortAddress& port, int32_t code,
                                               const std::vector<uint8_t>& request,
                                               const TrafficSim& traffic,
                                               std::optional<std::vector<uint8_t>> reply) const;
    // The enhanced status word: the slot's `base` word with kStatusLinkOk while the link is up.
    uint32_t Status(const PortAddress& port, uint32_t base) const;

    static constexpr uint32_t kStatusLinkOk = 0x200;

private:
    struct Pvc {
        bool configured = false;
        bool enabled = false;
    };
    struct Port {
        bool enabled = false;
        uint8_t stack = 1;
        uint16_t mapped = 0;
        uint32_t mapped_stream = 0;
        std::map<uint16_t, Pvc> pvcs;
        std::vector<uint8_t> fill;                        // the card's fill pattern
        std::map<uint32_t, std::vector<uint8_t>> streams; // stream definitions by index
    };
    struct End {
        PortAddress port;
        uint16_t dlci = 0;
    };

    const Port* Find(const PortAddress& port) const;
    // Gives the port's traffic the frames its card now sends.
    static void SendFrames(const PortAddress& port, const Port& state, TrafficSim& traffic);
    const WanHoldConfig* Hold(const PortAddress& port) const;
    // The ports the network joins to this one.
    std::vector<PortAddress> Peers(const PortAddress& port) const;
    // The far end of the port's DLCI; none when the DLCI is not joined.
    std::optional<End> FarEnd(const PortAddress& port, uint16_t dlci) const;
    bool LinkUp(const PortAddress& port) const;
    bool PvcActive(const PortAddress& port, uint16_t dlci) const;
    bool PppUp(const PortAddress& port) const;
    std::vector<uint8_t> PvcStatus(const PortAddress& port, uint32_t kind) const;
    // Frames arrived on the port's DLCI.
    uint32_t Arrived(const PortAddress& port, uint16_t dlci, const TrafficSim& traffic) const;

    std::vector<CardConfig> cards_;
    std::vector<FrSwitchConfig> switches_;
    std::vector<WanHoldConfig> holds_;
    mutable std::mutex mutex_;
    std::map<std::tuple<int32_t, int32_t, int32_t>, Port> ports_;
};

} // namespace chassis_sim
