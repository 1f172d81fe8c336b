#include "stream_traffic.h"

#include "cards/processor/processor_streams.h"
#include "igmp_memberships.h"
#include "latency_buckets.h"
#include "traffic.h"
#include "voice_streams.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace chassis_sim {
namespace {

using Bytes = StreamTrafficSim::Bytes;

MacAddress MacOf(uint64_t value) {
    MacAddress address{};
    for (size_t i = 0; i < address.size(); ++i) {
        address[i] = static_cast<uint8_t>(value >> (8 * (address.size() - 1 - i)));
    }
    return address;
}

// What a learning switch sees of the active streams: their destinations and sources.
std::vector<std::array<MacAddress, 2>> ActiveStreamAddresses(const std::vector<StreamEntry>& all) {
    std::vector<std::array<MacAddress, 2>> addresses;
    for (const StreamEntry& stream : all) {
        if (stream.active) {
            addresses.push_back(
                {MacOf(stream.frame.destination_mac), MacOf(stream.frame.source_mac)});
        }
    }
    return addresses;
}

uint32_t Get32(const Bytes& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = value << 8 | (at + i < bytes.size() ? bytes[at + i] : 0);
    }
    return value;
}

uint16_t Get16(const Bytes& bytes, size_t at) {
    return static_cast<uint16_t>(Get32(bytes, at) >> 16);
}

void Put32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

void Put64(Bytes& bytes, size_t at, uint64_t value) {
    Put32(bytes, at, static_cast<uint32_t>(value >> 32));
    Put32(bytes, at + 4, static_cast<uint32_t>(value));
}

// Messages of the stream cards' ports.
enum : uint16_t {
    kStreamCount = 0x070B,
    kDefineStream = 0x071D,
    kModifyStream = 0x071E,
    kCopyStreams = 0x071F,
    kReadExtension = 0x0720,
    kDefineExtension = 0x0721,
    kModifyExtension = 0x0722,
    kCopyExtension = 0x0723,
    kClearStreams = 0x0724,
    kModifyArray = 0x0728,
    kPerStreamCounters = 0x0609,
    kMultiCounters = 0x060A,
    kExtendedCounters = 0x0613,
    kHardware = 0x0253,
    kKeyHash = 0x0794,
    kAlternateKey = 0x0792,
    kTriggerConfig = 0x0260,
    kHistogramSetUp = 0x0783,
    kHistogramStart = 0x0784,
    kHistogramActive = 0x0789,
    kHistogramRecords = 0x078F,
    kLatencyOption = 0x0791,
    kRtpCounters = 0x0734,
    kVoiceTestSetup = 0x072B,
    kProcessorDefine = 0x1021,
    kProcessorModify = 0x1022,
    kProcessorCopies = 0x1023,
};

// Where the message form of a classic stream record keeps its fields.
constexpr size_t kRecordActive = 0, kRecordProtocol = 1, kRecordLength = 4;
constexpr size_t kRecordDestinationIp = 56, kRecordSourceIp = 60, kRecordNetmask = 64,
                 kRecordGateway = 68, kRecordRtpPayloadType = 84;
// And the message form of a stream extension.
constexpr size_t kExtensionRecord = 60;
constexpr size_t kExtensionRate = 0, kExtensionCustomId = 44, kExtensionCustomIdOn = 48;

// Where a processor's stored definition keeps them: head word 1 (control bits), the extension's
// rate and custom id, the frame length, and the frame headers.
constexpr size_t kReportControl = 4, kReportRate = 32, kReportLength = 36, kReportCustomId = 60,
                 kReportHeaderCount = 132, kReportHeaders = 136;
constexpr uint32_t kActiveBit = 0x80000000, kNoCustomIdBit = 0x02;
// The variable field blocks 1 and 2 of a stored definition.
constexpr size_t kReportVariableFields[] = {76, 104};

// The header kinds of the classic stream protocols.
struct ProtocolHeaders {
    uint8_t protocol;
    std::vector<uint16_t> headers;
};
const ProtocolHeaders kProtocolHeaders[] = {
    {2, {kHeaderEthernet, kHeaderIpv4}},
    {4, {kHeaderEthernet, kHeaderIpv4, kHeaderUdp}},
    {6, {kHeaderEthernet, kHeaderVlan, kHeaderIpv4}},
    {7, {kHeaderEthernet, kHeaderVlan, kHeaderIpv4, kHeaderUdp}},
    {9, {kHeaderEthernet, kHeaderIpv4, kHeaderIcmp}},
    {10, {kHeaderEthernet, kHeaderVlan, kHeaderIpv4, kHeaderTcp}},
    {11, {kHeaderEthernet, kHeaderIpv4, kHeaderTcp}},
    {13, {kHeaderEthernet, kHeaderIpv4, kHeaderUdp}}, // RTP behind the UDP header
    {14, {kHeaderEthernet, kHeaderVlan, kHeaderIpv4, kHeaderUdp}},
    {16, {kHeaderEthernet, kHeaderIpv6}},
    {17, {kHeaderEthernet, kHeaderIpv6, kHeaderUdp}},
    {18, {kHeaderEthernet, kHeaderIpv6, kHeaderTcp}},
    {19, {kHeaderEthernet, kHeaderVlan, kHeaderIpv6}},
    {20, {kHeaderEthernet, kHeaderVlan, kHeaderIpv6, kHeaderUdp}},
    {21, {kHeaderEthernet, kHeaderVlan, kHeaderIpv6, kHeaderTcp}},
};

// The processor's header codes, their sizes and kinds; the raw data header carries a custom
// frame's header, or, right behind the Ethernet header, the tags stacked outside its own.
constexpr uint16_t kRawDataHeader = 241;
struct DefinitionHeader {
    uint16_t code;
    size_t size;
    uint16_t kind;
};
constexpr uint16_t kEthernetCode = 32;
constexpr DefinitionHeader kDefinitionHeaders[] = {
    {kEthernetCode, 16, kHeaderEthernet},
    {33, 4, kHeaderPpp},
    {39, 136, kHeaderMpls},
    {40, 68, 0},
    {42, 16, kHeaderAtm},
    {48, 32, kHeaderIpv4},
    {49, 68, kHeaderIpv6},
    {50, 36, 0},
    {53, 48, 0},
    {64, 16, kHeaderUdp},
    {65, 32, kHeaderTcp},
    {66, 12, kHeaderIcmp},
    {67, 18, 0},
    {kRawDataHeader, 136, 0},
};
constexpr size_t kEthernetVlanFlag = 14;
constexpr size_t kIpv4Destination = 4, kIpv4Source = 8, kIpv4Netmask = 12, kIpv4Gateway = 16;

StreamEntry FromRecord(const Bytes& body, size_t at) {
    StreamEntry stream;
    stream.active = body[at + kRecordActive] != 0;
    stream.length = Get16(body, at + kRecordLength);
    const uint8_t protocol = body[at + kRecordProtocol];
    stream.protocol = protocol;
    for (const ProtocolHeaders& row : kProtocolHeaders) {
        if (row.protocol == protocol) {
            stream.headers = row.headers;
        }
    }
    if (stream.headers.empty()) {
        stream.headers = {kHeaderEthernet};
    }
    if (std::find(stream.headers.begin(), stream.headers.end(), kHeaderIpv4) !=
        stream.headers.end()) {
        stream.destination_ip = Get32(body, at + kRecordDestinationIp);
        stream.source_ip = Get32(body, at + kRecordSourceIp);
        stream.netmask = Get32(body, at + kRecordNetmask);
        stream.gateway = Get32(body, at + kRecordGateway);
    }
    ReadRecordFrameFields(stream.frame, body, at);
    if (IsRtpProtocol(protocol)) {
        stream.rtp_payload_type = body[at + kRecordRtpPayloadType];
    }
    if (protocol == kRawHeaderProtocol) {
        ReadRecordCustomHeader(stream.custom_header, body, at);
    }
    return stream;
}

void ApplyExtension(StreamEntry& stream, const Bytes& body, size_t at) {
    stream.rate = Get32(body, at + kExtensionRate);
    stream.custom_id = Get32(body, at + kExtensionCustomId);
    stream.custom_id_enabled = body[at + kExtensionCustomIdOn] != 0;
    ReadExtensionFields(stream.extension, body, at);
}

StreamEntry FromReport(const Bytes& report) {
    StreamEntry stream;
    const uint32_t control = Get32(report, kReportControl);
    stream.active = (control & kActiveBit) != 0;
    stream.length = Get32(report, kReportLength);
    stream.rate = Get32(report, kReportRate);
    // The card sets the bit for a definition or extension without a custom id; a stream whose
    // custom id is on signs with it, 0 included (a test's first stream takes id 0).
    stream.custom_id = Get32(report, kReportCustomId);
    stream.custom_id_enabled = (control & kNoCustomIdBit) == 0;
    const uint32_t count = std::min<uint32_t>(Get32(report, kReportHeaderCount), 32);
    size_t at = kReportHeaders + 2 * size_t{count};
    uint16_t previous = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t code = Get16(report, kReportHeaders + 2 * i);
        const bool stackedTags = code == kRawDataHeader && previous == kEthernetCode;
        previous = code;
        const auto* row =
            std::find_if(std::begin(kDefinitionHeaders), std::end(kDefinitionHeaders),
                         [code](const DefinitionHeader& header) { return header.code == code; });
        if (row == std::end(kDefinitionHeaders) || at + row->size > report.size()) {
            break;
        }
        if (row->kind == kHeaderEthernet) {
            stream.headers.push_back(kHeaderEthernet);
            if (report[at + kEthernetVlanFlag] != 0) {
                stream.headers.push_back(kHeaderVlan);
            }
        } else if (row->kind != 0) {
            stream.headers.push_back(row->kind);
        }
        ReadDefinitionHeaderFields(stream.frame, code, report.data() + at, row->size);
        if (stackedTags) {
            ReadDefinitionStackedTags(stream.frame, report.data() + at, row->size);
        } else if (code == kRawDataHeader) {
            ReadDefinitionCustomHeader(stream.custom_header, report.data() + at, row->size);
        }
        if (row->kind == kHeaderIpv4) {
            stream.destination_ip = Get32(report, at + kIpv4Destination);
            stream.source_ip = Get32(report, at + kIpv4Source);
            stream.netmask = Get32(report, at + kIpv4Netmask);
            stream.gateway = Get32(report, at + kIpv4Gateway);
        }
        at += row->size;
    }
    for (size_t i = 0; i < stream.variable_fields.size() && report.size() >= kReportHeaderCount;
         ++i) {
        stream.variable_fields[i] = ReadVariableField(report.data() + kReportVariableFields[i]);
    }
    return stream;
}

struct CardModel {
    uint16_t card_id;
    int32_t model;
};
constexpr int32_t kDelta110 = 40, kDelta110B = 68;
// The stream cards' models; the POS cards (0x50xx) are those of the stream-object family.
constexpr CardModel kStreamCards[] = {
    {0x200C, kDelta110}, {0x2003, 32}, {0x2008, 38}, {0x200F, 47}, {0x2022, 66}, {0x2023, 67},
    {0x2026, 69},        {0x2027, 70}, {0x2028, 71}, {0x2029, 72}, {0x202B, 74}, {0x301B, 59},
    {0x301C, 60},        {0x301D, 61}, {0x301E, 62}, {0x500A, 41}, {0x5013, 48}, {0x5014, 56},
    {0x5019, 57},        {0x501A, 58}, {0x501F, 65},
};
constexpr uint32_t kRevisionB = 0x40; // card flag of the B revision

// Bit times of the processor cards' ports, by model: gigabit, and 10-gigabit on the Psi cards.
struct ModelSpeed {
    int32_t first;
    int32_t last;
    double bit_time_ns;
};
constexpr ModelSpeed kModelSpeeds[] = {{47, 47, 1.0}, {66, 67, 0.1}, {69, 74, 1.0}};
constexpr double kGapBitTimes = 96.0;

constexpr int32_t kShortIdModels[] = {23, 24, 34, 43, 44};

// The Delta-160 family sends each stream at the frame rate of its extension, as many frames as
// its burst and multi-burst counts give, whatever gap and mode the port has.
constexpr int32_t kRatePacedModels[] = {32, 38};
constexpr double kSecondNs = 1e9;
constexpr double kCrcAndPreambleBytes = 12.0;
constexpr double kShortestGapBits = 96.0;

// The latency-per-stream histogram and its 100-byte records: the stream id, the latency sum
// (64 bits), minimum and maximum, in ticks of 100 ns (25 ns on the 40 MHz timestamp clock), the
// frames received and, as the frames arrive in order and once each, as many in sequence and
// none duplicated or lost. The sequence histogram's 20-byte records hold the stream id and the
// same four counts.
constexpr uint32_t kSequence = 1;
constexpr uint32_t kLatencyPerStream = 7;
constexpr size_t kLatencyRecord = 100;
constexpr size_t kRecordSum = 4, kRecordMinimum = 12, kRecordMaximum = 16, kRecordFrames = 20,
                 kRecordInSequence = 24;
constexpr size_t kSequenceRecord = 20;
constexpr size_t kSequenceFrames = 4, kSequenceInSequence = 8;
// The processor cards' combined per-stream histogram: 308-byte records with the stream id and
// the frames received and in sequence as 64-bit counts, upper word first.
constexpr uint32_t kComboPerStream = 16;
constexpr size_t kComboRecord = 308;
constexpr size_t kComboFrames = 20, kComboInSequence = 28;

// The jitter combination histogram of the voice-capable cards: the latency-per-stream record
// with the stream's jitter sum (64 bits, ticks) in place of the in-sequence and duplicated
// counts; consecutive frames differ by the device's jitter.
constexpr uint32_t kJitterCombo = 14;
constexpr size_t kRecordJitterSum = 24;

// The histograms that keep one record per stream received.
bool KeepsStreamRecords(uint32_t histogram) {
    return histogram == kLatencyPerStream || histogram == kSequence ||
           histogram == kComboPerStream || histogram == kJitterCombo;
}
constexpr int64_t kTickNs = 100, kTick40MHzNs = 25;
// The latency over time histogram: one record per bucket of the set-up's interval.
constexpr uint32_t kLatencyOverTime = 6;

// The extended counters (30 words; 24 on the Delta-110) and the multi-counter record (1218
// words) where they carry the port's signature frames, each a high and a low word.
constexpr size_t kExtendedWords = 30, kDelta110ExtendedWords = 24;
constexpr size_t kExtendedReceived = 18 * 4, kExtendedSent = 20 * 4;
constexpr size_t kMultiCounterSize = 4872;
constexpr size_t kMultiRequest = 8, kMultiCount = 8, kMultiSent = 24, kMultiReceived = 32;

constexpr uint32_t kPerStreamSelector = 4;
constexpr size_t kRtpCounterRecord = 24;
constexpr size_t kPerStreamEntry = 144;
constexpr uint32_t kMostPerStreamEntries = 1000;
} // namespace

uint32_t MakeStreamId(int32_t hub, int32_t slot, int32_t port, uint32_t index, int32_t model) {
    const bool short_layout = std::find(std::begin(kShortIdModels), std::end(kShortIdModels),
                                        model) != std::end(kShortIdModels);
    const int32_t upper = slot + (hub % 4) * 20 + (short_layout ? 0 : port * 32) + (hub / 4) * 256;
    return static_cast<uint32_t>(upper) << 16 | (index & 0xFFFF);
}

uint32_t AlternateKeyStreamId(uint32_t id) {
    return ((((id >> 1) & 0x1800000) | (id & 0x7F0000)) >> 8) | (id & 0xFF);
}

int32_t StreamCardModel(const Tbx50CardConfig& card) {
    for (const CardModel& row : kStreamCards) {
        if (row.card_id == card.card_id) {
            return row.model == kDelta110 && (card.flags & kRevisionB) != 0 ? kDelta110B
                                                                            : row.model;
        }
    }
    return 0;
}

void StreamTrafficSim::AttachTraffic(TrafficSim& traffic) {
    std::lock_guard lock(mutex_);
    traffic_ = &traffic;
}

int32_t StreamTrafficSim::ModelOf(const PortAddress& port) const {
    const Tbx50CardConfig* card = port.hub == 0 ? config_.FindTbx50Card(port.slot) : nullptr;
    return card != nullptr && port.port < card->ports ? StreamCardModel(*card) : 0;
}

StreamTrafficSim::PortStreams& StreamTrafficSim::Port(const PortAddress& port) {
    auto found = ports_.find(Key(port));
    if (found == ports_.end()) {
        PortStreams streams;
        streams.table = StreamTable(StreamLimitOfModel(ModelOf(port)));
        found = ports_.emplace(Key(port), std::move(streams)).first;
        SetModelSpeed(port);
    }
    return found->second;
}

const StreamTrafficSim::PortStreams* StreamTrafficSim::Find(const PortAddress& port) const {
    const auto found = ports_.find(Key(port));
    return found != ports_.end() ? &found->second : nullptr;
}

uint32_t StreamTrafficSim::IdOf(const PortAddress& sender, const StreamEntry& stream,
                                uint32_t index) const {
    if (stream.custom_id_enabled) {
        return stream.custom_id;
    }
    // The card signs its frames with its own hub, slot and port, whatever numbering the
    // library shows its callers.
    return MakeStreamId(sender.hub, sender.slot, sender.port, index, ModelOf(sender));
}

std::vector<uint64_t> StreamTrafficSim::Shares(const PortAddress& port, uint64_t frames) const {
    const PortStreams* streams = Find(port);
    return streams != nullptr ? ShareFrames(streams->table.Streams(), frames)
                              : std::vector<uint64_t>{};
}

void StreamTrafficSim::SetModelSpeed(const PortAddress& port) {
    const int32_t model = ModelOf(port);
    const auto* row = std::find_if(
        std::begin(kModelSpeeds), std::end(kModelSpeeds),
        [model](const ModelSpeed& speed) { return model >= speed.first && model <= speed.last; });
    std::optional<PortSettings> settings =
        traffic_ != nullptr ? traffic_->Settings(port) : std::nullopt;
    if (row == std::end(kModelSpeeds) || !settings || config_.FindCard(port.hub, port.slot)) {
        return; // a card line gives the port's speed
    }
    settings->bit_time_ns = row->bit_time_ns;
    settings->gap_ps = ToPicoseconds(kGapBitTimes * row->bit_time_ns);
    traffic_->Update(port, *settings);
}

void StreamTrafficSim::UpdateLength(const PortAddress& port) {
    const PortStreams* streams = Find(port);
    std::optional<PortSettings> settings =
        traffic_ != nullptr ? traffic_->Settings(port) : std::nullopt;
    if (streams == nullptr || !settings) {
        return;
    }
    // The mean length: the share each stream takes of a large number of frames.
    constexpr uint64_t kSample = 1000000;
    const std::vector<uint64_t> shares = Shares(port, kSample);
    double bytes = 0.0;
    for (size_t i = 0; i < shares.size(); ++i) {
        bytes += static_cast<double>(shares[i]) * streams->table.Streams()[i].length;
    }
    // A table of streams none of which is active leaves the port nothing to send.
    settings->no_active_stream = bytes == 0.0 && streams->table.Count() != 0;
    settings->length_of_streams = bytes != 0.0;
    // A stream's defined length is its frame without the CRC, as the port's length is.
    if (bytes != 0.0) {
        settings->length = static_cast<uint32_t>(std::round(bytes / static_cast<double>(kSample)));
    }
    settings->contents.stream_addresses = ActiveStreamAddresses(streams->table.Streams());
    traffic_->Update(port, *settings);
    PaceByStreamRates(port, settings->length, settings->bit_time_ns);
    PaceVoiceStreams(port, settings->length, settings->bit_time_ns);
}

void StreamTrafficSim::PaceVoiceStreams(const PortAddress& port, uint32_t length,
                                        double bit_time_ns) {
    const PortStreams* streams = Find(port);
    if (streams == nullptr || !IsVoiceCapableModel(ModelOf(port))) {
        return;
    }
    const std::optional<VoiceTransmit> voice =
        streams->voice_duration_ms != 0
            ? VoiceTransmitOf(streams->table.Streams(), streams->voice_duration_ms)
            : std::nullopt;
    if (!voice) {
        traffic_->SetPacing(port, std::nullopt); // the port sends as it is set
        return;
    }
    TrafficSim::Pacing pacing;
    pacing.mode = TransmitMode::kBurst;
    pacing.burst = static_cast<uint32_t>(
        std::min<uint64_t>(voice->frames, std::numeric_limits<uint32_t>::max()));
    pacing.bit_time_ns = bit_time_ns;
    pacing.gap_ps = GapForFrameRate(length, bit_time_ns, voice->frames_per_second);
    traffic_->SetPacing(port, pacing);
}

void StreamTrafficSim::PaceByStreamRates(const PortAddress& port, uint32_t length,
                                         double bit_time_ns) {
    const int32_t model = ModelOf(port);
    const PortStreams* streams = Find(port);
    if (streams == nullptr || std::find(std::begin(kRatePacedModels), std::end(kRatePacedModels),
                                        model) == std::end(kRatePacedModels)) {
        return;
    }
    // Every active stream needs its rate and count; until then the port runs as it is set.
    double rate = 0.0;
    uint64_t frames = 0;
    for (const StreamEntry& stream : streams->table.Streams()) {
        if (!stream.active) {
            continue;
        }
        if (stream.rate == 0 || stream.extension.burst_count == 0) {
            traffic_->SetPacing(port, std::nullopt);
            return;
        }
        rate += stream.rate;
        frames += uint64_t{stream.extension.burst_count} *
                  std::max<uint32_t>(stream.extension.multi_burst_count, 1);
    }
    if (frames == 0) {
        traffic_->SetPacing(port, std::nullopt);
        return;
    }
    // A rate beyond the line's sends with the shortest gap.
    const double frame_ns = (length + kCrcAndPreambleBytes) * 8.0 * bit_time_ns;
    const double gap_ns = std::max(kShortestGapBits * bit_time_ns, kSecondNs / rate - frame_ns);
    TrafficSim::Pacing pacing;
    pacing.mode = TransmitMode::kBurst;
    pacing.burst =
        static_cast<uint32_t>(std::min<uint64_t>(frames, std::numeric_limits<uint32_t>::max()));
    pacing.bit_time_ns = bit_time_ns;
    // The rate's gap in whole nanoseconds.
    pacing.gap_ps = static_cast<uint64_t>(std::lround(gap_ns)) * kPsPerNs;
    traffic_->SetPacing(port, pacing);
}

bool StreamTrafficSim::Forwarded(const PortAddress& receiver, const StreamEntry& stream) const {
    constexpr uint16_t kUntagged = 4096, kVlanIdMask = 0x0FFF;
    if (!multicast_filter_ || !IsMulticastGroup(stream.destination_ip)) {
        return true;
    }
    const uint16_t vlan = stream.frame.vlan_tagged
                              ? static_cast<uint16_t>(stream.frame.vlan_tag & kVlanIdMask)
                              : kUntagged;
    return multicast_filter_(receiver, stream.destination_ip, vlan);
}

StreamTrafficSim::PathFrames StreamTrafficSim::DeliveredByPath(const PortAddress& port) const {
    PathFrames delivered;
    if (traffic_ != nullptr) {
        for (const TrafficSim::Arrival& arrival : traffic_->Arrivals(port)) {
            delivered[{Key(arrival.from), arrival.dut.has_value()}] += arrival.frames;
        }
    }
    return delivered;
}

std::map<uint32_t, StreamTrafficSim::Latency>
StreamTrafficSim::Arrived(const PortAddress& port, const PathFrames* since) const {
    std::map<uint32_t, Latency> arrived;
    if (traffic_ == nullptr) {
        return arrived;
    }
    const PortStreams* own = Find(port);
    const bool alternate = own != nullptr && own->key_arrangement == 2;
    for (const TrafficSim::Arrival& arrival : traffic_->Arrivals(port)) {
        const PortStreams* sender = Find(arrival.from);
        if (sender == nullptr) {
            continue;
        }
        uint64_t frames = arrival.frames;
        if (since != nullptr) {
            const auto before = since->find({Key(arrival.from), arrival.dut.has_value()});
            frames -= before != since->end() ? std::min(before->second, frames) : 0;
        }
        const std::vector<uint64_t> shares = Shares(arrival.from, frames);
        for (size_t i = 0; i < shares.size(); ++i) {
            const StreamEntry& stream = sender->table.Streams()[i];
            if (shares[i] == 0 || (arrival.dut && !Forwarded(port, stream))) {
                continue;
            }
            uint32_t id = IdOf(arrival.from, stream, static_cast<uint32_t>(i + 1));
            id = alternate ? AlternateKeyStreamId(id) : id;
            if (own != nullptr && own->keys.Active()) {
                const std::optional<uint32_t> keyed =
                    own->keys.KeyedId(id, StreamFrameImage(stream));
                if (!keyed) {
                    continue;
                }
                id = *keyed;
            }
            Latency& latency = arrived[id];
            latency.frames += shares[i];
            if (arrival.dut) {
                latency.base_ns = arrival.dut->latency_ns;
                latency.jitter_ns = arrival.dut->jitter_ns;
            }
        }
    }
    return arrived;
}

bool StreamTrafficSim::TakeMessage(PortStreams& streams, uint16_t code, const Bytes& body) {
    StreamTable& table = streams.table;
    switch (code) {
    case kDefineStream: {
        // A definition gives the port its streams from the first on; those of an earlier
        // definition go (the port's default stream, an earlier run's streams).
        constexpr size_t kRecord = 104;
        if (body.empty() || body.size() % kRecord != 0 || body.size() / kRecord > table.Limit()) {
            return false;
        }
        table.Clear();
        for (size_t at = 0; at < body.size(); at += kRecord) {
            table.Define(table.Count() + 1, FromRecord(body, at));
        }
        return true;
    }
    case kModifyStream: {
        // A modify writes a defined stream, or the next one after the port's last stream.
        if (body.size() <= 2 + kRecordGateway) {
            return false;
        }
        const uint32_t index = Get16(body, 0);
        StreamEntry* stream = table.Find(index);
        if (stream == nullptr) {
            return index == table.Count() + 1 && table.Define(index, FromRecord(body, 2));
        }
        StreamEntry changed = FromRecord(body, 2);
        changed.rate = stream->rate;
        changed.custom_id = stream->custom_id;
        changed.custom_id_enabled = stream->custom_id_enabled;
        changed.extension = stream->extension;
        *stream = changed;
        return true;
    }
    case kCopyStreams: {
        // The record after the first stream and the count holds the steps of the copies; its
        // fields step those of the copied stream, whatever its own protocol selector says.
        constexpr size_t kSteps = 4;
        if (body.size() < kSteps + kRecordGateway + 4) {
            return false;
        }
        StreamSteps steps;
        steps.length = Get16(body, kSteps + kRecordLength);
        steps.destination_ip = Get32(body, kSteps + kRecordDestinationIp);
        steps.source_ip = Get32(body, kSteps + kRecordSourceIp);
        steps.netmask = Get32(body, kSteps + kRecordNetmask);
        steps.gateway = Get32(body, kSteps + kRecordGateway);
        ReadRecordStepFields(steps.frame, body, kSteps);
        return table.Copy(Get16(body, 0), Get16(body, 2), steps);
    }
    case kDefineExtension:
    case kModifyExtension: {
        const size_t at = code == kDefineExtension ? 0 : 2;
        StreamEntry* stream = body.size() >= at + kExtensionRecord
                                  ? table.Find(code == kDefineExtension ? 1 : Get16(body, 0))
                                  : nullptr;
        if (stream == nullptr) {
            return false;
        }
        ApplyExtension(*stream, body, at);
        return true;
    }
    case kCopyExtension: {
        // The record holds the steps of the copies' extensions from the stream's own.
        constexpr size_t kSteps = 4;
        if (body.size() < kSteps + kExtensionRecord) {
            return false;
        }
        StreamEntry step;
        ApplyExtension(step, body, kSteps);
        StreamSteps steps;
        steps.rate = step.rate;
        steps.custom_id = step.custom_id;
        return table.CopyExtension(Get16(body, 0), Get16(body, 2), steps, step.custom_id_enabled);
    }
    case kModifyArray: {
        const std::optional<ArrayChange> change = ParseArrayChange(body);
        return change &&
               table.SetField(change->first, change->count, change->field, change->values);
    }
    default:
        return false;
    }
}

std::optional<Bytes> StreamTrafficSim::Answer(const PortAddress& port, uint16_t code,
                                              const Bytes& body, bool& error) {
    std::lock_guard lock(mutex_);
    if (ModelOf(port) == 0) {
        return std::nullopt;
    }
    PortStreams& streams = Port(port);
    switch (code) {
    case kClearStreams:
        streams.table.Clear();
        UpdateLength(port);
        return std::nullopt; // the message card forgets its own streams too
    case kDefineStream:
    case kModifyStream:
    case kCopyStreams:
    case kDefineExtension:
    case kModifyExtension:
    case kCopyExtension:
    case kModifyArray:
        error = !TakeMessage(streams, code, body);
        UpdateLength(port);
        return Bytes{};
    case kProcessorDefine:
    case kProcessorModify: {
        // Definitions of streams past the table's limit are refused before the processor takes
        // any of the message.
        const std::vector<uint32_t> named = ProcessorStreams::NamedStreams(code, body);
        const uint32_t limit = streams.table.Limit();
        if (std::any_of(named.begin(), named.end(), [limit](uint32_t n) { return n > limit; })) {
            error = true;
            return Bytes{};
        }
        return std::nullopt;
    }
    case kProcessorCopies: {
        // Copies that would pass the table's limit are refused before the processor takes them.
        const uint64_t last = uint64_t{Get32(body, 4)} + Get32(body, 0);
        if (body.size() < 8 || last > streams.table.Limit()) {
            error = true;
            return Bytes{};
        }
        return std::nullopt;
    }
    case kReadExtension: {
        // The extension of one stream: the frame rate, custom id, burst layout, start offset and
        // checks the table keeps, the rest 0.
        const StreamEntry* stream = body.size() >= 4 ? streams.table.Find(Get32(body, 0)) : nullptr;
        if (stream == nullptr) {
            error = true;
            return Bytes{};
        }
        Bytes reply(kExtensionRecord);
        WriteExtensionFields(stream->extension, reply, 0);
        Put32(reply, kExtensionRate, stream->rate);
        Put32(reply, kExtensionCustomId, stream->custom_id);
        reply[kExtensionCustomIdOn] = stream->custom_id_enabled ? 1 : 0;
        return reply;
    }
    case kRtpCounters: {
        // The voice counters, 24 bytes a voice (RTP) stream: its index and the frames it sent
        // since the port's counters were cleared, for as many voice streams as asked.
        const std::vector<uint64_t> sent = TransmittedPerStream(port);
        const std::vector<StreamEntry>& defined = streams.table.Streams();
        const size_t asked = body.size() >= 4 ? Get32(body, 0) : 0;
        Bytes reply;
        for (size_t i = 0;
             i < defined.size() && i < sent.size() && reply.size() < kRtpCounterRecord * asked;
             ++i) {
            if (!IsRtpProtocol(defined[i].protocol)) {
                continue;
            }
            Bytes entry(kRtpCounterRecord);
            Put32(entry, 0, static_cast<uint32_t>(i + 1));
            Put32(entry, 4, static_cast<uint32_t>(sent[i]));
            reply.insert(reply.end(), entry.begin(), entry.end());
        }
        return reply;
    }
    case kStreamCount: {
        Bytes reply(4);
        Put32(reply, 0, streams.table.Count());
        return reply;
    }
    case kPerStreamCounters:
        // The statistics message with the per-stream selector; other selectors are the card's.
        if (Get32(body, 0) != kPerStreamSelector) {
            return std::nullopt;
        }
        return PerStreamCounters(port, body, error);
    case kExtendedCounters:
        // A port that sends streams or receives them counts their signature frames; the
        // others leave the counters to the card.
        if (streams.table.Count() == 0 && Arrived(port).empty()) {
            return std::nullopt;
        }
        return SignatureCounters(port, false, body);
    case kMultiCounters:
        return SignatureCounters(port, true, body);
    case kVoiceTestSetup:
        streams.voice_duration_ms = Get32(body, 0);
        UpdateLength(port);
        return std::nullopt; // the card keeps it for its read-back
    case kKeyHash:
        streams.key_arrangement = Get32(body, 0);
        return std::nullopt;
    case kAlternateKey:
        streams.keys.TakeKey(body);
        return std::nullopt; // the card keeps it for its read-back
    case kTriggerConfig:
        streams.keys.TakeTrigger(body);
        return std::nullopt;
    case kHardware:
        streams.clock_40mhz = !body.empty() && body[0] == 1;
        return std::nullopt;
    case kHistogramSetUp:
        streams.histogram = Get32(body, 0);
        for (size_t i = 0; i < streams.bounds.size(); ++i) {
            streams.bounds[i] = Get32(body, 4 + 4 * i);
        }
        streams.interval_ms = Get32(body, 4);
        streams.histogram_running = false;
        return std::nullopt; // the card's own set-up goes on
    case kHistogramStart:
        streams.at_start = Arrived(port);
        streams.delivered_at_start = DeliveredByPath(port);
        streams.started_ns = Now();
        streams.histogram_running = true;
        return std::nullopt;
    case kHistogramActive: {
        // The latency per stream has a record for every stream id received, latency over time
        // one for every bucket elapsed; the other histograms keep none.
        Bytes reply(8);
        Put32(reply, 0, streams.histogram);
        if (KeepsStreamRecords(streams.histogram)) {
            Put32(reply, 4, static_cast<uint32_t>(Arrived(port).size()));
        } else if (streams.histogram == kRawTagKind) {
            Put32(reply, 4, RawTagCount(Captured(port), RawTagCapacity(ModelOf(port))));
        } else if (streams.histogram == kLatencyOverTime && streams.histogram_running) {
            Put32(reply, 4,
                  LatencyIntervals::Count(IntervalSource(port, streams), streams.started_ns, Now(),
                                          streams.interval_ms));
        }
        return reply;
    }
    case kHistogramRecords:
        if (streams.histogram == kRawTagKind) {
            return RawTagRecords(Captured(port), RawTagCapacity(ModelOf(port)), Get32(body, 0),
                                 Get32(body, 4));
        }
        if (streams.histogram == kLatencyOverTime && streams.histogram_running) {
            return LatencyIntervals::Records(IntervalSource(port, streams), streams.started_ns,
                                             Now(), streams.interval_ms, Get32(body, 0),
                                             Get32(body, 4));
        }
        return KeepsStreamRecords(streams.histogram) ? HistogramRecords(port, body) : Bytes{};
    default:
        return std::nullopt;
    }
}

int64_t StreamTrafficSim::Now() const {
    return traffic_ != nullptr ? traffic_->Clock().NowNs() : 0;
}

LatencyIntervalSource StreamTrafficSim::IntervalSource(const PortAddress& port,
                                                       const PortStreams& streams) const {
    LatencyIntervalSource source;
    source.tick_ns = streams.clock_40mhz ? kTick40MHzNs : kTickNs;
    if (traffic_ == nullptr) {
        source.received = [](int64_t) { return uint64_t{0}; };
        return source;
    }
    source.received = [this, port](int64_t at) { return traffic_->CountersAt(port, at)[kRx]; };
    for (const TrafficSim::Arrival& arrival : traffic_->Arrivals(port)) {
        if (arrival.dut) {
            source.latency_ns = std::max(source.latency_ns, arrival.dut->latency_ns);
            source.jitter_ns = std::max(source.jitter_ns, arrival.dut->jitter_ns);
        }
    }
    return source;
}

void StreamTrafficSim::ResetLatencyCounters(const PortAddress& port) {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(Key(port));
    if (found != ports_.end() && found->second.histogram_running) {
        found->second.at_start = Arrived(port);
        found->second.delivered_at_start = DeliveredByPath(port);
        found->second.started_ns = Now();
    }
}

bool StreamTrafficSim::TakesQuietly(const PortAddress& port, uint16_t code) const {
    // The latency option of the histograms (how a card measures latency) changes nothing here.
    return (code == kHistogramSetUp || code == kHistogramStart || code == kLatencyOption) &&
           ModelOf(port) != 0;
}

void StreamTrafficSim::TakeDefinitions(const PortAddress& port, uint16_t code, const Bytes& body,
                                       const ReportOf& report) {
    std::lock_guard lock(mutex_);
    if (ModelOf(port) == 0) {
        return;
    }
    StreamTable& table = Port(port).table;
    if (code == kProcessorDefine) {
        table.Clear(); // a definition message starts the port's streams afresh
    }
    for (uint32_t stream : ProcessorStreams::NamedStreams(code, body)) {
        ReportedStream reported = report(stream);
        if (!reported.definition.empty()) {
            // Streams skipped on the way are defined empty, as the card reports them.
            while (table.Count() + 1 < stream && table.Define(table.Count() + 1, StreamEntry{})) {
            }
            StreamEntry entry = FromReport(reported.definition);
            entry.extension_headers = std::move(reported.extension_headers);
            // A stream modified keeps the array fields its report does not carry (the VC a
            // stream of an ATM port is bound to).
            if (const StreamEntry* before = table.Find(stream)) {
                entry.kept = before->kept;
            }
            table.Define(stream, entry);
        }
    }
    UpdateLength(port);
}

Bytes StreamTrafficSim::PerStreamCounters(const PortAddress& port, const Bytes& body,
                                          bool& error) const {
    const PortStreams* streams = Find(port);
    const uint32_t first = Get32(body, 4);
    const uint32_t count = Get32(body, 8);
    const uint32_t defined = streams != nullptr ? streams->table.Count() : 0;
    if (body.size() < 12 || first == 0 || count == 0 || count > kMostPerStreamEntries ||
        first > defined || count > defined - first + 1) {
        error = true;
        return Bytes{};
    }
    const uint64_t sent = traffic_ != nullptr ? traffic_->Counters(port)[kTx] : 0;
    const std::vector<uint64_t> shares = Shares(port, sent);
    Bytes reply(4 + kPerStreamEntry * count);
    Put32(reply, 0, count);
    for (uint32_t k = 0; k < count; ++k) {
        Put64(reply, 4 + kPerStreamEntry * k, shares[first - 1 + k]);
    }
    return reply;
}

Bytes StreamTrafficSim::SignatureCounters(const PortAddress& port, bool multi,
                                          const Bytes& body) const {
    const CounterSet counters = traffic_ != nullptr ? traffic_->Counters(port) : CounterSet{};
    if (multi) {
        Bytes reply(kMultiCounterSize);
        std::copy_n(body.begin(), std::min(body.size(), kMultiRequest), reply.begin());
        Put64(reply, kMultiCount, counters[kTx]);
        Put64(reply, kMultiSent, counters[kTx]);
        Put64(reply, kMultiReceived, counters[kRx]);
        return reply;
    }
    const int32_t model = ModelOf(port);
    Bytes reply(
        4 * (model == kDelta110 || model == kDelta110B ? kDelta110ExtendedWords : kExtendedWords));
    Put64(reply, kExtendedReceived, counters[kRx]);
    Put64(reply, kExtendedSent, counters[kTx]);
    return reply;
}

namespace {

// Where the 16 bucket counters lie in a latency-per-stream record.
constexpr size_t kRecordDistribution = 36;

} // namespace

// The stream's frames over the buckets.
void StreamTrafficSim::PutDistribution(Bytes& record, const std::array<uint32_t, 16>& bounds,
                                       const Latency& latency, int64_t tick) {
    if (latency.frames == 0) {
        return;
    }
    const std::array<uint64_t, 16> counts =
        SpreadOverBuckets(bounds, latency.frames, latency.base_ns / tick, latency.jitter_ns / tick);
    for (size_t i = 0; i < counts.size(); ++i) {
        Put32(record, kRecordDistribution + 4 * i, static_cast<uint32_t>(counts[i]));
    }
}

Bytes StreamTrafficSim::HistogramRecords(const PortAddress& port, const Bytes& body) const {
    const PortStreams* streams = Find(port);
    const std::map<uint32_t, Latency> arrived =
        Arrived(port, streams->histogram_running ? &streams->delivered_at_start : nullptr);
    const int64_t tick = streams->clock_40mhz ? kTick40MHzNs : kTickNs;
    const uint32_t first = Get32(body, 0);
    const uint32_t count = Get32(body, 4);
    const bool sequence = streams->histogram == kSequence;
    const bool combined = streams->histogram == kComboPerStream;
    const size_t size = sequence ? kSequenceRecord : combined ? kComboRecord : kLatencyRecord;
    Bytes reply;
    uint32_t index = 0;
    for (const auto& [id, latency] : arrived) {
        if (index++ < first || reply.size() >= size * count) {
            continue;
        }
        const auto frames = static_cast<uint32_t>(latency.frames);
        if (sequence) {
            Bytes record(kSequenceRecord);
            Put32(record, 0, id);
            Put32(record, kSequenceFrames, frames);
            Put32(record, kSequenceInSequence, frames);
            reply.insert(reply.end(), record.begin(), record.end());
            continue;
        }
        if (combined) {
            Bytes record(kComboRecord);
            Put32(record, 0, id);
            Put64(record, kComboFrames, latency.frames);
            Put64(record, kComboInSequence, latency.frames);
            reply.insert(reply.end(), record.begin(), record.end());
            continue;
        }
        Bytes record(kLatencyRecord);
        Put32(record, 0, id);
        PutDistribution(record, streams->bounds, latency, tick);
        if (latency.frames != 0) {
            const int64_t base = latency.base_ns / tick;
            const int64_t jitter = latency.jitter_ns / tick;
            Put64(record, kRecordSum, latency.frames * static_cast<uint64_t>(base));
            Put32(record, kRecordMinimum,
                  static_cast<uint32_t>(std::max<int64_t>(0, base - jitter)));
            Put32(record, kRecordMaximum, static_cast<uint32_t>(base + jitter));
        }
        Put32(record, kRecordFrames, frames);
        if (streams->histogram == kJitterCombo) {
            const uint64_t steps = latency.frames != 0 ? latency.frames - 1 : 0;
            Put64(record, kRecordJitterSum,
                  steps * static_cast<uint64_t>(latency.jitter_ns / tick));
        } else {
            Put32(record, kRecordInSequence, frames);
        }
        reply.insert(reply.end(), record.begin(), record.end());
    }
    return reply;
}

std::vector<CapturedStream> StreamTrafficSim::Captured(const PortAddress& port) const {
    const PortStreams* streams = Find(port);
    const int64_t tick = streams->clock_40mhz ? kTick40MHzNs : kTickNs;
    std::vector<CapturedStream> captured;
    if (!streams->histogram_running) {
        return captured; // a capture holds nothing before it starts
    }
    for (const auto& [id, latency] : Arrived(port, &streams->delivered_at_start)) {
        const auto before = streams->at_start.find(id);
        const uint64_t earlier = before != streams->at_start.end() ? before->second.frames : 0;
        if (latency.frames > 0) {
            captured.push_back(
                {id, latency.frames, earlier, latency.base_ns / tick, latency.jitter_ns / tick});
        }
    }
    return captured;
}

std::vector<StreamEntry> StreamTrafficSim::Streams(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const PortStreams* streams = Find(port);
    return streams != nullptr ? streams->table.Streams() : std::vector<StreamEntry>{};
}

uint32_t StreamTrafficSim::StreamCount(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const PortStreams* streams = Find(port);
    return streams != nullptr ? streams->table.Count() : 0;
}

std::vector<uint32_t> StreamTrafficSim::StreamIds(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> ids;
    if (const PortStreams* streams = Find(port)) {
        for (size_t i = 0; i < streams->table.Count(); ++i) {
            ids.push_back(IdOf(port, streams->table.Streams()[i], static_cast<uint32_t>(i + 1)));
        }
    }
    return ids;
}

std::vector<uint64_t> StreamTrafficSim::TransmittedPerStream(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    return Shares(port, traffic_ != nullptr ? traffic_->Counters(port)[kTx] : 0);
}

std::map<uint32_t, uint64_t> StreamTrafficSim::ReceivedPerStream(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    std::map<uint32_t, uint64_t> received;
    for (const auto& [id, latency] : Arrived(port)) {
        received[id] = latency.frames;
    }
    return received;
}

} // namespace chassis_sim
