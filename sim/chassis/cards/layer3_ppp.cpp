// The PPP sessions of the emulated multi-layer cards. A configuration download keeps the
// configuration of each session it names; the read word lists (command, first session, count)
// are answered with one batch of records at most: ten statistics records, or 2500 bytes of
// status or configuration records. A card has 64 sessions a port; a read beyond them brings no
// record.
#include "cards/layer3_card.h"
#include "structure_records.h"

#include <algorithm>
#include <cstdio>

namespace chassis_sim {
namespace {

// A multi-layer card's structure code 2 travels behind an "A": the record carries A2.
constexpr int32_t kPppCode = 0xA2;
constexpr uint32_t kConfigure = 102, kStats = 113, kStatus = 103, kConfigInfo = 107;
constexpr uint32_t kSessions = 64;
constexpr size_t kStatsRecord = 268, kStatusRecord = 100, kConfigRecord = 252;
constexpr uint32_t kStatsBatch = 10, kBatchBytes = 2500;
// Where a port keeps the configuration of each session (ChassisState codes of their own).
constexpr int32_t kSessionCode = 0x4C335000;

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// The records of one read: statistics count up with the session, status records report the
// session open (9), configurations are what was configured (the session and a count of 1 when
// nothing was).
std::vector<uint8_t> Records(ChassisState& state, const PortAddress& port, uint32_t command,
                             uint32_t first, uint32_t count) {
    const size_t size = command == kStats    ? kStatsRecord
                        : command == kStatus ? kStatusRecord
                                             : kConfigRecord;
    const uint32_t batch =
        command == kStats ? kStatsBatch : kBatchBytes / static_cast<uint32_t>(size);
    const uint32_t available = first < kSessions ? kSessions - first : 0;
    const uint32_t records = std::min({count, batch, available});
    const size_t header = command == kConfigInfo ? 4 : 0;
    std::vector<uint8_t> bytes(header + records * size, 0);
    if (header != 0) {
        PutWord(bytes, 0, records);
    }
    for (uint32_t i = 0; i < records; ++i) {
        const uint32_t session = first + i;
        const size_t at = header + i * size;
        if (command == kConfigInfo) {
            const auto kept = state.Load(port.hub, port.slot, port.port,
                                         kSessionCode + static_cast<int32_t>(session));
            if (kept && kept->size() == kConfigRecord) {
                std::copy(kept->begin(), kept->end(), bytes.begin() + static_cast<ptrdiff_t>(at));
            }
            PutWord(bytes, at, session);
            PutWord(bytes, at + 4, 1);
            continue;
        }
        PutWord(bytes, at, session);
        if (command == kStats) {
            for (size_t word = 1; word <= 64; ++word) {
                PutWord(bytes, at + 4 * word, session * 1000 + static_cast<uint32_t>(word));
            }
        } else {
            PutWord(bytes, at + 4, 9);
        }
    }
    return bytes;
}

} // namespace

std::optional<std::string> AnswerLayer3PppTransfer(const ChassisConfig& config, ChassisState& state,
                                                   bool upload, const PortAddress& port,
                                                   int32_t code, const std::vector<uint8_t>& data) {
    const CardConfig* card = config.FindCard(port.hub, port.slot);
    if (code != kPppCode || card == nullptr || card->port_letter != 'F' ||
        Layer3ModelOf(*card) == 0 || data.size() < 4) {
        return std::nullopt;
    }
    const uint32_t command = Word(data, 0);
    if (!upload) {
        if (command == kConfigure && data.size() == 4 + kConfigRecord) {
            const uint32_t instance = Word(data, 4), count = Word(data, 8);
            for (uint32_t s = instance; s < std::min(instance + count, kSessions); ++s) {
                state.Store(port.hub, port.slot, port.port, kSessionCode + static_cast<int32_t>(s),
                            std::vector<uint8_t>(data.begin() + 4, data.end()));
            }
        }
        return std::string("\r\n>>");
    }
    if (data.size() != 12 || (command != kStats && command != kStatus && command != kConfigInfo)) {
        return std::nullopt;
    }
    char head[32];
    std::snprintf(head, sizeof head, "EUL %02x %02x %02x ", static_cast<unsigned>(port.hub),
                  static_cast<unsigned>(port.slot), static_cast<unsigned>(port.port));
    return head +
           FormatStructureRecord(kPppCode,
                                 Records(state, port, command, Word(data, 4), Word(data, 8))) +
           "\r\n\r\n>>";
}

} // namespace chassis_sim
