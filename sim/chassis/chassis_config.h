// The description of one emulated chassis: controller model and version texts, hubs and slots,
// the card in each slot as the controller reports it, and how ports are wired to each other.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace chassis_sim {

struct CardConfig {
    int32_t hub = 0;
    int32_t slot = 0;
    char port_letter = 'N';  // port type letter of the discovery reply
    std::string hardware_id; // identification word of the discovery reply
    uint32_t property = 0;   // property word of each port
    uint32_t status = 0;     // slot status word of the LED reply
    // ATM cards: the flags word at byte 20 of their capability record (bit 0: a later model
    // or a card with that capability).
    uint16_t atm_capability = 0;
};

// "versions": a card's version record words in record order, in place of the built-in ones; or
// a card whose version read fails (it answers without the record).
struct CardVersionsConfig {
    int32_t hub = 0;
    int32_t slot = 0;
    std::vector<int16_t> words;
    bool read_fails = false;
};

// A card of a TBX-50 chassis as its card data record describes it.
struct Tbx50CardConfig {
    int32_t slot = 0;        // 0..31
    uint16_t card_id = 0;    // the controller's card id
    int32_t ports = 1;       // 1..16
    uint32_t flags = 0;      // card flags (bit 0x40: B revision)
    uint32_t properties = 0; // property word of the card and its ports
    uint32_t version = 0;    // card version word
    std::string type;        // model name, the first word of the card type text
    uint16_t owner_mask = 0; // users that hold the slot when the emulator starts
};

struct PortAddress {
    int32_t hub = 0;
    int32_t slot = 0;
    int32_t port = 0;
    bool operator==(const PortAddress&) const = default;
};

// A slot that a user of a multi-user controller holds when the emulator starts; connections are
// users 1, 2, ... in the order they come.
struct SlotOwnerConfig {
    int32_t hub = 0;
    int32_t slot = 0;
    int32_t user = 0;
};

struct WireConfig {
    PortAddress a;
    PortAddress b;
};

// --- Traffic wiring ------------------------------------------------------------------------
// A simulated device under test between two ports: it forwards at most capacity frames a second
// (0: no limit), holds up to buffer frames that wait, delays each frame by the latency plus up
// to the jitter either way, and loses that fraction of what it forwards.
struct DutConfig {
    double capacity_fps = 0.0;
    int64_t latency_ns = 0;
    int64_t jitter_ns = 0;
    double loss = 0.0;
    uint32_t buffer_frames = 0;
    // The device passes at most this percent of the sending port's full frame rate for the
    // frame length sent and loses the rest (0: no such limit). Set per direction of a "dut".
    double capacity_percent = 0.0;
};

struct DutWireConfig {
    PortAddress a;
    PortAddress b;
    DutConfig dut;
    // The percent capacity from a to b and from b to a ("capacity-percent" sets both,
    // "capacity-percent-ab" and "capacity-percent-ba" one direction).
    double capacity_percent_ab = 0.0;
    double capacity_percent_ba = 0.0;
};
// The DHCP server of a device under test ("dhcp-pool"): it leases count addresses from the
// first one on, host order, with the mask, gateway and lease time in seconds, to the hosts of
// both ports of the device.
struct DhcpPoolConfig {
    PortAddress a;
    PortAddress b;
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t mask = 0;
    uint32_t gateway = 0;
    uint32_t lease_s = 0;
};
// A learning switch joining ports: a frame goes to the port its destination address was last
// seen on as a source, broadcast and unknown ones to all other ports. The senders to one egress
// port share its capacity and buffer; latency and loss act as in a device under test. In
// learning mode ("learning") the switch floods no unknown unicast: a frame whose destination it
// has not yet seen as a source is dropped.
struct SwitchConfig {
    std::vector<PortAddress> ports;
    DutConfig egress;
    bool learning = false;
};
// A router with a port on each of its interfaces ("router").
struct RouterConfig {
    std::vector<PortAddress> ports;
};
// A port whose transmitter stops after that many frames of each run ("stop-after").
struct TransmitLimitConfig {
    PortAddress port;
    uint64_t frames = 0;
};
// Two DLCIs joined by the frame-relay network behind two WAN ports ("frswitch"); the ports are
// wired to each other for their traffic.
struct FrSwitchConfig {
    PortAddress a;
    uint16_t dlci_a = 0;
    PortAddress b;
    uint16_t dlci_b = 0;
};
// A WAN port state held down whatever the port is told ("wan-down HUB SLOT PORT link|pvc|ppp").
struct WanHoldConfig {
    PortAddress port;
    bool link = false;
    bool pvc = false;
    bool ppp = false;
};
// How the switch treats a UNI restart from a port.
enum class AtmRestartAnswer : uint8_t {
    kAcknowledge, // RESTART ACKNOWLEDGE at once: the card reads success
    kRefuse,      // no acknowledgement: the card gives up after two T316 and reads failure
    kSilent,      // the switch never answers and the card keeps waiting
};
// The ATM switch's ingress settings for the SETUPs of a signalling port ("atm-switch HUB SLOT
// PORT [call-rate N] [queue N] [setup-latency-us N] [silent] [restart-refused|restart-silent]";
// the port's last line holds).
struct AtmSwitchPortConfig {
    PortAddress port;
    double call_rate = 0.0; // SETUPs a second, served one by one (0: no limit)
    uint32_t queue = 0;     // SETUPs held at once (0: no limit)
    int64_t latency_ns = 0; // from the end of service to the answer
    bool silent = false;    // the switch never answers a SETUP
    AtmRestartAnswer restart = AtmRestartAnswer::kAcknowledge;
};
// Calls to a port that its user refuses ("refuse HUB SLOT PORT CAUSE LOCATION").
struct AtmRefusalConfig {
    PortAddress port;
    uint8_t cause = 0;
    uint8_t location = 0;
};
// Two ports the ATM switch joins for their permanent connections ("atm-pvc HUB SLOT PORT HUB SLOT
// PORT"): what one port sends on a VPI and VCI arrives at the other on the same VPI and VCI.
struct AtmPvcConfig {
    PortAddress a;
    PortAddress b;
};
// The HEC errors an ATM port counts ("atm-hec HUB SLOT PORT N1 N2"): the eighth and eleventh
// counters of its ATM layer record.
struct AtmHecConfig {
    PortAddress port;
    uint32_t first = 0;
    uint32_t second = 0;
};
// --- End of traffic wiring -----------------------------------------------------------------

// The PHY of a port: the abilities its link partner advertises in register 5 ("partner") and a
// negotiation that never completes ("no-negotiation").
struct PhyConfig {
    PortAddress port;
    std::optional<uint16_t> partner;
    bool never_completes = false;
};
// Counters the port's card lacks ("uncounted"): they read 0xFFFFFFFF. Bit n stands for value n
// of the controller's "coun" and "rate" replies.
struct UncountedConfig {
    PortAddress port;
    uint32_t counters = 0;
};
// The ring a Token Ring port sits on ("ring"): whether it is alive, whether it beacons, and what
// the port counts on it: FCS errors and the 21 Token Ring counters.
struct RingConfig {
    PortAddress port;
    bool alive = true;
    bool beaconing = false;
    uint32_t fcs_errors = 0;
    std::array<uint32_t, 21> counters{};
};
// --- End of port quirks -----------------------------------------------------------------

struct ChassisConfig {
    std::string controller = "TBX-40CC";
    std::string firmware = "A0050640";
    std::string flash = "01000000";
    std::string serial = "00012345";
    std::string mode_ff = "00000003";
    int32_t opmode = 0;
    // The answer to "GPS MODE": a chassis stands alone unless its file names a GPS master
    // ("GPS MASTER") or its place in an in/out cabled set ("MASTER", "SLAVE").
    std::string gps_mode = "NONE";
    int32_t hubs = 4;
    int32_t slots = 20;
    std::vector<CardConfig> cards;
    std::vector<CardVersionsConfig> card_versions;
    std::vector<SlotOwnerConfig> owners;
    // "refuse-reserve": slots whose reservation the controller refuses, as it does for a card
    // it cannot hand out.
    std::vector<std::pair<int32_t, int32_t>> refused_reservations;
    std::vector<WireConfig> wires;
    std::vector<PortAddress> loopbacks;   // "loop": a port receives what it sends
    std::vector<DutWireConfig> dut_wires; // "dut": two ports wired through a device under test
    std::vector<SwitchConfig> switches;   // "switch": ports joined by a learning switch
    std::vector<RouterConfig> routers;    // "router": ports on a router's interfaces
    // "frswitch": DLCIs joined across two WAN ports; "wan-down": WAN states held down.
    std::vector<FrSwitchConfig> fr_switches;
    std::vector<WanHoldConfig> wan_holds;
    std::vector<AtmSwitchPortConfig> atm_switch_ports;
    std::vector<AtmRefusalConfig> atm_refusals;
    std::vector<AtmPvcConfig> atm_pvcs;
    std::vector<AtmHecConfig> atm_hec;
    std::vector<TransmitLimitConfig> transmit_limits;
    std::vector<DhcpPoolConfig> dhcp_pools; // "dhcp-pool": a device's DHCP server
    std::vector<PhyConfig> phys;
    std::vector<UncountedConfig> uncounted;
    std::vector<RingConfig> rings;
    // A TBX-50 controller also speaks the binary message protocol.
    std::vector<Tbx50CardConfig> tbx50_cards;
    uint16_t tbx50_max_message = 4096;
    uint8_t tbx50_kind = 1; // controller kind byte of the controller data record
    std::string tbx50_password = "super123";

    const CardConfig* FindCard(int32_t hub, int32_t slot) const;
    // The switch's settings for the port; the defaults (no limits, answering) when none are set.
    AtmSwitchPortConfig FindAtmSwitchPort(const PortAddress& port) const;
    // The PHY settings of a port, made on first use.
    PhyConfig& PhyOf(const PortAddress& port);
    // The version words set for the card there; empty words and no failure when none are.
    CardVersionsConfig FindCardVersions(int32_t hub, int32_t slot) const;
    const Tbx50CardConfig* FindTbx50Card(int32_t slot) const;
    bool RefusesReservation(int32_t hub, int32_t slot) const;
    bool IsTbx50() const { return controller == "TBX-50CC"; }
    // A single-port QV-10: no chassis model text and a "mode ff" value whose low four bits
    // are not all set.
    bool IsQv10() const;
    std::string qv10_erase_code = "ERAS7Q10";
    std::string qv10_load_code = "PROG7Q10";
};

// Parses a chassis description; on failure error names the line and what is wrong.
std::optional<ChassisConfig> ParseChassisConfig(const std::string& text, std::string& error);
std::optional<ChassisConfig> LoadChassisConfig(const std::string& path, std::string& error);
// The chassis shipped with the emulator (default.chassis).
const std::string& DefaultChassisText();
ChassisConfig DefaultChassis();

} // namespace chassis_sim
