// Delivery of a composed message: handed to the configured mail command (started with an
// argument vector, never through a shell) or saved into an outbox folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tbx::mail {

// Result codes of a send, as the host reports them.
inline constexpr int kMailSent = 0;
inline constexpr int kMailCancelled = 1;
inline constexpr int kMailFailure = 2;
inline constexpr int kMailDiskFull = 4;
inline constexpr int kMailAttachmentNotFound = 11;

// The exit status by which a mail command says that the user cancelled.
inline constexpr int kCommandCancelStatus = 1;

struct MailSettings {
    // The mail command and its arguments; the message file's path is added as the last one.
    std::vector<std::string> command;
    // Where messages are saved when no command is set; with a command, where the message file
    // handed to it is kept. Empty with a command: the file goes into the user's private spool
    // folder (PrivateSpoolFolder) and is removed once the command has returned.
    std::filesystem::path outbox;
};

class MailTransport {
public:
    virtual ~MailTransport() = default;
    // 0 when a session is open; else a log-on failure code.
    virtual int Logon() = 0;
    // Delivers the message bytes; answers one of the result codes above.
    virtual int Send(const std::string& messageBytes) = 0;
    virtual void Logoff() = 0;
};

// The spool folder of message files handed to a mail command: "BrannockSystems/mailspool" in
// the user's data folder ($XDG_DATA_HOME when absolute, else ~/.local/share). Only its owner may
// enter it (0700) and its files are only the owner's to read (0600).
std::filesystem::path PrivateSpoolFolder();

// The transport the settings describe, or null when neither a command nor an outbox is set.
std::unique_ptr<MailTransport> OpenMailTransport(const MailSettings& settings);

} // namespace tbx::mail
