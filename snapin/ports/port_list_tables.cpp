#include "ports/port_list_tables.h"

#include <initializer_list>

namespace wickmere::cards {

namespace {

constexpr int32_t kMode10M = 2;
constexpr int32_t kMode100M = 8;
constexpr int32_t kMode1G = 64;
constexpr int32_t kMode10G = 256;
constexpr int32_t kModeOc3 = 1;
constexpr int32_t kModeOc12 = 2;
constexpr int32_t kModeWan = 33130;
constexpr int32_t kModePos3 = 3;
constexpr int32_t kModePos16 = 16;

// How a model's ports set their modes: a fixed mode, or one of the kept modes with a fallback;
// the second mode is cleared, kept, or cleared only when the mode had to change.
enum class Second { Keep, Clear, ClearWhenChanged };
struct ModeRule {
    std::initializer_list<int32_t> models;
    std::initializer_list<int32_t> kept;
    int32_t fallback;
    Second second;
};

const ModeRule kModeRules[] = {
    {{24}, {}, kMode10M, Second::Keep},
    {{30, 35}, {}, kMode10M, Second::Clear},
    {{36, 57, 58}, {kModeOc3, kModeOc12}, kModeOc12, Second::Clear},
    {{32, 38, 9876, 47, 50}, {}, kMode1G, Second::Clear},
    {{34}, {}, kModeWan, Second::Keep},
    {{40, 63, 68, 73, 120}, {kMode10M, kMode100M}, kMode100M, Second::Keep},
    {{41, 48}, {}, kModePos3, Second::Clear},
    {{42, 49, 69, 70, 71, 72, 74}, {kMode10M, kMode100M, kMode1G}, kMode1G, Second::Keep},
    {{56, 65}, {}, kModePos16, Second::Clear},
    {{60}, {}, 0, Second::Keep},
    {{62}, {0, kModeOc3}, kModeOc3, Second::Keep},
    {{66, 67, 75, 76}, {}, kMode10G, Second::Clear},
    {{130}, {}, kMode100M, Second::ClearWhenChanged},
};

bool Contains(std::initializer_list<int32_t> list, int32_t value) {
    for (int32_t v : list) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

} // namespace

void NormaliseLineModes(int32_t model, FlowPortRecord& record) {
    for (const ModeRule& rule : kModeRules) {
        if (!Contains(rule.models, model)) {
            continue;
        }
        const bool kept = Contains(rule.kept, record.speed);
        const bool changed = !kept && record.speed != rule.fallback;
        if (!kept) {
            record.speed = rule.fallback;
        }
        if (rule.second == Second::Clear || (rule.second == Second::ClearWhenChanged && changed)) {
            record.duplex = 0;
        }
        return;
    }
    record.speed = kMode100M;
}

} // namespace wickmere::cards
