#include "cards/atm_capability.h"

#include "cards/big_endian.h"

#include <string_view>

namespace chassis_sim {
namespace {

constexpr size_t kCapabilityLength = 32;
constexpr size_t kFeaturesOffset = 20;
constexpr uint32_t kPerConnectionTriggers = 1;

struct CapabilityRow {
    std::string_view hardware_id;
    uint32_t cell_rate;
    uint32_t features;
};
constexpr CapabilityRow kRows[] = {
    {"Zeta490", 59259, 0},    {"Zeta-490", 59259, 0},
    {"Zeta520", 353207, 0},   {"Zeta-520S", 353207, kPerConnectionTriggers},
    {"Zeta-530", 1412830, 0},
};

} // namespace

std::vector<uint8_t> AtmCapabilityRecord(const std::string& hardware_id,
                                         uint16_t configured_features) {
    std::vector<uint8_t> record(kCapabilityLength, 0);
    uint32_t features = configured_features;
    for (const CapabilityRow& row : kRows) {
        if (row.hardware_id == hardware_id) {
            PutBE32(record, 0, row.cell_rate);
            features |= row.features;
        }
    }
    PutBE16(record, kFeaturesOffset, features);
    return record;
}

} // namespace chassis_sim
