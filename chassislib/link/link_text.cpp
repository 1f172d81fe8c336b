// The text command protocol of a link: command lines with their class prefix and CR LF,
// replies up to the prompt, the log-in that identifies the controller, and log-out.
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link/reply_reader.h"
#include "link/serial_transport.h"
#include "link/socket_transport.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace qvtbx {
namespace {

constexpr size_t kLineBuffer = 512;
constexpr size_t kMaxCommandText = 509; // prefix and text; CR LF and the NUL fill the rest

const char* PrefixOfClass(int32_t command_class) {
    switch (command_class) {
    case kClassChecked:
    case kClassCheckedNoReply:
        return "AH ";
    case kClassUnchecked:
    case kClassUncheckedNoReply:
        return "AL ";
    default:
        return "";
    }
}

const char* PrefixOfTimedClass(int32_t command_class) {
    switch (command_class) {
    case kClassChecked:
        return "AH ";
    case kClassUnchecked:
        return "AL ";
    case kClassTimedAM:
        return "AM ";
    case kClassTimedAN:
        return "AN ";
    default:
        return "";
    }
}

// True when the format's only conversions are "%s" (and "%%"): its text is then put together
// by copying, without the printf family.
bool HoldsOnlyTextFields(const char* format) {
    for (const char* p = std::strchr(format, '%'); p != nullptr; p = std::strchr(p + 2, '%')) {
        if (p[1] != 's' && p[1] != '%') {
            return false;
        }
    }
    return true;
}

// Writes the text of a format whose only conversions are "%s" and "%%" into the room; false
// when a text argument is null (the printf family writes a placeholder for it). The length is
// the full text's, also when the room was too small for it (nothing past the room is written).
bool FormatTextFields(char* room, size_t size, const char* format, va_list args, size_t& length) {
    length = 0;
    const auto put = [&](const char* text, size_t count) {
        if (length < size) {
            std::memcpy(room + length, text, std::min(count, size - length));
        }
        length += count;
    };
    for (const char* p = format; *p != '\0';) {
        const char* mark = std::strchr(p, '%');
        if (mark == nullptr) {
            put(p, std::strlen(p));
            break;
        }
        put(p, static_cast<size_t>(mark - p));
        if (mark[1] == '%') {
            put("%", 1);
        } else {
            const char* field = va_arg(args, const char*);
            if (field == nullptr) {
                return false;
            }
            put(field, std::strlen(field));
        }
        p = mark + 2;
    }
    return true;
}

// Writes the command text of the format into the room, NUL-terminated when it fits; its full
// length, or a negative value when it cannot be formatted.
int FormatCommandText(char* room, size_t size, const char* format, va_list args) {
    if (HoldsOnlyTextFields(format)) {
        va_list fields;
        va_copy(fields, args);
        size_t length = 0;
        const bool plain = FormatTextFields(room, size, format, fields, length);
        va_end(fields);
        if (plain) {
            if (length < size) {
                room[length] = '\0';
            }
            return static_cast<int>(std::min<size_t>(length, INT32_MAX));
        }
    }
    return std::vsnprintf(room, size, format, args);
}

// Writes the value in upper-case hexadecimal without leading zeros ("%X"); returns the end.
char* PutHex(char* out, uint32_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    constexpr int kBitsPerDigit = 4;
    int shift = 28;
    while (shift > 0 && (value >> shift) == 0) {
        shift -= kBitsPerDigit;
    }
    for (; shift >= 0; shift -= kBitsPerDigit) {
        *out++ = kDigits[(value >> shift) & 0xF];
    }
    return out;
}

bool IsModeText(const char* text) {
    return std::strncmp(text, "MODE", 4) == 0 || std::strncmp(text, "mode", 4) == 0;
}

struct ProductFamilyOfModel {
    int32_t model;
    int32_t family;
};
constexpr ProductFamilyOfModel kProductFamilies[] = {
    {CONTROLLER_QV10, FAMILY_QV10},     {CONTROLLER_TBX30, FAMILY_TBX40},
    {CONTROLLER_TBX40, FAMILY_TBX40},   {CONTROLLER_TBX10, FAMILY_TBX40},
    {CONTROLLER_TBX50, FAMILY_TBX50},   {CONTROLLER_TBX20, FAMILY_TBX50},
    {CONTROLLER_TBX50C, FAMILY_TBX50C}, {CONTROLLER_TBX20C, FAMILY_TBX50C},
};

} // namespace

std::string LinkPort::FormatHubSlotPort(int32_t hub, int32_t slot, int32_t port) {
    // "%X %X %X", written directly.
    char text[3 * 9];
    char* end = PutHex(text, static_cast<uint32_t>(hub));
    *end++ = ' ';
    end = PutHex(end, static_cast<uint32_t>(slot));
    *end++ = ' ';
    end = PutHex(end, static_cast<uint32_t>(port));
    return std::string(text, end);
}

uint32_t LinkPort::ParseReplyNumber(const char* text, int32_t base) {
    constexpr size_t kLongestPiece = 80;
    constexpr ptrdiff_t kNumberWidth = 8;
    const char* p = text;
    while (*p != '\0') {
        while (*p == ' ' || *p == '\r' || *p == '\n') {
            ++p;
        }
        const char* start = p;
        while (*p != '\0' && *p != ' ' && *p != '\r' && *p != '\n') {
            if (static_cast<size_t>(p - start) >= kLongestPiece) {
                return 0;
            }
            ++p;
        }
        if (p - start == kNumberWidth && *p != '\0') {
            uint32_t value = 0;
            return ReadNumberField(std::string_view(start, kNumberWidth), base == 16 ? 16 : 10,
                                   value)
                       ? value
                       : 0;
        }
    }
    return 0;
}

// --- Raw text -----------------------------------------------------------------------------

int32_t LinkPort::SendText(const char* text, int32_t length, int32_t timeout_ms,
                           const char* second) {
    // A substitute for the log serves this text only.
    std::string substitute = std::move(log_substitute_);
    log_substitute_.clear();
    if (command_mode_ == 1) {
        return 0;
    }
    int32_t result = rc::kNoTransport;
    if (serial_ != nullptr) {
        result = serial_->Write(text, length, timeout_ms, second);
    } else if (socket_ != nullptr) {
        result = socket_->Write(text, length, timeout_ms, second);
    } else {
        return result;
    }
    if (result >= 0 && log_flags_ != 0 && command_mode_ != 2 && LastTransferCount() > 0) {
        std::string sent =
            !substitute.empty()
                ? substitute
                : std::string(text, length > 0 ? static_cast<size_t>(length) : std::strlen(text));
        if (second != nullptr) {
            sent += second;
        }
        WriteLog(kLogSent, sent.c_str());
    }
    return result;
}

int32_t LinkPort::ReceiveText(char* buffer, int32_t size, int32_t timeout_ms,
                              const char* terminator) {
    if (command_mode_ == 1) {
        return 0;
    }
    int32_t result = rc::kNoTransport;
    if (serial_ != nullptr) {
        // The serial reader stores a NUL after its capacity.
        result = serial_->ReadUntil(buffer, size - 1, timeout_ms, terminator);
    } else if (socket_ != nullptr) {
        result = socket_->ReadUntil(buffer, size, timeout_ms, terminator);
    } else {
        return result;
    }
    if (result >= 0 && log_flags_ != 0 && LastTransferCount() > 0) {
        WriteLog(kLogReceived, buffer);
    }
    return result;
}

// --- Commands -----------------------------------------------------------------------------

int32_t LinkPort::ReadRestOfCutReply(char* buffer, int32_t size, int32_t reply_timeout) {
    // The character that cut the read is dropped; the reply counts as whole only once its
    // prompt has come, and the next command then reads its own reply.
    const auto kept = static_cast<int32_t>(std::strlen(buffer));
    return ReceiveText(buffer + kept, size - kept, reply_timeout, kPrompt);
}

int32_t LinkPort::FinishReply(int32_t code, const char* format, int32_t reply_timeout) {
    if (code < 0 && std::strcmp(reply_, kLocalBanner) == 0) {
        code = rc::kInvalidBanner;
    }
    if (code == rc::kReplyCut && format != nullptr && IsModeText(format)) {
        code = ReadRestOfCutReply(reply_, kIoBufferSize, reply_timeout);
    }
    if (code < 0) {
        last_error_ = code;
    }
    return code;
}

int32_t LinkPort::VSendCommandTimed(const char* prefix, int32_t send_timeout, int32_t reply_timeout,
                                    const char* format, va_list args) {
    if (send_timeout == -1 && reply_timeout == -1) {
        return -1;
    }
    char line[kLineBuffer];
    const size_t prefix_length = std::strlen(prefix);
    std::memcpy(line, prefix, prefix_length);
    const int text_length =
        FormatCommandText(line + prefix_length, sizeof line - prefix_length, format, args);
    // A command too long for the line buffer is refused before anything is sent.
    if (text_length < 0 || prefix_length + static_cast<size_t>(text_length) > kMaxCommandText) {
        last_error_ = rc::kBadArgument;
        return rc::kBadArgument;
    }
    std::memcpy(line + prefix_length + static_cast<size_t>(text_length), "\r\n", 3);
    int32_t result = 0;
    if (send_timeout != -1) {
        result = SendText(line, 0, send_timeout, nullptr);
        if (result < 0) {
            last_error_ = result;
            return result;
        }
    }
    if (reply_timeout == -1) {
        return result;
    }
    reply_[0] = '\0';
    return ReceiveText(reply_, kIoBufferSize, reply_timeout, kPrompt);
}

int32_t LinkPort::SendLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = VSendCommandTimed("", transmit_timeout_, receive_timeout_, format, args);
    va_end(args);
    return FinishReply(result, format, receive_timeout_);
}

int32_t LinkPort::SendLineTimed(int32_t send_timeout, int32_t reply_timeout, const char* format,
                                ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = VSendCommandTimed("", send_timeout, reply_timeout, format, args);
    va_end(args);
    return FinishReply(result, format, reply_timeout);
}

int32_t LinkPort::SendCommand(int32_t command_class, const char* format, ...) {
    const bool no_reply =
        command_class == kClassCheckedNoReply || command_class == kClassUncheckedNoReply;
    const int32_t per_cards = 5000 * card_table_.CardCount() + TransferTimeMs(3, GetBaud());
    const int32_t reply_timeout = no_reply ? -1 : std::max(receive_timeout_, per_cards);
    va_list args;
    va_start(args, format);
    const int32_t result = VSendCommandTimed(PrefixOfClass(command_class), transmit_timeout_,
                                             reply_timeout, format, args);
    va_end(args);
    return no_reply ? result : FinishReply(result, nullptr, reply_timeout);
}

int32_t LinkPort::SendCommandTimed(int32_t command_class, int32_t send_timeout,
                                   int32_t reply_timeout, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = VSendCommandTimed(PrefixOfTimedClass(command_class), send_timeout,
                                             reply_timeout, format, args);
    va_end(args);
    return FinishReply(result, nullptr, reply_timeout);
}

int32_t LinkPort::SendString(const char* text, const char* terminator) {
    if (controller_model_ != CONTROLLER_QV10 && std::strlen(text) > 7) {
        char head[8] = {};
        std::transform(text, text + 7, head,
                       [](char c) { return static_cast<char>(std::toupper(c)); });
        if (std::strcmp(head, "MODE EF") == 0) {
            return 0;
        }
    }
    ClearUnreadInput();
    ClearPendingOutput();
    if (SendText(text, 0, transmit_timeout_, nullptr) < 0) {
        return rc::kBadReply;
    }
    if (terminator == nullptr) {
        return WaitForPendingOutput();
    }
    int32_t result = ReceiveText(string_reply_.data(), static_cast<int32_t>(string_reply_.size()),
                                 receive_timeout_, terminator);
    if (result == rc::kReplyCut && IsModeText(text)) {
        result = ReadRestOfCutReply(string_reply_.data(),
                                    static_cast<int32_t>(string_reply_.size()), receive_timeout_);
    }
    return result < 0 ? result : 0;
}

int32_t LinkPort::SendAndReceive(const char* text, char* buffer, int32_t size,
                                 const char* terminator) {
    ClearUnreadInput();
    ClearPendingOutput();
    if (SendText(text, 0, transmit_timeout_, nullptr) < 0) {
        return rc::kBadReply;
    }
    if (terminator == nullptr) {
        return WaitForPendingOutput();
    }
    const int32_t result = ReceiveText(buffer, size, receive_timeout_, terminator);
    return result < 0 ? result : LastTransferCount();
}

int32_t LinkPort::SetIdleMax(uint32_t value) {
    const int32_t result =
        SendLineTimed(transmit_timeout_, receive_timeout_, "IDLEMAX %" PRIu32, value);
    return result < 0 ? result : 0;
}

// --- Log-in and log-out -------------------------------------------------------------------

bool LinkPort::ReadVersionTexts(const char* reply) {
    struct Field {
        const char* name;
        std::array<char, 9>* text;
    };
    const Field fields[] = {{"HV", &hardware_version_},
                            {"FV", &firmware_version_},
                            {"EV", &flash_version_},
                            {"S/N", &serial_number_}};
    // The words split at CR, LF and blank, read in one pass. The first word is skipped; a field
    // name is followed by a separator word and its value, which counts only when it is exactly 8
    // characters long.
    constexpr FieldSeparators kSeparators(" \r\n");
    constexpr size_t kValueLength = 8;
    ReplyReader reader(reply);
    reader.NextField(kSeparators);
    std::string_view name = reader.NextField(kSeparators);
    std::string_view separator = reader.NextField(kSeparators);
    for (std::string_view value = reader.NextField(kSeparators); !value.empty();
         value = reader.NextField(kSeparators)) {
        for (const Field& field : fields) {
            if (name == field.name && value.size() == kValueLength) {
                std::memcpy(field.text->data(), value.data(), kValueLength);
                (*field.text)[kValueLength] = '\0';
            }
        }
        name = separator;
        separator = value;
    }
    for (const Field& field : fields) {
        if ((*field.text)[0] == '\0') {
            return false;
        }
    }
    return true;
}

int32_t LinkPort::IdentifyController() {
    const char* hv = hardware_version_.data();
    const char* ev = flash_version_.data();
    const bool ev_full = std::strlen(ev) == 8;
    if (std::strcmp(hv, kTbx40ModelText) == 0) {
        controller_model_ =
            ev_full && std::strcmp(ev + 4, "TB10") == 0 ? CONTROLLER_TBX10 : CONTROLLER_TBX40;
        return 0;
    }
    if (std::strcmp(hv, kTbx50ModelText) == 0) {
        controller_model_ =
            ev_full && std::strcmp(ev + 4, "TB20") == 0 ? CONTROLLER_TBX20 : CONTROLLER_TBX50;
        return 0;
    }
    const int32_t result = SendLine("mode ff");
    if (result < 0) {
        return result;
    }
    const uint32_t value = ParseReplyNumber(reply_, 16);
    controller_model_ = (value & 0xF) == 0xF ? CONTROLLER_TBX30 : CONTROLLER_QV10;
    return 0;
}

int32_t LinkPort::SetProductFamily() {
    product_family_ = 0;
    for (const ProductFamilyOfModel& entry : kProductFamilies) {
        if (entry.model == controller_model_) {
            product_family_ = entry.family;
        }
    }
    return 0;
}

int32_t LinkPort::IdentifyCards() {
    if (discovery_state_ == kDiscoveryDone || discovery_state_ == kDiscoveryRunning) {
        return 0;
    }
    discovery_state_ = kDiscoveryRunning;
    int32_t result = ReadControllerInfo();
    if (result >= 0) {
        result = CreatePortGroups();
    }
    if (result >= 0) {
        result = DiscoverCards();
    }
    if (result < 0) {
        discovery_state_ = kDiscoveryNone;
        return result;
    }
    discovery_state_ = kDiscoveryDone;
    sync_capability_ = GetSyncMode();
    return 0;
}

int32_t LinkPort::RunLogin(const char* version_reply, int32_t single_try) {
    const int32_t baud = GetBaud();
    const int32_t ver_timeout =
        TransferTimeMs(200, baud) + (kind_ == kKindSerial ? 250 : receive_timeout_);
    const char* reply = version_reply;
    if (reply == nullptr || std::strstr(reply, "QV-10") == nullptr) {
        const int32_t result = SendLineTimed(transmit_timeout_, ver_timeout, "ver");
        reply = reply_;
        if (result < 0 && single_try != 0) {
            return result;
        }
    }
    if (std::strstr(reply, "QV-10") == nullptr) {
        return 0; // a controller the library does not recognise: not logged in
    }
    hardware_version_.fill('\0');
    firmware_version_.fill('\0');
    flash_version_.fill('\0');
    serial_number_.fill('\0');
    if (!ReadVersionTexts(reply)) {
        return rc::kBadReply;
    }
    const int32_t identified = IdentifyController();
    if (identified < 0) {
        return identified;
    }
    SetProductFamily();
    logged_in_ = 1;
    remote_ = 1;
    return 0;
}

int32_t LinkPort::Connect(const char* version_reply, int32_t no_login, int32_t single_try) {
    if (logged_in_ != 0) {
        return 1;
    }
    last_error_ = 0;
    if (no_login != 0) {
        logged_in_ = 1;
        remote_ = 1;
        return 1;
    }
    const int32_t first_baud = GetBaud();
    if (first_baud < 0) {
        logged_in_ = 0;
        return rc::kBadArgument;
    }
    if (first_baud == 0) {
        SetLineRate(9600);
        ScaleTimeouts(9600);
    }
    const int32_t start_baud = GetBaud();
    int32_t result = 0;
    do {
        if (kind_ == kKindSerial) {
            result = SerialWakeUp();
            if (result < 0) {
                return result;
            }
        }
        result = RunLogin(version_reply, single_try);
        if (result < 0) {
            return result;
        }
        if (logged_in_ == 0 && kind_ == kKindSerial && !StepLoginRate(start_baud)) {
            serial_.reset();
            return rc::kNoLink;
        }
    } while (logged_in_ == 0 && kind_ == kKindSerial && single_try == 0);
    if (kind_ == kKindTcp && product_family_ != FAMILY_TBX50) {
        result = SendLine("sr");
        if (result >= 0) {
            result = SendLine("echo off");
        }
        if (result < 0) {
            return result;
        }
    }
    if (logged_in_ == 0) {
        return 0;
    }
    if (kind_ == kKindSerial) {
        XonXoff(1);
    }
    cards_identified_ = 0;
    if (IdentifyCards() < 0) {
        socket_.reset();
        serial_.reset();
        return rc::kNoLink;
    }
    result = IdentifyController();
    if (result < 0) {
        return result;
    }
    SetProductFamily();
    return session_.TotalLinks();
}

int32_t LinkPort::LeaveRemoteMode() { return SendLine("sm"); }

int32_t LinkPort::Disconnect() {
    if (logged_in_ == 0) {
        return 0;
    }
    ClearUnreadInput();
    const int32_t result = LeaveRemoteMode();
    LogLibraryVersion();
    ForgetLogin();
    if (socket_ != nullptr) {
        // The link is removed right after log-out: its socket is closed now rather than kept
        // open until the process ends.
        socket_.reset();
    }
    return result;
}

void LinkPort::ForgetLogin() {
    logged_in_ = 0;
    discovery_state_ = kDiscoveryNone;
    cards_identified_ = 0;
}

} // namespace qvtbx
