#include "link/socket_transport.h"

#include "base/result_codes.h"
#include "link/host_hooks.h"
#include "link/link_clock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kPollStepMs = 10;
constexpr int32_t kLongestWaitMs = 1000;
constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMicrosecondsPerMs = 1000;
std::atomic<int32_t> g_connect_timeout_s{30};

bool SetNonBlocking(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) {
        return false;
    }
    return fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

// The IPv4 address of a dotted text, else of a host name looked up; false when neither works.
bool ResolveIPv4(const char* host, in_addr& address) {
    if (host == nullptr || host[0] == '\0') {
        return false;
    }
    if (inet_pton(AF_INET, host, &address) == 1) {
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

} // namespace

int32_t SetConnectTimeoutSeconds(int32_t seconds) {
    const int32_t value = seconds == 0 ? 1 : seconds;
    g_connect_timeout_s.store(value);
    return value;
}

SocketTransport::SocketTransport(int32_t family, int32_t type, int32_t protocol) {
    socket_ = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (socket_ < 0) {
        status_ = rc::kSocketError;
    }
}

SocketTransport::~SocketTransport() {
    if (socket_ >= 0) {
        ::shutdown(socket_, SHUT_RDWR);
        ::close(socket_);
    }
}

void SocketTransport::Fail() {
    status_ = rc::kSocketError;
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

int32_t SocketTransport::Idle() {
    if (background_ != 0) {
        RunMessagePump();
    }
    return 0;
}

int32_t SocketTransport::SetBackgroundProcessing(int32_t on) {
    const int32_t previous = background_;
    background_ = on;
    return previous;
}

bool SocketTransport::IdleStep(int64_t start, int32_t timeout_ms, bool writable, int32_t& code) {
    // With background processing the wait is cut into short steps so that the calling
    // thread's window events are dispatched between them; otherwise it lasts until the socket
    // is ready or the time-out has passed.
    int32_t wait = background_ != 0 ? kPollStepMs : kLongestWaitMs;
    if (timeout_ms >= 0) {
        const int64_t left = timeout_ms - ElapsedMs(start);
        if (left <= 0) {
            code = rc::kSocketTimeout;
            return false;
        }
        wait = background_ != 0 ? static_cast<int32_t>(std::min<int64_t>(left, wait))
                                : static_cast<int32_t>(left);
    }
    idle_result_ = Idle();
    if (idle_result_ < 0) {
        code = idle_result_;
        return false;
    }
    GetLinkClock().WaitReady(socket_, writable, wait);
    return true;
}

void SocketTransport::Finish(int64_t start, int32_t count) {
    last_count_ = count;
    last_elapsed_ = static_cast<int32_t>(ElapsedMs(start));
}

ssize_t SocketTransport::ReceiveAhead(int flags) {
    const ssize_t got = ::recv(socket_, ahead_.data(), ahead_.size(), flags);
    if (got > 0) {
        ahead_begin_ = 0;
        ahead_end_ = static_cast<size_t>(got);
    }
    return got;
}

bool SocketTransport::TakeInput(int64_t start, int32_t timeout_ms, int32_t& code) {
    if (ahead_begin_ != ahead_end_) {
        return true;
    }
    // Nothing else needs the thread while it waits: the kernel can do the waiting.
    if (background_ == 0 && IsSteadyLinkClock()) {
        return ReceiveBlocking(start, timeout_ms, code);
    }
    return ReceivePolling(start, timeout_ms, code);
}

bool SocketTransport::ReceivePolling(int64_t start, int32_t timeout_ms, int32_t& code) {
    for (;;) {
        const ssize_t got = ReceiveAhead(MSG_DONTWAIT);
        if (got > 0) {
            return true;
        }
        if (got == 0 || !WouldBlock()) {
            code = rc::kSocketTimeout; // the controller closed the connection
            return false;
        }
        if (!IdleStep(start, timeout_ms, false, code)) {
            return false;
        }
    }
}

bool SocketTransport::ReceiveBlocking(int64_t start, int32_t timeout_ms, int32_t& code) {
    for (;;) {
        const int64_t left = timeout_ms < 0 ? 0 : timeout_ms - ElapsedMs(start);
        const bool wait = timeout_ms < 0 || left > 0;
        if (wait && !PrepareBlockingReceive(left)) {
            return ReceivePolling(start, timeout_ms, code);
        }
        const ssize_t got = ReceiveAhead(wait ? 0 : MSG_DONTWAIT);
        if (got > 0) {
            return true;
        }
        // Closed, failed, or nothing within the time-out; a receive that ran out of its time
        // (or that a signal cut short) looks at the time again.
        if (got == 0 || !WouldBlock() || !wait) {
            code = rc::kSocketTimeout;
            return false;
        }
    }
}

bool SocketTransport::PrepareBlockingReceive(int64_t milliseconds) {
    if (!known_blocking_) {
        if (!SetNonBlocking(socket_, false)) {
            return false;
        }
        known_blocking_ = true;
    }
    const int64_t limit_us = milliseconds * kMicrosecondsPerMs;
    if (limit_us != receive_limit_us_) {
        timeval limit{};
        limit.tv_sec = static_cast<time_t>(milliseconds / kMsPerSecond);
        limit.tv_usec =
            static_cast<suseconds_t>((milliseconds % kMsPerSecond) * kMicrosecondsPerMs);
        if (setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) {
            return false;
        }
        receive_limit_us_ = limit_us;
    }
    return true;
}

int32_t SocketTransport::ReleaseSocketHandle() {
    const int32_t handle = socket_;
    if (handle >= 0) {
        if (receive_limit_us_ != 0) {
            const timeval none{};
            setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
        }
        SetNonBlocking(handle, true);
    }
    SetSocketHandle(-1);
    return handle;
}

int32_t SocketTransport::ReadChar(int32_t timeout_ms) {
    if (status_ < 0) {
        return status_;
    }
    const int64_t start = GetLinkClock().NowMs();
    int32_t code = 0;
    if (!TakeInput(start, timeout_ms, code)) {
        Finish(start, 0);
        return code;
    }
    Finish(start, 1);
    return static_cast<int8_t>(ahead_[ahead_begin_++]);
}

int32_t SocketTransport::WriteChar(char character, int32_t timeout_ms) {
    const char text[2] = {character, '\0'};
    return Write(text, 1, timeout_ms, nullptr);
}

int32_t SocketTransport::Write(const char* text, int32_t length, int32_t timeout_ms,
                               const char* second) {
    if (status_ < 0) {
        return status_;
    }
    const int64_t start = GetLinkClock().NowMs();
    int32_t sent_total = 0;
    int32_t code = 0;
    const char* pieces[2] = {text, second};
    const size_t lengths[2] = {length > 0 ? static_cast<size_t>(length)
                                          : (text ? std::strlen(text) : 0),
                               second ? std::strlen(second) : 0};
    for (int i = 0; i < 2; ++i) {
        size_t done = 0;
        while (pieces[i] != nullptr && done < lengths[i]) {
            const ssize_t sent =
                ::send(socket_, pieces[i] + done, lengths[i] - done, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent > 0) {
                done += static_cast<size_t>(sent);
                sent_total += static_cast<int32_t>(sent);
                continue;
            }
            if ((sent < 0 && !WouldBlock()) || !IdleStep(start, timeout_ms, true, code)) {
                Finish(start, sent_total);
                return code != 0 ? code : rc::kSocketTimeout;
            }
        }
    }
    Finish(start, sent_total);
    return 0;
}

int32_t SocketTransport::Read(char* buffer, int32_t count, int32_t timeout_ms) {
    if (status_ < 0) {
        return status_;
    }
    const int64_t start = GetLinkClock().NowMs();
    int32_t got_total = 0;
    int32_t code = 0;
    while (got_total < count && TakeInput(start, timeout_ms, code)) {
        const size_t take =
            std::min(ahead_end_ - ahead_begin_, static_cast<size_t>(count - got_total));
        std::memcpy(buffer + got_total, ahead_.data() + ahead_begin_, take);
        ahead_begin_ += take;
        got_total += static_cast<int32_t>(take);
    }
    buffer[got_total] = '\0';
    Finish(start, got_total);
    return got_total == count ? 0 : code;
}

int32_t SocketTransport::ReadUntil(char* buffer, int32_t size, int32_t timeout_ms,
                                   const char* terminator) {
    if (status_ < 0) {
        return status_;
    }
    if (buffer == nullptr || size <= 0) {
        return rc::kBadArgument;
    }
    const int64_t start = GetLinkClock().NowMs();
    const size_t term_length = terminator ? std::strlen(terminator) : 0;
    const char term_last = term_length > 0 ? terminator[term_length - 1] : '\0';
    const size_t capacity = static_cast<size_t>(size) - 1;
    size_t stored = 0;
    int32_t result = 1; // still reading
    while (result > 0) {
        if (stored >= capacity) {
            result = rc::kReplyCut; // the buffer is full before the terminator came
            break;
        }
        int32_t code = 0;
        if (!TakeInput(start, timeout_ms, code)) {
            result = code;
            break;
        }
        // A run of what waits ahead, up to the end of the reply or of the buffer: the characters
        // that cannot end the read are copied as they stand, each other one is looked at.
        const char* run = ahead_.data() + ahead_begin_;
        const size_t take = std::min(ahead_end_ - ahead_begin_, capacity - stored);
        size_t used = 0;
        while (used < take && result > 0) {
            size_t plain = used;
            while (plain < take && static_cast<int8_t>(run[plain]) >= 0 &&
                   run[plain] != term_last) {
                ++plain;
            }
            std::memcpy(buffer + stored, run + used, plain - used);
            stored += plain - used;
            used = plain;
            if (used == take) {
                break;
            }
            const char c = run[used++];
            if (static_cast<int8_t>(c) < 0) {
                result = static_cast<int8_t>(c);
                break;
            }
            buffer[stored++] = c;
            if (term_length > 0 && stored >= term_length &&
                std::memcmp(buffer + stored - term_length, terminator, term_length) == 0) {
                stored -= term_length;
                result = 0;
            }
        }
        ahead_begin_ += used;
    }
    buffer[stored] = '\0';
    Finish(start, static_cast<int32_t>(stored));
    return result;
}

int32_t SocketTransport::WaitWritable() {
    if (status_ < 0) {
        return status_;
    }
    SetNonBlocking(socket_, true);
    known_blocking_ = false;
    return GetLinkClock().WaitReady(socket_, true, 2) ? 0 : rc::kSocketTimeout;
}

int32_t SocketTransport::OutputPending() {
    return GetLinkClock().WaitReady(socket_, true, 0) ? 0 : 1;
}

bool SocketTransport::WaitOutputRoom(int32_t milliseconds) {
    return GetLinkClock().WaitReady(socket_, true, milliseconds);
}

void SocketTransport::IdleWait(int32_t milliseconds) {
    const int64_t start = GetLinkClock().NowMs();
    std::mutex idle_mutex;
    std::condition_variable never;
    std::unique_lock lock(idle_mutex);
    while (ElapsedMs(start) < milliseconds && Idle() >= 0) {
        const int64_t left = milliseconds - ElapsedMs(start);
        GetLinkClock().WaitCondition(never, lock,
                                     static_cast<int32_t>(std::min<int64_t>(left, kPollStepMs)));
    }
}

ClientSocketTransport::ClientSocketTransport(const char* host, int32_t port, int32_t family,
                                             int32_t type, int32_t protocol)
    : SocketTransport(family, type, protocol) {
    if (status_ < 0) {
        return;
    }
    connected_ = Connect(host, port);
    if (!connected_ || !SetNonBlocking(socket_, true)) {
        connected_ = false;
        Fail();
    }
}

bool ClientSocketTransport::Connect(const char* host, int32_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // An unknown host name fails here instead of connecting to address 0, which Linux would
    // take for this machine.
    if (port < 0 || port > 65535 || !ResolveIPv4(host, address.sin_addr) ||
        !SetNonBlocking(socket_, true)) {
        return false;
    }
    int result = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result != 0 && errno == EINPROGRESS) {
        // The connect wait is on the real clock: no reply can be faked before a peer exists.
        pollfd entry{socket_, POLLOUT, 0};
        if (::poll(&entry, 1, g_connect_timeout_s.load() * 1000) <= 0) {
            return false;
        }
        int error = 0;
        socklen_t length = sizeof error;
        result = (getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                     ? 0
                     : -1;
    }
    if (result == 0) {
        const int one = 1;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return result == 0 && SetNonBlocking(socket_, false);
}

} // namespace qvtbx
