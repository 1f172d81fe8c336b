// What the results views ask of the document beyond what the record sets ask: the tests of the
// profile, their record sets, the run state and the display choices the views keep there.
#pragma once

#include "host/results/results_document.h"
#include "host/views/html_page_frame.h"
#include "host/views/html_support_files.h"

#include <cstdint>
#include <memory>
#include <string>

namespace host {

class CDaoBaseSet;

class IResultsViewDocument : public IResultsDocument {
public:
    // The test's name at a display index, and its type (TestIndex); an index past the list is
    // answered as it is.
    virtual std::string GetTestName(int32_t index) const = 0;
    virtual int32_t GetTestType(int32_t index) const = 0;
    // Whether the test at the index is in the snap-in's chart-test list.
    virtual bool IsChartTest(int32_t index) const = 0;
    // The record set of a test type and result kind (1 results, 2 stray frames, 3 port errors,
    // 4 packet rate, 5 tracking ports); nullptr when the test has none.
    virtual CDaoBaseSet* RecordSet(int32_t type, int32_t kind) = 0;
    // Non-zero while a test runs.
    virtual bool IsRunActive() const = 0;
    virtual void SetLatencyKind(int32_t kind, int32_t type) = 0;
    // The throughput summary's value (0 percent, 1 frames per second, 2 bits per second) and
    // its column per frame size.
    virtual void SetThroughputChartValue(int32_t value) = 0;
    virtual void SetPerFrameSize(bool perFrameSize) = 0;
    // Set while the document resets the views at the start of a run.
    virtual bool ResettingViews() const { return false; }
    // Reads the tracked field's name from the snap-in again.
    virtual void UpdateTrackerFieldName() {}
    // Stores the bits added per frame to a test's layer-2 rates.
    virtual void SetBpsAdjust(int32_t /*bits*/, int32_t /*type*/) {}
    // Stores the detail heading's unit choice (1 Mbps, 2 Kbps, anything else bps) for a test.
    virtual void SetBandwidthUnit(int32_t code, int32_t type) = 0;
    // The jumbo chart's metric (1 minimum, 2 average, 3 maximum, 4 frame loss, 5 standard
    // deviation).
    virtual int32_t JumboChartMetric() const = 0;
    virtual void SetJumboChartMetric(int32_t metric) = 0;
    // The rate unit of the bandwidth and rate-policy charts (1 Mbps, 2 Kbps, 3 bps, 4 frames per
    // second), kept in the profile.
    virtual int32_t BandwidthChartUnit() const { return 1; }
    virtual void SetBandwidthChartUnit(int32_t /*unit*/) {}
    // A record set of its own for a pane (the stray frames, port errors and packet rate read
    // apart from the commits); nullptr when the test has none of that kind.
    virtual std::unique_ptr<CDaoBaseSet> CreateRecordSet(int32_t /*type*/, int32_t /*kind*/) {
        return nullptr;
    }
    // Set while the report of all tests is written: page names then carry the test's name.
    virtual bool AllTestsReport() const { return false; }
    // The addresses behind the results pages' banner and foot pictures (settings).
    virtual HtmlSiteLinks HtmlLinks() const { return {}; }
    // The open profile's file (empty while it is untitled).
    virtual std::string ProfilePath() const { return {}; }
    // The folder the results pages' support files ship in.
    virtual std::filesystem::path HtmlSupportFiles() const { return HtmlSupportFolder(); }
    // The test's name as the snap-in gives it, without the prefix GetTestName may add.
    virtual std::string SnapInTestName(int32_t index) const { return GetTestName(index); }
    // The document's title: the profile's file name, or "Untitled".
    virtual std::string DocumentTitle() const { return "Untitled"; }
};

} // namespace host
