#include "card_processes.h"

#include "cardsvc/host.h"
#include "cardsvc/wire.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace chassis_sim {

using Bytes = CardProcessSim::Bytes;

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kCreate = 0x0830, kDestroy = 0x0831, kQuery = 0x0832, kRead = 0x0833,
                   kWrite = 0x0834, kSignal = 0x0835, kDownload = 0x0808, kUpload = 0x0809;
constexpr uint16_t kCodes[] = {kCreate, kDestroy, kQuery,    kRead,
                               kWrite,  kSignal,  kDownload, kUpload};

constexpr size_t kCreateBody = 1088;
constexpr size_t kCommandAt = 64;
constexpr size_t kCommandLength = 1024;
constexpr size_t kBufferLength = 1024; // the most a read answers or a write carries
constexpr size_t kTransferHeader = 268;
constexpr size_t kPathLength = 128;
constexpr size_t kUploadHeader = 136;
constexpr uint32_t kLargestUpload = 10240;
// How long a read waits for a running process to write something.
constexpr int kReadWaitMs = 2000;
// How long a process whose output has closed is given to end.
constexpr int kEndWaitMs = 1000;

// The daemon's messages and its process name.
constexpr uint16_t kDaemonFirst = 0xC200, kDaemonLast = 0xC2FF;
constexpr const char* kDaemonName = "lspagent";
// How long a starting daemon has to connect to its card channel.
constexpr std::chrono::milliseconds kDaemonConnectWait{5000};
// The daemon's count of paths not yet set up, and how it is asked again while the daemon is
// owed time: at this interval, for at most the longest catch-up (a chassis clock moved on by
// hours must not hold the card that long).
constexpr uint16_t kPathsNotComplete = 0xC202;
constexpr std::chrono::milliseconds kCatchUpInterval{2};
constexpr std::chrono::milliseconds kLongestCatchUp{5000};

// The programs of an installed chassis's cards.
constexpr const char* kCardPrograms[] = {kDaemonName};

// Programs a command line may name without a path, looked up in the system's directories.
constexpr const char* kSystemPrograms[] = {"ls", "cat", "echo", "sleep", "true", "false"};
constexpr const char* kSystemDirectories[] = {"/usr/bin", "/bin"};

uint32_t Get32(const Bytes& bytes, size_t at) {
    return bytes.size() < at + 4 ? 0u
                                 : (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                                       (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

void Put32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

Bytes Word(uint32_t value) {
    Bytes bytes(4);
    Put32(bytes, 0, value);
    return bytes;
}

// The zero-terminated text of a fixed-width field.
std::string Text(const Bytes& bytes, size_t at, size_t width) {
    if (bytes.size() < at + width) {
        return {};
    }
    const auto* first = reinterpret_cast<const char*>(bytes.data() + at);
    return std::string(first, strnlen(first, width));
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

bool IsInside(const fs::path& path, const fs::path& directory) {
    const auto [end, _] =
        std::mismatch(directory.begin(), directory.end(), path.begin(), path.end());
    return end == directory.end();
}

} // namespace

CardProcessSim::CardProcessSim(fs::path root) : root_(std::move(root)) {
    if (root_.empty()) {
        std::string pattern = (fs::temp_directory_path() / "tbx-cards-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            root_ = pattern;
            own_root_ = true;
        }
    }
    // A process that ends before its input is written must not end the emulator.
    ::signal(SIGPIPE, SIG_IGN);
    for (const char* name : kSystemPrograms) {
        for (const char* directory : kSystemDirectories) {
            const fs::path candidate = fs::path(directory) / name;
            if (access(candidate.c_str(), X_OK) == 0) {
                programs_[name] = candidate;
                break;
            }
        }
    }
}

CardProcessSim::~CardProcessSim() {
    std::lock_guard lock(mutex_);
    daemons_.clear();
    for (auto& [handle, process] : processes_) {
        if (!process.ended) {
            kill(process.pid, SIGKILL);
            waitpid(process.pid, nullptr, 0);
        }
        Close(process);
    }
    if (own_root_) {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
}

bool CardProcessSim::Handles(uint16_t code) {
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

void CardProcessSim::SetPortCounter(std::function<uint32_t(int32_t, int32_t)> ports) {
    std::lock_guard lock(mutex_);
    port_counter_ = std::move(ports);
}

void CardProcessSim::SetChassisClock(std::function<int64_t()> now_ns) {
    std::lock_guard lock(mutex_);
    chassis_clock_ = std::move(now_ns);
}

void CardProcessSim::SetProgram(const std::string& name, const fs::path& executable) {
    std::lock_guard lock(mutex_);
    programs_[name] = executable;
}

int CardProcessSim::UseCardProgramsIn(const fs::path& directory) {
    int found = 0;
    for (const char* name : kCardPrograms) {
        const fs::path candidate = directory / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            SetProgram(name, candidate);
            ++found;
        }
    }
    return found;
}

fs::path CardProcessSim::CardDirectory(int32_t hub, int32_t slot) {
    fs::path directory = root_ / ("hub" + std::to_string(hub) + "_slot" + std::to_string(slot));
    std::error_code ignored;
    fs::create_directories(directory / "opt", ignored);
    return directory;
}

std::optional<fs::path> CardProcessSim::HostPath(int32_t hub, int32_t slot,
                                                 const std::string& card_path) {
    if (card_path.empty()) {
        return std::nullopt;
    }
    // Lexically first: "." and empty parts go, ".." takes one part back but never past the root.
    std::vector<std::string> parts;
    if (card_path.front() != '/') {
        parts.emplace_back("opt");
    }
    std::istringstream stream(card_path);
    for (std::string part; std::getline(stream, part, '/');) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (parts.empty()) {
                return std::nullopt;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    const fs::path directory = CardDirectory(hub, slot);
    fs::path path = directory;
    for (const std::string& part : parts) {
        path /= part;
    }
    // Then on the disk: a link inside the card must not lead out of it.
    std::error_code error;
    const fs::path real_directory = fs::weakly_canonical(directory, error);
    const fs::path real_path = fs::weakly_canonical(path, error);
    if (error || !IsInside(real_path, real_directory)) {
        return std::nullopt;
    }
    return path;
}

std::vector<uint32_t> CardProcessSim::Processes(int32_t hub, int32_t slot) const {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> handles;
    for (const auto& [handle, process] : processes_) {
        if (process.hub == hub && process.slot == slot) {
            handles.push_back(handle);
        }
    }
    return handles;
}

std::optional<Bytes> CardProcessSim::Answer(const PortAddress& port, uint16_t code,
                                            const Bytes& body, uint16_t& refusal) {
    std::lock_guard lock(mutex_);
    refusal = 0;
    refusal_ = kRefused;
    if (code >= kDaemonFirst && code <= kDaemonLast) {
        const auto daemon = daemons_.find(CardKey(port.hub, port.slot));
        if (daemon == daemons_.end()) {
            return std::nullopt;
        }
        auto answer = ToDaemon(daemon->second, port, code, body);
        if (!answer) {
            refusal = refusal_;
        }
        return answer ? answer : Bytes{};
    }
    if (!Handles(code)) {
        return std::nullopt;
    }
    std::optional<Bytes> answer;
    const uint32_t handle = Get32(body, 0);
    switch (code) {
    case kCreate:
        answer = Create(port, body);
        break;
    case kDestroy:
        answer = Destroy(handle);
        break;
    case kQuery:
        answer = Query(handle);
        break;
    case kRead:
        answer = Read(handle);
        break;
    case kWrite:
        answer = Write(handle, body);
        break;
    case kSignal:
        answer = Signal(handle, body);
        break;
    case kDownload:
        answer = Download(port, body);
        break;
    default:
        answer = Upload(port, body);
        break;
    }
    if (!answer) {
        refusal = refusal_;
        return Bytes{};
    }
    return answer;
}

// --- Processes ------------------------------------------------------------------------------

std::optional<std::string> CardProcessSim::Executable(const PortAddress& port,
                                                      const std::string& name) {
    if (name.find('/') != std::string::npos) {
        const auto path = HostPath(port.hub, port.slot, name);
        if (!path || access(path->c_str(), X_OK) != 0) {
            refusal_ = path ? kNoSuchProgram : kRefused;
            return std::nullopt;
        }
        return path->string();
    }
    const auto program = programs_.find(name);
    if (program == programs_.end()) {
        refusal_ = kNoSuchProgram;
        return std::nullopt;
    }
    return program->second.string();
}

std::optional<Bytes> CardProcessSim::Create(const PortAddress& port, const Bytes& body) {
    if (body.size() < kCreateBody) {
        return std::nullopt;
    }
    std::vector<std::string> words = Words(Text(body, kCommandAt, kCommandLength));
    if (words.empty()) {
        return std::nullopt;
    }
    if (words[0] == kDaemonName) {
        return StartDaemon(port, std::move(words));
    }
    return Spawn(port, std::move(words), nullptr);
}

std::optional<Bytes> CardProcessSim::StartDaemon(const PortAddress& port,
                                                 std::vector<std::string> words) {
    const int32_t card = CardKey(port.hub, port.slot);
    if (const auto running = daemons_.find(card); running != daemons_.end()) {
        // One daemon a card: another port's start shares it.
        const uint32_t share = next_handle_++;
        running->second.holders.insert(share);
        return Word(share);
    }
    const std::string root = CardDirectory(port.hub, port.slot).string();
    cardsvc::CardDescription description;
    if (port_counter_) {
        description.portCount = port_counter_(port.hub, port.slot);
    }
    if (!cardsvc::PrepareCardRoot(root, description)) {
        return std::nullopt;
    }
    auto channel = std::make_unique<cardsvc::HostChannel>(cardsvc::DefaultChannelPath(root));
    if (!channel->Listening()) {
        return std::nullopt;
    }
    auto answer = Spawn(port, std::move(words), channel.get());
    if (!answer) {
        return std::nullopt;
    }
    const uint32_t handle = Get32(*answer, 0);
    if (!channel->Accept(kDaemonConnectWait)) {
        Destroy(handle);
        return std::nullopt;
    }
    Daemon& daemon = daemons_[card];
    daemon.handle = handle;
    daemon.holders = {handle};
    daemon.channel = std::move(channel);
    NoteMessageTime(daemon);
    return answer;
}

std::chrono::steady_clock::duration CardProcessSim::TimeOwed(const Daemon& daemon) const {
    if (!chassis_clock_) {
        return {};
    }
    const auto chassis = std::chrono::nanoseconds(chassis_clock_() - daemon.chassis_ns);
    const auto real = std::chrono::steady_clock::now() - daemon.real;
    return std::clamp<std::chrono::steady_clock::duration>(chassis - real, {}, kLongestCatchUp);
}

void CardProcessSim::NoteMessageTime(Daemon& daemon) const {
    daemon.chassis_ns = chassis_clock_ ? chassis_clock_() : 0;
    daemon.real = std::chrono::steady_clock::now();
}

std::optional<Bytes> CardProcessSim::ToDaemon(Daemon& daemon, const PortAddress& port,
                                              uint16_t code, const Bytes& body) {
    const auto owed_until = std::chrono::steady_clock::now() + TimeOwed(daemon);
    const auto ask = [&] {
        return daemon.channel->Transact(code, static_cast<uint16_t>(port.port), body);
    };
    cardsvc::Answer answer = ask();
    const auto paths_pending = [&answer] {
        return answer.delivered && !answer.error && Get32(answer.payload, 0) != 0;
    };
    if (code == kPathsNotComplete) {
        while (paths_pending() && std::chrono::steady_clock::now() < owed_until) {
            std::this_thread::sleep_for(kCatchUpInterval);
            answer = ask();
        }
    }
    NoteMessageTime(daemon);
    if (!answer.delivered || answer.error) {
        return std::nullopt;
    }
    return answer.payload;
}

std::optional<Bytes> CardProcessSim::Spawn(const PortAddress& port, std::vector<std::string> words,
                                           cardsvc::HostChannel* channel) {
    const auto executable = Executable(port, words[0]);
    if (!executable) {
        return std::nullopt;
    }
    words[0] = *executable;
    // Card paths among the arguments become the host paths they stand for.
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i].front() == '/') {
            const auto path = HostPath(port.hub, port.slot, words[i]);
            if (!path) {
                return std::nullopt;
            }
            words[i] = path->string();
        }
    }
    std::vector<char*> argv;
    argv.reserve(words.size());
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The daemon finds its card's root and channel in its environment.
    std::vector<std::string> settings;
    const std::string root = CardDirectory(port.hub, port.slot).string();
    if (channel != nullptr) {
        settings.push_back(std::string(cardsvc::wire::kRootVariable) + "=" + root);
        settings.push_back(std::string(cardsvc::wire::kChannelVariable) + "=" + channel->Path());
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
        settings.emplace_back(*entry);
    }
    std::vector<char*> environment;
    environment.reserve(settings.size());
    for (std::string& setting : settings) {
        environment.push_back(setting.data());
    }
    environment.push_back(nullptr);

    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return std::nullopt;
    }
    const std::string directory = root + "/opt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    // Nobody reads a daemon's output: it goes to a file on the card.
    const std::string log = root + "/tmp/" + kDaemonName + ".out";
    if (channel != nullptr) {
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else {
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_adddup2(&actions, output[1], 2);
    }
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    if (spawned != 0) {
        close(input[1]);
        close(output[0]);
        return std::nullopt;
    }
    fcntl(output[0], F_SETFL, fcntl(output[0], F_GETFL) | O_NONBLOCK);
    const uint32_t handle = next_handle_++;
    processes_[handle] = Process{port.hub, port.slot, pid, input[1], output[0], false, false, 0};
    return Word(handle);
}

CardProcessSim::Process* CardProcessSim::Find(uint32_t handle) {
    for (const auto& [card, daemon] : daemons_) {
        if (daemon.holders.count(handle) != 0) {
            handle = daemon.handle;
        }
    }
    const auto found = processes_.find(handle);
    return found == processes_.end() ? nullptr : &found->second;
}

bool CardProcessSim::ReleaseShare(uint32_t handle) {
    for (auto& [card, daemon] : daemons_) {
        if (daemon.holders.erase(handle) != 0) {
            return !daemon.holders.empty();
        }
    }
    return false;
}

void CardProcessSim::Reap(Process& process) {
    if (process.ended) {
        return;
    }
    if (process.output_ended) {
        // A process whose output has closed is normally ending: give it a moment.
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, process.pid, 0));
        if (pidfd >= 0) {
            pollfd exited{pidfd, POLLIN, 0};
            poll(&exited, 1, kEndWaitMs);
            close(pidfd);
        }
    }
    if (waitpid(process.pid, &process.status, WNOHANG) == process.pid) {
        process.ended = true;
    }
}

void CardProcessSim::Close(Process& process) {
    for (int* fd : {&process.input, &process.output}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

std::optional<Bytes> CardProcessSim::Destroy(uint32_t handle) {
    Process* process = Find(handle);
    if (process == nullptr) {
        return std::nullopt;
    }
    if (ReleaseShare(handle)) {
        return Bytes{}; // the daemon goes on for the card's other ports
    }
    // The daemon's channel closes first, so that its message loop ends.
    const auto daemon = daemons_.find(CardKey(process->hub, process->slot));
    if (const auto own =
            daemon != daemons_.end() ? processes_.find(daemon->second.handle) : processes_.end();
        own != processes_.end() && &own->second == process) {
        handle = daemon->second.handle;
        daemons_.erase(daemon);
    }
    if (!process->ended) {
        kill(process->pid, SIGKILL);
        waitpid(process->pid, nullptr, 0);
    }
    Close(*process);
    processes_.erase(handle);
    return Bytes{};
}

std::optional<Bytes> CardProcessSim::Query(uint32_t handle) {
    Process* process = Find(handle);
    if (process == nullptr) {
        return std::nullopt;
    }
    Reap(*process);
    Bytes answer(16);
    Put32(answer, 0, handle);
    answer[4] = process->ended ? 0 : 1;
    answer[5] = process->ended && WIFSIGNALED(process->status)
                    ? static_cast<uint8_t>(WTERMSIG(process->status))
                    : 0;
    Put32(answer, 8, static_cast<uint32_t>(process->pid));
    Put32(answer, 12,
          process->ended && WIFEXITED(process->status)
              ? static_cast<uint32_t>(WEXITSTATUS(process->status))
              : 0);
    return answer;
}

std::optional<Bytes> CardProcessSim::Read(uint32_t handle) {
    Process* process = Find(handle);
    if (process == nullptr) {
        return std::nullopt;
    }
    // What the process has written so far; a running process that has written nothing yet is
    // given a moment to do so (its pipe closes when it ends).
    pollfd ready{process->output, POLLIN, 0};
    poll(&ready, 1, kReadWaitMs);
    Bytes answer(8 + kBufferLength);
    const ssize_t count = read(process->output, answer.data() + 8, kBufferLength);
    const auto length = static_cast<uint32_t>(std::max<ssize_t>(count, 0));
    process->output_ended = count == 0;
    answer.resize(8 + length);
    Put32(answer, 0, handle);
    Put32(answer, 4, length);
    Reap(*process);
    return answer;
}

std::optional<Bytes> CardProcessSim::Write(uint32_t handle, const Bytes& body) {
    Process* process = Find(handle);
    const uint32_t length = Get32(body, 4);
    if (process == nullptr || length > kBufferLength || body.size() < 8 + length) {
        return std::nullopt;
    }
    if (write(process->input, body.data() + 8, length) != static_cast<ssize_t>(length)) {
        return std::nullopt;
    }
    return Bytes{};
}

std::optional<Bytes> CardProcessSim::Signal(uint32_t handle, const Bytes& body) {
    Process* process = Find(handle);
    const uint32_t number = Get32(body, 4);
    if (process == nullptr || number == 0 || number >= static_cast<uint32_t>(NSIG)) {
        return std::nullopt;
    }
    Reap(*process);
    if (!process->ended) {
        kill(process->pid, static_cast<int>(number));
    }
    return Bytes{};
}

// --- Files ----------------------------------------------------------------------------------

std::optional<Bytes> CardProcessSim::Download(const PortAddress& port, const Bytes& body) {
    if (body.size() < kTransferHeader) {
        return std::nullopt;
    }
    const uint32_t length = Get32(body, kPathLength);
    const bool later_piece = (Get32(body, kPathLength + 4) & 1) != 0;
    const auto path = HostPath(port.hub, port.slot, Text(body, 0, kPathLength));
    if (!path || length > body.size() - kTransferHeader) {
        return std::nullopt;
    }
    std::error_code ignored;
    fs::create_directories(path->parent_path(), ignored);
    std::ofstream file(*path, std::ios::binary | (later_piece ? std::ios::app : std::ios::trunc));
    file.write(reinterpret_cast<const char*>(body.data() + kTransferHeader), length);
    if (!file) {
        return std::nullopt;
    }
    return Word(length);
}

std::optional<Bytes> CardProcessSim::Upload(const PortAddress& port, const Bytes& body) {
    if (body.size() < kTransferHeader) {
        return std::nullopt;
    }
    const uint32_t offset = Get32(body, kPathLength + 4);
    const uint32_t length = Get32(body, kPathLength + 8);
    const auto path = HostPath(port.hub, port.slot, Text(body, 0, kPathLength));
    if (!path || length > kLargestUpload || !fs::is_regular_file(*path)) {
        return std::nullopt;
    }
    std::ifstream file(*path, std::ios::binary);
    file.seekg(offset);
    Bytes answer(kUploadHeader + length);
    file.read(reinterpret_cast<char*>(answer.data() + kUploadHeader), length);
    const auto count = static_cast<uint32_t>(std::max<std::streamsize>(file.gcount(), 0));
    answer.resize(kUploadHeader + count);
    Put32(answer, 0, count);
    return answer;
}

} // namespace chassis_sim
