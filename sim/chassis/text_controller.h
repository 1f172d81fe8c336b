// The text command protocol of a chassis controller, as one session sees it: bytes come in,
// complete lines are answered, and the answer bytes go out. A line is an optional class prefix
// ("AH ", "AL ", "AM ", "AN "), the command and CR LF; an answer ends with the prompt ">>",
// except the local-operation banner, which has none.
#pragma once

#include "chassis_config.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

inline constexpr size_t kMaxLine = 512;

// Replies that a test sets in place of the controller's own, by command (upper case, without
// class prefix, blanks collapsed; the whole command first, then its first word). No value: the
// controller stays silent.
using ReplyOverrides = std::map<std::string, std::optional<std::string>>;

class TextSession {
public:
    TextSession(const ChassisConfig& config, const ReplyOverrides* overrides, bool start_local)
        : config_(config), overrides_(overrides), remote_(!start_local) {}

    // Takes received bytes; returns what the controller sends back. Calls on_line with every
    // complete command line (without CR LF) as received.
    std::string Receive(const char* data, size_t length,
                        const std::function<void(const std::string&)>& on_line);

    bool IsRemote() const { return remote_; }
    bool Echoes() const { return echo_; }

private:
    std::string Answer(const std::string& line);
    std::string AnswerCommand(const std::string& command);
    std::string LedReply(int32_t hub) const;
    std::string WhoReply(int32_t hub) const;
    // One character per hub and slot: E no card, U a card nobody has reserved.
    std::string OwnerReply() const;
    std::string CardReply(const std::vector<std::string>& words) const;

    const ChassisConfig& config_;
    const ReplyOverrides* overrides_;
    bool remote_;
    bool echo_ = true;
    bool discarding_ = false;
    std::string line_;
};

// A command as the overrides name it: upper case, class prefix dropped, blanks collapsed.
std::string NormaliseCommand(const std::string& line);

} // namespace chassis_sim
