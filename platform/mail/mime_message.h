// A standard MIME message (multipart/mixed) with a text note and one attachment, without
// recipients: the user completes it in the mail client.
#pragma once

#include <string>
#include <vector>

namespace tbx::mail {

// Every text in UTF-8.
struct MailMessage {
    std::string subject;
    std::string note;
    std::string attachmentPath;
};

// The attachment's display name: the part of the path after the last separator ('\\' or '/').
std::string AttachmentDisplayName(const std::string& path);

// Base64 in lines of at most 76 characters, each ended by CR LF.
std::string Base64Lines(const std::vector<unsigned char>& data);

// Composes the message bytes; header lines and body lines end with CR LF. The subject, the note
// and the attachment's path are UTF-8 (the path in the file system's encoding, the texts joined
// with it converted by the caller), and are declared so; a header text that is not plain
// printable ASCII travels as an encoded word, so that no text can add header lines.
std::string ComposeMessage(const MailMessage& message, const std::vector<unsigned char>& attachment,
                           const std::string& boundary);

} // namespace tbx::mail
