// The document's session: the profile container expanded into a session directory and packed
// again, the checks of a profile's settings before its session replaces the open one, the
// snap-in a new profile takes, and the import of an older profile's result files.
#include "host/document/loomhall_doc.h"

#include "host/base/version_texts.h"
#include "host/document/loomhall_doc_shared.h"
#include "host/document/snap_type_prompt.h"
#include "host/results/dao_jumbo.h"
#include "host/views/dummy_grid.h"
#include "tbx/settings/profile.h"
#include "ui/core/grid_model.h"
#include "ui/core/path_text.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sys/stat.h>

namespace host {

namespace fs = std::filesystem;
namespace profile = tbx::settings::profile;
using ibenchkit::CArchive;
using namespace doc_shared;

namespace {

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
constexpr const char* kStrayFileRefused =
    "The stray frame file %s cannot be read or is too large; its results are not imported.";

constexpr const char* kContainerPatterns[] = {"setup.*", kDatabaseName};

constexpr const char* kResultsDir = "Results";
constexpr const char* kRogueFile = "Rogue.txt";

// The stray-frame files of old profiles ("Results/<test>/Rogue.txt"): the grid that reads one
// refuses it beyond its own bound with a message naming it, so it is unpacked up to well past
// that bound.
constexpr uint64_t kMaxStrayFileBytes = uint64_t{64} << 20;
static_assert(kMaxStrayFileBytes > tbxui::GridModel::kMaxPastedFileBytes);

// The members of a profile the host reads, each bounded far above the largest it writes; any
// other member is never unpacked.
constexpr tbx::archive::KnownMember kKnownMembers[] = {
    {kSettingsName, profile::kMaxFileBytes},
    {kArchiveName, ibenchkit::kMaxArchiveBytes},
    {kDatabaseName, tbx::archive::kFreeSpaceOnly},
    {"Results/*/Rogue.txt", kMaxStrayFileBytes},
};
constexpr const char* kDefaultDuration = "10";
// Versions from this one on carry two more digits, folded in when they are compared.
constexpr int32_t kLongVersionFrom = 1300000;

} // namespace

// A folder that cannot be made (a full disk) leaves the session without files: what it cannot
// write is refused where it is written, and the program goes on.
fs::path CLoomhallDoc::MakeSessionDirectory(const std::string& name) {
    std::error_code ec;
    fs::path session = sessionRoot_ / name;
    for (int32_t n = 1; fs::exists(session, ec); ++n) {
        session = sessionRoot_ / (name + std::to_string(n));
    }
    fs::create_directories(session, ec);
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
        expanded = services_.container.Expand(profilePath, session, kKnownMembers, &refusedMembers);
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
            if (const std::optional<std::string> failure = set->ImportFromGrid(dummy.Grid())) {
                Message(*failure, tbxui::MB_ICONEXCLAMATION);
            }
        } else {
            // The session's folder means nothing to the user: the file is named within it.
            Message(Format(kStrayFileRefused, fs::relative(rogue, sessionDir).string()),
                    tbxui::MB_ICONEXCLAMATION);
        }
    }
    std::error_code ec;
    fs::remove_all(results, ec);
}

} // namespace host
