#include "cards/message/ht_counters.h"

#include <cstddef>

namespace qvtbx {
namespace {

constexpr int8_t kZero = -1;

template <size_t N>
void Fill(const uint32_t* from, uint32_t* to, int32_t first, const int8_t (&sources)[N]) {
    for (size_t i = 0; i < N; ++i) {
        to[static_cast<size_t>(first) + i] = sources[i] == kZero ? 0 : from[sources[i]];
    }
}

constexpr int8_t kCounts[] = {8, 1, kZero, 12, 10, 15, kZero, 17, 19};
constexpr int8_t kRates[] = {0, 3, 6, 7, 8, kZero, kZero, 5, 4};
constexpr int8_t kEnhancedCounts[] = {1, 3, 5, 8, 10, 12, 15, kZero, 19, 17};
constexpr int8_t kEnhancedLayer3[] = {kZero, kZero, kZero, kZero, 19, 15, 14, 8,
                                      6,     9,     10,    12,    13, 17, 5};
constexpr int8_t kEnhancedRates[] = {0, 1, 2, 3, 4, 5, 6, kZero, 8, 7};

} // namespace

void FillHtCounts(const uint32_t* l2_stats, uint32_t* counters) {
    Fill(l2_stats, counters, 0, kCounts);
}

void FillHtRates(const uint32_t* l2_rates, uint32_t* counters) {
    Fill(l2_rates, counters, 9, kRates);
}

void FillEnhancedCounts(const uint32_t* l2_stats, uint32_t* record) {
    Fill(l2_stats, record, 4, kEnhancedCounts);
}

void FillEnhancedLayer3(const uint32_t* l3_stats, uint32_t* record) {
    Fill(l3_stats, record, 36, kEnhancedLayer3);
}

void FillEnhancedRates(const uint32_t* l2_rates, uint32_t* record) {
    Fill(l2_rates, record, 4, kEnhancedRates);
}

} // namespace qvtbx
