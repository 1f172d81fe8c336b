// What an emulated chassis did not understand: the text commands it answered as unknown and the
// message codes it had no answer for. Each chassis keeps its own count; a test fails on them
// unless it expects them, and the chassis-emulator program prints them when it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace chassis_sim {

struct UnknownCommand {
    // A text command as the controller read it (upper case, class prefix dropped, blanks
    // collapsed), or for a binary message the destination it was sent to.
    std::string command;
    uint16_t code = 0; // the message code; 0 for a text command
    int64_t count = 0; // how often it came
    bool operator==(const UnknownCommand&) const = default;
};

// The unknown commands one chassis met, each distinct one once with its count, in the order
// first met. Only the first kMaxDistinct distinct ones are listed; Total counts them all.
class UnknownCommandLog {
public:
    static constexpr size_t kMaxDistinct = 256;

    void NoteText(const std::string& command);
    void NoteMessage(uint16_t code, const std::string& destination);
    std::vector<UnknownCommand> List() const;
    int64_t Total() const;

private:
    void Note(const std::string& command, uint16_t code);

    mutable std::mutex mutex_;
    std::vector<UnknownCommand> entries_;
    int64_t total_ = 0;
};

// One line per unknown command: its count, then the command, or the message code in
// hexadecimal and its destination.
std::string DescribeUnknownCommands(const std::vector<UnknownCommand>& commands);

} // namespace chassis_sim
