// Card discovery of a text link: the controller names the card of every hub and slot in its
// WHO replies; each card found gets its driver in the card table, its ports join the link's
// port set, and the per-port information table records model, type and property word. Also
// the hub LED read that discovery and the keep-alive use, and the synchronisation class query.
#include "base/result_codes.h"
#include "catalogue/constant_table.h"
#include "catalogue/qvtbx_constants.h"
#include "link/card_model_table.h"
#include "link/link_port.h"
#include "link/reply_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qvtbx {
namespace {

constexpr int32_t kMultiUserFirmware = 650;
constexpr int32_t kSyncFirmware = 612;
constexpr char kPortLetters[] = "APFTVMSGWN";
// Slots whose LED words one hub LED read can take, and the bits kept of each word.
constexpr size_t kMostLedWords = 32;
constexpr uint32_t kLedWordMask = 0x3FF;

// The identification text as refined by the slot's status bits.
std::string RefineHardwareId(std::string_view text, uint32_t status) {
    if (text == "Omega-450" && (status & 0x2000) != 0) {
        return (status & 0x4000) != 0 ? "Omega-460B" : "Omega-460A";
    }
    if (text == "Theta-750" && (status & 0x80000) != 0) {
        return "Theta-760";
    }
    return std::string(text);
}

struct SyncReply {
    const char* text;
    int32_t sync_class;
};
constexpr SyncReply kSyncReplies[] = {
    {"\r\nGPS MASTER\r\n", 1},
    {"\r\nINVALID GPS SLAVE\r\n", 2},
    {"\r\nMASTER\r\n", 3},
    {"\r\nSLAVE\r\n", 4},
};

// "CARD %x %x %x %x": the address echoed and the answer of a reservation change.
bool ReadCardReply(const char* reply, uint32_t (&fields)[4]) {
    uint32_t* const places[] = {&fields[0], &fields[1], &fields[2], &fields[3]};
    ReplyReader reader(reply);
    return reader.ScanLiteral("CARD") && reader.ScanHexFields(places);
}

} // namespace

int32_t LinkPort::ExchangeRaw(const char* text) {
    reply_[0] = '\0';
    const int32_t result = SendText(text, 0, transmit_timeout_, nullptr);
    return result < 0 ? result : ReceiveText(reply_, kIoBufferSize, receive_timeout_, kPrompt);
}

int32_t LinkPort::ReadHubLEDs(int32_t hub, uint32_t* words, int32_t count) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (hub < 0 || hub >= GetMaxHubs()) {
        return rc::kBadArgument;
    }
    const int32_t result =
        SendCommand(kClassChecked, "LED %s", FormatHubSlotPort(hub, 0, 0).c_str());
    if (result < 0) {
        return result;
    }
    // One pass over the reply: "LED", the hub, then the words, split at blanks, tabs and line
    // feeds; each field reads as hexadecimal up to its first character that is not a digit.
    ReplyReader reader(reply_);
    constexpr FieldSeparators kSeparators(" \t\n");
    uint32_t reply_hub = 0;
    if (!EqualsNoCase(reader.NextField(kSeparators), "led") ||
        !ReadHexField(reader.NextField(kSeparators), reply_hub) ||
        reply_hub >= static_cast<uint32_t>(GetMaxHubs()) ||
        reply_hub != static_cast<uint32_t>(hub)) {
        return rc::kBadReply;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadHexField(reader.NextField(kSeparators), words[i])) {
            return rc::kBadReply;
        }
    }
    return result;
}

int32_t LinkPort::GetHubLEDs(int32_t hub, int32_t* words) {
    if (words == nullptr) {
        return rc::kBadArgument;
    }
    // The work buffer lives on the stack: a status query allocates nothing.
    std::array<uint32_t, kMostLedWords> read{};
    const int32_t slots = GetMaxSlots();
    if (slots < 0 || static_cast<size_t>(slots) > read.size()) {
        return rc::kNoMemory;
    }
    const int32_t result = ReadHubLEDs(hub, read.data(), slots);
    for (int32_t i = 0; i < slots; ++i) {
        words[i] = static_cast<int32_t>(read[static_cast<size_t>(i)] & kLedWordMask);
    }
    return result;
}

int32_t LinkPort::RecordPortIdentity(const char* hardware_id, uint32_t property, uint32_t status,
                                     int32_t hub, int32_t slot) {
    const CardModelRow* row = FindCardModelById(RefineHardwareId(hardware_id, status));
    if (row == nullptr || row->model_code == 0) {
        return rc::kNoSuchPort;
    }
    PortInfoTable& cells = card_table_.PortInfo();
    for (int32_t port = 0; port < PortsOfModel(row->model_code); ++port) {
        if (cells.AllocatePort(hub, slot, port) == 0) {
            return rc::kNoSuchPort;
        }
        cells.SetCardModel(row->model_code, hub, slot, port);
        cells.SetCardType(LookupCardType(row->model_code), hub, slot, port);
        cells.SetPropertyWord(property, 0, GetProtocolKind(), hub, slot, port);
    }
    return 0;
}

int32_t LinkPort::EnterCard(const char* hardware_id, uint32_t property, uint32_t status,
                            int32_t hub, int32_t slot) {
    const CardModelRow* row = FindCardModelById(RefineHardwareId(hardware_id, status));
    if (row == nullptr) {
        return rc::kNoSuchPort;
    }
    const int32_t added = card_table_.AddCard(row->model_code, hub, slot);
    if (added < 0) {
        return added;
    }
    card_table_.SetCardFlags(property, hub, slot);
    const int32_t card_type = card_table_.GetCardType(hub, slot);
    for (int32_t port = 0; port < PortsOfModel(row->model_code); ++port) {
        card_table_.SetPortProperty(hub, slot, port, property);
        const int32_t joined = port_set_->Add(hub, slot, port, card_type);
        if (joined < 0) {
            return joined;
        }
    }
    CardDriver* card = card_table_.FindCard(hub, slot);
    card->ReadCardInfo();
    card->Setup();
    RetagByCapability(hub, slot);
    return 0;
}

void LinkPort::RetagByCapability(int32_t hub, int32_t slot) {
    // ATM cards whose capability record has bit 0 set at offset 20 are the later models.
    constexpr struct {
        int32_t model;
        int32_t retagged;
    } kRetags[] = {
        {CM_Zeta_520, CM_Zeta_520C}, {CM_Zeta_510, CM_Zeta_510B}, {CM_Zeta_500, CM_Zeta_500B}};
    constexpr int32_t kCapabilitySize = 28, kFlagsOffset = 20;
    for (const auto& retag : kRetags) {
        if (card_table_.GetCardModel(hub, slot) != retag.model) {
            continue;
        }
        std::array<uint8_t, kCapabilitySize> record{};
        if (GetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, record.data(), kCapabilitySize, hub, slot,
                         0) > 0) {
            uint16_t flags = 0;
            std::memcpy(&flags, record.data() + kFlagsOffset, sizeof flags);
            if ((flags & 1u) != 0) {
                card_table_.SetCardModel(hub, slot, retag.retagged);
            }
        }
    }
}

int32_t LinkPort::ParseWhoReply(const char* text, const std::vector<uint32_t>& status_words) {
    // The entries "AH FOUND hub slot port letter [property id]", split at CR, LF and blank. The
    // cards entered send commands of their own, whose replies overwrite the reply buffer: the
    // entries are read from a copy.
    constexpr FieldSeparators kSeparators("\r\n ");
    const std::string entries(text);
    ReplyReader reader(entries);
    auto take = [&](std::string_view& token) {
        token = reader.NextField(kSeparators);
        return !token.empty();
    };
    std::string_view token;
    while (take(token)) {
        uint32_t found_hub = 0, slot = 0, port = 0, property = 0;
        std::string_view letter, hardware_id;
        const bool header = token == "AH" && take(token) && token == "FOUND";
        const bool address =
            header && take(token) && ReadHexField(token, found_hub) &&
            found_hub < static_cast<uint32_t>(GetMaxHubs()) && take(token) &&
            ReadHexField(token, slot) && slot < static_cast<uint32_t>(GetMaxSlots()) &&
            take(token) && ReadHexField(token, port) && port < static_cast<uint32_t>(GetMaxPorts());
        if (!address || !take(letter) || std::strchr(kPortLetters, letter[0]) == nullptr) {
            return rc::kFull;
        }
        if (letter[0] == 'N') {
            continue;
        }
        if (!take(token) || !ReadHexField(token, property) || !take(hardware_id)) {
            return rc::kFull;
        }
        const std::string id(hardware_id);
        const uint32_t status = status_words[slot];
        const int32_t card_hub = static_cast<int32_t>(found_hub);
        const int32_t card_slot = static_cast<int32_t>(slot);
        if (multi_user_ == 0) {
            RecordPortIdentity(id.c_str(), property, status, card_hub, card_slot);
        }
        EnterCard(id.c_str(), property, status, card_hub, card_slot);
    }
    return 0;
}

int32_t LinkPort::DiscoverCards() {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    int32_t level = 0;
    if (std::strlen(firmware_version_.data()) > 5 &&
        std::sscanf(firmware_version_.data() + 5, "%03d", &level) != 1) {
        level = 0;
    }
    level %= 1000;
    if (level < kMultiUserFirmware) {
        multi_user_ = 0;
        reservation_mode_ = 1;
    } else {
        multi_user_ = 1;
        const int32_t result = ExchangeRaw("OPMODE\r\n");
        if (result < 0) {
            return result;
        }
        int32_t mode = -1;
        ReplyReader reader(reply_);
        if (reader.ScanLiteral("OPMODE") && reader.ScanSigned(mode) && mode == 0) {
            reservation_mode_ = 1;
            multi_user_ = 0;
        }
    }
    if (reservation_mode_ != 1) {
        if (multi_user_ != 0) {
            IdentifyReservedSlots();
        }
        cards_identified_ = 1;
        return 0;
    }
    const int32_t slots = GetMaxSlots();
    const int32_t ports = GetMaxPorts();
    port_set_->Clear();
    const int32_t who_timeout =
        kind_ == kKindTcp ? 10 * receive_timeout_
                          : TransferTimeMs((slots + 1) * 21, GetBaud()) + slots * ports * 125;
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        std::vector<uint32_t> status_words(static_cast<size_t>(slots), 0);
        int32_t result = ReadHubLEDs(hub, status_words.data(), slots);
        if (result < 0) {
            return result;
        }
        result = SendCommandTimed(kClassChecked, transmit_timeout_, who_timeout, "WHO %s",
                                  FormatHubSlotPort(hub, 0, 0).c_str());
        if (result < 0) {
            return result;
        }
        result = ParseWhoReply(reply_, status_words);
        if (result < 0) {
            return result;
        }
    }
    if (multi_user_ != 0) {
        IdentifyReservedSlots();
    }
    cards_identified_ = 1;
    return 0;
}

int32_t LinkPort::QueryCard(int32_t hub, int32_t slot, uint32_t* property,
                            std::string* hardware_id) {
    const std::string command = "CARD " + FormatHubSlotPort(hub, slot, 0) + " 0\r\n";
    char reply[512] = {};
    if (SendText(command.c_str(), 0, transmit_timeout_, nullptr) < 0 ||
        ReceiveText(reply, sizeof reply - 1, receive_timeout_, "\r\n") < 0) {
        return rc::kNoSuchPort;
    }
    // "CARD %x %x %x 0 %127s %8x %127s %x"; every text field is read with its width so that no
    // reply overruns its buffer.
    constexpr int32_t kPropertyDigits = 8;
    uint32_t fields[3] = {}, number = 0;
    char id[128] = {}, word[128] = {};
    uint32_t* const address[] = {&fields[0], &fields[1], &fields[2]};
    ReplyReader reader(reply);
    const bool address_read = reader.ScanLiteral("CARD") && reader.ScanHexFields(address);
    reader.SkipSpace();
    if (!address_read || !reader.ScanLiteral("0") || !reader.ScanWord(word, sizeof word) ||
        !reader.ScanHex(*property, kPropertyDigits) || !reader.ScanWord(id, sizeof id) ||
        !reader.ScanHex(number)) {
        return rc::kNoSuchPort;
    }
    *hardware_id = id;
    return 0;
}

int32_t LinkPort::IdentifyReservedSlots() {
    constexpr int32_t kHubs = 4, kSlots = 20;
    std::vector<std::vector<uint32_t>> status(kHubs, std::vector<uint32_t>(kSlots, 0));
    for (int32_t hub = 0; hub < kHubs; ++hub) {
        const int32_t result = ReadHubLEDs(hub, status[static_cast<size_t>(hub)].data(), kSlots);
        if (result < 0) {
            return result;
        }
    }
    const int32_t result = ExchangeRaw("YOU\r\n");
    if (result < 0) {
        return result;
    }
    const std::string owners(reply_, strnlen(reply_, kHubs * kSlots));
    for (size_t position = 0; position < owners.size(); ++position) {
        if (owners[position] == 'E' || owners[position] == 'e') {
            continue;
        }
        const int32_t hub = static_cast<int32_t>(position) / kSlots;
        const int32_t slot = static_cast<int32_t>(position) % kSlots;
        uint32_t property = 0;
        std::string hardware_id;
        if (QueryCard(hub, slot, &property, &hardware_id) < 0) {
            return 0;
        }
        RecordPortIdentity(hardware_id.c_str(), property,
                           status[static_cast<size_t>(hub)][static_cast<size_t>(slot)], hub, slot);
    }
    return 0;
}

int32_t LinkPort::GetSlotOwnership(int32_t hub, int32_t slot) {
    if (multi_user_ == 0) {
        return card_table_.FindCard(hub, slot) != nullptr ? 1 : rc::kNoSuchPort;
    }
    if (hub < 0 || hub >= 4 || slot < 0 || slot >= 20) {
        return rc::kBadArgument;
    }
    const int32_t result = ExchangeRaw("YOU\r\n");
    if (result < 0) {
        return result;
    }
    const size_t position = static_cast<size_t>(hub * 20 + slot);
    if (strnlen(reply_, position + 1) <= position) {
        return rc::kNoSuchPort;
    }
    switch (reply_[position]) {
    case 'u':
    case 'U':
        return 2;
    case 'y':
    case 'Y':
        return 1;
    case 'o':
    case 'O':
        return 0;
    default:
        return rc::kNoSuchPort;
    }
}

uint32_t LinkPort::ReadSlotStatus(int32_t hub, int32_t slot) {
    if (SendCommand(kClassChecked, "LES %x %x %x", static_cast<uint32_t>(hub),
                    static_cast<uint32_t>(slot), 0u) < 0) {
        return 0;
    }
    // "LES %x %x %x" from where "LES" first appears in the reply.
    uint32_t reply_hub = 0, reply_slot = 0, status = 0;
    const char* text = std::strstr(reply_, "LES");
    uint32_t* const fields[] = {&reply_hub, &reply_slot, &status};
    ReplyReader reader(text != nullptr ? text : "");
    if (text == nullptr || !reader.ScanLiteral("LES") || !reader.ScanHexFields(fields) ||
        reply_hub != static_cast<uint32_t>(hub) || reply_slot != static_cast<uint32_t>(slot)) {
        return 0;
    }
    return status;
}

int32_t LinkPort::ReserveSlot(int32_t hub, int32_t slot) {
    if (multi_user_ == 0) {
        return 0;
    }
    int32_t owner = GetSlotOwnership(hub, slot);
    if (owner < 0) {
        return owner;
    }
    if (owner != 2) {
        return owner == 1 ? 0 : rc::kNoSuchPort;
    }
    std::string address = FormatHubSlotPort(hub, slot, 0);
    std::string command = "CARD " + address + " 2\r\n";
    int32_t result = ExchangeRaw(command.c_str());
    uint32_t fields[4] = {};
    if (result < 0 || !ReadCardReply(reply_, fields) || fields[3] == 0) {
        return rc::kNoSuchPort;
    }
    uint32_t property = 0;
    std::string hardware_id;
    if (QueryCard(hub, slot, &property, &hardware_id) < 0) {
        return rc::kNoSuchPort;
    }
    const uint32_t status = ReadSlotStatus(hub, slot);
    // A log-in whose discovery ran in reservation mode 1 entered every card of the chassis,
    // this one too: that card is kept, not entered a second time.
    const bool entered_before = card_table_.FindCard(hub, slot) != nullptr;
    if (!entered_before) {
        const int32_t entered = EnterCard(hardware_id.c_str(), property, status, hub, slot);
        if (entered < 0) {
            return entered;
        }
    }
    RecordPortIdentity(hardware_id.c_str(), property, status, hub, slot);
    owner = GetSlotOwnership(hub, slot);
    if (owner == 1) {
        return 0;
    }
    // The controller does not show the slot as ours: the card entry made here is undone and the
    // reservation reported as failed.
    if (!entered_before) {
        DropSlotPorts(hub, slot);
        card_table_.RemoveCard(hub, slot);
    }
    return owner < 0 ? owner : rc::kNoSuchPort;
}

void LinkPort::DropSlotPorts(int32_t hub, int32_t slot) {
    const int32_t ports = std::max(card_table_.GetPortCount(hub, slot), 0);
    for (int32_t port = 0; port < ports; ++port) {
        if (port_set_->Contains(hub, slot, port) == 0) {
            continue;
        }
        if (current_group_->Remove(hub, slot, port) > 0) {
            MarkGroupChanged();
        }
        port_set_->Remove(hub, slot, port);
    }
}

int32_t LinkPort::ReleaseSlot(int32_t hub, int32_t slot) {
    if (multi_user_ == 0) {
        return rc::kNotMultiUser;
    }
    const int32_t owner = GetSlotOwnership(hub, slot);
    if (owner < 0) {
        return owner;
    }
    if (owner != 1) {
        return owner == 0 ? rc::kNoSuchPort : 0;
    }
    const std::string command = "CARD " + FormatHubSlotPort(hub, slot, 0) + " 1\r\n";
    const int32_t result = ExchangeRaw(command.c_str());
    if (result < 0) {
        return result;
    }
    uint32_t fields[4] = {};
    if (!ReadCardReply(reply_, fields) || fields[3] == 0) {
        return 0;
    }
    // Released ports leave the port set whether or not they were in the current group.
    DropSlotPorts(hub, slot);
    card_table_.RemoveCard(hub, slot);
    return 0;
}

int32_t LinkPort::GetCardModel(char* name, int32_t hub, int32_t slot, int32_t port) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    int32_t model = card_table_.GetCardModel(hub, slot);
    if (model == 0) {
        card_table_.PortInfo().GetCardModel(&model, hub, slot, port);
    }
    const CardModelRow* row = model >= 0 ? FindCardModelByCode(model) : nullptr;
    const std::string_view text =
        model < 0 ? "No Card Present" : (row != nullptr ? row->model_name : "Unknown Card");
    if (name != nullptr) {
        std::snprintf(name, 25, "%.*s", static_cast<int>(text.size()), text.data());
    }
    return model;
}

int32_t LinkPort::GetCardModelName(int32_t hub, int32_t slot, int32_t port, char* name) {
    name[0] = '\0';
    const int32_t model = GetCardModel(nullptr, hub, slot, port);
    if (model < 0) {
        return model;
    }
    const char* constant = FindCardModelByCode(model) != nullptr
                               ? CardModelConstantName(model, CardModelNaming::TextLink)
                               : nullptr;
    if (constant == nullptr) {
        return rc::kNotSupported;
    }
    std::snprintf(name, 40, "%s", constant);
    return 0;
}

int32_t LinkPort::PortType(int32_t hub, int32_t slot, int32_t port) {
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    if (cards_identified_ == 0) {
        return rc::kFull;
    }
    int32_t card_type = 0;
    card_table_.PortInfo().GetCardType(&card_type, hub, slot, port);
    return card_type;
}

int32_t LinkPort::PortTypeChar(char* letter, int32_t hub, int32_t slot, int32_t port) {
    if (letter == nullptr) {
        return rc::kBadArgument;
    }
    *letter = card_table_.GetPortTypeChar(hub, slot, port);
    return *letter == 'N' ? rc::kNoSuchPort : 0;
}

int32_t LinkPort::PortProperty(uint32_t* word, int32_t hub, int32_t slot, int32_t port) {
    if (word == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t type = PortType(hub, slot, port);
    if (type < 0) {
        return type;
    }
    card_table_.PortInfo().GetPropertyWord(word, 0, GetProtocolKind(), hub, slot, port);
    return type;
}

int32_t LinkPort::PortProperties(uint32_t* words, int32_t count, int32_t hub, int32_t slot,
                                 int32_t port) {
    if (words == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t type = PortType(hub, slot, port);
    if (type < 0) {
        return type;
    }
    const int32_t kept = GetProtocolKind();
    const int32_t n = std::clamp(count, 0, kept);
    for (int32_t index = 0; index < n; ++index) {
        card_table_.PortInfo().GetPropertyWord(&words[index], index, kept, hub, slot, port);
    }
    return n;
}

int32_t LinkPort::PortAttribute(int32_t attribute, int32_t hub, int32_t slot, int32_t port) {
    std::array<uint32_t, 2> words{};
    card_table_.PortInfo().GetPropertyWord(&words[0], 0, GetProtocolKind(), hub, slot, port);
    card_table_.PortInfo().GetPropertyWord(&words[1], 1, GetProtocolKind(), hub, slot, port);
    if (attribute >= 1 && attribute <= 32) {
        return (words[0] >> (attribute - 1)) & 1u;
    }
    if (attribute >= 33 && attribute <= 64) {
        return (words[1] >> (attribute - 33)) & 1u;
    }
    return 0;
}

int32_t LinkPort::GetHubSlotPorts(char* letters) {
    if (discovery_state_ != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    if (cards_identified_ == 0) {
        return rc::kFull;
    }
    if (letters == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    for (int32_t hub = 0; hub < 4; ++hub) {
        for (int32_t slot = 0; slot < 20; ++slot) {
            for (int32_t port = 0; port < 4; ++port) {
                letters[hub * 80 + slot * 4 + port] = card_table_.GetPortTypeChar(hub, slot, port);
            }
        }
    }
    return 0;
}

int32_t LinkPort::GetCardFWVersionRecord(int32_t* record, int32_t hub, int32_t slot,
                                         int32_t /*unused*/) {
    CardDriver* card = card_table_.FindCard(hub, slot);
    return card != nullptr ? card->GetVersionInfo(record) : rc::kBadArgument;
}

int32_t LinkPort::GetCardStandardFWVersionRecord(uint8_t* record, int32_t hub, int32_t slot) {
    CardDriver* card = card_table_.FindCard(hub, slot);
    return card != nullptr ? card->GetVersionRecord(record) : rc::kBadArgument;
}

int32_t LinkPort::SyncModeFromSetting() const {
    switch (gps_mode_override_) {
    case 0:
        return -1;
    case 1:
        return session_.CurrentLinkRow() == 0 ? 3 : 4;
    case 2:
        return 1;
    default:
        return 0;
    }
}

int32_t LinkPort::GetSyncMode() {
    if (GetFirmwareNumber() < kSyncFirmware) {
        return 0;
    }
    if (const int32_t fixed = SyncModeFromSetting(); fixed >= 0) {
        return fixed;
    }
    SendLine("GPS MODE");
    for (const SyncReply& entry : kSyncReplies) {
        if (std::strcmp(reply_, entry.text) == 0) {
            return entry.sync_class;
        }
    }
    return 0;
}

} // namespace qvtbx
