// The common dialog of the forms run time: one object per window that serves its file and
// printer dialogs. Its properties stay as the last use left them, so a chosen file is the name
// the next dialog starts with and a chosen type its filter index. A cancelled dialog, which the
// forms report as an error, answers nothing here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tbxui {

class IPromptService;
class IPrintService;

// File dialog flags in the forms' numbering (4100: the file must exist, no read-only box; 6:
// confirm overwriting, no read-only box).
inline constexpr uint32_t kFormsOverwritePrompt = 0x2;
inline constexpr uint32_t kFormsHideReadOnly = 0x4;
inline constexpr uint32_t kFormsPathMustExist = 0x800;
inline constexpr uint32_t kFormsFileMustExist = 0x1000;

// The prompt service's flags for forms flags; a file that must exist needs its path too, and
// flags the prompt service does not know are dropped.
uint32_t fileFlagsOfForms(uint32_t formsFlags);

class FormsFileDialog {
public:
    std::string dialogTitle;
    std::string initDir;  // empty: the current directory
    std::string fileName; // in: the name shown first; out: the full path chosen
    std::string defaultExt;
    std::string filter; // "desc|pat|desc|pat"
    int32_t filterIndex = 1;
    uint32_t flags = 0; // forms numbering

    // The chosen path, or nothing when the user cancelled (the properties then stay as they
    // were).
    std::optional<std::string> showOpen(IPromptService& prompts);
    std::optional<std::string> showSave(IPromptService& prompts);
    // The printer set-up dialog; false when cancelled.
    bool showPrinter(IPrintService& printer);

private:
    std::optional<std::string> show(IPromptService& prompts, bool save);
};

} // namespace tbxui
