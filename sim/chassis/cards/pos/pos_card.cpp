#include "cards/pos/pos_card.h"

#include "cards/pos/pos_frames.h"

#include <algorithm>
#include <iterator>

namespace chassis_sim {
namespace {

constexpr uint16_t kPosCardIds[] = {0x5005, 0x5006, 0x5007, 0x500A, 0x5013,
                                    0x5014, 0x5019, 0x501A, 0x501F, 0x5020};

// Read messages and the set message whose body they give back, with the size of the reply
// before any came.
struct ReadBack {
    uint16_t read;
    uint16_t set;
    size_t empty_size;
};
constexpr ReadBack kReadBacks[] = {
    {0x3001, 0x3000, 12}, // POS configuration
    {0x3005, 0x3004, 4},  // line configuration
    {0x3015, 0x3014, 4},  // encapsulation
};
constexpr uint16_t kKept[] = {0x3000, 0x3004, 0x3014, 0x3016, 0x0726, 0x072A};

enum : uint16_t {
    kClearSonet = 0x3012,
    kSonetCounters = 0x3013,
    kReadSpeed = 0x0725,
    kSetSpeed = 0x0726,
    kSetEncapsulation = 0x3014,
    kPppStatus = 0x7005,
    kPppControl = 0x7006,
};
// A PPP status record: its words in the card's order, the session state at 8, 0 while the link
// is open.
constexpr size_t kPppStatusSize = 100;
constexpr size_t kPppStateAt = 8;
constexpr uint8_t kPppClosed = 1;
constexpr uint16_t kDefaultSpeed = 2; // OC-3
constexpr size_t kSonetReplySize = 36;
constexpr size_t kAlarmAt = 34;

void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

} // namespace

bool IsPosSlot(const ChassisConfig& config, int32_t slot) {
    const Tbx50CardConfig* card = config.FindTbx50Card(slot);
    return card != nullptr && std::find(std::begin(kPosCardIds), std::end(kPosCardIds),
                                        card->card_id) != std::end(kPosCardIds);
}

PosCardSim::Bytes PosCardSim::Kept(const PortAddress& port, uint16_t code) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(Key(port));
    if (found == ports_.end()) {
        return {};
    }
    const auto body = found->second.kept.find(code);
    return body != found->second.kept.end() ? body->second : Bytes{};
}

PosCardSim::Bytes PosCardSim::FrameStart(const PortAddress& port, const StreamEntry& stream) const {
    const Bytes encapsulation = Kept(port, kSetEncapsulation);
    return encapsulation.empty() ? Bytes{} : PosFrameStart(stream, encapsulation.front());
}

void PosCardSim::HoldPppClosed(const PortAddress& port, bool closed) {
    std::lock_guard lock(mutex_);
    ports_[Key(port)].ppp_held_closed = closed;
}

void PosCardSim::SetAlarms(const PortAddress& port, uint16_t alarms) {
    std::lock_guard lock(mutex_);
    ports_[Key(port)].alarms = alarms;
}

std::optional<PosCardSim::Bytes> PosCardSim::Answer(const PortAddress& port, uint16_t code,
                                                    const Bytes& body, bool& error) {
    std::lock_guard lock(mutex_);
    PortState& state = ports_[Key(port)];
    for (const ReadBack& pair : kReadBacks) {
        if (pair.read == code) {
            const auto found = state.kept.find(pair.set);
            return found != state.kept.end() ? found->second : Bytes(pair.empty_size);
        }
    }
    if (std::find(std::begin(kKept), std::end(kKept), code) != std::end(kKept)) {
        if (code == kSetSpeed && body.size() < 2) {
            error = true;
            return Bytes{};
        }
        state.kept[code] = body;
        return Bytes{};
    }
    switch (code) {
    case kPppControl:
        state.ppp_started = true;
        return std::nullopt; // kept as every card keeps it
    case kPppStatus: {
        Bytes reply(kPppStatusSize);
        reply[kPppStateAt + 3] = state.ppp_started && !state.ppp_held_closed ? 0 : kPppClosed;
        return reply;
    }
    case kClearSonet:
        ++state.clears;
        state.alarms = 0;
        return Bytes{};
    case kSonetCounters: {
        Bytes reply(kSonetReplySize);
        Put16(reply, kAlarmAt, state.alarms);
        return reply;
    }
    case kReadSpeed: {
        Bytes reply(6);
        const auto speed = state.kept.find(kSetSpeed);
        Put16(reply, 0,
              speed != state.kept.end()
                  ? static_cast<uint16_t>(speed->second[0] << 8 | speed->second[1])
                  : kDefaultSpeed);
        return reply;
    }
    default:
        return std::nullopt;
    }
}

} // namespace chassis_sim
