#include "flowtests/psqm_estimator.h"

#include "core/flow_errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

namespace RillwayApi {

namespace {

constexpr PsqmTableSet kTableSets[] = {
#define PSQM_TABLE_SETS
#include "flowtests/psqm_tables.inc"
#undef PSQM_TABLE_SETS
};

// The distinct set of each entry, family x 10 + variant.
constexpr int8_t kEntrySets[kPsqmEntries] = {
#define PSQM_ENTRY_SETS
#include "flowtests/psqm_tables.inc"
#undef PSQM_ENTRY_SETS
};

void Fail(PsqmError* error, uint32_t code, uint32_t line) {
    if (error != nullptr) {
        error->code = code;
        error->line = line;
        error->timeStamp = static_cast<uint32_t>(std::time(nullptr));
    }
}

void Clear(PsqmError* error) {
    if (error != nullptr) {
        *error = PsqmError{};
    }
}

float Score(const PsqmTableSet& set, int32_t loss, int32_t jitter) {
    return set.scores[jitter * set.lossPoints + loss];
}

// The jitter breakpoints taken while the jitter is at least the breakpoint, less one: -1 below
// the first.
int32_t JitterIndex(float jitter) {
    int32_t taken = 0;
    while (taken < static_cast<int32_t>(kPsqmJitterPoints) && jitter >= kPsqmJitterAxis[taken]) {
        ++taken;
    }
    return taken - 1;
}

// The largest loss point of the set not above the loss (0 below the first).
int32_t LossIndex(const PsqmTableSet& set, float loss) {
    const int32_t last = set.lossPoints - 1;
    if (loss < set.lossAxis[0]) {
        return 0;
    }
    if (loss >= set.lossAxis[last]) {
        return last;
    }
    int32_t lo = 0;
    int32_t hi = last;
    while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (loss >= set.lossAxis[mid]) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// Bilinear interpolation; a point on the last loss or jitter point uses only that column or row.
float Interpolate(const PsqmTableSet& set, float loss, float jitter, int32_t i, int32_t j) {
    const bool lastLoss = i == set.lossPoints - 1;
    const bool lastJitter = j == set.jitterPoints - 1;
    const double o = lastLoss ? 0.0
                              : (double{loss} - set.lossAxis[i]) /
                                    (double{set.lossAxis[i + 1]} - set.lossAxis[i]);
    const double r = lastJitter ? 0.0
                                : (double{jitter} - set.jitterAxis[j]) /
                                      (double{set.jitterAxis[j + 1]} - set.jitterAxis[j]);
    const int32_t nextLoss = lastLoss ? i : i + 1;
    const int32_t nextJitter = lastJitter ? j : j + 1;
    const double low = (1 - o) * Score(set, i, j) + o * Score(set, nextLoss, j);
    const double high = (1 - o) * Score(set, i, nextJitter) + o * Score(set, nextLoss, nextJitter);
    return static_cast<float>(low * (1 - r) + r * high);
}

// The table set of a request of this version, the error cleared; null, the error said, for a
// request of another version (at `versionLine`) or a family and variant no set holds.
template <typename Request>
const PsqmTableSet* RequestedSet(const Request& request, uint32_t versionLine, PsqmError* error) {
    if (request.version != kPsqmVersion) {
        Fail(error, kPsqmErrorVersion, versionLine);
        return nullptr;
    }
    Clear(error);
    const PsqmTableSet* set = PsqmEntrySet(request.family, request.variant);
    if (set == nullptr) {
        Fail(error, kPsqmErrorLossIndex, kPsqmLineLossIndex);
    }
    return set;
}

void Estimate(PsqmEstimateRequest& request, PsqmError* error) {
    const PsqmTableSet* set = RequestedSet(request, kPsqmLineEstimateVersion, error);
    if (set == nullptr) {
        return;
    }
    const float loss = request.loss;
    const float jitter = request.jitter;
    if (loss > set->lossAxis[set->lossPoints - 1] ||
        jitter > set->jitterAxis[set->jitterPoints - 1]) {
        request.result = kPsqmOutsideScore;
        return;
    }
    const int32_t j = JitterIndex(jitter);
    const int32_t i = LossIndex(*set, loss);
    if (static_cast<uint32_t>(i) > static_cast<uint32_t>(set->lossPoints - 1)) {
        Fail(error, kPsqmErrorLossIndex, kPsqmLineLossIndex);
        return;
    }
    if (static_cast<uint32_t>(j) > static_cast<uint32_t>(set->jitterPoints - 1)) {
        Fail(error, kPsqmErrorJitterIndex, kPsqmLineJitterIndex);
        return;
    }
    request.result = Interpolate(*set, loss, jitter, i, j);
}

void Describe(PsqmInfoRequest& request, PsqmError* error) {
    const PsqmTableSet* set = RequestedSet(request, kPsqmLineInfoVersion, error);
    if (set == nullptr) {
        return;
    }
    request.flagA = set->flagA;
    request.flagB = set->flagB;
    request.smallestLoss = set->lossAxis[0];
    request.largestLoss = set->lossAxis[set->lossPoints - 1];
    request.smallestJitter = set->jitterAxis[0];
    request.largestJitter = set->jitterAxis[set->jitterPoints - 1];
    std::memcpy(request.name, set->name, sizeof request.name);
}

// Codec codes 1 to 5 by family; 0 is no codec.
constexpr std::array<int32_t, 6> kCodecFamilies = {-1, 0, 0, 1, 3, 2};

} // namespace

const PsqmTableSet* PsqmEntrySet(int32_t family, int32_t variant) {
    if (family < 0 || family >= static_cast<int32_t>(kPsqmFamilies) || variant < 0 ||
        variant >= static_cast<int32_t>(kPsqmVariants)) {
        return nullptr;
    }
    return &kTableSets[kEntrySets[family * static_cast<int32_t>(kPsqmVariants) + variant]];
}

const PsqmTableSet* PsqmTableSets(size_t& count) {
    count = std::size(kTableSets);
    return kTableSets;
}

void PsqmRequest(int32_t messageType, void* request, PsqmError* error) {
    switch (messageType) {
    case kPsqmMessageEstimate:
        Estimate(*static_cast<PsqmEstimateRequest*>(request), error);
        return;
    case kPsqmMessageInfo:
        Describe(*static_cast<PsqmInfoRequest*>(request), error);
        return;
    default:
        Fail(error, kPsqmErrorMessage, kPsqmLineMessage);
        return;
    }
}

double EstimatePsqm(uint8_t codec, double jitterTicks, double lossPercent,
                    uint16_t framesPerPacket) {
    // No table entry without a known codec and frame count.
    if (codec == 0 || codec >= kCodecFamilies.size() || framesPerPacket < 1 ||
        framesPerPacket > kPsqmVariants) {
        return -1.0;
    }
    constexpr double kTicksToMs = 0.0001;
    PsqmEstimateRequest request{kPsqmVersion,
                                kCodecFamilies[codec],
                                static_cast<float>(jitterTicks * kTicksToMs),
                                static_cast<float>(lossPercent),
                                0.0f,
                                framesPerPacket - 1};
    PsqmError error{};
    PsqmRequest(kPsqmMessageEstimate, &request, &error);
    switch (error.code & 0xFF) {
    case 1:
    case 2:
        return -1.0;
    case 3:
        RaiseFlowError("PSQM: unknown version", kSeverityWarning, kErrorWarning, true);
        return -1.0;
    case 4:
        RaiseFlowError("PSQM: unknown message", kSeverityWarning, kErrorWarning, true);
        return -1.0;
    default:
        return request.result;
    }
}

} // namespace RillwayApi
