/*
 * Tallies what a chassis could not understand and turns the tally into text. Text commands and
 * message codes go through one private method that holds the mutex while it searches and counts.
 * Readers get a copy of the list taken under the same mutex, so they can walk it while more
 * commands arrive.
 */
#include "unknown_commands.h"

#include <algorithm>
#include <cstdio>

namespace chassis_sim {

void UnknownCommandLog::NoteText(const std::string& command) { Note(command, 0); }

void UnknownCommandLog::NoteMessage(uint16_t code, const std::string& destination) {
    Note(destination, code);
}

void UnknownCommandLog::Note(const std::string& command, uint16_t code) {
    std::lock_guard lock(mutex_);
    ++total_;
    const auto known = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) {
        return entry.code == code && entry.command == command;
    });
    if (known != entries_.end()) {
        ++known->count;
    } else if (entries_.size() < kMaxDistinct) {
        // A full list drops a newcomer but still counts those already listed, so the listed counts
        // can add up to less than total_.
        entries_.push_back({command, code, 1});
    }
}

std::vector<UnknownCommand> UnknownCommandLog::List() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

int64_t UnknownCommandLog::Total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

std::string DescribeUnknownCommands(const std::vector<UnknownCommand>& commands) {
    std::string text;
    for (const UnknownCommand& unknown : commands) {
        char head[64];
        if (unknown.code != 0) {
            std::snprintf(head, sizeof head, "%6lld x message 0x%04X to ",
                          static_cast<long long>(unknown.count), unknown.code);
        } else {
            std::snprintf(head, sizeof head, "%6lld x ", static_cast<long long>(unknown.count));
        }
        // A command of any length fits, as only the short head goes through the fixed buffer.
        text += head + unknown.command + "\n";
    }
    return text;
}

} // namespace chassis_sim
