// The arithmetic of the ATM signalling tests: 64-bit counters held in halves, read budgets of
// the set-up and tear-down waits, the call address list, the network-side UNI version, the
// settled LED state and the run and per-source results computed from connection summaries.
#pragma once

#include "signal/sig_wire.h"

#include "benchkit_atm.h"

#include <cstdint>
#include <span>

namespace benchlib {

double BenchSigU64ToDouble(const SigCounter64& counter);
// Whole parts; values below 0 give 0 and values beyond 64 bits the largest counter.
void BenchSigDoubleToU64(double value, SigCounter64& counter);

// Trial length in seconds that a test accepts (1 to 1000); anything else gives 0.
inline constexpr int32_t kSigMaxTrialSeconds = 1000;
int32_t SigTrialSeconds(int32_t seconds);

// One-second reads allowed for a restart acknowledgement: twice T316 (10-ms units) plus 30.
uint32_t SigRestartReadBudget(uint32_t t316);
// Seconds a source's calls may stay in progress: T310 plus twice T303 (10-ms units).
uint32_t SigSummaryBudgetSeconds(uint32_t t303, uint32_t t310);
// Summary reads left when `counter` seconds of `budget` are used; `extraRead` adds the final
// read of the tear-down wait.
uint32_t SigSummaryReads(uint32_t budget, uint32_t counter, bool extraRead);

// Where port entry `entry` (0 to 639) keeps its address in the call address list.
struct SigAddressSlot {
    uint32_t Block;
    uint32_t Position;
};
SigAddressSlot SigAddressSlotOf(uint32_t entry);
// Block k starts at 128 x k and holds 128 entries, or what is left of the 640 (block 5: 0).
void SigSetAddressListHeaders(SigAddressBlocks& blocks);
// Stores the address that ILMI registered for port entry `entry`.
void SigStoreRegisteredAddress(SigAddressBlocks& blocks, uint32_t entry, const SigIlmiInfo& info);

// UNI versions of the user and network sides.
inline constexpr uint32_t kUniVersion30Net = 0x80000030;
inline constexpr uint32_t kUniVersion31User = 0x31;
inline constexpr uint32_t kUniVersion31Net = 0x80000031;
inline constexpr uint32_t kUniVersion40User = 0x40;
inline constexpr uint32_t kUniVersion40Net = 0x80000040;
// The network-side version a destination-only port takes when ILMI is not used.
uint32_t SigNetworkSideVersion(uint32_t userVersion);

bool SigSaalConnected(const SigSaalInfo& info);

// A port has settled after its release when neither ILMI nor SAAL is up.
inline constexpr uint32_t kAtmLedStateMask = 0xFF00;
inline constexpr uint32_t kAtmLedStatePhyDown = 0;
inline constexpr uint32_t kAtmLedStatePhyUp = 0x100;
bool SigLedsSettled(uint32_t leds);

// Replaces the total set-up latency of a summary by its average over the established calls.
void SigAverageSetupLatency(SigConnSummary& summary);

// The totals of a run over all sources (latency averaged over the sources), in seconds.
struct SigRunResults {
    double TimeToEstablishAll;
    double AverageLatency;
    double Attempted;
    double Established;
    double Rate;
};
SigRunResults SigComputeResults(std::span<const SigConnSummary> summaries);

using ::SigSourceResult;

// Counts, set-up times, time to establish all calls and rate of a source from its summary;
// the first failed call's fields are cleared (the caller fills them from the call's details).
void SigFillSourceResult(const SigConnSummary& summary, SigSourceResult& result);
// The first failed call from its details: index, cause and location when the call stopped on
// an error; returns whether it did.
bool SigTakeFirstFailure(const SigConnSummary& summary, const SigConnInfoHead& info,
                         SigSourceResult& result);

} // namespace benchlib
