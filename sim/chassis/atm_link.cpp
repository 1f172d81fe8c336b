#include "atm_link.h"

#include "cards/big_endian.h"
#include "structure_records.h"
#include "traffic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace chassis_sim {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSecond = 1000000000;
constexpr double kTicksPerSecond = 1e7;
// Cells carry 48 bytes of the frame and its 8-byte AAL5 trailer.
constexpr uint32_t kCellPayload = 48, kAal5Trailer = 8;
constexpr int64_t kNever = -1;

// Wire codes of the transfers the link states follow.
enum LinkCode : int32_t {
    kIlmiParams = 0x18,
    kIlmiRegister = 0x40,
    kIlmiDeregister = 0x41,
    kIlmiStatic = 0x43,
    kSaalEstablish = 0x50,
    kSaalRelease = 0x51,
    kElanRegister = 0x80,
    kElanDeregister = 0x81,
    kClassicalIp = 0x90,
    kClipEstablish = 0x92,
    kClipRelease = 0x93,
    kVcdbPurge = 0x78,
    kSvcMethod = 0x63,
    kStream = 0x1D,
    kStreamControl = 0x32,
    kSonetInfo = 0x21,
    kDs3Info = 0xE2,
    kDs1Info = 0xE4,
    kIlmiInfo = 0x42,
    kSaalInfo = 0x52,
    kClipInfo = 0x91,
    kElanInfo = 0x82,
    kStreamDetail = 0x25,
    kVcdbList = 0x79,
    kFrameDef = 0x1E,
    kVccInfo = 0x29,
    kTriggerInfo = 0x28,
    kConnTriggerInfo = 0xA2,
    kPerStreamBurst = 0xB4,
};

// Keys of what this file keeps in the chassis state, beside the card's structures.
constexpr int32_t kLinkKey = 0x7A000000;
constexpr int32_t kHoldKey = 0x7A000001;
constexpr int32_t kConnectionKeys = 0x7A010000;
constexpr int32_t kVcdbKeys = 0x7A020000;
constexpr int32_t kSwitchKey = 0x7A000002;
// The switched calls' index, by the VCI of the called side's cell header: on a called port the
// stream that answers the call, and the port and stream that placed it.
constexpr int32_t kAnswerKeys = 0x7A030000;
constexpr int32_t kCallerKeys = 0x7A040000;
constexpr uint32_t kIndexMask = 0xFFFF;
// Streams a card defines and one request names (ATM_MAX_STREAMS).
constexpr uint32_t kMostEntries = 2048;
constexpr uint32_t kMostStreams = kMostEntries;

// Stream states and the actions of the stream control.
constexpr uint8_t kStateIdle = 0, kStateConnecting = 4, kStateConnected = 5, kStateFailed = 7;
constexpr uint8_t kActionReset = 0, kActionConnect = 1, kActionDisconnect = 2;

// The status bytes awaited by the library.
constexpr uint8_t kIlmiUp = 3, kIlmiWaiting = 1;
constexpr uint8_t kSaalUp0 = 10, kSaalUp1 = 4;
constexpr uint8_t kElanJoined = 7;
// Classical IP client states: not started, registering with its ARP server, up, failed.
constexpr uint8_t kClipIdle = 0, kClipRegistering = 1, kClipUp = 2, kClipFailed = 3;
constexpr uint8_t kJoinedInstance = 1;

// The LED states of the link, under their mask.
constexpr uint32_t kLedStateMask = 0xFF00;
constexpr uint32_t kLedPhyDown = 0, kLedPhyUp = 0x100, kLedIlmiUp = 0x200;
constexpr uint32_t kLedIlmiAndSaalUp = 0x300, kLedSaalUp = 0x400;

// Switched connections the switch hands out: VPI 0, VCIs from here.
constexpr uint32_t kFirstSvcVci = 0x100;
constexpr uint32_t kCellHeaderShift = 4;
constexpr uint8_t kPermanent = 0, kSwitchedCall = 1, kSwitchedIncoming = 2;
constexpr uint8_t kEncapsulationLane8023 = 1, kEncapsulationLane8025 = 2;
constexpr uint8_t kEncapsulationClassicalIp = 3;
// Incoming-SVC methods under which a port answers calls and lists them in its VC database.
constexpr uint8_t kMethodLlc = 1, kMethodClassicalIp = 2;

// Stream body offsets of the wire.
constexpr size_t kStreamConnType = 2, kStreamEncapsulation = 3, kStreamPcr = 8,
                 kStreamCellHeader = 80, kStreamDestAtm = 84, kStreamDestMac = 104,
                 kStreamDestIp = 110;
constexpr size_t kAddressLength = 20, kEsiAt = 13, kEsiLength = 6, kMacLength = 6, kIpLength = 4;
// Classical IP parameters: the ARP server's address, then the client's IP address.
constexpr size_t kClipServerAt = 0, kClipClientIpAt = 20;
// Emulated-LAN registration: the LAN's name and the member's MAC address.
constexpr size_t kElanNameAt = 26, kElanNameLength = 32, kElanMacAt = 58;
// ILMI parameters: the end-system identifier behind the two timers.
constexpr size_t kIlmiEsi = 8;
// Entries of the replies.
constexpr size_t kDetailEntry = 24, kVcdbEntry = 112, kVcdbHeader = 12;
constexpr size_t kIlmiAddressAt = 12;
constexpr size_t kVcdbCountAt = 8;

struct LinkState {
    bool ilmi_params = false;
    uint8_t address[kAddressLength] = {};
    int64_t ilmi_up_at = kNever;
    int32_t saal_establishes = 0;
    int64_t saal_up_at = kNever;
    int64_t elan_up_at = kNever;
    int64_t clip_up_at = kNever;
    bool clip_server_found = false; // the client was given the switch's ARP server
    uint8_t clip_ip[kIpLength] = {};
    bool elan_refused = false; // the LAN named in the registration does not exist
    uint8_t elan_mac[kMacLength] = {};
    uint8_t svc_method = 0;
    uint32_t vcdb_entries = 0; // past the highest entry listed
    uint32_t frame_length = 0; // of the last frame definition, with its CRC
    uint64_t burst = 0;        // frames of the per-stream bursts, 0: the streams run on
    uint32_t active = 0;       // streams connected (or connecting) without failure
    uint64_t cell_rate = 0;    // their summed peak cell rate
};
struct Connection {
    int64_t connect_at = kNever;
    uint32_t cell_header = 0;
    uint8_t conn_type = 0;
    uint8_t encapsulation = 0;
    uint8_t dest_address[kAddressLength] = {};
    uint8_t dest_mac[kMacLength] = {};
    uint8_t dest_ip[kIpLength] = {};
    bool failed = false;
    uint32_t peak_cell_rate = 0;
    // A switched call: the port it reached and the cell header of the called side.
    PortAddress called{-1, -1, 0};
    uint32_t called_header = 0;
};
struct VcdbEntry {
    uint8_t vpi = 0;
    uint16_t vci = 0;
};
struct CallerEntry {
    int32_t hub = -1;
    int32_t slot = -1;
    uint32_t index = 0;
};
static_assert(std::is_trivially_copyable_v<LinkState>);
static_assert(std::is_trivially_copyable_v<Connection>);
static_assert(std::is_trivially_copyable_v<AtmLinkHolds>);
static_assert(std::is_trivially_copyable_v<CallerEntry>);

template <typename Record> Bytes ToBytes(const Record& record) {
    Bytes bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

template <typename Record> std::optional<Record> FromBytes(const std::optional<Bytes>& bytes) {
    if (!bytes || bytes->size() != sizeof(Record)) {
        return std::nullopt;
    }
    Record record;
    std::memcpy(&record, bytes->data(), sizeof record);
    return record;
}

struct Card {
    ChassisState& state;
    int32_t hub;
    int32_t slot;
    int64_t now;
    TrafficSim* traffic = nullptr;

    LinkState Link() const {
        return FromBytes<LinkState>(state.Load(hub, slot, 0, kLinkKey)).value_or(LinkState{});
    }
    void Save(const LinkState& link) const { state.Store(hub, slot, 0, kLinkKey, ToBytes(link)); }
    AtmLinkHolds Holds() const {
        return FromBytes<AtmLinkHolds>(state.Load(hub, slot, 0, kHoldKey)).value_or(AtmLinkHolds{});
    }
    std::optional<Connection> Stream(uint32_t index) const {
        return FromBytes<Connection>(
            state.Load(hub, slot, 0, kConnectionKeys + static_cast<int32_t>(index & kIndexMask)));
    }
    void Save(uint32_t index, const Connection& connection) const {
        state.Store(hub, slot, 0, kConnectionKeys + static_cast<int32_t>(index & kIndexMask),
                    ToBytes(connection));
    }
    bool Reached(int64_t at) const { return at != kNever && now >= at; }
    bool IlmiUp(const LinkState& link) const {
        return !Holds().ilmi_down && Reached(link.ilmi_up_at);
    }
    bool ElanJoined(const LinkState& link) const {
        return !Holds().elan_down && !link.elan_refused && Reached(link.elan_up_at);
    }
    // A client that was never given the switch's ARP server, or that the server refuses,
    // fails once its registration times out; a held one keeps registering.
    uint8_t ClipState(const LinkState& link) const {
        if (link.clip_up_at == kNever) {
            return kClipIdle;
        }
        if (Holds().clip_down || !Reached(link.clip_up_at)) {
            return kClipRegistering;
        }
        return link.clip_server_found && !Holds().clip_refused ? kClipUp : kClipFailed;
    }
};

Bytes Counters(size_t length, uint32_t base) {
    Bytes reply(length, 0);
    for (size_t at = 0; at + 4 <= length; at += 4) {
        PutBE32(reply, at, base + static_cast<uint32_t>(at / 4));
    }
    return reply;
}

std::string UploadReply(int32_t hub, int32_t slot, int32_t port, int32_t code, const Bytes& bytes) {
    char head[32];
    std::snprintf(head, sizeof head, "EUL %02x %02x %02x ", static_cast<unsigned>(hub),
                  static_cast<unsigned>(slot), static_cast<unsigned>(port));
    return head + FormatStructureRecord(code, bytes) + "\r\n\r\n>>";
}

// The line status of a family: its counters behind two status words, the first 0 while the
// line is good.
Bytes LineStatus(const Card& card, size_t length, uint32_t base) {
    Bytes reply = Counters(length, base);
    PutBE16(reply, 0, card.Holds().line_down ? 1 : 0);
    PutBE16(reply, 2, 1);
    return reply;
}

Bytes IlmiStatus(const Card& card) {
    const LinkState link = card.Link();
    Bytes reply = Counters(32, 9000);
    reply[0] = card.IlmiUp(link) ? kIlmiUp : link.ilmi_up_at != kNever ? kIlmiWaiting : 0;
    if (card.IlmiUp(link)) {
        std::copy(std::begin(link.address), std::end(link.address), reply.begin() + kIlmiAddressAt);
    }
    return reply;
}

Bytes SaalStatus(const Card& card) {
    Bytes reply = Counters(32, 9100);
    PutBE16(reply, 0, 1);
    if (card.Reached(card.Link().saal_up_at)) {
        reply[0] = kSaalUp0;
        reply[1] = kSaalUp1;
    }
    return reply;
}

Bytes ElanStatus(const Card& card, const Bytes& request) {
    Bytes reply = Counters(88, 200);
    reply[0] = request.empty() ? 0 : request[0];
    reply[1] = 0;
    if (card.ElanJoined(card.Link())) {
        reply[0] = kJoinedInstance;
        reply[1] = kElanJoined;
    }
    return reply;
}

Bytes ClipStatus(const Card& card) {
    Bytes reply = Counters(12, 9500);
    reply[0] = card.ClipState(card.Link());
    return reply;
}

uint8_t StreamState(const Card& card, const Connection& connection) {
    if (connection.connect_at == kNever) {
        return kStateIdle;
    }
    if (!card.Reached(connection.connect_at)) {
        return kStateConnecting;
    }
    return connection.failed ? kStateFailed : kStateConnected;
}

// The entries of a (start, count) request over the card's streams: `fill` writes a stream's
// entry of `entryBytes` bytes and answers whether it belongs in the reply; none when no stream
// does.
template <typename Fill>
std::optional<Bytes> StreamEntries(const Card& card, const Bytes& request, size_t entryBytes,
                                   Fill&& fill) {
    const uint32_t start = GetBE16(request, 0);
    const uint32_t count = std::min(GetBE16(request, 2), kMostEntries);
    Bytes reply(4, 0);
    uint32_t found = 0;
    for (uint32_t index = start; index < start + count; ++index) {
        const std::optional<Connection> connection = card.Stream(index);
        if (!connection) {
            continue;
        }
        Bytes entry(entryBytes, 0);
        if (!fill(entry, index, *connection)) {
            continue;
        }
        reply.insert(reply.end(), entry.begin(), entry.end());
        ++found;
    }
    if (found == 0) {
        return std::nullopt;
    }
    PutBE16(reply, 0, start);
    PutBE16(reply, 2, found);
    return reply;
}

// Stream entries of a (start, count) request; none when the card keeps no stream connections.
std::optional<Bytes> StreamDetail(const Card& card, const Bytes& request) {
    return StreamEntries(card, request, kDetailEntry,
                         [&card](Bytes& entry, uint32_t index, const Connection& connection) {
                             PutBE16(entry, 0, index);
                             // Each stream has the connection of its own index.
                             PutBE16(entry, 2, index);
                             PutBE32(entry, 4, connection.cell_header);
                             entry[8] = StreamState(card, connection);
                             return true;
                         });
}

Bytes VcdbList(const Card& card, const Bytes& request) {
    const uint32_t start = GetBE32(request, 0);
    Bytes reply(kVcdbHeader, 0);
    PutBE32(reply, 0, start);
    const std::optional<VcdbEntry> entry = FromBytes<VcdbEntry>(card.state.Load(
        card.hub, card.slot, 0, kVcdbKeys + static_cast<int32_t>(start & kIndexMask)));
    if (entry) {
        Bytes bytes(kVcdbEntry, 0);
        PutBE32(bytes, 0, start);
        bytes[11] = entry->vpi;
        PutBE16(bytes, 12, entry->vci);
        reply.insert(reply.end(), bytes.begin(), bytes.end());
        PutBE32(reply, kVcdbCountAt, 1);
    }
    return reply;
}

// The first ATM port whose card and link states `match` accepts.
template <typename Match>
std::optional<PortAddress> FindAtmPort(const ChassisConfig& config, ChassisState& state,
                                       int64_t now, Match&& match) {
    for (const CardConfig& other : config.cards) {
        if (other.port_letter != 'S') {
            continue;
        }
        const Card card{state, other.hub, other.slot, now};
        if (match(card, card.Link())) {
            return PortAddress{other.hub, other.slot, 0};
        }
    }
    return std::nullopt;
}

// The port whose registered address is `address`: the called port of a switched connection.
std::optional<PortAddress> CalledCard(const ChassisConfig& config, ChassisState& state, int64_t now,
                                      const uint8_t* address) {
    return FindAtmPort(config, state, now, [address](const Card& card, const LinkState& link) {
        return card.IlmiUp(link) && std::equal(address, address + kAddressLength, link.address);
    });
}

// The port whose classical IP client registered `ip` with the switch's ARP server.
std::optional<PortAddress> ResolveByArp(const ChassisConfig& config, ChassisState& state,
                                        int64_t now, const uint8_t* ip) {
    return FindAtmPort(config, state, now, [ip](const Card& card, const LinkState& link) {
        return card.ClipState(link) == kClipUp && std::equal(ip, ip + kIpLength, link.clip_ip);
    });
}

// The member of the emulated LAN, other than `caller`, that joined with the MAC address `mac`.
std::optional<PortAddress> ResolveByLanServer(const ChassisConfig& config, const Card& caller,
                                              const uint8_t* mac) {
    return FindAtmPort(config, caller.state, caller.now,
                       [&caller, mac](const Card& card, const LinkState& link) {
                           const bool self = card.hub == caller.hub && card.slot == caller.slot;
                           return !self && card.ElanJoined(link) &&
                                  std::equal(mac, mac + kMacLength, link.elan_mac);
                       });
}

bool AllZero(const uint8_t* bytes, size_t count) {
    return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}

// A registration joins the switch's emulated LAN when it names it or names none (the
// configuration server then assigns its only LAN).
bool NamesTheSwitchsLan(const Bytes& body) {
    if (body.size() < kElanNameAt + kElanNameLength) {
        return false;
    }
    const auto name = body.begin() + kElanNameAt;
    const std::string_view asked(
        reinterpret_cast<const char*>(&*name),
        static_cast<size_t>(std::find(name, name + kElanNameLength, 0) - name));
    return asked.empty() || asked == kAtmElanName;
}

// The cells that carry one of the port's frames with its AAL5 trailer.
uint32_t CellsPerFrame(const LinkState& link) {
    return (link.frame_length + kAal5Trailer + kCellPayload - 1) / kCellPayload;
}

bool IsActive(const Connection& connection) {
    return connection.connect_at != kNever && !connection.failed;
}

// The port sends its frames at the summed peak cell rate of its streams: a frame of n cells
// every n cells' time.
void PaceStreams(const Card& card) {
    if (card.traffic == nullptr) {
        return;
    }
    const LinkState link = card.Link();
    const uint64_t cellRate = link.cell_rate;
    if (cellRate == 0 || link.frame_length == 0) {
        return;
    }
    const uint32_t cells = CellsPerFrame(link);
    TrafficSim::Pacing pacing;
    pacing.mode = link.burst != 0 ? TransmitMode::kBurst : TransmitMode::kContinuous;
    pacing.burst = static_cast<uint32_t>(std::max<uint64_t>(link.burst, 1));
    // The cells' time in whole nanoseconds.
    pacing.gap_ps = static_cast<uint64_t>(std::llround(static_cast<double>(kNsPerSecond) * cells /
                                                       static_cast<double>(cellRate))) *
                    kPsPerNs;
    card.traffic->SetPacing(PortAddress{card.hub, card.slot, 0}, pacing);
}

// A port's count shared out over its connected streams, the first ones taking the remainder.
uint64_t ShareOf(uint64_t total, uint32_t index, uint32_t streams) {
    const uint32_t position = index % streams;
    return total / streams + (position < total % streams ? 1 : 0);
}

// Per-connection counts of a (start, count) request: `words` 32-bit values an entry, made by
// `fill`; none when the card has no connected stream among them.
template <typename Fill>
std::optional<Bytes> ConnectionEntries(const Card& card, const Bytes& request, size_t words,
                                       Fill&& fill) {
    const uint32_t active = card.Link().active;
    if (card.traffic == nullptr || active == 0) {
        return std::nullopt;
    }
    const CounterSet counters = card.traffic->Counters(PortAddress{card.hub, card.slot, 0});
    return StreamEntries(card, request, words * 4,
                         [&](Bytes& entry, uint32_t index, const Connection& connection) {
                             if (StreamState(card, connection) != kStateConnected) {
                                 return false;
                             }
                             fill(entry, index, connection, counters, active);
                             return true;
                         });
}

std::optional<Bytes> VccInfo(const Card& card, const Bytes& request) {
    return ConnectionEntries(
        card, request, 4,
        [](Bytes& entry, uint32_t index, const Connection& connection, const CounterSet& counters,
           uint32_t streams) {
            PutBE32(entry, 0, index);
            PutBE32(entry, 4, connection.cell_header);
            PutBE32(entry, 8, static_cast<uint32_t>(ShareOf(counters[kTx], index, streams)));
            PutBE32(entry, 12, static_cast<uint32_t>(ShareOf(counters[kRx], index, streams)));
        });
}

std::optional<Bytes> ConnectionTriggers(const Card& card, const Bytes& request) {
    return ConnectionEntries(
        card, request, 3,
        [](Bytes& entry, uint32_t index, const Connection&, const CounterSet& counters,
           uint32_t streams) {
            const auto frames = static_cast<uint32_t>(ShareOf(counters[kRx], index, streams));
            PutBE32(entry, 0, frames);
            PutBE32(entry, 4, frames);
            PutBE32(entry, 8, static_cast<uint32_t>(ShareOf(counters[kBytes], index, streams)));
        });
}

// The time in 100 ns counts that the port's streams took to send `frames` frames.
uint32_t SendingTicks(const LinkState& link, uint64_t frames) {
    if (link.cell_rate == 0) {
        return 0;
    }
    const uint32_t cells = CellsPerFrame(link);
    return static_cast<uint32_t>(static_cast<double>(frames) * cells * kTicksPerSecond /
                                 static_cast<double>(link.cell_rate));
}

// The port's trigger counts: every test frame that arrives carries the signature they match;
// the second word is the time the port's own streams took to send.
std::optional<Bytes> PortTriggers(const Card& card) {
    const LinkState link = card.Link();
    if (card.traffic == nullptr || link.active == 0) {
        return std::nullopt;
    }
    const CounterSet counters = card.traffic->Counters(PortAddress{card.hub, card.slot, 0});
    Bytes reply(8, 0);
    PutBE32(reply, 0, static_cast<uint32_t>(counters[kRx]));
    PutBE32(reply, 4, SendingTicks(link, counters[kTx]));
    return reply;
}

// The switch's next VCI.
uint32_t NextSvcVci(ChassisState& state) {
    Bytes next = state.Load(0, 0, 0, kSwitchKey).value_or(Bytes(4, 0));
    const uint32_t vci = kFirstSvcVci + GetBE32(next, 0);
    PutBE32(next, 0, GetBE32(next, 0) + 1);
    state.Store(0, 0, 0, kSwitchKey, next);
    return vci;
}

int32_t VcdbKey(uint32_t index) { return kVcdbKeys + static_cast<int32_t>(index & kIndexMask); }

// The key of a switched call in the index: the VCI of the called side's cell header.
int32_t CallKey(int32_t keys, uint32_t cellHeader) {
    return keys + static_cast<int32_t>((cellHeader >> kCellHeaderShift) & kIndexMask);
}

bool Listed(const Card& card, uint32_t index) {
    return FromBytes<VcdbEntry>(card.state.Load(card.hub, card.slot, 0, VcdbKey(index)))
        .has_value();
}

// Lists an answered call in entry `index` of the port's VC database with the switch's VPI 0 and
// the VCI it assigned.
void ListIncoming(const Card& card, uint32_t index, uint32_t vci) {
    const VcdbEntry entry{0, static_cast<uint16_t>(vci)};
    card.state.Store(card.hub, card.slot, 0, VcdbKey(index), ToBytes(entry));
    LinkState link = card.Link();
    link.vcdb_entries = std::max(link.vcdb_entries, (index & kIndexMask) + 1);
    card.Save(link);
}

void PurgeVcdb(const Card& card) {
    LinkState link = card.Link();
    for (uint32_t index = 0; index < link.vcdb_entries; ++index) {
        card.state.Store(card.hub, card.slot, 0, VcdbKey(index), Bytes{});
    }
    link.vcdb_entries = 0;
    card.Save(link);
}

// A port that answers incoming calls with classical IP up: every other classical-IP client
// resolved its address through the server and called it; the calls fill the free entries of its
// VC database in the order of the cards.
void ListClassicalIpCalls(const ChassisConfig& config, const Card& card) {
    if (card.ClipState(card.Link()) != kClipUp) {
        return;
    }
    uint32_t index = 0;
    for (const CardConfig& other : config.cards) {
        if (other.port_letter != 'S' || (other.hub == card.hub && other.slot == card.slot)) {
            continue;
        }
        const Card caller{card.state, other.hub, other.slot, card.now};
        if (caller.ClipState(caller.Link()) == kClipUp) {
            if (!Listed(card, index)) {
                ListIncoming(card, index, NextSvcVci(card.state));
            }
            ++index;
        }
    }
}

bool AnswersIntoVcdb(const Card& called) {
    const uint8_t method = called.Link().svc_method;
    return method == kMethodLlc || method == kMethodClassicalIp;
}

// The switch reaches the called side of a call: it assigns that side its VCI and the called port
// lists the call when it answers into its VC database.
void ReachCalled(const Card& caller, uint32_t index, Connection& connection,
                 const PortAddress& called, bool listed) {
    const Card at{caller.state, called.hub, called.slot, caller.now};
    const uint32_t vci = NextSvcVci(caller.state);
    connection.called = called;
    connection.called_header = vci << kCellHeaderShift;
    const CallerEntry placed{caller.hub, caller.slot, index};
    caller.state.Store(called.hub, called.slot, 0, CallKey(kCallerKeys, connection.called_header),
                       ToBytes(placed));
    if (listed) {
        ListIncoming(at, index, vci);
    }
}

// Places the call of a switched stream. An emulated-LAN call needs the LAN joined: the LAN's
// server connects it to the member that joined with the called MAC address (that member lists
// its data-direct call), any other destination through its broadcast server. Every other call
// goes to the called ATM address; a classical IP call without one to the address that the ARP
// server resolves for the called IP address.
void PlaceCall(const ChassisConfig& config, const Card& card, uint32_t index,
               Connection& connection) {
    connection.called = PortAddress{-1, -1, 0};
    connection.called_header = 0;
    const LinkState link = card.Link();
    const bool lane = connection.encapsulation == kEncapsulationLane8023 ||
                      connection.encapsulation == kEncapsulationLane8025;
    if (lane) {
        connection.failed = connection.failed || !card.ElanJoined(link);
        connection.cell_header = NextSvcVci(card.state) << kCellHeaderShift;
        if (const auto member = ResolveByLanServer(config, card, connection.dest_mac);
            member && !connection.failed) {
            ReachCalled(card, index, connection, *member, true);
        }
        return;
    }
    if (connection.failed) {
        return;
    }
    std::optional<PortAddress> called;
    if (!AllZero(connection.dest_address, kAddressLength)) {
        called = CalledCard(config, card.state, card.now, connection.dest_address);
    } else if (connection.encapsulation == kEncapsulationClassicalIp &&
               card.ClipState(link) == kClipUp) {
        called = ResolveByArp(config, card.state, card.now, connection.dest_ip);
    }
    if (!called) {
        connection.failed = true;
        return;
    }
    connection.cell_header = NextSvcVci(card.state) << kCellHeaderShift;
    const Card at{card.state, called->hub, called->slot, card.now};
    ReachCalled(card, index, connection, *called, AnswersIntoVcdb(at));
}

// A connection came up (`sign` 1) or went down (-1): the port's count of active connections and
// its summed peak cell rate follow.
void CountConnection(const Card& card, const Connection& connection, int64_t sign) {
    LinkState link = card.Link();
    link.active = static_cast<uint32_t>(link.active + sign);
    link.cell_rate = static_cast<uint64_t>(static_cast<int64_t>(link.cell_rate) +
                                           sign * static_cast<int64_t>(connection.peak_cell_rate));
    card.Save(link);
}

// Connects (or resets) the streams the control names.
void ControlStreams(const ChassisConfig& config, const Card& card, const Bytes& body) {
    if (body.size() < 12) {
        return;
    }
    const uint8_t action = body[0];
    const uint32_t first = GetBE32(body, 4);
    const uint32_t count = std::min(GetBE32(body, 8), kMostEntries);
    const AtmLinkHolds holds = card.Holds();
    for (uint32_t index = first; index < first + count; ++index) {
        std::optional<Connection> connection = card.Stream(index);
        if (!connection) {
            continue;
        }
        const bool wasActive = IsActive(*connection);
        if (action == kActionReset || action == kActionDisconnect) {
            connection->connect_at = kNever;
        } else if (action == kActionConnect) {
            // A permanent connection needs no signalling: it is up at once.
            const bool permanent = connection->conn_type == kPermanent;
            connection->connect_at = card.now + (permanent ? 0 : kAtmConnectDelayMs * kNsPerMs);
            connection->failed = holds.connect_down;
            if (connection->conn_type == kSwitchedCall) {
                PlaceCall(config, card, index, *connection);
            } else if (connection->conn_type == kSwitchedIncoming) {
                // An answered call keeps the connection it was listed with.
                connection->failed = connection->failed || connection->cell_header == 0;
            }
        }
        card.Save(index, *connection);
        if (wasActive != IsActive(*connection)) {
            CountConnection(card, *connection, IsActive(*connection) ? 1 : -1);
        }
    }
}

void KeepStream(const Card& card, const Bytes& body) {
    if (body.size() < kStreamDestAtm + kAddressLength) {
        return;
    }
    Connection connection;
    connection.conn_type = body[kStreamConnType];
    connection.encapsulation = body[kStreamEncapsulation];
    connection.cell_header = GetBE32(body, kStreamCellHeader);
    connection.peak_cell_rate = GetBE32(body, kStreamPcr);
    std::copy_n(body.begin() + kStreamDestAtm, kAddressLength, connection.dest_address);
    if (body.size() >= kStreamDestIp + kIpLength) {
        std::copy_n(body.begin() + kStreamDestMac, kMacLength, connection.dest_mac);
        std::copy_n(body.begin() + kStreamDestIp, kIpLength, connection.dest_ip);
    }
    const uint32_t index = GetBE16(body, 0);
    // A stream defined anew leaves the connection it had.
    const std::optional<Connection> old = card.Stream(index);
    if (old && IsActive(*old)) {
        CountConnection(card, *old, -1);
    }
    card.Save(index, connection);
    if (connection.conn_type == kSwitchedIncoming) {
        card.state.Store(card.hub, card.slot, 0, CallKey(kAnswerKeys, connection.cell_header),
                         ToBytes(index));
    }
}

// Notes a set in the link states.
void NoteSet(const ChassisConfig& config, const Card& card, int32_t code, const Bytes& body) {
    LinkState link = card.Link();
    const int64_t now = card.now;
    switch (code) {
    case kIlmiParams:
        link.ilmi_params = true;
        std::copy(std::begin(kAtmNetworkPrefix), std::end(kAtmNetworkPrefix), link.address);
        for (size_t k = 0; k < kEsiLength && kIlmiEsi + k < body.size(); ++k) {
            link.address[kEsiAt + k] = body[kIlmiEsi + k];
        }
        link.address[kAddressLength - 1] = 0;
        break;
    case kIlmiRegister:
        if (link.ilmi_params) {
            link.ilmi_up_at = now + kAtmIlmiDelayMs * kNsPerMs;
        }
        break;
    case kIlmiStatic:
        std::copy_n(body.begin(), std::min(body.size(), kAddressLength), link.address);
        link.ilmi_up_at = now + kAtmIlmiDelayMs * kNsPerMs;
        break;
    case kIlmiDeregister:
        link.ilmi_up_at = kNever;
        break;
    case kSaalEstablish: {
        ++link.saal_establishes;
        const int32_t rounds = card.Holds().saal_rounds;
        if (rounds > 0 && link.saal_establishes >= rounds && link.saal_up_at == kNever) {
            link.saal_up_at = now + kAtmSaalDelayMs * kNsPerMs;
        }
        break;
    }
    case kSaalRelease:
        link.saal_establishes = 0;
        link.saal_up_at = kNever;
        break;
    case kElanRegister:
        link.elan_up_at = now + kAtmElanDelayMs * kNsPerMs;
        link.elan_refused = !NamesTheSwitchsLan(body);
        if (body.size() >= kElanMacAt + kMacLength) {
            std::copy_n(body.begin() + kElanMacAt, kMacLength, link.elan_mac);
        }
        break;
    case kElanDeregister:
        link.elan_up_at = kNever;
        break;
    case kClassicalIp:
        if (body.size() >= kClipClientIpAt + kIpLength) {
            link.clip_server_found =
                std::equal(std::begin(kAtmArpServerAddress), std::end(kAtmArpServerAddress),
                           body.begin() + kClipServerAt);
            std::copy_n(body.begin() + kClipClientIpAt, kIpLength, link.clip_ip);
        }
        break;
    case kClipEstablish:
        link.clip_up_at = now + kAtmClipDelayMs * kNsPerMs;
        break;
    case kClipRelease:
        link.clip_up_at = kNever;
        break;
    case kVcdbPurge:
        PurgeVcdb(card);
        return;
    case kSvcMethod:
        link.svc_method = body.size() > 3 ? body[3] : 0;
        card.Save(link);
        ListClassicalIpCalls(config, card);
        return;
    case kStream:
        KeepStream(card, body);
        return;
    case kStreamControl:
        ControlStreams(config, card, body);
        PaceStreams(card);
        return;
    case kFrameDef:
        link.frame_length = GetBE16(body, 2);
        break;
    case kPerStreamBurst:
        // The streams of the range send a burst of the given size between them when the port
        // starts.
        link.burst = GetBE32(body, 12);
        card.Save(link);
        PaceStreams(card);
        return;
    default:
        return;
    }
    card.Save(link);
}

bool IsAtm(const ChassisConfig& config, int32_t hub, int32_t slot) {
    const CardConfig* card = config.FindCard(hub, slot);
    return card != nullptr && card->port_letter == 'S';
}

} // namespace

std::optional<PortAddress> AtmPortOfAddress(const ChassisConfig& config, ChassisState& state,
                                            int64_t now, const uint8_t* address) {
    return CalledCard(config, state, now, address);
}

std::optional<AtmStreamEnd> AtmSwitchedFarEnd(const ChassisConfig& config, ChassisState& state,
                                              const PortAddress& port, uint32_t index) {
    const Card card{state, port.hub, port.slot, 0};
    const std::optional<Connection> connection = card.Stream(index);
    if (!connection) {
        return std::nullopt;
    }
    // The stream of `at` that `match` accepts: the one the calls' index names, else the first.
    const auto find = [&state](const PortAddress& at, std::optional<uint32_t> indexed,
                               auto&& match) -> std::optional<uint32_t> {
        const Card other{state, at.hub, at.slot, 0};
        if (indexed) {
            if (const std::optional<Connection> stream = other.Stream(*indexed);
                stream && match(*stream)) {
                return indexed;
            }
        }
        for (uint32_t k = 0; k < kMostStreams; ++k) {
            const std::optional<Connection> stream = other.Stream(k);
            if (stream && match(*stream)) {
                return k;
            }
        }
        return std::nullopt;
    };
    if (connection->conn_type == kSwitchedCall && connection->called.hub >= 0) {
        const uint32_t header = connection->called_header;
        const PortAddress& called = connection->called;
        const auto indexed = FromBytes<uint32_t>(
            state.Load(called.hub, called.slot, 0, CallKey(kAnswerKeys, header)));
        const auto answered = find(called, indexed, [header](const Connection& stream) {
            return stream.conn_type == kSwitchedIncoming && stream.cell_header == header;
        });
        if (answered) {
            return AtmStreamEnd{called, *answered};
        }
        return std::nullopt;
    }
    if (connection->conn_type != kSwitchedIncoming) {
        return std::nullopt;
    }
    const uint32_t header = connection->cell_header;
    const auto places = [&port, header](const Connection& stream) {
        return stream.conn_type == kSwitchedCall && stream.called.hub == port.hub &&
               stream.called.slot == port.slot && stream.called_header == header;
    };
    if (const auto caller = FromBytes<CallerEntry>(
            state.Load(port.hub, port.slot, 0, CallKey(kCallerKeys, header)))) {
        const std::optional<Connection> stream =
            Card{state, caller->hub, caller->slot, 0}.Stream(caller->index);
        if (stream && places(*stream)) {
            return AtmStreamEnd{PortAddress{caller->hub, caller->slot, 0}, caller->index};
        }
    }
    for (const CardConfig& other : config.cards) {
        if (other.port_letter != 'S') {
            continue;
        }
        const PortAddress at{other.hub, other.slot, 0};
        if (const auto caller = find(at, std::nullopt, places)) {
            return AtmStreamEnd{at, *caller};
        }
    }
    return std::nullopt;
}

std::optional<AtmCallEnd> AtmCalledEnd(ChassisState& state, int32_t hub, int32_t slot,
                                       uint32_t index) {
    const Card card{state, hub, slot, 0};
    const std::optional<Connection> connection = card.Stream(index);
    if (!connection || connection->conn_type != kSwitchedCall || connection->called.hub < 0) {
        return std::nullopt;
    }
    return AtmCallEnd{connection->called, connection->called_header};
}

std::optional<AtmStreamView> AtmLinkStream(ChassisState& state, int32_t hub, int32_t slot,
                                           uint32_t index) {
    const std::optional<Connection> connection = Card{state, hub, slot, 0}.Stream(index);
    if (!connection) {
        return std::nullopt;
    }
    AtmStreamView view;
    view.cell_header = connection->cell_header;
    view.peak_cell_rate = connection->peak_cell_rate;
    view.conn_type = connection->conn_type;
    view.connected_at = IsActive(*connection) ? connection->connect_at : kNever;
    return view;
}

bool AtmSaalUp(ChassisState& state, int32_t hub, int32_t slot, int64_t now) {
    const Card card{state, hub, slot, now};
    return !card.Holds().line_down && card.Reached(card.Link().saal_up_at);
}

void HoldAtmLink(ChassisState& state, int32_t hub, int32_t slot, const AtmLinkHolds& holds) {
    state.Store(hub, slot, 0, kHoldKey, ToBytes(holds));
}

uint32_t AtmLinkLeds(const ChassisConfig& config, ChassisState& state, TrafficSim* traffic,
                     int32_t hub, int32_t slot, uint32_t status) {
    if (!IsAtm(config, hub, slot)) {
        return status;
    }
    const Card card{state, hub, slot, traffic != nullptr ? traffic->Clock().NowNs() : 0, traffic};
    const LinkState link = card.Link();
    const bool phy = !card.Holds().line_down;
    const bool ilmi = phy && card.IlmiUp(link);
    const bool saal = phy && card.Reached(link.saal_up_at);
    uint32_t leds = kLedPhyDown;
    if (ilmi && saal) {
        leds = kLedIlmiAndSaalUp;
    } else if (saal) {
        leds = kLedSaalUp;
    } else if (ilmi) {
        leds = kLedIlmiUp;
    } else if (phy) {
        leds = kLedPhyUp;
    }
    return (status & ~kLedStateMask) | leds;
}

std::optional<std::string> AnswerAtmLinkTransfer(const ChassisConfig& config, ChassisState& state,
                                                 TrafficSim* traffic, const AtmTransfer& transfer) {
    for (const int32_t slot : transfer.slots) {
        if (!IsAtm(config, transfer.hub, slot)) {
            return std::nullopt;
        }
    }
    const int64_t now = traffic != nullptr ? traffic->Clock().NowNs() : 0;
    const Bytes& data = *transfer.data;
    const bool set = !transfer.upload || transfer.code == kStreamControl;
    if (set) {
        for (const int32_t slot : transfer.slots) {
            NoteSet(config, Card{state, transfer.hub, slot, now, traffic}, transfer.code, data);
        }
        return std::nullopt;
    }
    const Card card{state, transfer.hub, transfer.slots.front(), now, traffic};
    std::optional<Bytes> reply;
    switch (transfer.code) {
    case kSonetInfo:
        reply = LineStatus(card, 36, 3000);
        break;
    case kDs3Info:
        reply = LineStatus(card, 76, 9600);
        break;
    case kDs1Info:
        reply = LineStatus(card, 68, 9700);
        break;
    case kIlmiInfo:
        reply = IlmiStatus(card);
        break;
    case kSaalInfo:
        reply = SaalStatus(card);
        break;
    case kElanInfo:
        reply = ElanStatus(card, data);
        break;
    case kClipInfo:
        reply = ClipStatus(card);
        break;
    case kStreamDetail:
        reply = StreamDetail(card, data);
        break;
    case kVccInfo:
        reply = VccInfo(card, data);
        break;
    case kConnTriggerInfo:
        reply = ConnectionTriggers(card, data);
        break;
    case kTriggerInfo:
        reply = PortTriggers(card);
        break;
    case kVcdbList:
        reply = VcdbList(card, data);
        break;
    default:
        break;
    }
    if (!reply) {
        return std::nullopt;
    }
    return UploadReply(transfer.hub, card.slot, transfer.port, transfer.code, *reply);
}

} // namespace chassis_sim
