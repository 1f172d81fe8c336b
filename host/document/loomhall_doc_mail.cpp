// The document's commands that let results leave the host: every test's file set into a folder,
// and the Email commands (the profile, one page, one test's or every test's raw data, one test's
// or every test's HTML report), each written into a temporary export directory, zipped where
// needed, mailed, and the directory deleted on every path.
#include "host/base/command_ids.h"
#include "host/document/loomhall_doc.h"
#include "host/document/result_packaging.h"
#include "host/views/grid_page_writer.h"
#include "host/views/results_view.h"
#include "mail/mail_results.h"
#include "mail/mail_transport.h"
#include "tbx/settings/profile.h"
#include "ui/core/path_text.h"
#include "ui/core/prompt.h"

#include <array>
#include <random>
#include <sstream>

namespace host {

namespace fs = std::filesystem;
namespace profile = tbx::settings::profile;

namespace {

constexpr const char* kUntitledProfile = "Untitled.flo";
constexpr const char* kUntitledRawData = "AllData";
constexpr const char* kFullReportZip = "Full_Report.zip";
constexpr const char* kMailSection = "Mail";
constexpr size_t kSettingBuffer = 1024;

// The file of the Raw Data View command and the page's name in the subject, by the selected
// page; any other page gives the detail's.
struct RawViewPage {
    ResultTabKind kind;
    const char* name;
    const char* file;
};
constexpr std::array<RawViewPage, 7> kRawViewPages{{
    {ResultTabKind::Chart, "Chart", "Chart.jpg"},
    {ResultTabKind::Summary, "Summary", "Summary.csv"},
    {ResultTabKind::Detail, "Detail", "Detail.csv"},
    {ResultTabKind::StrayFrames, "Stray Frames", "StrayFrames.csv"},
    {ResultTabKind::PortErrors, "Port Errors", "Port Errors.csv"},
    {ResultTabKind::PacketRate, "Packet Rates", "PacketRates.csv"},
    {ResultTabKind::BandwidthChart, "Bandwidth Chart", "BandwidthChart.jpg"},
}};

const RawViewPage& RawViewPageOf(ResultTabKind kind) {
    for (const RawViewPage& page : kRawViewPages) {
        if (page.kind == kind) {
            return page;
        }
    }
    return kRawViewPages[2];
}

// The delivery the program's settings describe: [Mail] Command (the program and its arguments,
// split at blanks; never run through a shell) and Outbox.
std::unique_ptr<tbx::mail::MailTransport> ConfiguredTransport(const std::string& settingsFile) {
    tbx::mail::MailSettings settings;
    std::istringstream command(
        profile::getString(settingsFile, kMailSection, "Command", "", kSettingBuffer));
    for (std::string word; command >> word;) {
        settings.command.push_back(word);
    }
    settings.outbox = profile::getString(settingsFile, kMailSection, "Outbox", "", kSettingBuffer);
    return tbx::mail::OpenMailTransport(settings);
}

// A boundary no base64 line and no texts of ours contain.
std::string MessageBoundary() {
    std::random_device random;
    return "=_Rillway_" + std::to_string(random()) + "_" + std::to_string(random());
}

// Puts the shown view and its selected page back when it goes.
class ShownViewKeeper {
public:
    ShownViewKeeper(CLoomhallDoc& doc, CResultsView* shown)
        : doc_(doc), test_(doc.CurrentView()), shown_(shown),
          tab_(shown != nullptr ? shown->Tabs().active() : -1) {}
    ~ShownViewKeeper() {
        doc_.ShowView(test_);
        if (shown_ != nullptr && tab_ >= 0) {
            shown_->Tabs().activate(tab_);
        }
    }
    ShownViewKeeper(const ShownViewKeeper&) = delete;
    ShownViewKeeper& operator=(const ShownViewKeeper&) = delete;

private:
    CLoomhallDoc& doc_;
    int32_t test_;
    CResultsView* shown_;
    int32_t tab_;
};

// A stored text joined into a mail text: mail texts are UTF-8 like the paths they name.
std::string MailText(const std::string& text) { return tbxui::codePageToUtf8(text); }

} // namespace

void CLoomhallDoc::OnExportAllCsv(bool allDetails) {
    std::optional<std::string> folder =
        tbxui::prompts().chooseFolder("Select target directory", "");
    if (!folder) {
        return;
    }
    const std::vector<CResultsView*> views = ResultsViewsOfAllTests();
    if (!EnsureWritableFolder(*folder)) {
        return;
    }
    *folder += "/";
    const ShownViewKeeper keeper(*this, ShownResultsView());
    for (CResultsView* view : views) {
        ShowView(view->TestIndex());
        view->SetAllDetails(allDetails);
        const int32_t written = view->ExportCsvFiles(folder->c_str());
        view->SetAllDetails(false);
        if (written == 0) {
            break;
        }
    }
}

void CLoomhallDoc::MailResults(const std::string& attachment, const std::string& subject,
                               const std::string& note) {
    std::unique_ptr<tbx::mail::MailTransport> transport =
        services_.mailTransport ? services_.mailTransport()
                                : ConfiguredTransport(app_.SettingsPath());
    tbx::mail::MailResults(
        transport.get(), {subject, note, attachment},
        // The failure texts name the attachment's path, which is shown as a code-page text.
        [](const std::string& text) { tbxui::prompts().messageBox(tbxui::pathDisplayText(text)); },
        MessageBoundary());
}

namespace {

tbx::archive::ZipLibraryProvider ZipProvider(const DocumentServices& services) {
    return services.zipLibrary ? services.zipLibrary : tbx::archive::LoadZipLibrary;
}

// The temporary export directory of one Email command.
std::unique_ptr<TempWorkDirectory> MakeExportDirectory(const DocumentServices& services) {
    std::error_code ec;
    const fs::path root =
        services.tempRoot.empty() ? fs::temp_directory_path(ec) : services.tempRoot;
    return std::make_unique<TempWorkDirectory>(
        root, services.clock ? services.clock() : std::chrono::system_clock::now());
}

} // namespace

void CLoomhallDoc::OnMailProfile() {
    // Packing the profile closes the result database, which a running test still writes.
    if (running_) {
        return;
    }
    const auto temp = MakeExportDirectory(services_);
    if (!EnsureWritableFolder(temp->Path())) {
        return;
    }
    const std::string name =
        pathName_.empty() ? kUntitledProfile : fs::path(pathName_).filename().string();
    const std::string copy = temp->Path() + name;
    if (!SaveCopyAs(copy)) {
        return;
    }
    const std::string text = "Copy of FLO file " + name;
    MailResults(copy, text, text);
}

void CLoomhallDoc::OnMailRawView() {
    const auto temp = MakeExportDirectory(services_);
    CResultsView* view = ShownResultsView();
    if (view == nullptr || !EnsureWritableFolder(temp->Path())) {
        return;
    }
    const RawViewPage& page = RawViewPageOf(view->ActiveChildKind());
    IResultTab* pane = view->Pane(page.kind);
    if (pane == nullptr) {
        return;
    }
    const std::string file = temp->Path() + page.file;
    pane->WriteSetFile(file);
    const std::string text = std::string(page.name) + " view of the " + MailText(view->TestName()) +
                             " Test for " + pathName_;
    MailResults(file, text, text);
}

void CLoomhallDoc::OnMailRawTest() {
    const auto temp = MakeExportDirectory(services_);
    CResultsView* view = ShownResultsView();
    if (view == nullptr) {
        return;
    }
    // A directory failure is shown and the command goes on, but only into a directory of its
    // own: without one the files would land in the working directory and stay there.
    if (!EnsureWritableFolder(temp->Path()) && !temp->Made()) {
        return;
    }
    std::vector<std::string> files;
    view->ExportCsvFiles(temp->Path().c_str(), &files);
    const std::string zip = temp->Path() + view->TestName() + ".zip";
    if (ZipFileList(files, zip, ZipProvider(services_))) {
        const std::string text = MailText(view->TestName()) + " Test for " + pathName_;
        MailResults(zip, text, text);
    }
}

void CLoomhallDoc::OnMailRawAllTests() {
    const auto temp = MakeExportDirectory(services_);
    if (!EnsureWritableFolder(temp->Path())) {
        return;
    }
    std::vector<std::string> files;
    {
        const std::vector<CResultsView*> views = ResultsViewsOfAllTests();
        const ShownViewKeeper keeper(*this, ShownResultsView());
        for (CResultsView* view : views) {
            ShowView(view->TestIndex());
            if (view->ExportCsvFiles(temp->Path().c_str(), &files) == 0) {
                return;
            }
        }
    }
    const std::string stem =
        pathName_.empty() ? kUntitledRawData : fs::path(pathName_).stem().string();
    const std::string zip = temp->Path() + stem + ".zip";
    if (ZipFileList(files, zip, ZipProvider(services_))) {
        const std::string text = "Zipped raw data files for all tests from " + pathName_;
        MailResults(zip, text, text);
    }
}

void CLoomhallDoc::OnMailHtmlTest() {
    const auto temp = MakeExportDirectory(services_);
    CResultsView* view = ShownResultsView();
    if (view == nullptr || !EnsureWritableFolder(temp->Path())) {
        return;
    }
    view->CopyHtmlSupportFiles(temp->Path());
    view->WriteHtmlTestReport(temp->Path(), temp->Path() + view->TestName() + ".htm", false);
    const std::string zip = temp->Path() + view->TestName() + ".zip";
    if (ZipFileList(FilesIn(temp->Path()), zip, ZipProvider(services_))) {
        const std::string test = MailText(view->TestName());
        MailResults(zip, " HTML Report for " + test + " test on " + pathName_,
                    "Zipped HTML pages for " + test + " test, on the file " + pathName_);
    }
}

void CLoomhallDoc::OnMailHtmlAllTests() {
    const auto temp = MakeExportDirectory(services_);
    if (!EnsureWritableFolder(temp->Path())) {
        return;
    }
    if (!WriteSummaryReport(temp->Path() + "index.htm")) {
        return;
    }
    const std::string zip = temp->Path() + kFullReportZip;
    if (ZipFileList(FilesIn(temp->Path()), zip, ZipProvider(services_))) {
        MailResults(zip, " HTML Report for all tests on " + pathName_,
                    "Zipped HTML pages for all tests, on the file " + pathName_);
    }
}

void CLoomhallDoc::AddMailCommands(tbxui::CommandTable& commands) {
    const auto resultsShown = [this] { return currentView_ != kSetupViewIndex; };
    const auto add = [&](tbxui::CommandId id, const char* text, std::function<void()> run) {
        commands.add({id, text, {}, std::move(run), resultsShown, {}, {}});
    };
    add(ID_EXPORT_ALL_CSV, "Detail Results on Display Only", [this] { OnExportAllCsv(false); });
    add(ID_EXPORT_ALL_CSV_FULL, "All Detail Results", [this] { OnExportAllCsv(true); });
    add(ID_MAIL_PROFILE, "FLO File", [this] { OnMailProfile(); });
    add(ID_MAIL_RAW_VIEW, "Raw Data View", [this] { OnMailRawView(); });
    add(ID_MAIL_RAW_TEST, "Raw Data Test", [this] { OnMailRawTest(); });
    add(ID_MAIL_RAW_ALL_TESTS, "Raw Data All Tests", [this] { OnMailRawAllTests(); });
    add(ID_MAIL_HTML_TEST, "HTML Test Report", [this] { OnMailHtmlTest(); });
    add(ID_MAIL_HTML_ALL_TESTS, "HTML All Tests Report", [this] { OnMailHtmlAllTests(); });
}

} // namespace host
