/*
 * Follows the set-up records downloaded to each WAN port and derives link, PVC and PPP state from
 * them when asked. Download writes the per-port map and hands frame contents, timing and triggers
 * to the traffic simulation. Upload and Status store nothing; they combine that map with the
 * switch joins and the holds taken from the configuration. The public calls that touch the map
 * take the mutex and the private helpers do not, so a helper must run with the lock already held.
 */
#include "frame_relay.h"

#include "cards/wan_card.h"
#include "frame_relay_frames.h"
#include "traffic.h"

#include <algorithm>

namespace chassis_sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Structure codes of the records the network follows and answers.
enum FrCode : int32_t {
    kPvcCode = 3,
    kPvcDeleteAllCode = 4,
    kTriggerCode = 8,
    kLineCode = 7,
    kStreamCode = 9,
    kCardCode = 10,
    kFillCode = 11,
    kMapCode = 13,
    kProtoStackCode = 28,
    kLinkInfoCode = 31,
    kPvcInfoCode = 32,
    kPvcStatusCode = 38,
    kDisableCode = 41,
    kEnableCode = 42,
    kPvcControlCode = 43,
    kPppStatusCode = 91,
};

constexpr uint8_t kStackPpp = 2;
constexpr double kNsPerSecond = 1e9;
constexpr size_t kBitmapBytes = 128;
// Each bitmap has 128 bytes of 8 bits, so DLCIs 0 to 1023 have a bit.
constexpr uint16_t kMaxDlci = 1023;
// Reply lengths of the PVC status by kind: active; active and configured; all three bitmaps.
constexpr size_t kPvcStatusBytes[] = {0, 128, 256, 1152};
constexpr size_t kPvcInfoBytes = 84;
constexpr size_t kPvcInfoArrived = 48;
constexpr size_t kPppStatusBytes = 100;
constexpr size_t kPppStateWord = 8;

// Big-endian read. A field that runs past the end reads as 0, so callers can't tell a short record
// from a zero value.
uint32_t Get16(const Bytes& bytes, size_t at) {
    return bytes.size() < at + 2 ? 0u : (uint32_t{bytes[at]} << 8) | bytes[at + 1];
}

uint32_t Get32(const Bytes& bytes, size_t at) {
    return bytes.size() < at + 4 ? 0u : (Get16(bytes, at) << 16) | Get16(bytes, at + 2);
}

// Writes without a bounds check, so the caller must first size the buffer to at least `at + 4`
// bytes.
void Put32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// Bits count from the top of each byte: DLCI 100 falls in byte 12 (100 / 8) with remainder 4,
// which sets 0x08.
void PutBit(Bytes& bitmap, size_t base, uint16_t dlci) {
    bitmap[base + dlci / 8] |= static_cast<uint8_t>(0x80 >> (dlci % 8));
}

std::tuple<int32_t, int32_t, int32_t> Key(const PortAddress& port) {
    return {port.hub, port.slot, port.port};
}

} // namespace

FrameRelayPorts::FrameRelayPorts(const ChassisConfig& config)
    : cards_(config.cards), switches_(config.fr_switches), holds_(config.wan_holds) {}

// Only hub and slot are compared; the port number plays no part.
bool FrameRelayPorts::Has(const PortAddress& port) const {
    return std::any_of(cards_.begin(), cards_.end(), [&](const CardConfig& card) {
        return card.hub == port.hub && card.slot == port.slot && IsWanCard(card);
    });
}

void FrameRelayPorts::Download(const PortAddress& port, int32_t code, const Bytes& data,
                               TrafficSim& traffic) {
    if (!Has(port)) {
        return;
    }
    std::lock_guard lock(mutex_);
    // The first record of whatever code creates the entry with its defaults, so a port that Find
    // knows may still be disabled.
    Port& state = ports_[Key(port)];
    switch (code) {
    case kEnableCode:
    case kDisableCode:
        state.enabled = code == kEnableCode;
        break;
    case kPvcDeleteAllCode:
        // This drops the enable flags too. A DLCI joined by the network stays inactive afterwards
        // until a new control record enables it.
        state.pvcs.clear();
        break;
    case kPvcCode:
        // Marks the entry configured, creating it if needed, and leaves its enable flag alone, so
        // the configure and control records may come in either order.
        state.pvcs[static_cast<uint16_t>(Get16(data, 4))].configured = true;
        break;
    case kPvcControlCode:
        // The DLCI takes two bytes and the flag the third; a shorter record changes nothing.
        if (data.size() > 2) {
            state.pvcs[static_cast<uint16_t>(Get16(data, 0))].enabled = data[2] != 0;
        }
        break;
    case kMapCode:
        state.mapped_stream = Get32(data, 0);
        state.mapped = static_cast<uint16_t>(Get16(data, 4));
        // The frames depend on both fields, so they are rebuilt only after the stream and the DLCI
        // are stored.
        SendFrames(port, state, traffic);
        break;
    case kStreamCode:
        // The stream's index, then its definition.
        if (data.size() > 2) {
            // A definition sent again for the same index replaces the earlier one.
            state.streams[Get16(data, 0)] = Bytes(data.begin() + 2, data.end());
            SendFrames(port, state, traffic);
        }
        break;
    case kFillCode:
        state.fill = data;
        SendFrames(port, state, traffic);
        break;
    case kProtoStackCode:
        state.stack = data.empty() ? uint8_t{1} : data[0];
        break;
    case kLineCode:
        // The serial line's rate, the first word: frames follow each other without a gap.
        if (const uint32_t rate = Get32(data, 0); rate != 0) {
            // One bit lasts 1e9 / rate nanoseconds: 500 ns at 2,000,000 bits per second. A zero
            // rate, which is also how a record under four bytes reads, leaves bit time and gap as
            // they were.
            traffic.Change(
                port, [](PortSettings& s, uint32_t bps) { s.bit_time_ns = kNsPerSecond / bps; },
                rate);
            traffic.Change(
                port, [](PortSettings& s, uint32_t) { s.gap_ps = 0; }, 0);
        }
        break;
    case kCardCode:
        // The card sends its burst count of frames on a run.
        traffic.Change(
            port, [](PortSettings& s, uint32_t v) { s.burst = v; }, Get32(data, 4));
        traffic.Change(
            port, [](PortSettings& s, uint32_t) { s.mode = TransmitMode::kBurst; }, 0);
        break;
    case kTriggerCode:
        // The settings are a local copy, so the new triggers take effect only through Update. A
        // port without settings is skipped.
        if (std::optional<PortSettings> settings = traffic.Settings(port)) {
            settings->triggers = FrameRelayTriggers(data);
            traffic.Update(port, *settings);
        }
        break;
    default:
        break;
    }
}

std::optional<Bytes> FrameRelayPorts::Upload(const PortAddress& port, int32_t code,
                                             const Bytes& request, const TrafficSim& traffic,
                                             std::optional<Bytes> reply) const {
    if (!Has(port)) {
        return reply;
    }
    // Held until the reply is built. The mutex is not recursive, so nothing called from here may
    // lock it again.
    std::lock_guard lock(mutex_);
    switch (code) {
    case kPvcStatusCode:
        return PvcStatus(port, Get16(request, 0));
    case kPvcInfoCode: {
        // The given reply keeps its other bytes; it is cut or zero-padded to the fixed length so
        // that the count always fits.
        Bytes info = reply.value_or(Bytes(kPvcInfoBytes, 0));
        info.resize(kPvcInfoBytes, 0);
        Put32(info, kPvcInfoArrived,
              Arrived(port, static_cast<uint16_t>(Get16(request, 0)), traffic));
        return info;
    }
    case kPppStatusCode: {
        Bytes status = reply.value_or(Bytes(kPppStatusBytes, 0));
        status.resize(kPppStatusBytes, 0);
        // The state word is 0 while PPP is up and 1 while it is down.
        Put32(status, kPppStateWord, PppUp(port) ? 0u : 1u);
        return status;
    }
    default:
        return reply;
    }
}

uint32_t FrameRelayPorts::Status(const PortAddress& port, uint32_t base) const {
    std::lock_guard lock(mutex_);
    // The bit is cleared as well as set, so a link bit already present in `base` can't show
    // through while the link is down.
    return LinkUp(port) ? base | kStatusLinkOk : base & ~kStatusLinkOk;
}

// Rebuilds the whole frame contents from the stored state, which lets fill, stream and map records
// arrive in any order.
void FrameRelayPorts::SendFrames(const PortAddress& port, const Port& state, TrafficSim& traffic) {
    std::optional<PortSettings> settings = traffic.Settings(port);
    if (!settings) {
        return;
    }
    // The card sends the stream mapped to its PVC, or the first one defined.
    auto stream = state.streams.find(state.mapped_stream);
    if (stream == state.streams.end()) {
        // The map is sorted by index, so this picks the lowest index, not the earliest record.
        // With no streams it equals end() and an empty definition is passed on.
        stream = state.streams.begin();
    }
    settings->contents = FrameRelayFrames(
        state.fill, stream != state.streams.end() ? stream->second : Bytes{}, state.mapped);
    traffic.Update(port, *settings);
}

// Null means that no record has reached the port. The pointer leads into the shared map, so use it
// only while the mutex is held.
const FrameRelayPorts::Port* FrameRelayPorts::Find(const PortAddress& port) const {
    const auto found = ports_.find(Key(port));
    return found != ports_.end() ? &found->second : nullptr;
}

const WanHoldConfig* FrameRelayPorts::Hold(const PortAddress& port) const {
    for (const WanHoldConfig& hold : holds_) {
        if (hold.port == port) {
            return &hold;
        }
    }
    return nullptr;
}

std::vector<PortAddress> FrameRelayPorts::Peers(const PortAddress& port) const {
    std::vector<PortAddress> peers;
    for (const FrSwitchConfig& joined : switches_) {
        if (joined.a == port || joined.b == port) {
            const PortAddress& other = joined.a == port ? joined.b : joined.a;
            // Two ports may be joined by several DLCIs, one entry each; the peer is listed once.
            if (std::find(peers.begin(), peers.end(), other) == peers.end()) {
                peers.push_back(other);
            }
        }
    }
    return peers;
}

// Joins work in both directions: with DLCI 100 on a joined to 200 on b, asking for b's 200 gives
// a's 100. The first matching entry wins.
std::optional<FrameRelayPorts::End> FrameRelayPorts::FarEnd(const PortAddress& port,
                                                            uint16_t dlci) const {
    for (const FrSwitchConfig& joined : switches_) {
        if (joined.a == port && joined.dlci_a == dlci) {
            return End{joined.b, joined.dlci_b};
        }
        if (joined.b == port && joined.dlci_b == dlci) {
            return End{joined.a, joined.dlci_a};
        }
    }
    return std::nullopt;
}

// Needs this port and at least one peer enabled, with no link hold on either. A port without peers
// stays down.
bool FrameRelayPorts::LinkUp(const PortAddress& port) const {
    const Port* own = Find(port);
    const WanHoldConfig* hold = Hold(port);
    if (own == nullptr || !own->enabled || (hold != nullptr && hold->link)) {
        return false;
    }
    const std::vector<PortAddress> peers = Peers(port);
    return std::any_of(peers.begin(), peers.end(), [&](const PortAddress& peer) {
        // The peer's own flags are tested here rather than LinkUp(peer), which would ask about
        // this port again and never end.
        const Port* other = Find(peer);
        const WanHoldConfig* peerHold = Hold(peer);
        return other != nullptr && other->enabled && (peerHold == nullptr || !peerHold->link);
    });
}

bool FrameRelayPorts::PvcActive(const PortAddress& port, uint16_t dlci) const {
    const std::optional<End> far = FarEnd(port, dlci);
    // Both links are checked first; the loop below then applies the same PVC tests to each end, so
    // one end that fails them makes the PVC inactive at both.
    if (!far || !LinkUp(port) || !LinkUp(far->port)) {
        return false;
    }
    for (const End& end : {End{port, dlci}, *far}) {
        const WanHoldConfig* hold = Hold(end.port);
        const Port* state = Find(end.port);
        if ((hold != nullptr && hold->pvc) || state == nullptr) {
            return false;
        }
        // The network provisions the joined DLCI on the port; the port must enable it.
        const auto pvc = state->pvcs.find(end.dlci);
        if (pvc == state->pvcs.end() || !pvc->second.enabled) {
            return false;
        }
    }
    return true;
}

bool FrameRelayPorts::PppUp(const PortAddress& port) const {
    const std::vector<PortAddress> peers = Peers(port);
    return std::any_of(peers.begin(), peers.end(), [&](const PortAddress& peer) {
        for (const PortAddress& end : {port, peer}) {
            const Port* state = Find(end);
            const WanHoldConfig* hold = Hold(end);
            // Returning false rules out this peer only; another peer that passes with the port can
            // still bring PPP up.
            if (state == nullptr || !state->enabled || state->stack != kStackPpp ||
                (hold != nullptr && hold->ppp)) {
                return false;
            }
        }
        return true;
    });
}

Bytes FrameRelayPorts::PvcStatus(const PortAddress& port, uint32_t kind) const {
    // Kind 0 and kinds beyond the table give an empty reply.
    Bytes reply(kind < std::size(kPvcStatusBytes) ? kPvcStatusBytes[kind] : 0, 0);
    const Port* state = Find(port);
    // Works on a copy, because the joined DLCIs are marked configured below for this reply alone
    // and must not enter the port's stored state.
    std::map<uint16_t, Pvc> pvcs = state != nullptr ? state->pvcs : std::map<uint16_t, Pvc>{};
    // The DLCIs the network joins to the port are configured as the link management learns
    // them.
    for (const FrSwitchConfig& joined : switches_) {
        if (joined.a == port || joined.b == port) {
            pvcs[joined.a == port ? joined.dlci_a : joined.dlci_b].configured = true;
        }
    }
    for (const auto& [dlci, pvc] : pvcs) {
        if (dlci > kMaxDlci) {
            continue; // no bit of the bitmaps stands for it
        }
        const bool bits[] = {PvcActive(port, dlci), pvc.configured, pvc.enabled};
        for (size_t map = 0; map < std::size(bits); ++map) {
            // The reply length decides which bitmaps are filled. 128 bytes hold only the active
            // map and 256 also the configured one; at 1152 the enabled map fits too (3 * 128 =
            // 384) and the rest stays zero.
            if (bits[map] && (map + 1) * kBitmapBytes <= reply.size()) {
                PutBit(reply, map * kBitmapBytes, dlci);
            }
        }
    }
    return reply;
}

// The traffic counts per port, not per DLCI, so the port's whole receive count is credited to the
// one DLCI whose far end is the sender's mapped DLCI. If 100 here is joined to 200 there, 100 gets
// the count while the far port is mapped to 200, and other DLCIs report 0.
uint32_t FrameRelayPorts::Arrived(const PortAddress& port, uint16_t dlci,
                                  const TrafficSim& traffic) const {
    // What the port received while the far end sent on the DLCI joined to this one.
    const std::optional<End> far = FarEnd(port, dlci);
    const Port* sender = far ? Find(far->port) : nullptr;
    if (sender == nullptr || sender->mapped != far->dlci || !PvcActive(port, dlci) ||
        !traffic.WasCleared(port)) {
        return 0;
    }
    return static_cast<uint32_t>(traffic.Counters(port)[kRx]);
}

} // namespace chassis_sim
