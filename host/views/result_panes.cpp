/*
 * Puts the chart and grid panes behind the one IResultTab interface through which the results view
 * drives its tabs. Most tabs hold a pane together with a PaneSurroundings object, which answers
 * the pane's questions from the results view and the document. The port detail tab differs: it is
 * a detail view itself and brings its own command table. Refresh, Reload, ResultsCommitted and
 * VariantsChanged tell a tab to bring its pane up to date. The packet-rate tab also works in the
 * other direction, turning picks in the view's lists into the time mark its grid shows.
 */
#include "host/views/result_panes.h"

#include "host/results/dao_jumbo.h"
#include "host/results/dao_tracker_flows.h"
#include "host/views/bandwidth_chart.h"
#include "host/views/chart_view.h"
#include "host/views/detail_view.h"
#include "host/views/errors_view.h"
#include "host/views/grid_page_writer.h"
#include "host/views/packet_rate_view.h"
#include "host/views/pane_print.h"
#include "host/views/results_view.h"
#include "host/views/results_view_document.h"
#include "host/views/rogue_view.h"
#include "host/views/tracking_charts.h"
#include "tbx/com/hresult.h"
#include "ui/core/chart_print.h"
#include "ui/core/prompt.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <utility>

namespace host {

namespace {

constexpr int32_t kChartHelp = 15007;
constexpr int32_t kStrayHelp = 15014;
constexpr int32_t kPortErrorsHelp = 15015;
constexpr int32_t kPacketRateHelp = 15016;
constexpr int32_t kPieChartHelp = 15017;
constexpr int32_t kRateChartHelp = 15018;
constexpr int32_t kPortDetailHelp = 15019;
// A time mark's key packs two numbers: the iteration in the low 16 bits and the frame-size index
// above them. Key 0x00020003, for example, is iteration 3 of frame-size index 2.
constexpr uint32_t kIterationMask = 0xFFFF;
constexpr int32_t kFrameSizeShift = 16;

// The entry of a list holding the text; -1 when none does.
int32_t FindItem(const tbxui::ControlSet& c, tbxui::ControlId id, const std::string& text) {
    for (int32_t i = 0; i < c.itemCount(id); ++i) {
        if (c.itemText(id, i) == text) {
            return i;
        }
    }
    return -1;
}

// Without a picture writer the chart pictures are not written.
class NoPictures final : public tbxui::IChartImageWriter {
public:
    bool writeImage(const tbxui::ChartModel&, const std::string&, int32_t, int32_t,
                    tbxui::ImageFormat) override {
        return false;
    }
};

tbxui::IChartImageWriter& PictureWriter(CResultsView& view) {
    // The fallback is static because a reference to it is returned and handed to a pane's
    // constructor; a local object would be gone by then. Views without a picture writer share this
    // one object, which has no state.
    static NoPictures none;
    return view.Services().images != nullptr ? *view.Services().images : none;
}

tbxui::IModelessDialogs& BoxWindows(CResultsView& view) {
    // Static for the same reason as in PictureWriter. Views without a box service share this
    // object, along with whatever it holds.
    static tbxui::MemoryModelessDialogs none;
    return view.Services().boxes != nullptr ? *view.Services().boxes : none;
}

// Selects the entry of a list holding the text, adding it (with the data) when missing.
void SelectOrAdd(tbxui::ControlSet& c, tbxui::ControlId id, const std::string& text,
                 uint32_t data) {
    // The text alone decides. An entry that is already listed keeps its own item data, and `data`
    // is used just for a new one. The selection relies on addItem returning the new entry's
    // position.
    const int32_t at = FindItem(c, id, text);
    c.setSelection(id, at >= 0 ? at : c.addItem(id, text, data));
}

// The time of a time mark as "%c" writes it in the C locale.
std::string TimeMarkText(const tbx::db::OleDate& time) {
    const tbx::db::DateParts p = time.toParts();
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so the year 2004 is stored as 104 and
    // March as 2.
    t.tm_year = p.year - 1900;
    t.tm_mon = p.month - 1;
    t.tm_mday = p.day;
    t.tm_hour = p.hour;
    t.tm_min = p.minute;
    t.tm_sec = p.second;
    // With -1, mktime works out for itself whether daylight saving applies. A 0 would declare
    // standard time, and mktime could then move a summer time by an hour.
    t.tm_isdst = -1;
    std::mktime(&t); // fills in the day of the week
    char text[64];
    // strftime returns 0 when the text does not fit, and the buffer's content is then unspecified,
    // so an empty string is returned instead.
    return std::strftime(text, sizeof text, "%c", &t) > 0 ? text : "";
}

// What a pane asks of its results view and of the document, answered by them.
class PaneSurroundings final : public IResultsViewLink, public IPaneDocument {
public:
    // Both references are kept for as long as the tab lives, so the results view and the document
    // must outlive it.
    explicit PaneSurroundings(const ResultTabContext& context)
        : view_(context.view), doc_(context.document) {}

    // The results view.
    int32_t TestIndex() const override { return view_.TestIndex(); }
    int32_t SetActiveChildKind(int32_t kind) override {
        // The pane interfaces pass tab kinds as plain integers. The casts here and in
        // ActiveChildKind are the two ends of that conversion, so a pane must pass the number of a
        // ResultTabKind value.
        return static_cast<int32_t>(view_.SetActiveChildKind(static_cast<ResultTabKind>(kind)));
    }
    int32_t ActiveChildKind() const override {
        return static_cast<int32_t>(view_.ActiveChildKind());
    }
    void ShowVariantControls(bool show) override { view_.ShowVariantControls(show); }
    void ShowViewOptionsHint(bool show) override { view_.ShowViewOptionsHint(show); }
    void ShowLatencyMode(bool show, int32_t testType) override {
        view_.ShowLatencyMode(show, testType);
    }
    void UpdateTitle(const std::string& subtitle) override { view_.UpdateTitle(subtitle); }
    bool ByFrameSize() const override { return view_.SummaryArrangement() == 1; }
    void SetSummaryArrangement(bool byFrameSize) override {
        view_.SetSummaryArrangement(byFrameSize ? 1 : 0);
    }
    const tbxui::GridModel* SummaryGrid() const override {
        IResultTab* summary = view_.Pane(ResultTabKind::Summary);
        // Null has two meanings here: there is no summary tab, or its tab has no grid. Callers
        // have to check before using the result.
        return summary != nullptr ? summary->Grid() : nullptr;
    }
    void ReloadSummary() override {
        if (IResultTab* summary = view_.Pane(ResultTabKind::Summary)) {
            summary->Reload();
        }
    }
    void ReloadDetail() override {
        if (CVerbatimView* detail = view_.DetailView()) {
            detail->RefreshPage();
        }
    }
    bool HasDetailGrid() const override { return view_.DetailView() != nullptr; }
    bool FillTrackingChart(tbxui::ChartModel& chart, int32_t mode, int32_t valueKind) override {
        // The cast yields null both when the document has no record set for the test and when the
        // set is of another type. Either way the chart is left alone and the caller gets false.
        auto* flows = dynamic_cast<CDaoTrackerFlows*>(
            doc_.RecordSet(view_.TestType(), static_cast<int32_t>(ibenchkit::ResultKind::Results)));
        if (flows == nullptr) {
            return false;
        }
        // The chart is filled for the current frame size and iteration. If these cannot be read,
        // both texts arrive empty.
        const Variables v = ReadVariables();
        return flows->FillChartOfKind(&chart, mode, v.frameSize, v.iteration, valueKind);
    }
    bool WriteHtmlHeader(const std::string& path, const std::string& title) override {
        return view_.WriteHtmlHeader(path, title);
    }
    void WriteHtmlFooter(const std::string& path) override { view_.WriteHtmlFooter(path); }
    // The test-wide exports: the CSV set and the HTML report.
    void ExportCsvFiles() override { view_.ExportTestFiles(false); }
    void ExportTestToHtml() override { view_.ExportTestToHtml(); }
    void SetAllDetails(bool all) override { view_.SetAllDetails(all); }
    void EnablePacketRateLists(bool enable) override { view_.EnablePacketRateSelectors(enable); }
    // The packet-rate tab brings the band's selectors in step after each read.
    void ShowTimeMark(int32_t, int32_t, const std::string&) override {}
    void HidePageControls() override { view_.ShowPagingControls(false); }
    std::string CurrentIterationText() const override {
        std::string text;
        view_.GetSelectedIterationText(text);
        return text;
    }
    std::vector<ListEntry> IterationEntries() const override { return Entries(IDC_RATE_ITERATION); }
    std::vector<ListEntry> FrameSizeEntries() const override {
        return Entries(IDC_RATE_FRAME_SIZE);
    }

    // The document.
    ibenchkit::IVantaSnapIn& PaneSnapIn() override { return doc_.ResultsSnapIn(); }
    std::string GetTestName(int32_t index) const override { return doc_.GetTestName(index); }
    int32_t GetTestType(int32_t index) const override { return doc_.GetTestType(index); }
    bool IsRunActive() const override { return doc_.IsRunActive(); }
    std::unique_ptr<CDaoBaseSet> CreateRecordSet(int32_t type, int32_t kind) override {
        return doc_.CreateRecordSet(type, kind);
    }
    ResultChartSettings ChartSettings() const override {
        // The pane gets a copy, so what it changes reaches the document through SetChartSettings
        // and not before.
        ResultChartSettings s;
        s.throughputRate = doc_.ThroughputChartValue();
        s.perFrameSize = doc_.PerFrameSize();
        const LatencySummaryState& latency = doc_.LatencySummary();
        s.latencyMetric = latency.chartStatistic;
        s.averageLatency = latency.averageSeen;
        s.maximumLatency = latency.maximumSeen;
        s.jumboMetric = doc_.JumboChartMetric();
        s.bandwidthUnit = doc_.BandwidthChartUnit();
        return s;
    }
    void SetChartSettings(const ResultChartSettings& s) override {
        doc_.SetThroughputChartValue(s.throughputRate);
        doc_.SetPerFrameSize(s.perFrameSize);
        // Of the latency values just the chosen metric goes back. The average and maximum flags
        // that ChartSettings hands out are information for the pane and are not stored from here.
        doc_.LatencySummary().chartStatistic = s.latencyMetric;
        doc_.SetJumboChartMetric(s.jumboMetric);
        // The unit's setter runs only for a real change, so a pane that saves some other setting
        // does not set off a unit change.
        if (s.bandwidthUnit != doc_.BandwidthChartUnit()) {
            doc_.SetBandwidthChartUnit(s.bandwidthUnit);
        }
    }
    bool EnsureWritableDirectory(const std::string& directory) override {
        return EnsureWritableFolder(directory);
    }
    // A failed copy never stops an export: the pages are written all the same.
    void CopyHtmlSupportFiles(const std::string& directory) override {
        view_.CopyHtmlSupportFiles(directory);
    }

    // The current values of the frame-size (kind 1) and iteration (kind 2) variables.
    struct Variables {
        std::string frameSize;
        std::string iteration;
    };
    Variables ReadVariables() {
        Variables out;
        ibenchkit::SnapInVariantInfoArray variants;
        // check turns a failing call into a ComError, which ends here. Callers therefore get two
        // empty texts and need no handler of their own.
        try {
            tbx::com::check(doc_.ResultsSnapIn().GetCurrentVariantInfo(
                                &variants, static_cast<int16_t>(view_.TestType())),
                            ibenchkit::IVantaSnapIn::iid);
        } catch (const tbx::com::ComError&) {
            return out;
        }
        // Kind 1 fills the frame size, and the other entries fill the iteration. Entries of kind 1
        // with 64 and kind 2 with 3 give "64" and "3". If a kind occurs twice, the later entry
        // wins.
        for (const ibenchkit::SNAPINVARIANTINFO& v : variants) {
            (v.Kind == 1 ? out.frameSize : out.iteration) = v.Current;
        }
        return out;
    }

    CResultsView& View() { return view_; }
    IResultsViewDocument& Document() { return doc_; }

private:
    std::vector<ListEntry> Entries(tbxui::ControlId list) const {
        const tbxui::ControlSet& c = view_.controls();
        // The result is a copy in list order, so position i in it matches position i in the list
        // until the list changes.
        std::vector<ListEntry> out;
        out.reserve(c.itemCount(list));
        for (int32_t i = 0; i < c.itemCount(list); ++i) {
            out.push_back({c.itemText(list, i), c.itemData(list, i)});
        }
        return out;
    }

    CResultsView& view_;
    IResultsViewDocument& doc_;
};

// ---- Tabs holding one pane

// A tab holding one pane: the pane answers to the tab's surroundings, and the tab's activation
// and commands are the pane's. `extra` follows the surroundings into the pane's constructor.
template <class Pane> class PaneTab : public IResultTab {
public:
    template <class... Extra>
    explicit PaneTab(const ResultTabContext& context, Extra&&... extra)
        : env_(context), pane_(env_, std::forward<Extra>(extra)...) {
        // The pane meets the same object twice: as its document in the constructor and as its
        // results view here. As it holds this address, the tab must not be copied or moved, and
        // the Make functions create it on the heap.
        pane_.SetResultsView(&env_);
    }
    void onActivate(bool active) override { pane_.onActivate(active); }
    tbxui::CommandTable* commands() override { return pane_.commands(); }

protected:
    // The order of these two members matters. env_ must come first, because pane_ is constructed
    // with a reference to it; on destruction the order is reversed, so the pane can still reach
    // env_ while it goes.
    PaneSurroundings env_;
    Pane pane_;
};

// A chart pane's tab: the pane writes its pictures through the view's writer and, when it has
// context menus, offers the view's.
template <class Pane> class ChartPaneTab : public PaneTab<Pane> {
public:
    explicit ChartPaneTab(const ResultTabContext& context)
        : PaneTab<Pane>(context, PictureWriter(context.view)) {
        // The test is made at compile time for each pane type, so a pane without SetPopupMenus
        // still builds and simply gets no menus.
        if constexpr (requires(Pane & pane) {
                          pane.SetPopupMenus(context.view.Services().menus);
                      }) {
            this->pane_.SetPopupMenus(context.view.Services().menus);
        }
    }
    void InitialUpdate() override { this->pane_.OnInitialUpdate(); }
    // A single commit does not redraw a chart. The chart tabs are brought up to date through
    // Refresh, Reload or ReadyForSetFile instead.
    void ResultsCommitted() override {}
    tbxui::ChartModel* Chart() override { return &this->pane_.Chart(); }
    bool SaveReportPicture(const std::string& path) override {
        this->pane_.SaveChartJpeg(path, true);
        return true;
    }
};

// A grid pane's tab.
template <class Pane> class GridPaneTab : public PaneTab<Pane> {
public:
    using PaneTab<Pane>::PaneTab;
    tbxui::GridModel* Grid() override { return &this->pane_; }

protected:
    // The pane fits its columns to its new client size.
    void FitToClient() {
        const tbxui::GridClientSize size = this->pane_.clientSize();
        this->pane_.OnSize(size.width, size.height);
    }
};

// ---- Charts

class ChartTab final : public ChartPaneTab<CChartView> {
public:
    explicit ChartTab(const ResultTabContext& context) : ChartPaneTab(context) {}
    ResultTabKind Kind() const override { return ResultTabKind::Chart; }
    // The summary rebuilds the chart each time it reloads.
    void Refresh() override { pane_.BuildChart(); }
    void WriteSetFile(const std::string& path) override { pane_.SaveChartJpeg(path, false); }
    int32_t HelpTopic() const override { return kChartHelp; }
    // One page: the results view's frame without a page number, the chart in its body.
    bool Print(tbxui::IPrintCanvas& canvas) override {
        tbxui::ChartModel& chart = pane_.Chart();
        chart.print({}, false);
        canvas.startPage();
        // The structure starts with the whole page as its rectangle and goes to PrintPage together
        // with the canvas, so the frame is drawn before the chart.
        host::ResultsPrintInfo info{canvas.pageRect(), canvas.pageNumber()};
        try {
            env_.View().PrintPage(canvas, info, true);
        } catch (const tbx::com::ComError& e) {
            // The page stops here; the program goes on.
            canvas.endPage();
            // Both ways out of this method close the page first and then end the job once, with
            // abort here and with endDocument below.
            canvas.abort();
            tbxui::prompts().messageBox(e.what());
            return false;
        }
        // The rectangle is read after PrintPage, so the chart is laid out in the area as it stands
        // once the frame has been drawn.
        chart.print(info.drawRect, true);
        const bool drawn = tbxui::drawChartPage(canvas, chart);
        canvas.endPage();
        canvas.endDocument();
        // The document is ended whether or not the chart could be drawn, so this result is how the
        // caller learns about the drawing.
        return drawn;
    }
};

class BandwidthChartTab final : public ChartPaneTab<CBandwidthChart> {
public:
    explicit BandwidthChartTab(const ResultTabContext& context) : ChartPaneTab(context) {}
    ResultTabKind Kind() const override { return ResultTabKind::BandwidthChart; }
    // A plain refresh leaves the chart as it is; Reload and ReadyForSetFile are the calls that
    // fill it.
    void Refresh() override {}
    // The detail grid reloaded: the jumbo record set refills the chart for the frame size
    // shown (every frame size without one).
    bool Reload() override {
        // A missing record set and one that is not a jumbo set both give null here. The chart then
        // keeps its content and the caller gets false.
        auto* jumbo = dynamic_cast<CDaoJumbo*>(env_.Document().RecordSet(
            env_.View().TestType(), static_cast<int32_t>(ibenchkit::ResultKind::Results)));
        if (jumbo == nullptr) {
            return false;
        }
        const std::string size = env_.ReadVariables().frameSize;
        // strtol reads "128" as 128 and an empty text as 0, the value that stands for every frame
        // size. A failed read of the variables therefore ends in the chart of all sizes, not in an
        // error.
        pane_.Fill(*jumbo, static_cast<int32_t>(std::strtol(size.c_str(), nullptr, 10)));
        return true;
    }
    // The chart follows the detail grid at the set's variable values.
    bool ReadyForSetFile() override {
        pane_.RefreshChart();
        return true;
    }
    void WriteSetFile(const std::string& path) override { pane_.SaveChartJpeg(path, true); }
    int32_t HelpTopic() const override { return kResultsViewHelp; }
};

// One template serves the pie chart and the rate chart, which differ in pane type, tab kind and
// help topic. Members of the pane tab are reached through `this->` because the base class depends
// on Pane, and the compiler would not look there for a plain name.
template <class Pane, ResultTabKind kKind, int32_t kHelp>
class TrackingChartTab final : public ChartPaneTab<Pane> {
public:
    explicit TrackingChartTab(const ResultTabContext& context) : ChartPaneTab<Pane>(context) {}
    ResultTabKind Kind() const override { return kKind; }
    void Refresh() override { this->pane_.Reload(); }
    bool Reload() override { return this->pane_.Reload(); }
    // Only a chart with data at the set's variable values is written.
    bool ReadyForSetFile() override { return this->pane_.Reload(); }
    void WriteSetFile(const std::string& path) override { this->pane_.SaveChartJpeg(path, true); }
    int32_t HelpTopic() const override { return kHelp; }
    bool WriteReportSection(const std::string& path, const ReportSection& section) override {
        // The pie chart's tab writes the section for both charts and therefore takes the rate
        // chart's picture as well. The rate chart's tab falls back to the inherited answer. With
        // `if constexpr` the call is compiled for CPieChart alone, so the other pane needs no such
        // method.
        if constexpr (std::is_same_v<Pane, CPieChart>) {
            const CResultsView& view = this->env_.View();
            CPieChart::ReportPages pages;
            // Each flag tells whether the view has a tab of that kind at this moment, so the
            // section can be written to match the pages of this test.
            pages.portDetail = view.Pane(ResultTabKind::PortDetail) != nullptr;
            pages.detail = view.Pane(ResultTabKind::Detail) != nullptr;
            pages.stray = view.Pane(ResultTabKind::StrayFrames) != nullptr;
            pages.portErrors = view.Pane(ResultTabKind::PortErrors) != nullptr;
            pages.packetRate = view.Pane(ResultTabKind::PacketRate) != nullptr;
            return this->pane_.WriteHtmlReportSection(
                path, section.piePicture, section.ratePicture, section.firstValues,
                section.firstIndex, section.secondValues, section.secondIndex,
                this->env_.Document().AllTestsReport(), pages);
        } else {
            return ChartPaneTab<Pane>::WriteReportSection(path, section);
        }
    }
};

// ---- Grids

class StrayFramesTab final : public GridPaneTab<CRogueView> {
public:
    explicit StrayFramesTab(const ResultTabContext& context)
        : GridPaneTab(context, BoxWindows(context.view)) {
        pane_.SetTest(context.testType);
    }
    ResultTabKind Kind() const override { return ResultTabKind::StrayFrames; }
    void InitialUpdate() override { pane_.OnInitialUpdate(); }
    void Refresh() override {
        // The three steps share one guard. If SetupGrid or Requery throws a ComError, the steps
        // after it are skipped, and the pane stays as far as it got.
        Guarded([this] {
            pane_.SetupGrid();
            pane_.Requery();
            pane_.SetLoadHeading();
        });
    }
    // A commit of stray frames re-reads the table.
    void ResultsCommitted() override {
        Guarded([this] { pane_.Requery(); });
    }
    bool Print(tbxui::IPrintCanvas& canvas) override {
        return PrintPaneGrid(canvas, pane_, PaneFrame::Full);
    }
    void WriteSetFile(const std::string& path) override { pane_.WriteCsv(path); }
    int32_t HelpTopic() const override { return kStrayHelp; }
    void Resized() override { FitToClient(); }
    bool WriteReportPage(const std::string& path, const std::string& testName,
                         const ReportPageNames& pages) override {
        // The report writers take the page names in different orders. This one wants packet rate
        // before port errors, the port errors pane wants stray frames before packet rate, and the
        // packet-rate pane wants port detail second. An argument list copied from one tab to
        // another would mix up the links.
        return pane_.WriteHtmlStray(path, testName, pages.summary, pages.detail, pages.packetRate,
                                    pages.portErrors, pages.portDetail);
    }

private:
    // A failing snap-in call ends the operation; the program goes on.
    template <typename Work> static void Guarded(Work work) {
        // Only ComError is stopped here; other exceptions still reach the caller of the tab.
        try {
            work();
        } catch (const tbx::com::ComError&) {
        }
    }
};

class PortErrorsTab final : public GridPaneTab<CErrorsView> {
public:
    explicit PortErrorsTab(const ResultTabContext& context) : GridPaneTab(context) {
        pane_.SetTestType(context.testType);
    }
    ResultTabKind Kind() const override { return ResultTabKind::PortErrors; }
    void InitialUpdate() override { pane_.OnInitialUpdate(); }
    void Refresh() override { pane_.Refresh(); }
    void ResultsCommitted() override { pane_.Refresh(); }
    void VariantsChanged() override { pane_.Refresh(); }
    bool Print(tbxui::IPrintCanvas& canvas) override {
        return PrintPaneGrid(canvas, pane_, PaneFrame::ShortOfRightAndBottom);
    }
    void WriteSetFile(const std::string& path) override { pane_.WriteCsv(path); }
    int32_t HelpTopic() const override { return kPortErrorsHelp; }
    void Resized() override { FitToClient(); }
    bool WriteReportPage(const std::string& path, const std::string& testName,
                         const ReportPageNames& pages) override {
        return pane_.WriteHtmlSection(path, testName, pages.summary, pages.detail,
                                      pages.strayFrames, pages.packetRate, pages.portDetail);
    }
};

class PacketRateTab final : public GridPaneTab<CPacketRateView> {
public:
    explicit PacketRateTab(const ResultTabContext& context) : GridPaneTab(context) {
        pane_.SetTest(context.testType);
        // The lists belong to the results view, but the handlers capture this tab. The tab must
        // therefore exist for as long as the lists can report a pick.
        tbxui::ControlSet& c = context.view.controls();
        c.on(IDC_RATE_ITERATION, tbxui::Notify::SelEndOk,
             [this](const tbxui::ControlEvent&) { OnIterationPicked(); });
        c.on(IDC_RATE_FRAME_SIZE, tbxui::Notify::SelEndOk,
             [this](const tbxui::ControlEvent&) { OnFrameSizePicked(); });
    }
    ResultTabKind Kind() const override { return ResultTabKind::PacketRate; }
    void InitialUpdate() override { pane_.ResetGrid(); }
    void Refresh() override {
        // SyncSelectors has to come last, because it copies the time mark that the grid shows
        // after the read. Called earlier, it would put the previous mark into the lists.
        pane_.ResetGrid();
        pane_.Refresh();
        SyncSelectors();
    }
    void ResultsCommitted() override {
        pane_.Refresh();
        SyncSelectors();
    }
    void VariantsChanged() override {
        // The lists are filled first, so that SyncSelectors normally finds the current mark there
        // and just selects it. Refresh and ResultsCommitted skip this step, and a mark that is not
        // yet listed is then added singly by SelectOrAdd.
        FillSelectors();
        pane_.Refresh();
        SyncSelectors();
    }
    // Every time mark of the test goes into the set's file through the all-pages writer.
    void WriteSetFile(const std::string& path) override {
        pane_.WriteCsvAllPages(path, env_.GetTestName(env_.TestIndex()));
    }
    int32_t HelpTopic() const override { return kPacketRateHelp; }
    bool WriteReportPage(const std::string& path, const std::string& testName,
                         const ReportPageNames& pages) override {
        return pane_.WriteHtmlReport(
            path, testName,
            {pages.summary, pages.portDetail, pages.detail, pages.strayFrames, pages.portErrors});
    }

private:
    tbxui::ControlSet& Band() { return env_.View().controls(); }

    // Every time mark of the test in the band's lists: iteration numbers, and frame sizes with
    // their frame-size index as item data; texts already listed are kept once.
    void FillSelectors() {
        std::vector<uint32_t> sizes;
        std::vector<uint32_t> iterations;
        pane_.CollectTimeMarks(sizes, iterations);
        tbxui::ControlSet& c = Band();
        for (const uint32_t size : sizes) {
            // The low half of an entry is the frame size itself and the upper half its index.
            // 0x00020080 is thus listed as "128" with item data 2.
            const std::string text = std::to_string(size & kIterationMask);
            if (FindItem(c, IDC_RATE_FRAME_SIZE, text) < 0) {
                c.addItem(IDC_RATE_FRAME_SIZE, text, size >> kFrameSizeShift);
            }
        }
        for (const uint32_t key : iterations) {
            const std::string text = std::to_string(key & kIterationMask);
            if (FindItem(c, IDC_RATE_ITERATION, text) < 0) {
                // No item data is needed here, because OnIterationPicked reads the iteration from
                // the entry's text.
                c.addItem(IDC_RATE_ITERATION, text);
            }
        }
    }

    // The band shows the grid's time mark: its iteration, time and frame size.
    void SyncSelectors() {
        tbxui::ControlSet& c = Band();
        const auto key = static_cast<uint32_t>(pane_.CurrentKey());
        // Key 0 counts as no time mark. Both lists are emptied, so that no entry is left to pick
        // for a mark the grid does not have.
        if (key == 0) {
            c.clearItems(IDC_RATE_ITERATION);
            c.clearItems(IDC_RATE_FRAME_SIZE);
            return;
        }
        SelectOrAdd(c, IDC_RATE_ITERATION, std::to_string(key & kIterationMask), 0);
        c.setText(IDC_RATE_TIME, TimeMarkText(pane_.TimeMarkTime()));
        // Index 0 means that the mark has no frame size. Key 0x00020003 has index 2 and sets the
        // frame-size list; key 3 has index 0 and leaves that list as it is.
        if (const uint32_t index = key >> kFrameSizeShift; index != 0) {
            // Commits and variant changes can arrive while another tab is in front. The frame-size
            // controls must stay hidden then, although their content is still kept up to date.
            const bool shown = env_.View().ActiveChildKind() == ResultTabKind::PacketRate;
            c.setVisible(IDC_RATE_FRAME_SIZE_LABEL, shown);
            c.setVisible(IDC_RATE_FRAME_SIZE, shown);
            // The index is stored as item data because OnIterationPicked needs it to build a key;
            // the frame size in the text would not do.
            SelectOrAdd(c, IDC_RATE_FRAME_SIZE, std::to_string(pane_.FrameSize()), index);
        }
    }

    // The user picked an iteration: its time mark of the chosen frame size shows, or the one
    // shown stays and is selected again.
    void OnIterationPicked() {
        std::string text;
        if (!env_.View().GetSelectedIterationText(text)) {
            return;
        }
        const tbxui::ControlSet& c = Band();
        // Index 0 remains when no frame size is listed or selected, and the key is then just the
        // iteration number.
        uint32_t index = 0;
        if (c.itemCount(IDC_RATE_FRAME_SIZE) > 0 && c.selection(IDC_RATE_FRAME_SIZE) >= 0) {
            index = c.itemData(IDC_RATE_FRAME_SIZE, c.selection(IDC_RATE_FRAME_SIZE));
        }
        const int32_t previous = pane_.CurrentKey();
        // Frame-size index 2 and the text "3" give (2 << 16) | 3 = 131075. The mask keeps an
        // iteration above 65535 from running into the index bits.
        const auto key = static_cast<int32_t>(
            (index << kFrameSizeShift) |
            (static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10)) & kIterationMask));
        if (!pane_.ShowTimeMark(key)) {
            pane_.ShowTimeMark(previous);
        }
        // This runs whether or not the mark was found. The lists already show the user's pick,
        // which may differ from what the grid ended up showing.
        SyncSelectors();
    }

    void OnFrameSizePicked() {
        // The iteration handler reads both lists when it builds the key, so the newly picked frame
        // size is taken into account there.
        OnIterationPicked();
        tbxui::ControlSet& c = Band();
        const int32_t selected = c.selection(IDC_RATE_FRAME_SIZE);
        const uint32_t index = static_cast<uint32_t>(pane_.CurrentKey()) >> kFrameSizeShift;
        // SyncSelectors picks its entry by text, so the selected entry's index is compared with
        // the grid's once more. On a mismatch the position follows from the index: index 3 selects
        // position 2, the third entry. This counts on the sizes being listed in index order,
        // starting from 1 and without gaps.
        if (selected >= 0 && c.itemData(IDC_RATE_FRAME_SIZE, selected) != index && index > 0) {
            c.setSelection(IDC_RATE_FRAME_SIZE, static_cast<int32_t>(index) - 1);
        }
    }
};

// The tracking test's per-port records, paged and navigated as the detail grid, without its
// filter and load heading.
class CPortDetailView final : public CVerbatimView {
public:
    explicit CPortDetailView(const ResultTabContext& context) : CVerbatimView(context) {
        // The inherited paging and exports work on recordSet_, so pointing it at the per-port
        // records is what turns the detail view into this one.
        recordSet_ = context.document.RecordSet(
            context.testType, static_cast<int32_t>(ibenchkit::ResultKind::TrackerPorts));
        const auto add = [this](tbxui::CommandId id, std::function<void()> run) {
            // Just the id and the action are given; the remaining parts of the entry stay empty.
            // The actions capture `this`, which is sound because the table is a member and is
            // destroyed with the view.
            commands_.add({id, {}, {}, std::move(run), {}, {}, {}});
        };
        add(ID_NEXT_ITERATION, [this] { OnNextIteration(); });
        add(ID_PREVIOUS_ITERATION, [this] { OnPreviousIteration(); });
        add(ID_GOTO_PAGE, [this] { OnGotoPage(); });
        add(kCmdExportViewCsv, [this] { OnExportCsv(false); });
        add(kCmdExportAllPagesCsv, [this] { OnExportCsv(true); });
        add(kCmdExportViewHtml, [this] { OnExportHtml(); });
        add(kCmdExportTestFiles, [this] { view_.ExportTestFiles(false); });
        add(kCmdExportTestFilesAll, [this] { view_.ExportTestFiles(true); });
    }
    std::string GetFileSuffix() const override { return "_PortDetail"; }
    // Navigation and exports only: the filter belongs to the results view's detail grid.
    tbxui::CommandTable* commands() override { return &commands_; }
    ResultTabKind Kind() const override { return ResultTabKind::PortDetail; }
    void ResultsCommitted() override { RefreshPage(); }
    void VariantsChanged() override { RefreshPage(); }
    void SetLoadHeading() override {}
    int32_t HelpTopic() const override { return kPortDetailHelp; }
    // Only a real switch to this pane hides the variables and records its kind.
    void onActivate(bool active) override {
        if (active && !active_) {
            view_.ShowVariantControls(false);
            view_.SetActiveChildKind(ResultTabKind::PortDetail);
        }
        // The state is stored on each call, so leaving the pane and coming back counts as a switch
        // again. For the calls true, true, false, true the block above runs on the first and the
        // last.
        active_ = active;
    }

private:
    tbxui::CommandTable commands_;
    bool active_ = false;
};

} // namespace

std::unique_ptr<IResultTab> MakeChartTab(const ResultTabContext& context) {
    return std::make_unique<ChartTab>(context);
}
std::unique_ptr<IResultTab> MakeBandwidthChartTab(const ResultTabContext& context) {
    return std::make_unique<BandwidthChartTab>(context);
}
std::unique_ptr<IResultTab> MakePieChartTab(const ResultTabContext& context) {
    // The three arguments belong together: the kind is what the view finds the tab by, and the
    // help topic must be the one for the same chart.
    return std::make_unique<TrackingChartTab<CPieChart, ResultTabKind::PieChart, kPieChartHelp>>(
        context);
}
std::unique_ptr<IResultTab> MakeRateChartTab(const ResultTabContext& context) {
    return std::make_unique<
        TrackingChartTab<CRatePolicyChart, ResultTabKind::RateChart, kRateChartHelp>>(context);
}
std::unique_ptr<IResultTab> MakeStrayFramesTab(const ResultTabContext& context) {
    return std::make_unique<StrayFramesTab>(context);
}
std::unique_ptr<IResultTab> MakePortErrorsTab(const ResultTabContext& context) {
    return std::make_unique<PortErrorsTab>(context);
}
std::unique_ptr<IResultTab> MakePacketRateTab(const ResultTabContext& context) {
    return std::make_unique<PacketRateTab>(context);
}
std::unique_ptr<IResultTab> MakePortDetailTab(const ResultTabContext& context) {
    return std::make_unique<CPortDetailView>(context);
}

} // namespace host
