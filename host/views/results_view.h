// CResultsView: the results of one test of the open profile. A title line and a band of controls
// (test-variable selectors, page buttons, the iteration button and its find menu, the
// latency-mode choice, the packet-rate selectors) above a tab window whose tabs are the test's
// result panes. It decides which tabs a test gets, keeps the test variables in step with the
// snap-in, refreshes its panes and routes the result commands to the active one.
#pragma once

#include "host/views/result_tab.h"
#include "ibenchkit/snapin_records.h"
#include "ui/core/command_table.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/print_canvas.h"
#include "ui/core/tab_window.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tbxui {
class IChartImageWriter;
class IModelessDialogs;
class IPrintService;
} // namespace tbxui

namespace host {

class CVerbatimView;
class CTableView;

// Controls of the results view.
enum ResultsViewControl : tbxui::ControlId {
    IDC_RESULTS_TITLE = 1022,
    IDC_PAGE_TEXT = 1026,
    IDC_PAGE_PREVIOUS = 1027,
    IDC_PAGE_NEXT = 1028,
    IDC_PAGE_FIRST = 1029,
    IDC_PAGE_LAST = 1030,
    IDC_RATE_TIME = 1032,
    IDC_RATE_ITERATION = 1033,
    IDC_RATE_ITERATION_LABEL = 1034,
    IDC_RATE_TIME_LABEL = 1035,
    IDC_RATE_FRAME_SIZE = 1036,
    IDC_RATE_FRAME_SIZE_LABEL = 1037,
    IDC_VIEW_OPTIONS_HINT = 1025,
    IDC_ITERATION_BUTTON = 1044,
    IDC_FIND_BUTTON = 1045,
    IDC_SMALL_LOSS_NOTE = 1047,
    IDC_LATENCY_MODE = 1048,
    IDC_VARIANT_COMBO_FIRST = 1111,
    IDC_VARIANT_LABEL_FIRST = 1121,
    IDC_RESULT_TABS = 59648,
};

// Commands the results view hands to its active tab.
inline constexpr tbxui::CommandId ID_EXPORT_CURRENT_PAGE = 32807;
inline constexpr tbxui::CommandId ID_EXPORT_ALL_PAGES = 33307;
inline constexpr tbxui::CommandId ID_EXPORT_TEST_DISPLAYED = 32783;
inline constexpr tbxui::CommandId ID_EXPORT_TEST_ALL = 32818;
inline constexpr tbxui::CommandId ID_HTML_TEST_DISPLAYED = 32794;
inline constexpr tbxui::CommandId ID_EXPORT_VIEW_HTML = 32808;
inline constexpr tbxui::CommandId ID_HTML_TEST_ALL = 32815;
inline constexpr tbxui::CommandId ID_NEXT_ITERATION = 33289;
inline constexpr tbxui::CommandId ID_PREVIOUS_ITERATION = 33290;
inline constexpr tbxui::CommandId ID_GOTO_PAGE = 33291;
inline constexpr tbxui::CommandId ID_BY_ITERATION = 33313;
inline constexpr tbxui::CommandId ID_BY_FRAME_SIZE = 33317;

// The view shows at most this many test variables (its two selector pairs).
inline constexpr int32_t kShownVariants = 2;
// Help topics are this far above the view's own numbers.
inline constexpr int32_t kHelpTopicBase = 0x20000;
inline constexpr int32_t kResultsViewHelp = 15006;

// What the results view is given besides its document: the modal dialogs of its panes, the
// pop-up menus, and the user-interface thread's dispatcher.
struct ResultsViewServices {
    tbxui::IDialogRunner* dialogs = nullptr;
    tbxui::IPopupMenus* menus = nullptr;
    tbxui::UiDispatcher* dispatcher = nullptr;
    // Where the chart panes write their pictures (nullptr: pictures are not written).
    tbxui::IChartImageWriter* images = nullptr;
    // Where the modeless boxes of the panes show (the stray-frames warning).
    tbxui::IModelessDialogs* boxes = nullptr;
    // The printer of the Print and Print Preview commands (nullptr: they are disabled).
    tbxui::IPrintService* printer = nullptr;
};

// One page of a print job: the rectangle the page is drawn in (0.01 mm, y up) and its number.
struct ResultsPrintInfo {
    tbxui::HiRect drawRect;
    int32_t currentPage = 1;
};

// A subtitle of 40 characters or more cut back at commas to at most 36, then "...".
std::string ShortenSubtitle(std::string subtitle);

class CResultsView final : public tbxui::Dialog {
public:
    CResultsView(IResultsViewDocument& document, int32_t testIndex,
                 ResultsViewServices services = {});
    ~CResultsView() override;

    IResultsViewDocument& Document() { return document_; }
    const ResultsViewServices& Services() const { return services_; }
    int32_t TestIndex() const { return testIndex_; }
    int32_t TestType() const { return testType_; }
    const std::string& TestName() const { return testName_; }

    // Tabs and refresh.
    void BuildTabs(bool initChildren);
    void RefreshViews();
    // After a block of the test's results of this kind was committed.
    void ResultsCommitted(int32_t kind);
    tbxui::TabWindow& Tabs() { return tabs_; }
    // The pane of a kind, nullptr while the test has no such tab.
    IResultTab* Pane(ResultTabKind kind) const;
    CVerbatimView* DetailView() const;
    CTableView* SummaryView() const;

    // The frame of the view's HTML pages. The head creates the page (false, shown, when it
    // cannot); a failure of the snap-in while the head reads the abstract is shown and answers
    // false, the page keeping its banner. The foot is appended to an existing page only.
    bool WriteHtmlHeader(const std::string& path, const std::string& title);
    void WriteHtmlFooter(const std::string& path);
    // This test's row of the index page's link table (`indexPath` names the index page).
    std::string HtmlLinkRow(const std::string& indexPath) const;
    // Copies the pages' support files into the folder; a failure never stops an export.
    bool CopyHtmlSupportFiles(const std::string& directory);
    // The HTML report of the test. ExportTestToHtml asks for the summary page and writes the
    // report at the current variable values into its folder (the command's; a failure of the
    // snap-in ends it). WriteHtmlTestReport writes the report with the summary page `page` into
    // `directory`, with `append` adding the summary sections to the page without head and foot;
    // WriteHtmlViewReport appends one summary section per combination of the variables' values
    // (the report of all tests). Both restore the variables and answer true.
    void ExportTestToHtml();
    bool WriteHtmlTestReport(const std::string& directory, const std::string& page, bool append);
    bool WriteHtmlViewReport(const std::string& directory, const std::string& page);
    // The frame of a printed page (results_print.cpp): double border, the company and test
    // header and the report fields' footer (the page number too unless `noPageNumber`); the
    // drawing rectangle of `info` becomes the body. A failing snap-in call throws its COM error
    // and leaves the frame incomplete.
    void PrintPage(tbxui::IPrintCanvas& canvas, ResultsPrintInfo& info, bool noPageNumber);
    // Print (after the print dialog) and Print Preview of the active pane's pages.
    void PrintActivePane(bool preview);
    // The grid the page buttons move: the port detail while it is active, else the detail.
    CVerbatimView* PagedGrid() const;
    // The tab positions by key.
    const std::map<std::string, int32_t>& TabMap() const { return tabMap_; }

    // Test variables.
    void RebuildVariantControls();
    void FillVariantCombos(bool notify);
    void EnableVariantControls();
    int32_t VariantCount() const { return variantCount_; }
    void OnVariantSelected(int32_t n);
    // Message 0x401: the variables changed.
    void OnVariantsChanged();
    // Message 0x401 posted to the user-interface thread (from the run thread).
    void PostVariantsChanged();

    // The title line.
    void UpdateTitle(const std::string& subtitle = {});
    std::string Title() const;

    // Called by the panes.
    void ShowVariantControls(bool show);
    void ShowViewOptionsHint(bool show);
    void ShowSmallLossNote(bool show);
    ResultTabKind SetActiveChildKind(ResultTabKind kind);
    ResultTabKind ActiveChildKind() const { return activeKind_; }
    void ShowPagingControls(bool show);
    void UpdatePagingControls();
    void SetIterationCommand(tbxui::CommandId command);
    tbxui::CommandId IterationCommand() const { return iterationCommand_; }
    void ShowLatencyMode(bool show, int32_t testType);
    void SetSummaryArrangement(int32_t mode);
    int32_t SummaryArrangement() const { return arrangement_; }
    void ShowPacketRateSelectors(bool show);
    void EnablePacketRateSelectors(bool enable);
    bool GetSelectedIterationText(std::string& out) const;
    // The test's CSV set (csv_report_set.cpp): with the file-name dialog and a question before
    // each existing file when `folder` is null, else into that folder replacing files; the path
    // of every file handed to a writer is added to `written`. A file that cannot be created is
    // shown and skipped. 0 when the dialog was cancelled or an unattended set could not create
    // a file.
    int32_t ExportCsvFiles(const char* folder = nullptr,
                           std::vector<std::string>* written = nullptr);
    // The files command of the results menu: the CSV set, of every detail record with
    // `allDetails`; a failing snap-in call ends it with its message.
    void ExportTestFiles(bool allDetails);
    // Set while an export writes every detail row.
    bool AllDetails() const { return allDetails_; }
    void SetAllDetails(bool all) { allDetails_ = all; }

    // The band's buttons and choices.
    void OnPageButton(tbxui::ControlId id);
    void OnIterationButton();
    void OnFindButton();
    void OnLatencyModeSelected();

    // Commands of the menu for the active tab; false when no tab ran it.
    bool ForwardCommand(tbxui::CommandId command);
    // The help topic of the active tab (without the base), and F1: the program's help at it, or
    // at the context a message carries.
    int32_t HelpTopic() const;
    void OnCommandHelp(uint32_t context = 0);
    // The view's own commands: those it forwards to the active tab.
    tbxui::CommandTable& Commands() { return commands_; }

    // Shown or hidden in the main window: the hint of the detail and the latency-mode choice
    // follow the active tab.
    void SetShown(bool shown);
    bool Shown() const { return shown_; }

private:
    void AddControls();
    void AddTabs();
    ibenchkit::SnapInVariantInfoArray ReadVariants();
    void WriteVariants(ibenchkit::SnapInVariantInfoArray& variants);
    void SetPageButtonEnabled(tbxui::ControlId id, bool enabled);
    // The report sets' steps (html_report_set.cpp): the pane of a tab key (activated when asked),
    // nullptr when the test has no such tab; the pages after the summary.
    IResultTab* ReportPane(ResultTabKind kind, bool activate);
    void WriteReportPages(const std::string& directory, const std::string& summaryPage,
                          const std::string& prefix);

    IResultsViewDocument& document_;
    int32_t testIndex_;
    ResultsViewServices services_;
    int32_t testType_ = 0;
    std::string testName_;
    tbxui::TabWindow tabs_;
    std::vector<std::unique_ptr<IResultTab>> panes_;
    std::map<std::string, int32_t> tabMap_;
    int32_t variantCount_ = 0;
    ResultTabKind activeKind_ = ResultTabKind::None;
    bool allDetails_ = false;
    tbxui::CommandId iterationCommand_ = ID_NEXT_ITERATION;
    int32_t arrangement_ = 0;
    bool shown_ = false;
    bool built_ = false;
    // Cleared when the view goes, so that work posted for it is dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    tbxui::CommandTable commands_;
};

} // namespace host
