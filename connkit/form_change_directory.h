// The folder chooser of the default folders dialog: the mount points stand for the drives, a
// folder list shows the sub-folders of the folder open in it (".." goes up one level), and a new
// folder can be made inside the open one. DirName is the folder handed in and, after OK, the one
// chosen; Cancel gives back the one handed in.
#pragma once

#include "ui/core/folders.h"
#include "ui/core/form.h"

#include <string>
#include <vector>

namespace connkit {

enum FormChangeDirectoryIds : tbxui::ControlId {
    IDC_CHDIR_LABEL2 = 1,
    IDC_CHDIR_DRIVE1 = 2,
    IDC_CHDIR_DIR1 = 3,
    IDC_CHDIR_TEXT1 = 4,
    IDC_CHDIR_LABEL1 = 5,
    IDC_CHDIR_TEXTNEWDIR = 6,
    IDC_CHDIR_COMMANDNEWDIR = 7,
    IDC_CHDIR_OKBUTTON = 8,
    IDC_CHDIR_CANCELBUTTON = 9,
};

class FormChangeDirectory : public tbxui::Form {
public:
    static constexpr char kParentEntry[] = "..";
    static constexpr char kNoName[] =
        "Specify the directory name to be created in the New Dir: field";
    static constexpr char kCannotCreate[] = "Could not create directory";

    // The drives the chooser offers: the process's mount points unless given.
    explicit FormChangeDirectory(std::vector<std::string> drives = tbxui::mountPoints());

    const std::string& DirName() const { return dirName_; }
    void setDirName(std::string value) { dirName_ = std::move(value); }
    // The folder open in the folder list.
    const std::string& openFolder() const { return dir1_.path(); }

protected:
    void onLoad() override;

private:
    void fillDrives();
    // Selects the drive a path lies on in the drive list, without opening it.
    void selectDriveOf(const std::string& path);
    // Opens a folder in the folder list; false (nothing changed) when it cannot be read.
    bool openInDir1(const std::string& path);
    void fillDir1();
    void driveChanged();
    void dir1Clicked();
    void newDir();

    tbxui::DriveFolders drives_;
    tbxui::FolderList dir1_;
    std::string dirName_;
    std::string savedDirName_;
    bool filling_ = false;
};

FormChangeDirectory& formChangeDirectory();

} // namespace connkit
