/*
 * Parses the controller's group commands and turns them into start, step and stop calls on the
 * traffic simulation. Answer handles a command at once, while ArmTimedAction queues an action that
 * RunDueActions later carries out; both ways end in Act, which walks the slots of each hub's
 * group. The mutex guards the groups and the queue, and it must be free when Act runs because Act
 * reads the groups through GroupSlots.
 */
#include "group_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace chassis_sim {
namespace {

constexpr char kDone[] = "\r\n>>";
// kHubs must not exceed the length of the slots_ array, which is indexed by hub.
constexpr int32_t kHubs = 4, kSlots = 32, kPorts = 16;
constexpr int64_t kSecondNs = 1000000000;

bool ReadHex(const std::string& word, int32_t& value) {
    // Eight digits at most keep the value within 32 bits, so stoul can't throw; lower-case digits
    // are refused.
    if (word.empty() || word.size() > 8 ||
        word.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        return false;
    }
    value = static_cast<int32_t>(std::stoul(word, nullptr, 16));
    return true;
}

// "WORD hub 0 0": the hub, or -1 when the address is not a hub's.
int32_t HubOf(const std::vector<std::string>& words) {
    int32_t hub = -1, slot = -1, port = -1;
    if (words.size() < 4 || !ReadHex(words[1], hub) || !ReadHex(words[2], slot) ||
        !ReadHex(words[3], port) || hub >= kHubs || slot != 0 || port != 0) {
        return -1;
    }
    return hub;
}

} // namespace

// Returns a copy, so callers can walk the group without holding the lock. An unknown hub gives an
// empty group.
std::set<int32_t> GroupCommands::GroupSlots(int32_t hub) const {
    std::lock_guard lock(mutex_);
    return hub >= 0 && hub < kHubs ? slots_[static_cast<size_t>(hub)] : std::set<int32_t>{};
}

bool GroupCommands::ArmTimedAction(const std::string& action, int64_t utc_seconds) {
    static const std::map<std::string, Action> kTimed = {
        {"START", Action::kStart}, {"STEP", Action::kStep}, {"STOP", Action::kStop}};
    const auto found = kTimed.find(action);
    if (found == kTimed.end()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    // The UTC time is converted to the traffic's clock when the action is armed, not when it runs.
    timed_.push_back({found->second, traffic_.InstantOfUtc(utc_seconds)});
    return true;
}

void GroupCommands::RunDueActions() {
    const int64_t now = traffic_.Clock().NowNs();
    std::vector<TimedAction> due;
    {
        std::lock_guard lock(mutex_);
        // Actions still waiting move to the front and due ones (time at or before now) to the
        // tail; both keep the order in which they were armed.
        const auto waiting = std::stable_partition(
            timed_.begin(), timed_.end(), [now](const TimedAction& t) { return t.at > now; });
        due.assign(waiting, timed_.end());
        // Due actions leave the queue before they run, so each is carried out once.
        timed_.erase(waiting, timed_.end());
    }
    // With STOP armed for 5 and then START for 3, a call at 6 runs START first. Equal times keep
    // their arming order.
    std::stable_sort(due.begin(), due.end(),
                     [](const TimedAction& a, const TimedAction& b) { return a.at < b.at; });
    for (const TimedAction& t : due) {
        // Passes the armed time instead of the current one, so a late call does not shift the run.
        Act(t.action, 0, kHubs - 1, t.at);
    }
}

void GroupCommands::Act(Action action, int32_t first_hub, int32_t last_hub, int64_t at) {
    for (int32_t hub = first_hub; hub <= last_hub; ++hub) {
        if (action != Action::kStop) {
            // Noted before the ports are started, and also for a hub whose group is empty.
            traffic_.NoteHubRunStart(hub, at);
        }
        for (const int32_t slot : GroupSlots(hub)) {
            for (int32_t number = 0; number < kPorts; ++number) {
                const PortAddress port{hub, slot, number};
                if (!traffic_.HasPort(port)) {
                    continue;
                }
                if (action == Action::kStart) {
                    traffic_.StartAt(port, at);
                } else if (action == Action::kStep) {
                    traffic_.StepAt(port, at);
                } else {
                    traffic_.StopAt(port, at);
                }
            }
        }
    }
}

std::string GroupCommands::LatencyReply(int32_t hub) const {
    // One value a slot, in units of 100 ns: what its first port's armed latency register keeps,
    // else what that port's last frame saw.
    std::string reply = "tal " + std::to_string(hub);
    char value[16];
    for (int32_t slot = 0; slot < 20; ++slot) {
        const PortAddress port{hub, slot, 0};
        const int64_t count =
            traffic_.LatencyCount(port).value_or(traffic_.LastLatencyNs(port) / 100);
        // Values are upper-case hex without padding. A last latency of 2560 ns gives 2560 / 100 =
        // 25, sent as 19.
        std::snprintf(value, sizeof value, " %llX", static_cast<unsigned long long>(count));
        reply += value;
    }
    return reply + "\r\n>>";
}

std::optional<std::string> GroupCommands::Answer(const std::vector<std::string>& words) {
    static const std::map<std::string, Action> kHubRuns = {
        {"GSA", Action::kStart},   {"GSE", Action::kStep},  {"GSO", Action::kStop},
        {"GSART", Action::kStart}, {"GSEP", Action::kStep}, {"GSOP", Action::kStop}};
    static const std::map<std::string, Action> kAllRuns = {
        {"ASA", Action::kStart}, {"ASE", Action::kStep}, {"ASO", Action::kStop}};
    if (words.empty()) {
        return std::nullopt;
    }
    const std::string& command = words[0];
    const int32_t hub = HubOf(words);
    const int32_t defining = defining_hub_;
    // Cleared for every command, so any other command between two GCOs ends the series. GCO for
    // slot 1 and then slot 2 gives {1, 2}; with a GSA between them the second GCO leaves only {2}.
    defining_hub_ = -1;
    if ((command == "GCO" || command == "GCONFG") && hub >= 0) {
        std::set<int32_t> slots;
        for (size_t i = 4; i < words.size(); ++i) {
            int32_t slot = 0;
            if (!ReadHex(words[i], slot) || slot >= kSlots) {
                // One bad slot refuses the whole command before the group is touched.
                return std::string("\r\nUNKNOWN COMMAND\r\n>>");
            }
            slots.insert(slot);
        }
        std::lock_guard lock(mutex_);
        std::set<int32_t>& group = slots_[static_cast<size_t>(hub)];
        if (command == "GCO" && defining == hub) {
            group.insert(slots.begin(), slots.end());
        } else {
            // GCONFG and the first GCO of a series replace the group; without slot words they
            // empty it.
            group = slots;
        }
        defining_hub_ = command == "GCO" ? hub : -1;
        return kDone;
    }
    // Read once, so all ports started or stopped by one command share the same instant.
    const int64_t now = traffic_.Clock().NowNs();
    if (const auto run = kHubRuns.find(command); run != kHubRuns.end() && hub >= 0) {
        Act(run->second, hub, hub, now);
        return kDone;
    }
    // The all-hub runs are accepted only when addressed to hub 0.
    if (const auto run = kAllRuns.find(command); run != kAllRuns.end() && hub == 0) {
        Act(run->second, 0, kHubs - 1, now);
        return kDone;
    }
    if (command == "SYNC" && words.size() == 2 && (words[1] == "START" || words[1] == "STOP")) {
        Act(words[1] == "START" ? Action::kStart : Action::kStop, 0, kHubs - 1, now);
        return kDone;
    }
    if (command == "LAT" && hub >= 0) {
        return LatencyReply(hub);
    }
    if (command == "TMR" && words.size() == 2) {
        // A fixed-time run: the group starts, and its transmission ends that many seconds on.
        const int64_t seconds = std::strtoll(words[1].c_str(), nullptr, 10);
        const int64_t end = now + seconds * kSecondNs;
        Act(Action::kStart, 0, kHubs - 1, now);
        for (int32_t each = 0; each < kHubs; ++each) {
            for (const int32_t slot : GroupSlots(each)) {
                for (int32_t number = 0; number < kPorts; ++number) {
                    traffic_.EndRunAt({each, slot, number}, end);
                }
            }
        }
        return kDone;
    }
    // Acknowledged without changing a group.
    if ((command == "SETGP" || command == "CLRGP") && words.size() == 1) {
        return kDone;
    }
    // Also reached by a known command with a bad address: GSA for hub 4 makes HubOf return -1, and
    // no branch takes it.
    return std::nullopt;
}

} // namespace chassis_sim
