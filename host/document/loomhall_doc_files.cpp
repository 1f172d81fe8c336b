// The document's file commands: New, Open, Save and Save As, the set-up archive, the question
// to save before the profile is replaced, and the contents let go.
#include "host/document/loomhall_doc.h"

#include "host/document/loomhall_doc_shared.h"
#include "tbx/settings/profile.h"
#include "ui/core/path_text.h"
#include "ui/core/prompt.h"

#include <new>
#include <stdexcept>

namespace host {

namespace fs = std::filesystem;
namespace profile = tbx::settings::profile;
using ibenchkit::CArchive;
using namespace doc_shared;

namespace {

constexpr const char* kSetupMissing = "Fatal Error: Setup file does not exist!";
constexpr const char* kUnknownFormat = "Error: Unknown setup file format!";
constexpr const char* kFileNameInvalid =
    "The file name you specified is not valid or too long. Specify a different file name.";
constexpr const char* kPackFailed =
    "Current operation failed. Make sure the Rillway.mdb file is not in use.";
constexpr size_t kBytesPerKilobyte = 1024;
constexpr const char* kSettingsTooLarge =
    "The profile %s cannot be opened: its settings file setup.ini is larger than %s KB.";
// Between the profile's title and the edition in the main window's caption.
constexpr const char* kTitleSeparator = " - ";
constexpr const char* kReadOnlyProfile = "This file is ready-only.\n(%s)";

bool IsReadOnlyFile(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

} // namespace

void CLoomhallDoc::ShowFileNameMessage() { Message(kFileNameInvalid, tbxui::MB_OK); }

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
    // Memory running out while the profile is read, or a set-up archive the snap-in refuses
    // (its archive's error), is answered as a damaged profile, and its session goes, as after
    // any other failure of the open.
    const auto refuseDamaged = [&] {
        RemoveSessionOf(settingsPath);
        Message(Format(kProfileRefused, tbxui::pathDisplayText(path),
                       tbx::archive::RefusalText(tbx::archive::MemberRefusal::Damaged)),
                tbxui::MB_ICONSTOP);
        return false;
    };
    try {
        if (!OpenSession(settingsPath, path)) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        return refuseDamaged();
    } catch (const std::runtime_error&) {
        return refuseDamaged();
    }
    pathName_ = path;
    return true;
}

bool CLoomhallDoc::Serialize(CArchive& archive) {
    frame_.ShowProgressBox("Processing profile data...");
    bool written = true;
    if (archive.IsStoring()) {
        written = WriteResultKeys();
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
    const uint32_t failedBefore = kit_->FailedSetupWrites();
    try {
        Check(kit_->SnapIn().Serialize(&archive, &error));
    } catch (...) {
        frame_.HideProgressBox();
        throw;
    }
    frame_.HideProgressBox();
    // A snap-in that could not store its set-up (its key file damaged) says so in `error`.
    return written && error == 0 && kit_->FailedSetupWrites() == failedBefore;
}

// A settings file that missed a write (a full disk) would be packed with the values of an
// earlier save beside the new archive: nothing is packed, and the failure is shown.
bool CLoomhallDoc::StoreSetupArchive() {
    CArchive archive((fs::path(settingsPath_).parent_path() / kArchiveName).string(),
                     CArchive::store);
    const bool settingsWritten = Serialize(archive);
    if (!settingsWritten || !archive.Close()) {
        Message(kPackFailed, tbxui::MB_ICONSTOP);
        return false;
    }
    return true;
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
        ShowFrameTitle();
    }
    return !failed;
}

void CLoomhallDoc::ShowFrameTitle() const {
    const std::string edition = kit_ != nullptr ? kit_->Property().editionName : std::string();
    frame_.ShowTitle(DocumentTitle() + kTitleSeparator + edition);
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

} // namespace host
