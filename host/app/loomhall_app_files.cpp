// The application's file commands: New (of the current or a newly chosen snap-in type), Open,
// the recent file list and the question before the open profile is replaced.
#include "host/app/loomhall_app.h"
#include "host/base/command_ids.h"
#include "ui/core/control_set.h"
#include "ui/core/path_text.h"
#include "ui/core/prompt.h"
#include "ui/core/recent_files.h"

namespace host {

namespace {

constexpr size_t kRecentFiles = tbxui::DocumentManager::kRecentFiles;
constexpr const char* kRecentFileKey = "File";
constexpr size_t kRecentFileMax = 260;

std::string AlreadyOpenText(const std::string& path) {
    return "File " + tbxui::pathDisplayText(path) +
           " is already open.\nIf you continue, all unsaved settings will be lost.\nOK to "
           "continue ?";
}

} // namespace

bool CLoomhallApp::RunActive() const { return document_ != nullptr && document_->IsRunActive(); }

bool CLoomhallApp::ReplaceDocument(const std::function<bool()>& load) {
    if (document_ == nullptr || RunActive()) {
        return false;
    }
    if (!load()) {
        return false;
    }
    if (documentLoaded_) {
        documentLoaded_();
    }
    return true;
}

bool CLoomhallApp::ProcessShellCommand() {
    return shellFile_.empty() ? OnFileNew() : OpenDocumentFile(shellFile_);
}

bool CLoomhallApp::OnFileNew() {
    // Without a chassis the new profile starts on the placeholder ports, rebuilt only once the
    // user has answered the save question: Cancel leaves the open profile's ports as they were.
    return ReplaceDocument([this] {
        if (!document_->SaveModified()) {
            return false;
        }
        if (!connected_) {
            BuildOfflinePorts();
        }
        return document_->OnNewDocument();
    });
}

bool CLoomhallApp::OnFileNewChooseType() {
    chooseType_ = true;
    return ReplaceDocument(
        [this] { return document_->SaveModified() && document_->OnNewDocument(); });
}

bool CLoomhallApp::OpenDocumentFile(const std::string& path) {
    return ReplaceDocument([this, &path] {
        if (!document_->PathName().empty() && tbxui::equalsNoCase(document_->PathName(), path)) {
            if (tbxui::prompts().messageBox(AlreadyOpenText(path), {}, tbxui::MB_OKCANCEL) !=
                tbxui::IDOK) {
                return false;
            }
            document_->SetModifiedFlag(false);
        } else if (!document_->SaveModified()) {
            return false;
        }
        if (!document_->OnOpenDocument(path)) {
            return false;
        }
        AddToRecentFileList(path);
        return true;
    });
}

bool CLoomhallApp::OnFileOpen() {
    tbxui::FileRequest request;
    request.defaultExt = filterExt_.starts_with('.') ? filterExt_.substr(1) : filterExt_;
    const std::string product =
        snapIns_.empty() ? std::string() : snapIns_.front()->Property().productName;
    request.filter = product + " Documents (*" + filterExt_ + ")|*" + filterExt_ + "||";
    request.flags = tbxui::kHideReadOnly | tbxui::kFileMustExist;
    const std::optional<tbxui::FileAnswer> answer = tbxui::prompts().openFile(request);
    return answer && OpenDocumentFile(answer->path);
}

void CLoomhallApp::AddToRecentFileList(const std::string& path) {
    std::erase_if(recentFiles_, [&](const std::string& p) { return tbxui::equalsNoCase(p, path); });
    recentFiles_.insert(recentFiles_.begin(), path);
    if (recentFiles_.size() > kRecentFiles) {
        recentFiles_.resize(kRecentFiles);
    }
}

tbxui::MenuTemplate CLoomhallApp::RecentFileMenu() const {
    tbxui::MenuTemplate items;
    for (size_t i = 0; i < recentFiles_.size(); ++i) {
        items.push_back(tbxui::menuCommand(tbxui::ID_FILE_MRU_FIRST + tbxui::CommandId(i),
                                           "&" + std::to_string(i + 1) + " " +
                                               tbxui::pathDisplayText(recentFiles_[i])));
    }
    if (items.empty()) {
        items.push_back(tbxui::menuCommand(tbxui::ID_FILE_MRU_FIRST, "Recent File"));
    }
    const bool greyed = recentFiles_.empty() || RunActive();
    for (tbxui::MenuItem& item : items) {
        item.greyed = greyed;
    }
    return items;
}

void CLoomhallApp::LoadRecentFiles() {
    recentFiles_.clear();
    for (size_t i = 1; i <= kRecentFiles; ++i) {
        std::string path =
            profile_.getString(kRecentFileSection, kRecentFileKey + std::to_string(i), "");
        if (!path.empty() && path.size() <= kRecentFileMax) {
            recentFiles_.push_back(std::move(path));
        }
    }
}

void CLoomhallApp::SaveRecentFiles() {
    for (size_t i = 0; i < kRecentFiles; ++i) {
        profile_.writeString(kRecentFileSection, kRecentFileKey + std::to_string(i + 1),
                             i < recentFiles_.size() ? recentFiles_[i] : std::string());
    }
}

void CLoomhallApp::AddCommands(tbxui::CommandTable& commands) {
    const auto idle = [this] { return !RunActive(); };
    commands.add({ID_FILE_NEW, "&New", "Ctrl+N", [this] { OnFileNew(); }, idle, {}, {}});
    commands.add({ID_FILE_OPEN, "&Open...", "Ctrl+O", [this] { OnFileOpen(); }, idle, {}, {}});
    commands.add(
        {ID_FILE_NEW_CHOOSE_TYPE, {}, {}, [this] { OnFileNewChooseType(); }, idle, {}, {}});
    for (size_t i = 0; i < kRecentFiles; ++i) {
        commands.add({tbxui::ID_FILE_MRU_FIRST + tbxui::CommandId(i),
                      {},
                      {},
                      [this, i] {
                          if (i < recentFiles_.size()) {
                              const std::string path = recentFiles_[i]; // opening reorders
                              OpenDocumentFile(path);
                          }
                      },
                      [this, i] { return i < recentFiles_.size() && !RunActive(); },
                      {},
                      {}});
    }
    commands.addRange({tbxui::ID_FILE_MRU_FIRST, tbxui::ID_FILE_MRU_LAST, {}, [this] {
                           return RecentFileMenu();
                       }});
}

} // namespace host
