/*
 * Lets the user walk through the folders from one open folder, held in dir1_. Opening a folder
 * from a drive, from the folder list or at load takes the same path, which updates the drive list,
 * the entries and the path text together. The folder name handed in is kept apart: the load saves
 * it, OK overwrites it with the open folder and Cancel restores it. While code changes a list,
 * filling_ makes the click handlers return at once.
 */
#include "connkit/form_change_directory.h"

#include "ui/core/prompt.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace connkit {
namespace {

using namespace tbxui;
namespace fs = std::filesystem;

// Gives an empty string instead of throwing when the current folder cannot be determined.
std::string processFolder() {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::string() : cwd.string();
}

} // namespace

FormChangeDirectory::FormChangeDirectory(std::vector<std::string> drives)
    : drives_(std::move(drives)) {
    setCaption("Browse");
    setBorder(FormBorder::Fixed);
    ControlSet& c = controls();
    c.add(IDC_CHDIR_LABEL2, ControlKind::Static, "Change Directory To:");
    c.add(IDC_CHDIR_DRIVE1, ControlKind::ComboList).name = "Drive1";
    c.setToolTip(IDC_CHDIR_DRIVE1, "Change Drive");
    c.add(IDC_CHDIR_DIR1, ControlKind::List).name = "Dir1";
    c.add(IDC_CHDIR_TEXT1, ControlKind::Edit).name = "Text1";
    c.setToolTip(IDC_CHDIR_TEXT1, "Current Directory Path");
    c.add(IDC_CHDIR_LABEL1, ControlKind::Static, "New Dir:");
    c.add(IDC_CHDIR_TEXTNEWDIR, ControlKind::Edit).name = "TextNewDir";
    c.setToolTip(IDC_CHDIR_TEXTNEWDIR, "New Directory Name");
    c.add(IDC_CHDIR_COMMANDNEWDIR, ControlKind::Button, "+").name = "CommandNewDir";
    c.setToolTip(IDC_CHDIR_COMMANDNEWDIR, "Create New Directory");
    c.add(IDC_CHDIR_OKBUTTON, ControlKind::Button, "OK").name = "OKButton";
    c.add(IDC_CHDIR_CANCELBUTTON, ControlKind::Button, "Cancel").name = "CancelButton";
    c.setDefaultButton(IDC_CHDIR_OKBUTTON);
    c.setCancelButton(IDC_CHDIR_CANCELBUTTON);
    c.setLayout({column({control(IDC_CHDIR_LABEL2), control(IDC_CHDIR_DRIVE1),
                         control(IDC_CHDIR_DIR1).stretched(1), control(IDC_CHDIR_TEXT1),
                         row({control(IDC_CHDIR_LABEL1), control(IDC_CHDIR_TEXTNEWDIR).stretched(1),
                              control(IDC_CHDIR_COMMANDNEWDIR)}),
                         buttonRow({IDC_CHDIR_OKBUTTON, IDC_CHDIR_CANCELBUTTON})}),
                 std::nullopt});

    c.on(IDC_CHDIR_DRIVE1, Notify::Click, [this](const ControlEvent&) { driveChanged(); });
    c.on(IDC_CHDIR_DIR1, Notify::Click, [this](const ControlEvent&) { dir1Clicked(); });
    c.on(IDC_CHDIR_COMMANDNEWDIR, Notify::Click, [this](const ControlEvent&) { newDir(); });
    c.on(IDC_CHDIR_OKBUTTON, Notify::Click, [this](const ControlEvent&) {
        // The open folder is taken, not a highlighted entry, since a click on an entry already
        // opens it.
        dirName_ = dir1_.path();
        unload(UnloadMode::Code);
    });
    c.on(IDC_CHDIR_CANCELBUTTON, Notify::Click, [this](const ControlEvent&) {
        dirName_ = savedDirName_;
        unload(UnloadMode::Code);
    });
}

void FormChangeDirectory::onLoad() {
    // Saved before the fallback below can replace dirName_, so Cancel also undoes that change.
    savedDirName_ = dirName_;
    controls().setReadOnly(IDC_CHDIR_TEXT1, true);
    fillDrives();
    // An empty or unreadable folder falls back to the current folder of the selected drive. This
    // needs the drive list filled first; if the fallback fails too, dirName_ stays as it was.
    if (!openInDir1(dirName_)) {
        const int32_t drive = controls().selection(IDC_CHDIR_DRIVE1);
        if (drive >= 0 && openInDir1(drives_.currentFolder(drives_.drives()[size_t(drive)]))) {
            dirName_ = dir1_.path();
        }
    }
}

// The drive list at first selects the drive of the process's current folder.
void FormChangeDirectory::fillDrives() {
    ControlSet& c = controls();
    filling_ = true;
    c.clearItems(IDC_CHDIR_DRIVE1);
    for (const std::string& drive : drives_.drives()) {
        c.addItem(IDC_CHDIR_DRIVE1, drive);
    }
    selectDriveOf(processFolder());
    if (c.selection(IDC_CHDIR_DRIVE1) < 0 && !drives_.drives().empty()) {
        c.setSelection(IDC_CHDIR_DRIVE1, 0);
    }
    filling_ = false;
}

void FormChangeDirectory::selectDriveOf(const std::string& path) {
    const std::string drive = drives_.driveOf(path);
    const auto at = std::ranges::find(drives_.drives(), drive);
    if (drive.empty() || at == drives_.drives().end()) {
        return;
    }
    // The earlier value is put back instead of false because fillDrives calls this in the middle
    // of its own filling, and clearing the flag here would lift its guard too soon.
    const bool filling = std::exchange(filling_, true);
    controls().setSelection(IDC_CHDIR_DRIVE1, int32_t(at - drives_.drives().begin()));
    filling_ = filling;
}

// The drive list follows the folder shown, whichever drive it lies on.
bool FormChangeDirectory::openInDir1(const std::string& path) {
    if (path.empty() || !dir1_.open(path)) {
        return false;
    }
    // Recorded because driveChanged asks drives_ for a drive's current folder when that drive is
    // picked.
    drives_.setCurrentFolder(dir1_.path());
    selectDriveOf(dir1_.path());
    fillDir1();
    return true;
}

void FormChangeDirectory::fillDir1() {
    ControlSet& c = controls();
    filling_ = true;
    c.clearItems(IDC_CHDIR_DIR1);
    // A root such as "/" has no relative part and so gets no parent entry, while "/data" gets one.
    if (fs::path(dir1_.path()).has_relative_path()) {
        c.addItem(IDC_CHDIR_DIR1, kParentEntry);
    }
    for (const std::string& name : dir1_.subfolders()) {
        c.addItem(IDC_CHDIR_DIR1, name);
    }
    c.setSelection(IDC_CHDIR_DIR1, -1);
    filling_ = false;
    c.setText(IDC_CHDIR_TEXT1, dir1_.path()); // the folder list's change
}

void FormChangeDirectory::driveChanged() {
    // The selection doubles as an index into drives_.drives(), as fillDrives adds the items in
    // that order.
    const int32_t drive = controls().selection(IDC_CHDIR_DRIVE1);
    if (filling_ || drive < 0) {
        return;
    }
    // A drive that cannot be read leaves the folder list as it was.
    (void)openInDir1(drives_.currentFolder(drives_.drives()[size_t(drive)]));
}

void FormChangeDirectory::dir1Clicked() {
    const int32_t item = controls().selection(IDC_CHDIR_DIR1);
    if (filling_ || item < 0) {
        return;
    }
    // With "/data/a" open, ".." leads to "/data" and an entry "b" to "/data/a/b".
    const std::string name = controls().itemText(IDC_CHDIR_DIR1, item);
    const fs::path here(dir1_.path());
    (void)openInDir1((name == kParentEntry ? here.parent_path() : here / name).string());
}

void FormChangeDirectory::newDir() {
    ControlSet& c = controls();
    const std::string name = c.text(IDC_CHDIR_TEXTNEWDIR);
    if (name.empty()) {
        prompts().messageBox(kNoName, "Message", MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::error_code ec;
    // For a folder that already exists, create_directory returns false without setting an error,
    // so both results are tested. The typed name stays in its field after a failure and can be
    // corrected.
    if (!fs::create_directory(fs::path(dir1_.path()) / name, ec) || ec) {
        prompts().messageBox(kCannotCreate, "Error", MB_OK | MB_ICONSTOP);
        return;
    }
    // The sub-folders are read again before fillDir1 lists them; the new folder appears there but
    // is not opened.
    dir1_.refresh();
    fillDir1();
    c.setText(IDC_CHDIR_TEXTNEWDIR, "");
}

FormChangeDirectory& formChangeDirectory() {
    static FormChangeDirectory form;
    return form;
}

} // namespace connkit
