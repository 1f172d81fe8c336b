// The processors of the emulated processor cards: each card has a directory of its own as its
// file system root, runs the programs the chassis library starts on it as real child processes
// (an argument vector, never a shell), and keeps the files the library downloads to it.
//
// Messages answered (card ports of the TBX-50 link, big-endian bodies):
//   0x0830 create   1088-byte body, command line at 64   -> 4 bytes: the process handle
//   0x0831 destroy  handle                               -> nothing
//   0x0832 query    handle                               -> 16 bytes: handle, running flag (1 or
//                   0) at 4, the signal that ended it at 5, process id at 8, exit status at 12
//   0x0833 read     handle                               -> handle, length n at 4, n bytes at 8
//   0x0834 write    handle, length n, n bytes            -> nothing
//   0x0835 signal   handle, signal number                -> nothing
//   0x0808 download 268-byte header (path, piece length at 128, flags at 132: bit 0 a later
//                   piece, bit 1 a path under "/usr/") and the piece -> the bytes written (4)
//   0x0809 upload   268-byte header (path, offset at 132, length at 136, at most 10240)
//                   -> length n at 0, n bytes at 136
//   0xC2xx          the label-switching daemon's messages, while a command line beginning with
//                   "lspagent" runs on the card: the request goes to the daemon over the card
//                   channel and its whole answer comes back
// A card runs one daemon for all its ports: a start while it runs shares it and answers a handle
// of its own, and the daemon ends when the last of its handles is destroyed. A refused request
// is answered with a card error code: 18 ("ERROR_NO_CODE") for a program the card does not hold,
// 30 ("MESSAGE_GENERAL_FAILURE") for any other refusal.
// The daemon is a real process that sets its paths up in real time, while the chassis may run on
// a clock that a test moves on by hand. A card has had all the time the chassis clock moved on
// since its daemon's previous message, so the count of paths not yet set up (0xC202) is taken
// only once the daemon has had that time in real time too, or has no path left to set up.
// Card paths are resolved inside the card's directory: an absolute path from its root, a
// relative one from "/opt"; a path that would leave the directory is refused.
#pragma once

#include "chassis_config.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cardsvc {
class HostChannel;
}

namespace chassis_sim {

class CardProcessSim {
public:
    using Bytes = std::vector<uint8_t>;

    // The cards' directories lie below `root`; an empty root is a fresh temporary directory
    // that goes with this object.
    explicit CardProcessSim(std::filesystem::path root = {});
    ~CardProcessSim();
    CardProcessSim(const CardProcessSim&) = delete;
    CardProcessSim& operator=(const CardProcessSim&) = delete;

    // The card error codes of a refused request.
    static constexpr uint16_t kNoSuchProgram = 18;
    static constexpr uint16_t kRefused = 30;

    // True for the process and file message codes above.
    static bool Handles(uint16_t code);
    // The reply to one of those messages or to a daemon message of a card whose daemon runs,
    // or none for another code; `refusal` is set to the card error code of a request the card
    // refuses (an unknown handle or program, a path outside the card, a daemon that gave no
    // answer), else 0.
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code, const Bytes& body,
                                uint16_t& refusal);

    // A program that a command line may name without a path (as "ls" or "lspagent").
    void SetProgram(const std::string& name, const std::filesystem::path& executable);
    // The card programs an installed chassis carries (the label-switching daemon), each taken
    // from the directory when it holds it as an executable; answers how many it held.
    int UseCardProgramsIn(const std::filesystem::path& directory);
    // The number of ports of the card in a slot, as its daemon is told (2 when not set).
    void SetPortCounter(std::function<uint32_t(int32_t hub, int32_t slot)> ports);
    // The chassis clock, in nanoseconds; without one the daemons' answers are taken as they
    // come.
    void SetChassisClock(std::function<int64_t()> now_ns);
    // The directory that is the root of the card's file system (created when first used).
    std::filesystem::path CardDirectory(int32_t hub, int32_t slot);
    // A card path as the host path it stands for, or none when it leaves the card.
    std::optional<std::filesystem::path> HostPath(int32_t hub, int32_t slot,
                                                  const std::string& card_path);
    // Handles of the processes still known on a card.
    std::vector<uint32_t> Processes(int32_t hub, int32_t slot) const;

private:
    struct Daemon {
        uint32_t handle = 0; // its process's
        // The handles that hold it: its process's and those answered to starts that shared it.
        std::set<uint32_t> holders;
        std::unique_ptr<cardsvc::HostChannel> channel;
        // The chassis time and the real time of the daemon's previous message (or its start).
        int64_t chassis_ns = 0;
        std::chrono::steady_clock::time_point real;
    };
    struct Process {
        int32_t hub = 0;
        int32_t slot = 0;
        pid_t pid = -1;
        int input = -1;            // the process's standard input
        int output = -1;           // its standard output and error
        bool output_ended = false; // its output reached its end
        bool ended = false;
        int status = 0; // waitpid status once ended
    };

    std::optional<Bytes> Create(const PortAddress& port, const Bytes& body);
    std::optional<Bytes> Destroy(uint32_t handle);
    std::optional<Bytes> Query(uint32_t handle);
    std::optional<Bytes> Read(uint32_t handle);
    std::optional<Bytes> Write(uint32_t handle, const Bytes& body);
    std::optional<Bytes> Signal(uint32_t handle, const Bytes& body);
    std::optional<Bytes> Download(const PortAddress& port, const Bytes& body);
    std::optional<Bytes> Upload(const PortAddress& port, const Bytes& body);

    // The process of a handle (a handle that shares a daemon finds the daemon's process).
    Process* Find(uint32_t handle);
    // Gives up a handle's hold on its card's daemon: true when others still hold it.
    bool ReleaseShare(uint32_t handle);
    void Reap(Process& process);
    static void Close(Process& process);
    std::optional<std::string> Executable(const PortAddress& port, const std::string& name);
    // Starts the process; with a channel, the card's daemon, connected to it.
    std::optional<Bytes> Spawn(const PortAddress& port, std::vector<std::string> words,
                               cardsvc::HostChannel* channel);
    std::optional<Bytes> StartDaemon(const PortAddress& port, std::vector<std::string> words);
    std::optional<Bytes> ToDaemon(Daemon& daemon, const PortAddress& port, uint16_t code,
                                  const Bytes& body);
    // The real time the daemon is still owed: how much further the chassis clock moved on than
    // real time since its previous message.
    std::chrono::steady_clock::duration TimeOwed(const Daemon& daemon) const;
    void NoteMessageTime(Daemon& daemon) const;
    static int32_t CardKey(int32_t hub, int32_t slot) { return hub * 32 + slot; }

    // The card error code of the request being refused.
    uint16_t refusal_ = kRefused;
    mutable std::mutex mutex_;
    std::filesystem::path root_;
    bool own_root_ = false;
    std::map<std::string, std::filesystem::path> programs_;
    std::map<uint32_t, Process> processes_;
    std::map<int32_t, Daemon> daemons_; // by card
    std::function<uint32_t(int32_t, int32_t)> port_counter_;
    std::function<int64_t()> chassis_clock_;
    uint32_t next_handle_ = 0x100;
};

} // namespace chassis_sim
