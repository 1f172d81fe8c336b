#include "connkit/globals.h"

#include "connkit/qv10.h"
#include "connkit/tarnbox_list.h"
#include "connkit/tokenizer.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"
#include "ui/core/prompt.h"

#include <cmath>
#include <cstring>

namespace connkit {
namespace {

com::Ref<ITarnboxList>& listSlot(bool whole) {
    static com::Ref<ITarnboxList> wholeList;
    static com::Ref<ITarnboxList> connectList;
    com::Ref<ITarnboxList>& slot = whole ? wholeList : connectList;
    if (!slot) {
        slot = com::makeObject<TarnboxList>();
    }
    return slot;
}

// The value of the leading hexadecimal digits of a text; 0 when there are none.
int32_t leadingHex(std::string_view text) {
    int32_t value = 0;
    for (const char c : text) {
        const int digit = std::isxdigit(static_cast<unsigned char>(c))
                              ? (std::isdigit(static_cast<unsigned char>(c))
                                     ? c - '0'
                                     : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10)
                              : -1;
        if (digit < 0 || value > 0x7FFFFFF) {
            break;
        }
        value = value * 16 + digit;
    }
    return value;
}

// The piece at `index` of a split, Error 9 when the split has fewer pieces.
const std::string& piece(const std::vector<std::string>& pieces, size_t index) {
    if (index >= pieces.size()) {
        ck::raise(ck::SubscriptOutOfRange);
    }
    return pieces[index];
}

// Each element from the leading decimal number of its piece of the dotted text.
void storeIPPieces(IPArray& dest, const std::string& text) {
    const std::vector<std::string> pieces = splitTokens(text, ".");
    for (size_t i = 0; i < dest.size(); ++i) {
        dest[i] = ck::cByte(ck::val(piece(pieces, i)));
    }
}

} // namespace

com::Ref<ITarnboxList> WholeList() { return listSlot(true); }
com::Ref<ITarnboxList> ConnectList() { return listSlot(false); }
void SetWholeList(com::Ref<ITarnboxList> list) { listSlot(true) = std::move(list); }
void SetConnectList(com::Ref<ITarnboxList> list) { listSlot(false) = std::move(list); }

bool CheckIPFormat(const std::string& text) {
    const std::vector<std::string> pieces = splitTokens(text, ".");
    if (pieces.size() != 4) {
        return false;
    }
    for (const std::string& p : pieces) {
        if (!ck::isNumeric(p)) {
            return false;
        }
    }
    return true;
}

bool IsDigitChar(const std::string& text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

bool ValidateIPText(const std::string& text) {
    constexpr size_t kShortest = 7, kLongest = 15, kLastGroupLongest = 3;
    constexpr double kByteMax = 255;
    const auto valid = [&] {
        if (text.size() > kLongest || text.size() < kShortest) {
            return false;
        }
        for (const char c : text) {
            if (c != '.' && !IsDigitChar(std::string(1, c))) {
                return false;
            }
        }
        size_t start = 0;
        for (int group = 0; group < 3; ++group) {
            const size_t dot = text.find('.', start);
            if (dot == std::string::npos || dot == start ||
                ck::val(text.substr(start, dot - start)) > kByteMax) {
                return false;
            }
            start = dot + 1;
        }
        const std::string last = text.substr(start);
        return last.find('.') == std::string::npos && !last.empty() &&
               last.size() <= kLastGroupLongest && ck::val(last) <= kByteMax;
    };
    if (valid()) {
        return true;
    }
    tbxui::prompts().messageBox(kInvalidIPMessage, {}, tbxui::MB_OK | tbxui::MB_ICONSTOP);
    return false;
}

std::string IPArrayToText(const IPArray& ip) {
    std::string text;
    for (size_t i = 0; i < ip.size(); ++i) {
        text += std::to_string(ip[i]);
        if (i + 1 < ip.size()) {
            text += '.';
        }
    }
    return text;
}

std::string MACArrayToText(const MACArray& mac) {
    std::string text;
    for (size_t i = 0; i < mac.size(); ++i) {
        std::string digits = ck::hex(static_cast<int32_t>(mac[i]));
        if (digits.size() < 2) {
            digits.insert(0, 2 - digits.size(), '0');
        }
        text += digits;
        if (i + 1 < mac.size()) {
            text += ' ';
        }
    }
    return text;
}

IPArray TextToIPArray(const std::string& text) {
    IPArray ip{};
    storeIPPieces(ip, text);
    return ip;
}

MACArray TextToMACArray(const std::string& text) {
    MACArray mac{};
    for (size_t i = 0; i < mac.size(); ++i) {
        const size_t at = 3 * i;
        mac[i] = static_cast<uint8_t>(leadingHex(
            at < text.size() ? std::string_view(text).substr(at, 2) : std::string_view()));
    }
    return mac;
}

void FillIPArray(IPArray& dest, const std::string& text, const std::optional<IPArray>& source) {
    if (text.empty()) {
        if (source) {
            dest = *source;
        }
        return;
    }
    storeIPPieces(dest, text);
}

void FillMACArray(MACArray& dest, const std::string& text) {
    const std::vector<std::string> pieces = splitTokens(text, " ");
    for (size_t i = 0; i < dest.size(); ++i) {
        dest[i] = ck::cByte(leadingHex(piece(pieces, i)));
    }
}

bool FirmwareAtLeast(IPort& port, int16_t major, int16_t minor, int16_t /*build*/) {
    // A part that does not fit 16 bits counts as 0; the comparison still runs.
    const auto number = [](const std::string& text) -> int16_t {
        try {
            return ck::cInt(ck::val(text));
        } catch (const ck::Error&) {
            return 0;
        }
    };
    const int16_t portMajor = number(port.getMajorVer());
    const int16_t portMinor = number(port.getMinorVer());
    return portMajor > major || (portMajor == major && portMinor >= minor);
}

std::string CardModelText(int16_t hub, int16_t slot, int16_t port) {
    constexpr size_t kModelField = 20;
    // The library writes up to 40 bytes on some links; only the first 20 are the model field.
    std::array<char, 64> buffer{};
    qv().HTGetCardModel(buffer.data(), hub, slot, port);
    const std::string model(buffer.data(), strnlen(buffer.data(), kModelField));
    if (model.find("160B") != std::string::npos) {
        return qv().HTPortAttribute(ATTRIB_Delta_160C, hub, slot, port) > 0 ? "Delta-160C" : model;
    }
    return model;
}

} // namespace connkit
