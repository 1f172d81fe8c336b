// The result panes' surroundings in tests: a document and a results view that record what the
// panes ask of them, and a snap-in answering chart descriptions and the offered-load flag.
#pragma once

#include "host/results/dao_base_set.h"
#include "host/views/pane_links.h"
#include "ibenchkit/ok_snapin.h"
#include "ui/core/chart_model.h"
#include "ui/core/grid_model.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host_test {

// Three fakes surround a result pane: a document, the snap-in that the document owns and hands
// out, and a results view that a test links to the pane itself. Answers come from public fields
// which a test sets beforehand, while many of the pane's requests end up in public vectors or
// flags to be checked afterwards. The document and the view share no state, so a test has to set
// both consistently.
class ScriptedPaneSnapIn final : public ibenchkit::OkSnapIn<> {
public:
    // The array is filled whatever chartAnswer holds, so a scripted failure still delivers charts
    // along with the error code.
    tbx::com::HRESULT GetChartInfo(ibenchkit::SnapInChartInfoArray* out, int16_t) override {
        ++chartInfoCalls;
        *out = charts;
        return chartAnswer;
    }
    // Only the log grows here; charts is not reassigned, so a later GetChartInfo still answers
    // from the field the test filled.
    tbx::com::HRESULT SetChartInfo(ibenchkit::SnapInChartInfoArray* in, int16_t) override {
        handedBack.push_back(*in);
        return tbx::com::S_OK;
    }
    tbx::com::HRESULT GetOfferedLoadFlag(int32_t* flag) override {
        *flag = offeredLoad;
        return tbx::com::S_OK;
    }
    tbx::com::HRESULT GetCurrentVariantInfo(ibenchkit::SnapInVariantInfoArray* out,
                                            int16_t) override {
        *out = variants;
        return tbx::com::S_OK;
    }
    ibenchkit::SnapInVariantInfoArray variants;
    ibenchkit::SnapInChartInfoArray charts;
    tbx::com::HRESULT chartAnswer = tbx::com::S_OK;
    std::vector<ibenchkit::SnapInChartInfoArray> handedBack;
    int32_t chartInfoCalls = 0;
    int32_t offeredLoad = 0;
};

class FakePaneDocument final : public host::IPaneDocument {
public:
    ibenchkit::IVantaSnapIn& PaneSnapIn() override { return *snapIn; }
    std::string GetTestName(int32_t) const override { return testName; }
    // Index and type are the same number here: a view built for test index 5 makes a pane ask for
    // records of type 5.
    int32_t GetTestType(int32_t index) const override { return index; }
    bool IsRunActive() const override { return running; }
    // Without a makeSet function the pane gets a null record set, so a test that needs records
    // must assign one before the pane asks.
    std::unique_ptr<host::CDaoBaseSet> CreateRecordSet(int32_t type, int32_t kind) override {
        return makeSet ? makeSet(type, kind) : nullptr;
    }
    host::ResultChartSettings ChartSettings() const override { return settings; }
    void SetChartSettings(const host::ResultChartSettings& s) override { settings = s; }
    // Nothing is created on disk. The directory is logged even when writable is false, so refused
    // requests can be checked too.
    bool EnsureWritableDirectory(const std::string& directory) override {
        directories.push_back(directory);
        return writable;
    }
    void CopyHtmlSupportFiles(const std::string& directory) override {
        supportCopies.push_back(directory);
    }

    // PaneSnapIn dereferences this without a check, so a test may replace the object but must not
    // leave the reference empty.
    tbx::com::Ref<ScriptedPaneSnapIn> snapIn = tbx::com::makeObject<ScriptedPaneSnapIn>();
    std::string testName = "Throughput";
    bool running = false;
    bool writable = true;
    std::vector<std::string> directories;
    std::vector<std::string> supportCopies;
    host::ResultChartSettings settings;
    std::function<std::unique_ptr<host::CDaoBaseSet>(int32_t, int32_t)> makeSet;
};

// A results view of test index `index` (the fake document maps index to type one to one).
class RecordingResultsView final : public host::IResultsViewLink {
public:
    explicit RecordingResultsView(int32_t index) : index_(index) {}
    int32_t TestIndex() const override { return index_; }
    // Hands back the kind that was active before: with activeKind 0, a call with 3 returns 0 and
    // leaves 3 active.
    int32_t SetActiveChildKind(int32_t kind) override {
        const int32_t was = activeKind;
        activeKind = kind;
        return was;
    }
    int32_t ActiveChildKind() const override { return activeKind; }
    void ShowVariantControls(bool show) override { variantsShown = show; }
    void ShowViewOptionsHint(bool show) override { hintShown = show; }
    void ShowLatencyMode(bool show, int32_t) override { latencyModeShown = show; }
    void UpdateTitle(const std::string& subtitle) override { titles.push_back(subtitle); }
    bool ByFrameSize() const override { return byFrameSize; }
    // Writes the same flag that ByFrameSize reads, so a pane sees its own change at once.
    void SetSummaryArrangement(bool byFrame) override { byFrameSize = byFrame; }
    const tbxui::GridModel* SummaryGrid() const override { return summary; }
    void ReloadSummary() override { calls.emplace_back("summary"); }
    void ReloadDetail() override { calls.emplace_back("detail"); }
    bool HasDetailGrid() const override { return hasDetail; }
    // The log entry for mode 1 and value kind 2 is "fill 1 2". The fillChart hook receives the
    // mode but not the value kind, and fillAnswer is returned whether or not a hook ran.
    bool FillTrackingChart(tbxui::ChartModel& chart, int32_t mode, int32_t valueKind) override {
        calls.push_back("fill " + std::to_string(mode) + " " + std::to_string(valueKind));
        if (fillChart) {
            fillChart(chart, mode);
        }
        return fillAnswer;
    }
    // Opening without append truncates the file, so the header has to come before any other
    // content. The temporary stream closes at the end of its statement, which lets the pane append
    // straight afterwards. A false headerAnswer still leaves the marker in the file.
    bool WriteHtmlHeader(const std::string& path, const std::string& title) override {
        calls.push_back("head " + title);
        std::ofstream(path, std::ios::binary) << "<head>\n";
        return headerAnswer;
    }
    void WriteHtmlFooter(const std::string& path) override {
        calls.emplace_back("foot");
        std::ofstream(path, std::ios::binary | std::ios::app) << "<foot>\n";
    }
    // The entry depends on allDetails at the moment of the call: "csv all" after
    // SetAllDetails(true), plain "csv" otherwise.
    void ExportCsvFiles() override { calls.push_back(allDetails ? "csv all" : "csv"); }
    void ExportTestToHtml() override { calls.push_back(allDetails ? "html all" : "html"); }
    void SetAllDetails(bool all) override { allDetails = all; }
    void EnablePacketRateLists(bool enable) override { listsEnabled = enable; }
    void ShowTimeMark(int32_t key, int32_t frameSize, const std::string& time) override {
        // Key 2, frame size 64 and time "00:05" are logged as "2/64 00:05".
        timeMarks.push_back(std::to_string(key) + "/" + std::to_string(frameSize) + " " + time);
    }
    void HidePageControls() override { pageControlsHidden = true; }
    std::string CurrentIterationText() const override { return iterationText; }
    std::vector<ListEntry> IterationEntries() const override { return iterations; }
    std::vector<ListEntry> FrameSizeEntries() const override { return frameSizes; }

    int32_t activeKind = 0;
    bool variantsShown = false;
    bool hintShown = false;
    bool latencyModeShown = false;
    bool byFrameSize = false;
    bool allDetails = false;
    // Starts true, unlike the flags for shown controls, so that a pane's disabling call is visible
    // as a change.
    bool listsEnabled = true;
    bool pageControlsHidden = false;
    bool fillAnswer = true;
    bool hasDetail = true;
    bool headerAnswer = true;
    // Not owned: the grid must outlive every pane that reads it through this view.
    const tbxui::GridModel* summary = nullptr;
    // The packet-rate band's lists.
    std::string iterationText;
    std::vector<ListEntry> iterations;
    std::vector<ListEntry> frameSizes;
    std::function<void(tbxui::ChartModel&, int32_t)> fillChart;
    std::vector<std::string> titles;
    // One log for reloads, chart fills, HTML parts and exports, which keeps their relative order;
    // titles and time marks have separate logs.
    std::vector<std::string> calls;
    std::vector<std::string> timeMarks;

private:
    int32_t index_;
};

} // namespace host_test
