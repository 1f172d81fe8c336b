// Per-port text commands of a link: the commands that configure, run, clear and read one port
// of a card that the link drives with the controller's text commands. Every operation checks
// its arguments and the port, writes the port's address into its commands and, for reads,
// parses the controller's reply into the caller's record.
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link/reply_reader.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qvtbx {
namespace {

constexpr int32_t kMaxPattern = 2044;
constexpr int32_t kMaxBurst = 0xFFFFFF;
constexpr int32_t kRecordBytes = 32;
constexpr int32_t kTokenRingNotReady = -22;
constexpr int32_t kTokenRingReadyWaitMs = 250;

// Position (from 1) of each counter word's value in the controller's "coun" reply.
constexpr int kCountPositions[9] = {2, 1, 6, 8, 9, 3, 7, 4, 5};
// Enhanced-counter values read back for the token-ring counter words, counts then rates.
constexpr int kTokenRingCounts[9] = {3, 0, 10, 5, 4, 6, 7, 9, 8};
constexpr int kTokenRingRates[9] = {0, 3, 6, 9, 8, 10, 7, 5, 4};

// The WAN cards' counters: a port information structure (line card models) or the link
// information of a frame-relay port, and the byte offset of the 32-bit value behind each
// counter word (-1: the word stays 0).
struct WanCounterSource {
    int32_t iType2, iType3, iType4;
    int32_t size;
    std::array<int32_t, 18> offsets;
};
constexpr WanCounterSource kWanPortInfo{
    0, 1, 0, 188, {20, 116, -1, 32, 24, -1, -1, -1, -1, 104, 8, -1, -1, -1, -1, -1, 16, 12}};
constexpr WanCounterSource kFrLinkInfo{
    0, 0, 0, 280, {36, 140, -1, 48, 40, -1, 60, -1, -1, 120, 4, -1, -1, -1, -1, 28, 16, 8}};
constexpr int32_t kWanPortInfoModels[] = {CM_Lambda_630A, CM_Lambda_620A, CM_Lambda_610A};

constexpr const char* kTransmitModeLetters[] = {"C", "B", "M", "N", "E"};
constexpr const char* kRunWords[] = {"STOP", "STEP", "START"};

// Fields of the counter and capture replies: split at blanks and line ends.
constexpr FieldSeparators kPieceSeparators(" \r\n");
// The counter reply: its name, the port address and nine counters.
constexpr size_t kCounterReplyFields = 13;
// The capture-counter reply: its name, the port address, the two masks, then one value for each
// bit set in them.
constexpr size_t kCaptureReplyHead = 6;
constexpr size_t kCaptureReplyFields = kCaptureReplyHead + 64;

} // namespace

int32_t LinkPort::PortCardType(int32_t hub, int32_t slot, int32_t port) {
    int32_t card_type = 0;
    if (card_table_.PortInfo().GetCardType(&card_type, hub, slot, port) != 0 && card_type != 0) {
        return card_type;
    }
    CardDriver* card = card_table_.FindCard(hub, slot);
    return card != nullptr && port >= 0 && port < card->GetPortCount() ? card->GetCardType() : 0;
}

int32_t LinkPort::UsesStructurePath(int32_t hub, int32_t slot, int32_t port) {
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    CardDriver* card = card_table_.FindCard(hub, slot);
    return card != nullptr && card->GetStatus() == 0 ? card->UsesStructurePath(port) : 0;
}

int32_t LinkPort::DispatchToCard(int32_t hub, int32_t slot, int32_t port, int32_t code, void* first,
                                 void* second, void* third) {
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    CardDriver* card = card_table_.FindCard(hub, slot);
    if (card == nullptr) {
        return rc::kNoSuchPort;
    }
    if (card->GetStatus() != 0) {
        return rc::kCardUnusable;
    }
    return card->HandleHTCommand(port, code, first, second, third);
}

int32_t LinkPort::CheckedClass() const {
    return command_check_mode_ != 0 ? kClassChecked : kClassUnchecked;
}

std::string LinkPort::PortAddressText(int32_t hub, int32_t slot, int32_t port) {
    // Slot -1 addresses the current group's cell of that hub and port number.
    return slot == -1 ? current_group_->GetCellAddressText(hub, port)
                      : FormatHubSlotPort(hub, slot, port);
}

int32_t LinkPort::UsableCard(int32_t hub, int32_t slot, CardDriver** card) {
    *card = card_table_.FindCard(hub, slot);
    if (*card == nullptr) {
        return rc::kNoSuchPort;
    }
    return (*card)->GetStatus() != 0 ? rc::kCardUnusable : 0;
}

int32_t LinkPort::CheckPortCommand(int32_t hub, int32_t slot, int32_t port) {
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    if (slot != -1) {
        const int32_t type = PortCardType(hub, slot, port);
        if (type == CT_NOT_PRESENT) {
            return rc::kNoSuchPort;
        }
        if (type == CT_PASSIVE) {
            return rc::kNotSupported;
        }
    }
    return CheckRemote();
}

int32_t LinkPort::ClearPort(int32_t hub, int32_t slot, int32_t port) {
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const int32_t result =
        SendCommand(kClassChecked, "CLEAR %s", PortAddressText(hub, slot, port).c_str());
    return result < 0 ? result : 0;
}

// --- Counters and status ------------------------------------------------------------------

int32_t LinkPort::GetCounters(uint32_t* record, int32_t hub, int32_t slot, int32_t port) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    // Read before discovery has finished, the counters would be stale or missing: the read
    // reports it instead of answering with the record untouched.
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const int32_t type = PortCardType(hub, slot, port);
    if (type == CT_TOKENRING) {
        for (int32_t kind = 0; kind < 2; ++kind) {
            uint32_t enhanced[68] = {};
            enhanced[0] = static_cast<uint32_t>(kind);
            enhanced[2] = 0x7FF;
            if (GetEnhancedCounters(enhanced, hub, slot, port) < 0) {
                return rc::kBadReply;
            }
            const int* source = kind == 0 ? kTokenRingCounts : kTokenRingRates;
            for (int word = 0; word < 9; ++word) {
                record[kind * 9 + word] = enhanced[4 + source[word]];
            }
        }
        return 0;
    }
    if (type == CT_WAN_FRAME_RELAY) {
        return GetWanCounters(record, hub, slot, port);
    }
    const char* words[2] = {"COUNT", "RATE"};
    const char* replies[2] = {"coun", "rate"};
    for (int32_t part = 0; part < 2; ++part) {
        const int32_t result = SendCommand(kClassChecked, "%s %s", words[part],
                                           PortAddressText(hub, slot, port).c_str());
        if (result < 0) {
            return result;
        }
        std::array<std::string_view, kCounterReplyFields> pieces;
        uint32_t echo[3] = {};
        bool good = ReadFields(reply_, kPieceSeparators, pieces) == pieces.size() &&
                    pieces[0] == replies[part];
        for (size_t i = 0; good && i < 3; ++i) {
            good = ReadHexField(pieces[i + 1], echo[i]);
        }
        for (int value = 0; good && value < 9; ++value) {
            uint32_t read = 0;
            good = ReadHexField(pieces[static_cast<size_t>(value) + 4], read);
            const int word = part == 0 ? 0 : 9;
            if (good) {
                if (part == 0) {
                    for (int w = 0; w < 9; ++w) {
                        if (kCountPositions[w] == value + 1) {
                            record[w] = read;
                        }
                    }
                } else {
                    record[word + value] = read;
                }
            }
        }
        if (!good || echo[0] != static_cast<uint32_t>(hub) ||
            echo[1] != static_cast<uint32_t>(slot) || echo[2] != static_cast<uint32_t>(port)) {
            return rc::kBadReply;
        }
    }
    return 0;
}

int32_t LinkPort::GetWanCounters(uint32_t* record, int32_t hub, int32_t slot, int32_t port) {
    int32_t model = 0;
    if (card_table_.PortInfo().GetCardModel(&model, hub, slot, 0) == 0 || model == 0) {
        return 0;
    }
    const bool line_card = std::find(std::begin(kWanPortInfoModels), std::end(kWanPortInfoModels),
                                     model) != std::end(kWanPortInfoModels);
    const WanCounterSource& source = line_card ? kWanPortInfo : kFrLinkInfo;
    std::vector<uint8_t> info(static_cast<size_t>(source.size));
    const int32_t iType = line_card ? int32_t{WN_PORT_INFO} : int32_t{FR_LINK_INFO};
    if (GetStructure(iType, source.iType2, source.iType3, source.iType4, info.data(), source.size,
                     hub, slot, port) < 0) {
        return rc::kBadReply;
    }
    for (size_t word = 0; word < source.offsets.size(); ++word) {
        const int32_t offset = source.offsets[word];
        record[word] = 0;
        if (offset >= 0) {
            std::memcpy(&record[word], info.data() + offset, sizeof record[word]);
        }
    }
    return 0;
}

int32_t LinkPort::GetEnhancedCounters(uint32_t* record, int32_t hub, int32_t slot, int32_t port) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const int32_t type = PortCardType(hub, slot, port);
    record[1] = static_cast<uint32_t>(type);
    if (type == CT_NOT_PRESENT) {
        return rc::kNoSuchPort;
    }
    if (type == CT_PASSIVE) {
        return rc::kNotSupported;
    }
    record[2] &= 0x7FF;
    uint32_t mask2 = 0;
    switch (type) {
    case CT_ACTIVE:
    case CT_FASTX:
        mask2 = (card_table_.GetPortProperty(hub, slot, port) & 0x100) != 0 ? 0x1FFF : 0;
        break;
    case CT_TOKENRING:
        mask2 = 0x1FFFFF;
        break;
    case CT_VG:
        mask2 = 0xF;
        break;
    case CT_ATM:
        mask2 = 0x7FFFF;
        break;
    default:
        break;
    }
    record[3] &= mask2;
    const char* word = record[0] == 0 ? "MCO" : "MRA";
    const int32_t result =
        SendCommand(kClassChecked, "%s %s %" PRIx32 " %" PRIx32, word,
                    PortAddressText(hub, slot, port).c_str(), record[2], record[3]);
    if (result < 0) {
        return result;
    }
    std::array<std::string_view, kCaptureReplyFields> pieces;
    const size_t piece_count = ReadFields(reply_, kPieceSeparators, pieces);
    uint32_t echo[5] = {};
    bool good = piece_count >= kCaptureReplyHead && EqualsNoCase(pieces[0], word);
    for (size_t i = 0; good && i < 5; ++i) {
        good = ReadHexField(pieces[i + 1], echo[i]);
    }
    if (!good || echo[0] != static_cast<uint32_t>(hub) || echo[1] != static_cast<uint32_t>(slot) ||
        echo[2] != static_cast<uint32_t>(port) || echo[3] != record[2] || echo[4] != record[3]) {
        return rc::kBadReply;
    }
    size_t next = kCaptureReplyHead;
    for (int32_t half = 0; half < 2; ++half) {
        const uint32_t mask = record[2 + half];
        for (int32_t bit = 0; bit < 32; ++bit) {
            if ((mask & (1u << bit)) == 0) {
                continue;
            }
            if (next >= piece_count || !ReadHexField(pieces[next++], record[4 + half * 32 + bit])) {
                return rc::kBadReply;
            }
        }
    }
    return 0;
}

int32_t LinkPort::GetEnhancedStatus(uint32_t* word, int32_t hub, int32_t slot, int32_t port) {
    if (word == nullptr) {
        return rc::kBadArgument;
    }
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const int32_t type = card_table_.GetCardType(hub, slot);
    if (type == CT_NOT_PRESENT) {
        return rc::kNoSuchPort;
    }
    if (type == CT_PASSIVE) {
        return rc::kNotSupported;
    }
    const int32_t result =
        SendCommand(kClassChecked, "LES %s", PortAddressText(hub, slot, port).c_str());
    if (result < 0) {
        return result;
    }
    // "%15s %x %x %x": the name, hub, slot and status word.
    char name[16] = {};
    uint32_t reply_hub = 0, reply_slot = 0, value = 0;
    ReplyReader reader(reply_);
    if (!reader.ScanWord(name, sizeof name) || !reader.ScanHex(reply_hub) ||
        !reader.ScanHex(reply_slot) || !reader.ScanHex(value) ||
        reply_hub != static_cast<uint32_t>(hub) || reply_slot != static_cast<uint32_t>(slot) ||
        !EqualsNoCase(name, "LES")) {
        return rc::kBadReply;
    }
    *word = value;
    return 0;
}

// --- Fill pattern -------------------------------------------------------------------------

int32_t LinkPort::SetRandomData(int32_t flag, int32_t hub, int32_t slot, int32_t port) {
    return SendCommand(kClassChecked, "RDA %s %c", PortAddressText(hub, slot, port).c_str(),
                       flag != 0 ? 'Y' : 'N');
}

int32_t LinkPort::SendHexRecords(const int32_t* values, int32_t count, int32_t first_address,
                                 bool wait_each, bool end_record) {
    for (int32_t at = 0; at < count; at += kRecordBytes) {
        const int32_t length = std::min(kRecordBytes, count - at);
        const uint32_t address = static_cast<uint32_t>(first_address + at) & 0xFFFF;
        uint32_t sum = static_cast<uint32_t>(length) + (address >> 8) + (address & 0xFF);
        char record[2 * kRecordBytes + 16];
        int written = std::snprintf(record, sizeof record, ":%02X%04" PRIX32 "00", length, address);
        for (int32_t i = 0; i < length; ++i) {
            const uint32_t byte = static_cast<uint32_t>(values[at + i]) & 0xFF;
            sum += byte;
            written += std::snprintf(record + written, sizeof record - static_cast<size_t>(written),
                                     "%02" PRIX32, byte);
        }
        std::snprintf(record + written, sizeof record - static_cast<size_t>(written),
                      "%02" PRIX32 "\r", (0x100 - (sum & 0xFF)) & 0xFF);
        if (wait_each) {
            const int32_t drained = WaitForPendingOutput();
            if (drained < 0) {
                return drained;
            }
        }
        const int32_t sent = SendText(record, 0, transmit_timeout_, nullptr);
        if (sent < 0) {
            return sent;
        }
    }
    return end_record ? SendLine(":00000001FF") : 0;
}

int32_t LinkPort::FillPattern(int32_t size, const int32_t* pattern, int32_t hub, int32_t slot,
                              int32_t port) {
    if (size < 0 || size > kMaxPattern) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const bool random = pattern == nullptr || size == 0;
    const int32_t rda = SetRandomData(random ? 1 : 0, hub, slot, port);
    if (rda < 0 || random) {
        return rda;
    }
    const int32_t header =
        SendCommandTimed(kClassChecked, transmit_timeout_, -1, "DFILL %s %X",
                         PortAddressText(hub, slot, port).c_str(), static_cast<uint32_t>(size));
    if (header < 0) {
        return header;
    }
    return SendHexRecords(pattern, size, 0, true, true);
}

int32_t LinkPort::ModifyFillPattern(int32_t offset, int32_t count, const int32_t* values,
                                    int32_t hub, int32_t slot, int32_t port) {
    if (offset < 0 || offset > kMaxPattern || count < 0 || count > kMaxPattern ||
        values == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const int32_t rda = SetRandomData(count == 0 ? 1 : 0, hub, slot, port);
    if (rda < 0 || count == 0) {
        return rda;
    }
    const int32_t header =
        SendCommandTimed(kClassChecked, transmit_timeout_, -1, "DFM %s %X",
                         PortAddressText(hub, slot, port).c_str(), static_cast<uint32_t>(count));
    if (header < 0) {
        return header;
    }
    const int32_t result = SendHexRecords(values, count, offset, false, true);
    return result < 0 ? result : 0;
}

// --- Transmit settings --------------------------------------------------------------------

int32_t LinkPort::TransmitMode(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    if (mode < 0 || mode > 4) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const int32_t result =
        SendCommand(CheckedClass(), "MODE %s %s", PortAddressText(hub, slot, port).c_str(),
                    kTransmitModeLetters[mode]);
    return result < 0 ? result : 0;
}

int32_t LinkPort::Burst(int32_t count, int32_t hub, int32_t slot, int32_t port) {
    if (slot != -1 && PortCardType(hub, slot, port) == CT_ATM_SIGNALING) {
        return 0;
    }
    if (count < 0 || count > kMaxBurst) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    int32_t result =
        SendCommand(CheckedClass(), "BURST %s %" PRIX32, PortAddressText(hub, slot, port).c_str(),
                    static_cast<uint32_t>(count));
    if (result >= 0) {
        result = SendCommand(kClassChecked, "MODE %s %s", PortAddressText(hub, slot, port).c_str(),
                             count == 0 ? "C" : "B");
    }
    return result < 0 ? result : 0;
}

namespace {
// Burst counts above 0xFFFFFF are taken only by the multi-layer cards.
bool TakesLargeBursts(int32_t model_code) {
    return model_code == CM_Kappa_430 || model_code == CM_Kappa_420A;
}
} // namespace

int32_t LinkPort::SendPortValue(const char* word, int32_t value, int32_t low, int32_t high,
                                int32_t hub, int32_t slot, int32_t port) {
    if (value < low || value > high) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const int32_t result =
        SendCommand(CheckedClass(), "%s %s %" PRIX32, word,
                    PortAddressText(hub, slot, port).c_str(), static_cast<uint32_t>(value));
    return result < 0 ? result : 0;
}

int32_t LinkPort::BurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port) {
    const bool large = slot != -1 && TakesLargeBursts(card_table_.GetCardModel(hub, slot));
    return SendPortValue("BURST", count, 0, large ? INT32_MAX : kMaxBurst, hub, slot, port);
}

int32_t LinkPort::MultiBurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port) {
    const bool large = slot != -1 && TakesLargeBursts(card_table_.GetCardModel(hub, slot));
    return SendPortValue("MBC", count, 0, large ? INT32_MAX : kMaxBurst, hub, slot, port);
}

int32_t LinkPort::Align(int32_t bits, int32_t hub, int32_t slot, int32_t port) {
    return SendPortValue("ALG", bits, 0, 7, hub, slot, port);
}

int32_t LinkPort::Dribble(int32_t bits, int32_t hub, int32_t slot, int32_t port) {
    return SendPortValue("DRB", bits, 0, 7, hub, slot, port);
}

int32_t LinkPort::CRC(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    if (mode < 0 || mode > 7) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const int32_t model = slot != -1 ? card_table_.GetCardModel(hub, slot) : 0;
    const char* letter = "Y";
    if (mode == 0) {
        letter = "N";
    } else if (mode == 2 && (model == CM_Eta_670 || model == CM_Eta_650)) {
        letter = "O";
    }
    const int32_t result =
        SendCommand(CheckedClass(), "CRC %s %s", PortAddressText(hub, slot, port).c_str(), letter);
    return result < 0 ? result : 0;
}

int32_t LinkPort::Symbol(int32_t flag, int32_t hub, int32_t slot, int32_t port) {
    if (flag != 0 && flag != 1) {
        return rc::kBadArgument;
    }
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    if (slot != -1) {
        const int32_t type = PortCardType(hub, slot, port);
        if (type != CT_FASTX) {
            return type == CT_NOT_PRESENT ? rc::kNoSuchPort : rc::kNotSupported;
        }
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const int32_t result =
        SendCommand(CheckedClass(), "SYM %s %c", PortAddressText(hub, slot, port).c_str(),
                    flag != 0 ? 'Y' : 'N');
    return result < 0 ? result : 0;
}

int32_t LinkPort::CollisionBackoffAggr(int32_t value, int32_t hub, int32_t slot, int32_t port) {
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    if (value < 0 || value > 10) {
        return rc::kBadArgument;
    }
    const std::string address = PortAddressText(hub, slot, port);
    const int32_t result = value == 0 ? SendCommand(CheckedClass(), "CBA %s", address.c_str())
                                      : SendCommand(CheckedClass(), "CBA %s %X", address.c_str(),
                                                    static_cast<uint32_t>(value));
    return result < 0 ? result : 0;
}

int32_t LinkPort::DataLength(int32_t length, int32_t hub, int32_t slot, int32_t port) {
    if (length < 0 || length > 8191) {
        return rc::kBadArgument;
    }
    const int32_t checked = CheckPortCommand(hub, slot, port);
    if (checked < 0) {
        return checked;
    }
    const std::string address = PortAddressText(hub, slot, port);
    int32_t result = 0;
    if (length == 0) {
        result = SendCommand(CheckedClass(), "RLEN %s Y", address.c_str());
    } else {
        result = SendCommand(CheckedClass(), "RLEN %s N", address.c_str());
        if (result >= 0) {
            result = SendCommand(CheckedClass(), "LENGTH %s %X", address.c_str(),
                                 static_cast<uint32_t>(length));
        }
    }
    return result < 0 ? result : 0;
}

// --- Runs ---------------------------------------------------------------------------------

int32_t LinkPort::Run(int32_t action, int32_t hub, int32_t slot, int32_t port) {
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    const int32_t type = PortCardType(hub, slot, port);
    if (type == CT_NOT_PRESENT) {
        return rc::kNoSuchPort;
    }
    if (type == CT_PASSIVE) {
        return rc::kNotSupported;
    }
    if (type == CT_TOKENRING) {
        const int32_t ready = WaitTokenRingReady(hub, slot, port);
        if (ready < 0) {
            return ready;
        }
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const int32_t committed = CommitPendingSettings();
    if (committed < 0) {
        return committed;
    }
    if (action < 0 || action > 2) {
        return rc::kBadArgument;
    }
    const int32_t result = SendCommand(kClassChecked, "%s %s", kRunWords[action],
                                       PortAddressText(hub, slot, port).c_str());
    return result < 0 ? result : 0;
}

int32_t LinkPort::WaitTokenRingReady(int32_t hub, int32_t slot, int32_t port) {
    uint32_t status = 0;
    GetEnhancedStatus(&status, hub, slot, port);
    for (int32_t tries = 0; (status & 0x10000) == 0 && tries < 25; ++tries) {
        IdleWait(kTokenRingReadyWaitMs);
        GetEnhancedStatus(&status, hub, slot, port);
    }
    return (status & 0x10000) == 0 ? kTokenRingNotReady : 0;
}

int32_t LinkPort::SetSeparateHubCommandsMode(int32_t mode) {
    const int32_t previous = separate_hub_commands_;
    if (mode >= 3) {
        // Only meaningful when every open link can synchronise; the export checks all links.
        separate_hub_commands_ = mode == 3 ? 3 : 1;
    } else {
        separate_hub_commands_ = mode > 0 ? mode : 0;
    }
    return previous;
}

} // namespace qvtbx
