// The test runners: one object per test, owned by the snap-in object. A runner has the snap-in
// object load the set-up into the flow engine, hands over the set-up record with its test tail,
// starts the run and turns the engine's status reports into result blocks for the host.
#pragma once

#include "flowengine/flow_records.h"
#include "flowengine/flow_status_records.h"
#include "flowengine/qos_tracker_setup.h"
#include "flowengine/rx_test_rows.h"
#include "ibenchkit/snapin_records.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

class CWickmereIn;
class CFlowData;

// Status codes the runners act on.
inline constexpr int32_t kStatusIteration = 1;
inline constexpr int32_t kStatusErrors = 5;
inline constexpr int32_t kStatusStrayFrames = 6;
inline constexpr int32_t kStatusStartSound = 9;
inline constexpr int32_t kStatusPortErrors = 11;
inline constexpr int32_t kStatusPacketRate = 12;
inline constexpr int32_t kStatusTrackerPorts = 15;

// Row types of the main rows.
enum RowType : int32_t { kRowTotal = 0, kRowGroup = 1, kRowFlow = 2 };

// What the iteration report knows of the row it makes.
struct RowContext {
    RowType type = kRowTotal;
    int32_t iteration = 0; // the runner's counter
    int32_t time = 0;
    std::string name;
    int32_t frameSize = -1;
    double load = -1.0;
};

// What the stray-frame report knows of the row it makes.
struct StrayContext {
    int32_t iteration = 0; // the runner's counter, not advanced by the report
    int32_t time = 0;
    std::string portName; // "Port <name>"
    double load = -1.0;
};

class TestRunner {
public:
    TestRunner(CWickmereIn& object, int16_t testIndex, int32_t testType);
    virtual ~TestRunner() = default;
    TestRunner(const TestRunner&) = delete;
    TestRunner& operator=(const TestRunner&) = delete;

    // Before each run; non-zero when ready.
    virtual int32_t Prepare() { return ResetIterationCounter(); }
    int32_t ResetIterationCounter() {
        iteration_ = 0;
        return 1;
    }
    // The whole test on the caller's thread: 1 when the engine was started.
    int32_t Run();
    virtual int32_t OnStatus(FlowStatusRecord* status, void* data);
    int32_t Iteration() const { return iteration_; }
    int16_t TestIndex() const { return testIndex_; }

    // The frame loss filter's verdict on a flow row: true when the row is made.
    bool PassesLossFilter(uint64_t rx, uint64_t lost) const;
    // A stray stream's address: eight groups of four hexadecimal digits for kind 16, else
    // dotted IPv4 from the first four bytes.
    static std::string AddressText(const uint8_t* address, uint16_t kind);

    // The reports a composite test also hands its engine data to, reshaped into this test's
    // records.
    int32_t ReportIteration(const FlowStatusRecord& status, const uint8_t* data);
    void ReportStrayFrames(const FlowStatusRecord& status, const void* data);
    void PostResultsToHost(const FlowStatusRecord& status, const void* data);

protected:
    // The engine's code of the test, the size of its record with its tail, and the tail's values.
    virtual int32_t TestCode() const { return testType_; }
    virtual size_t SetupSize() const = 0;
    virtual void WriteTail(FlowSetupRecord& record) { (void)record; }
    // The size of one engine row, and the host row made from it (null: an empty slot); the row
    // takes the context's name.
    virtual size_t EntrySize() const = 0;
    virtual void* MakeRow(const void* entry, RowContext& context) = 0;
    // The size of one stray-stream row of the engine, and the host row made from it.
    virtual size_t StrayEntrySize() const = 0;
    virtual void* MakeStrayRow(const void* entry, const StrayContext& context) = 0;
    // Before the load and frame size of a report are computed.
    virtual void BeginReport(const FlowStatusRecord& status) { (void)status; }
    // After the engine's run, whether it started or not.
    virtual void EndRun() {}

    void Queue(ibenchkit::CResultsData* block) const;
    // A port's name by its place, after the alias rule.
    std::string PortErrorName(int32_t hub, int32_t slot, int32_t port) const;
    // Whether the status record and its data make an iteration report.
    bool IterationReportable(const FlowStatusRecord& status, const void* data) const;
    // A flow row's frame size for the iteration: the flow's length and CRC, the automation's
    // size or the frame length table's entry; -1 when none.
    int32_t FlowFrameSize(const CFlowData& flow, const RillwayApi::RxResultRowHead& head,
                          int32_t iteration) const;

    CWickmereIn& object_;
    int32_t iteration_ = 0;
    double currentLoad_ = -1.0;
    bool keepsEmptySlots_ = true; // a refused flow row leaves an empty slot in the block
    // The iteration report reads SteppedLoading and FrameLenTabeling for its load and frame sizes.
    bool readsRunSwitches_ = true;
    // Under frame-size automation the iteration report has the host refill its variant lists.
    bool updatesVariantInfo_ = true;
    // The status callback is registered before the set-up is handed to the engine.
    bool callbackBeforeSetup_ = false;

private:
    static int32_t StatusThunk(FlowStatusRecord* status, void* data);
    // The result blocks every runner makes the same way (runners/result_blocks.cpp).
    int32_t ReportPortErrors(const FlowStatusRecord& status, const void* data);
    double StepLoad(int32_t iteration) const;

    int16_t testIndex_;
    int32_t testType_;
};

std::unique_ptr<TestRunner> MakeJumboRunner(CWickmereIn& object);
std::unique_ptr<TestRunner> MakeThroughputRunner(CWickmereIn& object);
std::unique_ptr<TestRunner> MakeLatencyOverTimeRunner(CWickmereIn& object);
std::unique_ptr<TestRunner> MakeSnapshotRunner(CWickmereIn& object);
std::unique_ptr<TestRunner> MakeTrackingRunner(CWickmereIn& object);
std::unique_ptr<TestRunner> MakeVoiceQualityRunner(CWickmereIn& object);

class TestRunners {
public:
    explicit TestRunners(CWickmereIn& object);
    // The runner of the test; null for a test without one.
    TestRunner* Find(int16_t test) const;

private:
    std::vector<std::unique_ptr<TestRunner>> runners_;
};

// The engine's reports a run asks for in its set-up record (1 asked, 0 not).
struct ReportSelection {
    int32_t overall = 0;
    int32_t groupRecords = 0;
    int32_t txPorts = 0;
    int32_t rxPorts = 0;
    int32_t flowRecords = 0;
    int32_t streamRecords = 0;
};

inline void SelectReports(FlowSetupRecord& record, const ReportSelection& reports) {
    record.reportOverall = reports.overall;
    record.reportGroupRecords = reports.groupRecords;
    record.reportTxPorts = reports.txPorts;
    record.reportRxPorts = reports.rxPorts;
    record.reportFlowRecords = reports.flowRecords;
    record.reportStreamRecords = reports.streamRecords;
}

// The tracking test's tail from the object's tracking settings: the tracked field with the span
// of its mask's bits and, for the custom filter, its pattern.
FlowQosTrackerBlock TrackingTail(const CWickmereIn& object);

} // namespace wickmere
