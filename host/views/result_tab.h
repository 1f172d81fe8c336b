// One tab pane of a results view, as the results view drives it, and the table the results view
// builds its tabs from. Every pane is a presenter over a grid or a chart model; the windowing
// layer shows that model in the tab window.
#pragma once

#include "ui/core/tab_window.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tbxui {
class ChartModel;
class GridModel;
class IPrintCanvas;
} // namespace tbxui

namespace host {

class CResultsView;
class IResultsViewDocument;

// What a pane is, as it reports itself to its results view when it becomes active.
enum class ResultTabKind : int32_t {
    None = 0,
    Chart = 1,
    Summary = 2,
    Detail = 3,
    StrayFrames = 4,
    PortErrors = 5,
    PacketRate = 6,
    BandwidthChart = 7,
    PortDetail = 8,
    PieChart = 9,
    RateChart = 10,
};

// What a pane is made with: its results view (the back pointer), the document and the test.
struct ResultTabContext {
    CResultsView& view;
    IResultsViewDocument& document;
    int32_t testType = 0;
    int32_t testIndex = 0;
};

// The pages of a test's HTML report a page links to (file names; empty: no link).
struct ReportPageNames {
    std::string summary, detail, portDetail, strayFrames, packetRate, portErrors;
};

// What the tracking test's summary section of a report shows: its two pictures (file names) and
// the variable values it stands for (no list: none).
struct ReportSection {
    std::string piePicture;
    std::string ratePicture;
    const std::vector<std::string>* firstValues = nullptr;
    size_t firstIndex = 0;
    const std::vector<std::string>* secondValues = nullptr;
    size_t secondIndex = 0;
};

class IResultTab : public tbxui::ITabView {
public:
    virtual ResultTabKind Kind() const = 0;
    // Its initial update, once every tab of the results view exists.
    virtual void InitialUpdate() = 0;
    // Reads everything again after a run, a stop or a profile load (the results view's refresh
    // of all its tabs, in the order it keeps).
    virtual void Refresh() = 0;
    // A block of this pane's result kind was committed: kind 1 reaches the summary and the
    // detail panes (message 0x6BD), 2 the stray frames, 3 the port errors, 4 the packet rate
    // and 5 the port detail.
    virtual void ResultsCommitted() = 0;
    // The test variables changed (message 0x401 of the results view).
    virtual void VariantsChanged() {}
    // The user chose another value of a test variable (summary, pie and rate charts) or the
    // charts follow the detail's new values (bandwidth chart): false when the reload failed,
    // and the results view puts the previous value back.
    virtual bool Reload() { return true; }
    // Its window got a new size (the first size that shows it fits its columns).
    virtual void Resized() {}
    // Its results view was shown or hidden.
    virtual void SetShown(bool /*shown*/) {}
    // What the pane's window shows: a grid or a chart, one of them.
    virtual tbxui::GridModel* Grid() { return nullptr; }
    virtual tbxui::ChartModel* Chart() { return nullptr; }
    // The menu's Copy and Print for the pane; false when it has nothing to give.
    virtual bool Copy() { return false; }
    virtual bool Print(tbxui::IPrintCanvas& /*canvas*/) { return false; }
    // The pane's file of the test's CSV set, under the name the set gives it: its table, or its
    // chart as a 500 x 400 picture. Before the set asks whether to replace the file the pane
    // gets ready at the current variable values; false when it has nothing to write for them.
    virtual bool ReadyForSetFile() { return true; }
    virtual void WriteSetFile(const std::string& path) = 0;
    // Its help topic (added to 0x20000 for the help system): chart 15007, summary 15008, detail
    // 15009, stray frames 15014, port errors 15015, packet rate 15016, pie chart 15017, rate
    // chart 15018, port detail 15019, the bandwidth chart the results view's own 15006.
    virtual int32_t HelpTopic() const = 0;

    // The report sets. A chart pane writes its 500 x 400 picture (a file of that name goes
    // first); a grid pane appends its page of the test's report (named `testName`) to a page
    // that has its head; the pie chart appends the tracking test's summary section. False where
    // the pane has none, or when the page cannot be opened.
    virtual bool SaveReportPicture(const std::string& /*path*/) { return false; }
    virtual bool WriteReportPage(const std::string& /*path*/, const std::string& /*testName*/,
                                 const ReportPageNames& /*pages*/) {
        return false;
    }
    virtual bool WriteReportSection(const std::string& /*path*/, const ReportSection& /*section*/) {
        return false;
    }
};

using ResultTabFactory = std::unique_ptr<IResultTab> (*)(const ResultTabContext& context);

// One kind of tab: how it is labelled by default, the key it is found again by, its icon and
// how its pane is made.
struct ResultTabEntry {
    ResultTabKind kind;
    const char* key;
    int32_t icon;
    ResultTabFactory make;
};

inline constexpr int32_t kChartTabIcon = 140;
inline constexpr int32_t kGridTabIcon = 166;

// The kinds whose panes are built; a kind without a pane has no entry (and its tab is left out).
std::span<const ResultTabEntry> ResultTabKinds();
const ResultTabEntry* FindResultTabKind(ResultTabKind kind);

// A tab of a test's layout.
struct ResultTabPlace {
    const char* label;
    ResultTabKind kind;
};

inline constexpr int32_t kJumboTestType = 4;
inline constexpr int32_t kTrackingTestType = 7;

// The tabs a test gets, in order, whether or not their panes are built: they depend on the test
// type alone, and the "Chart" tab on whether the test is a chart test.
std::vector<ResultTabPlace> ResultTabLayout(int32_t testType, bool chartTest);

} // namespace host
