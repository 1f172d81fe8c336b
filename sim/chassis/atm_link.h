// The link side of the emulated ATM signalling cards and the network behind them: the line
// status of each family, ILMI registration with its address, the SSCOP/SAAL link, emulated-LAN
// joins, classical IP, and the connection of the streams (a PVC keeps the VPI and VCI it was
// given; a switched connection gets one the switch assigns and lists in the called port's VC
// database). Every state comes up after a delay on the chassis clock and can be held down.
#pragma once

#include "cards/atm_card.h"
#include "chassis_config.h"
#include "chassis_state.h"

#include <cstdint>
#include <optional>
#include <string>

namespace chassis_sim {

class TrafficSim;

// States a test holds down on one ATM card.
struct AtmLinkHolds {
    bool line_down = false;    // the line status of every family reports an alarm
    bool ilmi_down = false;    // ILMI never registers
    int32_t saal_rounds = 1;   // SAAL comes up after this many establish commands (0: never)
    bool elan_down = false;    // the emulated LAN is never joined
    bool clip_down = false;    // classical IP never resolves its server
    bool clip_refused = false; // the ARP server refuses the client: it fails
    bool connect_down = false; // streams never connect (their state reads "failed")
};
void HoldAtmLink(ChassisState& state, int32_t hub, int32_t slot, const AtmLinkHolds& holds);

// Delays of the link states, in milliseconds of the chassis clock.
inline constexpr int64_t kAtmIlmiDelayMs = 2000;
inline constexpr int64_t kAtmSaalDelayMs = 1000;
inline constexpr int64_t kAtmElanDelayMs = 2000;
inline constexpr int64_t kAtmClipDelayMs = 1000;
inline constexpr int64_t kAtmConnectDelayMs = 500;

// The network prefix of the addresses ILMI registers.
inline constexpr uint8_t kAtmNetworkPrefix[13] = {0x39, 0x84, 0x0F, 0x80, 0x01, 0xBC, 0x72,
                                                  0x00, 0x01, 0x00, 0x00, 0x00, 0x00};

// The switch's classical IP ARP server: a client given another server address fails.
inline constexpr uint8_t kAtmArpServerAddress[20] = {0x39, 0x03, 0x48, 0x80, 0x00, 0x00, 0x00,
                                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                     0x20, 0x48, 0x1A, 0x3C, 0x22, 0x00};
// The name of the switch's emulated LAN.
inline constexpr char kAtmElanName[] = "test00";

// The answer to a transfer that concerns the link states; none when the ATM card's ordinary
// answer stands (sets are noted here and still kept by the card).
std::optional<std::string> AnswerAtmLinkTransfer(const ChassisConfig& config, ChassisState& state,
                                                 TrafficSim* traffic, const AtmTransfer& transfer);

// The ATM port whose registered address is `address` (20 bytes) at the instant: the port a
// switched call to that address reaches; none when no port registered it.
std::optional<PortAddress> AtmPortOfAddress(const ChassisConfig& config, ChassisState& state,
                                            int64_t now, const uint8_t* address);
// A stream of an ATM card as its connection stands: its cell header, peak cell rate, connection
// type and the instant it came up (-1 while it is not connected or its connection failed).
struct AtmStreamView {
    uint32_t cell_header = 0;
    uint32_t peak_cell_rate = 0;
    uint8_t conn_type = 0;
    int64_t connected_at = -1;
};
// None when the card keeps no stream of that index.
std::optional<AtmStreamView> AtmLinkStream(ChassisState& state, int32_t hub, int32_t slot,
                                           uint32_t index);
// The called end of the switched call that stream `index` of the port placed: the port it
// reached and the call's cell header there; none for other streams and unanswered calls.
struct AtmCallEnd {
    PortAddress port;
    uint32_t cell_header = 0;
};
std::optional<AtmCallEnd> AtmCalledEnd(ChassisState& state, int32_t hub, int32_t slot,
                                       uint32_t index);
// The stream at the other end of a switched connection: for a call, the called port's stream
// that answered it (an incoming stream with the call's cell header there); for an answering
// stream, the call's stream. None for permanent connections and calls not (yet) answered.
struct AtmStreamEnd {
    PortAddress port;
    uint32_t index = 0;
};
std::optional<AtmStreamEnd> AtmSwitchedFarEnd(const ChassisConfig& config, ChassisState& state,
                                              const PortAddress& port, uint32_t index);
// True while the card's SAAL link is up at the instant.
bool AtmSaalUp(ChassisState& state, int32_t hub, int32_t slot, int64_t now);

// The LED word of a slot: an ATM card's link state (mask 0xFF00: PHY up, ILMI up, SAAL up, or
// ILMI and SAAL up) in place of those bits of `status`; any other card's word as it is.
uint32_t AtmLinkLeds(const ChassisConfig& config, ChassisState& state, TrafficSim* traffic,
                     int32_t hub, int32_t slot, uint32_t status);

} // namespace chassis_sim
