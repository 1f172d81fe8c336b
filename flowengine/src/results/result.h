// The base of every per-test result object: the counters and derived rates of one flow, one
// stream of a flow or one group for one trial, with the markers of values that were not
// measured. A result adds another result into itself; the concrete tests write its row.
//
// Markers: -1 (all ones for 64-bit counters, -1.0 for doubles) prints "N/A"; -2 (all ones less
// one, -2.0) prints blank. The result objects' own words for them are swapped against the
// report formatters' ("not applicable" for N/A here); the constants are named by print effect.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace RillwayApi {

inline constexpr int32_t kResultNa = -1;    // prints "N/A"
inline constexpr int32_t kResultBlank = -2; // prints blank
inline constexpr double kResultRateNa = -1.0;
inline constexpr double kResultRateBlank = -2.0;
inline constexpr uint64_t kResultCounterNa = 0xFFFFFFFFFFFFFFFFull;
inline constexpr uint64_t kResultCounterBlank = 0xFFFFFFFFFFFFFFFEull;

// A 64-bit counter that holds either marker.
inline constexpr bool IsCounterMarker(uint64_t count) {
    return count == kResultCounterNa || count == kResultCounterBlank;
}
// A 64-bit count the card stores as its upper 32-bit word, then its lower.
uint64_t UpperWordFirst(uint64_t stored);

// What a result describes.
inline constexpr int32_t kResultKindNone = 0;
inline constexpr int32_t kResultKindFlow = 1;
inline constexpr int32_t kResultKindGroup = 2;

class CResult {
public:
    CResult() = default;
    CResult(const CResult&) = default;
    CResult& operator=(const CResult&) = default;
    virtual ~CResult() = default;

    virtual void Init();
    virtual void Accumulate(const CResult& other);
    // Group results only: adds the other's receive rates.
    virtual void AccumulateRates(const CResult& other);
    // Frame length, CRC size, stream count, load and transmitted frames print blank.
    virtual void MarkInvalid();
    virtual void MarkRxInvalid() = 0;
    // Appends the result's row to the report database and, with a file, prints it.
    virtual void WriteRow(std::FILE* reportFile, const char* text) = 0;
    virtual uint64_t GetRxFrames() = 0;
    virtual uint64_t SetExpected(uint64_t frames);
    virtual uint64_t GetExpected();
    virtual void SetSequenceTracking(bool on);

    // Transmitted frames and their rate over the duration in ms; a duration of 0 takes the
    // running test's duration, and no rate is set when that is 0 too.
    void SetRate(uint64_t txFrames, double durationMs);
    void SetBitRate(int32_t frameLength);
    void SetRxBitRate(int32_t frameLength);
    // SetRate then SetBitRate; answers the transmit bit rate.
    double ComputeRate(int32_t frameLength, uint64_t txFrames, double durationMs);
    void MarkExpectedInvalid();

    std::string mName;
    int32_t mKind = kResultKindNone;
    const void* mOwner = nullptr; // the CFlow (kind 1) or CGroup (kind 2), not owned
    int32_t mStreamIndex = kResultNa;
    int32_t mFrameLength = kResultNa;
    int32_t mCrcSize = kResultNa;
    double mOfferedLoad = kResultRateNa;
    int32_t mTxStreamCount = 0;
    uint64_t mTxFrames = 0;
    uint64_t mExpectedFrames = 0;
    uint32_t mAuxCount1 = 0;
    uint32_t mAuxCount2 = 0;
    double mRxFrameRate = kResultRateNa;
    double mRxBitRate = kResultRateNa;
    double mTxFrameRate = kResultRateNa;
    double mTxBitRate = kResultRateNa;
    int32_t mAdjustedLength = kResultNa;
    uint8_t mNoRxRecords = 0;
    uint32_t mStreamId = 0;
    uint32_t mOwnerId = 0;
};

// The running test's duration in ms by which results turn counts into rates: the configured
// duration, else the computed one, at least 1; 0 without a running test.
double RunningTestDurationMs();

} // namespace RillwayApi
