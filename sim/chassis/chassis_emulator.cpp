/*
 * Serves an emulated chassis over TCP on a loopback address, with one thread that accepts and one
 * thread per connection. A connection to a TBX-50 that opens with "BIN " gets the binary protocol,
 * the rest get the text protocol, and the connections share one chassis state. mutex_ guards the
 * session list, reply overrides, received lines and local-mode flag; a session's send_mutex guards
 * its binary protocol object and output. Where both are held, mutex_ is taken first, so code under
 * send_mutex must not take mutex_. Stop wakes the accept thread, then shuts down the sockets and
 * joins the session threads.
 */
#include "chassis_emulator.h"

#include "serial_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace chassis_sim {

struct ChassisEmulator::Session {
    int fd = -1;
    int32_t user = 0; // each connection is its own user of the chassis
    std::thread thread;
    std::mutex send_mutex;
    // Null for a text connection, and for a binary one until its opening bytes are recognised;
    // code that walks the session list has to test it.
    std::unique_ptr<Tbx50Session> binary;
};

namespace {

bool SendAll(int fd, const uint8_t* data, size_t length) {
    size_t sent = 0;
    while (sent < length) {
        // send may take part of the data: of 5000 bytes it may accept 3000, and the next pass
        // starts at offset 3000. MSG_NOSIGNAL turns a write to a closed peer into an error return
        // instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, data + sent, length - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::mutex g_check_mutex;
// The check is shared by all emulators in the process, so callers hold g_check_mutex while they
// read or replace it.
ChassisEmulator::UnknownCommandCheck& Check() {
    static ChassisEmulator::UnknownCommandCheck check;
    return check;
}

} // namespace

// Members are initialised in declaration order, so config_ has to be declared before traffic_ and
// port_commands_, which are built from it. The configured owners are reserved before any
// connection exists; a text connection with the same user number frees those slots when it ends.
ChassisEmulator::ChassisEmulator(ChassisConfig config)
    : config_(std::move(config)), traffic_(config_), port_commands_(traffic_, config_) {
    tbx50_.AttachTraffic(traffic_);
    tbx50_.SetUnknownCommandLog(&unknown_);
    for (const SlotOwnerConfig& owner : config_.owners) {
        state_.Reserve(owner.hub, owner.slot, owner.user);
    }
}

ChassisEmulator::~ChassisEmulator() {
    // Stopping first joins the session threads, so none can still add to unknown_ when the list is
    // read.
    Stop();
    const std::vector<UnknownCommand> unknown = unknown_.List();
    if (unknown.empty() || expect_unknown_) {
        return;
    }
    UnknownCommandCheck check;
    {
        std::lock_guard lock(g_check_mutex);
        // Copied so that it runs without the lock; a check that itself calls
        // SetUnknownCommandCheck would otherwise deadlock.
        check = Check();
    }
    if (check) {
        check(unknown);
    }
}

// Returns the previous check, which lets a caller put it back later.
ChassisEmulator::UnknownCommandCheck
ChassisEmulator::SetUnknownCommandCheck(UnknownCommandCheck check) {
    std::lock_guard lock(g_check_mutex);
    std::swap(Check(), check);
    return check;
}

bool ChassisEmulator::Start(uint16_t port, std::string& error) {
    return StartOn("127.0.0.1", port, error);
}

// Tries each port of the range once, wrapping at the end; first must not exceed last. For 9000 to
// 9009 and process id 1234, 1234 * 7919 % 10 is 6, so it tries 9006 to 9009 and then 9000 to 9005.
bool ChassisEmulator::StartInRange(uint16_t first, uint16_t last, std::string& error) {
    // A prime step spreads the starting places of processes with neighbouring ids.
    constexpr uint32_t kSpread = 7919;
    const uint32_t span = uint32_t(last) - first + 1;
    const uint32_t start = (static_cast<uint32_t>(::getpid()) * kSpread) % span;
    for (uint32_t tried = 0; tried < span; ++tried) {
        const auto port = static_cast<uint16_t>(first + (start + tried) % span);
        if (Start(port, error)) {
            return true;
        }
    }
    error = "no free port from " + std::to_string(first) + " to " + std::to_string(last);
    return false;
}

bool ChassisEmulator::StartOn(const std::string& host, uint16_t port, std::string& error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        (ntohl(address.sin_addr.s_addr) >> 24) != 127) {
        error = "not a loopback address: " + host;
        return false;
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t length = sizeof address;
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_pipe_, O_CLOEXEC) != 0) {
        error =
            "cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        if (listener_ >= 0) {
            ::close(listener_);
            listener_ = -1;
        }
        return false;
    }
    // getsockname has filled in the bound port, so a request for port 0 yields the number the
    // system picked.
    port_ = ntohs(address.sin_port);
    accept_thread_ = std::thread([this] { AcceptLoop(); });
    return true;
}

void ChassisEmulator::Stop() {
    if (stopping_.exchange(true)) {
        return;
    }
    StopSerial();
    if (listener_ < 0) {
        return;
    }
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_pipe_[1], &wake, 1);
    accept_thread_.join();
    // The list is moved out under the lock but joined without it, because a text session takes
    // mutex_ for every chunk it handles and could not finish otherwise. The shutdown makes a
    // blocked recv return; each descriptor is closed only after its thread has ended, so its
    // number cannot be reused under that thread.
    std::list<std::unique_ptr<Session>> sessions;
    {
        std::lock_guard lock(mutex_);
        sessions.swap(sessions_);
        for (auto& session : sessions) {
            ::shutdown(session->fd, SHUT_RDWR);
        }
    }
    for (auto& session : sessions) {
        session->thread.join();
        ::close(session->fd);
    }
    ::close(listener_);
    ::close(wake_pipe_[0]);
    ::close(wake_pipe_[1]);
    listener_ = -1;
}

void ChassisEmulator::SetReply(const std::string& command, std::optional<std::string> reply) {
    std::lock_guard lock(mutex_);
    // An empty optional is stored as an entry of its own and does not remove the override;
    // ClearReplies does that. Text sessions pick up the change with the next data they receive.
    overrides_[NormaliseCommand(command)] = std::move(reply);
}

void ChassisEmulator::ClearReplies() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

void ChassisEmulator::SetStartInLocalMode(bool local) {
    std::lock_guard lock(mutex_);
    start_local_ = local;
}

std::vector<std::string> ChassisEmulator::ReceivedLines() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void ChassisEmulator::AcceptLoop() {
    for (;;) {
        pollfd entries[2] = {{listener_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if ((entries[1].revents & POLLIN) != 0) {
            return;
        }
        if ((entries[0].revents & POLLIN) == 0) {
            continue;
        }
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard lock(mutex_);
        // Ends binary sessions whose peer has gone before the newcomer is served, without waiting
        // for their own threads to notice. Entries stay in the list until Stop, so End can be
        // called on the same session repeatedly.
        EndClosedSessions();
        auto session = std::make_unique<Session>();
        session->fd = fd;
        session->user = ++connections_;
        Session& served = *session;
        sessions_.push_back(std::move(session));
        served.thread = std::thread([this, &served] { Serve(served); });
    }
}

void ChassisEmulator::EndClosedSessions() {
    for (auto& session : sessions_) {
        pollfd closed{session->fd, POLLRDHUP, 0};
        if (session->binary != nullptr && ::poll(&closed, 1, 0) > 0 &&
            (closed.revents & (POLLRDHUP | POLLHUP)) != 0) {
            std::lock_guard send_lock(session->send_mutex);
            session->binary->End();
        }
    }
}

// Peeks, so the bytes remain for whichever protocol takes over. A partial match such as "BI" keeps
// waiting, "BA" is text at once, and a client silent for five seconds is treated as text.
bool ChassisEmulator::StartsBinary(int fd) const {
    char head[4] = {};
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0) {
            return false;
        }
        const ssize_t got = ::recv(fd, head, sizeof head, MSG_PEEK);
        if (got <= 0 || std::memcmp(head, "BIN ", static_cast<size_t>(got)) != 0) {
            return false;
        }
        if (got == sizeof head) {
            return true;
        }
    }
}

void ChassisEmulator::ServeBinary(Session& session) {
    sockaddr_in peer{};
    socklen_t peer_length = sizeof peer;
    std::array<uint8_t, 4> address{};
    if (::getpeername(session.fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) == 0) {
        std::memcpy(address.data(), &peer.sin_addr, address.size());
    }
    {
        // Other threads test this pointer under mutex_, so it is set under it too.
        std::lock_guard lock(mutex_);
        session.binary = std::make_unique<Tbx50Session>(tbx50_, address, ntohs(peer.sin_port));
    }
    ServeBinaryRequests(session);
    std::lock_guard lock(session.send_mutex);
    session.binary->End();
}

void ChassisEmulator::ServeBinaryRequests(Session& session) {
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(session.fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return;
        }
        std::lock_guard lock(session.send_mutex);
        const Bytes out = session.binary->Receive(buffer, static_cast<size_t>(got));
        if (!SendAll(session.fd, out.data(), out.size())) {
            return;
        }
        // Tested after the send, so the last reply still goes out before the connection closes.
        if (session.binary->HungUp()) {
            ::shutdown(session.fd, SHUT_RDWR);
            return;
        }
    }
}

// Sends what binary sessions have held back, from the caller's thread; send_mutex keeps these
// bytes from mixing with a reply the session's own thread is sending.
void ChassisEmulator::ReleaseHeldReplies() {
    std::lock_guard lock(mutex_);
    for (auto& session : sessions_) {
        if (session->binary != nullptr) {
            std::lock_guard send_lock(session->send_mutex);
            const Bytes out = session->binary->ReleaseHeld();
            SendAll(session->fd, out.data(), out.size());
        }
    }
}

void ChassisEmulator::Serve(Session& session) {
    if (config_.IsTbx50() && StartsBinary(session.fd)) {
        ServeBinary(session);
        return;
    }
    ReplyOverrides overrides;
    bool start_local = false;
    {
        std::lock_guard lock(mutex_);
        start_local = start_local_;
    }
    // The slots this connection's user reserved are free again once the connection ends.
    struct ReleaseAtEnd {
        ChassisState& state;
        int32_t user;
        ~ReleaseAtEnd() { state.ReleaseAll(user); }
    } release{state_, session.user};
    // The session keeps a pointer to the local overrides, which are refreshed before each chunk,
    // so mutex_ is not held during Receive. It must be free there, since the line callback locks
    // it.
    TextSession text(config_, &overrides, start_local, &state_, session.user, &port_commands_,
                     &ethernet_);
    text.SetUnknownCommandLog(&unknown_);
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(session.fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return;
        }
        {
            std::lock_guard lock(mutex_);
            overrides = overrides_;
        }
        std::string out =
            text.Receive(buffer, static_cast<size_t>(got), [this](const std::string& line) {
                std::lock_guard lock(mutex_);
                received_.push_back(line);
            });
        // Output from the hang-up marker on is cut: with the marker at index 12, twelve bytes are
        // sent and then the connection is shut down. The position is kept because the marker is no
        // longer in the text by then.
        const size_t hang_up = out.find(kHangUp);
        if (hang_up != std::string::npos) {
            out.resize(hang_up);
        }
        size_t sent = 0;
        while (sent < out.size()) {
            const ssize_t n =
                ::send(session.fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += static_cast<size_t>(n);
        }
        if (hang_up != std::string::npos) {
            ::shutdown(session.fd, SHUT_RDWR);
            return;
        }
    }
}

} // namespace chassis_sim
