#include "host/document/loomhall_doc.h"

#include "db/db_error.h"
#include "host/base/command_ids.h"
#include "host/base/version_texts.h"
#include "host/document/snap_type_prompt.h"
#include "host/results/dao_frame_loss.h"
#include "host/results/dao_jitter.h"
#include "host/results/dao_jumbo.h"
#include "host/results/dao_latency.h"
#include "host/results/dao_latency_over_time.h"
#include "host/results/dao_packet_rate.h"
#include "host/results/dao_port_errors.h"
#include "host/results/dao_snapshot.h"
#include "host/results/dao_throughput.h"
#include "host/results/dao_tracker_flows.h"
#include "host/results/dao_tracker_ports.h"
#include "host/results/dao_voice.h"
#include "host/results/result_database_upgrade.h"
#include "host/results/result_schema_check.h"
#include "host/views/dummy_grid.h"
#include "tbx/settings/profile.h"
#include "ui/core/path_text.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace fs = std::filesystem;
namespace profile = tbx::settings::profile;
using ibenchkit::CArchive;
using ibenchkit::CResultsData;

namespace {

constexpr const char* kSetupMissing = "Fatal Error: Setup file does not exist!";
constexpr const char* kUnknownFormat = "Error: Unknown setup file format!";
constexpr const char* kFileNameInvalid =
    "The file name you specified is not valid or too long. Specify a different file name.";
constexpr const char* kNoSnapIns = "Fatal Error: No Snap-Ins installed!";
constexpr const char* kCannotLoadSnapIn = "Fatal Error: Cannot load SnapIn: %s";
constexpr const char* kVersionTooOld =
    "Fatal Error: Setup file version: %s\r\nMinimum Convertable version: %s";
constexpr const char* kVersionTooNew =
    "Fatal Error: Setup file version: %s\r\nApplication version: %s";
constexpr const char* kUpgradeFailed = "Error occurred in converting database file....";
// Followed by the reason and a full stop.
constexpr const char* kMemberRefused =
    "The profile %s cannot be opened: its member %s was not unpacked, as ";
constexpr const char* kProfileRefused = "The profile %s cannot be opened, as %s.";
constexpr const char* kDatabaseRefused =
    "The profile %s cannot be opened: its result database cannot be read.\r\n%s";
constexpr const char* kTemplateCopyFailed =
    "Failed to copy %s as the result database of the profile %s";
constexpr const char* kPackFailed =
    "Current operation failed. Make sure the Rillway.mdb file is not in use.";
constexpr const char* kCloseFailed =
    "The result database could not be closed completely:\r\n%s\r\nThe results are kept; close "
    "the program that reads Rillway.mdb and try again.";
constexpr const char* kStrayFileRefused =
    "The stray frame file %s cannot be read or is too large; its results are not imported.";
constexpr size_t kBytesPerKilobyte = 1024;
constexpr const char* kSettingsTooLarge =
    "The profile %s cannot be opened: its settings file setup.ini is larger than %s KB.";
constexpr const char* kReadOnlyProfile = "This file is ready-only.\n(%s)";
constexpr const char* kNotImplemented = "Error: Test not implemented!";
constexpr const char* kOverwrite = "Overwrite current results?";
constexpr const char* kStopQuestion = "Stop current running test?";
constexpr const char* kNoResultsYet = "No results created yet!";
constexpr const char* kUntitled = "Untitled";
constexpr const char* kContainerPatterns[] = {"setup.*", kDatabaseName};
constexpr const char* kSessionDir = "session";
constexpr const char* kResultsDir = "Results";
constexpr const char* kRogueFile = "Rogue.txt";
constexpr const char* kDefaultDuration = "10";
constexpr int32_t kDhcpStatusDisplay = 11;
// Buffer of the settings texts the document reads.
constexpr size_t kSettingBuffer = 256;
constexpr int32_t kDefaultBandwidthUnit = 2;
constexpr int32_t kDefaultBpsAdjust = 304;
constexpr int32_t kDhcpRequest = 9;
constexpr int32_t kDhcpRelease = 10;
constexpr int32_t kStopByUser = -1;
constexpr int32_t kStopForLostLink = 1;
// Versions from this one on carry two more digits, folded in when they are compared.
constexpr int32_t kLongVersionFrom = 1300000;

// The [RESULT] keys of the test types that keep a bandwidth unit and an adjustment.
struct ResultKeys {
    int32_t type;
    const char* unitKey;
    const char* adjustKey;
};
constexpr ResultKeys kResultKeys[] = {
    {0, "BpsFrameLoss", "BpsAdjFrameLoss"},   {1, "BpsLatency", "BpsAdjLatency"},
    {2, "BpsJitter", "BpsAdjJitter"},         {4, "BpsJmbo", "BpsAdjJmbo"},
    {5, "BpsThroughput", "BpsAdjThroughput"},
};

std::string Format(const char* format, const std::string& a, const std::string& b = {}) {
    std::string text(format);
    if (const size_t at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, a);
        if (const size_t next = text.find("%s", at + a.size()); next != std::string::npos) {
            text.replace(next, 2, b);
        }
    }
    return text;
}

void Message(const std::string& text, uint32_t type) {
    tbxui::prompts().messageBox(text, {}, type);
}

bool IsReadOnlyFile(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// A COM failure of the snap-in ends the command that made the call.
void Check(tbx::com::HRESULT hr) { tbx::com::check(hr, ibenchkit::IVantaSnapIn::iid); }

} // namespace

std::unique_ptr<CDaoBaseSet> CreateStandardRecordSet(CLoomhallDoc& document,
                                                     tbx::db::Database& database, int32_t type,
                                                     int32_t kind) {
    // Every test has its share of the packet-rate tables; the nine known tests have their
    // port error tables too.
    if (kind == static_cast<int32_t>(ibenchkit::ResultKind::PortErrors) &&
        !PortErrorTableName(type).empty()) {
        return std::make_unique<CDaoPortErrors>(type, document, database);
    }
    if (kind == static_cast<int32_t>(ibenchkit::ResultKind::PacketRate)) {
        return std::make_unique<CDaoPacketRate>(type, document, database);
    }
    if (type == kFrameLossTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoFrameLoss>(document, database);
    }
    if (type == kFrameLossTest &&
        kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoFrameLossRogue>(document, database);
    }
    if (type == kThroughputTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoThroughput>(document, database);
    }
    if (type == kThroughputTest &&
        kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoThroughputRogue>(document, database);
    }
    if (type == kLatencyTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoLatency>(document, database);
    }
    if (type == kLatencyTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoLatencyRogue>(document, database);
    }
    if (type == kJitterTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoJitter>(document, database);
    }
    if (type == kJitterTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoJitterRogue>(document, database);
    }
    if (type == kSnapshotTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoSnapshot>(document, database);
    }
    if (type == kSnapshotTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoSnapshotRogue>(document, database);
    }
    if (type == kVoiceTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoVoIP>(document, database);
    }
    if (type == kVoiceTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoVoIPRogue>(document, database);
    }
    if (type == kTrackerTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoTrackerFlows>(document, database);
    }
    if (type == kTrackerTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoTrackerStrayFrame>(document, database);
    }
    if (type == kTrackerTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::TrackerPorts)) {
        return std::make_unique<CDaoTrackerPorts>(document, database);
    }
    if (type == kJumboTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoJumbo>(document, database);
    }
    if (type == kJumboTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoJumboRogue>(document, database);
    }
    if (type == kLatencyOverTimeTest &&
        kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoLatencyOverTime>(document, database);
    }
    if (type == kLatencyOverTimeTest &&
        kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoLatencyOverTimeRogue>(document, database);
    }
    return nullptr;
}

fs::path SessionRoot(const fs::path& programDir) {
    fs::path beside = programDir / kSessionDir;
    std::error_code ec;
    fs::create_directories(beside, ec);
    if (!ec && ::access(beside.c_str(), W_OK) == 0) {
        return beside;
    }
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const fs::path base = data != nullptr && *data != '\0' ? fs::path(data)
                          : home != nullptr                ? fs::path(home) / ".local/share"
                                                           : fs::temp_directory_path();
    return base / "rillwy" / kSessionDir;
}

CLoomhallDoc::CLoomhallDoc(CLoomhallApp& app, IHostFrame& frame, DocumentServices services)
    : app_(app), frame_(frame), services_(std::move(services)) {
    sessionRoot_ =
        services_.sessionRoot.empty() ? SessionRoot(ProgramDir()) : services_.sessionRoot;
    if (!services_.compactDatabase) {
        services_.compactDatabase = [](const std::string& path) {
            return CompactResultDatabase(path);
        };
    }
    if (!services_.viewFactory) {
        services_.viewFactory = [](int32_t) { return std::make_unique<RecordingResultsView>(); };
    }
    if (!services_.connect) {
        services_.connect = [&app] {
            if (!app.Connected()) {
                app.ConnectChassis();
            }
            return app.Connected();
        };
    }
    if (!services_.connected) {
        services_.connected = [&app] { return app.Connected(); };
    }
    if (!services_.startThread) {
        services_.startThread = [](std::function<void()> work) {
            return std::thread(std::move(work));
        };
    }
    bandwidthUnits_.fill(kDefaultBandwidthUnit);
    bpsAdjust_.fill(kDefaultBpsAdjust);
}

CLoomhallDoc::~CLoomhallDoc() {
    JoinRunThread();
    DeleteContents();
}

fs::path CLoomhallDoc::ProgramDir() const { return app_.Installation().programDir; }

HtmlSiteLinks CLoomhallDoc::HtmlLinks() const { return LoadHtmlSiteLinks(app_.SettingsPath()); }

fs::path CLoomhallDoc::HtmlSupportFiles() const { return ProgramDir() / "HTML_Files"; }

std::string CLoomhallDoc::ContainerProgramPath() const {
    return (ProgramDir() / kContainerProgram).string();
}

void CLoomhallDoc::ShowFileNameMessage() { Message(kFileNameInvalid, tbxui::MB_OK); }

// Session directories ------------------------------------------------------------------------

fs::path CLoomhallDoc::MakeSessionDirectory(const std::string& name) {
    fs::path session = sessionRoot_ / name;
    for (int32_t n = 1; fs::exists(session); ++n) {
        session = sessionRoot_ / (name + std::to_string(n));
    }
    fs::create_directories(session);
    return session;
}

// Acts only on a directory below the session root.
void CLoomhallDoc::RemoveSessionDirectory(const fs::path& path) {
    const fs::path target = path.lexically_normal();
    const fs::path root = sessionRoot_.lexically_normal();
    const auto [rootEnd, unused] =
        std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (path.empty() || rootEnd != root.end() || target == root ||
        target.filename().string() == "..") {
        return;
    }
    std::error_code ec;
    fs::remove_all(target, ec);
}

void CLoomhallDoc::RemoveSessionOf(const std::string& settingsPath) {
    RemoveSessionDirectory(fs::path(settingsPath).parent_path());
}

namespace {

// The refused member that the host needs (the settings, the setup archive or the result
// database), or the whole container; null when every needed member was written.
const tbx::archive::RefusedMember*
NeededRefusal(const std::vector<tbx::archive::RefusedMember>& refused) {
    for (const tbx::archive::RefusedMember& member : refused) {
        std::string name = member.name;
        std::replace(name.begin(), name.end(), '\\', '/');
        name = name.substr(name.find_last_of('/') + 1);
        if (member.name.empty() ||
            std::any_of(std::begin(kContainerPatterns), std::end(kContainerPatterns),
                        [&](const char* p) { return tbx::archive::MatchesPattern(name, p); })) {
            return &member;
        }
    }
    return nullptr;
}

std::string RefusalMessage(const tbx::archive::RefusedMember& member,
                           const std::string& profilePath) {
    const std::string why = tbx::archive::RefusalText(member.why);
    const std::string file = tbxui::pathDisplayText(profilePath);
    if (member.name.empty()) {
        return Format(kProfileRefused, file, why);
    }
    return Format(kMemberRefused, file, tbxui::pathDisplayText(member.name)) + why + ".";
}

} // namespace

std::string CLoomhallDoc::ExpandResults(const std::string& profilePath, bool* refused) {
    frame_.ShowProgressBox("Decompress Result Data...");
    const fs::path session = MakeSessionDirectory(fs::path(profilePath).stem().string());
    std::string settingsPath;
    if (tbx::archive::ExpandCommandLength(ContainerProgramPath(), profilePath) >
        tbx::archive::kMaxProfileCommandLength) {
        frame_.HideProgressBox();
        RemoveSessionDirectory(session);
        ShowFileNameMessage();
        return {};
    }
    std::vector<tbx::archive::RefusedMember> refusedMembers;
    bool expanded = false;
    try {
        expanded = services_.container.Expand(profilePath, session, &refusedMembers);
    } catch (const std::bad_alloc&) {
        // Memory running out is a damaged container: nothing of it stays.
        refusedMembers.assign(1, {{}, tbx::archive::MemberRefusal::Damaged});
    }
    if (expanded) {
        settingsPath = (session / kSettingsName).string();
    } else {
        RemoveSessionDirectory(session);
    }
    frame_.HideProgressBox();
    if (const tbx::archive::RefusedMember* member = NeededRefusal(refusedMembers)) {
        // Opened without them, the profile would seem to have no results, and the next Save
        // would replace the ones it holds.
        RemoveSessionDirectory(session);
        if (refused != nullptr) {
            Message(RefusalMessage(*member, profilePath), tbxui::MB_ICONSTOP);
            *refused = true;
        }
        return {};
    }
    return settingsPath;
}

bool CLoomhallDoc::CompressResults(const std::string& profilePath) {
    const std::vector<std::string> patterns(std::begin(kContainerPatterns),
                                            std::end(kContainerPatterns));
    if (tbx::archive::PackCommandLength(ContainerProgramPath(), profilePath, patterns) >
        tbx::archive::kMaxProfileCommandLength) {
        ShowFileNameMessage();
        return false;
    }
    frame_.ShowProgressBox("Compress Result Data...");
    const bool packed =
        services_.container.Pack(profilePath, fs::path(settingsPath_).parent_path(), patterns);
    frame_.HideProgressBox();
    return packed;
}

// Opening and saving -------------------------------------------------------------------------

bool CLoomhallDoc::OnNewDocument() {
    dhcpLease_ = false;
    return OpenSession({});
}

bool CLoomhallDoc::OnOpenDocument(const std::string& path) {
    if (!fs::exists(path)) {
        Message(kSetupMissing, tbxui::MB_ICONSTOP);
        return false;
    }
    dhcpLease_ = false;
    bool refused = false;
    const std::string settingsPath = ExpandResults(path, &refused);
    if (refused) {
        return false;
    }
    if (settingsPath.empty() || !fs::exists(settingsPath)) {
        // A damaged or foreign container leaves nothing behind.
        if (!settingsPath.empty()) {
            RemoveSessionOf(settingsPath);
        }
        Message(kUnknownFormat, tbxui::MB_ICONSTOP);
        return false;
    }
    // A settings file larger than any profile's is refused before anything reads it.
    if (!profile::refusal(settingsPath).empty()) {
        RemoveSessionOf(settingsPath);
        Message(Format(kSettingsTooLarge, tbxui::pathDisplayText(path),
                       std::to_string(profile::kMaxFileBytes / kBytesPerKilobyte)),
                tbxui::MB_ICONSTOP);
        return false;
    }
    try {
        if (!OpenSession(settingsPath, path)) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        // Memory ran out while the profile was read: answered as a damaged profile, and its
        // session goes, as after any other failure of the open.
        RemoveSessionOf(settingsPath);
        Message(Format(kProfileRefused, tbxui::pathDisplayText(path),
                       tbx::archive::RefusalText(tbx::archive::MemberRefusal::Damaged)),
                tbxui::MB_ICONSTOP);
        return false;
    }
    pathName_ = path;
    return true;
}

bool CLoomhallDoc::CheckProfileVersion(const std::string& settingsPath) {
    int32_t v = profile::getInt(settingsPath, "GENERAL", "Version", 0);
    if (v >= kLongVersionFrom) {
        v = v % 100 + (v / 100) * 10;
    }
    const SNAPINPROPERTY& first = app_.SnapIns().front()->Property();
    const int32_t oldest = std::atoi(first.oldestVersion.c_str());
    const int32_t newest = std::atoi(first.profileVersion.c_str());
    if (v < oldest) {
        Message(Format(kVersionTooOld, FormatProfileVersion(v), FormatProfileVersion(oldest)),
                tbxui::MB_ICONSTOP);
        return false;
    }
    if (v > newest) {
        Message(Format(kVersionTooNew, FormatProfileVersion(v), FormatProfileVersion(newest)),
                tbxui::MB_ICONSTOP);
        return false;
    }
    return true;
}

bool CLoomhallDoc::OpenSession(const std::string& settingsPathIn, const std::string& profilePath) {
    std::string signature;
    if (!settingsPathIn.empty()) {
        signature =
            profile::getString(settingsPathIn, "GENERAL", "Signature", "Unknown", kSettingBuffer);
    } else if (app_.ChooseType()) {
        app_.ClearChooseType();
        if (app_.SnapIns().empty()) {
            Message(kNoSnapIns, tbxui::MB_ICONSTOP);
            return false;
        }
        signature = ChooseSnapIn();
        if (signature.empty()) {
            return false;
        }
    } else {
        signature = app_.Signature();
    }
    const auto& prototypes = app_.SnapIns();
    const bool known = std::any_of(prototypes.begin(), prototypes.end(), [&](const auto& kit) {
        return kit->Property().productName == signature;
    });
    if (!known) {
        Message(Format(kCannotLoadSnapIn, signature), tbxui::MB_ICONSTOP);
        if (!settingsPathIn.empty()) {
            RemoveSessionOf(settingsPathIn);
        }
        return false;
    }
    if (!settingsPathIn.empty() && !CheckProfileVersion(settingsPathIn)) {
        RemoveSessionOf(settingsPathIn);
        return false;
    }
    std::string settingsPath = settingsPathIn;
    std::string newSessionPath;
    if (settingsPath.empty()) {
        settingsPath = (MakeSessionDirectory(kNewSessionName) / kSettingsName).string();
        newSessionPath = settingsPath;
    }
    const std::string databasePath =
        (fs::path(settingsPath).parent_path() / kDatabaseName).string();
    // Whatever of the new session can fail is checked while the open profile stays.
    const std::string profileName =
        profilePath.empty() ? std::string(kUntitled) : tbxui::pathDisplayText(profilePath);
    std::optional<DatabaseCheck> check;
    if (EnsureDatabase(databasePath, profileName)) {
        check = VerifyDatabase(databasePath, profileName);
    }
    if (!check) {
        RemoveSessionOf(settingsPath);
        return false;
    }
    app_.SetSignature(signature);

    // The previous profile goes before this one's snap-in object is made.
    DeleteContents();
    settingsPath_ = settingsPath;
    newSessionSettingsPath_ = newSessionPath;
    databasePath_ = databasePath;
    pathName_.clear();
    if (settingsPathIn.empty()) {
        CArchive archive({}, CArchive::load);
        Serialize(archive);
    } else {
        const fs::path bin = fs::path(settingsPath).parent_path() / kArchiveName;
        std::error_code ec;
        const bool hasBin = fs::exists(bin) && fs::file_size(bin, ec) > 0;
        CArchive archive(hasBin ? bin.string() : settingsPath, CArchive::load);
        Serialize(archive);
    }
    if (!OpenDatabase()) {
        RemoveSessionOf(settingsPath_);
        return false;
    }
    if (!check->upgraded) {
        Message(kUpgradeFailed, tbxui::MB_OK);
    }
    if (check->outOfSequenceAdded) {
        CDaoJumbo(*this, database_).RecomputeOutOfSequence();
    }
    OpenRecordSets();
    const fs::path session = fs::path(settingsPath_).parent_path();
    if (fs::is_directory(session / kResultsDir)) {
        ImportOldResults(session);
    }
    modified_ = false;
    return true;
}

// One snap-in is taken as it is; of several the user picks one by its edition name.
std::string CLoomhallDoc::ChooseSnapIn() {
    const auto& prototypes = app_.SnapIns();
    if (prototypes.size() == 1) {
        return prototypes.front()->Property().productName;
    }
    std::vector<std::string> editions;
    editions.reserve(prototypes.size());
    for (const auto& kit : prototypes) {
        editions.push_back(kit->Property().editionName);
    }
    CSnapTypePrompt prompt(editions);
    if (services_.dialogs == nullptr || services_.dialogs->runModal(prompt) != tbxui::IDOK) {
        return {};
    }
    for (const auto& kit : prototypes) {
        if (kit->Property().editionName == prompt.Selection()) {
            return kit->Property().productName;
        }
    }
    return {};
}

bool CLoomhallDoc::EnsureDatabase(const std::string& databasePath, const std::string& profileName) {
    if (databasePath.empty()) {
        return false;
    }
    if (fs::exists(databasePath)) {
        return true;
    }
    const fs::path source = ProgramDir() / kDatabaseName;
    std::error_code ec;
    fs::copy_file(source, databasePath, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        Message(Format(kTemplateCopyFailed, tbxui::pathDisplayText(source.string()), profileName),
                tbxui::MB_OK);
        return false;
    }
    return true;
}

// The grid files of the results are not read; the stray-frame text files are pasted into a
// grid the stray-frame tables import.
void CLoomhallDoc::ImportOldResults(const fs::path& sessionDir) {
    testDuration_ = std::atoi(
        profile::getString(settingsPath_, "COMMON", "Duration", kDefaultDuration, kSettingBuffer)
            .c_str());
    const fs::path results = sessionDir / kResultsDir;
    const int32_t tests = static_cast<int32_t>(kit_->Property().testNames.size());
    for (int32_t n = 0; n < tests; ++n) {
        const fs::path rogue = results / std::to_string(n) / kRogueFile;
        CDaoBaseSet* set =
            RecordSet(GetTestType(n), static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames));
        if (!fs::exists(rogue) || set == nullptr) {
            continue;
        }
        struct stat status {};
        if (::stat(rogue.c_str(), &status) == 0) {
            importTimeBase_ = status.st_mtime; // the file's time stands for its making
        }
        // The file is read through the off-screen grid dialog, never shown.
        CDummyGrid dummy;
        if (dummy.LoadTextFile(rogue.string())) {
            set->ImportFromGrid(dummy.Grid());
        } else {
            // The session's folder means nothing to the user: the file is named within it.
            Message(Format(kStrayFileRefused, fs::relative(rogue, sessionDir).string()),
                    tbxui::MB_ICONEXCLAMATION);
        }
    }
    std::error_code ec;
    fs::remove_all(results, ec);
}

bool CLoomhallDoc::OpenDatabase() {
    try {
        CloseDatabase();
        std::error_code ec;
        fs::permissions(databasePath_, fs::perms::owner_write, fs::perm_options::add, ec);
        database_.open(databasePath_);
        return true;
    } catch (const tbx::db::DbError& error) {
        Message(error.description, tbxui::MB_OK);
        return false;
    }
}

std::optional<CLoomhallDoc::DatabaseCheck>
CLoomhallDoc::VerifyDatabase(const std::string& databasePath, const std::string& profileName) {
    std::error_code ec;
    fs::permissions(databasePath, fs::perms::owner_write, fs::perm_options::add, ec);
    DatabaseCheck check;
    check.upgraded = UpgradeResultDatabase(databasePath, &check.outOfSequenceAdded);
    // The session's folder means nothing to the user: the profile is named instead.
    const auto inProfileTerms = [&](std::string why) {
        for (size_t at = why.find(databasePath); at != std::string::npos;
             at = why.find(databasePath, at)) {
            why.replace(at, databasePath.size(), kDatabaseName);
        }
        return why;
    };
    // What the upgrade could not mend refuses the profile before any result is committed.
    if (const std::string refused =
            CheckResultSchema(databasePath, (ProgramDir() / kDatabaseName).string());
        !refused.empty()) {
        Message(Format(kDatabaseRefused, profileName, inProfileTerms(refused)), tbxui::MB_ICONSTOP);
        return std::nullopt;
    }
    try {
        tbx::db::Database trial;
        trial.open(databasePath);
        trial.close();
    } catch (const tbx::db::DbError& error) {
        Message(Format(kDatabaseRefused, profileName, inProfileTerms(error.description)),
                tbxui::MB_ICONSTOP);
        return std::nullopt;
    }
    return check;
}

bool CLoomhallDoc::CloseDatabase() {
    if (!database_.isOpen()) {
        return true;
    }
    try {
        database_.close();
        return true;
    } catch (const tbx::db::DbError& error) {
        Message(Format(kCloseFailed, error.description), tbxui::MB_ICONEXCLAMATION);
        return false;
    }
}

void CLoomhallDoc::WriteResultKeys() {
    const SNAPINPROPERTY& p = kit_->Property();
    profile::writeString(settingsPath_, "GENERAL", "Signature", p.productName);
    profile::writeString(settingsPath_, "GENERAL", "Version", p.profileVersion);
    for (const ResultKeys& k : kResultKeys) {
        profile::writeInt(settingsPath_, "RESULT", k.unitKey, bandwidthUnits_[k.type]);
        profile::writeInt(settingsPath_, "RESULT", k.adjustKey, bpsAdjust_[k.type]);
    }
    profile::writeInt(settingsPath_, "RESULT", "BandwidthUnit", bandwidthUnit_);
    profile::writeString(settingsPath_, "RESULT", "TrackerField", trackerFieldName_);
}

void CLoomhallDoc::ReadResultKeys() {
    for (const ResultKeys& k : kResultKeys) {
        bandwidthUnits_[k.type] =
            profile::getInt(settingsPath_, "RESULT", k.unitKey, bandwidthUnits_[k.type]);
        bpsAdjust_[k.type] =
            profile::getInt(settingsPath_, "RESULT", k.adjustKey, bpsAdjust_[k.type]);
    }
    bandwidthUnit_ = profile::getInt(settingsPath_, "RESULT", "BandwidthUnit", bandwidthUnit_);
    trackerFieldName_ = profile::getString(settingsPath_, "RESULT", "TrackerField",
                                           trackerFieldName_, kSettingBuffer);
}

void CLoomhallDoc::Serialize(CArchive& archive) {
    frame_.ShowProgressBox("Processing profile data...");
    if (archive.IsStoring()) {
        WriteResultKeys();
    } else {
        std::string progID;
        app_.GetSnapInProgID(app_.Signature(), progID);
        kit_ = std::make_unique<CBenchkit>(progID, settingsPath_, 0);
        kit_->SetMainFrame(&frame_);
        kit_->SetPorts(&app_.Ports());
        kit_->SetDocument(this);
        kit_->Initialize();
        ReadResultKeys();
    }
    int32_t error = 0;
    Check(kit_->SnapIn().Serialize(&archive, &error));
    frame_.HideProgressBox();
}

bool CLoomhallDoc::StoreSetupArchive() {
    CArchive archive((fs::path(settingsPath_).parent_path() / kArchiveName).string(),
                     CArchive::store);
    Serialize(archive);
    return archive.Close();
}

bool CLoomhallDoc::PackSession(const std::string& path) {
    // A file closed with rows left in its log would be packed without them: nothing is packed.
    if (!CloseDatabase()) {
        return false;
    }
    const bool packed = CompressResults(path) && fs::exists(path);
    if (!packed) {
        Message(kPackFailed, tbxui::MB_ICONSTOP);
    }
    return packed;
}

void CLoomhallDoc::ReopenAfterPack() {
    if (OpenDatabase()) {
        OpenRecordSets();
    }
    for (const auto& view : views_) {
        if (view) {
            view->Refresh();
        }
    }
}

bool CLoomhallDoc::SaveCopyAs(const std::string& path) {
    if (settingsPath_.empty() || !StoreSetupArchive()) {
        return false;
    }
    const bool packed = PackSession(path);
    ReopenAfterPack();
    return packed;
}

bool CLoomhallDoc::OnSaveDocument(const std::string& path) {
    if (!StoreSetupArchive()) {
        return false;
    }
    const bool failed = !PackSession(path);
    if (!failed && path != pathName_) {
        // Save As: the document moves to a session of the new profile's name once that session
        // holds the profile; until then it keeps its own, so that no result is lost.
        const std::string settingsPath = ExpandResults(path);
        if (!settingsPath.empty() && fs::exists(settingsPath)) {
            RemoveSessionOf(settingsPath_);
            settingsPath_ = settingsPath;
            newSessionSettingsPath_.clear();
            kit_->SetSetupPath(settingsPath);
            databasePath_ = (fs::path(settingsPath).parent_path() / kDatabaseName).string();
        } else if (!settingsPath.empty()) {
            RemoveSessionOf(settingsPath);
        }
    }
    ReopenAfterPack();
    if (!failed) {
        pathName_ = path;
        modified_ = false;
        app_.AddToRecentFileList(path);
    }
    return !failed;
}

bool CLoomhallDoc::OnFileSave() {
    if (!modified_ || running_) {
        return false;
    }
    int32_t ok = 1;
    Check(kit_->SnapIn().UpdateData(&ok));
    if (ok == 0) {
        return false;
    }
    if (pathName_.empty()) {
        return false; // a new profile is saved under a name first
    }
    if (IsReadOnlyFile(pathName_)) {
        // A read-only profile is not replaced.
        Message(Format(kReadOnlyProfile, tbxui::pathDisplayText(pathName_)),
                tbxui::MB_ICONEXCLAMATION);
        return false;
    }
    frame_.ShowProgressBox("Saving test profile...");
    const bool saved = OnSaveDocument(pathName_);
    frame_.HideProgressBox();
    return saved;
}

bool CLoomhallDoc::OnFileSaveAs(const std::string& path) {
    if (running_) {
        return false;
    }
    int32_t ok = 1;
    Check(kit_->SnapIn().UpdateData(&ok));
    if (ok == 0) {
        return false;
    }
    if (IsReadOnlyFile(path)) {
        Message(Format(kReadOnlyProfile, tbxui::pathDisplayText(path)), tbxui::MB_ICONEXCLAMATION);
        return false;
    }
    frame_.ShowProgressBox("Saving test profile...");
    const bool saved = OnSaveDocument(path);
    frame_.HideProgressBox();
    return saved;
}

void CLoomhallDoc::DeleteContents() {
    if (kit_ && !kit_->SetupPath().empty()) {
        CloseRecordSets();
        RemoveSessionOf(kit_->SetupPath());
    }
    CloseDatabase();
    if (kit_) {
        if (kit_->HasSnapIn()) {
            kit_->SnapIn().DestroySetupScreen();
        }
        kit_.reset();
    }
    views_.clear();
    currentView_ = kSetupViewIndex;
}

// Record sets --------------------------------------------------------------------------------

void CLoomhallDoc::OpenRecordSets() {
    if (recordSetsOpen_ || !kit_ || !database_.isOpen()) {
        return;
    }
    const std::vector<uint32_t>& types = kit_->Property().TestTypeList;
    const uint32_t largest = types.empty() ? 0 : *std::max_element(types.begin(), types.end());
    for (const int32_t kind : kRecordSetKinds) {
        auto& table = recordSets_[kind];
        table.clear();
        table.resize(largest + 1);
        for (const uint32_t type : types) {
            table[type] =
                services_.recordSetFactory(*this, database_, static_cast<int32_t>(type), kind);
        }
    }
    recordSetsOpen_ = true;
}

std::unique_ptr<CDaoBaseSet> CLoomhallDoc::CreateRecordSet(int32_t type, int32_t kind) {
    if (!database_.isOpen()) {
        return nullptr;
    }
    return services_.recordSetFactory(*this, database_, type, kind);
}

void CLoomhallDoc::SetBandwidthChartUnit(int32_t unit) {
    bandwidthUnit_ = unit;
    modified_ = true;
}

CDaoBaseSet* CLoomhallDoc::RecordSet(int32_t type, int32_t kind) {
    const auto table = recordSets_.find(kind);
    if (table == recordSets_.end() || type < 0 ||
        type >= static_cast<int32_t>(table->second.size())) {
        return nullptr;
    }
    return table->second[type].get();
}

void CLoomhallDoc::CloseRecordSets() {
    std::deque<CResultsData*> queued;
    {
        const std::lock_guard lock(queueLock_);
        queued.swap(queue_);
    }
    for (CResultsData* block : queued) {
        // A block queued but never committed: its rows are freed by the set of its kind, and
        // the block goes with them; a late 0x409 of it then finds nothing queued.
        if (CDaoBaseSet* set = RecordSet(block->test, block->kind)) {
            set->ReleaseReportData(block);
        }
        delete block;
    }
    for (auto& [kind, table] : recordSets_) {
        for (auto& set : table) {
            if (set && set->isOpen()) {
                set->close();
            }
        }
    }
    recordSets_.clear();
    recordSetsOpen_ = false;
    CloseDatabase();
}

// Every kind counts, the tracker ports too, so that no old rows stay under a new run.
bool CLoomhallDoc::AreResultsEmpty(int32_t type) {
    for (const int32_t kind : kRecordSetKinds) {
        if (CDaoBaseSet* set = RecordSet(type, kind); set != nullptr && set->CountRecords() > 0) {
            return false;
        }
    }
    return true;
}

size_t CLoomhallDoc::QueuedBlocks() {
    const std::lock_guard lock(queueLock_);
    return queue_.size();
}

// The host object posts the block to the main frame once it is queued here.
void CLoomhallDoc::QueueResultBlock(CResultsData* block) {
    const std::lock_guard lock(queueLock_);
    queue_.push_front(block);
}

bool CLoomhallDoc::RemoveQueuedBlock(CResultsData* block) {
    const std::lock_guard lock(queueLock_);
    const auto at = std::find(queue_.begin(), queue_.end(), block);
    if (at == queue_.end()) {
        return false;
    }
    queue_.erase(at);
    return true;
}

void CLoomhallDoc::CommitResults(CResultsData* block) {
    {
        // Only a block this document still holds is committed: one released when the profile
        // closed is gone and its late message does nothing.
        const std::lock_guard lock(queueLock_);
        if (std::find(queue_.begin(), queue_.end(), block) == queue_.end()) {
            return;
        }
    }
    const int32_t index = GetTestIndex(block->test);
    const int32_t kind = block->kind;
    frame_.ShowProgressBox("Committing " + GetTestName(index) + " results into database...");
    if (CDaoBaseSet* set = RecordSet(block->test, kind)) {
        set->CommitRecords(block);
    } else {
        RemoveQueuedBlock(block);
        delete block;
    }
    frame_.HideProgressBox();
    if (IResultsView* view = View(index)) {
        if (kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
            view->ResultsCommitted();
        } else {
            view->RefreshPane(kind);
        }
    }
}

// Runs ---------------------------------------------------------------------------------------

std::vector<int32_t> CLoomhallDoc::RelatedTypes(int32_t index) const {
    const std::vector<uint32_t>* related = kit_->Property().RelatedTests;
    if (related == nullptr || index < 0) {
        return {};
    }
    return {related[index].begin(), related[index].end()};
}

bool CLoomhallDoc::ClearTablesOf(int32_t type) {
    for (const int32_t kind : kRecordSetKinds) {
        if (CDaoBaseSet* set = RecordSet(type, kind); set != nullptr && !set->ClearResults()) {
            return false;
        }
    }
    return true;
}

void CLoomhallDoc::RunTest(int32_t commandId) {
    if (app_.Connecting() || !kit_) {
        return;
    }
    const int32_t index = commandId - kRunTestFirst;
    const int32_t type = GetTestType(index);
    if (profile::getInt(app_.SettingsPath(), GetTestName(index), "Implemented", 1) == 0) {
        Message(kNotImplemented, tbxui::MB_ICONSTOP);
        return;
    }
    if (!services_.connect()) {
        return;
    }
    OpenRecordSets();
    frame_.SetStatusBarText(" ");
    const std::vector<int32_t> related = RelatedTypes(index);
    bool empty = AreResultsEmpty(type);
    for (const int32_t other : related) {
        empty = empty && AreResultsEmpty(other);
    }
    if (!empty) {
        if (tbxui::prompts().messageBox(kOverwrite, {}, tbxui::MB_YESNO | tbxui::MB_ICONQUESTION) !=
            tbxui::IDYES) {
            return;
        }
        frame_.ShowProgressBox("Deleting contents of dB table(s)...");
        std::vector<int32_t> types{type};
        types.insert(types.end(), related.begin(), related.end());
        for (const int32_t t : types) {
            if (!ClearTablesOf(t)) {
                frame_.HideProgressBox();
                return;
            }
        }
        const bool wasOpen = database_.isOpen();
        CloseDatabase();
        if (IsFileLargerThan(databasePath_, kCompactionLimit)) {
            services_.compactDatabase(databasePath_);
        }
        if (wasOpen) {
            OpenDatabase();
        }
        frame_.HideProgressBox();
    }
    frame_.ShowProgressBox("Preparing to run test...");
    int32_t error = 0;
    Check(kit_->SnapIn().PrepareForRun(static_cast<int16_t>(type), &error));
    frame_.HideProgressBox();
    if (error != 0) {
        return;
    }
    std::vector<int32_t> indexes{index};
    for (const int32_t t : related) {
        if (const int32_t i = GetTestIndex(t); i >= 0) {
            indexes.push_back(i);
        }
    }
    viewsBusy_ = true;
    for (const int32_t i : indexes) {
        if (IResultsView* view = View(i)) {
            view->Refresh();
        } else {
            CreateResultsView(i, true);
        }
    }
    viewsBusy_ = false;
    if (services_.shortcutBar != nullptr) {
        services_.shortcutBar->ResultsCreated();
    }
    if (type == kThroughputTest) {
        perFrameSize_ = true;
    }
    ShowView(index);
    {
        const std::lock_guard lock(stopLock_);
        stopRequested_ = false;
    }
    modified_ = true;
    SetRunState(true);
    StartRunThread(type);
}

void CLoomhallDoc::StartRunThread(int32_t type) {
    JoinRunThread();
    CBenchkit* kit = kit_.get();
    runThread_ = services_.startThread([this, kit, type] {
        try {
            if (type == kDhcpRequest || type == kDhcpRelease) {
                int32_t state = 0;
                Check(kit->SnapIn().DHCPAction(type, &state));
                if (state == 0) {
                    dhcpLease_ = type == kDhcpRequest;
                }
            } else {
                Check(kit->SnapIn().Run(static_cast<int16_t>(type)));
            }
        } catch (const tbx::com::ComError&) {
            // A failed call ends the run thread.
        }
    });
}

void CLoomhallDoc::RunDhcpAction(int32_t action) {
    stopRequested_ = false;
    SetRunState(true);
    int32_t error = 0;
    Check(kit_->SnapIn().PrepareForRun(static_cast<int16_t>(action), &error));
    if (error != 0) {
        SetRunState(false);
        return;
    }
    StartRunThread(action);
}

void CLoomhallDoc::DhcpRequest() { RunDhcpAction(kDhcpRequest); }
void CLoomhallDoc::DhcpRelease() { RunDhcpAction(kDhcpRelease); }

// The snap-in's answer other than S_OK that still succeeds leaves the command as it was.
bool CLoomhallDoc::CanDhcpRequest() {
    if (!kit_ || !services_.connected() || dhcpLease_ || running_) {
        dhcpRequestEnabled_ = false;
        return false;
    }
    int32_t state = 0;
    const tbx::com::HRESULT answer = kit_->SnapIn().GetDHCPFlowState(&state);
    if (answer == tbx::com::S_OK) {
        dhcpRequestEnabled_ = state != 0;
    } else if (tbx::com::failed(answer)) {
        dhcpRequestEnabled_ = false;
    }
    return dhcpRequestEnabled_;
}

bool CLoomhallDoc::CanDhcpRelease() const {
    return dhcpLease_ && services_.connected() && !running_;
}

void CLoomhallDoc::OnDhcpStatus() {
    dhcpStatus_ = !dhcpStatus_;
    int32_t flag = dhcpStatus_ ? 1 : 0;
    Check(kit_->SnapIn().DHCPAction(kDhcpStatusDisplay, &flag));
}

bool CLoomhallDoc::SaveModified() {
    std::unique_lock lock(stopLock_, std::defer_lock);
    if (running_) {
        frame_.RestoreWindow();
        lock.lock();
        stopRequested_ = true;
        if (tbxui::prompts().messageBox(kStopQuestion, {},
                                        tbxui::MB_YESNO | tbxui::MB_ICONQUESTION) != tbxui::IDYES) {
            stopRequested_ = false;
            return false;
        }
        StopTest(0);
    }
    return AskToSave();
}

bool CLoomhallDoc::AskToSave() {
    if (!modified_) {
        return true;
    }
    const int32_t answer =
        tbxui::prompts().messageBox("Save changes to " + DocumentTitle() + "?", {},
                                    tbxui::MB_YESNOCANCEL | tbxui::MB_ICONEXCLAMATION);
    if (answer == tbxui::IDCANCEL) {
        return false;
    }
    return answer == tbxui::IDNO || (pathName_.empty() ? SaveAsChosen() : OnFileSave());
}

void CLoomhallDoc::JoinRunThread() {
    if (runThread_.joinable()) {
        runThread_.join();
    }
}

void CLoomhallDoc::SetRunState(bool running) {
    running_ = running;
    if (frame_.MarqueeShown()) {
        frame_.SendMarqueeText({});
    }
    if (!running) {
        // The run has ended (message 0x407): the frame's progress box goes.
        frame_.HideProgressBox();
    }
}

void CLoomhallDoc::OnStopTest() {
    frame_.RestoreWindow();
    const std::lock_guard lock(stopLock_);
    stopRequested_ = true;
    if (tbxui::prompts().messageBox(kStopQuestion, {}, tbxui::MB_YESNO | tbxui::MB_ICONQUESTION) ==
        tbxui::IDYES) {
        StopTest(0);
    } else {
        stopRequested_ = false;
    }
}

void CLoomhallDoc::StopTest(int32_t mode) {
    const std::lock_guard lock(stateLock_);
    frame_.ShowProgressBox("Stopping test...");
    frame_.SetStatusBarText("Stopping test...");
    Check(kit_->SnapIn().Stop(static_cast<int16_t>(mode == 1 ? kStopForLostLink : kStopByUser)));
    frame_.HideProgressBox();
}

// Tests and units ----------------------------------------------------------------------------

int32_t CLoomhallDoc::GetTestType(int32_t index) const {
    const auto& types = kit_->Property().TestTypeList;
    return index >= 0 && index < static_cast<int32_t>(types.size())
               ? static_cast<int32_t>(types[index])
               : -1;
}

int32_t CLoomhallDoc::GetTestIndex(int32_t type) const {
    const auto& types = kit_->Property().TestTypeList;
    const auto at = std::find(types.begin(), types.end(), static_cast<uint32_t>(type));
    return at == types.end() ? -1 : static_cast<int32_t>(at - types.begin());
}

std::string CLoomhallDoc::GetTestName(int32_t index) const {
    const auto& names = kit_->Property().testNames;
    if (index < 0 || index >= static_cast<int32_t>(names.size())) {
        return {};
    }
    if (GetTestType(index) == kThroughputTest) {
        ibenchkit::SnapInChartInfoArray charts;
        if (kit_->SnapIn().GetChartInfo(&charts, kThroughputTest) == tbx::com::S_OK &&
            !charts.empty() && charts[0].AsymmetricTest != 0) {
            return "Asym_" + names[index];
        }
    }
    return names[index];
}

std::string CLoomhallDoc::SnapInTestName(int32_t index) const {
    const auto& names = kit_->Property().testNames;
    return index >= 0 && index < static_cast<int32_t>(names.size()) ? names[index] : std::string();
}

std::string CLoomhallDoc::DocumentTitle() const {
    return pathName_.empty() ? kUntitled
                             : tbxui::pathDisplayText(fs::path(pathName_).filename().string());
}

void CLoomhallDoc::SetBandwidthUnit(int32_t unit, int32_t type) {
    bandwidthUnits_.at(type) = unit == 1 || unit == 2 ? unit - 1 : kDefaultBandwidthUnit;
    modified_ = true;
}

bool CLoomhallDoc::IsChartTest(int32_t index) const {
    if (!kit_) {
        return false;
    }
    const auto& charts = kit_->Property().secondTypeList;
    return std::find(charts.begin(), charts.end(), static_cast<uint32_t>(GetTestType(index))) !=
           charts.end();
}

// Arrives on the run thread: the views are reached on the user-interface thread.
void CLoomhallDoc::UpdateVariantInfo(int16_t type) {
    const auto update = [this, type] {
        const int32_t index = GetTestIndex(type);
        if (IResultsView* view = View(index >= 0 ? index : type)) {
            view->VariantInfoChanged();
        }
    };
    if (services_.dispatcher != nullptr && !services_.dispatcher->isUiThread()) {
        services_.dispatcher->post(update);
    } else {
        update();
    }
}

void CLoomhallDoc::EnableVariantControls() {
    const auto enable = [this] {
        for (const auto& view : views_) {
            if (view) {
                view->EnableVariantControls();
            }
        }
    };
    if (services_.dispatcher != nullptr && !services_.dispatcher->isUiThread()) {
        services_.dispatcher->post(enable);
    } else {
        enable();
    }
}

void CLoomhallDoc::UpdateTrackerFieldName() {
    std::string name;
    Check(kit_->SnapIn().TrackerFieldName(&name));
    trackerFieldName_ = name;
}

void CLoomhallDoc::SetBpsAdjust(int32_t value, int32_t type) {
    bpsAdjust_.at(type) = value;
    modified_ = true;
}

int32_t CLoomhallDoc::BandwidthUnitOf(int32_t type) const { return bandwidthUnits_.at(type); }
int32_t CLoomhallDoc::BpsAdjustOf(int32_t type) const { return bpsAdjust_.at(type); }

ibenchkit::IVantaSnapIn& CLoomhallDoc::ResultsSnapIn() {
    if (!kit_) {
        throw tbx::com::ComError(tbx::com::E_POINTER, ibenchkit::IVantaSnapIn::iid);
    }
    return kit_->SnapIn();
}

// Commands -----------------------------------------------------------------------------------

tbxui::MenuTemplate CLoomhallDoc::BuildTestMenu(int32_t firstCommand) const {
    tbxui::MenuTemplate menu;
    if (!kit_) {
        return menu;
    }
    const auto& names = kit_->Property().testNames;
    for (size_t i = 0; i < names.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        tbxui::MenuItem item =
            tbxui::menuCommand(static_cast<tbxui::CommandId>(firstCommand + index),
                               tbxui::numberedMenuText(index, names[i]));
        item.checked = firstCommand == kViewResultsFirst && currentView_ == index;
        menu.push_back(std::move(item));
    }
    return menu;
}

bool CLoomhallDoc::SaveAsChosen() {
    const std::string& ext = app_.FilterExt();
    const std::string product =
        app_.SnapIns().empty() ? std::string() : app_.SnapIns().front()->Property().productName;
    tbxui::FileRequest request;
    request.defaultName = fs::path(pathName_).filename().string();
    request.defaultExt = ext.starts_with('.') ? ext.substr(1) : ext;
    request.filter = product + " Documents (*" + ext + ")|*" + ext + "||";
    request.flags = tbxui::kOverwritePrompt | tbxui::kHideReadOnly;
    const std::optional<tbxui::FileAnswer> answer = tbxui::prompts().saveFile(request);
    return answer && OnFileSaveAs(answer->path);
}

void CLoomhallDoc::AddCommands(tbxui::CommandTable& commands) {
    const auto idle = [this] { return !running_; };
    AddReportCommands(commands);
    AddMailCommands(commands);
    commands.add({ID_FILE_SAVE,
                  "&Save",
                  {},
                  [this] { pathName_.empty() ? SaveAsChosen() : OnFileSave(); },
                  [this] { return modified_ && !running_; },
                  {},
                  {}});
    commands.add({ID_FILE_SAVE_AS, "Save &As...", {}, [this] { SaveAsChosen(); }, idle, {}, {}});
    commands.add({ID_SETUP_AND_RUN,
                  "Setup and Run",
                  {},
                  [this] { OnSetupAndRun(); },
                  {},
                  [this] { return currentView_ == kSetupViewIndex; },
                  {}});
    commands.add({ID_STOP_TEST,
                  "Stop Test",
                  "Shift+F5",
                  [this] { OnStopTest(); },
                  [this] { return running_.load(); },
                  {},
                  {}});
    commands.add({ID_DHCP_REQUEST,
                  "DHCP Request",
                  {},
                  [this] { DhcpRequest(); },
                  [this] { return CanDhcpRequest(); },
                  {},
                  {}});
    commands.add({ID_DHCP_RELEASE,
                  "DHCP Release",
                  {},
                  [this] { DhcpRelease(); },
                  [this] { return CanDhcpRelease(); },
                  {},
                  {}});
    commands.add({ID_DHCP_STATUS,
                  "DHCP Status",
                  {},
                  [this] { OnDhcpStatus(); },
                  {},
                  [this] { return dhcpStatus_; },
                  {}});
    commands.addRange({kRunTestFirst, kRunTestLast,
                       [this](tbxui::CommandId id) { RunTest(static_cast<int32_t>(id)); },
                       [this] { return BuildTestMenu(kRunTestFirst); }});
    commands.addRange({kViewResultsFirst, kViewResultsLast,
                       [this](tbxui::CommandId id) { OnViewResults(id); },
                       [this] { return BuildTestMenu(kViewResultsFirst); }});
}

// Views --------------------------------------------------------------------------------------

IResultsView* CLoomhallDoc::View(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(views_.size()) ? views_[index].get()
                                                                     : nullptr;
}

void CLoomhallDoc::ResetViews() {
    ShowView(kSetupViewIndex);
    views_.clear();
    views_.resize(kit_ ? kit_->Property().testNames.size() : 0);
}

void CLoomhallDoc::CreateResultsView(int32_t index, bool show) {
    if (index < 0) {
        return;
    }
    if (index >= static_cast<int32_t>(views_.size())) {
        views_.resize(index + 1);
    }
    views_[index] = services_.viewFactory(index);
    if (show) {
        views_[index]->Refresh();
    }
}

int32_t CLoomhallDoc::FindResultsView(int32_t index) {
    OpenRecordSets();
    const auto hasRecords = [this](int32_t i) {
        CDaoBaseSet* set =
            RecordSet(GetTestType(i), static_cast<int32_t>(ibenchkit::ResultKind::Results));
        return set != nullptr && set->CountRecords() > 0;
    };
    if (index >= 0) {
        if (View(index) == nullptr && hasRecords(index)) {
            CreateResultsView(index, false);
        }
        return View(index) != nullptr ? index : -1;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(views_.size()); ++i) {
        if (View(i) != nullptr) {
            return i;
        }
    }
    const int32_t tests = kit_ ? static_cast<int32_t>(kit_->Property().testNames.size()) : 0;
    for (int32_t i = 0; i < tests; ++i) {
        if (hasRecords(i)) {
            CreateResultsView(i, true);
            return i;
        }
    }
    return -1;
}

bool CLoomhallDoc::ShowView(int32_t index) {
    if (index == currentView_) {
        return true;
    }
    if (index >= 0 && FindResultsView(index) == -1) {
        Message(kNoResultsYet, tbxui::MB_ICONEXCLAMATION);
        return false;
    }
    if (IResultsView* old = View(currentView_)) {
        old->SetShown(false);
    }
    currentView_ = index;
    if (IResultsView* shown = View(index)) {
        shown->SetShown(true);
    }
    if (services_.shortcutBar != nullptr) {
        index >= 0 ? services_.shortcutBar->ResultsShown(index)
                   : services_.shortcutBar->SetupShown();
    }
    return true;
}

void CLoomhallDoc::OnSetupAndRun() {
    if (currentView_ != kSetupViewIndex) {
        ShowView(kSetupViewIndex);
    } else if (const int32_t first = FindResultsView(-1); first >= 0) {
        ShowView(first);
    }
}

} // namespace host
