// What a result record set asks of the document that owns it: the profile's snap-in, the
// display units of a test, its queue of result blocks, the progress box and the reporter of
// database errors.
#pragma once

#include "host/results/db_error_reporter.h"
#include "ibenchkit/snapin_records.h"
#include "ibenchkit/vanta_snapin.h"

#include <cstdint>
#include <string>

namespace host {

// The latency summary's choice of statistic (1 minimum, 2 average, 3 maximum) and what it has
// seen of the average and maximum values so far.
struct LatencySummaryState {
    int32_t chartStatistic = 2;
    bool averageSeen = false;
    bool maximumSeen = false;
};

class IResultsDocument {
public:
    virtual ~IResultsDocument() = default;
    // The profile's snap-in; a COM error (E_POINTER) when there is none.
    virtual ibenchkit::IVantaSnapIn& ResultsSnapIn() = 0;
    // Bandwidth unit of a test type (0 Mbps, 1 Kbps, 2 bps).
    virtual int32_t BandwidthUnitOf(int32_t testType) const = 0;
    // Bits added per frame to the layer-2 receive rate of a test type.
    virtual int32_t BpsAdjustOf(int32_t testType) const = 0;
    // Takes the block out of the result queue; false when it was not queued.
    virtual bool RemoveQueuedBlock(ibenchkit::CResultsData* block) = 0;
    // Time base and iteration duration (seconds) of the older result file being imported.
    virtual int64_t ImportTimeBase() const = 0;
    virtual int32_t TestDuration() const = 0;
    // What the throughput summary shows (0 throughput percent, 1 frames per second, 2 bits per
    // second) and whether it has a column per frame size.
    virtual int32_t ThroughputChartValue() const = 0;
    virtual bool PerFrameSize() const = 0;
    // Latency kind the results view selected for a test (0 cut-through, 1 store-and-forward).
    virtual int32_t LatencyKindOf(int32_t testType) const = 0;
    virtual LatencySummaryState& LatencySummary() = 0;
    // Name of the header field the tracking test counts frames by.
    virtual std::string TrackerFieldName() const { return {}; }
    virtual void ShowProgress(const std::string& text) = 0;
    virtual void HideProgress() = 0;
    // Tells the user of a database error the sets met.
    virtual DbErrorReporter& DbErrors() = 0;
};

} // namespace host
