#include "records/pair_results.h"

#include <cstddef>
#include <cstring>

namespace benchlib {
namespace {

constexpr size_t kResultOffset = offsetof(PortStructure, ThroughputPercent);
constexpr size_t kResultBytes = offsetof(PortStructure, NetsIPs) - kResultOffset;
static_assert(kResultOffset == 428 && kResultBytes == 12);

void ClearResults(PortStructure& port) {
    std::memset(reinterpret_cast<uint8_t*>(&port) + kResultOffset, 0, kResultBytes);
}

} // namespace

void BenchClearPairResults(PortPairStruct* pairs, int32_t pairCount) {
    for (int32_t i = 0; i < pairCount; ++i) {
        ClearResults(pairs[i].TxPort);
        ClearResults(pairs[i].RxPort);
    }
}

} // namespace benchlib
