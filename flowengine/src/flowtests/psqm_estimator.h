// The PSQM voice-quality estimate: a score on the P.861 scale (lower is better) for a voice codec
// and a number of codec frames per packet, looked up from built-in tables of packet loss and
// jitter with bilinear interpolation between their points. The module answers request records by
// message type and reports failures only in an optional error record; EstimatePsqm is the
// engine's wrapper the VoIP test and its results use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

inline constexpr int32_t kPsqmVersion = 1;
inline constexpr int32_t kPsqmMessageEstimate = 1;
inline constexpr int32_t kPsqmMessageInfo = 2;
inline constexpr size_t kPsqmFamilies = 4;
inline constexpr size_t kPsqmVariants = 10; // frames per packet 1 to 10
inline constexpr size_t kPsqmEntries = kPsqmFamilies * kPsqmVariants;
inline constexpr size_t kPsqmLossPoints = 19;
inline constexpr size_t kPsqmJitterPoints = 7;
inline constexpr size_t kPsqmSourceLabelSize = 128;
inline constexpr size_t kPsqmSetNameSize = 32;
// The score of every point outside a set.
inline constexpr float kPsqmOutsideScore = 6.5f;

// The loss points (percent) and jitter points (ms) every set's axes begin with.
inline constexpr float kPsqmLossAxis[kPsqmLossPoints] = {0,  1,  2,  3,  4,  5,  6,  7,  8, 10,
                                                         12, 16, 20, 24, 28, 32, 36, 40, 44};
inline constexpr float kPsqmJitterAxis[kPsqmJitterPoints] = {0, 10, 20, 30, 35.8f, 40, 45};

// One table set: its axes are the first points of the lists above; score(loss i, jitter j) is
// scores[j * lossPoints + i].
struct PsqmTableSet {
    int32_t version;
    char sourceLabel[kPsqmSourceLabelSize];
    char name[kPsqmSetNameSize];
    int32_t lossPoints;
    int32_t jitterPoints;
    int32_t reserved[2];
    uint8_t flagA;
    uint8_t flagB;
    float jitterAxis[kPsqmJitterPoints];
    float lossAxis[kPsqmLossPoints];
    float scores[kPsqmLossPoints * kPsqmJitterPoints];
};

// Message type 1.
struct PsqmEstimateRequest {
    int32_t version;
    int32_t family;  // 0 G.711, 1 G.723, 2 G.726, 3 G.729
    float jitter;    // ms
    float loss;      // percent
    float result;    // written by the module
    int32_t variant; // frames per packet - 1
};
static_assert(sizeof(PsqmEstimateRequest) == 24 && offsetof(PsqmEstimateRequest, result) == 16);

// Message type 2.
struct PsqmInfoRequest {
    int32_t version;
    int32_t family;
    float largestLoss;
    float smallestLoss;
    float largestJitter;
    float smallestJitter;
    uint8_t flagA;
    uint8_t flagB;
    int32_t variant;
    char name[kPsqmSetNameSize];
};
static_assert(sizeof(PsqmInfoRequest) == 64 && offsetof(PsqmInfoRequest, flagA) == 24 &&
              offsetof(PsqmInfoRequest, variant) == 28 && offsetof(PsqmInfoRequest, name) == 32);

// All zero after a successful estimate; callers test the code's low byte.
struct PsqmError {
    uint32_t code;
    uint32_t line;
    uint32_t timeStamp; // seconds since 1970
};
static_assert(sizeof(PsqmError) == 12);

inline constexpr uint32_t kPsqmErrorLossIndex = 0x200101;
inline constexpr uint32_t kPsqmErrorJitterIndex = 0x200302;
inline constexpr uint32_t kPsqmErrorVersion = 0x200003;
inline constexpr uint32_t kPsqmErrorMessage = 0x200004;
inline constexpr uint32_t kPsqmLineEstimateVersion = 130;
inline constexpr uint32_t kPsqmLineLossIndex = 160;
inline constexpr uint32_t kPsqmLineInfoVersion = 163;
inline constexpr uint32_t kPsqmLineJitterIndex = 174;
inline constexpr uint32_t kPsqmLineMessage = 191;

// Answers a request of message type 1 (PsqmEstimateRequest) or 2 (PsqmInfoRequest); error may be
// null.
void PsqmRequest(int32_t messageType, void* request, PsqmError* error);

// The set of an entry (family x 10 + variant); null outside the 40 entries.
const PsqmTableSet* PsqmEntrySet(int32_t family, int32_t variant);
// The distinct sets of the tables.
const PsqmTableSet* PsqmTableSets(size_t& count);

// The score for a codec code (1 to 5), jitter in 0.1 us units, loss in percent and frames per
// packet (1 to 10); -1 when there is none. A version or message failure is raised (-507).
double EstimatePsqm(uint8_t codec, double jitterTicks, double lossPercent,
                    uint16_t framesPerPacket);

} // namespace RillwayApi
