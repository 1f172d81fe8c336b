#include "text_controller.h"

#include "command_words.h"

#include "atm_link.h"
#include "atm_signalling.h"
#include "cards/atm_card.h"
#include "cards/gigabit_card.h"
#include "cards/token_ring_card.h"
#include "cards/wan_card.h"
#include "structure_records.h"
#include "sync_services.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

namespace chassis_sim {
namespace {

constexpr char kPrompt[] = ">>";
constexpr char kLocalBanner[] =
    "\r\nInvalid Command -- Only the following are supported:\r\n sr - change to remote "
    "operation\r\n st - self test\r\n\r\n";
constexpr char kUnknown[] = "\r\nUNKNOWN COMMAND\r\n>>";
constexpr const char* kPrefixes[] = {"AH ", "AL ", "AM ", "AN "};
constexpr char kOverlongLine[] = "(a line of more than 512 characters)";
// The line a serial log-in sends to wake the controller up; that it is not a command is the
// point of it, so it does not count as one the controller failed to understand.
constexpr char kWakeUpLine[] = "GARBAGE";

std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string DropPrefix(const std::string& line) {
    for (const char* prefix : kPrefixes) {
        if (line.rfind(prefix, 0) == 0) {
            return line.substr(3);
        }
    }
    return line;
}

// A hexadecimal address word as the library writes it ("%X").
bool ReadHexNumber(const std::string& word, int32_t& value) {
    uint32_t number = 0;
    if (!ParseHexWord(word, number)) {
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

// The hub of a "CMD hub slot port" command; false when the address is malformed.
bool ReadHub(const std::vector<std::string>& words, int32_t& hub) {
    int32_t slot = 0, port = 0;
    return words.size() == 4 && ReadHexNumber(words[1], hub) && ReadHexNumber(words[2], slot) &&
           ReadHexNumber(words[3], port);
}

std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

} // namespace

std::string NormaliseCommand(const std::string& line) {
    std::string result;
    for (const std::string& word : SplitWords(Upper(DropPrefix(line)))) {
        result += (result.empty() ? "" : " ") + word;
    }
    return result;
}

std::string TextSession::Receive(const char* data, size_t length,
                                 const std::function<void(const std::string&)>& on_line) {
    std::string out;
    // A command whose text already ends in CR LF arrives with a second CR LF; the controller
    // takes the doubled line end of a command as one and does not answer the empty line it
    // leaves (the lines of a structure transfer are the transfer's own).
    bool line_just_ended = false;
    for (size_t i = 0; i < length; ++i) {
        const char c = data[i];
        // A controller in local operation does not echo what the link sends.
        if (echo_ && remote_) {
            out += c;
        }
        // A QV-10 also ends a line at a CR alone (the records of its downloads end so).
        const bool cr_ends = qv10_ != nullptr;
        const bool lf_after_cr = cr_ends && c == '\n' && after_cr_;
        after_cr_ = c == '\r';
        if (lf_after_cr) {
            continue;
        }
        // A layer-3 card's record upload is asked for by a line that ends at a CR alone.
        bare_return_ = c == '\r' && (i + 1 == length || data[i + 1] != '\n') &&
                       Layer3Session::EndsAtBareReturn(line_);
        if (c != '\n' && !(cr_ends && c == '\r') && !bare_return_) {
            line_just_ended = line_just_ended && c == '\r';
            if (!discarding_) {
                line_ += c;
            }
            // Data records a download sends one after the other, parted by CRs, make one line.
            const size_t longest = !line_.empty() && line_[0] == ':' ? kMaxRecordLine : kMaxLine;
            if (line_.size() > longest) {
                // An overlong line is dropped up to its end and answered like a bad command.
                discarding_ = true;
                line_.clear();
            }
            continue;
        }
        if (!line_.empty() && line_.back() == '\r') {
            line_.pop_back();
        }
        if (discarding_) {
            discarding_ = false;
            NoteUnknown(kOverlongLine);
            out += kUnknown;
            continue;
        }
        const std::string line = line_;
        line_.clear();
        on_line(line);
        const bool doubled_end = line.empty() && line_just_ended;
        line_just_ended = true;
        if (doubled_end && !transfer_ && !layer3_.Downloading()) {
            continue;
        }
        out += transfer_               ? ContinueTransfer(line)
               : layer3_.Downloading() ? layer3_.TakeLine(line, config_, *state_, Traffic())
                                       : Answer(line);
    }
    return out;
}

std::string TextSession::Answer(const std::string& line) {
    // Timed runs whose time has come take effect before the controller looks at the command.
    if (ports_ != nullptr) {
        ports_->Groups().RunDueActions();
    }
    const std::string command = NormaliseCommand(line);
    raw_line_ = line;
    if (overrides_ != nullptr) {
        for (const std::string& key : {command, command.substr(0, command.find(' '))}) {
            const auto found = overrides_->find(key);
            if (found != overrides_->end()) {
                return ReplacedAnswer(command, found->second);
            }
        }
    }
    if (!remote_ && command != "SR" && command != "ST") {
        return kLocalBanner;
    }
    std::string answer = AnswerCommand(command);
    if (answer == kUnknown && command != kWakeUpLine) {
        NoteUnknown(command);
    }
    return answer;
}

void TextSession::NoteUnknown(const std::string& command) {
    if (unknown_ != nullptr) {
        unknown_->NoteText(command);
    }
}

// A replaced answer of a structure transfer is given where the controller answers one: after
// the record lines, so that they are taken as the transfer's and not as commands.
std::string TextSession::ReplacedAnswer(const std::string& command,
                                        const std::optional<std::string>& answer) {
    const std::vector<std::string> words = SplitWords(command);
    if (words.size() == 4 && (words[0] == "EDL" || words[0] == "EUL") &&
        BeginTransfer(words).empty()) {
        transfer_->replaced_answer = answer;
        return "";
    }
    return answer.value_or("");
}

std::string TextSession::AnswerCommand(const std::string& command) {
    const std::vector<std::string> words = SplitWords(command);
    int32_t hub = 0;
    if (command.empty()) {
        return std::string("\r\n") + kPrompt;
    }
    if (command == "VER") {
        return "\r\nQV-10 Chassis Controller\r\nHV = " + config_.controller +
               "\r\nFV = " + config_.firmware + "\r\nEV = " + config_.flash +
               "\r\nS/N = " + config_.serial + "\r\n" + kPrompt;
    }
    if (command == "MODE FF") {
        return "\r\n" + config_.mode_ff + "\r\n" + kPrompt;
    }
    if (command == "SR" || command == "SM") {
        remote_ = command == "SR";
        return std::string("\r\n") + kPrompt;
    }
    if (command == "ST") {
        return std::string("\r\nSELF TEST PASSED\r\n") + kPrompt;
    }
    if (command == "ECHO OFF" || command == "ECHO ON") {
        echo_ = command == "ECHO ON";
        return std::string("\r\n") + kPrompt;
    }
    if (command == "OPMODE") {
        return Format("OPMODE %d\r\n", config_.opmode) + kPrompt;
    }
    if (command == "GPS MODE") {
        return "\r\n" + config_.gps_mode + "\r\n" + kPrompt;
    }
    if (words[0] == "IDLEMAX" && words.size() == 2) {
        return std::string("\r\n") + kPrompt;
    }
    if (command == "YOU") {
        return OwnerReply() + kPrompt;
    }
    if (words[0] == "CARD" && words.size() == 5 && words[4] == "0") {
        return CardReply(words);
    }
    if (words[0] == "CARD" && words.size() == 5 && (words[4] == "1" || words[4] == "2")) {
        return ReserveReply(words);
    }
    if (words[0] == "LES" && words.size() == 4) {
        return StatusReply(words);
    }
    if ((words[0] == "EDL" || words[0] == "EUL") && words.size() == 4) {
        return BeginTransfer(words);
    }
    if (words[0] == "LED" && ReadHub(words, hub) && hub < 4) {
        return LedReply(hub) + kPrompt;
    }
    if (words[0] == "WHO" && ReadHub(words, hub) && hub < 4) {
        return WhoReply(hub) + kPrompt;
    }
    if (ethernet_ != nullptr) {
        if (std::optional<std::string> answer = ethernet_->Answer(words)) {
            return *answer;
        }
    }
    if (std::optional<std::string> answer = AnswerTokenRingCommand(config_, words)) {
        return *answer;
    }
    if (std::optional<std::string> answer = AnswerSyncCommand(config_, *state_, words, ports_)) {
        return *answer;
    }
    if (qv10_ != nullptr) {
        if (std::optional<std::string> answer = qv10_->Answer(raw_line_)) {
            return *answer;
        }
    }
    if (std::optional<std::string> answer =
            layer3_.Answer(words, bare_return_, config_, *state_, Traffic())) {
        return *answer;
    }
    if (ports_ != nullptr) {
        if (std::optional<std::string> answer = ports_->Answer(words)) {
            return *answer;
        }
    }
    return kUnknown;
}

std::string TextSession::LedReply(int32_t hub) {
    std::string reply = Format("led %X", hub);
    for (int32_t slot = 0; slot < 20; ++slot) {
        reply += Format(" %08X",
                        AtmLinkLeds(config_, *state_, Traffic(), hub, slot, SlotStatus(hub, slot)));
    }
    return reply + "\r\n";
}

std::string TextSession::CardReply(const std::vector<std::string>& words) const {
    int32_t hub = 0, slot = 0, port = 0;
    if (!ReadHexNumber(words[1], hub) || !ReadHexNumber(words[2], slot) ||
        !ReadHexNumber(words[3], port)) {
        return kUnknown;
    }
    const CardConfig* card = config_.FindCard(hub, slot);
    if (card == nullptr) {
        return Format("CARD %X %X %X 0 N 00000000 x~x~ 0\r\n", hub, slot, port);
    }
    // The card query is answered by one line without a prompt.
    return Format("CARD %X %X %X 0 %c %08X %s 1\r\n", hub, slot, port, card->port_letter,
                  card->property, card->hardware_id.c_str());
}

std::string TextSession::WhoReply(int32_t hub) const {
    std::string reply;
    if (hub >= config_.hubs) {
        return reply;
    }
    for (int32_t slot = 0; slot < config_.slots; ++slot) {
        const CardConfig* card = config_.FindCard(hub, slot);
        if (card == nullptr) {
            reply += Format("AH FOUND %X %X 0 N\r\n", hub, slot);
        } else {
            reply += Format("AH FOUND %X %X 0 %c %08X %s\r\n", hub, slot, card->port_letter,
                            card->property, card->hardware_id.c_str());
        }
    }
    return reply;
}

} // namespace chassis_sim

namespace chassis_sim {

// --- Slot reservation and structure transfer ------------------------------------------------

std::string TextSession::OwnerReply() const {
    std::string owners;
    for (int32_t hub = 0; hub < 4; ++hub) {
        for (int32_t slot = 0; slot < 20; ++slot) {
            const bool present = hub < config_.hubs && config_.FindCard(hub, slot) != nullptr;
            const int32_t owner = state_->Owner(hub, slot);
            owners += !present                         ? 'E'
                      : owner == ChassisState::kNobody ? 'U'
                      : owner == user_                 ? 'Y'
                                                       : 'O';
        }
    }
    return owners + "\r\n";
}

std::string TextSession::ReserveReply(const std::vector<std::string>& words) {
    int32_t hub = 0, slot = 0, port = 0;
    if (!ReadHexNumber(words[1], hub) || !ReadHexNumber(words[2], slot) ||
        !ReadHexNumber(words[3], port)) {
        return kUnknown;
    }
    bool done = false;
    const bool reserve = words[4] == "2";
    if (config_.FindCard(hub, slot) != nullptr &&
        !(reserve && config_.RefusesReservation(hub, slot))) {
        done = reserve ? state_->Reserve(hub, slot, user_) : state_->Release(hub, slot, user_);
    }
    return Format("CARD %X %X %X %d\r\n", hub, slot, port, done ? 1 : 0) + kPrompt;
}

uint32_t TextSession::SlotStatus(int32_t hub, int32_t slot) {
    const CardConfig* card = config_.FindCard(hub, slot);
    if (card == nullptr) {
        return 0;
    }
    TrafficSim* traffic = Traffic();
    return traffic != nullptr
               ? state_->SlotStatus(hub, slot, card->status, traffic->Clock().NowNs())
               : card->status;
}

std::string TextSession::StatusReply(const std::vector<std::string>& words) {
    int32_t hub = 0, slot = 0, port = 0;
    if (!ReadHexNumber(words[1], hub) || !ReadHexNumber(words[2], slot) ||
        !ReadHexNumber(words[3], port)) {
        return kUnknown;
    }
    const uint32_t slotStatus = SlotStatus(hub, slot);
    const std::optional<uint32_t> ring =
        ports_ != nullptr ? ports_->TokenRingStatus({hub, slot, port}, slotStatus) : std::nullopt;
    uint32_t status = ring.value_or(slotStatus);
    if (ports_ != nullptr && ports_->FrameRelay().Has({hub, slot, port})) {
        status = ports_->FrameRelay().Status({hub, slot, port}, status);
    }
    return Format("LES %X %X %X\r\n", hub, slot, status) + kPrompt;
}

std::string TextSession::BeginTransfer(const std::vector<std::string>& words) {
    Transfer transfer;
    transfer.command = words[0] + " " + words[1] + " " + words[2] + " " + words[3];
    transfer.upload = words[0] == "EUL";
    if (!ReadHexNumber(words[1], transfer.hub) || !ReadHexNumber(words[3], transfer.port)) {
        return kUnknown;
    }
    std::istringstream slots(words[2]);
    for (std::string slot; std::getline(slots, slot, ',');) {
        int32_t number = 0;
        if (!ReadHexNumber(slot, number)) {
            return kUnknown;
        }
        transfer.slots.push_back(number);
    }
    // The record follows without a prompt in between.
    transfer_ = transfer;
    return "";
}

std::string TextSession::ContinueTransfer(const std::string& line) {
    if (!line.empty()) {
        transfer_->record += line;
        return "";
    }
    const Transfer transfer = *transfer_;
    transfer_.reset();
    if (transfer.replaced_answer) {
        return transfer.replaced_answer->value_or("");
    }
    const std::optional<StructureRecord> record = ParseStructureRecord(transfer.record);
    if (!record) {
        return std::string("\r\nCHECKSUM ERROR\r\n") + kPrompt;
    }
    for (const int32_t slot : transfer.slots) {
        if (config_.FindCard(transfer.hub, slot) == nullptr) {
            NoteUnknown(transfer.command);
            return kUnknown;
        }
    }
    if (std::optional<std::string> answer = AnswerGigabitTransfer(
            config_, *state_, ports_ != nullptr ? &ports_->Traffic() : nullptr,
            {transfer.upload, transfer.hub, transfer.slots, transfer.port, record->code,
             &record->data})) {
        return *answer;
    }
    const AtmTransfer atm{transfer.upload, transfer.hub, transfer.slots,
                          transfer.port,   record->code, &record->data};
    if (ports_ != nullptr) {
        if (std::optional<std::string> answer = ports_->AtmStreamTraffic().Answer(*state_, atm)) {
            return *answer;
        }
        if (std::optional<std::string> answer = ports_->AtmCalls().Answer(*state_, atm)) {
            return *answer;
        }
    }
    if (std::optional<std::string> answer = AnswerAtmSignallingTransfer(
            config_, *state_, ports_ != nullptr ? &ports_->Traffic() : nullptr, atm)) {
        return *answer;
    }
    if (std::optional<std::string> answer = AnswerAtmLinkTransfer(
            config_, *state_, ports_ != nullptr ? &ports_->Traffic() : nullptr, atm)) {
        return *answer;
    }
    if (std::optional<std::string> answer =
            AnswerAtmTransfer(config_, *state_,
                              {transfer.upload, transfer.hub, transfer.slots, transfer.port,
                               record->code, &record->data})) {
        return *answer;
    }
    if (std::optional<std::string> answer = AnswerLayer3PppTransfer(
            config_, *state_, transfer.upload,
            {transfer.hub, transfer.slots.front(), transfer.port}, record->code, record->data)) {
        return *answer;
    }
    if (!transfer.upload) {
        for (const int32_t slot : transfer.slots) {
            if (ports_ != nullptr) {
                ports_->FrameRelay().Download({transfer.hub, slot, transfer.port}, record->code,
                                              record->data, ports_->Traffic());
                if (IsWanLineCard(*config_.FindCard(transfer.hub, slot))) {
                    ports_->WanLines().Download({transfer.hub, slot, transfer.port}, record->code,
                                                record->data, ports_->Traffic());
                }
            }
            state_->Store(transfer.hub, slot, transfer.port, record->code, record->data);
        }
        return std::string("\r\n") + kPrompt;
    }
    // An upload answers with the record kept for the port and code (length 0 when none).
    const int32_t slot = transfer.slots.front();
    std::optional<std::vector<uint8_t>> answer = AnswerWanUpload(
        config_, *state_, transfer.hub, slot, transfer.port, record->code, record->data, Traffic());
    // A line card reports what its channels and streams sent and received.
    if (ports_ != nullptr && answer && IsWanLineCard(*config_.FindCard(transfer.hub, slot))) {
        if (auto channel =
                ports_->WanLines().Upload({transfer.hub, slot, transfer.port}, record->code,
                                          record->data, ports_->Traffic())) {
            answer = std::move(channel);
        }
    }
    if (ports_ != nullptr) {
        answer = ports_->FrameRelay().Upload({transfer.hub, slot, transfer.port}, record->code,
                                             record->data, ports_->Traffic(), std::move(answer));
    }
    const std::vector<uint8_t> kept =
        answer.value_or(state_->Load(transfer.hub, slot, transfer.port, record->code)
                            .value_or(std::vector<uint8_t>{}));
    return Format("EUL %02x %02x %02x ", transfer.hub, slot, transfer.port) +
           FormatStructureRecord(record->code, kept) + "\r\n\r\n" + kPrompt;
}

} // namespace chassis_sim
