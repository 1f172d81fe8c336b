#include "mail/mail_results.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace tbx::mail {
namespace {

struct CodeText {
    int code;
    const char* text;
};

constexpr CodeText kLogonTexts[] = {
    {5, "There was insufficient memory to proceed."},
    {3, "Login failure"},
    {8, "Too many sessions are open"},
};

constexpr CodeText kSendTexts[] = {
    {4, "Disk full"},
    {5, "Insufficient memory"},
    {6, "Access denied"},
    {8, "Too many email sessions"},
    {9, "Too many files"},
    {10, "Too many recipients"},
    {11, "Attachment not found\n"},
    {14, "Unknown recipient"},
};

template <size_t N> std::string Lookup(const CodeText (&table)[N], int code, const char* other) {
    for (const CodeText& row : table) {
        if (row.code == code) {
            return row.text;
        }
    }
    return other;
}

std::optional<std::vector<unsigned char>> ReadAttachment(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
}

} // namespace

std::string LogonFailureText(int code) {
    return "Failed to login to MAPI email connection,\n" +
           Lookup(kLogonTexts, code, "Unspecified error");
}

std::string SendFailureText(int code, const std::string& attachmentPath) {
    if (code == kMailSent || code == kMailCancelled) {
        return {};
    }
    std::string text = "Mail not sent due to \n" + Lookup(kSendTexts, code, "Unknown");
    if (code == kMailAttachmentNotFound) {
        text += attachmentPath;
    }
    return text;
}

int MailResults(MailTransport* transport, const MailMessage& message, const MailPrompt& prompt,
                const std::string& boundary) {
    if (transport == nullptr) {
        prompt(kMailUnavailableText);
        return -1;
    }
    if (const int logon = transport->Logon(); logon != 0) {
        prompt(LogonFailureText(logon));
        return -1;
    }
    const auto attachment = ReadAttachment(message.attachmentPath);
    const int code = attachment ? transport->Send(ComposeMessage(message, *attachment, boundary))
                                : kMailAttachmentNotFound;
    if (const std::string text = SendFailureText(code, message.attachmentPath); !text.empty()) {
        prompt(text);
    }
    transport->Logoff();
    return code;
}

} // namespace tbx::mail
