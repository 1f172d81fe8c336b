/*
 * Runs the results window of one test: a band of controls above a set of tab panes, with the
 * snap-in and the document as the source of the test's variables and settings. BuildTabs creates
 * the panes, fills the variable combos and starts each pane; afterwards a pane reports its kind
 * through SetActiveChildKind, and activeKind_ decides which band controls show and which grid the
 * paging buttons drive. A changed variable is written to the snap-in first and the panes reload
 * from there. Commands go to the active tab. Work posted to the dispatcher holds a weak reference
 * to alive_, so it does nothing once the view is gone.
 */
#include "host/views/results_view.h"

#include "host/views/detail_view.h"
#include "host/views/html_page_frame.h"
#include "host/views/html_support_files.h"
#include "host/views/results_view_document.h"
#include "host/views/summary_view.h"
#include "ui/core/help.h"
#include "ui/core/printer.h"
#include "ui/core/prompt.h"
#include "ui/core/window_layout.h"

#include "tbx/com/hresult.h"

#include <algorithm>

namespace host {

namespace {

using namespace tbxui;

constexpr DialogUnits kResultsViewSize{595, 233};
// The position in this list is the latency kind the document stores: index 0 is cut-through, index
// 1 store and forward. Reordering the texts would change what a selection means.
constexpr const char* kLatencyModes[] = {"Cut-Through Latency", "Store & Forward Latency"};
constexpr int32_t kJumboDefaultChartMetric = 5;
constexpr int32_t kThroughputTestType = 5;
constexpr int32_t kLatencyTestType = 1;
constexpr int32_t kFrameLossTestType = 0;
// Value of the Kind field that marks a test variable as the frame size; OnVariantSelected looks
// for it.
constexpr int32_t kVariantFrameSize = 1;
constexpr int32_t kVariantIteration = 2;
// A subtitle longer than this is cut at commas to at most kSubtitleKept characters.
constexpr size_t kSubtitleLongest = 39;
// With the three dots added, a subtitle cut to 36 characters is 39 long, which is again within
// kSubtitleLongest.
constexpr size_t kSubtitleKept = 36;
constexpr int32_t kSubtitleCuts = 9;

// Commands the view answers only by handing them to the active tab; when that tab does not take
// one, nothing happens.
constexpr CommandId kForwardedCommands[] = {
    ID_EXPORT_CURRENT_PAGE, ID_EXPORT_ALL_PAGES, ID_EXPORT_TEST_DISPLAYED, ID_EXPORT_TEST_ALL,
    ID_EXPORT_VIEW_HTML,    ID_NEXT_ITERATION,   ID_PREVIOUS_ITERATION,    ID_GOTO_PAGE};

// Text and tool tip the one iteration button takes on for each command it can stand for.
struct IterationButtonText {
    CommandId command;
    const char* text;
    const char* tip;
};
constexpr IterationButtonText kIterationTexts[] = {
    {ID_NEXT_ITERATION, "&Next", "Go to next iteration"},
    {ID_PREVIOUS_ITERATION, "&Previous", "Go to previous iteration"},
    {ID_GOTO_PAGE, "&Page #", "Go to page #"},
};

// The combos and labels of the variables have consecutive ids, so n must stay below kShownVariants
// or the result names some other control.
ControlId VariantCombo(int32_t n) { return IDC_VARIANT_COMBO_FIRST + n; }
ControlId VariantLabel(int32_t n) { return IDC_VARIANT_LABEL_FIRST + n; }

// The unit a test's title line ends in.
std::string TitleSuffix(int32_t type, bool byFrameSizeShown) {
    // Only type 0 depends on the arrangement: it counts frames while the summary is active in
    // arrangement 1 and shows a percentage otherwise. A type without a case adds no unit.
    switch (type) {
    case 5:
        return " (%)";
    case 1:
    case 3:
    case 4:
    case 6:
        return " (in uSec)";
    case 0:
        return byFrameSizeShown ? " (Frames)" : " (%)";
    default:
        return {};
    }
}

} // namespace

// A subtitle of 40 characters or more loses its last comma-separated parts until it is at most
// 36 long (nine cuts at most) and ends in "..." whether or not a comma was found.
std::string ShortenSubtitle(std::string subtitle) {
    if (subtitle.size() <= kSubtitleLongest) {
        return subtitle;
    }
    // For example, 45 characters with commas at positions 30 and 40: the first cut leaves 40,
    // still above 36, the second leaves 30, and with the dots the result is 33 long. Nine cuts
    // that do not get down to 36 leave a longer text.
    for (int32_t cut = 0; cut < kSubtitleCuts && subtitle.size() > kSubtitleKept; ++cut) {
        const size_t comma = subtitle.rfind(',');
        if (comma == std::string::npos) {
            break;
        }
        subtitle.erase(comma);
    }
    return subtitle + "...";
}

// Controls are added before the commands, and neither step reads the test: name, type and panes
// come only with BuildTabs. The document is held by reference and must outlive the view.
CResultsView::CResultsView(IResultsViewDocument& document, int32_t testIndex,
                           ResultsViewServices services)
    : document_(document), testIndex_(testIndex), services_(services) {
    AddControls();
    // The id is captured by value, so each handler keeps its own command after the loop has moved
    // on.
    for (const CommandId id : kForwardedCommands) {
        commands_.add({id, {}, {}, [this, id] { ForwardCommand(id); }, {}, {}, {}});
    }
    // The test's HTML report, for the tabs that do not hand it back themselves (the "all"
    // command with the all-details flag set around it).
    for (const CommandId id : {ID_HTML_TEST_DISPLAYED, ID_HTML_TEST_ALL}) {
        // The active tab is asked first. Only when it does not take the command does the view
        // export the test itself, with allDetails_ raised for the duration of the "all" command
        // and lowered again for later exports.
        const auto run = [this, id] {
            if (ForwardCommand(id)) {
                return;
            }
            allDetails_ = id == ID_HTML_TEST_ALL;
            ExportTestToHtml();
            allDetails_ = false;
        };
        commands_.add({id, {}, {}, run, {}, {}, {}});
    }
    commands_.add({ID_HELP, {}, {}, [this] { OnCommandHelp(); }, {}, {}, {}});
    // Printing is offered only with a printer service; PrintActivePane tests for it again before
    // it draws.
    const auto canPrint = [this] { return services_.printer != nullptr; };
    commands_.add(
        {tbxui::kCmdFilePrint, {}, {}, [this] { PrintActivePane(false); }, canPrint, {}, {}});
    commands_.add(
        {tbxui::kCmdFilePrintPreview, {}, {}, [this] { PrintActivePane(true); }, canPrint, {}, {}});
}

// The flag is cleared before anything is torn down. A posted callback can still lock alive_ while
// the destructor runs, so the pointer alone would not tell it that the view is going.
CResultsView::~CResultsView() {
    *alive_ = false;
    // The tab window refers to panes that panes_ owns, so the tabs are removed while those panes
    // still exist.
    tabs_.removeAll();
}

// Creates every band control once, those that depend on the test or the active tab hidden; later
// methods only show, hide, enable and fill them. All handlers capture this, which is sound because
// the view owns the control set.
void CResultsView::AddControls() {
    ControlSet& c = controls();
    c.add(IDC_RESULTS_TITLE, ControlKind::Static, "Title");
    c.setFont(IDC_RESULTS_TITLE, ControlFont{"Arial", 12, true, true});
    for (int32_t n = 0; n < kShownVariants; ++n) {
        c.add(VariantLabel(n), ControlKind::Static, "&Routes:").visible = false;
        c.add(VariantCombo(n), ControlKind::ComboList).visible = false;
        c.on(VariantCombo(n), Notify::SelEndOk,
             [this, n](const ControlEvent&) { OnVariantSelected(n); });
    }
    // A run may have started since the combo was last enabled or disabled, so the state is worked
    // out again when the second combo gets the focus.
    c.on(VariantCombo(1), Notify::SetFocus, [this](const ControlEvent&) {
        controls().setEnabled(VariantCombo(1), !document_.IsRunActive());
    });
    c.add(IDC_LATENCY_MODE, ControlKind::ComboList).visible = false;
    for (const char* mode : kLatencyModes) {
        c.addItem(IDC_LATENCY_MODE, mode);
    }
    c.on(IDC_LATENCY_MODE, Notify::SelEndOk,
         [this](const ControlEvent&) { OnLatencyModeSelected(); });
    c.add(IDC_PAGE_FIRST, ControlKind::Button, "|<");
    c.add(IDC_PAGE_PREVIOUS, ControlKind::Button, "<");
    c.add(IDC_PAGE_TEXT, ControlKind::Static, "   1- (1000) -1000");
    c.setAlignment(IDC_PAGE_TEXT, TextAlign::Centre);
    c.add(IDC_PAGE_NEXT, ControlKind::Button, ">");
    c.add(IDC_PAGE_LAST, ControlKind::Button, ">|");
    for (const ControlId id : {IDC_PAGE_FIRST, IDC_PAGE_PREVIOUS, IDC_PAGE_NEXT, IDC_PAGE_LAST}) {
        c.on(id, Notify::Click, [this, id](const ControlEvent&) { OnPageButton(id); });
    }
    c.add(IDC_ITERATION_BUTTON, ControlKind::Button, "&Next   ").visible = false;
    c.on(IDC_ITERATION_BUTTON, Notify::Click, [this](const ControlEvent&) { OnIterationButton(); });
    c.add(IDC_FIND_BUTTON, ControlKind::Button, "&Find").visible = false;
    c.on(IDC_FIND_BUTTON, Notify::Click, [this](const ControlEvent&) { OnFindButton(); });
    c.add(IDC_RATE_ITERATION_LABEL, ControlKind::Static, "Iteration :").visible = false;
    c.add(IDC_RATE_ITERATION, ControlKind::ComboList).visible = false;
    c.add(IDC_RATE_FRAME_SIZE_LABEL, ControlKind::Static, "Frame Size :").visible = false;
    c.add(IDC_RATE_FRAME_SIZE, ControlKind::ComboList).visible = false;
    c.add(IDC_RATE_TIME_LABEL, ControlKind::Static, "Time :").visible = false;
    c.add(IDC_RATE_TIME, ControlKind::Static, "Packet Rate Time Stamp").visible = false;
    c.add(IDC_VIEW_OPTIONS_HINT, ControlKind::Static, "Right click for view options").visible =
        false;
    c.add(IDC_SMALL_LOSS_NOTE, ControlKind::Static,
          "Note: Red-colored cells indicate small\n  frame loss. Click on cell for more details.")
        .visible = false;
    // Controls that are never wanted together share one row; the stretch sends the hints, paging
    // and find controls to the right, and the tabs take the remaining height.
    c.setLayout(WindowLayout{
        column({control(IDC_RESULTS_TITLE),
                row({control(VariantLabel(0)),       control(VariantCombo(0)),
                     control(VariantLabel(1)),       control(VariantCombo(1)),
                     control(IDC_LATENCY_MODE),      control(IDC_RATE_ITERATION_LABEL),
                     control(IDC_RATE_ITERATION),    control(IDC_RATE_FRAME_SIZE_LABEL),
                     control(IDC_RATE_FRAME_SIZE),   control(IDC_RATE_TIME_LABEL),
                     control(IDC_RATE_TIME),         stretch(),
                     control(IDC_VIEW_OPTIONS_HINT), control(IDC_SMALL_LOSS_NOTE),
                     control(IDC_PAGE_FIRST),        control(IDC_PAGE_PREVIOUS),
                     control(IDC_PAGE_TEXT),         control(IDC_PAGE_NEXT),
                     control(IDC_PAGE_LAST),         control(IDC_ITERATION_BUTTON),
                     control(IDC_FIND_BUTTON)}),
                slot(IDC_RESULT_TABS).stretched(1)}),
        kResultsViewSize});
}

// Tabs ----------------------------------------------------------------------------------------

void CResultsView::BuildTabs(bool initChildren) {
    testName_ = document_.GetTestName(testIndex_);
    testType_ = document_.GetTestType(testIndex_);
    AddTabs();
    RebuildVariantControls();
    FillVariantCombos(false);
    // Positions count from zero: 3 is Flow Detail in the tracking layout, 2 is Detail where the
    // Chart tab leads. The minimum keeps the position inside the tabs that were really added.
    const int32_t detailPosition = testType_ == kTrackingTestType ? 3 : 2;
    tabs_.activate(std::min(detailPosition, tabs_.tabCount() - 1));
    if (initChildren) {
        static constexpr ResultTabKind kInitOrder[] = {
            ResultTabKind::Chart,      ResultTabKind::Summary,        ResultTabKind::PortDetail,
            ResultTabKind::Detail,     ResultTabKind::StrayFrames,    ResultTabKind::PortErrors,
            ResultTabKind::PacketRate, ResultTabKind::BandwidthChart, ResultTabKind::PieChart,
            ResultTabKind::RateChart};
        // The panes start in this fixed order, not in tab order, and only now that every tab
        // exists, so one pane can find another through Pane. Kinds this test lacks are passed
        // over.
        for (const ResultTabKind kind : kInitOrder) {
            if (IResultTab* pane = Pane(kind)) {
                pane->InitialUpdate();
            }
        }
    }
    OnVariantsChanged();
    SetIterationCommand(ID_NEXT_ITERATION);
    controls().setVisible(IDC_FIND_BUTTON, true);
    // The value -1 shows or hides the combo without touching its selection.
    ShowLatencyMode(testType_ == kLatencyTestType || testType_ == kJumboTestType, -1);
    built_ = true;
}

void CResultsView::AddTabs() {
    const ResultTabContext context{*this, document_, testType_, testIndex_};
    for (const ResultTabPlace& place :
         ResultTabLayout(testType_, document_.IsChartTest(testIndex_))) {
        const ResultTabEntry* entry = FindResultTabKind(place.kind);
        if (entry == nullptr) {
            continue; // its pane is not built
        }
        std::unique_ptr<IResultTab> pane = entry->make(context);
        // The position comes from the tab window and not from a loop counter, because places
        // without an entry are skipped. The tab window gets a reference to the pane; moving the
        // unique_ptr into panes_ afterwards does not move the pane itself.
        const int32_t position = tabs_.addTab(place.label, entry->icon, *pane);
        tabMap_[entry->key] = position;
        panes_.push_back(std::move(pane));
    }
}

// Linear search over the few panes of this view. Null is an ordinary answer, since the layout
// depends on the test, so callers have to test for it.
IResultTab* CResultsView::Pane(ResultTabKind kind) const {
    for (const auto& pane : panes_) {
        if (pane->Kind() == kind) {
            return pane.get();
        }
    }
    return nullptr;
}

CVerbatimView* CResultsView::DetailView() const {
    return dynamic_cast<CVerbatimView*>(Pane(ResultTabKind::Detail));
}

CTableView* CResultsView::SummaryView() const {
    return dynamic_cast<CTableView*>(Pane(ResultTabKind::Summary));
}

// The grid that paging, the iteration button and the latency reload act on: the port detail while
// that tab is active, and the detail grid for every other active kind. It is null when the test
// has no such pane.
CVerbatimView* CResultsView::PagedGrid() const {
    if (activeKind_ == ResultTabKind::PortDetail) {
        return dynamic_cast<CVerbatimView*>(Pane(ResultTabKind::PortDetail));
    }
    return DetailView();
}

void CResultsView::RefreshViews() {
    // The variable combos matter to the summary, pie and rate panes only, so they are read again
    // just for those, and before the panes refresh. The combos are filled without a notification
    // because the refresh follows anyway.
    if (Pane(ResultTabKind::Summary) != nullptr || Pane(ResultTabKind::PieChart) != nullptr ||
        Pane(ResultTabKind::RateChart) != nullptr) {
        RebuildVariantControls();
        FillVariantCombos(false);
    }
    static constexpr ResultTabKind kRefreshOrder[] = {
        ResultTabKind::StrayFrames, ResultTabKind::PortErrors, ResultTabKind::Detail,
        ResultTabKind::PortDetail,  ResultTabKind::PacketRate, ResultTabKind::Chart,
        ResultTabKind::Summary};
    // The order is fixed and independent of the tab order. Panes whose kind is not in the list get
    // no Refresh from here.
    for (const ResultTabKind kind : kRefreshOrder) {
        if (IResultTab* pane = Pane(kind)) {
            pane->Refresh();
        }
    }
}

// Kind 1 has two targets, summary and detail, so the loop runs through the whole table instead of
// stopping at the first match. Kinds 2 to 5 have one target each and are delivered at once, inside
// the commit; an unknown kind reaches nobody.
void CResultsView::ResultsCommitted(int32_t kind) {
    static constexpr std::pair<int32_t, ResultTabKind> kCommitTargets[] = {
        {1, ResultTabKind::Summary},     {1, ResultTabKind::Detail},
        {2, ResultTabKind::StrayFrames}, {3, ResultTabKind::PortErrors},
        {4, ResultTabKind::PacketRate},  {5, ResultTabKind::PortDetail}};
    for (const auto& [k, target] : kCommitTargets) {
        IResultTab* pane = k == kind ? Pane(target) : nullptr;
        if (pane == nullptr) {
            continue;
        }
        if (kind == 1 && services_.dispatcher != nullptr) {
            // Message 0x6BD is posted: the panes read the new rows once the commit is over.
            services_.dispatcher->post([alive = std::weak_ptr<bool>(alive_), pane] {
                if (const auto live = alive.lock(); live && *live) {
                    pane->ResultsCommitted();
                }
            });
        } else {
            pane->ResultsCommitted();
        }
    }
}

// Test variables ------------------------------------------------------------------------------

ibenchkit::SnapInVariantInfoArray CResultsView::ReadVariants() {
    // The array is fetched afresh on each call and nothing is cached, so the snap-in remains the
    // one owner of the current values. A failed call is handed to check.
    ibenchkit::SnapInVariantInfoArray variants;
    tbx::com::check(
        document_.ResultsSnapIn().GetCurrentVariantInfo(&variants, static_cast<int16_t>(testType_)),
        ibenchkit::IVantaSnapIn::iid);
    return variants;
}

// Takes the complete array, not one entry: callers read all variables, change one and write them
// all back, so that the others keep their values.
void CResultsView::WriteVariants(ibenchkit::SnapInVariantInfoArray& variants) {
    tbx::com::check(
        document_.ResultsSnapIn().SetCurrentVariantInfo(&variants, static_cast<int16_t>(testType_)),
        ibenchkit::IVantaSnapIn::iid);
}

// Empties the variable combos and fills them with the values the snap-in offers. They are left
// hidden, for ShowVariantControls to show, and on their first value, so FillVariantCombos has to
// follow to select the current one.
void CResultsView::RebuildVariantControls() {
    UpdateTitle();
    ShowLatencyMode(testType_ == kLatencyTestType || testType_ == kJumboTestType, -1);
    // Zero until the read has succeeded, so that if the read throws, ShowVariantControls does not
    // show combos that were just emptied.
    variantCount_ = 0;
    for (int32_t n = 0; n < kShownVariants; ++n) {
        controls().setVisible(VariantLabel(n), false);
        controls().setVisible(VariantCombo(n), false);
        controls().setEnabled(VariantCombo(n), !document_.IsRunActive());
        controls().clearItems(VariantCombo(n));
    }
    const ibenchkit::SnapInVariantInfoArray variants = ReadVariants();
    variantCount_ = static_cast<int32_t>(variants.size());
    // The snap-in may have more variables than the band has combos; the surplus gets no control,
    // although variantCount_ still counts it.
    for (int32_t n = 0; n < std::min(variantCount_, kShownVariants); ++n) {
        const ibenchkit::SNAPINVARIANTINFO& v = variants[n];
        controls().setText(VariantLabel(n), v.Name + ": ");
        if (!v.Values.empty()) {
            controls().clearItems(VariantCombo(n));
            for (const std::string& value : v.Values) {
                controls().addItem(VariantCombo(n), value);
            }
            controls().setSelection(VariantCombo(n), 0);
        }
    }
}

// Selects the snap-in's current value in each combo, relying on RebuildVariantControls to have
// filled the lists. With notify set the panes are told afterwards, when all combos already agree
// with the snap-in.
void CResultsView::FillVariantCombos(bool notify) {
    const ibenchkit::SnapInVariantInfoArray variants = ReadVariants();
    variantCount_ = static_cast<int32_t>(variants.size());
    for (int32_t n = 0; n < std::min(variantCount_, kShownVariants); ++n) {
        const ibenchkit::SNAPINVARIANTINFO& v = variants[n];
        const ControlId combo = VariantCombo(n);
        if (!v.Values.empty()) {
            int32_t at = -1;
            for (int32_t i = 0; i < controls().itemCount(combo); ++i) {
                if (controls().itemText(combo, i) == v.Current) {
                    at = i;
                    break;
                }
            }
            // A current value that is not among the listed ones is appended and then selected.
            // With 64, 128 and 256 listed and 512 current, the combo gets a fourth item at index
            // 3.
            if (at < 0) {
                at = controls().addItem(combo, v.Current);
            }
            controls().setSelection(combo, at);
        } else {
            controls().setSelection(combo, 0);
        }
        controls().setEnabled(combo, !document_.IsRunActive());
    }
    if (notify) {
        OnVariantsChanged();
    }
}

// Can be called from another thread: the controls may be touched on the UI thread only, so the
// fill is posted there. On the UI thread, or without a dispatcher, it runs before this returns.
void CResultsView::PostVariantsChanged() {
    const auto fill = [alive = std::weak_ptr<bool>(alive_), this] {
        if (const auto live = alive.lock(); live && *live) {
            FillVariantCombos(true);
        }
    };
    if (services_.dispatcher != nullptr && !services_.dispatcher->isUiThread()) {
        services_.dispatcher->post(fill);
    } else {
        fill();
    }
}

// Enables unconditionally, unlike the rebuild and the fill, which look at IsRunActive; the caller
// has to know that the variables may be changed.
void CResultsView::EnableVariantControls() {
    for (int32_t n = 0; n < kShownVariants; ++n) {
        controls().setEnabled(VariantLabel(n), true);
        controls().setEnabled(VariantCombo(n), true);
    }
}

// Tells the panes that depend on the variables, in this order. A pane that does not override
// VariantsChanged ignores it.
void CResultsView::OnVariantsChanged() {
    static constexpr ResultTabKind kOrder[] = {ResultTabKind::PortDetail, ResultTabKind::PacketRate,
                                               ResultTabKind::PortErrors, ResultTabKind::Summary};
    for (const ResultTabKind kind : kOrder) {
        if (IResultTab* pane = Pane(kind)) {
            pane->VariantsChanged();
        }
    }
}

void CResultsView::OnVariantSelected(int32_t n) {
    IResultTab* summary = Pane(ResultTabKind::Summary);
    IResultTab* pie = Pane(ResultTabKind::PieChart);
    IResultTab* rate = Pane(ResultTabKind::RateChart);
    if (summary == nullptr && pie == nullptr && rate == nullptr) {
        return;
    }
    // The array is read again because it may have fewer variables than the band has combos; an
    // index past its end is dropped before anything is written.
    ibenchkit::SnapInVariantInfoArray variants = ReadVariants();
    if (n >= static_cast<int32_t>(variants.size())) {
        return;
    }
    // Kept for the way back: the snap-in has to hold the new value before the panes reload, since
    // they read it from there.
    const std::string previous = variants[n].Current;
    variants[n].Current = controls().text(VariantCombo(n));
    WriteVariants(variants);
    bool reloaded = true;
    // After the first failure the remaining panes are not reloaded, because the new value is about
    // to be withdrawn.
    for (IResultTab* pane : {summary, pie, rate}) {
        if (pane != nullptr && reloaded) {
            reloaded = pane->Reload();
        }
    }
    if (!reloaded) {
        // Undoes the choice in the snap-in first and in the combo second, then notifies the panes,
        // so that they read the restored value.
        variants[n].Current = previous;
        WriteVariants(variants);
        controls().selectText(VariantCombo(n), previous);
        OnVariantsChanged();
        return;
    }
    // The variables are read once more since the snap-in has the final say on their values; the
    // first combo then follows the frame size it reports.
    for (const ibenchkit::SNAPINVARIANTINFO& v : ReadVariants()) {
        if (v.Kind == kVariantFrameSize) {
            controls().selectText(VariantCombo(0), v.Current);
        }
    }
    // The bandwidth chart comes last, once the new value is final, and its result does not undo
    // the choice.
    if (IResultTab* bandwidth = Pane(ResultTabKind::BandwidthChart)) {
        bandwidth->Reload();
    }
}

// Title ---------------------------------------------------------------------------------------

void CResultsView::UpdateTitle(const std::string& subtitle) {
    ibenchkit::SnapInChartInfoArray charts;
    tbx::com::check(
        document_.ResultsSnapIn().GetChartInfo(&charts, static_cast<int16_t>(testType_)),
        ibenchkit::IVantaSnapIn::iid);
    // Starts from the test's name each time, not from the text on screen, so units and subtitles
    // do not pile up over repeated calls. An asymmetric throughput test takes a fixed name
    // instead, and the unit precedes the subtitle.
    std::string title = document_.GetTestName(testIndex_);
    if (testType_ == kThroughputTestType && !charts.empty() && charts.front().AsymmetricTest != 0) {
        title = "Asymmetric Throughput";
    }
    title += TitleSuffix(testType_, arrangement_ == 1 && activeKind_ == ResultTabKind::Summary);
    if (!subtitle.empty()) {
        title += ShortenSubtitle(subtitle);
    }
    controls().setText(IDC_RESULTS_TITLE, title);
}

std::string CResultsView::Title() const { return controls().text(IDC_RESULTS_TITLE); }

// Band controls -------------------------------------------------------------------------------

void CResultsView::ShowVariantControls(bool show) {
    // Works on the variables counted at the last read, so combos without a variable behind them
    // stay hidden.
    for (int32_t n = 0; n < std::min(variantCount_, kShownVariants); ++n) {
        controls().setVisible(VariantLabel(n), show);
        controls().setVisible(VariantCombo(n), show);
    }
}

void CResultsView::ShowViewOptionsHint(bool show) {
    controls().setVisible(IDC_VIEW_OPTIONS_HINT, show);
}

void CResultsView::ShowSmallLossNote(bool show) {
    controls().setVisible(IDC_SMALL_LOSS_NOTE, show);
}

// Called as a tab becomes active; returns the kind that was active before. The new kind is stored
// first because PagedGrid, used by the calls below, chooses its grid by it.
ResultTabKind CResultsView::SetActiveChildKind(ResultTabKind kind) {
    const ResultTabKind previous = activeKind_;
    activeKind_ = kind;
    bool paging = kind == ResultTabKind::PortDetail;
    if (kind == ResultTabKind::Detail) {
        const CVerbatimView* detail = DetailView();
        // An unfiltered detail always pages. A filtered one pages only when its records overflow
        // one page: 40 records on pages of 50 need no buttons, 51 do.
        paging = detail == nullptr || !detail->HasFilter() ||
                 detail->FilteredRecordCount() > detail->PageSize();
    }
    ShowPagingControls(paging);
    ShowPacketRateSelectors(kind == ResultTabKind::PacketRate);
    if (paging) {
        UpdatePagingControls();
    }
    return previous;
}

void CResultsView::ShowPagingControls(bool show) {
    for (const ControlId id :
         {IDC_PAGE_FIRST, IDC_PAGE_PREVIOUS, IDC_PAGE_NEXT, IDC_PAGE_LAST, IDC_PAGE_TEXT}) {
        controls().setVisible(id, show);
    }
    const CVerbatimView* paged = PagedGrid();
    // The iteration and find buttons jump within the full set of records, so they disappear while
    // the grid is filtered, even if the page buttons stay.
    const bool iteration = show && (paged == nullptr || !paged->HasFilter());
    controls().setVisible(IDC_ITERATION_BUTTON, iteration);
    controls().setVisible(IDC_FIND_BUTTON, iteration);
}

void CResultsView::SetPageButtonEnabled(ControlId id, bool enabled) {
    controls().setEnabled(id, enabled);
}

void CResultsView::UpdatePagingControls() {
    CVerbatimView* paged = PagedGrid();
    if (paged == nullptr) {
        return;
    }
    controls().setText(IDC_PAGE_TEXT, paged->GetPageText());
    // On a single page both tests hold and all four buttons are disabled.
    const bool first = paged->IsFirstPage();
    const bool last = paged->IsLastPage();
    SetPageButtonEnabled(IDC_PAGE_FIRST, !first);
    SetPageButtonEnabled(IDC_PAGE_PREVIOUS, !first);
    SetPageButtonEnabled(IDC_PAGE_LAST, !last);
    SetPageButtonEnabled(IDC_PAGE_NEXT, !last);
    controls().setEnabled(IDC_ITERATION_BUTTON, true);
}

void CResultsView::OnPageButton(ControlId id) {
    CVerbatimView* paged = PagedGrid();
    if (paged == nullptr) {
        return;
    }
    switch (id) {
    case IDC_PAGE_PREVIOUS:
        paged->PreviousPage();
        break;
    case IDC_PAGE_NEXT:
        paged->NextPage();
        break;
    case IDC_PAGE_FIRST:
        paged->FirstPage();
        break;
    case IDC_PAGE_LAST:
        paged->LastPage();
        break;
    default:
        return;
    }
    // The page text and the button states are derived from the grid, so they are refreshed after
    // the move; an unknown id has returned before this.
    UpdatePagingControls();
}

// The button has no command of its own: the one stored here is what the next click sends. A
// command without a row in the table is stored too, but the old text and tip remain.
void CResultsView::SetIterationCommand(CommandId command) {
    iterationCommand_ = command;
    for (const IterationButtonText& t : kIterationTexts) {
        if (t.command == command) {
            controls().setText(IDC_ITERATION_BUTTON, t.text);
            controls().setToolTip(IDC_ITERATION_BUTTON, t.tip);
        }
    }
}

void CResultsView::OnIterationButton() {
    CVerbatimView* paged = PagedGrid();
    if (paged == nullptr) {
        return;
    }
    // Copied now, because iterationCommand_ may have changed by the time the posted call runs.
    const CommandId command = iterationCommand_;
    const auto run = [alive = std::weak_ptr<bool>(alive_), paged, command] {
        if (const auto live = alive.lock(); live && *live) {
            paged->commands()->dispatch(command);
        }
    };
    // Without a dispatcher the command runs inside the click handler.
    services_.dispatcher != nullptr ? services_.dispatcher->post(run) : run();
}

void CResultsView::OnFindButton() {
    if (services_.menus == nullptr) {
        return;
    }
    const MenuTemplate find{
        menuPopup("&Find", {menuCommand(ID_PREVIOUS_ITERATION, "Go to &Previous Iteration"),
                            menuCommand(ID_NEXT_ITERATION, "Go to &Next Iteration"),
                            menuCommand(ID_GOTO_PAGE, "Go to P&age #")})};
    // A popup closed without a choice gives 0, and then nothing is sent. The popup shows the
    // submenu, because the template's top item is only its holder.
    if (const CommandId chosen = services_.menus->popup(find.front().submenu); chosen != 0) {
        ForwardCommand(chosen);
    }
}

// A hidden combo is disabled as well, which OnLatencyModeSelected uses to ignore it. With a
// negative test type the selection stays; otherwise it is taken from the document.
void CResultsView::ShowLatencyMode(bool show, int32_t testType) {
    controls().setEnabled(IDC_LATENCY_MODE, show);
    controls().setVisible(IDC_LATENCY_MODE, show);
    if (show && testType >= 0) {
        controls().setSelection(IDC_LATENCY_MODE, document_.LatencyKindOf(testType));
    }
}

void CResultsView::OnLatencyModeSelected() {
    if (!controls().isEnabled(IDC_LATENCY_MODE)) {
        return;
    }
    const int32_t mode = controls().selection(IDC_LATENCY_MODE);
    // No selection, or the kind already stored, ends here and spares the reload of both grids.
    if (mode < 0 || mode == document_.LatencyKindOf(testType_)) {
        return;
    }
    // The document gets the new kind before the grids load, since they are filled from its
    // settings. For the jumbo test, cut-through also puts the chart metric back to its default.
    document_.SetLatencyKind(mode, testType_);
    if (testType_ == kJumboTestType && mode == 0) {
        document_.SetJumboChartMetric(kJumboDefaultChartMetric);
    }
    if (CVerbatimView* paged = PagedGrid()) {
        paged->LoadPage(true);
    }
    if (CTableView* summary = SummaryView()) {
        summary->FillSummary();
    }
}

// The mode is stored before the summary is filled and the title written, as UpdateTitle picks the
// unit by it. The variable combos belong to mode 0, except in a throughput test shown per frame
// size.
void CResultsView::SetSummaryArrangement(int32_t mode) {
    arrangement_ = mode;
    if (CTableView* summary = SummaryView()) {
        summary->FillSummary();
    }
    ShowVariantControls(mode == 0 &&
                        !(testType_ == kThroughputTestType && document_.PerFrameSize()));
    const bool chartOrSummary =
        activeKind_ == ResultTabKind::Chart || activeKind_ == ResultTabKind::Summary;
    // A latency test offers the combo in mode 1 on the chart or summary tab only, the jumbo test
    // in either mode on any tab.
    ShowLatencyMode((mode == 1 && testType_ == kLatencyTestType && chartOrSummary) ||
                        testType_ == kJumboTestType,
                    testType_);
    UpdateTitle();
}

void CResultsView::ShowPacketRateSelectors(bool show) {
    for (const ControlId id :
         {IDC_RATE_TIME, IDC_RATE_TIME_LABEL, IDC_RATE_ITERATION_LABEL, IDC_RATE_ITERATION}) {
        controls().setVisible(id, show);
    }
    // The frame size selector appears only when its list has items, so the list has to be filled
    // before this call for it to show.
    const bool sizes = show && controls().itemCount(IDC_RATE_FRAME_SIZE) > 0;
    controls().setVisible(IDC_RATE_FRAME_SIZE_LABEL, sizes);
    controls().setVisible(IDC_RATE_FRAME_SIZE, sizes);
}

void CResultsView::EnablePacketRateSelectors(bool enable) {
    // A call made while another tab is active is ignored and leaves the selectors in their earlier
    // state.
    if (activeKind_ != ResultTabKind::PacketRate) {
        return;
    }
    controls().setEnabled(IDC_RATE_ITERATION, enable);
    controls().setEnabled(IDC_RATE_FRAME_SIZE, enable);
}

// The result tells whether an iteration is selected; without one the text is emptied, so no
// earlier value is left in it.
bool CResultsView::GetSelectedIterationText(std::string& out) const {
    const int32_t selected = controls().selection(IDC_RATE_ITERATION);
    out = selected >= 0 ? controls().itemText(IDC_RATE_ITERATION, selected) : std::string{};
    return selected >= 0;
}

// Commands ------------------------------------------------------------------------------------

bool CResultsView::ForwardCommand(CommandId command) {
    ITabView* active = tabs_.activeView();
    return active != nullptr && active->commands() != nullptr &&
           active->commands()->dispatch(command);
}

int32_t CResultsView::HelpTopic() const {
    const auto* active = dynamic_cast<const IResultTab*>(tabs_.activeView());
    return active != nullptr ? active->HelpTopic() : kResultsViewHelp;
}

void CResultsView::OnCommandHelp(uint32_t context) {
    // A context of 0 means help for whatever is active. With the detail tab that is 0x20000 plus
    // 15009, or 146081; a context given by the caller is used unchanged, without the base.
    const uint32_t topic =
        context != 0 ? context : static_cast<uint32_t>(kHelpTopicBase + HelpTopic());
    help().showHelp(applicationHelpFile(), topic);
}

void CResultsView::SetShown(bool shown) {
    shown_ = shown;
    // The hint goes with the detail tab, so on other tabs it is left as it is.
    if (activeKind_ == ResultTabKind::Detail) {
        ShowViewOptionsHint(shown);
    }
    // Showing the view selects the latency kind again from the document, which may have changed
    // meanwhile. Hiding the view leaves the combo alone.
    if (shown) {
        const bool latencyTest = testType_ == kLatencyTestType || testType_ == kJumboTestType;
        const bool latencyTab = activeKind_ == ResultTabKind::Chart ||
                                activeKind_ == ResultTabKind::Summary ||
                                activeKind_ == ResultTabKind::Detail;
        ShowLatencyMode(latencyTest && latencyTab, testType_);
    }
    for (const auto& pane : panes_) {
        pane->SetShown(shown);
    }
}

bool CResultsView::WriteHtmlHeader(const std::string& path, const std::string& title) {
    // A COM failure while the page head is made is shown to the user and becomes false, so that
    // the export can stop; other exceptions pass through.
    try {
        return WriteHtmlPageHead(path, title, document_.HtmlLinks(), document_.ResultsSnapIn(),
                                 testType_);
    } catch (const tbx::com::ComError& e) {
        tbxui::prompts().messageBox(e.what());
        return false;
    }
}

void CResultsView::WriteHtmlFooter(const std::string& path) {
    AppendToPage(path, HtmlPageFoot(document_.HtmlLinks()));
}

std::string CResultsView::HtmlLinkRow(const std::string& indexPath) const {
    // The host:: is needed: inside the class the plain name finds this member and hides the free
    // function. The row depends on whether the test has a port detail pane.
    return host::HtmlLinkRow(testName_, indexPath, Pane(ResultTabKind::PortDetail) != nullptr);
}

bool CResultsView::CopyHtmlSupportFiles(const std::string& directory) {
    return host::CopyHtmlSupportFiles(directory, document_.HtmlSupportFiles());
}

} // namespace host
