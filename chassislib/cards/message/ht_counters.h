// How a message card fills the counter records of HTGetCounters and HTGetEnhancedCounters from
// the layer-2 and layer-3 counter records it reads.
#pragma once

#include <cstdint>

namespace qvtbx {

inline constexpr int32_t kL2StatsWords = 20, kL2RateWords = 9, kL3StatsWords = 24;
inline constexpr int32_t kHtCounterWords = 18;  // nine counts, then nine rates
inline constexpr int32_t kHtEnhancedWords = 68; // kind, three words, 64 values

// HTGetCounters: count words 0 to 8 from L2StatsInfo, rate words 9 to 17 from L2RateInfo.
void FillHtCounts(const uint32_t* l2_stats, uint32_t* counters);
void FillHtRates(const uint32_t* l2_rates, uint32_t* counters);

// HTGetEnhancedCounters: kind 0 takes words 4 to 13 from L2StatsInfo and 36 to 50 from
// L3StatsInfo; kind 1 takes words 4 to 13 from L2RateInfo.
void FillEnhancedCounts(const uint32_t* l2_stats, uint32_t* record);
void FillEnhancedLayer3(const uint32_t* l3_stats, uint32_t* record);
void FillEnhancedRates(const uint32_t* l2_rates, uint32_t* record);

} // namespace qvtbx
