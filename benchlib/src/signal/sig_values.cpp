// The arithmetic of the ATM signalling tests.
#include "signal/sig_values.h"

#include <algorithm>
#include <cmath>

namespace benchlib {

namespace {

constexpr double kHalfRange = 4294967296.0;
constexpr double kHundredNanoseconds = 1e-7;
constexpr uint32_t kTimerUnitsPerSecond = 100; // UNI timers count 10-ms units
constexpr uint32_t kRestartExtraReads = 30;

uint32_t Clamp32(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}

double Seconds(const SigCounter64& counter) {
    return BenchSigU64ToDouble(counter) * kHundredNanoseconds;
}

} // namespace

double BenchSigU64ToDouble(const SigCounter64& counter) {
    return static_cast<double>(counter.High) * kHalfRange + static_cast<double>(counter.Low);
}

void BenchSigDoubleToU64(double value, SigCounter64& counter) {
    if (!(value > 0)) {
        counter = {0, 0};
        return;
    }
    if (value >= kHalfRange * kHalfRange) {
        counter = {UINT32_MAX, UINT32_MAX};
        return;
    }
    const double high = std::trunc(value / kHalfRange);
    const double low = std::trunc(value - high * kHalfRange);
    counter.High = static_cast<uint32_t>(high);
    counter.Low = static_cast<uint32_t>(std::clamp(low, 0.0, kHalfRange - 1));
}

int32_t SigTrialSeconds(int32_t seconds) {
    return seconds >= 1 && seconds <= kSigMaxTrialSeconds ? seconds : 0;
}

uint32_t SigRestartReadBudget(uint32_t t316) {
    return Clamp32(2ULL * t316 / kTimerUnitsPerSecond + kRestartExtraReads);
}

uint32_t SigSummaryBudgetSeconds(uint32_t t303, uint32_t t310) {
    return Clamp32((uint64_t{t310} + 2ULL * t303) / kTimerUnitsPerSecond);
}

uint32_t SigSummaryReads(uint32_t budget, uint32_t counter, bool extraRead) {
    const uint32_t reads = budget > counter ? budget - counter + 1 : 1;
    return extraRead ? reads + 1 : reads;
}

SigAddressSlot SigAddressSlotOf(uint32_t entry) {
    return {entry / kSigAddressesPerBlock, entry % kSigAddressesPerBlock};
}

void SigSetAddressListHeaders(SigAddressBlocks& blocks) {
    for (uint16_t k = 0; k < kSigAddressBlocks; ++k) {
        const uint16_t start = static_cast<uint16_t>(k * kSigAddressesPerBlock);
        blocks[k].uiStartAddrIndex = start;
        blocks[k].uiCount = std::min<uint16_t>(kSigAddressesPerBlock,
                                               static_cast<uint16_t>(kSigPortEntries - start));
    }
}

void SigStoreRegisteredAddress(SigAddressBlocks& blocks, uint32_t entry, const SigIlmiInfo& info) {
    if (entry >= kSigPortEntries) {
        return;
    }
    const SigAddressSlot slot = SigAddressSlotOf(entry);
    auto& address = blocks[slot.Block].Addresses[slot.Position];
    auto out = std::copy(info.NetworkPrefix.begin(), info.NetworkPrefix.end(), address.begin());
    out = std::copy(info.EndSystemId.begin(), info.EndSystemId.end(), out);
    *out = info.ucSelector;
}

uint32_t SigNetworkSideVersion(uint32_t userVersion) {
    switch (userVersion) {
    case kUniVersion40User:
        return kUniVersion40Net;
    case kUniVersion31User:
        return kUniVersion31Net;
    default:
        return kUniVersion30Net;
    }
}

bool SigSaalConnected(const SigSaalInfo& info) {
    return info.ucSscopState == kSscopStateDataTransferReady &&
           info.ucSaalState == kSaalStateConnected;
}

bool SigLedsSettled(uint32_t leds) {
    const uint32_t state = leds & kAtmLedStateMask;
    return state == kAtmLedStatePhyDown || state == kAtmLedStatePhyUp;
}

void SigAverageSetupLatency(SigConnSummary& summary) {
    const double total = BenchSigU64ToDouble(summary.SetupLatency);
    const double average =
        summary.ulCallsEstablished == 0 ? 0.0 : total / summary.ulCallsEstablished;
    BenchSigDoubleToU64(average, summary.SetupLatency);
}

SigRunResults SigComputeResults(std::span<const SigConnSummary> summaries) {
    double time = 1.0;
    double latency = 0;
    SigRunResults results{};
    for (const SigConnSummary& summary : summaries) {
        time = std::max(time, BenchSigU64ToDouble(summary.TimeToEstablishAll));
        latency += BenchSigU64ToDouble(summary.SetupLatency);
        results.Attempted += summary.ulCallsAttempted;
        results.Established += summary.ulCallsEstablished;
    }
    results.TimeToEstablishAll = time * kHundredNanoseconds;
    // No source at all has no latency (rather than 0 / 0).
    results.AverageLatency =
        summaries.empty() ? 0.0
                          : latency * kHundredNanoseconds / static_cast<double>(summaries.size());
    results.Rate = results.Established > 0 && results.TimeToEstablishAll > 0
                       ? results.Established / results.TimeToEstablishAll
                       : 0.0;
    return results;
}

void SigFillSourceResult(const SigConnSummary& summary, SigSourceResult& result) {
    result.ulAttempted = summary.ulCallsAttempted;
    result.ulEstablished = summary.ulCallsEstablished;
    result.ulFailed = summary.ulCallsFailed;
    result.ulReleased = summary.ulCallsReleased;
    result.ulFirstFailedIndex = 0;
    result.ulLocation = 0;
    result.ulCause = 0;
    result.dMinSetupTime = Seconds(summary.MinSetupTime);
    result.dMaxSetupTime = Seconds(summary.MaxSetupTime);
    result.dAvgSetupTime = Seconds(summary.SetupLatency);
    const double time = Seconds(summary.TimeToEstablishAll);
    result.dRate = time > 0 ? summary.ulCallsEstablished / time : 0.0;
}

bool SigTakeFirstFailure(const SigConnSummary& summary, const SigConnInfoHead& info,
                         SigSourceResult& result) {
    if (summary.ulFirstFailedIndex == kSigNoFailedCall ||
        info.ucState != kConnStateStoppedOnError) {
        return false;
    }
    result.ulFirstFailedIndex = summary.ulFirstFailedIndex;
    result.ulCause = info.ucCause;
    result.ulLocation = info.ucLocation;
    return true;
}

} // namespace benchlib
