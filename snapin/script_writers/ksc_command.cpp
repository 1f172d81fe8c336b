// The snap-in's script command: one exporter per use, its dialogs on the snap-in's screen.
#include "core/snapin_views.h"
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"
#include "script_writers/ksc_snapin_dialogs.h"

namespace wickmere {

HRESULT CWickmereIn::WriteKSCOutputFile() {
    SnapInViews* views = snapInViews();
    tbxui::IDialogRunner* runner = views != nullptr && views->Dialogs() != nullptr
                                       ? views->Dialogs()
                                       : m_pSheet->DialogRunner();
    ksc::KscSnapInDialogs dialogs(*this, tbxui::prompts(), runner);
    ksc::CKSCExport exporter(&setup_, this);
    exporter.Run(dialogs);
    return tbx::com::S_OK;
}

} // namespace wickmere
