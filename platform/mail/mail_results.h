// Mailing one file of results: the availability check, the log-on, the send and the messages
// the user sees for each failure.
#pragma once

#include "mail/mail_transport.h"
#include "mail/mime_message.h"

#include <functional>
#include <string>

namespace tbx::mail {

// Shows one message to the user (a plain message box in the GUI).
using MailPrompt = std::function<void(const std::string& text)>;

inline constexpr char kMailUnavailableText[] = "Unable to locate MAPI32.DLL";

std::string LogonFailureText(int code);
// Empty for the codes that say nothing (sent, cancelled).
std::string SendFailureText(int code, const std::string& attachmentPath);

// Composes the message and hands it to `transport` (null: not configured). Answers the send
// code, or -1 when nothing could be sent.
int MailResults(MailTransport* transport, const MailMessage& message, const MailPrompt& prompt,
                const std::string& boundary);

} // namespace tbx::mail
