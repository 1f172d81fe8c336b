#include "test_setup/setup_sheet_page.h"

#include "core/setup.h"
#include "sheet/page_host.h"
#include "ui/core/prompt.h"

namespace wickmere {

SetupSheetPage::SetupSheetPage(PageContext context, std::string caption, int32_t dialog)
    : tbxui::Page(std::move(caption)), context_(context), setup_(context.setup), dialog_(dialog) {
    controls().setLayout(tbxui::WindowLayout{tbxui::column({tbxui::stretch()}), kSetupSubPageSize});
}

void SetupSheetPage::onCreate() {
    initialising_ = true;
    OnInitDialog();
    initialising_ = false;
}

bool SetupSheetPage::UpdateData(bool save) {
    tbxui::DataExchange dx(controls(), tbxui::prompts(), save);
    DoDataExchange(dx);
    return dx.ok();
}

int32_t SetupSheetPage::CommitToSetup() {
    if (!realised()) {
        return 1;
    }
    if (!UpdateData(true)) {
        return 0;
    }
    StoreToSetup();
    return 1;
}

void SetupSheetPage::ReportChange() {
    if (!initialising_ && context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

int32_t SetupSheetPage::ShowMessage(const std::string& text, int32_t type) {
    int32_t answer = 0;
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->ShowMessageBox(text.c_str(), &answer, type);
    }
    return answer;
}

} // namespace wickmere
