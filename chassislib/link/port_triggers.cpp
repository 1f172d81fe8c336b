// Receive triggers, latency measurement, variable fields and the token-ring and VG line settings
// of one port (or, with slot -1, of one cell of the current group) on the text link.
#include "base/ht_command_args.h"
#include "base/result_codes.h"
#include "cards/ethernet/stream_ethernet_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link/reply_reader.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qvtbx {
namespace {

constexpr int32_t kMaxVfdOffset = 12112;
constexpr int32_t kMaxCycleCount = 0xFFFFFF;
constexpr int32_t kLatencySlots = 20;

// "%02X" of the low byte of each word, from words[first] down to words[last].
std::string HexBytesDown(const int32_t* words, int32_t first, int32_t last) {
    std::string text;
    char digits[3];
    for (int32_t i = first; i >= last; --i) {
        std::snprintf(digits, sizeof digits, "%02" PRIX32, static_cast<uint32_t>(words[i]) & 0xFF);
        text += digits;
    }
    return text;
}

// "%02X" of the low byte of each word, from words[0] up.
std::string HexBytesUp(const int32_t* words, int32_t count) {
    std::string text;
    char digits[3];
    for (int32_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02" PRIX32, static_cast<uint32_t>(words[i]) & 0xFF);
        text += digits;
    }
    return text;
}

bool AllBytes(const int32_t* words, int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
        if (words[i] < 0 || words[i] > 255) {
            return false;
        }
    }
    return true;
}

bool AllFlags(const int32_t* words, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (words[i] != 0 && words[i] != 1) {
            return false;
        }
    }
    return true;
}

int32_t Done(int32_t result) { return result < 0 ? result : 0; }

struct TriggerWords {
    const char* conf;
    const char* data;
    const char* off;
};
constexpr TriggerWords kTriggerWords[] = {{"T1CONF", "T1DATA", "T1OFF"},
                                          {"T2CONF", "T2DATA", "T2OFF"}};
constexpr char kTriggerModeLetters[] = {'\0', '1', '2', 'A', 'O'};

struct VfdWords {
    const char* conf;
    const char* data;
    const char* off;
    const char* repeat;
};
constexpr VfdWords kVfdWords[] = {{"V1CONF", "V1DATA", "V1OFF", "V1R"},
                                  {"V2CONF", "V2DATA", "V2OFF", "V2R"}};
// Letters of the variable-field modes 0 to 5; mode 4 has none on fields 1 and 2.
constexpr char kVfdModeLetters[] = {'O', 'R', 'I', 'D', '\0', 'S'};

} // namespace

// --- Latency ------------------------------------------------------------------------------

int32_t LinkPort::Latency(int32_t mode, int32_t* record, int32_t hub, int32_t slot, int32_t port) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const std::string address = PortAddressText(hub, slot, port);
    if (mode == 0) {
        return Done(SendCommand(kClassChecked, "MFC %s B", address.c_str()));
    }
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    if (mode != 3 && !AllBytes(record, 2, 13)) {
        return rc::kBadArgument;
    }
    const std::string pattern = HexBytesDown(record, 13, 2);
    const auto load = [&](const char* word) {
        return SendCommand(kClassChecked, "%s %s %" PRIX32 " %" PRIX32 " %s", word, address.c_str(),
                           static_cast<uint32_t>(record[1]), static_cast<uint32_t>(record[0]),
                           pattern.c_str());
    };
    int32_t result = 0;
    switch (mode) {
    case 1:
        result = load("LRD");
        break;
    case 2:
        result = load("LTD");
        break;
    case 3: {
        result = SendCommand(kClassChecked, "LAT %s", FormatHubSlotPort(hub, 0, 0).c_str());
        if (result < 0) {
            return result;
        }
        // " tal %d", then one latency a slot as "%x".
        int32_t reply_hub = -1;
        std::array<uint32_t, kLatencySlots> values{};
        std::array<uint32_t*, kLatencySlots> fields{};
        for (size_t i = 0; i < values.size(); ++i) {
            fields[i] = &values[i];
        }
        ReplyReader reader(reply_);
        reader.SkipSpace();
        const bool read = reader.ScanLiteral("tal") && reader.ScanSigned(reply_hub) &&
                          reader.ScanHexFields(fields);
        if (!read || reply_hub != hub || slot < 0 || slot >= kLatencySlots) {
            return rc::kBadReply;
        }
        record[14] = static_cast<int32_t>(values[static_cast<size_t>(slot)]);
        return 0;
    }
    case 4:
        result = load("LRD");
        if (result >= 0) {
            result = load("LTD");
        }
        if (result >= 0) {
            result = load("LXD");
        }
        break;
    default:
        return rc::kBadArgument;
    }
    if (mode != 2 && result >= 0) {
        result = SendCommand(kClassChecked, "MFC %s L", address.c_str());
        if (result >= 0) {
            result = SendCommand(kClassChecked, "CLEAR %s", address.c_str());
        }
    }
    if (result < 0) {
        return result;
    }
    if (slot != -1) {
        card_table_.SetLatencyMode(hub, slot, port, static_cast<int16_t>(mode));
    }
    return 0;
}

int32_t LinkPort::LatencyTest(const ::HTLatencyTestArgs* record, int32_t* results, int32_t arm) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (record == nullptr || results == nullptr) {
        return rc::kBadArgument;
    }
    for (int32_t i = 0; i < kLatencySlots; ++i) {
        results[i] = -1;
    }
    const int32_t hub = record->hub;
    const std::string hub_address = FormatHubSlotPort(hub, 0, 0);
    if (arm == 0) {
        std::string pattern;
        char digits[3];
        for (uint8_t byte : record->pattern) {
            std::snprintf(digits, sizeof digits, "%02X", byte);
            pattern += digits;
        }
        int32_t result = SendCommand(kClassChecked, "LTD %s %" PRIX32 " %" PRIX32 " %s",
                                     FormatHubSlotPort(hub, record->transmitSlot, 0).c_str(),
                                     static_cast<uint32_t>(record->offset),
                                     static_cast<uint32_t>(record->range), pattern.c_str());
        for (int32_t slot = 0; slot < kLatencySlots && result >= 0; ++slot) {
            if (record->receive[slot] != 1) {
                continue;
            }
            const uint32_t h = static_cast<uint32_t>(hub), s = static_cast<uint32_t>(slot);
            result =
                SendCommand(kClassChecked, "LRD %" PRIX32 " %" PRIX32 " %s", h, s, pattern.c_str());
            if (result >= 0) {
                result = SendCommand(kClassChecked, "MFC %" PRIX32 " %" PRIX32 " 0 L", h, s);
            }
            if (result >= 0) {
                result = SendCommand(kClassChecked, "CLEAR %" PRIX32 " %" PRIX32 " 0", h, s);
            }
        }
        if (result >= 0) {
            result = SendCommand(kClassChecked, "GSO %s", hub_address.c_str());
        }
        if (result >= 0) {
            result = SendCommand(kClassChecked, "GSE %s", hub_address.c_str());
        }
        if (result < 0) {
            return result;
        }
    }
    const int32_t result = SendCommand(kClassChecked, "LAT %s", hub_address.c_str());
    if (result < 0) {
        return result;
    }
    // "TAL", the hub, then one latency a slot, split at blanks and line ends.
    std::array<std::string_view, 2 + kLatencySlots> pieces;
    const size_t piece_count = ReadFields(reply_, FieldSeparators(" \r\n"), pieces);
    if (piece_count == 0 || !EqualsNoCase(pieces[0], "TAL")) {
        return rc::kBadReply;
    }
    int32_t read = 0;
    for (size_t i = 2; i < piece_count && read < kLatencySlots; ++i, ++read) {
        uint32_t value = 0;
        if (!ReadHexField(pieces[i], value)) {
            break;
        }
        results[read] = static_cast<int32_t>(value);
    }
    return read == kLatencySlots ? 0 : rc::kBadReply;
}

// --- Triggers -----------------------------------------------------------------------------

int32_t LinkPort::Trigger(int32_t trigger, int32_t mode, const int32_t* record, int32_t hub,
                          int32_t slot, int32_t port) {
    if ((trigger != 1 && trigger != 2) || mode < 0 || mode > 4 || record == nullptr) {
        return rc::kBadArgument;
    }
    const uint32_t offset = static_cast<uint32_t>(record[0]);
    if (slot != -1) {
        CardDriver* card = card_table_.FindCard(hub, slot);
        if (card == nullptr) {
            return rc::kNoSuchPort;
        }
        const int32_t limit = card->CheckIndexLimit(offset);
        if (limit < 0) {
            return limit;
        }
    } else {
        for (int32_t member = 0; member < GetMaxSlots(); ++member) {
            if (current_group_->Contains(hub, member, port) == 0) {
                continue;
            }
            CardDriver* card = card_table_.FindCard(hub, member);
            const int32_t limit = card != nullptr ? card->CheckIndexLimit(offset) : rc::kNoSuchPort;
            if (limit < 0) {
                return limit;
            }
        }
    }
    if (record[1] < 0 || record[1] > 6) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const TriggerWords& words = kTriggerWords[trigger - 1];
    const std::string address = PortAddressText(hub, slot, port);
    if (mode == 0) {
        return Done(SendCommand(CheckedClass(), "%s %s D", words.conf, address.c_str()));
    }
    char letter = kTriggerModeLetters[mode];
    if (mode == 4 && slot != -1 && PortCardType(hub, slot, port) == CT_TOKENRING) {
        letter = trigger == 1 ? '1' : '2';
    }
    MarkTriggerState(trigger, mode, hub, slot, port);
    const std::string pattern = HexBytesDown(record, 7, 2);
    int32_t result =
        SendCommand(kClassUnchecked, "%s %s %" PRIX32 " %s", words.data, address.c_str(),
                    static_cast<uint32_t>(record[1] * 8), pattern.c_str());
    if (result >= 0) {
        result = SendCommand(kClassUnchecked, "%s %s %" PRIX32, words.off, address.c_str(), offset);
    }
    if (result >= 0) {
        result = SendCommand(kClassUnchecked, "%s %s E", words.conf, address.c_str());
    }
    if (result >= 0) {
        result = SendCommand(CheckedClass(), "TCMODE %s %c", address.c_str(), letter);
    }
    return Done(result);
}

int32_t LinkPort::MarkTriggerState(int32_t trigger, int32_t mode, int32_t hub, int32_t slot,
                                   int32_t port) {
    const auto mark = [&](int32_t h, int32_t s, int32_t p) {
        if (CardDriver* card = card_table_.FindCard(h, s)) {
            card->MarkTriggerWord(p, trigger, mode);
        }
    };
    if (slot != -1) {
        mark(hub, slot, port);
        return 0;
    }
    for (int32_t h = 0; h < GetMaxHubs(); ++h) {
        for (int32_t s = 0; s < GetMaxSlots(); ++s) {
            for (int32_t p = 0; p < GetMaxPorts(); ++p) {
                if (current_group_->Contains(h, s, p) != 0) {
                    mark(h, s, p);
                }
            }
        }
    }
    return 0;
}

int32_t LinkPort::TriggerAndMask(int32_t count, const int32_t* flags, const int32_t* record,
                                 int32_t hub, int32_t slot, int32_t port) {
    if (count < 1 || count > 80 || flags == nullptr || record == nullptr || record[1] < 0 ||
        record[1] > 48) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    std::string list;
    char number[12]; // ",FFFFFFFF" and its end
    for (int32_t i = 1; i <= count; ++i) {
        if (flags[i - 1] != 0) {
            std::snprintf(number, sizeof number, ",%1" PRIX32, static_cast<uint32_t>(i));
            list += number;
        }
    }
    return Done(SendCommand(CheckedClass(), "TMK %s %s %" PRIX32 " %" PRIX32 " %s %s",
                            PortAddressText(hub, slot, port).c_str(), list.c_str(),
                            static_cast<uint32_t>(record[1]), static_cast<uint32_t>(record[0]),
                            HexBytesDown(record, 7, 2).c_str(),
                            HexBytesDown(record, 13, 8).c_str()));
}

// --- Variable fields ----------------------------------------------------------------------

int32_t LinkPort::UsesCardVfdBuffer(int32_t hub, int32_t slot, int32_t port) {
    return (card_table_.GetPortProperty(hub, slot, port) & 0x80000) != 0 &&
                   card_table_.GetCardType(hub, slot) == CT_FASTX
               ? 1
               : 0;
}

int32_t LinkPort::CardKeepingVfd(int32_t hub, int32_t slot, int32_t port,
                                 StreamEthernetCardDriver** keeper) {
    *keeper = nullptr;
    if (UsesCardVfdBuffer(hub, slot, port) == 0) {
        return 0;
    }
    CardDriver* card = nullptr;
    const int32_t usable = UsableCard(hub, slot, &card);
    if (usable < 0) {
        return usable;
    }
    *keeper = dynamic_cast<StreamEthernetCardDriver*>(card);
    return 0;
}

int32_t LinkPort::VFD(int32_t number, const ::HTVfdArgs* record, int32_t hub, int32_t slot,
                      int32_t port) {
    if (record == nullptr || number <= 0 || number > 3) {
        return rc::kBadArgument;
    }
    if (number < 3 ? record->mode != 0 && (record->range < -48 || record->range > 6)
                   : record->range < 0 || record->range > 8192) {
        return rc::kBadArgument;
    }
    if (record->mode < 0 || record->mode > 5 || record->offset < 0 ||
        record->offset > kMaxVfdOffset) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const std::string address = PortAddressText(hub, slot, port);
    if (number == 3) {
        if (record->mode != 0 && record->mode != 4) {
            return rc::kBadArgument;
        }
        const int32_t result = SendCommand(kClassChecked, "V3CONF %s %c", address.c_str(),
                                           record->mode == 0 ? 'D' : 'E');
        if (result < 0) {
            return result;
        }
        if (record->mode == 0) {
            // The card that keeps the field's bytes for its VLAN tags drops its copy.
            const int32_t first = slot != -1 ? slot : current_group_->GetFirstSlot(hub, port);
            StreamEthernetCardDriver* card = nullptr;
            const int32_t kept = first >= 0 ? CardKeepingVfd(hub, first, port, &card) : 0;
            if (kept < 0 || card == nullptr) {
                return kept;
            }
            return Done(card->SetVfdBuffer(port, 0, 0, nullptr, 0, 0));
        }
        if (record->count > 0 && record->data != nullptr) {
            return Done(SendVfd3Buffer(hub, slot, port, record));
        }
        return 0;
    }
    const char letter = kVfdModeLetters[record->mode];
    if (letter == '\0') {
        return rc::kBadArgument;
    }
    const bool counted = letter == 'I' || letter == 'D';
    if (counted && (record->count < 0 || record->count > kMaxCycleCount)) {
        return rc::kBadArgument;
    }
    if (record->range == 0 && record->mode != 0) {
        return rc::kBadArgument;
    }
    const uint32_t range = record->range < 0    ? 0x8000u + static_cast<uint32_t>(-record->range)
                           : record->range == 0 ? 1u
                                                : static_cast<uint32_t>(record->range);
    const VfdWords& words = kVfdWords[number - 1];
    int32_t result = SendCommand(kClassUnchecked, "%s %s %" PRIX32 " %c", words.conf,
                                 address.c_str(), range, letter);
    if (result < 0) {
        return result;
    }
    if (record->data == nullptr && record->mode != 0) {
        return rc::kBadArgument;
    }
    if (record->data != nullptr) {
        result = SendCommand(kClassUnchecked, "%s %s %s", words.data, address.c_str(),
                             HexBytesDown(record->data, 5, 0).c_str());
    }
    if (result >= 0) {
        result = SendCommand(CheckedClass(), "%s %s %" PRIX32, words.off, address.c_str(),
                             static_cast<uint32_t>(record->offset));
    }
    if (result >= 0 && counted) {
        result = SendCommand(CheckedClass(), "%s %s %" PRIX32, words.repeat, address.c_str(),
                             static_cast<uint32_t>(record->count));
    }
    return Done(result);
}

int32_t LinkPort::SendVfd3Buffer(int32_t hub, int32_t slot, int32_t port,
                                 const ::HTVfdArgs* record) {
    if (record == nullptr || record->count < 0 || record->data == nullptr) {
        return rc::kBadArgument;
    }
    std::vector<uint8_t> bytes;
    StreamEthernetCardDriver* card = nullptr;
    const int32_t kept = slot != -1 ? CardKeepingVfd(hub, slot, port, &card) : 0;
    if (kept < 0) {
        return kept;
    }
    if (card != nullptr) {
        // The card keeps the field and places the port's VLAN tags inside its bytes.
        const int32_t stored =
            card->SetVfdBuffer(port, record->offset, record->range, record->data, record->count, 1);
        if (stored < 0) {
            return stored;
        }
        bytes.resize(static_cast<size_t>(StreamEthernetCardDriver::kVfdBytes) + 4);
        const int32_t count =
            card->GetVfdBytes(port, bytes.data(), static_cast<int32_t>(bytes.size()));
        if (count < 0) {
            return count;
        }
        bytes.resize(static_cast<size_t>(count));
    } else {
        bytes.reserve(static_cast<size_t>(record->count) + 4);
        for (int32_t i = 0; i < record->count; ++i) {
            bytes.push_back(static_cast<uint8_t>(record->data[i] & 0xFF));
        }
    }
    const uint32_t h = static_cast<uint32_t>(hub), s = static_cast<uint32_t>(slot),
                   p = static_cast<uint32_t>(port);
    int32_t result =
        SendCommand(CheckedClass(), "V3LEN %" PRIX32 " %" PRIX32 " %" PRIX32 " %" PRIX32, h, s, p,
                    static_cast<uint32_t>(record->range));
    if (result >= 0) {
        result = SendCommand(CheckedClass(), "V3OFF %" PRIX32 " %" PRIX32 " %" PRIX32 " %" PRIX32,
                             h, s, p, static_cast<uint32_t>(record->offset));
    }
    if (result >= 0) {
        const int32_t no_reply =
            CheckedClass() == kClassChecked ? kClassCheckedNoReply : kClassUncheckedNoReply;
        result =
            SendCommand(no_reply, "V3BUF %s %" PRIX32, PortAddressText(hub, slot, port).c_str(),
                        static_cast<uint32_t>(bytes.size()));
    }
    if (result >= 0) {
        result = SendHexRecords(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    return result;
}

int32_t LinkPort::SendHexRecords(const uint8_t* bytes, int32_t count) {
    std::vector<int32_t> values(bytes, bytes + count);
    return SendHexRecords(values.data(), count, 0, true, true);
}

// --- Token ring and VG --------------------------------------------------------------------

int32_t LinkPort::CheckLineCommand(const void* record, bool values_good, char letter, int32_t hub,
                                   int32_t slot, int32_t port) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    if (cards_identified_ == 0) {
        return rc::kFull;
    }
    if (!values_good) {
        return rc::kBadArgument;
    }
    if (slot != -1 && card_table_.GetPortTypeChar(hub, slot, port) != letter) {
        return rc::kNotSupported;
    }
    return CheckRemote();
}

int32_t LinkPort::SetTokenRingProperty(const int32_t* record, int32_t hub, int32_t slot,
                                       int32_t port) {
    const int32_t checked =
        CheckLineCommand(record, record != nullptr && AllFlags(record, 4), 'T', hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    std::string text = record[0] == 1 ? "10 " : "4  ";
    text += record[1] == 1 ? "Y " : "N ";
    text += record[2] == 1 ? "F " : "H ";
    text += record[3] == 1 ? "D " : "M ";
    const int32_t result = SendCommand(CheckedClass(), "TRC %s %s",
                                       PortAddressText(hub, slot, port).c_str(), text.c_str());
    if (result >= 0 && slot != -1) {
        card_table_.SetPortSpeed(hub, slot, port, record[0] == 1 ? kSpeed16Mhz : kSpeed4Mhz);
    }
    return result;
}

int32_t LinkPort::SetTokenRingAdvancedControl(const int32_t* record, int32_t hub, int32_t slot,
                                              int32_t port) {
    const int32_t checked = CheckLineCommand(record, true, 'T', hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const std::string address = PortAddressText(hub, slot, port);
    int32_t result = 0;
    if (record[0] != 0) {
        result = SendCommand(CheckedClass(), "TRH %s %" PRIX32 " %" PRIX32, address.c_str(),
                             static_cast<uint32_t>(record[1]), static_cast<uint32_t>(record[2]));
    }
    if (result >= 0) {
        result =
            SendCommand(CheckedClass(), "TRI %s %s", address.c_str(), record[3] != 0 ? "E" : "D");
    }
    if (result >= 0) {
        result = SendCommand(
            CheckedClass(), "TRA %s %s %" PRIX32 " %" PRIX32 " %" PRIX32, address.c_str(),
            record[4] != 0 ? "E" : "D", static_cast<uint32_t>(record[5]) & 0xFF,
            static_cast<uint32_t>(record[6]) & 0xFF, static_cast<uint32_t>(record[7]) & 0xFF);
    }
    return result;
}

int32_t LinkPort::SetTokenRingErrors(int32_t count, int32_t flags, int32_t hub, int32_t slot,
                                     int32_t port) {
    const int32_t checked =
        CheckLineCommand(&count, count >= 0 && count <= 1024, 'T', hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const bool on = count != 0;
    return SendCommand(CheckedClass(), "TRE %s %s %" PRIX32 " %" PRIX32,
                       PortAddressText(hub, slot, port).c_str(), on ? "Y" : "N",
                       on ? static_cast<uint32_t>(count) : 0u,
                       on ? static_cast<uint32_t>(flags) & 0x3F : 0u);
}

int32_t LinkPort::SetTokenRingLLC(const int32_t* record, int32_t hub, int32_t slot, int32_t port) {
    const bool good =
        record != nullptr && (record[0] == 0 || (record[0] == 1 && AllBytes(record, 1, 2) &&
                                                 (record[3] == 0 || record[3] == 1)));
    const int32_t checked = CheckLineCommand(record, good, 'T', hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    return SendCommand(CheckedClass(), "TRL %s %s %" PRIX32 " %" PRIX32 " %s",
                       PortAddressText(hub, slot, port).c_str(), record[0] != 0 ? "Y" : "N",
                       static_cast<uint32_t>(record[1]), static_cast<uint32_t>(record[2]),
                       record[3] != 0 ? "P" : " ");
}

int32_t LinkPort::SetTokenRingMAC(const int32_t* record, int32_t hub, int32_t slot, int32_t port) {
    const bool good = record != nullptr && (record[0] == 0 || record[0] == 1) && record[1] >= 1 &&
                      record[1] <= 254 && record[14] >= 1 && record[14] <= 340 &&
                      (record[15] == 64 || (record[15] >= 1 && record[15] <= 6));
    const int32_t checked = CheckLineCommand(record, good, 'T', hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    return SendCommand(CheckedClass(), "TRM %s %s %" PRIX32 " %s %s %" PRIX32 " %" PRIX32,
                       PortAddressText(hub, slot, port).c_str(), record[0] != 0 ? "Y" : "N",
                       static_cast<uint32_t>(record[1]), HexBytesUp(record + 2, 6).c_str(),
                       HexBytesUp(record + 8, 6).c_str(), static_cast<uint32_t>(record[14]),
                       static_cast<uint32_t>(record[15]));
}

int32_t LinkPort::SetTokenRingSrcRouteAddr(int32_t flag, const int32_t* route, int32_t hub,
                                           int32_t slot, int32_t port) {
    const int32_t checked = CheckLineCommand(route, true, 'T', hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    return SendCommand(CheckedClass(), "TRS %s %s %s", PortAddressText(hub, slot, port).c_str(),
                       flag != 0 ? "Y" : "N", HexBytesUp(route, 32).c_str());
}

int32_t LinkPort::SetVGProperty(const int32_t* record, int32_t hub, int32_t slot, int32_t port) {
    const int32_t checked =
        CheckLineCommand(record, record != nullptr && AllFlags(record, 3), 'V', hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const std::string address = PortAddressText(hub, slot, port);
    int32_t result =
        SendCommand(CheckedClass(), "VEM %s %c", address.c_str(), record[0] != 0 ? 'M' : 'E');
    if (result >= 0) {
        result =
            SendCommand(CheckedClass(), "VPP %s %c", address.c_str(), record[1] != 0 ? 'E' : 'D');
    }
    if (result >= 0) {
        result =
            SendCommand(CheckedClass(), "VET %s %c", address.c_str(), record[2] != 0 ? 'T' : 'E');
    }
    return result;
}

} // namespace qvtbx
