#include "networks/network_messages.h"

#include "controls/tab_controls.h"
#include "ibenchkit/vanta_snapin.h"
#include "sheet/page_host.h"

namespace wickmere {

int32_t ShowNetworkMessage(const std::string& text, int32_t type) {
    int32_t answer = kNetAnswerOk;
    const PageHost* host = CurrentPageHost();
    if (host != nullptr && host->Loomhall() != nullptr) {
        host->Loomhall()->ShowMessageBox(text.c_str(), &answer, type);
    }
    return answer;
}

bool ConfirmRemovalInUse(tbxui::IDialogRunner& runner, const char* text, bool& ask) {
    customMsgBox box(text, nullptr);
    const int32_t answer = box.DoModal(runner);
    if (answer == int32_t(customMsgBox::kNo)) {
        return false;
    }
    if (answer == int32_t(customMsgBox::kYesToAll)) {
        ask = false;
    }
    return true;
}

} // namespace wickmere
