#include "atm_calls.h"

#include "atm_link.h"
#include "cards/big_endian.h"
#include "structure_records.h"
#include "traffic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace chassis_sim {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr char kDone[] = "\r\n>>";
constexpr int64_t kNsPerMs = 1000000;
constexpr double kNsPerSecond = 1e9;
constexpr int64_t kNsPerTick = 100; // the card's times are in 100-ns units

// Wire codes of the transfers the call model takes.
enum CallCode : int32_t {
    kConnParamsReset = 0x11,
    kConnection = 0x12,
    kConnCopy = 0x13,
    kCallAddrList = 0x17,
    kConnModifyArray = 0x1B,
    kConnModify = 0x1C,
    kUniParams = 0x1A,
    kConn64Info = 0x2C,
    kConn64Summary = 0x2D,
    kConnectionEx = 0x38,
    kSigEmulatorReset = 0x60,
    kSigEmulatorInfo = 0x61,
    kSigEmulatorTeardown = 0x62,
    kUniRestart = 0xB0,
};

// Connections a port keeps (indexes 0 to 65535) and entries one information request answers.
constexpr uint32_t kMostConnections = 0x10000;
constexpr uint32_t kMostInfoEntries = 512;

// The connection record's fields, by their parameter id (ATM_CALL_PARAM_*): offset and width in
// the wire body, which has the record's layout.
struct Field {
    size_t offset;
    size_t width;
};
constexpr Field kConnectionFields[] = {
    {4, 1},  {5, 1},  {8, 4},  {12, 4}, {16, 4}, {20, 4}, {24, 4}, {28, 2},
    {30, 2}, {32, 1}, {33, 1}, {34, 1}, {35, 1}, {36, 1}, {40, 4}, {44, 4},
    {48, 4}, {52, 4}, {56, 4}, {60, 4}, {64, 4}, {68, 4},
};
constexpr size_t kConnectionBytes = 76;
constexpr uint32_t kAddressIndexField = 8;
constexpr uint32_t kLengthTypeField = 10;
constexpr uint32_t kStopOnErrorField = 11;
constexpr uint32_t kStartDelayField = 14;
constexpr uint32_t kCountLimitField = 15;
constexpr uint32_t kLengthField = 16;
constexpr uint32_t kGapField = 18;

// UNI parameters: T303 in 10-ms units, and the card's value when none was set.
constexpr size_t kUniT303At = 4;
constexpr uint32_t kDefaultT303 = 400;
constexpr int64_t kNsPerTimerUnit = 10 * kNsPerMs;

// The address list block: start index, count, then 128 addresses.
constexpr size_t kAddressesAt = 4;
constexpr size_t kAddressBytes = 20;
constexpr uint32_t kAddressesPerBlock = 128;

// Signalling emulator information: two counters of the card's own, then the busy count.
constexpr size_t kEmulatorInfoLength = 12;
constexpr uint32_t kEmulatorCounterBase = 9200;

// The connection summary (23 words) and a connection information entry.
constexpr size_t kSummaryLength = 92;
constexpr size_t kInfoHeader = 8;
constexpr size_t kInfoEntry = 84;

uint32_t GetField(const Bytes& body, uint32_t id) {
    const Field& field = kConnectionFields[id];
    switch (field.width) {
    case 1:
        return body[field.offset];
    case 2:
        return GetBE16(body, field.offset);
    default:
        return GetBE32(body, field.offset);
    }
}

void PutField(Bytes& body, uint32_t id, uint32_t value) {
    const Field& field = kConnectionFields[id];
    switch (field.width) {
    case 1:
        body[field.offset] = static_cast<uint8_t>(value);
        break;
    case 2:
        PutBE16(body, field.offset, value);
        break;
    default:
        PutBE32(body, field.offset, value);
    }
}

bool IsField(uint32_t id) { return id < std::size(kConnectionFields); }

AtmCallPattern PatternOf(const Bytes& body) {
    AtmCallPattern pattern;
    pattern.address_index = GetField(body, kAddressIndexField);
    pattern.length_type = static_cast<uint8_t>(GetField(body, kLengthTypeField));
    pattern.stop_on_error = GetField(body, kStopOnErrorField) != 0;
    pattern.start_delay_us = GetField(body, kStartDelayField);
    pattern.count_limit = GetField(body, kCountLimitField);
    pattern.length_us = GetField(body, kLengthField);
    pattern.gap_us = GetField(body, kGapField);
    return pattern;
}

// The range [first, first + count) cut to the connections a port can keep.
uint32_t CountWithin(uint32_t first, uint32_t count) {
    return first >= kMostConnections ? 0 : std::min(count, kMostConnections - first);
}

void PutTicks(Bytes& reply, size_t at, int64_t ns) {
    const auto ticks = static_cast<uint64_t>(std::max<int64_t>(ns, 0) / kNsPerTick);
    PutBE32(reply, at, static_cast<uint32_t>(ticks)); // low half first
    PutBE32(reply, at + 4, static_cast<uint32_t>(ticks >> 32));
}

std::string UploadReply(int32_t hub, int32_t slot, int32_t port, int32_t code, const Bytes& bytes) {
    char head[32];
    std::snprintf(head, sizeof head, "EUL %02x %02x %02x ", static_cast<unsigned>(hub),
                  static_cast<unsigned>(slot), static_cast<unsigned>(port));
    return head + FormatStructureRecord(code, bytes) + "\r\n\r\n>>";
}

// Sets the connections [first, first + count) from `value(k)` for k = 0 ...; connections the
// port does not have are left out.
template <typename Value>
void ModifyConnections(std::map<uint32_t, Bytes>& connections, uint32_t id, uint32_t first,
                       uint32_t count, Value value) {
    for (uint32_t k = 0; k < CountWithin(first, count); ++k) {
        const auto it = connections.find(first + k);
        if (it != connections.end()) {
            PutField(it->second, id, value(k));
        }
    }
}

} // namespace

AtmCallPorts::AtmCallPorts(TrafficSim& traffic, const ChassisConfig& config)
    : config_(&config), traffic_(&traffic) {
    traffic.AddRunListener(
        [this](const PortAddress& port, bool started, int64_t at) { NoteRun(port, started, at); });
}

bool AtmCallPorts::IsSignallingPort(int32_t hub, int32_t slot) const {
    const CardConfig* card = config_ != nullptr ? config_->FindCard(hub, slot) : nullptr;
    return card != nullptr && card->port_letter == 'S';
}

void AtmCallPorts::NoteRun(const PortAddress& port, bool started, int64_t at) {
    if (port.port != 0 || !IsSignallingPort(port.hub, port.slot)) {
        return;
    }
    std::lock_guard lock(mutex_);
    Port& kept = ports_[{port.hub, port.slot}];
    if (started) {
        kept.run_start = at;
        kept.run_end.reset();
        kept.run.reset();
    } else if (kept.run) {
        kept.run->End(at);
    } else if (kept.run_start && !kept.run_end) {
        kept.run_end = at;
    }
}

AtmCallRunSettings AtmCallPorts::Settings(ChassisState& state, int32_t hub, int32_t slot,
                                          int64_t start) const {
    AtmCallRunSettings settings;
    settings.start_ns = start;
    const std::optional<Bytes> uni = state.Load(hub, slot, 0, kUniParams);
    const uint32_t t303 =
        uni && uni->size() >= kUniT303At + 4 ? GetBE32(*uni, kUniT303At) : kDefaultT303;
    settings.unanswered_ns = 2 * int64_t{t303} * kNsPerTimerUnit;
    for (const AtmSwitchPortConfig& ingress : config_->atm_switch_ports) {
        if (ingress.port == PortAddress{hub, slot, 0}) {
            settings.ingress.service_ns =
                ingress.call_rate > 0.0 ? std::llround(kNsPerSecond / ingress.call_rate) : 0;
            settings.ingress.queue = ingress.queue;
            settings.ingress.latency_ns = ingress.latency_ns;
        }
    }
    return settings;
}

AtmCallAnswer AtmCallPorts::AnswerOf(ChassisState& state, const Port& caller, int32_t hub,
                                     int32_t slot, uint32_t address_index, int64_t now) const {
    AtmCallAnswer answer;
    const bool silent =
        std::any_of(config_->atm_switch_ports.begin(), config_->atm_switch_ports.end(),
                    [&](const AtmSwitchPortConfig& ingress) {
                        return ingress.silent && ingress.port == PortAddress{hub, slot, 0};
                    });
    // A SETUP the switch never gets (its SAAL link down) or never answers times out twice.
    if (silent || !AtmSaalUp(state, hub, slot, now)) {
        answer.unanswered = true;
        return answer;
    }
    const auto address = caller.addresses.find(address_index);
    const std::optional<PortAddress> called =
        address == caller.addresses.end()
            ? std::nullopt
            : AtmPortOfAddress(*config_, state, now, address->second.data());
    answer.connects = false;
    answer.location = kLocationPrivateLocal;
    if (!called) {
        answer.cause = kCauseUnassignedNumber;
        return answer;
    }
    if (!AtmSaalUp(state, called->hub, called->slot, now)) {
        answer.cause = kCauseDestOutOfOrder;
        return answer;
    }
    for (const AtmRefusalConfig& refusal : config_->atm_refusals) {
        if (refusal.port == *called) {
            answer.cause = refusal.cause;
            answer.location = refusal.location;
            return answer;
        }
    }
    answer.connects = true;
    answer.location = 0;
    return answer;
}

const AtmCallRun* AtmCallPorts::Run(ChassisState& state, int32_t hub, int32_t slot, int64_t now) {
    Port& port = ports_[{hub, slot}];
    if (port.run_start) {
        std::map<uint32_t, AtmCallPattern> patterns;
        for (const auto& [index, body] : port.connections) {
            patterns[index] = PatternOf(body);
        }
        AtmCallRunSettings settings = Settings(state, hub, slot, *port.run_start);
        settings.teardown = port.teardown;
        port.run.emplace(settings, patterns, [&](uint32_t address_index) {
            return AnswerOf(state, port, hub, slot, address_index, now);
        });
        if (port.run_end) {
            port.run->End(*port.run_end);
        }
        port.run_start.reset();
        port.run_end.reset();
    }
    return port.run ? &*port.run : nullptr;
}

void AtmCallPorts::Set(ChassisState& state, int32_t hub, int32_t slot, int32_t code,
                       const Bytes& body, int64_t now) {
    Port& port = ports_[{hub, slot}];
    auto& connections = port.connections;
    switch (code) {
    case kConnection:
    case kConnectionEx: {
        const uint32_t index = GetBE32(body, 0);
        if (index < kMostConnections) {
            Bytes kept = body;
            kept.resize(kConnectionBytes, 0);
            connections[index] = kept;
        }
        break;
    }
    case kConnCopy: {
        // The source goes into each of the count connections from the target on.
        const auto source = connections.find(GetBE32(body, 0));
        const uint32_t target = GetBE32(body, 4);
        if (source != connections.end()) {
            const Bytes copied = source->second;
            for (uint32_t k = 0; k < CountWithin(target, GetBE32(body, 8)); ++k) {
                Bytes& entry = connections[target + k];
                entry = copied;
                PutBE32(entry, 0, target + k);
            }
        }
        break;
    }
    case kConnModify: {
        // Connection source + k gets the source's value plus k times the delta.
        const uint32_t source = GetBE32(body, 0), id = GetBE32(body, 8);
        const auto delta = static_cast<int32_t>(GetBE32(body, 12));
        const auto it = connections.find(source);
        if (it != connections.end() && IsField(id) && source < kMostConnections) {
            const uint32_t base = GetField(it->second, id);
            ModifyConnections(connections, id, source + 1, GetBE32(body, 4), [&](uint32_t k) {
                return base + static_cast<uint32_t>(static_cast<int64_t>(k + 1) * delta);
            });
        }
        break;
    }
    case kConnModifyArray: {
        // Connections source ... source + count - 1 take the values in turn.
        const uint32_t source = GetBE32(body, 0), id = GetBE32(body, 8);
        const uint32_t width = GetBE32(body, 12);
        if (!IsField(id) || width == 0 || width > 4 || body.size() < 16) {
            break;
        }
        const uint32_t values = static_cast<uint32_t>((body.size() - 16) / width);
        ModifyConnections(connections, id, source, std::min(GetBE32(body, 4), values),
                          [&](uint32_t k) {
                              uint32_t value = 0;
                              for (uint32_t b = 0; b < width; ++b) {
                                  value = (value << 8) | body[16 + k * width + b];
                              }
                              return value;
                          });
        break;
    }
    case kConnParamsReset:
        connections.clear();
        break;
    case kCallAddrList: {
        const uint32_t start = GetBE16(body, 0);
        const uint32_t count = std::min(GetBE16(body, 2), kAddressesPerBlock);
        for (uint32_t k = 0; k < count && kAddressesAt + (k + 1) * kAddressBytes <= body.size();
             ++k) {
            Address& address = port.addresses[start + k];
            std::copy_n(body.begin() +
                            static_cast<std::ptrdiff_t>(kAddressesAt + k * kAddressBytes),
                        kAddressBytes, address.begin());
        }
        break;
    }
    case kSigEmulatorTeardown:
        port.teardown = !body.empty() && body[0] != 0;
        break;
    case kSigEmulatorReset: {
        const AtmCallRun* run = Run(state, hub, slot, now);
        port.reset_calls = run != nullptr ? run->Held(now) : 0;
        port.reset_at = now;
        port.run.reset();
        break;
    }
    case kUniRestart:
        port.run_start.reset();
        port.run.reset();
        break;
    default:
        break;
    }
}

Bytes AtmCallPorts::Summary(ChassisState& state, int32_t hub, int32_t slot, const Bytes& request,
                            int64_t now) {
    const uint32_t first = GetBE32(request, 0), count = GetBE32(request, 4);
    const AtmCallRun* run = Run(state, hub, slot, now);
    const AtmCallSummary summary =
        run != nullptr ? run->Summary(first, count, now) : AtmCallSummary{};
    Bytes reply(kSummaryLength, 0);
    PutBE32(reply, 0, first);
    PutBE32(reply, 4, count);
    PutBE32(reply, 8, summary.attempted);
    PutBE32(reply, 12, summary.established);
    PutBE32(reply, 16, summary.failed);
    PutBE32(reply, 20, 0); // calls the network released: none in this model
    PutBE32(reply, 24, summary.in_progress);
    PutTicks(reply, 28, summary.min_setup);
    PutTicks(reply, 36, summary.max_setup);
    PutTicks(reply, 44, summary.setup_sum);
    PutTicks(reply, 76, summary.to_last_connect);
    PutBE32(reply, 84, summary.first_failed);
    PutBE32(reply, 88, summary.first_outstanding);
    return reply;
}

Bytes AtmCallPorts::ConnectionInfo(ChassisState& state, int32_t hub, int32_t slot,
                                   const Bytes& request, int64_t now) {
    const uint32_t first = GetBE32(request, 0);
    const uint32_t count = std::min(CountWithin(first, GetBE32(request, 4)), kMostInfoEntries);
    const AtmCallRun* run = Run(state, hub, slot, now);
    const Port& port = ports_[{hub, slot}];
    Bytes reply(kInfoHeader, 0);
    uint32_t found = 0;
    for (uint32_t index = first; index < first + count; ++index) {
        AtmConnectionInfo info;
        const bool known =
            (run != nullptr && run->Info(index, now, info)) || port.connections.count(index) != 0;
        if (!known) {
            continue;
        }
        // The card's own word, then index and call counts, state, location and cause.
        Bytes entry(kInfoEntry, 0);
        PutBE32(entry, 4, index);
        PutBE32(entry, 8, info.attempted);
        PutBE32(entry, 12, info.established);
        PutBE32(entry, 16, info.failed);
        entry[24] = info.state;
        entry[26] = info.location;
        entry[27] = info.cause;
        reply.insert(reply.end(), entry.begin(), entry.end());
        ++found;
    }
    PutBE32(reply, 0, found);
    return reply;
}

Bytes AtmCallPorts::EmulatorInfo(int32_t hub, int32_t slot, int64_t now) {
    const Port& port = ports_[{hub, slot}];
    const int64_t cleared = (now - port.reset_at) / (kAtmCallClearMs * kNsPerMs);
    const uint32_t busy =
        cleared >= port.reset_calls ? 0 : port.reset_calls - static_cast<uint32_t>(cleared);
    Bytes info(kEmulatorInfoLength, 0);
    PutBE32(info, 0, kEmulatorCounterBase);
    PutBE32(info, 4, kEmulatorCounterBase + 1);
    PutBE32(info, 8, busy);
    return info;
}

std::optional<std::string> AtmCallPorts::Answer(ChassisState& state, const AtmTransfer& transfer) {
    if (config_ == nullptr) {
        return std::nullopt;
    }
    for (const int32_t slot : transfer.slots) {
        if (!IsSignallingPort(transfer.hub, slot)) {
            return std::nullopt;
        }
    }
    const Bytes& data = *transfer.data;
    const int64_t now = traffic_->Clock().NowNs();
    std::lock_guard lock(mutex_);
    // A run places the calls of the connections it started with, as the links stood then: work
    // out every run started since the last transfer before this one changes anything.
    for (const auto& [key, port] : ports_) {
        if (port.run_start) {
            Run(state, key.first, key.second, now);
        }
    }
    const int32_t code = transfer.code;
    if (!transfer.upload) {
        const bool command =
            code == kConnParamsReset || code == kSigEmulatorReset || code == kUniRestart;
        const bool record = code == kConnection || code == kConnectionEx || code == kConnCopy ||
                            code == kConnModify || code == kConnModifyArray ||
                            code == kCallAddrList || code == kSigEmulatorTeardown;
        // An empty record asks the card to read a set back.
        if (!command && !(record && !data.empty())) {
            return std::nullopt;
        }
        for (const int32_t slot : transfer.slots) {
            Set(state, transfer.hub, slot, code, data, now);
        }
        // The card keeps the other sets as it keeps every set; a UNI restart is answered with
        // the switch's acknowledgement.
        return code == kSigEmulatorReset ? std::optional<std::string>(kDone) : std::nullopt;
    }
    const int32_t slot = transfer.slots.front();
    switch (code) {
    case kConn64Summary:
        return UploadReply(transfer.hub, slot, transfer.port, code,
                           Summary(state, transfer.hub, slot, data, now));
    case kConn64Info:
        // An empty request asks the card for two counts of its own.
        if (data.size() < 8) {
            return std::nullopt;
        }
        return UploadReply(transfer.hub, slot, transfer.port, code,
                           ConnectionInfo(state, transfer.hub, slot, data, now));
    case kSigEmulatorInfo:
        return UploadReply(transfer.hub, slot, transfer.port, code,
                           EmulatorInfo(transfer.hub, slot, now));
    default:
        return std::nullopt;
    }
}

} // namespace chassis_sim
