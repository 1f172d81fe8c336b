// The QV-10 exports: most are one numbered setting of the controller ("mode" and a two-digit
// hexadecimal code, with a value to set it), sent on the current link. Exports that need the
// controller in remote operation check it first and drop unread serial input.
#include "api/legacy_exports.h"

#include "base/result_codes.h"
#include "catalogue/library_settings.h"
#include "catalogue/profile_file.h"
#include "link/link_clock.h"
#include "link/link_port.h"
#include "session/call_state.h"
#include "session/link_table.h"

#include <array>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace qvtbx;

static_assert(sizeof(QVSwitchRecord) == 24);
static_assert(sizeof(QVCollisionRecord) == 16);
static_assert(sizeof(QVTriggerRecord) == 56);
static_assert(sizeof(QVCaptureParamsRecord) == 28);
static_assert(sizeof(QVCapturePacketInfoRecord) == 28);
static_assert(offsetof(QVCapturePacketInfoRecord, time) == 12);
static_assert(sizeof(QVVFDRecord) == 8 + 2 * 4096 * 4);

namespace {

constexpr int32_t kFlashTimeoutMs = 10000;
constexpr int32_t kQuietMs = 125, kQuietLimitMs = 10000;
constexpr uint32_t kAllBits = 0xFFFFFFFF;
constexpr char kEndRecord[] = ":00000001FF";

// Runs the operation on the current link inside the call frame; `remote` first requires
// remote operation and drops unread serial input.
template <typename Operation> int32_t OnLink(bool remote, Operation operation) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    LinkPort& link = *CurrentLink();
    if (remote) {
        const int32_t checked = link.CheckRemote();
        if (checked < 0) {
            return EndCall(checked);
        }
    }
    return EndCall(operation(link));
}

template <typename Operation> int32_t OnRemote(Operation operation) {
    return OnLink(true, operation);
}

int32_t Dec(LinkPort& link) {
    return static_cast<int32_t>(LinkPort::ParseReplyNumber(link.ReplyText(), 10));
}
uint32_t Hex(LinkPort& link) { return LinkPort::ParseReplyNumber(link.ReplyText(), 16); }

// Reads one setting: the reply value in base 10, or the command's code.
int32_t ReadDec(LinkPort& link, const char* command) {
    const int32_t sent = link.SendLine("%s", command);
    return sent < 0 ? sent : Dec(link);
}

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// A value sent in one command after its range check.
int32_t SetValue(int32_t value, int32_t low, int32_t high, const char* format) {
    if (!InRange(value, low, high)) {
        return rc::kBadArgument;
    }
    return OnRemote([&](LinkPort& link) {
        const int32_t sent = link.SendLine(format, value);
        return sent < 0 ? sent : 0;
    });
}

int32_t GetDec(const char* command) {
    return OnRemote([command](LinkPort& link) { return ReadDec(link, command); });
}

// The guard codes of the flash loader: settings with built-in defaults, never logged.
std::string GuardCode(const char* key, const char* fallback) {
    int32_t found = 0;
    const ProfileFile settings(kLibrarySettingsFile, &found);
    std::string code = found != 0 ? settings.GetString("QV10", key, fallback) : fallback;
    return code.substr(0, 8);
}
std::string EraseGuardCode() { return GuardCode("EraseGuardCode", "ERAS7Q10"); }
std::string LoadGuardCode() { return GuardCode("LoadGuardCode", "PROG7Q10"); }

// Sends a line that carries a guard code: the command log gets it with the code blanked out.
int32_t SendGuarded(LinkPort& link, const std::string& prefix, const std::string& code,
                    int32_t reply_timeout) {
    const int32_t mode = link.GetCommandMode();
    if (mode == 0) {
        link.SetCommandMode(2);
    }
    const int32_t result = link.SendLineTimed(link.GetTransmitTimeout(), reply_timeout, "%s%s",
                                              prefix.c_str(), code.c_str());
    link.SetCommandMode(mode);
    if (mode == 0 && link.GetCommandLogFlags() != 0) {
        link.WriteLog(kLogSent, (prefix + std::string(code.size(), '*') + "\r\n").c_str());
    }
    return result;
}

// --- Baud rate ------------------------------------------------------------------------------

struct RateIndex {
    int32_t baud;
    const char* digit;
};
constexpr RateIndex kRates[] = {
    {2400, "4"}, {4800, "5"}, {9600, "0"}, {19200, "1"}, {38400, "2"},
};

// "mode a4" with the rate digit, the wait for the line to fall quiet, the new line rate.
int32_t ChangeRate(LinkPort& link, int32_t index) {
    const int32_t sent =
        link.SendLineTimed(link.GetTransmitTimeout(), -1, "mode a4 %s", kRates[index].digit);
    if (sent < 0) {
        return sent;
    }
    link.ClearLastError();
    if (link.WaitQuiet(kQuietMs, kQuietLimitMs) == 0) {
        return rc::kLineNotQuiet;
    }
    link.SetLineRate(kRates[index].baud);
    link.ScaleTimeouts(kRates[index].baud);
    return link.SendLine("echo off");
}

int32_t RateIndexOf(int32_t baud) {
    for (int32_t i = 0; i < 5; ++i) {
        if (kRates[i].baud == baud) {
            return i;
        }
    }
    return -1;
}

// --- Triggers -------------------------------------------------------------------------------

struct TriggerCodes {
    const char* first;
    const char* count;
    const char* groups[3];
};
constexpr TriggerCodes kTransmitTrigger{"90", "91", {"8c", "8d", "8e"}};
constexpr TriggerCodes kReceiveTrigger{"93", "94", {"9c", "9d", "9e"}};

int32_t SetTrigger(const QVTriggerRecord* record, const TriggerCodes& codes) {
    if (record == nullptr || !InRange(record->count, 1, 96)) {
        return rc::kBadArgument;
    }
    return OnRemote([&](LinkPort& link) {
        int32_t result = link.SendLine("mode %s %u", codes.first, record->first);
        if (result >= 0) {
            result = link.SendLine("mode %s %d", codes.count, record->count);
        }
        for (int32_t group = 0; group < 3 && result >= 0; ++group) {
            uint32_t word = 0;
            for (int32_t i = 0; i < 4; ++i) {
                word |= (static_cast<uint32_t>(record->bytes[group * 4 + i]) & 0xFF) << (8 * i);
            }
            result = link.SendLine("mode %s %" PRIX32, codes.groups[group], word);
        }
        return result < 0 ? result : 0;
    });
}

int32_t GetTrigger(QVTriggerRecord* record, const TriggerCodes& codes) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return OnRemote([&](LinkPort& link) {
        std::array<char, 16> command{};
        std::snprintf(command.data(), command.size(), "mode %s", codes.first);
        int32_t value = ReadDec(link, command.data());
        if (value < 0) {
            return value;
        }
        record->first = value;
        std::snprintf(command.data(), command.size(), "mode %s", codes.count);
        if ((value = ReadDec(link, command.data())) < 0) {
            return value;
        }
        record->count = value;
        for (int32_t group = 0; group < 3; ++group) {
            const int32_t sent = link.SendLine("mode %s", codes.groups[group]);
            if (sent < 0) {
                return sent;
            }
            const uint32_t word = Hex(link);
            for (int32_t i = 0; i < 4; ++i) {
                record->bytes[group * 4 + i] = static_cast<int32_t>((word >> (8 * i)) & 0xFF);
            }
        }
        return 0;
    });
}

// --- Capture --------------------------------------------------------------------------------

struct FilterBit {
    int32_t caller;
    uint32_t controller;
};
constexpr FilterBit kFilterBits[] = {
    {0x1, 0x80}, {0x2, 0x40}, {0x4, 0x07}, {0x8, 0x08}, {0x10, 0x10}, {0x20, 0x20},
};
constexpr int32_t kFilterAll = 2048, kFilterGood = 256, kFilterAny = 0xFFFF;

int32_t FilterFromController(uint32_t value) {
    if (value == 0xFFFF) {
        return kFilterAll;
    }
    if (value == 0) {
        return kFilterGood;
    }
    if (value == 0xFF || value == 0xFFFFFFFF) {
        return kFilterAny;
    }
    int32_t bits = 0;
    for (const FilterBit& bit : kFilterBits) {
        if ((value & bit.controller) != 0) {
            bits |= bit.caller;
        }
    }
    return bits;
}

int32_t PacketCount(LinkPort& link) {
    const int32_t sent = link.SendLine("qv rxc");
    if (sent < 0) {
        return sent;
    }
    uint32_t count = 0;
    return std::sscanf(link.ReplyText(), " pkc %" SCNx32, &count) == 1 ? static_cast<int32_t>(count)
                                                                       : rc::kBadReply;
}

int32_t PacketInfo(LinkPort& link, int32_t index, QVCapturePacketInfoRecord* record) {
    const int32_t count = PacketCount(link);
    if (count < 0 || index < 0 || index >= count) {
        return -6;
    }
    const int32_t sent = link.SendLine("QV RXI %" PRIX32, static_cast<uint32_t>(index));
    if (sent < 0) {
        return sent;
    }
    uint32_t number = 0, bytes = 0;
    unsigned int flags = 0;
    char parts[6][5] = {};
    if (std::sscanf(link.ReplyText(),
                    " Pkt %04" SCNx32 " B %06" SCNx32 " F %02X T %2s %2s:%2s:%2s:%4s:%4s", &number,
                    &bytes, &flags, parts[0], parts[1], parts[2], parts[3], parts[4],
                    parts[5]) < 9 ||
        number != static_cast<uint32_t>(index)) {
        return rc::kBadReply;
    }
    record->number = static_cast<int32_t>(number);
    record->byte_count = static_cast<int32_t>(bytes);
    record->error_flags = static_cast<int32_t>(flags);
    constexpr size_t kWidths[] = {2, 2, 2, 2, 4, 4};
    size_t at = 0;
    for (size_t i = 0; i < 6; ++i) {
        std::memset(record->time + at, ' ', kWidths[i]);
        std::memcpy(record->time + at, parts[i], std::min(std::strlen(parts[i]), kWidths[i]));
        at += kWidths[i];
    }
    return 0;
}

// The packet's bytes as pairs of hexadecimal characters, up to the prompt.
int32_t ReadPacketBytes(LinkPort& link, int32_t index, int32_t byte_count, int32_t* values,
                        int32_t capacity) {
    const int32_t sent = link.SendLineTimed(link.GetTransmitTimeout(), -1, "QV RXG %" PRIX32,
                                            static_cast<uint32_t>(index));
    if (sent < 0) {
        return sent;
    }
    const auto timeout = [&link](int32_t characters) {
        return link.GetLinkKind() == LinkPort::kKindSerial
                   ? TransferTimeMs(characters, link.GetBaud()) + 200
                   : link.GetReceiveTimeout();
    };
    // Exactly nine characters: the buffer fills before any CR could end the read.
    std::array<char, 10> head{};
    const int32_t got = link.ReceiveText(head.data(), 10, timeout(9), "\r");
    if ((got < 0 && got != rc::kReplyCut) || std::strlen(head.data()) != 9) {
        return rc::kBadReply;
    }
    uint32_t number = 0;
    if (std::sscanf(head.data(), "pkd %04" SCNx32, &number) != 1 ||
        number != static_cast<uint32_t>(index)) {
        return rc::kBadReply;
    }
    const int32_t characters = 2 * byte_count;
    std::vector<char> text(static_cast<size_t>(characters) + 4, '\0');
    if (link.ReceiveText(text.data(), characters + 4, timeout(characters + 3), kPrompt) < 0) {
        return rc::kBadReply;
    }
    int32_t stored = 0;
    const size_t length = std::strlen(text.data());
    for (size_t at = 0; at + 1 < length; at += 2) {
        const char pair[3] = {text[at], text[at + 1], '\0'};
        char* end = nullptr;
        const unsigned long byte = std::strtoul(pair, &end, 16);
        if (end != pair + 2) {
            return rc::kBadReply;
        }
        if (stored < capacity) {
            values[stored++] = static_cast<int32_t>(byte);
        }
    }
    return stored;
}

// --- Variable field download ----------------------------------------------------------------

// One data record: byte count, load address, type 00, the bytes, and the two's complement of
// the sum of all of them.
std::string DataRecord(const int32_t* values, int32_t count, int32_t address) {
    std::string record = ":";
    char byte_text[3];
    uint32_t sum = 0;
    const auto put = [&](uint32_t byte) {
        std::snprintf(byte_text, sizeof byte_text, "%02" PRIX32, byte & 0xFF);
        record += byte_text;
        sum += byte & 0xFF;
    };
    put(static_cast<uint32_t>(count));
    put(static_cast<uint32_t>(address) >> 8);
    put(static_cast<uint32_t>(address));
    put(0);
    for (int32_t i = 0; i < count; ++i) {
        put(static_cast<uint32_t>(values[i]));
    }
    put(0x100 - (sum & 0xFF));
    return record;
}

int32_t WaitOutputDrained(LinkPort& link) {
    int32_t pending = link.PendingOutput();
    while (pending != 0) {
        link.IdleWait(100);
        const int32_t now = link.PendingOutput();
        if (now == pending) {
            return rc::kSerialTimeout;
        }
        pending = now;
    }
    return 0;
}

int32_t DownloadArray(LinkPort& link, const char* opening, int32_t* values, int32_t count) {
    int32_t result = link.SendLineTimed(link.GetTransmitTimeout(), -1, "%s", opening);
    if (result < 0) {
        return result;
    }
    for (int32_t at = 0; at < count; at += 32) {
        const int32_t length = std::min(32, count - at);
        for (int32_t i = at; i < at + length; ++i) {
            values[i] &= 0xFF;
        }
        const std::string record = DataRecord(values + at, length, at) + "\r";
        link.ClearUnreadInput();
        if ((result = WaitOutputDrained(link)) < 0) {
            return result;
        }
        if ((result = link.SendText(record.c_str(), 0, link.GetTransmitTimeout(), nullptr)) < 0) {
            return result;
        }
        std::array<char, 256> arrived{};
        link.ReceiveText(arrived.data(), 256, 0, kPrompt);
        if (std::strstr(arrived.data(), "UNKNOWN COMMAND") != nullptr) {
            return rc::kLineNotQuiet;
        }
    }
    result = link.SendLineTimed(link.GetTransmitTimeout(), kFlashTimeoutMs, "%s", kEndRecord);
    return result < 0 ? result : 0;
}

} // namespace

extern "C" {

int32_t QVSetBaud(int32_t rate_index) {
    if (!InRange(rate_index, 0, 4)) {
        return rc::kBadArgument;
    }
    const int32_t current = State().current_link.load();
    if (CurrentLink() != nullptr) {
        Row(current).baud = kRates[rate_index].baud;
    }
    return OnRemote([rate_index](LinkPort& link) { return ChangeRate(link, rate_index); });
}

int32_t QVSetXonXoff(int32_t flag) {
    return OnLink(false, [flag](LinkPort& link) { return link.XonXoff(flag != 0 ? 1 : 0); });
}

int32_t QVGetXonXoff(void) {
    return OnLink(false, [](LinkPort& link) { return link.XonXoff(-1); });
}

int32_t QVSetTimeout(int32_t milliseconds) {
    return OnLink(false, [milliseconds](LinkPort& link) { return link.SetTimeouts(milliseconds); });
}

// The idle maximum goes to the controller as its own command, never as a text.
int32_t QVSetIdleMax(uint32_t value, uint32_t /*unused*/) {
    return OnLink(false, [value](LinkPort& link) { return link.SetIdleMax(value); });
}

int32_t QVRemote(int32_t remote) {
    if (remote != 0 && remote != 1) {
        return rc::kBadArgument;
    }
    return OnLink(false, [remote](LinkPort& link) {
        if (link.GetLastError() != 0) {
            return link.GetLastError();
        }
        if (!link.IsLoggedIn()) {
            return rc::kNoLink;
        }
        link.ClearUnreadInput();
        const int32_t sent = link.SendLine("%s", remote == 1 ? "sr" : "sm");
        if (sent >= 0) {
            link.SetRemote(remote == 1);
        }
        return sent < 0 ? sent : 0;
    });
}

int32_t QVRun(int32_t action) {
    static constexpr const char* kActions[] = {"run off", "step", "run on"};
    if (!InRange(action, 0, 2)) {
        return rc::kBadArgument;
    }
    return OnRemote([action](LinkPort& link) {
        const int32_t sent = link.SendLine("%s", kActions[action]);
        return sent < 0 ? sent : 0;
    });
}

int32_t QVReset(void) {
    return OnRemote([](LinkPort& link) {
        const int32_t sent = link.SendLine("c");
        return sent < 0 ? sent : 0;
    });
}

int32_t QVSetSel(int32_t selection) {
    static constexpr const char* kSelections[] = {"sel a", "sel b", "sel ab"};
    if (!InRange(selection, 0, 2)) {
        return rc::kBadArgument;
    }
    return OnRemote([selection](LinkPort& link) {
        const int32_t sent = link.SendLine("%s", kSelections[selection]);
        return sent < 0 ? sent : 0;
    });
}

int32_t QVSetup(int32_t which, int32_t value) {
    if (!((which == 1 && InRange(value, 0, 8)) || (which == 0 && InRange(value, 1, 8)))) {
        return rc::kBadArgument;
    }
    return OnRemote([which, value](LinkPort& link) {
        if (which == 0) {
            const int32_t sent = link.SendLine("mode a0 %d", value);
            return sent < 0 ? sent : 0;
        }
        const int32_t sent = link.SendLine("mode a1 %d", value);
        if (sent < 0 && sent != rc::kSerialTimeout) {
            return sent;
        }
        link.ClearLastError();
        if (value != 0) {
            return sent < 0 ? sent : 0;
        }
        // The controller went back to its defaults, 9600 baud among them: the link follows,
        // logs in again and then returns to the rate it had.
        const int32_t baud = link.GetBaud();
        if (baud != 9600) {
            link.SetLineRate(9600);
            link.ScaleTimeouts(9600);
        }
        link.Disconnect();
        const int32_t login = link.Connect(nullptr, 0, 0);
        if (login < 0) {
            return login;
        }
        const int32_t index = RateIndexOf(baud);
        if (index < 0) {
            return rc::kBadArgument;
        }
        int32_t result = ChangeRate(link, index);
        link.ScaleTimeouts(baud);
        if (result < 0 || link.CardsIdentified() == 0) {
            return result < 0 ? result : 0;
        }
        for (int32_t hub = 0; hub < 4; ++hub) {
            for (int32_t slot = 0; slot < 20; ++slot) {
                for (int32_t port = 0; port < 4; ++port) {
                    const int32_t type = link.PortType(hub, slot, port);
                    if (type == 0 || type == 2) {
                        continue;
                    }
                    result = link.SendCommand(kClassChecked, "DEF %s",
                                              LinkPort::FormatHubSlotPort(hub, slot, port).c_str());
                    if (result < 0) {
                        return result;
                    }
                }
            }
        }
        return 0;
    });
}

int32_t QVTransmitCRC(int32_t flag) { return SetValue(flag, 0, 1, "mode e0 %d"); }
int32_t QVDataLength(int32_t length) { return SetValue(length, 0, 999999, "data %d"); }
int32_t QVGap(int32_t gap) { return SetValue(gap, 0, 999999, "gap %d"); }
int32_t QVGapScale(int32_t scale) { return SetValue(scale, 0, 1, "mode f9 %d"); }
int32_t QVAlignCount(int32_t count) { return SetValue(count, 0, 7, "mode e1 %d"); }
int32_t QVDribbleCount(int32_t count) { return SetValue(count, 0, 7, "mode e2 %d"); }
int32_t QVSetKEL740Mode(int32_t flag) { return SetValue(flag, 0, 1, "mode b0 %d"); }
int32_t QVLNM(int32_t flag) { return SetValue(flag, 0, 1, "mode 03 %d"); }
int32_t QVPreamble(int32_t length) { return SetValue(length, 10, 128, "mode b4 %d"); }
int32_t QVDataPattern(int32_t pattern) { return SetValue(pattern, 0, 17, "mode 00 %X"); }

int32_t QVGetGapScale(void) { return GetDec("mode f9"); }
int32_t QVGetBurstCount(void) { return GetDec("mode b6"); }
int32_t QVGetAlignCount(void) { return GetDec("mode e1"); }
int32_t QVGetDribbleCount(void) { return GetDec("mode e2"); }
int32_t QVGetCRCError(void) { return GetDec("mode e0"); }
int32_t QVGetPreamble(void) { return GetDec("mode b4"); }

int32_t QVGetDataPattern(void) {
    return OnRemote([](LinkPort& link) {
        const int32_t sent = link.SendLine("mode 00");
        return sent < 0 ? sent : static_cast<int32_t>(Hex(link));
    });
}

int32_t QVGetBurstMode(void) {
    return OnRemote([](LinkPort& link) {
        const int32_t value = ReadDec(link, "mode b5");
        return value < 0 ? value : (value != 0 ? 1 : 0);
    });
}

int32_t QVGetLNM(void) {
    return OnRemote([](LinkPort& link) {
        const int32_t value = ReadDec(link, "mode 03");
        return value < 0 ? value : (value == 0 || value == 1 ? value : -1);
    });
}

int32_t QVGetCounters(int32_t* counters) {
    if (counters == nullptr) {
        return rc::kBadArgument;
    }
    return OnRemote([counters](LinkPort& link) {
        const int32_t sent = link.SendLine("n");
        if (sent < 0) {
            return sent;
        }
        std::array<uint32_t, 34> numbers{};
        const char* text = link.ReplyText();
        for (uint32_t& number : numbers) {
            char* end = nullptr;
            number = static_cast<uint32_t>(std::strtoul(text, &end, 16));
            if (end == text) {
                return rc::kBadReply;
            }
            text = end;
        }
        const LinkPort::LegacyState& legacy = link.Legacy();
        for (size_t i = 0; i < 32; ++i) {
            counters[i] = static_cast<int32_t>(numbers[i]);
        }
        if (legacy.counter_a_mask != kAllBits) {
            counters[28] = static_cast<int32_t>(numbers[32] & legacy.counter_a_mask);
        }
        if (legacy.counter_b_mask != kAllBits) {
            counters[30] = static_cast<int32_t>(numbers[33] & legacy.counter_b_mask);
        }
        return 0;
    });
}

int32_t QVGetSwitch(QVSwitchRecord* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return OnRemote([record](LinkPort& link) {
        const int32_t sent = link.SendLine("sw");
        if (sent < 0) {
            return sent;
        }
        std::vector<std::string> words;
        std::string word;
        for (const char* p = link.ReplyText();; ++p) {
            if (*p == '\0' || std::strchr(" \r\n=", *p) != nullptr) {
                if (!word.empty()) {
                    words.push_back(word);
                    word.clear();
                }
                if (*p == '\0') {
                    break;
                }
            } else {
                word.push_back(*p);
            }
        }
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            const std::string& name = words[i];
            const std::string& value = words[i + 1];
            const auto number = [&value](int base) {
                return static_cast<int32_t>(std::strtoul(value.c_str(), nullptr, base));
            };
            if ((name == "GAP" || name == "DATA") && value.size() == 6) {
                (name == "GAP" ? record->gap : record->data_length) = number(10);
            } else if ((name == "DISP" || name == "MODE") && value.size() == 2) {
                (name == "DISP" ? record->display : record->mode) = number(16);
            } else if (name == "RUN" && value.size() == 2) {
                record->run = number(16) != 0 ? 2 : 0;
            } else if (name == "SEL" && value.size() == 2) {
                const int32_t selection = number(16);
                record->selection = selection == 0x0A ? 0 : (selection == 0x0B ? 1 : 2);
            }
        }
        return 0;
    });
}

namespace {
// A field of the "sw" reply: `width` characters that begin `offset` after the label.
int32_t SwitchField(const char* label, int32_t offset, int32_t width, std::string& field) {
    return OnRemote([&](LinkPort& link) {
        const int32_t sent = link.SendLine("sw");
        if (sent < 0) {
            return sent;
        }
        const char* at = std::strstr(link.ReplyText(), label);
        if (at == nullptr || std::strlen(at) < static_cast<size_t>(offset + width)) {
            return -1;
        }
        field.assign(at + offset, static_cast<size_t>(width));
        return 0;
    });
}
} // namespace

int32_t QVGetDataLength(void) {
    std::string field;
    const int32_t result = SwitchField("DATA=", 6, 6, field);
    return result < 0 ? result : static_cast<int32_t>(std::strtol(field.c_str(), nullptr, 10));
}

int32_t QVGetGap(void) {
    std::string field;
    const int32_t result = SwitchField("GAP =", 6, 6, field);
    return result < 0 ? result : static_cast<int32_t>(std::strtol(field.c_str(), nullptr, 10));
}

int32_t QVGetRun(void) {
    std::string field;
    const int32_t result = SwitchField("RUN=", 5, 2, field);
    return result < 0 ? result : (field == "01" ? 1 : 0);
}

int32_t QVGetSel(void) {
    std::string field;
    const int32_t result = SwitchField("SEL =", 6, 2, field);
    if (result == -1) {
        return rc::kBadReply;
    }
    if (result < 0) {
        return result;
    }
    return field == "0A" ? 0 : (field == "0B" ? 1 : (field == "AB" ? 2 : -1));
}

int32_t QVBurst(int32_t mode, uint32_t count) {
    if (!InRange(mode, 0, 1) || count < 1 || count > 99999999) {
        return rc::kBadArgument;
    }
    return OnRemote([mode, count](LinkPort& link) {
        int32_t result = link.SendLine("mode b5 %d", mode);
        if (result >= 0) {
            result = link.SendLine("mode b6 %" PRIu32, count);
        }
        return result < 0 ? result : 0;
    });
}

int32_t QVBNC(int32_t connector, int32_t value) {
    if (!InRange(connector, 1, 3) || !InRange(value, 0, connector == 3 ? 27 : 25)) {
        return rc::kBadArgument;
    }
    return OnRemote([connector, value](LinkPort& link) {
        const int32_t sent = link.SendLine("mode b%d %X", connector, value);
        return sent < 0 ? sent : 0;
    });
}

int32_t QVGetBNC(int32_t connector) {
    if (!InRange(connector, 1, 3)) {
        return rc::kBadArgument;
    }
    return OnRemote([connector](LinkPort& link) {
        const int32_t mode = ReadDec(link, "mode b0");
        if (mode != 0) {
            return mode < 0 ? mode : 99;
        }
        const int32_t sent = link.SendLine("mode b%d", connector);
        return sent < 0 ? sent : static_cast<int32_t>(Hex(link));
    });
}

int32_t QVGetKEL740Mode(void) {
    return OnRemote([](LinkPort& link) {
        const int32_t sent = link.SendLine("mode b0");
        return sent < 0 ? sent : (std::strstr(link.ReplyText(), "00000001") != nullptr ? 1 : 0);
    });
}

int32_t QVCollision(const QVCollisionRecord* record) {
    if (record == nullptr || !InRange(record->mode, 0, 4) ||
        static_cast<uint32_t>(record->count) >= 1024) {
        return rc::kBadArgument;
    }
    return OnRemote([record](LinkPort& link) {
        int32_t result = link.SendLine("mode c1 %u", static_cast<uint32_t>(record->first));
        if (result >= 0) {
            result = link.SendLine("mode c2 %u", static_cast<uint32_t>(record->second));
        }
        if (result >= 0) {
            result = link.SendLine("mode c4 %u", static_cast<uint32_t>(record->count));
        }
        if (result >= 0) {
            result = link.SendLine("mode c3 %d", record->count != 0 && record->mode != 0 ? 1 : 0);
        }
        if (result >= 0) {
            result = link.SendLine("mode c0 %d", record->mode);
        }
        return result < 0 ? result : 0;
    });
}

int32_t QVGetCollision(QVCollisionRecord* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return OnRemote([record](LinkPort& link) {
        int32_t* fields[] = {&record->mode, &record->first, &record->second};
        const char* commands[] = {"mode c0", "mode c1", "mode c2"};
        for (size_t i = 0; i < 3; ++i) {
            const int32_t value = ReadDec(link, commands[i]);
            if (value < 0) {
                return value;
            }
            *fields[i] = value;
        }
        const int32_t counting = ReadDec(link, "mode c3");
        if (counting < 0) {
            return counting;
        }
        record->count = 0;
        if (counting != 0) {
            const int32_t count = ReadDec(link, "mode c4");
            if (count < 0) {
                return count;
            }
            record->count = count;
        }
        return 0;
    });
}

int32_t QVLoopback(int32_t which, int32_t flag) {
    const int32_t bit = (which == 0 || which == 10) ? 0 : ((which == 1 || which == 11) ? 1 : -1);
    if (bit < 0 || !InRange(flag, 0, 1)) {
        return rc::kBadArgument;
    }
    return OnRemote([bit, flag](LinkPort& link) {
        uint32_t& bits = link.Legacy().loopback_bits;
        bits = flag != 0 ? (bits | (1U << bit)) : (bits & ~(1U << bit));
        const int32_t sent = link.SendLine("mode 01 %" PRIX32, bits);
        return sent < 0 ? sent : 0;
    });
}

int32_t QVTransmitTrigger(QVTriggerRecord* record) { return SetTrigger(record, kTransmitTrigger); }
int32_t QVGetTransmitTrigger(QVTriggerRecord* record) {
    return GetTrigger(record, kTransmitTrigger);
}
int32_t QVReceiveTrigger(QVTriggerRecord* record) { return SetTrigger(record, kReceiveTrigger); }
int32_t QVGetReceiveTrigger(QVTriggerRecord* record) { return GetTrigger(record, kReceiveTrigger); }

int32_t QVMFCounter(int32_t counter, int32_t mode) {
    if (!InRange(counter, 0, 1) || !InRange(mode, 0, 10)) {
        return rc::kBadArgument;
    }
    return OnRemote([counter, mode](LinkPort& link) {
        const uint32_t mask = (mode == 7 || mode == 8) ? 0xFFFFFF : kAllBits;
        (counter == 0 ? link.Legacy().counter_a_mask : link.Legacy().counter_b_mask) = mask;
        const int32_t sent = link.SendLine("mode %s %X", counter == 0 ? "d4" : "d5", mode);
        return sent < 0 ? sent : 0;
    });
}

int32_t QVGetVFDRun(void) {
    return OnRemote([](LinkPort& link) {
        const int32_t sent = link.SendLine("mode f0");
        return sent < 0 ? sent : (std::strstr(link.ReplyText(), "00000000") != nullptr ? 0 : 1);
    });
}

int32_t QVVFDRun(int32_t flag) {
    if (!InRange(flag, 0, 1)) {
        return rc::kBadArgument;
    }
    return OnRemote([flag](LinkPort& link) {
        constexpr int32_t kVfdTimeoutMs = 15000;
        const int32_t tx = link.GetTransmitTimeout();
        if (flag == 0) {
            const int32_t sent = link.SendLine("vfen 0");
            return sent < 0 ? sent : 0;
        }
        int32_t result = link.SendLine("mode f0");
        if (result >= 0 && std::strstr(link.ReplyText(), "00000001") == nullptr) {
            result = link.SendLineTimed(tx, kVfdTimeoutMs, "vfgn");
            if (result >= 0) {
                result = link.SendLineTimed(tx, kVfdTimeoutMs, "vfen 1");
            }
        }
        return result < 0 ? result : 0;
    });
}

int32_t QVVFDParams(QVVFDRecord* record) {
    if (record == nullptr || !InRange(record->count, 0, 4096)) {
        return rc::kBadArgument;
    }
    return OnRemote([record](LinkPort& link) {
        if (record->count == 0) {
            return 0;
        }
        const int32_t tx = link.GetTransmitTimeout();
        int32_t result = link.SendLine("vfof %" PRIX32, static_cast<uint32_t>(record->start));
        if (result >= 0) {
            result = link.SendLineTimed(tx, kFlashTimeoutMs, "vfrn %" PRIX32,
                                        static_cast<uint32_t>(record->count));
        }
        if (result >= 0) {
            result = link.SendLine("vf00");
        }
        if (result >= 0) {
            result = DownloadArray(link, "vfst", record->first, record->count);
        }
        if (result >= 0) {
            result = DownloadArray(link, "vfin", record->second, record->count);
        }
        if (result >= 0) {
            result = link.SendLineTimed(tx, kFlashTimeoutMs, "vfgn");
        }
        return result < 0 ? result : 0;
    });
}

int32_t QVResume(void) {
    return OnRemote([](LinkPort& link) {
        link.ClearUnreadInput();
        const int32_t sent = link.SendLine("%s", "");
        return sent < 0 ? sent : 0;
    });
}

int32_t QVGetErrorStatus(void) {
    return OnLink(false, [](LinkPort& link) { return link.RemoteState(); });
}

int32_t QVEraseFlash(int32_t mode) {
    return OnLink(false, [mode](LinkPort& link) {
        const int32_t sent =
            mode == 1 ? SendGuarded(link, "load er ", EraseGuardCode(), kFlashTimeoutMs)
                      : link.SendLineTimed(link.GetTransmitTimeout(), kFlashTimeoutMs, "load er");
        return sent < 0 ? sent : 0;
    });
}

int32_t QVLoadHex(const char* text, int32_t mode) {
    if (text == nullptr) {
        return rc::kBadArgument;
    }
    return OnLink(false, [text, mode](LinkPort& link) {
        link.SendText(text, 0, link.GetTransmitTimeout(), nullptr);
        if (mode != 1) {
            return 0;
        }
        std::array<char, 81> prompt{};
        link.ReceiveText(prompt.data(), 81, link.GetReceiveTimeout(), "number");
        link.IdleWait(100);
        const int32_t sent = SendGuarded(link, "", LoadGuardCode(), kFlashTimeoutMs);
        return sent < 0 ? sent : 0;
    });
}

int32_t QVDiagReset(void) {
    return OnLink(false, [](LinkPort& link) {
        const int32_t sent =
            link.SendLineTimed(link.GetTransmitTimeout(), kFlashTimeoutMs, "diag reset");
        return sent < 0 ? sent : 0;
    });
}

int32_t QVSendString(const char* text, const char* terminator) {
    if (text == nullptr) {
        return rc::kBadArgument;
    }
    return OnLink(false,
                  [text, terminator](LinkPort& link) { return link.SendString(text, terminator); });
}

int32_t QVSendRecv(const char* text, char* buffer, int32_t size, const char* terminator) {
    if (text == nullptr || (terminator != nullptr && (buffer == nullptr || size <= 0))) {
        return rc::kBadArgument;
    }
    return OnLink(
        false, [=](LinkPort& link) { return link.SendAndReceive(text, buffer, size, terminator); });
}

int32_t QVReadChar(void) {
    return OnLink(false, [](LinkPort& link) { return link.ReceiveChar(0); });
}

int32_t QVCaptureParams(const QVCaptureParamsRecord* record) {
    if (record == nullptr || !InRange(record->c6_flag, 0, 1) || !InRange(record->c7_flag, 0, 1) ||
        !InRange(record->mode, 0, 2)) {
        return rc::kBadArgument;
    }
    return OnRemote([record](LinkPort& link) {
        std::string command = "qv cap";
        command += record->c6_flag == 1 ? " 0" : " 1";
        command += record->mode == 2 ? " O" : (record->c7_flag == 1 ? " S" : " C");
        char number[40];
        if (record->filter == kFilterAll) {
            command += " AN";
        } else if (record->filter == kFilterGood) {
            command += " GO";
        } else if (record->filter == kFilterAny) {
            command += " CM ff";
        } else {
            uint32_t bits = 0;
            for (const FilterBit& bit : kFilterBits) {
                if ((record->filter & bit.caller) != 0) {
                    bits |= bit.controller;
                }
            }
            std::snprintf(number, sizeof number, " CM %" PRIx32, bits);
            command += number;
        }
        if (record->mode != 0) {
            std::snprintf(number, sizeof number, " %" PRIx32 " %" PRIx32,
                          static_cast<uint32_t>(record->first),
                          static_cast<uint32_t>(record->second));
            command += number;
        }
        int32_t result = link.SendLine("%s", command.c_str());
        if (result >= 0 && record->mode == 2 && record->c7_flag == 0) {
            result = link.SendLineTimed(link.GetTransmitTimeout(), 99999, "qv rxf");
        }
        return result < 0 ? result : 0;
    });
}

int32_t QVGetCaptureParams(QVCaptureParamsRecord* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return OnRemote([record](LinkPort& link) {
        // The settings in the controller's order; the filter is read as hexadecimal.
        enum class Read { kDecimal, kFlag, kFilter };
        struct Field {
            const char* command;
            int32_t* target;
            Read read;
        };
        const Field fields[] = {{"mode c8", &record->first, Read::kDecimal},
                                {"mode c9", &record->second, Read::kDecimal},
                                {"mode ba", &record->filter, Read::kFilter},
                                {"mode c7", &record->c7_flag, Read::kFlag},
                                {"mode b8", &record->b8_flag, Read::kFlag},
                                {"mode c5", &record->mode, Read::kDecimal},
                                {"mode c6", &record->c6_flag, Read::kFlag}};
        for (const Field& field : fields) {
            if (field.read == Read::kFilter) {
                const int32_t sent = link.SendLine("%s", field.command);
                if (sent < 0) {
                    return sent;
                }
                *field.target = FilterFromController(Hex(link));
                continue;
            }
            const int32_t value = ReadDec(link, field.command);
            if (value < 0) {
                return value;
            }
            *field.target = field.read == Read::kFlag ? (value != 0 ? 1 : 0) : value;
        }
        return InRange(record->mode, 0, 2) ? 0 : -1;
    });
}

int32_t QVCaptureRun(void) {
    return OnRemote([](LinkPort& link) {
        int32_t result = link.SendLineTimed(link.GetTransmitTimeout(), 5000, "QV CPM");
        if (result >= 0) {
            result = link.SendLine("QV CLE");
        }
        return result < 0 ? result : 0;
    });
}

int32_t QVGetCapturePacketCount(void) { return OnRemote(PacketCount); }

int32_t QVGetCapturePacketInfo(int32_t index, QVCapturePacketInfoRecord* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return OnRemote([index, record](LinkPort& link) { return PacketInfo(link, index, record); });
}

int32_t QVGetCapturePacket(int32_t index, int32_t* values, int32_t capacity) {
    if (values == nullptr || capacity < 0) {
        return rc::kBadArgument;
    }
    return OnRemote([=](LinkPort& link) {
        QVCapturePacketInfoRecord info{};
        const int32_t read = PacketInfo(link, index, &info);
        if (read < 0) {
            return read;
        }
        if (info.byte_count == 0) {
            return -9;
        }
        link.Legacy().capture_errors = static_cast<uint32_t>(info.error_flags);
        const int32_t stored = ReadPacketBytes(link, index, info.byte_count, values, capacity);
        if (stored < 0) {
            return stored;
        }
        const int32_t echo = link.SendLine("echo off");
        return echo < 0 ? echo : stored;
    });
}

int32_t QVGetCaptureErrors(void) {
    return OnLink(
        false, [](LinkPort& link) { return static_cast<int32_t>(link.Legacy().capture_errors); });
}

int32_t QVGetCaptureTime(int32_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return OnLink(false, [record](LinkPort& link) {
        std::memcpy(record, link.Legacy().capture_time.data(), sizeof(int32_t) * 6);
        return 0;
    });
}

} // extern "C"
