// The default folders dialog: the switch that turns the default configuration and results
// folders on, the two folders with a Browse button each, and on OK the check of each folder,
// with the offer to create one that is missing (one level only). Cancel gives back the values
// handed in. The folder check looks at the file system and leaves the process's current folder
// alone.
#pragma once

#include "ui/core/form.h"

#include <string>

namespace connkit {

enum FormDefFilesIds : tbxui::ControlId {
    IDC_DEFFILES_CHECKUSEDEF = 1,
    IDC_DEFFILES_LABEL1 = 2,
    IDC_DEFFILES_TEXTCONFIGPATH = 3,
    IDC_DEFFILES_COMMANDCONFIGBROWSE = 4,
    IDC_DEFFILES_LABEL2 = 5,
    IDC_DEFFILES_TEXTRESULTSPATH = 6,
    IDC_DEFFILES_COMMANDRESULTSBROWSE = 7,
    IDC_DEFFILES_OKBUTTON = 8,
    IDC_DEFFILES_CANCELBUTTON = 9,
};

class FormDefFiles : public tbxui::Form {
public:
    static constexpr char kDoesNotExist[] = " does not exist. Create?";
    static constexpr char kCannotCreateConfig[] =
        "Could not create config directory. Only one level down can be created at a time.";
    static constexpr char kCannotCreateResults[] =
        "Could not create results directory. Only one level down can be created at a time.";

    FormDefFiles();

    bool UseDefaultFiles() const { return useDefaultFiles_; }
    void setUseDefaultFiles(bool value) { useDefaultFiles_ = value; }
    const std::string& DefConfigPath() const { return defConfigPath_; }
    void setDefConfigPath(std::string value) { defConfigPath_ = std::move(value); }
    const std::string& DefResultsPath() const { return defResultsPath_; }
    void setDefResultsPath(std::string value) { defResultsPath_ = std::move(value); }

protected:
    void onLoad() override;

private:
    enum class Check { Exists, Created, Declined, CreateFailed };

    void enableFolderControls(bool enable);
    void browse(std::string& path, tbxui::ControlId box);
    Check checkFolder(const std::string& folder);
    // False, after the message when creating failed, when the folder is not there.
    bool folderReady(tbxui::ControlId box, const char* createFailed);
    void ok();
    void cancel();

    bool useDefaultFiles_ = false;
    std::string defConfigPath_;
    std::string defResultsPath_;
    bool savedUseDefaultFiles_ = false;
    std::string savedDefConfigPath_;
    std::string savedDefResultsPath_;
};

FormDefFiles& formDefFiles();

} // namespace connkit
