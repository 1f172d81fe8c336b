// The message boxes of the network pages, shown through the current snap-in object's host.
#pragma once

#include <cstdint>
#include <string>

namespace tbxui {
class IDialogRunner;
}

namespace wickmere {

// The host's message-box type codes the network pages use.
inline constexpr int32_t kNetMessageOk = 0;
inline constexpr int32_t kNetMessageYesNo = 4;
inline constexpr int32_t kNetMessageExclamation = 48;
inline constexpr int32_t kNetAnswerOk = 1;
inline constexpr int32_t kNetAnswerYes = 6;
inline constexpr int32_t kNetAnswerNo = 7;

// Shows the text and answers the button pressed (kNetAnswerOk without a host).
int32_t ShowNetworkMessage(const std::string& text, int32_t type = kNetMessageExclamation);

// The Yes / No / Yes To All question before a removal that flows still use, asked while `ask`
// holds: false when the user answers No; Yes To All clears `ask`, so the rest of the removal goes
// on without asking.
bool ConfirmRemovalInUse(tbxui::IDialogRunner& runner, const char* text, bool& ask);

} // namespace wickmere
