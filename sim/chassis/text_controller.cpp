#include "text_controller.h"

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

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// A hexadecimal address word as the library writes it ("%X").
bool ReadHexNumber(const std::string& word, int32_t& value) {
    if (word.empty() || word.size() > 8 ||
        word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    value = static_cast<int32_t>(std::stoul(word, nullptr, 16));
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
    for (const std::string& word : Words(Upper(DropPrefix(line)))) {
        result += (result.empty() ? "" : " ") + word;
    }
    return result;
}

std::string TextSession::Receive(const char* data, size_t length,
                                 const std::function<void(const std::string&)>& on_line) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        const char c = data[i];
        // A controller in local operation does not echo what the link sends.
        if (echo_ && remote_) {
            out += c;
        }
        if (c != '\n') {
            if (!discarding_) {
                line_ += c;
            }
            if (line_.size() > kMaxLine) {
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
            out += kUnknown;
            continue;
        }
        const std::string line = line_;
        line_.clear();
        on_line(line);
        out += Answer(line);
    }
    return out;
}

std::string TextSession::Answer(const std::string& line) {
    const std::string command = NormaliseCommand(line);
    if (overrides_ != nullptr) {
        for (const std::string& key : {command, command.substr(0, command.find(' '))}) {
            const auto found = overrides_->find(key);
            if (found != overrides_->end()) {
                return found->second.value_or("");
            }
        }
    }
    if (!remote_ && command != "SR" && command != "ST") {
        return kLocalBanner;
    }
    return AnswerCommand(command);
}

std::string TextSession::AnswerCommand(const std::string& command) {
    const std::vector<std::string> words = Words(command);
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
    if (words[0] == "LED" && ReadHub(words, hub) && hub < 4) {
        return LedReply(hub) + kPrompt;
    }
    if (words[0] == "WHO" && ReadHub(words, hub) && hub < 4) {
        return WhoReply(hub) + kPrompt;
    }
    return kUnknown;
}

std::string TextSession::LedReply(int32_t hub) const {
    std::string reply = Format("led %X", hub);
    for (int32_t slot = 0; slot < 20; ++slot) {
        const CardConfig* card = config_.FindCard(hub, slot);
        reply += Format(" %08X", card != nullptr ? card->status : 0u);
    }
    return reply + "\r\n";
}

std::string TextSession::OwnerReply() const {
    std::string owners;
    for (int32_t hub = 0; hub < 4; ++hub) {
        for (int32_t slot = 0; slot < 20; ++slot) {
            const bool present = hub < config_.hubs && config_.FindCard(hub, slot) != nullptr;
            owners += present ? 'U' : 'E'; // every card is free: nobody has reserved one
        }
    }
    return owners + "\r\n";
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
