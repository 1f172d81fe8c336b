#include "networks/network_messages.h"

#include "core/wickmere_in.h"

namespace wickmere {

int32_t ShowNetworkMessage(const std::string& text, int32_t type) {
    int32_t answer = kNetAnswerOk;
    CWickmereIn* snapIn = CWickmereIn::Current();
    if (snapIn != nullptr && snapIn->Loomhall() != nullptr) {
        snapIn->Loomhall()->ShowMessageBox(text.c_str(), &answer, type);
    }
    return answer;
}

} // namespace wickmere
