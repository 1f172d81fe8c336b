// What the QoS tracker keeps per stream, flow and group: the result object with its received
// frames per key, the result row (ten per-key arrays the report database owns), the report
// database that frees those arrays with its steps, and the stray-stream row.
#pragma once

#include "flowtests/qos_tracker_keys.h"
#include "results/report_database.h"
#include "results/result.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace RillwayApi {

class CFlow;
class CGroup;
class CTestCore;

inline constexpr size_t kQosRowNameSize = 80;

// One result row; the arrays hold one entry per key (keys ascending) and belong to the database.
struct tagQoSTrackerResult {
    uint8_t reserved1[80];       // 0: not written by this test
    uint32_t mOwnerId;           // 80
    uint8_t reserved2[68];       // 84: not written by this test
    char mName[kQosRowNameSize]; // 152
    double mOfferedLoad;         // 232
    uint32_t mFrameLength;       // 240
    uint32_t mCrcSize;           // 244
    uint32_t mAdjustedLength;    // 248
    uint64_t* mTxFrames;         // transmitted frames per key
    double* mTxFrameRate;        // per second
    double* mTxBitRate;          // bits per second, -1 without a fixed length
    double* mTxShare;            // percent of the transmitted total
    uint8_t mKeyed;              // the result recorded received keys
    uint64_t* mRxFrames;         // received frames per key
    double* mRxFrameRate;        // per second
    double* mRxBitRate;          // bits per second, -1 without a fixed length
    double* mRxShare;            // percent of the received total
    int64_t* mDelta;             // received less transmitted
    uint32_t* mKeys;             // the key values, ascending
    uint32_t mKeyCount;          // entries of every array
    uint8_t reserved3[4];        // not written
};
static_assert(offsetof(tagQoSTrackerResult, mOwnerId) == 80 &&
              offsetof(tagQoSTrackerResult, mName) == 152 &&
              offsetof(tagQoSTrackerResult, mOfferedLoad) == 232 &&
              offsetof(tagQoSTrackerResult, mFrameLength) == 240 &&
              offsetof(tagQoSTrackerResult, mAdjustedLength) == 248 &&
              offsetof(tagQoSTrackerResult, mTxFrames) == 256 &&
              offsetof(tagQoSTrackerResult, mKeyed) == 256 + 4 * sizeof(void*) &&
              offsetof(tagQoSTrackerResult, mKeys) == 256 + 10 * sizeof(void*) &&
              offsetof(tagQoSTrackerResult, mKeyCount) == 256 + 11 * sizeof(void*));

// The stray-stream row: a stream that arrived where no flow expects it, with its key.
struct tagQoSTrackerRogueStreamResult {
    uint32_t streamIndex;           // 0: only with flow-based results
    char flowName[80];              // 4
    uint8_t sourceAddress[16];      // 84: 4 or 16 bytes
    uint8_t destinationAddress[16]; // 100
    char txPortName[80];            // 116
    int16_t hub;                    // 196: the transmitting port
    int16_t slot;                   // 198
    int16_t port;                   // 200
    uint8_t reserved1[6];           // 202
    uint64_t rxFrames;              // 208
    uint32_t frameLength;           // 216
    uint32_t crcSize;               // 220
    uint16_t addressLength;         // 224: 4 or 16
    uint8_t reserved2[6];           // 226
    uint32_t key;                   // 232
    uint8_t reserved3[4];           // 236
};
static_assert(sizeof(tagQoSTrackerRogueStreamResult) == 240 &&
              offsetof(tagQoSTrackerRogueStreamResult, sourceAddress) == 84 &&
              offsetof(tagQoSTrackerRogueStreamResult, txPortName) == 116 &&
              offsetof(tagQoSTrackerRogueStreamResult, hub) == 196 &&
              offsetof(tagQoSTrackerRogueStreamResult, rxFrames) == 208 &&
              offsetof(tagQoSTrackerRogueStreamResult, frameLength) == 216 &&
              offsetof(tagQoSTrackerRogueStreamResult, addressLength) == 224 &&
              offsetof(tagQoSTrackerRogueStreamResult, key) == 232);

// The report database whose rows own per-key arrays: a new step or a clear frees them.
class CQoSTrackerDatabase : public CReportDatabase<tagQoSTrackerResult> {
public:
    void Clear() override {
        mArrays.clear();
        CReportDatabase::Clear();
    }
    void NewStep() override {
        mArrays.clear();
        CReportDatabase::NewStep();
    }
    // Gives the row its ten arrays of n entries, zeroed; false when memory runs out.
    bool GiveArrays(tagQoSTrackerResult& row, uint32_t n);

protected:
    void RaiseAllocationFailure() override;

private:
    struct RowArrays {
        std::vector<uint64_t> txFrames, rxFrames;
        std::vector<double> txFrameRate, txBitRate, txShare, rxFrameRate, rxBitRate, rxShare;
        std::vector<int64_t> delta;
        std::vector<uint32_t> keys;
    };
    std::vector<std::unique_ptr<RowArrays>> mArrays;
};

class CQoSTrackerResult : public CResult {
public:
    void Init() override;
    // Adds the other's counts, its key-carrying flag and its frames per key.
    void Accumulate(const CResult& other) override;
    void MarkRxInvalid() override { MarkExpectedInvalid(); }
    // Fills the next row of the running test's block and, with a file, prints its lines.
    void WriteRow(std::FILE* reportFile, const char* text) override;
    uint64_t GetRxFrames() override { return 0; }
    void SetSequenceTracking(bool /*on*/) override {}

    // A stream's first record: its stream index and the frames of the record's key.
    void FirstKeyRecord(uint32_t id, uint64_t received, const QosKeyLayout& layout);
    // A further record of the stream; a key already counted is an internal error and changes
    // nothing.
    void AddKeyRecord(uint32_t id, uint64_t received, const QosKeyLayout& layout);

    uint8_t mKeyed = 0;
    QosKeyCounts mReceivedByKey;
};

// The test's run duration by which the tracker's rates are taken, in ms: the configured
// duration, else the computed one cut to whole ms, else 1.
uint64_t QosRateDurationMs(const CTestCore& test);

// The transmitted frames of the flow (its streams' transmit counters; an unknown id is raised
// and counts nothing) spread over the flow's key values.
void FlowTransmittedByKey(const CTestCore& test, CFlow& flow, std::map<uint32_t, uint64_t>& byKey);

} // namespace RillwayApi
