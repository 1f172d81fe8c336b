// CLoomhallDoc: the host's one document, an open test profile. It expands a profile container
// into a session directory and packs it again on save, owns the profile's snap-in object, its
// result database with one record set per test and result kind, the queue of result blocks the
// snap-in's run thread hands over, and the run state of the test running on the run thread.
#pragma once

#include "archive/profile_container.h"
#include "archive/zip_library.h"
#include "db/database.h"
#include "host/app/loomhall_app.h"
#include "host/base/host_windows.h"
#include "host/hostobject/benchkit.h"
#include "host/results/dao_base_set.h"
#include "host/results/results_document.h"
#include "host/views/db_error_boxes.h"
#include "host/views/results_view_document.h"
#include "ibenchkit/archive.h"
#include "ui/core/command_table.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tbx::mail {
class MailTransport;
} // namespace tbx::mail

namespace host {

inline constexpr int32_t kRunTestFirst = 1001;
inline constexpr int32_t kRunTestLast = 1032;
inline constexpr int32_t kViewResultsFirst = 45500;
inline constexpr int32_t kViewResultsLast = 45999;
inline constexpr tbxui::CommandId ID_FILE_SAVE_AS = 57604;
inline constexpr tbxui::CommandId ID_SETUP_AND_RUN = 32771;
inline constexpr int32_t kSetupViewIndex = -1;
inline constexpr int32_t kTestTypeCount = 9;
// Result kinds in the order their record-set tables are made and cleared.
inline constexpr std::array<int32_t, 5> kRecordSetKinds{1, 5, 2, 3, 4};
inline constexpr const char* kDatabaseName = "Rillway.mdb";
inline constexpr const char* kSettingsName = "setup.ini";
inline constexpr const char* kArchiveName = "setup.bin";
inline constexpr const char* kNewSessionName = "tmp";
// The container program the profile commands name (their length limit counts its path).
inline constexpr const char* kContainerProgram = "cabarc.exe";

class CResultsView;

// One results view of a test as the document drives it. The full views come with the result
// displays; until then the document keeps views that record what they are told.
class IResultsView {
public:
    virtual ~IResultsView() = default;
    // Filled and refreshed for new results.
    virtual void Refresh() = 0;
    // After a commit of kind 1: the variant selectors are refilled and message 1725 goes to the
    // chart and summary panes.
    virtual void ResultsCommitted() = 0;
    // After a commit of kind 2, 3, 4 or 5: the pane of that kind is read again.
    virtual void RefreshPane(int32_t kind) = 0;
    virtual void SetShown(bool shown) = 0;
    // On the user-interface thread, after the snap-in reported new variable values of the test.
    virtual void VariantInfoChanged() {}
    // The run ended: the variable selectors take choices again.
    virtual void EnableVariantControls() {}
    // The results view itself, for the report of all tests; nullptr for a view that records.
    virtual CResultsView* Results() { return nullptr; }
};

class RecordingResultsView final : public IResultsView {
public:
    void Refresh() override { calls.emplace_back("refresh"); }
    void ResultsCommitted() override { calls.emplace_back("variants+1725"); }
    void RefreshPane(int32_t kind) override { calls.push_back("pane " + std::to_string(kind)); }
    void SetShown(bool shown) override { calls.emplace_back(shown ? "shown" : "hidden"); }
    std::vector<std::string> calls;
};

// What the document tells the shortcut bar.
class IShortcutBarLink {
public:
    virtual ~IShortcutBarLink() = default;
    // The results view of test `index` is shown: it is remembered and group 1 is active.
    virtual void ResultsShown(int32_t index) = 0;
    // The set-up view is shown: group 0 is active.
    virtual void SetupShown() = 0;
    // A test starts and its results views exist (the toolkit operation with the value 1).
    virtual void ResultsCreated() = 0;
};

class CLoomhallDoc;
using RecordSetFactory = std::function<std::unique_ptr<CDaoBaseSet>(
    CLoomhallDoc& document, tbx::db::Database& database, int32_t type, int32_t kind)>;
// The record sets this build stores results with (the frame-loss tables so far).
std::unique_ptr<CDaoBaseSet> CreateStandardRecordSet(CLoomhallDoc& document,
                                                     tbx::db::Database& database, int32_t type,
                                                     int32_t kind);

// Where session directories lie: "session" in the folder the program writes in (beside the
// program when that can be written, else the program's data folder; CLoomhallApp::FilesDir).
std::filesystem::path SessionRoot(const std::filesystem::path& filesDir);

struct DocumentServices {
    tbx::archive::ProfileContainer container{[] { return true; }};
    std::filesystem::path sessionRoot; // empty: SessionRoot of the program's files folder
    std::function<bool(const std::string& path)> compactDatabase;
    RecordSetFactory recordSetFactory = CreateStandardRecordSet;
    std::function<std::unique_ptr<IResultsView>(int32_t index)> viewFactory;
    // The window follows the shown view: a results view's index, or kSetupViewIndex when the
    // set-up view is shown again.
    std::function<void(int32_t index)> viewShown;
    IShortcutBarLink* shortcutBar = nullptr;
    // The user-interface thread's dispatcher: the snap-in's variable updates from the run thread
    // reach the views through it (none: they are handled where they arrive).
    tbxui::UiDispatcher* dispatcher = nullptr;
    // Runs the prompt that picks the snap-in of a new profile when several are installed.
    tbxui::IDialogRunner* dialogs = nullptr;
    // Connects the chassis when none is; true when connected (the default asks the
    // application's connect pass).
    std::function<bool()> connect;
    // Whether a chassis is connected (the default asks the application).
    std::function<bool()> connected;
    // Runs the run thread's work; the default starts a thread.
    std::function<std::thread(std::function<void()>)> startThread;
    // The mail delivery the Email commands hand their message to (null: none configured); the
    // default is the one the program's settings [Mail] Command and Outbox describe.
    std::function<std::unique_ptr<tbx::mail::MailTransport>()> mailTransport;
    // The zip component of the Email commands' archives (the default: the built-in one).
    tbx::archive::ZipLibraryProvider zipLibrary;
    // Where the Email commands make their temporary export directories (empty: the system's
    // temporary directory), and the clock that names them.
    std::filesystem::path tempRoot;
    std::function<std::chrono::system_clock::time_point()> clock;
};

class CLoomhallDoc final : public IProfileDocument, public IResultsViewDocument {
public:
    CLoomhallDoc(CLoomhallApp& app, IHostFrame& frame, DocumentServices services = {});
    ~CLoomhallDoc() override;
    CLoomhallDoc(const CLoomhallDoc&) = delete;
    CLoomhallDoc& operator=(const CLoomhallDoc&) = delete;

    // File commands. Paths are the profile's.
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path);
    bool OnFileSave();
    bool OnFileSaveAs(const std::string& path);
    void DeleteContents();

    // Session. `profilePath` is the profile the session comes from (empty: a new one); the
    // profile open stays as it was when the new session fails any check.
    bool OpenSession(const std::string& settingsPath, const std::string& profilePath = {});
    // The session's settings path, or empty when the profile cannot be unpacked. A profile
    // whose settings or result database were refused has its session removed; given `refused`,
    // it is reported (naming the file and the damage) and `refused` set.
    std::string ExpandResults(const std::string& profilePath, bool* refused = nullptr);
    bool CompressResults(const std::string& profilePath);
    bool CheckProfileVersion(const std::string& settingsPath);
    // The session's result database, the program's template copied in when the session has
    // none; a failed copy is reported under the profile's name.
    bool EnsureDatabase(const std::string& databasePath, const std::string& profileName);
    // Imports the result files of an older profile's "Results" directory, then removes them.
    void ImportOldResults(const std::filesystem::path& sessionDir);
    std::filesystem::path MakeSessionDirectory(const std::string& name);
    void RemoveSessionDirectory(const std::filesystem::path& path);
    void RemoveSessionOf(const std::string& settingsPath);
    // Loads the set-up from the archive, or stores it into the archive and the settings file;
    // false when a write of the storing step into the settings file failed.
    bool Serialize(ibenchkit::CArchive& archive);

    // Record sets, runs and commits.
    void OpenRecordSets();
    void CloseRecordSets();
    bool AreResultsEmpty(int32_t type);
    CDaoBaseSet* RecordSet(int32_t type, int32_t kind) override;
    void RunTest(int32_t commandId);
    void OnStopTest();
    void StopTest(int32_t mode);
    void CommitResults(ibenchkit::CResultsData* block);
    // DHCP request and release of the flows' addresses, run like a test; the status display.
    void DhcpRequest();
    void DhcpRelease();
    void OnDhcpStatus();
    bool CanDhcpRequest();
    bool CanDhcpRelease() const;
    bool DhcpStatusShown() const { return dhcpStatus_; }
    // Before the profile is replaced or the program closes: a running test is stopped first, if
    // the user agrees, then the changes are saved if the user wants; false cancels.
    bool SaveModified() override;
    // The question to save the changes of a modified profile (Yes saves, Cancel answers false).
    bool AskToSave();
    // Waits for the run thread to end (the program's shut-down and the tests).
    void JoinRunThread();

    // Tests and units.
    int32_t GetTestType(int32_t index) const override;
    int32_t GetTestIndex(int32_t type) const;
    std::string GetTestName(int32_t index) const override;
    bool IsChartTest(int32_t index) const override;
    void SetBandwidthUnit(int32_t unit, int32_t type) override;
    void SetBpsAdjust(int32_t value, int32_t type) override;
    void UpdateTrackerFieldName() override;
    bool ResettingViews() const override { return viewsBusy_; }
    const std::string& GetTrackerFieldName() const { return trackerFieldName_; }
    std::string TrackerFieldName() const override { return trackerFieldName_; }
    bool PerFrameSize() const override { return perFrameSize_; }
    void SetPerFrameSize(bool perFrameSize) override { perFrameSize_ = perFrameSize; }
    int32_t JumboChartMetric() const override { return jumboChartMetric_; }
    void SetJumboChartMetric(int32_t metric) override { jumboChartMetric_ = metric; }
    int32_t BandwidthChartUnit() const override { return bandwidthUnit_; }
    HtmlSiteLinks HtmlLinks() const override;
    std::filesystem::path HtmlSupportFiles() const override;
    std::string ProfilePath() const override { return pathName_; }
    std::string SnapInTestName(int32_t index) const override;
    std::string DocumentTitle() const override;
    void SetBandwidthChartUnit(int32_t unit) override;
    std::unique_ptr<CDaoBaseSet> CreateRecordSet(int32_t type, int32_t kind) override;
    // Set while the results views are refreshed for a new run.
    bool ViewsBusy() const { return viewsBusy_; }
    // The results view's choice of what the throughput summary shows.
    int32_t ThroughputChartValue() const override { return throughputChartValue_; }
    void SetThroughputChartValue(int32_t value) override { throughputChartValue_ = value; }
    int32_t LatencyKindOf(int32_t type) const override { return latencyKinds_.at(type); }
    void SetLatencyKind(int32_t kind, int32_t type) override { latencyKinds_.at(type) = kind; }
    LatencySummaryState& LatencySummary() override { return latencySummary_; }

    // The document's commands: File Save and Save As, the Run and View > Results menus of the
    // tests, Setup and Run, Stop Test and the DHCP commands.
    void AddCommands(tbxui::CommandTable& commands);
    tbxui::MenuTemplate BuildTestMenu(int32_t firstCommand) const;
    // Save As with the file dialog of the profile type.
    bool SaveAsChosen();

    // The HTML report of all tests (loomhall_doc_reports.cpp): the index page at the path with
    // every test's report appended, the other pages and pictures beside it. False when its folder
    // cannot be used (shown). The commands 32795 and 32816 ask for the index page; the second
    // writes every detail row.
    bool WriteSummaryReport(const std::string& indexPath);
    void OnExportAllHtml(bool allDetails);
    bool AllTestsReport() const override { return allTestsReport_; }

    // Results leaving the host (loomhall_doc_mail.cpp): every test's file set into a folder the
    // user picks (32796; 32819 with every detail row), and the Email commands, which write into
    // a temporary export directory, zip where needed, mail the attachment and delete the
    // directory on every path.
    void OnExportAllCsv(bool allDetails);
    void OnMailProfile();
    void OnMailRawView();
    void OnMailRawTest();
    void OnMailRawAllTests();
    void OnMailHtmlTest();
    void OnMailHtmlAllTests();
    // One message with the attachment, no recipients, through the configured delivery; every
    // failure is shown.
    void MailResults(const std::string& attachment, const std::string& subject,
                     const std::string& note);
    // Packs the profile into `path` without making it the document's path.
    bool SaveCopyAs(const std::string& path);
    // Views.
    void ResetViews();
    int32_t FindResultsView(int32_t index);
    void CreateResultsView(int32_t index, bool show);
    bool ShowView(int32_t index);
    void OnSetupAndRun();
    // Export To KSC: the rate-adjust values of the test types 0 to 6 under "GENERAL", "Test_"
    // and the type in the profile's settings, then the snap-in's UpdateData and its script
    // command.
    void OnExportToKsc();
    void OnViewResults(uint32_t commandId) {
        ShowView(static_cast<int32_t>(commandId) - kViewResultsFirst);
    }
    int32_t CurrentView() const { return currentView_; }
    IResultsView* View(int32_t index) const;

    // IBenchkitDocument.
    std::string NewProfileSetupPath() const override { return newSessionSettingsPath_; }
    void SetModifiedFlag(bool modified) override { modified_ = modified; }
    bool IsModified() const override { return modified_; }
    void ClearDhcpLeaseFlag() override { dhcpLease_ = false; }
    bool TryTakeStopLock() override { return stopLock_.try_lock(); }
    void ReleaseStopLock() override { stopLock_.unlock(); }
    bool StopRequested() const override { return stopRequested_; }
    bool IsRunActive() const override { return running_; }
    void SetRunState(bool running) override;
    void HoldViewUpdates(bool) override {}
    void UpdateVariantInfo(int16_t type) override;
    void EnableVariantControls() override;
    void QueueResultBlock(ibenchkit::CResultsData* block) override;

    // IResultsDocument.
    ibenchkit::IVantaSnapIn& ResultsSnapIn() override;
    int32_t BandwidthUnitOf(int32_t type) const override;
    int32_t BpsAdjustOf(int32_t type) const override;
    bool RemoveQueuedBlock(ibenchkit::CResultsData* block) override;
    int64_t ImportTimeBase() const override { return importTimeBase_; }
    int32_t TestDuration() const override { return testDuration_; }
    void ShowProgress(const std::string& text) override { frame_.ShowProgressBox(text); }
    void HideProgress() override { frame_.HideProgressBox(); }
    DbErrorReporter& DbErrors() override { return dbErrors_; }

    CBenchkit* HostObject() const { return kit_.get(); }
    // The main window's caption: the profile's title, then the snap-in's edition ("Untitled -
    // Rillway" before a first save).
    void ShowFrameTitle() const;
    const std::string& PathName() const override { return pathName_; }
    const std::string& SettingsPath() const { return settingsPath_; }
    const std::string& DatabasePath() const { return databasePath_; }
    tbx::db::Database& Database() { return database_; }
    size_t QueuedBlocks();
    bool DhcpLease() const { return dhcpLease_; }

private:
    std::filesystem::path ProgramDir() const;
    std::string ContainerProgramPath() const;
    void ShowFileNameMessage();
    std::string ChooseSnapIn();
    bool OpenDatabase();
    // Brings a new session's result database to the current layout and opens it once, before
    // the open profile is let go: a database that does not open is reported under the
    // profile's name. A failed upgrade does not refuse the profile (`upgraded` tells).
    struct DatabaseCheck {
        bool upgraded = true;
        bool outOfSequenceAdded = false;
    };
    std::optional<DatabaseCheck> VerifyDatabase(const std::string& databasePath,
                                                const std::string& profileName);
    // False, after telling the user, when the database closed with rows left in its log
    // (another program still reads it, or a disk error): the file alone then lacks them, while
    // the session keeps the log, so that reopening the database brings them back.
    bool CloseDatabase();
    bool ClearTablesOf(int32_t type);
    std::vector<int32_t> RelatedTypes(int32_t index) const;
    bool WriteResultKeys(); // false when a write failed
    void StartRunThread(int32_t type);
    void RunDhcpAction(int32_t action);
    void ReadResultKeys();
    void AddReportCommands(tbxui::CommandTable& commands);
    void AddMailCommands(tbxui::CommandTable& commands);
    // Every test with results gets its view (a new one reads its results); the results views
    // in display order.
    std::vector<CResultsView*> ResultsViewsOfAllTests();
    CResultsView* ShownResultsView() const;
    // Saving: the set-up into the session's archive and settings file (a failure shown), then
    // the session packed into a profile file (a failure shown) with the database closed, which
    // ReopenAfterPack opens again.
    bool StoreSetupArchive();
    bool PackSession(const std::string& path);
    void ReopenAfterPack();

    CLoomhallApp& app_;
    IHostFrame& frame_;
    DocumentServices services_;
    std::filesystem::path sessionRoot_;
    std::unique_ptr<CBenchkit> kit_;
    std::string pathName_;
    std::string settingsPath_;
    std::string newSessionSettingsPath_;
    std::string databasePath_;
    tbx::db::Database database_;
    DbErrorBoxes dbErrors_; // what the record sets tell the user of the database
    bool recordSetsOpen_ = false;
    // Record sets by kind, then by test type (an empty slot: none).
    std::map<int32_t, std::vector<std::unique_ptr<CDaoBaseSet>>> recordSets_;
    std::mutex queueLock_;
    std::deque<ibenchkit::CResultsData*> queue_;
    std::vector<std::unique_ptr<IResultsView>> views_;
    int32_t currentView_ = kSetupViewIndex;
    // Set while the report of all tests is written, and its choice of every detail row.
    bool allTestsReport_ = false;
    bool allDetailsReport_ = false;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    std::mutex stopLock_;
    std::recursive_mutex stateLock_;
    std::thread runThread_;
    bool modified_ = false;
    std::atomic<bool> dhcpLease_{false}; // written by the run thread
    std::array<int32_t, kTestTypeCount> bandwidthUnits_;
    std::array<int32_t, kTestTypeCount> bpsAdjust_;
    int32_t bandwidthUnit_ = 1;
    std::string trackerFieldName_;
    bool perFrameSize_ = true;
    bool viewsBusy_ = false;
    int32_t throughputChartValue_ = 0;
    int32_t jumboChartMetric_ = 5;
    std::array<int32_t, kTestTypeCount> latencyKinds_{};
    LatencySummaryState latencySummary_;
    bool dhcpStatus_ = false;
    bool dhcpRequestEnabled_ = false; // the DHCP Request command's last state
    int64_t importTimeBase_ = 0;
    int32_t testDuration_ = 0;
};

} // namespace host
