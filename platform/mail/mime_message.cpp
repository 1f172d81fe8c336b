#include "mail/mime_message.h"

namespace tbx::mail {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineChars = 76;

std::string Base64(const unsigned char* data, size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        const uint32_t b0 = data[i];
        const uint32_t b1 = i + 1 < size ? data[i + 1] : 0;
        const uint32_t b2 = i + 2 < size ? data[i + 2] : 0;
        const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
        out += kAlphabet[(triple >> 18) & 63];
        out += kAlphabet[(triple >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(triple >> 6) & 63] : '=';
        out += i + 2 < size ? kAlphabet[triple & 63] : '=';
    }
    return out;
}

bool PlainHeaderText(const std::string& text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

std::string HeaderText(const std::string& text) {
    if (PlainHeaderText(text)) {
        return text;
    }
    return "=?utf-8?B?" + Base64(reinterpret_cast<const unsigned char*>(text.data()), text.size()) +
           "?=";
}

} // namespace

std::string AttachmentDisplayName(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Base64Lines(const std::vector<unsigned char>& data) {
    const std::string encoded = Base64(data.data(), data.size());
    std::string out;
    for (size_t pos = 0; pos < encoded.size(); pos += kLineChars) {
        out += encoded.substr(pos, kLineChars) + "\r\n";
    }
    return out;
}

std::string ComposeMessage(const MailMessage& message, const std::vector<unsigned char>& attachment,
                           const std::string& boundary) {
    const std::string name = HeaderText(AttachmentDisplayName(message.attachmentPath));
    std::string out;
    out += "MIME-Version: 1.0\r\n";
    out += "X-Unsent: 1\r\n";
    out += "Subject: " + HeaderText(message.subject) + "\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    out += "\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=utf-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += Base64Lines(std::vector<unsigned char>(message.note.begin(), message.note.end()));
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    out += Base64Lines(attachment);
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace tbx::mail
