#include "ui/core/forms_file_dialog.h"

#include "ui/core/printer.h"
#include "ui/core/prompt.h"

#include <array>
#include <utility>

namespace tbxui {

namespace {

constexpr std::array<std::pair<uint32_t, uint32_t>, 4> kFlagPairs{{
    {kFormsOverwritePrompt, kOverwritePrompt},
    {kFormsHideReadOnly, kHideReadOnly},
    {kFormsPathMustExist, kPathMustExist},
    {kFormsFileMustExist, kFileMustExist | kPathMustExist},
}};

} // namespace

uint32_t fileFlagsOfForms(uint32_t formsFlags) {
    uint32_t flags = 0;
    for (const auto& [forms, own] : kFlagPairs) {
        if ((formsFlags & forms) != 0) {
            flags |= own;
        }
    }
    return flags;
}

std::optional<std::string> FormsFileDialog::showOpen(IPromptService& prompts) {
    return show(prompts, false);
}

std::optional<std::string> FormsFileDialog::showSave(IPromptService& prompts) {
    return show(prompts, true);
}

bool FormsFileDialog::showPrinter(IPrintService& printer) { return printer.printerSetupDialog(); }

std::optional<std::string> FormsFileDialog::show(IPromptService& prompts, bool save) {
    FileRequest request;
    request.title = dialogTitle;
    request.initialDir = initDir;
    request.defaultName = fileName;
    request.defaultExt = defaultExt;
    request.filter = filter;
    request.filterIndex = filterIndex;
    request.flags = fileFlagsOfForms(flags);
    auto answer = save ? prompts.saveFile(request) : prompts.openFile(request);
    if (!answer) {
        return std::nullopt;
    }
    fileName = answer->path;
    filterIndex = answer->filterIndex;
    return answer->path;
}

} // namespace tbxui
