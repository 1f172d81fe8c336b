// What the QoS tracker keeps per stream, flow and group: the result object with its received
// frames per key, the result row (ten per-key arrays the report database owns), the report
// database that frees those arrays with its steps, and the stray-stream row.
#pragma once

#include "flowengine/qos_tracker_rows.h"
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
