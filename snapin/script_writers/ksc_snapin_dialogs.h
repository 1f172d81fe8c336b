// The export's dialogs as the snap-in shows them: the Save As dialog through the platform's
// prompts, the test choice through the snap-in's dialog runner.
#pragma once

#include "script_export/ksc_export.h"
#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

namespace wickmere {
class CWickmereIn;
}

namespace wickmere::ksc {

class KscSnapInDialogs final : public CKSCExport::Dialogs {
public:
    KscSnapInDialogs(CWickmereIn& snapIn, tbxui::IPromptService& prompts,
                     tbxui::IDialogRunner* runner)
        : m_snapIn(snapIn), m_prompts(prompts), m_runner(runner) {}

    std::string AskFileName(const std::string& startDir) override;
    bool ChooseTests(CKSCExport::ExportTestSlots& slots) override;

private:
    CWickmereIn& m_snapIn;
    tbxui::IPromptService& m_prompts;
    tbxui::IDialogRunner* m_runner;
};

} // namespace wickmere::ksc
