// The latency snapshot test (test type 6): every receiving port's card records a raw tag for each
// received test frame (stream id, frame id, transmit and receive stamps); after the iteration the
// test reads the tags, sorts them per stream and keeps the latencies of the first frames of each
// stream, up to the capture count. Streams a port receives without expecting them become
// stray-stream rows. Results are per stream only.
#pragma once

#include "flowtests/result_chunk_pool.h"
#include "flowtests/snap_databases.h"
#include "flowtests/snap_test_result.h"
#include "model/histogram_records.h"
#include "testcore/test_core.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RillwayApi {

// The card's capture starts with the transmission when it is set to start this early.
inline constexpr uint32_t kEarlyCaptureStartMs = 99;
// A port without receiving flows hands its tags over in grabs of this many.
inline constexpr uint32_t kRawTagGrab = 180;

class CWickmereTest : public CTestCore {
public:
    ~CWickmereTest() override { mPool.Release(); }

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void Setup(FlowSetupRecord* record) override;
    void Reset() override;
    // The run's start: the port group is set to raw tags again.
    void CheckIterations() override;
    // The capture must start within the computed duration.
    void IterationHook() override;
    void PromptBeforeTransmit() override;
    void WaitTransmit() override;
    void AfterTransmitHook() override;
    void SetupWanHistograms(RW_CPort* port) override;
    void CollectRxRecords(RW_CPort* port) override;
    void HistogramInfoHook(RW_CPort* port) override;
    void WriteReportHeader() override;

    // A warning when the port's card holds fewer tags than the capture count for each of its
    // receiving flows.
    void CheckSnapCapacity(RW_CPort* port);
    // Starts the histogram of every port of the port set.
    void StartSnapCapture();

    uint32_t CaptureCount() const { return mCaptureCount; }
    uint32_t CaptureStart() const { return mCaptureStart; }
    bool CaptureStarted() const { return mCaptureStarted != 0; }

protected:
    // The set-up's count is held to what a card can capture; a larger one is refused by Validate.
    uint32_t mCaptureCount = 0;
    uint32_t mRequestedCaptureCount = 0;
    uint32_t mCaptureStart = 0;
    uint8_t mCaptureStarted = 0;
    uint8_t mGroupCommandSent = 0;
    ResultChunkPool<CSnapTestResult> mPool;

private:
    // "Capturing data..." to the log and as status text, then the capture starts.
    void BeginCapture();
    // Every receiving flow of the port without a result gets an empty one per stream id.
    void AddEmptyResults(RW_CPort& port);
    CSnapTestResult* TakeResult(CFlow& flow, RW_CPort& port, uint32_t streamId);
    // Sorts the tags per stream and frame id, logs them and turns them into results and stray
    // rows.
    void TakeTags(RW_CPort& port, std::vector<LatencySnapshotRecord>& tags, bool expectsFlows);
    // Starts the stray row of a new stream id; null when it could not be stored.
    tagSnapRogueStreamResult* NewStrayRow(uint32_t streamId);
    // The tags of a port without receiving flows, read in grabs.
    std::vector<LatencySnapshotRecord> ReadStrayTags(RW_CPort& port, uint32_t count);
    // Refuses a count above the card's capacity.
    void CheckCapacity(RW_CPort& port, uint32_t count);
    CSnapRogueDatabase* SnapRogueDatabase() const;
};

} // namespace RillwayApi
