#include "cards/atm_capability.h"

#include "cards/big_endian.h"

#include <string_view>

namespace chassis_sim {
namespace {

constexpr size_t kCapabilityLength = 32;
constexpr size_t kStreamCountOffset = 4, kFeaturesOffset = 20;
// Streams each card can define (ATM_MAX_STREAMS).
constexpr uint32_t kMostStreams = 2048;
// Call set-up rate limits (calls a second with and without tear-down) and the UNI version byte
// of the cards that take the extended call records.
constexpr size_t kTeardownLimitOffset = 22, kCallLimitOffset = 24, kUniVersionOffset = 28;
constexpr uint8_t kUniVersion40 = 40;
constexpr uint32_t kPerConnectionTriggers = 1;

struct CapabilityRow {
    std::string_view hardware_id;
    uint32_t cell_rate;
    uint32_t features;
    uint16_t teardown_limit;
    uint16_t call_limit;
    bool uni40;
};
constexpr CapabilityRow kRows[] = {
    {"Zeta490", 59259, 0, 50, 100, false},
    {"Zeta-490", 59259, 0, 50, 100, false},
    {"Zeta-470", 0, 0, 20, 40, false},
    {"Zeta-480", 0, 0, 20, 40, false},
    {"Zeta-500", 0, 0, 100, 200, false},
    {"Zeta-510", 0, 0, 100, 200, false},
    {"Zeta520", 353207, 0, 150, 300, false},
    {"Zeta-520S", 353207, kPerConnectionTriggers, 150, 300, true},
    {"Zeta-530", 1412830, kPerConnectionTriggers, 300, 600, true},
};

} // namespace

std::vector<uint8_t> AtmCapabilityRecord(const std::string& hardware_id,
                                         uint16_t configured_features) {
    std::vector<uint8_t> record(kCapabilityLength, 0);
    uint32_t features = configured_features;
    for (const CapabilityRow& row : kRows) {
        if (row.hardware_id == hardware_id) {
            PutBE32(record, 0, row.cell_rate);
            PutBE16(record, kStreamCountOffset, kMostStreams);
            features |= row.features;
            PutBE16(record, kTeardownLimitOffset, row.teardown_limit);
            PutBE16(record, kCallLimitOffset, row.call_limit);
            record[kUniVersionOffset] = row.uni40 ? kUniVersion40 : 0;
        }
    }
    PutBE16(record, kFeaturesOffset, features);
    return record;
}

} // namespace chassis_sim
