#include "cards/atm_hd/atm_hd_card.h"

#include "cards/big_endian.h"

#include <algorithm>
#include <iterator>

namespace chassis_sim {
namespace {

constexpr uint16_t kAtmHdCardIds[] = {0x301B, 0x301C, 0x301D, 0x301E};

enum : uint16_t {
    kPortConfig = 0x4000,
    kPortConfigInfo = 0x4001,
    kPortCounters = 0x4003,
    kVcWrite = 0x4004,
    kVcInfo = 0x4005,
    kVcCopy = 0x4006,
    kVcCounters = 0x4007,
    kStreamCounters = 0x4008,
    kVcArray = 0x400E,
    kVcClipCounters = 0x4155,
    kPortClipCounters = 0x4156,
    kSetSpeed = 0x0726,
    kCaptureSetup = 0x1058,
    kClearCounters = 0x0210,
    kClearStreams = 0x0724,
    kClearSonet = 0x3012,
    kExtendedCounters = 0x0613,
    kStop = 0x0810,
    kRun = 0x0811,
};

constexpr size_t kPortBody = 64;
constexpr size_t kVcBody = 80;
constexpr size_t kCaptureBody = 24;
constexpr size_t kPortCounterBytes = 168;
constexpr size_t kVcCounterBytes = 72;
constexpr size_t kVcClipCounterBytes = 64;
constexpr size_t kPortClipCounterBytes = 96;
constexpr size_t kStreamCounterBytes = 72;
// The extended counters of a port whose streams sent and received nothing: all zero.
constexpr size_t kExtendedCounterBytes = 120;
constexpr uint32_t kStreamCounterElements = 16;
constexpr size_t kVcArrayHead = 32;
constexpr uint32_t kVcLimit = 8192;
constexpr uint16_t kOc3 = 2, kOc12 = 4;

// Where each field of a VC array change lands in a VC body, and its width.
struct VcField {
    uint32_t field;
    size_t at;
    size_t width;
};
constexpr VcField kVcFields[] = {
    {1, 4, 1},  // transmit enable
    {2, 5, 1},  // receive enable
    {3, 15, 1}, // rate class
    {4, 16, 4}, // peak cell rate
    {5, 20, 4}, // cell delay variation tolerance
    {6, 40, 4}, // transmit mode
    {7, 44, 4}, // burst count
    {8, 48, 4}, // multi-burst count
    {9, 52, 4}, // burst gap
};

// A VC body that carries nothing past its two index words deletes the VCs from the first index
// to the second (the first alone when the second is lower).
bool IsDeletion(const AtmHdCardSim::Bytes& body) {
    return std::all_of(body.begin() + 4, body.end(), [](uint8_t b) { return b == 0; });
}

} // namespace

bool IsAtmHdSlot(const ChassisConfig& config, int32_t slot) {
    const Tbx50CardConfig* card = config.FindTbx50Card(slot);
    return card != nullptr && std::find(std::begin(kAtmHdCardIds), std::end(kAtmHdCardIds),
                                        card->card_id) != std::end(kAtmHdCardIds);
}

AtmHdCardSim::PortView AtmHdCardSim::View(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(Key(port));
    return found != ports_.end() ? found->second.view : PortView{};
}

void AtmHdCardSim::SetPortCounters(const PortAddress& port, Bytes counters) {
    std::lock_guard lock(mutex_);
    counters.resize(kPortCounterBytes);
    ports_[Key(port)].counters = std::move(counters);
}

std::optional<AtmHdCardSim::Bytes> AtmHdCardSim::Answer(const PortAddress& port, uint16_t code,
                                                        const Bytes& body, bool& error) {
    std::lock_guard lock(mutex_);
    PortState& state = ports_[Key(port)];
    if (auto answer = AnswerVc(state, code, body, error)) {
        return answer;
    }
    return AnswerPort(state, code, body, error);
}

std::optional<AtmHdCardSim::Bytes> AtmHdCardSim::AnswerVc(PortState& state, uint16_t code,
                                                          const Bytes& body, bool& error) {
    auto& vcs = state.view.vcs;
    const uint32_t index = GetBE16(body, 0);
    switch (code) {
    case kVcWrite:
    case kVcCopy:
        if (body.size() != kVcBody || index >= kVcLimit) {
            error = true;
        } else if (code == kVcWrite && IsDeletion(body)) {
            const uint32_t last = std::max(index, GetBE16(body, 2));
            vcs.erase(vcs.lower_bound(static_cast<uint16_t>(index)),
                      vcs.upper_bound(static_cast<uint16_t>(std::min(last, kVcLimit - 1))));
        } else {
            vcs[static_cast<uint16_t>(index)] = body;
        }
        return Bytes{};
    case kVcInfo:
    case kVcCounters:
    case kVcClipCounters: {
        const auto found = vcs.find(static_cast<uint16_t>(index));
        if (body.size() != 2 || found == vcs.end()) {
            error = true;
            return Bytes{};
        }
        if (code == kVcInfo) {
            return found->second;
        }
        return Bytes(code == kVcCounters ? kVcCounterBytes : kVcClipCounterBytes);
    }
    case kVcArray: {
        const uint32_t count = GetBE32(body, 4);
        const uint32_t field = GetBE32(body, 8);
        const auto* row = std::find_if(std::begin(kVcFields), std::end(kVcFields),
                                       [field](const VcField& f) { return f.field == field; });
        if (row == std::end(kVcFields) || count > kVcLimit ||
            body.size() != kVcArrayHead + 4 * size_t{count}) {
            error = true;
            return Bytes{};
        }
        const uint32_t first = GetBE32(body, 0);
        for (uint32_t i = 0; i < count; ++i) {
            const auto found = vcs.find(static_cast<uint16_t>(first + i));
            if (first + i >= kVcLimit || found == vcs.end()) {
                continue;
            }
            const uint32_t value = GetBE32(body, kVcArrayHead + 4 * i);
            if (row->width == 1) {
                found->second[row->at] = static_cast<uint8_t>(value);
            } else {
                PutBE32(found->second, row->at, value);
            }
        }
        return Bytes{};
    }
    case kStreamCounters: {
        Bytes counters(kStreamCounterBytes * kStreamCounterElements);
        for (uint32_t i = 0; i < kStreamCounterElements; ++i) {
            PutBE32(counters, kStreamCounterBytes * i, index + i);
        }
        return counters;
    }
    default:
        return std::nullopt;
    }
}

std::optional<AtmHdCardSim::Bytes> AtmHdCardSim::AnswerPort(PortState& state, uint16_t code,
                                                            const Bytes& body, bool& error) {
    PortView& view = state.view;
    switch (code) {
    case kPortConfig:
        error = body.size() != kPortBody;
        if (!error) {
            view.port_config = body;
        }
        return Bytes{};
    case kPortConfigInfo:
        return view.port_config.empty() ? Bytes(kPortBody) : view.port_config;
    case kPortCounters:
        return state.counters.empty() ? Bytes(kPortCounterBytes) : state.counters;
    case kPortClipCounters:
        return Bytes(kPortClipCounterBytes);
    case kExtendedCounters:
        return Bytes(kExtendedCounterBytes);
    case kSetSpeed: {
        const uint32_t speed = GetBE16(body, 0);
        error = body.size() != 2 || (speed != kOc3 && speed != kOc12);
        if (!error) {
            view.speed = static_cast<uint16_t>(speed);
        }
        return Bytes{};
    }
    case kCaptureSetup:
        error = body.size() != kCaptureBody;
        if (!error) {
            view.capture = body;
        }
        return Bytes{};
    case kStop:
    case kRun:
        view.running = code == kRun;
        return Bytes{};
    case kClearCounters:
        ++view.counter_clears;
        state.counters.clear();
        return Bytes{};
    case kClearStreams:
        ++view.stream_clears;
        return Bytes{};
    case kClearSonet:
        ++view.sonet_clears;
        return Bytes{};
    default:
        return std::nullopt;
    }
}

} // namespace chassis_sim
