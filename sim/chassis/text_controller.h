// The text command protocol of a chassis controller, as one session sees it: bytes come in,
// complete lines are answered, and the answer bytes go out. A line is an optional class prefix
// ("AH ", "AL ", "AM ", "AN "), the command and CR LF; an answer ends with the prompt ">>",
// except the local-operation banner, which has none.
#pragma once

#include "cards/ethernet_cards.h"
#include "cards/layer3_card.h"
#include "chassis_config.h"
#include "chassis_state.h"
#include "port_commands.h"
#include "qv10_controller.h"
#include "unknown_commands.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

inline constexpr size_t kMaxLine = 512;
// The longest run of data records of one download (64 KiB of data in 16-byte records).
inline constexpr size_t kMaxRecordLine = 262144;

// Replies that a test sets in place of the controller's own, by command (upper case, without
// class prefix, blanks collapsed; the whole command first, then its first word). No value: the
// controller stays silent.
using ReplyOverrides = std::map<std::string, std::optional<std::string>>;

class TextSession {
public:
    // state: what the chassis keeps across connections (null: this session keeps its own);
    // user: who this connection is, for slot reservations; ports: the chassis's traffic, which
    // takes the per-port commands.
    TextSession(const ChassisConfig& config, const ReplyOverrides* overrides, bool start_local,
                ChassisState* state = nullptr, int32_t user = 1, PortCommands* ports = nullptr,
                EthernetCardSim* ethernet = nullptr)
        : config_(config), overrides_(overrides), ports_(ports), ethernet_(ethernet),
          remote_(!start_local), state_(state != nullptr ? state : &own_state_), user_(user),
          qv10_(config.IsQv10() ? std::make_unique<Qv10Controller>(config.qv10_erase_code,
                                                                   config.qv10_load_code)
                                : nullptr) {}

    // Takes received bytes; returns what the controller sends back. Calls on_line with every
    // complete command line (without CR LF) as received.
    std::string Receive(const char* data, size_t length,
                        const std::function<void(const std::string&)>& on_line);

    bool IsRemote() const { return remote_; }
    // The line rate a command asked the controller to take, once (QV-10 "mode a4").
    std::optional<int32_t> TakeBaudChange() {
        return qv10_ != nullptr ? qv10_->TakeBaudChange() : std::nullopt;
    }
    // The single-port controller behind a QV-10 session; null for a chassis controller.
    Qv10Controller* Qv10() { return qv10_.get(); }
    bool Echoes() const { return echo_; }
    // Where the commands this session answers as unknown are counted (null: nowhere).
    void SetUnknownCommandLog(UnknownCommandLog* log) { unknown_ = log; }

private:
    std::string Answer(const std::string& line);
    std::string AnswerCommand(const std::string& command);
    std::string LedReply(int32_t hub);
    // The status word of a slot as the controller reports it now.
    uint32_t SlotStatus(int32_t hub, int32_t slot);
    std::string WhoReply(int32_t hub) const;
    std::string CardReply(const std::vector<std::string>& words) const;
    TrafficSim* Traffic() { return ports_ != nullptr ? &ports_->Traffic() : nullptr; }

    // --- Slot reservation and structure transfer ------------------------------------------
    // "YOU": E no card, U free, Y this user's, O another user's.
    std::string OwnerReply() const;
    std::string ReserveReply(const std::vector<std::string>& words);
    std::string StatusReply(const std::vector<std::string>& words);
    // "EDL"/"EUL" with a port or group address: the record lines follow up to an empty line.
    std::string BeginTransfer(const std::vector<std::string>& words);
    std::string ContinueTransfer(const std::string& line);
    std::string ReplacedAnswer(const std::string& command,
                               const std::optional<std::string>& answer);
    void NoteUnknown(const std::string& command);

    struct Transfer {
        std::string command; // the "EDL"/"EUL" line that began it
        bool upload = false;
        int32_t hub = 0;
        std::vector<int32_t> slots;
        int32_t port = 0;
        std::string record;
        // A test's replacement for the answer that ends the transfer (nullopt: silence).
        std::optional<std::optional<std::string>> replaced_answer;
    };

    const ChassisConfig& config_;
    const ReplyOverrides* overrides_;
    PortCommands* ports_;
    EthernetCardSim* ethernet_;
    bool remote_;
    ChassisState own_state_;
    ChassisState* state_;
    int32_t user_;
    std::optional<Transfer> transfer_;
    Layer3Session layer3_;
    bool bare_return_ = false; // the line being answered ended with CR alone
    bool echo_ = true;
    bool discarding_ = false;
    bool after_cr_ = false; // a LF right after a CR ends no line of its own
    std::string raw_line_;
    std::unique_ptr<Qv10Controller> qv10_;
    std::string line_;
    UnknownCommandLog* unknown_ = nullptr;
};

// A command as the overrides name it: upper case, class prefix dropped, blanks collapsed.
std::string NormaliseCommand(const std::string& line);

} // namespace chassis_sim
