#include "connkit/form_def_files.h"

#include "connkit/form_change_directory.h"
#include "connkit/ui_services.h"

#include "ui/core/prompt.h"

#include <filesystem>
#include <system_error>

namespace connkit {
namespace {

using namespace tbxui;
namespace fs = std::filesystem;

constexpr ControlId kFolderControls[] = {IDC_DEFFILES_LABEL1,
                                         IDC_DEFFILES_LABEL2,
                                         IDC_DEFFILES_TEXTCONFIGPATH,
                                         IDC_DEFFILES_TEXTRESULTSPATH,
                                         IDC_DEFFILES_COMMANDCONFIGBROWSE,
                                         IDC_DEFFILES_COMMANDRESULTSBROWSE};

} // namespace

FormDefFiles::FormDefFiles() {
    setCaption("Default file directories");
    setBorder(FormBorder::Fixed);
    ControlSet& c = controls();
    c.add(IDC_DEFFILES_CHECKUSEDEF, ControlKind::Check,
          "Use default file directories (in File Open, Save As dialogs)")
        .name = "CheckUseDef";
    c.add(IDC_DEFFILES_LABEL1, ControlKind::Static, "Default configuration file directory:");
    c.add(IDC_DEFFILES_TEXTCONFIGPATH, ControlKind::Edit).name = "TextConfigPath";
    c.add(IDC_DEFFILES_COMMANDCONFIGBROWSE, ControlKind::Button, "Browse...").name =
        "CommandConfigBrowse";
    c.add(IDC_DEFFILES_LABEL2, ControlKind::Static, "Default result data file directory:");
    c.add(IDC_DEFFILES_TEXTRESULTSPATH, ControlKind::Edit).name = "TextResultsPath";
    c.add(IDC_DEFFILES_COMMANDRESULTSBROWSE, ControlKind::Button, "Browse...").name =
        "CommandResultsBrowse";
    c.add(IDC_DEFFILES_OKBUTTON, ControlKind::Button, "OK").name = "OKButton";
    c.add(IDC_DEFFILES_CANCELBUTTON, ControlKind::Button, "Cancel").name = "CancelButton";
    c.setDefaultButton(IDC_DEFFILES_OKBUTTON);
    c.setCancelButton(IDC_DEFFILES_CANCELBUTTON);
    c.setLayout({column({control(IDC_DEFFILES_CHECKUSEDEF), control(IDC_DEFFILES_LABEL1),
                         row({control(IDC_DEFFILES_TEXTCONFIGPATH).stretched(1),
                              control(IDC_DEFFILES_COMMANDCONFIGBROWSE)}),
                         control(IDC_DEFFILES_LABEL2),
                         row({control(IDC_DEFFILES_TEXTRESULTSPATH).stretched(1),
                              control(IDC_DEFFILES_COMMANDRESULTSBROWSE)}),
                         buttonRow({IDC_DEFFILES_OKBUTTON, IDC_DEFFILES_CANCELBUTTON})}),
                 std::nullopt});

    c.on(IDC_DEFFILES_CHECKUSEDEF, Notify::Click, [this](const ControlEvent&) {
        enableFolderControls(controls().check(IDC_DEFFILES_CHECKUSEDEF) != 0);
    });
    c.on(IDC_DEFFILES_COMMANDCONFIGBROWSE, Notify::Click,
         [this](const ControlEvent&) { browse(defConfigPath_, IDC_DEFFILES_TEXTCONFIGPATH); });
    c.on(IDC_DEFFILES_COMMANDRESULTSBROWSE, Notify::Click,
         [this](const ControlEvent&) { browse(defResultsPath_, IDC_DEFFILES_TEXTRESULTSPATH); });
    c.on(IDC_DEFFILES_OKBUTTON, Notify::Click, [this](const ControlEvent&) { ok(); });
    c.on(IDC_DEFFILES_CANCELBUTTON, Notify::Click, [this](const ControlEvent&) { cancel(); });
}

void FormDefFiles::onLoad() {
    savedUseDefaultFiles_ = useDefaultFiles_;
    savedDefConfigPath_ = defConfigPath_;
    savedDefResultsPath_ = defResultsPath_;
    ControlSet& c = controls();
    c.setCheck(IDC_DEFFILES_CHECKUSEDEF, useDefaultFiles_ ? 1 : 0);
    c.setText(IDC_DEFFILES_TEXTCONFIGPATH, defConfigPath_);
    c.setText(IDC_DEFFILES_TEXTRESULTSPATH, defResultsPath_);
    enableFolderControls(useDefaultFiles_);
}

void FormDefFiles::enableFolderControls(bool enable) {
    for (const ControlId id : kFolderControls) {
        controls().setEnabled(id, enable);
    }
}

// Starts from the stored folder, not from what the box may show after editing.
void FormDefFiles::browse(std::string& path, ControlId box) {
    try {
        FormChangeDirectory& chooser = formChangeDirectory();
        chooser.setDirName(path);
        showModal(chooser);
        path = chooser.DirName();
        controls().setText(box, path);
    } catch (const std::exception&) {
        // errors while browsing are dropped; the stored folder stays as it was
    }
}

FormDefFiles::Check FormDefFiles::checkFolder(const std::string& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        return Check::Exists;
    }
    if (prompts().messageBox(folder + kDoesNotExist, "Create Directory",
                             MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        return Check::Declined;
    }
    // One level only: the parent must be there already.
    return fs::create_directory(folder, ec) && !ec ? Check::Created : Check::CreateFailed;
}

bool FormDefFiles::folderReady(ControlId box, const char* createFailed) {
    switch (checkFolder(controls().text(box))) {
    case Check::Exists:
    case Check::Created:
        return true;
    case Check::Declined:
        return false;
    case Check::CreateFailed:
        prompts().messageBox(createFailed, "Error", MB_OK | MB_ICONSTOP);
        return false;
    }
    return false;
}

void FormDefFiles::ok() {
    ControlSet& c = controls();
    useDefaultFiles_ = c.check(IDC_DEFFILES_CHECKUSEDEF) != 0;
    if (useDefaultFiles_) {
        if (!folderReady(IDC_DEFFILES_TEXTCONFIGPATH, kCannotCreateConfig)) {
            return;
        }
        defConfigPath_ = c.text(IDC_DEFFILES_TEXTCONFIGPATH);
        if (!folderReady(IDC_DEFFILES_TEXTRESULTSPATH, kCannotCreateResults)) {
            return;
        }
    }
    defConfigPath_ = c.text(IDC_DEFFILES_TEXTCONFIGPATH);
    defResultsPath_ = c.text(IDC_DEFFILES_TEXTRESULTSPATH);
    unload(UnloadMode::Code);
}

void FormDefFiles::cancel() {
    useDefaultFiles_ = savedUseDefaultFiles_;
    defConfigPath_ = savedDefConfigPath_;
    defResultsPath_ = savedDefResultsPath_;
    unload(UnloadMode::Code);
}

FormDefFiles& formDefFiles() {
    static FormDefFiles form;
    return form;
}

} // namespace connkit
