// What the result panes of a test (charts, stray frames, port errors, packet rate) ask of the
// results view that holds them and of the document behind it.
#pragma once

#include "ibenchkit/vanta_snapin.h"
#include "ui/core/command_table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tbxui {
class GridModel;
class ChartModel;
} // namespace tbxui

namespace host {

class CDaoBaseSet;

// The kind a pane reports to its results view when it becomes active.
enum PaneKind : int32_t {
    kPaneChart = 1,
    kPaneSummary = 2,
    kPaneDetail = 3,
    kPaneStray = 4,
    kPanePortErrors = 5,
    kPanePacketRate = 6,
    kPaneBandwidthChart = 7,
    kPanePortDetail = 8,
    kPanePieChart = 9,
    kPaneRateChart = 10,
};

// Test types the panes treat apart.
enum PaneTestType : int32_t {
    kPaneFrameLoss = 0,
    kPaneLatency = 1,
    kPaneJitter = 2,
    kPaneSnapshot = 3,
    kPaneJumbo = 4,
    kPaneThroughput = 5,
    kPaneLatencyOverTime = 6,
    kPaneTracking = 7,
    kPaneVoice = 8,
};

// Result commands every pane answers (the Results menu and the panes' context menus).
enum PaneCommand : int32_t {
    kCmdExportViewCsv = 32807,
    kCmdExportAllPagesCsv = 33307,
    kCmdExportViewHtml = 32808,
    kCmdExportTestFiles = 32783,
    kCmdExportTestFilesAll = 32818,
    kCmdExportTestHtml = 32794,
    kCmdExportTestHtmlAll = 32815,
};

// The chart and summary settings of the document, one of each shared by every test.
struct ResultChartSettings {
    int32_t throughputRate = 0; // 0 percent, 1 frames per second, 2 bits per second
    bool perFrameSize = false;  // the throughput summary has a column per frame size
    int32_t latencyMetric = 2;  // 1 minimum, 2 average, 3 maximum
    int32_t jumboMetric = 5;    // 1 min, 2 avg, 3 max, 4 frame loss, 5 standard deviation
    bool averageLatency = true; // the latency summary found average values
    bool maximumLatency = true; // and maximum values
    int32_t bandwidthUnit = 1;  // bandwidth and rate-policy charts: 1 Mbps .. 4 fps
};

// The results view of one test, as its panes see it.
class IResultsViewLink {
public:
    virtual ~IResultsViewLink() = default;
    virtual int32_t TestIndex() const = 0;
    // Records the active pane; answers the previous kind.
    virtual int32_t SetActiveChildKind(int32_t kind) = 0;
    virtual int32_t ActiveChildKind() const = 0;
    virtual void ShowVariantControls(bool show) = 0;
    virtual void ShowViewOptionsHint(bool show) = 0;
    virtual void ShowLatencyMode(bool show, int32_t testType) = 0;
    virtual void UpdateTitle(const std::string& subtitle) = 0;
    // The summary's arrangement: by frame size (true) or by iteration.
    virtual bool ByFrameSize() const = 0;
    virtual void SetSummaryArrangement(bool byFrameSize) = 0;
    // The summary grid the result chart draws (nullptr without one) and its reload, which
    // rebuilds the chart.
    virtual const tbxui::GridModel* SummaryGrid() const = 0;
    virtual void ReloadSummary() = 0;
    // The detail grid reloads: the jumbo test's record set refills the bandwidth chart.
    virtual void ReloadDetail() = 0;
    virtual bool HasDetailGrid() const = 0;
    // The detail grid has the tracking record set fill the pie (0) or rate-policy (1) chart for
    // the current variable values, rates in the value kind given (0 percent, 1 Mbps, 2 Kbps,
    // 3 bps, 4 fps); false without a detail grid or data.
    virtual bool FillTrackingChart(tbxui::ChartModel& chart, int32_t mode, int32_t valueKind) = 0;
    // The head and foot of the view's HTML pages; the head answers false when the page cannot
    // be written (shown).
    virtual bool WriteHtmlHeader(const std::string& path, const std::string& title) = 0;
    virtual void WriteHtmlFooter(const std::string& path) = 0;
    // Test-wide exports; the all-details flag widens them to every detail row.
    virtual void ExportCsvFiles() = 0;
    virtual void ExportTestToHtml() = 0;
    virtual void SetAllDetails(bool all) = 0;
    // The packet-rate band: its iteration and frame-size lists, and the time mark shown.
    virtual void EnablePacketRateLists(bool enable) = 0;
    virtual void ShowTimeMark(int32_t iterationKey, int32_t frameSize, const std::string& time) = 0;
    virtual void HidePageControls() = 0;
    // The packet-rate band's lists as the exports read them: the iteration text shown, and every
    // entry of the iteration and frame-size lists with its item data (the frame-size index).
    struct ListEntry {
        std::string text;
        uint32_t data = 0;
    };
    virtual std::string CurrentIterationText() const { return {}; }
    virtual std::vector<ListEntry> IterationEntries() const { return {}; }
    virtual std::vector<ListEntry> FrameSizeEntries() const { return {}; }
};

// The document, as the panes see it.
class IPaneDocument {
public:
    virtual ~IPaneDocument() = default;
    // The profile's snap-in; a COM error (E_POINTER) when there is none.
    virtual ibenchkit::IVantaSnapIn& PaneSnapIn() = 0;
    virtual std::string GetTestName(int32_t index) const = 0;
    virtual int32_t GetTestType(int32_t index) const = 0;
    virtual bool IsRunActive() const = 0;
    // A new record set of that test type and result kind; nullptr when there is none.
    virtual std::unique_ptr<CDaoBaseSet> CreateRecordSet(int32_t type, int32_t kind) = 0;
    virtual ResultChartSettings ChartSettings() const = 0;
    virtual void SetChartSettings(const ResultChartSettings& settings) = 0;
    // Creates the directory when missing and checks that it takes files; a failure is shown.
    virtual bool EnsureWritableDirectory(const std::string& directory) = 0;
    // Copies the report pages' support files into the directory.
    virtual void CopyHtmlSupportFiles(const std::string& directory) = 0;
};

// Adds a command of a pane: its handler, and when given its enabled and checked states.
void AddPaneCommand(tbxui::CommandTable& table, int32_t id, std::string text,
                    std::function<void()> handler, std::function<bool()> enabled = {},
                    std::function<bool()> checked = {});
// A right-button press on a chart pane opens the first pop-up of its context menu at the point and
// runs the command chosen from it.
void TrackChartMenu(tbxui::IPopupMenus* popups, const tbxui::MenuTemplate& menu,
                    tbxui::ScreenPoint at, tbxui::CommandTable& commands);
// Adds the four test-wide export commands, which every pane hands to its results view (the
// "all" ones with the all-details flag set for the duration). `view` is read when one runs.
void AddTestExportCommands(tbxui::CommandTable& table, IResultsViewLink* const& view);

} // namespace host
