// Traffic per stream on the stream cards of a TBX-50 chassis (the Delta-110, the Delta-160 and
// the processor cards): each port keeps a stream table fed by the typed stream messages and by
// the processor's stream definitions. A running port's frames are shared among its active
// streams by their rates (equally when a stream has none): each stream takes the floor of its
// share and what is left goes one frame each to the first streams; the port's frame length is
// the streams' mean length by the same weights. Every frame carries its stream's id, which the
// far port counts per id, through the wire or the device under test, losses shared alike. The
// ports answer the defined stream count, the per-stream transmit counters and the latency per
// stream histogram from that (each stream's frames spread over the 16 latency buckets it was set
// up with), and the signature frames of the extended and multi counters.
#pragma once

#include "chassis_config.h"
#include "latency_intervals.h"
#include "raw_tags.h"
#include "stream_keys.h"
#include "stream_table.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace chassis_sim {

class TrafficSim;

// The 32-bit stream id of stream `index` on the port at the caller's hub, slot and port: the
// upper 16 bits slot + (hub mod 4) x 20 + port x 32 + (hub div 4) x 256, without the port term on
// the cards of model codes 23, 24, 34, 43 and 44; the index in the lower 16 bits.
uint32_t MakeStreamId(int32_t hub, int32_t slot, int32_t port, uint32_t index, int32_t model);
// The form in which a port whose key arrangement is 2 reports a received id.
uint32_t AlternateKeyStreamId(uint32_t id);
// The model code of a TBX-50 card as the library numbers it (0 for a card without streams).
int32_t StreamCardModel(const Tbx50CardConfig& card);

class StreamTrafficSim {
public:
    using Bytes = std::vector<uint8_t>;
    // The stored definition of a processor port's stream (empty when it has none) and the IPv6
    // extension headers the processor gave it.
    struct ReportedStream {
        Bytes definition;
        std::vector<StreamExtensionHeader> extension_headers;
    };
    using ReportOf = std::function<ReportedStream(uint32_t stream)>;

    explicit StreamTrafficSim(const ChassisConfig& config) : config_(config) {}
    void AttachTraffic(TrafficSim& traffic);
    // Frames that pass the device under test to a multicast group reach a port only when the
    // filter lets them (given the receiver, the group and the VLAN, 4096 for none); without a
    // filter every port receives them.
    using MulticastFilter =
        std::function<bool(const PortAddress& receiver, uint32_t group, uint16_t vlan)>;
    void SetMulticastFilter(MulticastFilter filter) { multicast_filter_ = std::move(filter); }

    // The reply to a stream, counter or histogram message of a stream card's port, or none for
    // a code it leaves to the other cards (it also notes the port's key arrangement and
    // timestamp clock then). `error` is set for a request the card refuses.
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code, const Bytes& body,
                                bool& error);
    // True for a message Answer noted that no other card need answer (the histogram's set-up
    // and start, and the latency option, on a stream card): the card takes it without a reply.
    bool TakesQuietly(const PortAddress& port, uint16_t code) const;
    // A group start resets the port's latency counters: a running latency histogram counts
    // only what arrives from then on.
    void ResetLatencyCounters(const PortAddress& port);
    // After the processor took stream definitions (or copies) of the port: the streams they
    // name, read from its stored definitions.
    void TakeDefinitions(const PortAddress& port, uint16_t code, const Bytes& body,
                         const ReportOf& report);

    // Views for tests: the port's streams, their ids as the port sends them, the
    // frames each sent since the port's counters were cleared, and the frames the port received
    // per stream id since the emulator started.
    std::vector<StreamEntry> Streams(const PortAddress& port) const;
    // The number of streams the port defines (without copying them).
    uint32_t StreamCount(const PortAddress& port) const;
    std::vector<uint32_t> StreamIds(const PortAddress& port) const;
    std::vector<uint64_t> TransmittedPerStream(const PortAddress& port) const;
    std::map<uint32_t, uint64_t> ReceivedPerStream(const PortAddress& port) const;

private:
    struct Latency {
        uint64_t frames = 0;
        int64_t base_ns = 0;
        int64_t jitter_ns = 0;
    };
    // The frames each path to a port had delivered, by its sender's key and whether it runs
    // through the device under test.
    using PathFrames = std::map<std::pair<int32_t, bool>, uint64_t>;
    struct PortStreams {
        StreamTable table;
        uint32_t key_arrangement = 1;
        bool clock_40mhz = false;
        uint32_t histogram = 0;               // kind the histogram was set up for
        std::array<uint32_t, 16> bounds{};    // its 16 latency bucket bounds in ticks
        bool histogram_running = false;       // started since it was set up
        uint32_t interval_ms = 0;             // the latency over time buckets' length
        int64_t started_ns = 0;               // when the histogram last started
        std::map<uint32_t, Latency> at_start; // what had arrived when it started
        PathFrames delivered_at_start;        // and what each path had delivered then
        StreamKeyConfig keys;                 // the alternate key and its trigger
        uint32_t voice_duration_ms = 0;       // the voice test set-up's duration
    };

    PortStreams& Port(const PortAddress& port);
    // The traffic's clock, ns.
    int64_t Now() const;
    const PortStreams* Find(const PortAddress& port) const;
    int32_t ModelOf(const PortAddress& port) const;
    // The id a stream signs its frames with: its custom id, else made from the sender's own
    // hub, slot and port and the stream index.
    uint32_t IdOf(const PortAddress& sender, const StreamEntry& stream, uint32_t index) const;
    std::vector<uint64_t> Shares(const PortAddress& port, uint64_t frames) const;
    // What arrived on the port, per stream id; with `since`, only what each path delivered
    // after those counts, shared among the sender's streams as the sender shares its frames (the
    // shares of a difference, not the difference of two shares, which may move a frame from one
    // stream to another).
    std::map<uint32_t, Latency> Arrived(const PortAddress& port,
                                        const PathFrames* since = nullptr) const;
    PathFrames DeliveredByPath(const PortAddress& port) const;
    // The device under test forwards the stream's frames to the receiver.
    bool Forwarded(const PortAddress& receiver, const StreamEntry& stream) const;
    // A processor card's port without a card line runs at its model's speed.
    void SetModelSpeed(const PortAddress& port);
    // The port's frame length follows its streams.
    void UpdateLength(const PortAddress& port);
    // On the cards that send each stream at its extension's frame rate and count, the port's
    // runs send the streams' frames (of the length, at the bit time) at the sum of their rates.
    void PaceByStreamRates(const PortAddress& port, uint32_t length, double bit_time_ns);
    // A voice-capable port whose active streams are all voice streams sends them at their
    // packet rates for its voice test's duration (voice_streams.h).
    void PaceVoiceStreams(const PortAddress& port, uint32_t length, double bit_time_ns);
    static bool TakeMessage(PortStreams& streams, uint16_t code, const Bytes& body);
    Bytes PerStreamCounters(const PortAddress& port, const Bytes& body, bool& error) const;
    // The extended counters, or the multi-counter record (`multi`): the frames the port sent
    // and received, all of its streams' carrying their signature.
    Bytes SignatureCounters(const PortAddress& port, bool multi, const Bytes& body) const;
    Bytes HistogramRecords(const PortAddress& port, const Bytes& body) const;
    // What each stream delivered since the histogram started (the raw-tag capture).
    std::vector<CapturedStream> Captured(const PortAddress& port) const;
    // The frames the port receives and the latency of their path, for its latency over time
    // buckets.
    LatencyIntervalSource IntervalSource(const PortAddress& port, const PortStreams& streams) const;
    static void PutDistribution(Bytes& record, const std::array<uint32_t, 16>& bounds,
                                const Latency& latency, int64_t tick);
    static int32_t Key(const PortAddress& port) {
        return (port.hub * 32 + port.slot) * 16 + port.port;
    }

    const ChassisConfig& config_;
    mutable std::recursive_mutex mutex_;
    TrafficSim* traffic_ = nullptr;
    std::map<int32_t, PortStreams> ports_;
    MulticastFilter multicast_filter_;
};

} // namespace chassis_sim
