// The document's HTML report of all tests: one index page with a link row per test and every
// test's summary sections, the tests' other pages and chart pictures beside it.
#include "host/base/command_ids.h"
#include "host/document/loomhall_doc.h"
#include "host/views/grid_page_writer.h"
#include "host/views/html_page_frame.h"
#include "host/views/results_view.h"
#include "tbx/com/hresult.h"
#include "ui/core/prompt.h"

#include <filesystem>

namespace host {

namespace {

constexpr const char* kAllTestsTitle = "Rillway Summary Report for All Tests ";

// Sets a flag for as long as it lives.
class FlagFor {
public:
    explicit FlagFor(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagFor() { flag_ = false; }
    FlagFor(const FlagFor&) = delete;
    FlagFor& operator=(const FlagFor&) = delete;

private:
    bool& flag_;
};

} // namespace

bool CLoomhallDoc::WriteSummaryReport(const std::string& indexPath) {
    const std::string directory = std::filesystem::path(indexPath).parent_path().string();
    if (!EnsureWritableFolder(directory)) {
        return false;
    }
    const FlagFor reporting(allTestsReport_);
    const std::vector<CResultsView*> views = ResultsViewsOfAllTests();
    const int32_t shownTest = currentView_;
    CResultsView* shown = View(shownTest) != nullptr ? View(shownTest)->Results() : nullptr;
    const int32_t shownTab = shown != nullptr ? shown->Tabs().active() : -1;
    try {
        for (CResultsView* view : views) {
            ShowView(view->TestIndex());
            view->SetAllDetails(allDetailsReport_);
            if (view == views.front()) {
                view->CopyHtmlSupportFiles(directory);
                view->WriteHtmlHeader(indexPath, kAllTestsTitle);
                std::vector<std::string> rows;
                rows.reserve(views.size());
                for (const CResultsView* linked : views) {
                    rows.push_back(linked->HtmlLinkRow(indexPath));
                }
                AppendToPage(indexPath, HtmlLinkTable(rows));
            }
            ibenchkit::SnapInVariantInfoArray variants;
            tbx::com::check(ResultsSnapIn().GetCurrentVariantInfo(
                                &variants, static_cast<int16_t>(view->TestType())),
                            ibenchkit::IVantaSnapIn::iid);
            variants.empty() ? view->WriteHtmlTestReport(directory, indexPath, true)
                             : view->WriteHtmlViewReport(directory, indexPath);
            view->SetAllDetails(false);
        }
        if (!views.empty()) {
            views.back()->WriteHtmlFooter(indexPath);
        }
    } catch (const tbx::com::ComError& e) {
        // A failing snap-in ends the report where it is.
        tbxui::prompts().messageBox(e.what());
        for (CResultsView* view : views) {
            view->SetAllDetails(false);
        }
    }
    ShowView(shownTest);
    if (shown != nullptr && shownTab >= 0) {
        shown->Tabs().activate(shownTab);
    }
    return true;
}

void CLoomhallDoc::OnExportAllHtml(bool allDetails) {
    tbxui::FileRequest request;
    request.defaultName = "index.htm";
    request.defaultExt = "htm";
    request.filter = "Html files(*.htm)|*.htm|All files(*.*)|*.*||";
    request.flags = tbxui::kOverwritePrompt | tbxui::kHideReadOnly;
    const std::optional<tbxui::FileAnswer> answer = tbxui::prompts().saveFile(request);
    if (!answer) {
        return;
    }
    allDetailsReport_ = allDetails;
    WriteSummaryReport(answer->path);
    allDetailsReport_ = false;
}

void CLoomhallDoc::AddReportCommands(tbxui::CommandTable& commands) {
    const auto resultsShown = [this] { return currentView_ != kSetupViewIndex; };
    commands.add({ID_EXPORT_ALL_HTML,
                  "Detail Results on Display Only",
                  {},
                  [this] { OnExportAllHtml(false); },
                  resultsShown,
                  {},
                  {}});
    commands.add({ID_EXPORT_ALL_HTML_FULL,
                  "All Detail Results",
                  {},
                  [this] { OnExportAllHtml(true); },
                  resultsShown,
                  {},
                  {}});
}

} // namespace host
