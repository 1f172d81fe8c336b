// The packet-rate pane of a test: for one time mark (an iteration, or an iteration of one frame
// size) the transmit and receive rate of every port over the elapsed time of the run. It follows
// a running test (new samples are appended, a newer time mark replaces the rows) and switches
// between the time marks the results view's lists offer.
#pragma once

#include "db/ole_date.h"
#include "host/views/pane_links.h"
#include "ui/core/grid_model.h"
#include "ui/core/tab_window.h"

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace host {

class CDaoPacketRate;

// Row 1 holds the captions under the port names; data starts at row 2.
inline constexpr int32_t kPacketRateCaptionRow = 1;
inline constexpr int32_t kPacketRateFirstDataRow = 2;

// The estimated size in KB of an all-pages export of so many ports, iterations and frame sizes
// (0: none) as HTML or CSV, truncated toward zero; from 1000 KB on the export asks first.
int64_t PacketRateExportEstimateKb(int64_t ports, int64_t iterations, int64_t frameSizes,
                                   bool html);

class CPacketRateView : public tbxui::GridModel, public tbxui::ITabView {
public:
    explicit CPacketRateView(IPaneDocument& document);
    ~CPacketRateView() override;

    void SetResultsView(IResultsViewLink* view) { m_pResultsView = view; }
    void SetTest(int32_t testType);
    void ResetGrid();
    // Follows the newest time mark and appends its new samples; 0 when the header had to be
    // built and the test has no ports.
    int32_t Refresh();
    bool ShowTimeMark(int32_t iterationKey);
    // The frame sizes (iteration key's high half, frame size low half; ascending, equal values
    // kept) and the iteration keys (ascending, distinct) of the test's time marks.
    void CollectTimeMarks(std::vector<uint32_t>& sizes, std::vector<uint32_t>& iterations);

    // Exports: the grid as shown as CSV (32807), every time mark as CSV (33307), the grid as an
    // HTML page (32808), and the test report's packet-rate page.
    void OnExportCsvPage();
    void OnExportCsvAllPages();
    void OnExportHtml();
    // A file that cannot be created is not written.
    void WriteCsvPage(const std::string& path);
    void WriteCsvAllPages(const std::string& path, const std::string& testName);
    // Asks before an export estimated at 1000 KB or more; false when the user declines.
    bool ConfirmExportSize(int32_t ports, int32_t iterations, int32_t frameSizes,
                           const std::string& testName, bool html);
    // Append the section to an existing page; false (shown) when it cannot be opened, or when the
    // user declined a large report. Empty link names give no link.
    struct PageLinks {
        std::string summary, portDetail, detail, strayFrames, portErrors;
    };
    bool WriteHtmlPage(const std::string& path, const std::string& testName,
                       const PageLinks& links);
    bool WriteHtmlReport(const std::string& path, const std::string& testName,
                         const PageLinks& links);

    void onActivate(bool active) override;
    tbxui::CommandTable* commands() override { return &commands_; }

    int32_t CurrentKey() const { return m_nIteration; }
    int32_t FrameSize() const { return m_nFrameSize; }
    const tbx::db::OleDate& TimeMarkTime() const { return m_Time; }
    const std::map<std::string, std::string>& PortNames() const { return m_mapPortNames; }

protected:
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;
    // The view window's own scroll bars follow what the grid asks, as in every result grid.
    void showScrollBars(tbxui::ScrollBars which, bool show) override {
        showViewScrollBars(which, show);
    }

private:
    bool BuildHeader();
    void FollowNewestTimeMark();
    int32_t AppendRows(int32_t shownRows);
    bool LoadTimeMark();
    void AdoptTimeMark(int32_t key, int32_t frameSize, const tbx::db::OleDate& time);
    void FitToContents();
    std::string TestFilter() const;
    // The test's name, by the results view's test index (empty without a results view).
    std::string TestName() const;
    // The export loops: every port's samples of every listed time mark, one call per sample.
    struct Sample {
        const std::string* iteration;
        const std::string* frameSize; // nullptr without frame sizes
        std::string portName;
        int32_t elapse;
        double txRate;
        double rxRate;
    };
    int32_t HighestPortId(int32_t key);
    int32_t ReferencePorts();
    void ForEachSample(const std::function<void(const Sample&)>& write);
    void WriteSectionHead(std::ostream& out, const std::string& testName, const PageLinks& links,
                          bool report);

    IPaneDocument& doc_;
    IResultsViewLink* m_pResultsView = nullptr;
    std::unique_ptr<CDaoBaseSet> m_pRecordSet;
    CDaoPacketRate* m_pRates = nullptr;
    int32_t m_nTest = 0;
    int32_t m_nIteration = 0;
    int32_t m_nFrameSize = -1;
    tbx::db::OleDate m_Time;
    std::map<std::string, std::string> m_mapPortNames;
    tbxui::CommandTable commands_;
};

} // namespace host
