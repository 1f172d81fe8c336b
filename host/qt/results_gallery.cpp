// The result panes of a test in the UI gallery: the result chart over a sample summary, the
// jumbo test's bandwidth chart, the tracking test's pie and rate charts, the packet-rate,
// stray-frames and port-errors grids, and the bit-rate adjustment dialog.
#include "db/database.h"
#include "host/results/dao_packet_rate.h"
#include "host/views/bandwidth_chart.h"
#include "host/views/bps_adjust_dialog.h"
#include "host/views/chart_view.h"
#include "host/views/db_error_boxes.h"
#include "host/views/errors_view.h"
#include "host/views/packet_rate_view.h"
#include "host/views/rogue_view.h"
#include "host/views/tracking_charts.h"
#include "ibenchkit/ok_snapin.h"
#include "ibenchkit/packet_rate_records.h"
#include "ui/core/modeless.h"
#include "ui/qt/chart_view.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"

#include <filesystem>
#include <unistd.h>

namespace host::qt {

namespace {

// The pane size in pixels, shared by the chart and grid samples. The two grids that are filled by
// hand also pass it to OnSize, so their columns are fitted to the size the widget was given.
constexpr int kPaneWidth = 640;
constexpr int kPaneHeight = 420;

// host_gallery.cpp has a class of the same name. Both are in unnamed namespaces, so each file
// keeps its own and the two do not clash when linked.
class GallerySnapIn final : public ibenchkit::OkSnapIn<> {
public:
    // Describes two charts with the same titles and scale. The limits are passed as text, and 0 to
    // 100 takes in the sample summary, whose values run from 71 to 92.
    tbx::com::HRESULT GetChartInfo(ibenchkit::SnapInChartInfoArray* out, int16_t) override {
        ibenchkit::SNAPINCHARTINFO d;
        d.Title = "Iteration";
        d.XAxisLabel = "Load (%)";
        d.YAxisLabel = "Throughput (%)";
        d.YMinimum = "0";
        d.YMaximum = "100";
        d.ChartStyle = 2;
        *out = {d, d};
        return tbx::com::S_OK;
    }
    // Reports the flag as set, whatever test is being shown.
    tbx::com::HRESULT GetOfferedLoadFlag(int32_t* flag) override {
        *flag = 1;
        return tbx::com::S_OK;
    }
};

// The document as the panes see it, with a result database of the gallery's own.
class GalleryDocument final : public IPaneDocument, public IResultsDocument {
public:
    // Creates a new database file and opens it, so each sample starts with a database that has
    // none of another sample's tables.
    GalleryDocument() {
        // The process id keeps galleries running side by side apart, and the counter keeps the
        // documents of one gallery apart. It is raised before use, so the third document of
        // process 4242 gets a name ending in 4242-3.mdb.
        path_ = std::filesystem::temp_directory_path() /
                ("rillwy-gallery-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_) +
                 ".mdb");
        tbx::db::Database::create(path_.string());
        database.open(path_.string());
    }
    ~GalleryDocument() override {
        // The file is closed before it is removed, since some systems refuse to delete an open
        // one. With the error code, a failed removal is ignored and nothing is thrown out of the
        // destructor.
        database.close();
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    // The same object that ResultsSnapIn returns, so the panes and the record sets see one snap-in
    // through either interface.
    ibenchkit::IVantaSnapIn& PaneSnapIn() override { return *snapIn; }
    std::string GetTestName(int32_t) const override { return "Throughput"; }
    // Index and type are the same number here, which lets a sample use one constant, such as
    // kPaneThroughput, for both.
    int32_t GetTestType(int32_t index) const override { return index; }
    bool IsRunActive() const override { return false; }
    // Makes a new set at each call and hands it to the caller, unlike the document in
    // host_gallery.cpp, which lends out one it keeps. Kinds other than the packet rate have no set
    // here and give null, so the other samples fill their panes by different means.
    std::unique_ptr<CDaoBaseSet> CreateRecordSet(int32_t type, int32_t kind) override {
        if (kind == static_cast<int32_t>(ibenchkit::ResultKind::PacketRate)) {
            return std::make_unique<CDaoPacketRate>(type, *this, database);
        }
        return nullptr;
    }
    // Returns a copy, so a change takes effect only through SetChartSettings or, as in
    // bandwidthChartSample, by writing to the public member.
    ResultChartSettings ChartSettings() const override { return settings; }
    void SetChartSettings(const ResultChartSettings& s) override { settings = s; }
    bool EnsureWritableDirectory(const std::string&) override { return true; }
    void CopyHtmlSupportFiles(const std::string&) override {}

    ibenchkit::IVantaSnapIn& ResultsSnapIn() override { return *snapIn; }
    int32_t BandwidthUnitOf(int32_t) const override { return 0; }
    int32_t BpsAdjustOf(int32_t) const override { return 0; }
    bool RemoveQueuedBlock(ibenchkit::CResultsData*) override { return true; }
    int64_t ImportTimeBase() const override { return 0; }
    int32_t TestDuration() const override { return 0; }
    int32_t ThroughputChartValue() const override { return 0; }
    bool PerFrameSize() const override { return false; }
    int32_t LatencyKindOf(int32_t) const override { return 0; }
    LatencySummaryState& LatencySummary() override { return latency; }
    void ShowProgress(const std::string&) override {}
    void HideProgress() override {}
    DbErrorReporter& DbErrors() override { return dbErrors; }

    tbx::com::Ref<GallerySnapIn> snapIn = tbx::com::makeObject<GallerySnapIn>();
    ResultChartSettings settings;
    LatencySummaryState latency;
    DbErrorBoxes dbErrors;
    tbx::db::Database database;

private:
    std::filesystem::path path_;
    // Shared by all documents of the process and never lowered, so a name is not used twice even
    // after an earlier document has gone.
    static inline int counter_ = 0;
};

// A results view that holds a sample summary and fills the tracking charts with sample values.
class GalleryResultsView final : public IResultsViewLink {
public:
    explicit GalleryResultsView(int32_t index) : index_(index) {}
    int32_t TestIndex() const override { return index_; }
    // Stores the new kind and returns the one it replaces, so a caller can put it back later. The
    // first call returns 0, the initial value.
    int32_t SetActiveChildKind(int32_t kind) override { return std::exchange(kind_, kind); }
    int32_t ActiveChildKind() const override { return kind_; }
    void ShowVariantControls(bool) override {}
    void ShowViewOptionsHint(bool) override {}
    void ShowLatencyMode(bool, int32_t) override {}
    void UpdateTitle(const std::string&) override {}
    bool ByFrameSize() const override { return false; }
    void SetSummaryArrangement(bool) override {}
    // Points at the member below, so the grid can be filled directly by the sample, and the
    // pointer is good for as long as this view exists.
    const tbxui::GridModel* SummaryGrid() const override { return &summary; }
    void ReloadSummary() override {}
    void ReloadDetail() override {}
    bool HasDetailGrid() const override { return true; }
    // Stands in for the tracking view that would supply real values. Mode 0 fills pie slices, any
    // other mode fills two points for each of four series, and the result true reports that the
    // chart was filled. The four shares add up to 100.
    bool FillTrackingChart(tbxui::ChartModel& chart, int32_t mode, int32_t) override {
        const std::array<double, 4> shares{45, 30, 15, 10};
        for (int32_t i = 0; i < 4; ++i) {
            if (mode == 0) {
                // The slices are labelled with multiples of eight: 0, 8, 16 and 24.
                chart.setSlice(i, std::to_string(i * 8), shares[size_t(i)]);
            } else {
                chart.setSeriesLabel(i, "Group " + std::to_string(i + 1));
                // Here the point comes first and the series second, while setXLabel below takes
                // the point as its second argument. Group 1 gets 90 at the point labelled "0" and
                // 45 at the point labelled "8".
                chart.setValue(0, i, shares[size_t(i)] * 2);
                chart.setValue(1, i, shares[size_t(i)]);
                chart.setXLabel(i, 0, "0");
                chart.setXLabel(i, 1, "8");
            }
        }
        return true;
    }
    // Writes nothing and answers false, so no HTML file comes from the gallery.
    bool WriteHtmlHeader(const std::string&, const std::string&) override { return false; }
    void WriteHtmlFooter(const std::string&) override {}
    void ExportCsvFiles() override {}
    void ExportTestToHtml() override {}
    void SetAllDetails(bool) override {}
    void EnablePacketRateLists(bool) override {}
    void ShowTimeMark(int32_t, int32_t, const std::string&) override {}
    void HidePageControls() override {}

    tbxui::GridModel summary;

private:
    int32_t index_;
    int32_t kind_ = 0;
};

// The widget draws a chart that lives inside the object behind `keep`, so the two must travel
// together. A shared_ptr<void> still destroys the object by its real type, which lets one function
// serve every holder.
tbxui::qt::GallerySample ChartSample(tbxui::ChartModel& chart, std::shared_ptr<void> keep) {
    tbxui::qt::GallerySample s;
    auto widget = std::make_unique<tbxui::qt::ChartWidget>(chart);
    widget->resize(kPaneWidth, kPaneHeight);
    s.window = std::move(widget);
    s.keep = std::move(keep);
    return s;
}

// Works as ChartSample does, but the grid view also needs a clipboard that lives as long as it
// does. A second holder therefore carries the clipboard together with the caller's object. Being
// in memory, the clipboard leaves the user's own alone.
tbxui::qt::GallerySample GridSample(tbxui::GridModel& grid, std::shared_ptr<void> keep) {
    struct Holder {
        std::shared_ptr<void> keep;
        tbxui::MemoryClipboard clipboard;
    };
    auto holder = std::make_shared<Holder>();
    holder->keep = std::move(keep);
    tbxui::qt::GallerySample s;
    auto view = std::make_unique<tbxui::qt::GridView>(grid, &holder->clipboard);
    view->resize(kPaneWidth, kPaneHeight);
    s.window = std::move(view);
    s.keep = std::move(holder);
    s.horizontalScrollAllowed = true;
    return s;
}

// A throughput summary of three iterations over four loads.
tbxui::qt::GallerySample resultChartSample() {
    // The chart comes last because it is built from the document and the image writer and is later
    // given the view's address. It is thus destroyed before anything it refers to.
    struct Holder {
        GalleryDocument doc;
        tbxui::MemoryChartImageWriter images;
        GalleryResultsView view{kPaneThroughput};
        CChartView chart{doc, images};
    };
    auto h = std::make_shared<Holder>();
    tbxui::GridModel& grid = h->view.summary;
    // The counts leave out row 0 and column 0, which hold the headings. The loops below therefore
    // run from 1 up to and including the count.
    grid.setRowCount(3);
    grid.setColCount(4);
    for (int32_t c = 1; c <= 4; ++c) {
        // The four loads are 25%, 50%, 75% and 100%.
        grid.setValue(0, c, std::to_string(c * 25) + "%");
    }
    for (int32_t r = 1; r <= 3; ++r) {
        grid.setValue(r, 0, "Iteration " + std::to_string(r));
        for (int32_t c = 1; c <= 4; ++c) {
            // Falls by 5 for each step of load and by 3 for each iteration, so the three curves
            // stay apart: 92 in the first cell and 71 in the last.
            grid.setValue(r, c, std::to_string(100 - c * 5 - r * 3));
        }
    }
    // The summary is complete by now, and the view is linked before the chart is initialized and
    // built, because the chart is drawn from that summary.
    h->chart.SetResultsView(&h->view);
    h->chart.OnInitialUpdate();
    h->chart.BuildChart();
    // The holder is copied and not moved, so h is still valid for the first argument whichever
    // argument is evaluated first.
    return ChartSample(h->chart.Chart(), h);
}

tbxui::qt::GallerySample bandwidthChartSample() {
    struct Holder {
        GalleryDocument doc;
        tbxui::MemoryChartImageWriter images;
        CBandwidthChart chart{doc, images};
    };
    auto h = std::make_shared<Holder>();
    // Set before OnInitialUpdate, so that the chart is initialized with this unit already in the
    // document.
    h->doc.settings.bandwidthUnit = 1;
    h->chart.OnInitialUpdate();
    tbxui::ChartModel& chart = h->chart.Chart();
    const std::array<double, 4> rates{24, 48, 72, 95}; // a 100 Mbps port
    for (int32_t x = 0; x < 4; ++x) {
        // Labels with five decimals, from "25.00000" to "100.00000".
        chart.setXLabel(0, x, std::to_string((x + 1) * 25) + ".00000");
        chart.setValue(x, 0, rates[size_t(x)]);
        // The received rate is 98 percent of the sent one, which keeps the two curves close but
        // distinct: 95 sent gives 93.1 received.
        chart.setValue(x, 1, rates[size_t(x)] * 0.98);
    }
    chart.setSeriesLabel(0, "Total Tx Rate");
    chart.setSeriesLabel(1, "Total Rx Rate");
    return ChartSample(chart, h);
}

// One body for the pie and the rate chart. Chart must be constructible from the document and the
// image writer. No values are set here: they come from FillTrackingChart of the view, so
// SetResultsView has to run before Reload.
template <class Chart> tbxui::qt::GallerySample trackingChartSample() {
    struct Holder {
        GalleryDocument doc;
        tbxui::MemoryChartImageWriter images;
        GalleryResultsView view{kPaneTracking};
        Chart chart{doc, images};
    };
    auto h = std::make_shared<Holder>();
    h->chart.SetResultsView(&h->view);
    h->chart.OnInitialUpdate();
    h->chart.Reload();
    return ChartSample(h->chart.Chart(), h);
}

// Two ports sampled every five seconds in one iteration.
tbxui::qt::GallerySample packetRateSample() {
    struct Holder {
        GalleryDocument doc;
        GalleryResultsView view{kPaneThroughput};
        CPacketRateView pane{doc};
    };
    auto h = std::make_shared<Holder>();
    // A set used just for writing. It shares the database with the pane but not the object, so the
    // samples reach the pane by way of the tables, as results of a run would.
    CDaoPacketRate writer(kPaneThroughput, h->doc, h->doc.database);
    // The three tables must exist before the block is committed to them.
    writer.CreateTable(h->doc.database);
    CDaoPacketRateTimeMark::CreateTable(h->doc.database, h->doc.dbErrors);
    CDaoPortProperties::CreateTable(h->doc.database, h->doc.dbErrors);
    auto* block = new ibenchkit::CResultsData(kPaneThroughput, ibenchkit::ResultKind::PacketRate);
    // Six samples at 0, 5, 10, 15, 20 and 25. Time and iteration are the same in all of them, so
    // the elapsed value is what tells them apart.
    for (int32_t step = 0; step < 6; ++step) {
        auto* r = new ibenchkit::PacketRateRecord;
        r->time = 1765000000;
        r->iteration = 1;
        r->elapse = step * 5;
        // The count must match the length of the array allocated on the next line, since the plain
        // pointer carries no length of its own.
        r->count = 2;
        r->entries = new ibenchkit::PacketRatePortEntry[2];
        // Falls by 120 at each step, from 148800 to 148200. The two ports carry the same pair of
        // numbers in swapped order, 40 apart, so their rows can be told from each other.
        const auto rate = static_cast<uint32_t>(148800 - step * 120);
        r->entries[0] = {"Port 1/1/1", rate, rate - 40};
        r->entries[1] = {"Port 1/1/2", rate - 40, rate};
        block->rows.push_back(r);
    }
    writer.CommitRecords(block);
    // The pane learns its view and its test before the grid is reset, and Refresh comes last,
    // after the rows have been committed.
    h->pane.SetResultsView(&h->view);
    h->pane.SetTest(kPaneThroughput);
    h->pane.ResetGrid();
    h->pane.Refresh();
    // The pane is itself the grid model, so it is passed as the grid and, through the holder, also
    // kept alive.
    return GridSample(h->pane, h);
}

// The stray frames of a frame-loss run as the table gives them: No, ID, Time, load and frame
// size, the ports and addresses, the frames; a load the runner did not know shows "N/A".
tbxui::qt::GallerySample strayFramesSample() {
    struct Holder {
        GalleryDocument doc;
        tbxui::MemoryModelessDialogs windows;
        GalleryResultsView view{kPaneFrameLoss};
        CRogueView pane{doc, windows};
    };
    auto h = std::make_shared<Holder>();
    // The cells are written straight into the pane, which is its own grid model; this sample puts
    // nothing in the database.
    CRogueView& g = h->pane;
    h->pane.SetResultsView(&h->view);
    g.setColCount(10);
    g.setRowCount(3);
    const std::array<const char*, 10> headings{"No",        "ID",       "Time",     "Load",
                                               "FrameSize", "PortName", "FlowName", "SourceIP",
                                               "DestIP",    "RxFrames"};
    for (int32_t c = 1; c <= 10; ++c) {
        // Grid columns count from 1 beside the heading column, while the array counts from 0.
        g.setValue(0, c, headings[size_t(c - 1)]);
    }
    // The second row has the load -1, the value for a load that was not known; it is there to show
    // the "N/A" text.
    const std::array<std::array<const char*, 10>, 3> rows{{
        {"1", "1", "12/06/25 10:00:05", "50", "64", "Port 1/1/2", "Flow 7", "10.0.0.7", "10.0.1.2",
         "12"},
        {"2", "1", "12/06/25 10:00:05", "-1", "64", "Port 1/1/2", "Flow 9", "10.0.0.9", "10.0.1.2",
         "3"},
        {"3", "2", "12/06/25 10:00:35", "100", "128", "Port 1/1/1", "Flow 2", "10.0.1.2",
         "10.0.0.2", "41"},
    }};
    for (int32_t r = 1; r <= 3; ++r) {
        for (int32_t c = 1; c <= 10; ++c) {
            g.setValue(r, c, rows[size_t(r - 1)][size_t(c - 1)]);
        }
    }
    // The test is set and the grid set up after the cells are filled, so the setup works on the
    // finished rows.
    h->pane.SetTest(kPaneFrameLoss);
    h->pane.SetupGrid();
    // The callback set below refers to the pane by reference. That holds because the sample keeps
    // the holder, and with it the pane, for as long as it keeps the callback.
    tbxui::qt::GallerySample sample = GridSample(g, h);
    // The first sized showing fits the columns to their texts as the view draws them.
    sample.shown = [&g] { g.OnSize(kPaneWidth, kPaneHeight); };
    return sample;
}

tbxui::qt::GallerySample portErrorsSample() {
    struct Holder {
        GalleryDocument doc;
        GalleryResultsView view{kPaneFrameLoss};
        CErrorsView pane{doc};
    };
    auto h = std::make_shared<Holder>();
    CErrorsView& g = h->pane;
    // Seven columns are filled as a table would give them, though the first three are hidden
    // further down.
    g.setColCount(7);
    g.setRowCount(3);
    const std::array<const char*, 7> headings{"No",        "ID",         "Test Type",  "Time",
                                              "Port Name", "Error Type", "Error Count"};
    for (int32_t c = 1; c <= 7; ++c) {
        g.setValue(0, c, headings[size_t(c - 1)]);
    }
    const std::array<std::array<const char*, 7>, 3> rows{{
        {"1", "1", "0", "12/06/25 10:00:05", "Port 1/1/1", "AlignErrors", "3"},
        {"2", "1", "0", "12/06/25 10:00:05", "Port 1/1/2", "UndersizeError", "12"},
        {"3", "2", "0", "12/06/25 10:00:35", "Port 1/1/2", "CRCError", "-1"},
    }};
    for (int32_t r = 1; r <= 3; ++r) {
        for (int32_t c = 1; c <= 7; ++c) {
            g.setValue(r, c, rows[size_t(r - 1)][size_t(c - 1)]);
        }
    }
    // The heading styles are applied here by hand, because this sample fills the grid itself and
    // does not ask the pane to set it up.
    SetResultHeadingStyles(g);
    // Hides the row headings, No, ID and Test Type, which leaves Time, Port Name, Error Type and
    // Error Count in sight.
    for (int32_t c = 0; c <= 3; ++c) {
        g.setColHidden(c, true);
    }
    tbxui::qt::GallerySample sample = GridSample(g, h);
    // As with the stray frames, the columns are fitted at the first showing and not while the
    // sample is being built.
    sample.shown = [&g] { g.OnSize(kPaneWidth, kPaneHeight); };
    return sample;
}

tbxui::qt::GallerySample bpsAdjustSample() {
    auto dialog = std::make_shared<CBpsAdjustDlg>();
    // The old value is given before begin(), so that the dialog starts with it.
    dialog->m_nOldValue = 20;
    dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

const tbxui::qt::GalleryRegistration kResultChart("Result chart", "throughput by iteration",
                                                  resultChartSample);
const tbxui::qt::GalleryRegistration kBandwidthChart("Bandwidth Chart", "Mbps",
                                                     bandwidthChartSample);
// The pie and the rate chart are registered as two instantiations of the same template, each with
// a document and database of its own.
const tbxui::qt::GalleryRegistration kPieChart("Pie Chart", "four tracked values",
                                               trackingChartSample<CPieChart>);
const tbxui::qt::GalleryRegistration kRateChart("Rate Chart", "four groups",
                                                trackingChartSample<CRatePolicyChart>);
const tbxui::qt::GalleryRegistration kPacketRate("Packet Rate", "two ports", packetRateSample);
const tbxui::qt::GalleryRegistration kStrayFrames("Stray Frames", "three frames",
                                                  strayFramesSample);
const tbxui::qt::GalleryRegistration kPortErrors("Port Errors", "three errors", portErrorsSample);
const tbxui::qt::GalleryRegistration kBpsAdjust("Adjustment for bps calculation", "old value 20",
                                                bpsAdjustSample);

} // namespace

} // namespace host::qt
