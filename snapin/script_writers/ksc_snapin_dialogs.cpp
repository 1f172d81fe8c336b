/*
 * Answers the export's questions with dialogs: the file name through the prompt service, the test
 * choice through the dialog runner. A cancelled dialog comes back as an ordinary value, an empty
 * name or false, so the caller needs no other signal.
 */
#include "script_writers/ksc_snapin_dialogs.h"

#include "controls/file_export_dialog.h"
#include "core/snapin_views.h"
#include "object/wickmere_in.h"
#include "script_writers/ksc_config_param_dlg.h"

#include <filesystem>
#include <system_error>

namespace wickmere::ksc {

namespace {

constexpr const char* kSaveAsTitle = "Save As";
constexpr const char* kScriptFilter = "KSC File (*.ksc)";
constexpr const char* kDefaultName = "untitled.ksc";
constexpr std::size_t kMaxFolderLength = 260;
constexpr int32_t kErrorBox = 16;

std::string CurrentFolder() {
    // The error code form does not throw: a failed lookup gives an empty folder.
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    return folder.size() > kMaxFolderLength ? folder.substr(0, kMaxFolderLength) : folder;
}

} // namespace

std::string KscSnapInDialogs::AskFileName(const std::string& startDir) {
    CFileExportDialog dialog(startDir.empty() ? CurrentFolder() : startDir, kScriptFilter,
                             kDefaultName);
    dialog.SetTitle(kSaveAsTitle);
    return dialog.DoModal(m_prompts).value_or("");
}

bool KscSnapInDialogs::ChooseTests(CKSCExport::ExportTestSlots& slots) {
    // Without a runner the answer is the same as for a cancelled dialog, and the slots stay
    // untouched.
    if (m_runner == nullptr)
        return false;
    CKSCConfigParamDlg dialog(slots,
                              [this](const std::string& text) { m_snapIn.Ask(text, kErrorBox); });
    return m_runner->runModal(dialog) == tbxui::IDOK;
}

} // namespace wickmere::ksc
