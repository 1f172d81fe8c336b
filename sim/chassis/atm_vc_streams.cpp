#include "atm_vc_streams.h"

#include "atm_link.h"
#include "cards/big_endian.h"
#include "structure_records.h"
#include "traffic.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace chassis_sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Wire codes of the transfers the streams' traffic follows.
enum VcCode : int32_t {
    kFrameDef = 0x1E,
    kPortTrigger = 0x1F,
    kLayerInfo = 0x22,
    kAal5Info = 0x23,
    kTriggerInfo = 0x28,
    kVccInfo = 0x29,
    kGlobalTrigger = 0xA0,
    kConnTriggerParams = 0xA1,
    kConnTriggerInfo = 0xA2,
};

// Frame definitions by stream and connection trigger patterns by connection, beside the card's.
constexpr int32_t kFrameKeys = 0x7B010000;
constexpr int32_t kConnPatternKeys = 0x7B020000;
constexpr uint32_t kIndexMask = 0xFFFF;

constexpr uint32_t kMostStreams = 2048;
// A stream's connection type: permanent, or a switched call placed or answered.
constexpr uint8_t kPermanent = 0;
constexpr uint32_t kMostCounterEntries = 2050;
constexpr uint64_t kNsPerSecond = 1000000000;
// Cells carry 48 bytes of the frame and its 8-byte AAL5 trailer.
constexpr uint32_t kCellPayload = 48, kAal5Trailer = 8;

// Frame definition body: lengths and flags, then the data.
constexpr size_t kFrameLengthAt = 2, kFrameFlagsAt = 8, kFrameDataAt = 12;
constexpr uint32_t kCrcErrorFlag = 1, kLengthErrorFlag = 2;
constexpr std::string_view kErrorInjectingCard = "Zeta-530";

// Counters of the replies.
constexpr size_t kAal5Words = 7, kAal5CrcErrors = 5, kAal5LengthErrors = 6;
constexpr size_t kLayerWords = 12, kHecFirst = 7, kHecSecond = 10;
constexpr size_t kVccEntryWords = 4, kTriggerEntryWords = 3;

// Comparator combinations of both triggers.
enum Combination : uint8_t { kComp1Only = 0, kComp2Only = 1, kBoth = 2, kEither = 3 };

// The port trigger (ATM_TRIGGER) body.
constexpr size_t kTriggerCombo = 3, kHeaderNoMatch = 4, kComp1NoMatch = 5, kComp2NoMatch = 6;
constexpr size_t kHeaderPatternAt = 8, kHeaderMaskAt = 12, kComp1At = 16, kComp2At = 32;
constexpr size_t kComparatorBytes = 6;
constexpr size_t kTriggerLength = 48;
// The global trigger (ATM_GLOBAL_TRIGGER_PARAMS) body.
constexpr size_t kGlobalCombo = 1, kGlobalPatternAt = 4, kGlobalComp1OffsetAt = 8,
                 kGlobalComp2OffsetAt = 10, kGlobalComp1MaskAt = 12, kGlobalComp2MaskAt = 16;
constexpr size_t kGlobalLength = 20;

struct Frame {
    uint32_t length = 0;
    uint32_t flags = 0;
    Bytes data;
};

Frame FrameOf(const std::optional<Bytes>& body) {
    Frame frame;
    if (!body || body->size() < kFrameDataAt) {
        return frame;
    }
    frame.length = GetBE16(*body, kFrameLengthAt);
    frame.flags = GetBE32(*body, kFrameFlagsAt);
    frame.data.assign(body->begin() + kFrameDataAt, body->end());
    return frame;
}

uint32_t CellsPerFrame(const Frame& frame) {
    return std::max<uint32_t>(1, (frame.length + kAal5Trailer + kCellPayload - 1) / kCellPayload);
}

// The four data bytes at `offset`, big-endian; none when the frame is shorter.
std::optional<uint32_t> DataWord(const Frame& frame, uint32_t offset) {
    if (offset + 4 > frame.data.size() || offset + 4 > frame.length) {
        return std::nullopt;
    }
    return GetBE32(frame.data, offset);
}

bool Combine(uint8_t combination, bool first, bool second) {
    switch (combination) {
    case kComp1Only:
        return first;
    case kComp2Only:
        return second;
    case kBoth:
        return first && second;
    default:
        return first || second;
    }
}

// A comparator of the port trigger: the bits its mask sets must equal the pattern's.
bool PortComparator(const Bytes& trigger, size_t at, const Frame& frame) {
    const uint32_t offset = GetBE16(trigger, at);
    const size_t range = std::min<size_t>(GetBE16(trigger, at + 2), kComparatorBytes);
    for (size_t k = 0; k < range; ++k) {
        const uint8_t pattern = trigger[at + 4 + k];
        const uint8_t mask = trigger[at + 4 + kComparatorBytes + k];
        if (offset + k >= frame.data.size() || offset + k >= frame.length ||
            ((frame.data[offset + k] ^ pattern) & mask) != 0) {
            return false;
        }
    }
    return true;
}

bool PortTriggerMatches(const Bytes& trigger, uint32_t cellHeader, const Frame& frame) {
    if (trigger.size() < kTriggerLength || trigger[0] == 0) {
        return false;
    }
    const uint32_t mask = GetBE32(trigger, kHeaderMaskAt);
    const bool header = (((cellHeader ^ GetBE32(trigger, kHeaderPatternAt)) & mask) == 0) !=
                        (trigger[kHeaderNoMatch] != 0);
    const bool first = PortComparator(trigger, kComp1At, frame) != (trigger[kComp1NoMatch] != 0);
    const bool second = PortComparator(trigger, kComp2At, frame) != (trigger[kComp2NoMatch] != 0);
    return header && Combine(trigger[kTriggerCombo], first, second);
}

// A comparator of the global trigger: the bits its mask sets are not compared.
bool GlobalComparator(const Frame& frame, uint32_t offset, uint32_t pattern, uint32_t mask) {
    const std::optional<uint32_t> value = DataWord(frame, offset);
    return value && ((*value ^ pattern) & ~mask) == 0;
}

bool GlobalTriggerMatches(const Bytes& global, uint32_t connPattern, const Frame& frame) {
    if (global.size() < kGlobalLength || global[0] == 0) {
        return false;
    }
    const bool first = GlobalComparator(frame, GetBE16(global, kGlobalComp1OffsetAt), connPattern,
                                        GetBE32(global, kGlobalComp1MaskAt));
    const bool second =
        GlobalComparator(frame, GetBE16(global, kGlobalComp2OffsetAt),
                         GetBE32(global, kGlobalPatternAt), GetBE32(global, kGlobalComp2MaskAt));
    return Combine(global[kGlobalCombo], first, second);
}

std::string UploadReply(int32_t hub, int32_t slot, int32_t port, int32_t code, const Bytes& bytes) {
    char head[32];
    std::snprintf(head, sizeof head, "EUL %02x %02x %02x ", static_cast<unsigned>(hub),
                  static_cast<unsigned>(slot), static_cast<unsigned>(port));
    return head + FormatStructureRecord(code, bytes) + "\r\n\r\n>>";
}

Bytes Words(size_t count) { return Bytes(4 * count, 0); }

} // namespace

// What one stream of a sending port delivers to a connection.
struct AtmVcStreams::Sender {
    uint64_t frames = 0;
    uint32_t flags = 0; // the error it arrives with (0: none)
    Frame frame;
};

// A joined port at the instant of a read, with what reaches each of its connections.
class AtmVcStreams::Port {
public:
    Port(AtmVcStreams& streams, ChassisState& state, int32_t hub, int32_t slot, int64_t now)
        : streams_(streams), state_(state), hub_(hub), slot_(slot), now_(now) {
        for (const Key& peer : streams.PeersOf(hub, slot)) {
            Index(peer);
        }
    }

    std::optional<AtmStreamView> Stream(uint32_t index) const {
        return AtmLinkStream(state_, hub_, slot_, index);
    }
    Frame FrameOfStream(int32_t hub, int32_t slot, uint32_t index) const {
        return FrameOf(
            state_.Load(hub, slot, 0, kFrameKeys + static_cast<int32_t>(index & kIndexMask)));
    }

    // Frames this port's stream sent in its run.
    uint64_t Sent(uint32_t index, const AtmStreamView& stream) {
        return Frames(streams_.RunOf(hub_, slot_), stream.connected_at, stream,
                      FrameOfStream(hub_, slot_, index));
    }

    // What arrives on the connection of stream `index`, from when both ends were up: on a
    // switched connection what the stream at its far end sends, on a permanent one what the
    // peers' streams of the same cell header send.
    std::vector<Sender> Arrivals(uint32_t index, const AtmStreamView& stream) {
        std::vector<Sender> arrivals;
        if (stream.connected_at < 0) {
            return arrivals;
        }
        if (stream.conn_type != kPermanent) {
            if (auto sender = FromFarEnd(index, stream)) {
                arrivals.push_back(std::move(*sender));
            }
            return arrivals;
        }
        for (const Peer& peer : peers_) {
            const auto found = peer.by_header.find(stream.cell_header);
            if (found == peer.by_header.end()) {
                continue;
            }
            const uint32_t sender_index = found->second.first;
            const AtmStreamView& from = found->second.second;
            Sender sender;
            sender.frame = FrameOfStream(peer.hub, peer.slot, sender_index);
            sender.frames = Frames(peer.run, std::max(from.connected_at, stream.connected_at), from,
                                   sender.frame);
            sender.flags = peer.injects_errors ? sender.frame.flags : 0;
            arrivals.push_back(std::move(sender));
        }
        return arrivals;
    }

    uint64_t Received(uint32_t index, const AtmStreamView& stream) {
        uint64_t frames = 0;
        for (const Sender& sender : Arrivals(index, stream)) {
            frames += sender.flags == 0 ? sender.frames : 0;
        }
        return frames;
    }

private:
    std::optional<Sender> FromFarEnd(uint32_t index, const AtmStreamView& stream) {
        const std::optional<AtmStreamEnd> far =
            AtmSwitchedFarEnd(*streams_.config_, state_, PortAddress{hub_, slot_, 0}, index);
        if (!far) {
            return std::nullopt;
        }
        const std::optional<AtmStreamView> from =
            AtmLinkStream(state_, far->port.hub, far->port.slot, far->index);
        if (!from || from->connected_at < 0) {
            return std::nullopt;
        }
        const CardConfig* card = streams_.config_->FindCard(far->port.hub, far->port.slot);
        Sender sender;
        sender.frame = FrameOfStream(far->port.hub, far->port.slot, far->index);
        sender.frames =
            Frames(streams_.RunOf(far->port.hub, far->port.slot),
                   std::max(from->connected_at, stream.connected_at), *from, sender.frame);
        const bool injects = card != nullptr && card->hardware_id == kErrorInjectingCard;
        sender.flags = injects ? sender.frame.flags : 0;
        return sender;
    }

    struct Peer {
        int32_t hub;
        int32_t slot;
        std::optional<Run> run;
        bool injects_errors;
        std::unordered_map<uint32_t, std::pair<uint32_t, AtmStreamView>> by_header;
    };

    void Index(const Key& key) {
        Peer peer{key.first, key.second, streams_.RunOf(key.first, key.second), false, {}};
        const CardConfig* card = streams_.config_->FindCard(key.first, key.second);
        peer.injects_errors = card != nullptr && card->hardware_id == kErrorInjectingCard;
        for (uint32_t index = 0; index < kMostStreams; ++index) {
            const std::optional<AtmStreamView> stream =
                AtmLinkStream(state_, key.first, key.second, index);
            if (stream && stream->connected_at >= 0) {
                peer.by_header.emplace(stream->cell_header, std::make_pair(index, *stream));
            }
        }
        peers_.push_back(std::move(peer));
    }

    // Frames a stream sends in the run from `from` on: its peak cell rate over the cells of a
    // frame, in closed form.
    uint64_t Frames(const std::optional<Run>& run, int64_t from, const AtmStreamView& stream,
                    const Frame& frame) const {
        if (!run || from < 0 || stream.peak_cell_rate == 0) {
            return 0;
        }
        const int64_t begin = std::max(run->start, from);
        const int64_t end = run->end.value_or(now_);
        if (end <= begin) {
            return 0;
        }
        return static_cast<uint64_t>(end - begin) * stream.peak_cell_rate /
               (kNsPerSecond * CellsPerFrame(frame));
    }

    AtmVcStreams& streams_;
    ChassisState& state_;
    int32_t hub_;
    int32_t slot_;
    int64_t now_;
    std::vector<Peer> peers_;
};

AtmVcStreams::AtmVcStreams(TrafficSim& traffic, const ChassisConfig& config)
    : config_(&config), traffic_(&traffic) {
    traffic.AddRunListener(
        [this](const PortAddress& port, bool started, int64_t at) { NoteRun(port, started, at); });
}

void AtmVcStreams::NoteRun(const PortAddress& port, bool started, int64_t at) {
    if (port.port != 0 || !Joined(port.hub, port.slot)) {
        return;
    }
    std::lock_guard lock(mutex_);
    Run& run = runs_[{port.hub, port.slot}];
    if (started) {
        run = Run{at, std::nullopt};
    } else if (!run.end) {
        run.end = at;
    }
}

std::optional<AtmVcStreams::Run> AtmVcStreams::RunOf(int32_t hub, int32_t slot) {
    std::lock_guard lock(mutex_);
    const auto found = runs_.find({hub, slot});
    return found != runs_.end() ? std::optional<Run>(found->second) : std::nullopt;
}

bool AtmVcStreams::Joined(int32_t hub, int32_t slot) const {
    return config_ != nullptr && !PeersOf(hub, slot).empty();
}

std::vector<AtmVcStreams::Key> AtmVcStreams::PeersOf(int32_t hub, int32_t slot) const {
    std::vector<Key> peers;
    for (const AtmPvcConfig& pvc : config_->atm_pvcs) {
        if (pvc.a.hub == hub && pvc.a.slot == slot) {
            peers.emplace_back(pvc.b.hub, pvc.b.slot);
        } else if (pvc.b.hub == hub && pvc.b.slot == slot) {
            peers.emplace_back(pvc.a.hub, pvc.a.slot);
        }
    }
    return peers;
}

std::optional<std::string> AtmVcStreams::Answer(ChassisState& state, const AtmTransfer& transfer) {
    if (config_ == nullptr) {
        return std::nullopt;
    }
    const Bytes& data = *transfer.data;
    if (!transfer.upload) {
        for (const int32_t slot : transfer.slots) {
            if (!Joined(transfer.hub, slot)) {
                continue;
            }
            if (transfer.code == kFrameDef && data.size() >= kFrameDataAt) {
                state.Store(transfer.hub, slot, 0,
                            kFrameKeys + static_cast<int32_t>(GetBE16(data, 0) & kIndexMask), data);
            } else if (transfer.code == kConnTriggerParams && data.size() >= 8) {
                state.Store(transfer.hub, slot, 0,
                            kConnPatternKeys + static_cast<int32_t>(GetBE16(data, 0) & kIndexMask),
                            data);
            }
        }
        return std::nullopt;
    }
    const int32_t hub = transfer.hub;
    const int32_t slot = transfer.slots.front();
    if (transfer.code == kLayerInfo) {
        for (const AtmHecConfig& hec : config_->atm_hec) {
            if (hec.port == PortAddress{hub, slot, 0}) {
                Bytes reply = Words(kLayerWords);
                PutBE32(reply, 4 * kHecFirst, hec.first);
                PutBE32(reply, 4 * kHecSecond, hec.second);
                return UploadReply(hub, slot, transfer.port, transfer.code, reply);
            }
        }
    }
    // Only the counter reads look at the traffic; the port's streams are gathered for them alone.
    const bool counters = transfer.code == kVccInfo || transfer.code == kConnTriggerInfo ||
                          transfer.code == kTriggerInfo || transfer.code == kAal5Info ||
                          transfer.code == kLayerInfo;
    if (!counters || !Joined(hub, slot)) {
        return std::nullopt;
    }
    const int64_t now = traffic_ != nullptr ? traffic_->Clock().NowNs() : 0;
    Port port(*this, state, hub, slot, now);
    std::optional<Bytes> reply;
    const auto entries = [&](size_t words, auto fill) {
        const uint32_t start = GetBE16(data, 0);
        const uint32_t count = std::min<uint32_t>(GetBE16(data, 2), kMostCounterEntries);
        Bytes out(4, 0);
        uint32_t found = 0;
        for (uint32_t index = start; index < start + count; ++index) {
            const std::optional<AtmStreamView> stream = port.Stream(index);
            if (!stream) {
                continue;
            }
            Bytes entry = Words(words);
            fill(entry, index, *stream);
            out.insert(out.end(), entry.begin(), entry.end());
            ++found;
        }
        PutBE16(out, 0, start);
        PutBE16(out, 2, found);
        return out;
    };
    switch (transfer.code) {
    case kVccInfo:
        reply = entries(kVccEntryWords, [&](Bytes& entry, uint32_t index, const AtmStreamView& s) {
            PutBE32(entry, 0, index);
            PutBE32(entry, 4, s.cell_header);
            PutBE32(entry, 8, static_cast<uint32_t>(port.Sent(index, s)));
            PutBE32(entry, 12, static_cast<uint32_t>(port.Received(index, s)));
        });
        break;
    case kConnTriggerInfo: {
        const Bytes global = state.Load(hub, slot, 0, kGlobalTrigger).value_or(Bytes{});
        reply =
            entries(kTriggerEntryWords, [&](Bytes& entry, uint32_t index, const AtmStreamView& s) {
                const Bytes pattern =
                    state.Load(hub, slot, 0, kConnPatternKeys + static_cast<int32_t>(index))
                        .value_or(Bytes(8, 0));
                uint64_t triggered = 0;
                uint64_t bytes = 0;
                for (const Sender& sender : port.Arrivals(index, s)) {
                    if (sender.flags == 0 &&
                        GlobalTriggerMatches(global, GetBE32(pattern, 4), sender.frame)) {
                        triggered += sender.frames;
                        bytes += sender.frames * sender.frame.length;
                    }
                }
                PutBE32(entry, 0, static_cast<uint32_t>(triggered));
                PutBE32(entry, 4, static_cast<uint32_t>(triggered));
                PutBE32(entry, 8, static_cast<uint32_t>(bytes));
            });
        break;
    }
    case kTriggerInfo:
    case kAal5Info: {
        const Bytes trigger = state.Load(hub, slot, 0, kPortTrigger).value_or(Bytes{});
        uint64_t triggered = 0, crcErrors = 0, lengthErrors = 0;
        for (uint32_t index = 0; index < kMostStreams; ++index) {
            const std::optional<AtmStreamView> stream = port.Stream(index);
            if (!stream) {
                continue;
            }
            for (const Sender& sender : port.Arrivals(index, *stream)) {
                if (sender.flags == kCrcErrorFlag) {
                    crcErrors += sender.frames;
                } else if (sender.flags == kLengthErrorFlag) {
                    lengthErrors += sender.frames;
                } else if (PortTriggerMatches(trigger, stream->cell_header, sender.frame)) {
                    triggered += sender.frames;
                }
            }
        }
        if (transfer.code == kTriggerInfo) {
            reply = Words(2);
            PutBE32(*reply, 0, static_cast<uint32_t>(triggered));
        } else {
            reply = Words(kAal5Words);
            PutBE32(*reply, 4 * kAal5CrcErrors, static_cast<uint32_t>(crcErrors));
            PutBE32(*reply, 4 * kAal5LengthErrors, static_cast<uint32_t>(lengthErrors));
        }
        break;
    }
    case kLayerInfo:
        reply = Words(kLayerWords);
        break;
    default:
        break;
    }
    if (!reply) {
        return std::nullopt;
    }
    return UploadReply(hub, slot, transfer.port, transfer.code, *reply);
}

std::optional<std::vector<uint8_t>> AtmVcFrameDefinition(const ChassisState& state, int32_t hub,
                                                         int32_t slot, uint32_t index) {
    return state.Load(hub, slot, 0, kFrameKeys + static_cast<int32_t>(index & kIndexMask));
}

} // namespace chassis_sim
