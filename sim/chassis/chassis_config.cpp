#include "chassis_config.h"

#include "command_words.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string_view>

namespace chassis_sim {
namespace {

constexpr int32_t kMaxHubs = 4, kMaxSlots = 20, kMaxPorts = 4;
// The highest DLCI of a frame-relay PVC.
constexpr uint16_t kMaxDlci = 1023;
constexpr char kPortLetters[] = "APFTVMSGWN";

bool ReadAddress(std::istringstream& in, PortAddress& address, int32_t hubs, int32_t slots) {
    return static_cast<bool>(in >> address.hub >> address.slot >> address.port) &&
           address.hub >= 0 && address.hub < hubs && address.slot >= 0 && address.slot < slots &&
           address.port >= 0 && address.port < kMaxPorts;
}

bool ReadHexWord(std::istringstream& in, uint32_t& value) {
    std::string word;
    return static_cast<bool>(in >> word) && ParseHexWord(word, value);
}

// A version text travels as one word of exactly eight characters.
bool ReadVersionText(std::istringstream& in, std::string& value) {
    std::string word;
    if (!(in >> word) || word.size() != 8) {
        return false;
    }
    value = word;
    return true;
}

bool ReadCard(std::istringstream& in, ChassisConfig& config) {
    CardConfig card;
    std::string letter;
    if (!(in >> card.hub >> card.slot >> letter >> card.hardware_id) || card.hub < 0 ||
        card.hub >= config.hubs || card.slot < 0 || card.slot >= config.slots ||
        letter.size() != 1 || std::string(kPortLetters).find(letter[0]) == std::string::npos ||
        !ReadHexWord(in, card.property) || config.FindCard(card.hub, card.slot) != nullptr) {
        return false;
    }
    card.port_letter = letter[0];
    std::string rest;
    if (in >> rest) {
        std::istringstream status(rest);
        if (!ReadHexWord(status, card.status)) {
            return false;
        }
    }
    config.cards.push_back(card);
    return true;
}

// tbx50-card SLOT CARD-ID PORTS FLAGS PROPERTIES VERSION TYPE [OWNER-MASK]
bool ReadTbx50Card(std::istringstream& in, ChassisConfig& config) {
    Tbx50CardConfig card;
    uint32_t id = 0, owner = 0;
    if (!(in >> card.slot) || card.slot < 0 || card.slot >= 32 || !ReadHexWord(in, id) ||
        id > 0xFFFF || !(in >> card.ports) || card.ports < 1 || card.ports > 16 ||
        !ReadHexWord(in, card.flags) || !ReadHexWord(in, card.properties) ||
        !ReadHexWord(in, card.version) || !(in >> card.type) ||
        config.FindTbx50Card(card.slot) != nullptr) {
        return false;
    }
    std::string rest;
    if (in >> rest) {
        std::istringstream mask(rest);
        if (!ReadHexWord(mask, owner) || owner > 0xFFFF) {
            return false;
        }
    }
    card.card_id = static_cast<uint16_t>(id);
    card.owner_mask = static_cast<uint16_t>(owner);
    config.tbx50_cards.push_back(card);
    return true;
}

bool ReadRestOfLine(std::istringstream& in, std::string& value) {
    std::getline(in >> std::ws, value);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
        value.pop_back();
    }
    return true;
}

// The settings after the ports of "dut" and "switch": "capacity FPS", "latency-us N",
// "jitter-us N" (device only), "loss F" and "buffer N".
bool ReadDeviceSettings(std::istringstream& in, DutConfig& dut, bool jitter) {
    std::string name;
    while (in >> name) {
        double value = 0.0;
        if (!(in >> value) || value < 0.0) {
            return false;
        }
        if (name == "capacity") {
            dut.capacity_fps = value;
        } else if (name == "latency-us") {
            dut.latency_ns = static_cast<int64_t>(value * 1000.0);
        } else if (name == "jitter-us" && jitter) {
            dut.jitter_ns = static_cast<int64_t>(value * 1000.0);
        } else if (name == "loss" && value <= 1.0) {
            dut.loss = value;
        } else if (name == "buffer") {
            dut.buffer_frames = static_cast<uint32_t>(value);
        } else {
            return false;
        }
    }
    in.clear(std::ios::eofbit);
    return true;
}

// "capacity-percent P", "capacity-percent-ab P" or "capacity-percent-ba P" of a "dut" line, with
// the percent in 0 to 100; false for any other setting.
bool ReadDirectionalCapacity(const std::string& name, double value, DutWireConfig& wire) {
    constexpr double kFullRatePercent = 100.0;
    if (value > kFullRatePercent) {
        return false;
    }
    if (name == "capacity-percent") {
        wire.capacity_percent_ab = wire.capacity_percent_ba = value;
    } else if (name == "capacity-percent-ab") {
        wire.capacity_percent_ab = value;
    } else if (name == "capacity-percent-ba") {
        wire.capacity_percent_ba = value;
    } else {
        return false;
    }
    return true;
}

// "dut HUB SLOT PORT HUB SLOT PORT [capacity FPS] [capacity-percent P] [capacity-percent-ab P]
// [capacity-percent-ba P] [latency-us N] [jitter-us N] [loss F] [buffer N]": the two ports wired
// through a device under test.
bool ReadDutWire(std::istringstream& in, ChassisConfig& config) {
    DutWireConfig wire;
    if (!ReadAddress(in, wire.a, config.hubs, config.slots) ||
        !ReadAddress(in, wire.b, config.hubs, config.slots)) {
        return false;
    }
    // The directional settings are taken out; the rest are the device's.
    std::ostringstream device;
    device << std::setprecision(std::numeric_limits<double>::max_digits10);
    std::string name;
    while (in >> name) {
        double value = 0.0;
        if (!(in >> value) || value < 0.0) {
            return false;
        }
        if (name.starts_with("capacity-percent")) {
            if (!ReadDirectionalCapacity(name, value, wire)) {
                return false;
            }
        } else {
            device << name << ' ' << value << ' ';
        }
    }
    std::istringstream settings(device.str());
    if (!ReadDeviceSettings(settings, wire.dut, true)) {
        return false;
    }
    config.dut_wires.push_back(wire);
    return true;
}

bool ReadIpv4(std::istringstream& in, uint32_t& value) {
    std::string word;
    in_addr address{};
    if (!(in >> word) || inet_pton(AF_INET, word.c_str(), &address) != 1) {
        return false;
    }
    value = ntohl(address.s_addr);
    return true;
}

// "dhcp-pool HUB SLOT PORT FIRST COUNT MASK GATEWAY LEASE-S": the DHCP server of the device
// under test that one of the ports is wired through (a "dut" line before it).
bool ReadDhcpPool(std::istringstream& in, ChassisConfig& config) {
    PortAddress port;
    DhcpPoolConfig pool;
    if (!ReadAddress(in, port, config.hubs, config.slots) || !ReadIpv4(in, pool.first) ||
        !(in >> pool.count) || pool.count == 0 || !ReadIpv4(in, pool.mask) ||
        !ReadIpv4(in, pool.gateway) || !(in >> pool.lease_s)) {
        return false;
    }
    for (const DutWireConfig& wire : config.dut_wires) {
        if (wire.a == port || wire.b == port) {
            pool.a = wire.a;
            pool.b = wire.b;
            config.dhcp_pools.push_back(pool);
            return true;
        }
    }
    return false;
}

// "switch HUB SLOT PORT HUB SLOT PORT ... [capacity FPS] [buffer N] [latency-us N] [loss F]
// [learning]": two or more ports joined by a learning switch.
bool ReadSwitch(std::istringstream& in, ChassisConfig& config) {
    SwitchConfig joined;
    std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
    size_t next = 0;
    while (next < words.size() &&
           words[next].find_first_not_of("0123456789") == std::string::npos) {
        std::istringstream address(words[next] + ' ' +
                                   (next + 1 < words.size() ? words[next + 1] : "") + ' ' +
                                   (next + 2 < words.size() ? words[next + 2] : ""));
        PortAddress port;
        if (!ReadAddress(address, port, config.hubs, config.slots)) {
            return false;
        }
        joined.ports.push_back(port);
        next += 3;
    }
    std::string settings;
    for (; next < words.size(); ++next) {
        if (words[next] == "learning") {
            joined.learning = true;
        } else {
            settings += words[next] + ' ';
        }
    }
    std::istringstream rest(settings);
    in.clear(std::ios::eofbit);
    if (joined.ports.size() < 2 || !ReadDeviceSettings(rest, joined.egress, false)) {
        return false;
    }
    config.switches.push_back(joined);
    return true;
}

// versions HUB SLOT (fail | WORD...): the version record words of the card declared there,
// signed decimal, at most twelve; "fail": its version read fails.
bool ReadVersions(std::istringstream& in, ChassisConfig& config) {
    constexpr size_t kMostWords = 12;
    CardVersionsConfig versions;
    std::string word;
    if (!(in >> versions.hub >> versions.slot) ||
        config.FindCard(versions.hub, versions.slot) == nullptr || !(in >> word)) {
        return false;
    }
    if (word == "fail") {
        versions.read_fails = true;
        if (in >> word) {
            return false;
        }
    } else {
        do {
            char* end = nullptr;
            const long value = std::strtol(word.c_str(), &end, 10);
            if (*end != '\0' || value < INT16_MIN || value > INT16_MAX ||
                versions.words.size() == kMostWords) {
                return false;
            }
            versions.words.push_back(static_cast<int16_t>(value));
        } while (in >> word);
    }
    in.clear(std::ios::eofbit);
    config.card_versions.push_back(versions);
    return true;
}

// The counters in the order of the controller's "coun" and "rate" replies.
constexpr std::string_view kCounterNames[] = {
    "tx", "rx", "crc", "oversize", "undersize", "collisions", "align", "triggers", "bytes"};

// uncounted HUB SLOT PORT NAME...: counters the port's card lacks.
bool ReadUncounted(std::istringstream& in, ChassisConfig& config) {
    UncountedConfig uncounted;
    if (!ReadAddress(in, uncounted.port, config.hubs, config.slots)) {
        return false;
    }
    for (std::string name; in >> name;) {
        const auto* found = std::find(std::begin(kCounterNames), std::end(kCounterNames), name);
        if (found == std::end(kCounterNames)) {
            return false;
        }
        uncounted.counters |= 1u << (found - std::begin(kCounterNames));
    }
    in.clear(std::ios::eofbit);
    if (uncounted.counters == 0) {
        return false;
    }
    config.uncounted.push_back(uncounted);
    return true;
}

// ring HUB SLOT PORT [down] [beaconing] [fcs N] [counter I N]...: the ring of a Token Ring port
// and what the port counts on it (counter I from 0 to 20).
bool ReadRing(std::istringstream& in, ChassisConfig& config) {
    RingConfig ring;
    if (!ReadAddress(in, ring.port, config.hubs, config.slots)) {
        return false;
    }
    for (std::string word; in >> word;) {
        size_t index = 0;
        if (word == "down") {
            ring.alive = false;
        } else if (word == "beaconing") {
            ring.beaconing = true;
        } else if (word == "fcs") {
            if (!(in >> ring.fcs_errors)) {
                return false;
            }
        } else if (word != "counter" || !(in >> index) || index >= ring.counters.size() ||
                   !(in >> ring.counters[index])) {
            return false;
        }
    }
    in.clear(std::ios::eofbit);
    config.rings.push_back(ring);
    return true;
}

// atm-switch HUB SLOT PORT [call-rate N] [queue N] [setup-latency-us N] [silent]
// [restart-refused|restart-silent]
bool ReadAtmSwitchPort(std::istringstream& in, ChassisConfig& config) {
    AtmSwitchPortConfig ingress;
    if (!ReadAddress(in, ingress.port, config.hubs, config.slots)) {
        return false;
    }
    std::string name;
    while (in >> name) {
        if (name == "silent") {
            ingress.silent = true;
            continue;
        }
        if (name == "restart-refused" || name == "restart-silent") {
            ingress.restart =
                name == "restart-refused" ? AtmRestartAnswer::kRefuse : AtmRestartAnswer::kSilent;
            continue;
        }
        double value = 0.0;
        if (!(in >> value) || value < 0.0) {
            return false;
        }
        if (name == "call-rate") {
            ingress.call_rate = value;
        } else if (name == "queue") {
            ingress.queue = static_cast<uint32_t>(value);
        } else if (name == "setup-latency-us") {
            ingress.latency_ns = static_cast<int64_t>(value * 1000.0);
        } else {
            return false;
        }
    }
    in.clear(std::ios::eofbit);
    config.atm_switch_ports.push_back(ingress);
    return true;
}

// refuse HUB SLOT PORT CAUSE LOCATION
bool ReadAtmRefusal(std::istringstream& in, ChassisConfig& config) {
    AtmRefusalConfig refusal;
    uint32_t cause = 0, location = 0;
    if (!ReadAddress(in, refusal.port, config.hubs, config.slots) || !(in >> cause >> location) ||
        cause == 0 || cause > 127 || location > 15) {
        return false;
    }
    refusal.cause = static_cast<uint8_t>(cause);
    refusal.location = static_cast<uint8_t>(location);
    config.atm_refusals.push_back(refusal);
    return true;
}

using KeyReader = std::function<bool(std::istringstream&, ChassisConfig&)>;

const std::map<std::string, KeyReader>& KeyReaders() {
    static const std::map<std::string, KeyReader> readers = {
        {"controller", [](auto& in, auto& c) { return ReadVersionText(in, c.controller); }},
        {"firmware", [](auto& in, auto& c) { return ReadVersionText(in, c.firmware); }},
        {"flash", [](auto& in, auto& c) { return ReadVersionText(in, c.flash); }},
        {"serial", [](auto& in, auto& c) { return ReadVersionText(in, c.serial); }},
        {"mode-ff", [](auto& in, auto& c) { return ReadVersionText(in, c.mode_ff); }},
        {"opmode", [](auto& in, auto& c) { return static_cast<bool>(in >> c.opmode); }},
        {"gps-mode", [](auto& in, auto& c) { return ReadRestOfLine(in, c.gps_mode); }},
        {"hubs",
         [](auto& in, auto& c) {
             return static_cast<bool>(in >> c.hubs) && c.hubs >= 1 && c.hubs <= kMaxHubs &&
                    c.cards.empty();
         }},
        {"slots",
         [](auto& in, auto& c) {
             return static_cast<bool>(in >> c.slots) && c.slots >= 1 && c.slots <= kMaxSlots &&
                    c.cards.empty();
         }},
        {"card", ReadCard},
        // atm-capability HUB SLOT FLAGS: the capability flags of the ATM card declared there
        {"atm-capability",
         [](auto& in, auto& c) {
             int32_t hub = 0, slot = 0;
             uint32_t value = 0;
             if (!(in >> hub >> slot) || !ReadHexWord(in, value) || value > 0xFFFF) {
                 return false;
             }
             for (CardConfig& card : c.cards) {
                 if (card.hub == hub && card.slot == slot) {
                     card.atm_capability = static_cast<uint16_t>(value);
                     return true;
                 }
             }
             return false;
         }},
        {"versions", ReadVersions},
        {"dut", ReadDutWire},
        {"dhcp-pool", ReadDhcpPool},
        {"switch", ReadSwitch},
        // router HUB SLOT PORT HUB SLOT PORT ...: two or more ports on a router's interfaces
        {"router",
         [](auto& in, auto& c) {
             RouterConfig router;
             PortAddress port;
             while (ReadAddress(in, port, c.hubs, c.slots)) {
                 router.ports.push_back(port);
             }
             const bool whole = in.eof();
             in.clear(std::ios::eofbit);
             if (!whole || router.ports.size() < 2) {
                 return false;
             }
             c.routers.push_back(router);
             return true;
         }},
        // stop-after HUB SLOT PORT N: the port's transmitter stops after N frames of a run
        {"stop-after",
         [](auto& in, auto& c) {
             TransmitLimitConfig limit;
             if (!ReadAddress(in, limit.port, c.hubs, c.slots) || !(in >> limit.frames)) {
                 return false;
             }
             c.transmit_limits.push_back(limit);
             return true;
         }},
        // partner HUB SLOT PORT ABILITIES: the hexadecimal word the port's link partner advertises
        {"partner",
         [](auto& in, auto& c) {
             PortAddress port;
             uint32_t abilities = 0;
             if (!ReadAddress(in, port, c.hubs, c.slots) || !ReadHexWord(in, abilities) ||
                 abilities > 0xFFFF) {
                 return false;
             }
             c.PhyOf(port).partner = static_cast<uint16_t>(abilities);
             return true;
         }},
        // no-negotiation HUB SLOT PORT: the port's PHY never completes auto-negotiation
        {"no-negotiation",
         [](auto& in, auto& c) {
             PortAddress port;
             if (!ReadAddress(in, port, c.hubs, c.slots)) {
                 return false;
             }
             c.PhyOf(port).never_completes = true;
             return true;
         }},
        {"uncounted", ReadUncounted},
        {"ring", ReadRing},
        {"loop",
         [](auto& in, auto& c) {
             PortAddress port;
             if (!ReadAddress(in, port, c.hubs, c.slots)) {
                 return false;
             }
             c.loopbacks.push_back(port);
             return true;
         }},
        // owner HUB SLOT USER: the slot's card is held by that user from the start
        {"owner",
         [](auto& in, auto& c) {
             SlotOwnerConfig owner;
             if (!(in >> owner.hub >> owner.slot >> owner.user) || owner.user < 1 ||
                 c.FindCard(owner.hub, owner.slot) == nullptr) {
                 return false;
             }
             c.owners.push_back(owner);
             return true;
         }},
        // refuse-reserve HUB SLOT: the controller refuses every reservation of the slot
        {"refuse-reserve",
         [](auto& in, auto& c) {
             int32_t hub = -1, slot = -1;
             if (!(in >> hub >> slot) || hub < 0 || hub >= c.hubs || slot < 0 || slot >= c.slots) {
                 return false;
             }
             c.refused_reservations.emplace_back(hub, slot);
             return true;
         }},
        {"tbx50-card", ReadTbx50Card},
        {"tbx50-max-message",
         [](auto& in, auto& c) {
             int32_t size = 0;
             const bool ok = static_cast<bool>(in >> size) && size >= 200 && size <= 0xFFFF;
             c.tbx50_max_message = static_cast<uint16_t>(size);
             return ok;
         }},
        {"tbx50-kind",
         [](auto& in, auto& c) {
             int32_t kind = 0;
             const bool ok = static_cast<bool>(in >> kind) && kind >= 0 && kind <= 255;
             c.tbx50_kind = static_cast<uint8_t>(kind);
             return ok;
         }},
        {"tbx50-password",
         [](auto& in, auto& c) {
             return static_cast<bool>(in >> c.tbx50_password) && c.tbx50_password.size() <= 8;
         }},
        // frswitch HUB SLOT PORT DLCI HUB SLOT PORT DLCI: two DLCIs joined; the two ports are
        // wired to each other once
        {"frswitch",
         [](auto& in, auto& c) {
             FrSwitchConfig joined;
             if (!ReadAddress(in, joined.a, c.hubs, c.slots) || !(in >> joined.dlci_a) ||
                 !ReadAddress(in, joined.b, c.hubs, c.slots) || !(in >> joined.dlci_b) ||
                 joined.dlci_a > kMaxDlci || joined.dlci_b > kMaxDlci || joined.a == joined.b) {
                 return false;
             }
             const bool wired = std::any_of(c.wires.begin(), c.wires.end(), [&](const auto& w) {
                 return (w.a == joined.a && w.b == joined.b) ||
                        (w.a == joined.b && w.b == joined.a);
             });
             if (!wired) {
                 c.wires.push_back({joined.a, joined.b});
             }
             c.fr_switches.push_back(joined);
             return true;
         }},
        // wan-down HUB SLOT PORT link|pvc|ppp ...: WAN states of the port that never come up
        {"wan-down",
         [](auto& in, auto& c) {
             WanHoldConfig hold;
             if (!ReadAddress(in, hold.port, c.hubs, c.slots)) {
                 return false;
             }
             std::string what;
             bool any = false;
             while (in >> what) {
                 bool& state = what == "link" ? hold.link : what == "pvc" ? hold.pvc : hold.ppp;
                 if (what != "link" && what != "pvc" && what != "ppp") {
                     return false;
                 }
                 state = any = true;
             }
             in.clear(std::ios::eofbit);
             c.wan_holds.push_back(hold);
             return any;
         }},
        {"atm-switch", ReadAtmSwitchPort},
        {"refuse", ReadAtmRefusal},
        {"atm-pvc",
         [](auto& in, auto& c) {
             AtmPvcConfig pvc;
             if (!ReadAddress(in, pvc.a, c.hubs, c.slots) ||
                 !ReadAddress(in, pvc.b, c.hubs, c.slots)) {
                 return false;
             }
             c.atm_pvcs.push_back(pvc);
             return true;
         }},
        {"atm-hec",
         [](auto& in, auto& c) {
             AtmHecConfig hec;
             if (!ReadAddress(in, hec.port, c.hubs, c.slots) || !(in >> hec.first >> hec.second)) {
                 return false;
             }
             c.atm_hec.push_back(hec);
             return true;
         }},
        {"wire",
         [](auto& in, auto& c) {
             WireConfig wire;
             if (!ReadAddress(in, wire.a, c.hubs, c.slots) ||
                 !ReadAddress(in, wire.b, c.hubs, c.slots)) {
                 return false;
             }
             c.wires.push_back(wire);
             return true;
         }},
    };
    return readers;
}

} // namespace

CardVersionsConfig ChassisConfig::FindCardVersions(int32_t hub, int32_t slot) const {
    for (const CardVersionsConfig& v : card_versions) {
        if (v.hub == hub && v.slot == slot) {
            return v;
        }
    }
    return {hub, slot, {}, false};
}

const CardConfig* ChassisConfig::FindCard(int32_t hub, int32_t slot) const {
    for (const CardConfig& card : cards) {
        if (card.hub == hub && card.slot == slot) {
            return &card;
        }
    }
    return nullptr;
}

AtmSwitchPortConfig ChassisConfig::FindAtmSwitchPort(const PortAddress& port) const {
    AtmSwitchPortConfig found;
    found.port = port;
    for (const AtmSwitchPortConfig& ingress : atm_switch_ports) {
        if (ingress.port == port) {
            found = ingress;
        }
    }
    return found;
}

PhyConfig& ChassisConfig::PhyOf(const PortAddress& port) {
    for (PhyConfig& phy : phys) {
        if (phy.port == port) {
            return phy;
        }
    }
    return phys.emplace_back(PhyConfig{port, std::nullopt, false});
}

const Tbx50CardConfig* ChassisConfig::FindTbx50Card(int32_t slot) const {
    for (const Tbx50CardConfig& card : tbx50_cards) {
        if (card.slot == slot) {
            return &card;
        }
    }
    return nullptr;
}

bool ChassisConfig::RefusesReservation(int32_t hub, int32_t slot) const {
    return std::find(refused_reservations.begin(), refused_reservations.end(),
                     std::pair{hub, slot}) != refused_reservations.end();
}

std::optional<ChassisConfig> ParseChassisConfig(const std::string& text, std::string& error) {
    ChassisConfig config;
    std::istringstream lines(text);
    std::string line;
    int32_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string key;
        if (!(in >> key)) {
            continue;
        }
        const auto reader = KeyReaders().find(key);
        std::string extra;
        if (reader == KeyReaders().end() || !reader->second(in, config) || (in >> extra)) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return std::nullopt;
        }
    }
    return config;
}

std::optional<ChassisConfig> LoadChassisConfig(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseChassisConfig(text.str(), error);
}

ChassisConfig DefaultChassis() {
    std::string error;
    return *ParseChassisConfig(DefaultChassisText(), error);
}

bool ChassisConfig::IsQv10() const {
    if (controller == "TBX-40CC" || controller == "TBX-50CC" || mode_ff.empty()) {
        return false;
    }
    return (std::strtoul(mode_ff.c_str(), nullptr, 16) & 0xF) != 0xF;
}

} // namespace chassis_sim
