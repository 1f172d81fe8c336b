#include "cards/atm_hd/atm_hd_line.h"

namespace chassis_sim {

namespace {
constexpr uint16_t kLineCounters = 0x3013;
// The line counters: alarm word, second status word, five counters, five 16-bit values, then
// two bytes.
constexpr size_t kLineCounterBytes = 36;
} // namespace

void AtmHdLineSim::SetAlarms(const PortAddress& port, uint16_t alarms, int32_t reads) {
    std::lock_guard lock(mutex_);
    Line& line = lines_[Key(port)];
    line.alarms = alarms;
    line.reads = reads;
}

std::optional<AtmHdLineSim::Bytes> AtmHdLineSim::Answer(const PortAddress& port, uint16_t code) {
    if (code != kLineCounters) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    Line& line = lines_[Key(port)];
    ++line.done;
    Bytes reply(kLineCounterBytes);
    if (line.reads != 0) {
        reply[0] = static_cast<uint8_t>(line.alarms >> 8);
        reply[1] = static_cast<uint8_t>(line.alarms);
        if (line.reads > 0) {
            --line.reads;
        }
    }
    return reply;
}

uint32_t AtmHdLineSim::Reads(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = lines_.find(Key(port));
    return found != lines_.end() ? found->second.done : 0;
}

} // namespace chassis_sim
