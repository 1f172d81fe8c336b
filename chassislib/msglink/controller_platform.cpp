#include "msglink/controller_platform.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qvtbx {
namespace {

class SteadyClock final : public ControllerClock {
public:
    uint32_t NowMs() override {
        using namespace std::chrono;
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override {
        condition.wait_for(lock, std::chrono::milliseconds(milliseconds));
    }
};

} // namespace

ControllerClock& SteadyControllerClock() {
    static SteadyClock clock;
    return clock;
}

int32_t Event::Wait(int32_t milliseconds) {
    std::unique_lock lock(mutex_);
    const uint32_t start = clock_.NowMs();
    while (!signalled_) {
        if (milliseconds <= 0) {
            condition_.wait(lock);
            continue;
        }
        const uint32_t elapsed = ElapsedMs(start, clock_.NowMs());
        if (elapsed >= static_cast<uint32_t>(milliseconds)) {
            return 1;
        }
        clock_.WaitCondition(condition_, lock, milliseconds - static_cast<int32_t>(elapsed));
    }
    signalled_ = false;
    return 0;
}

void Event::Set() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    condition_.notify_all();
}

Thread::~Thread() { Join(); }

int32_t Thread::Start(Routine routine) {
    if (thread_.joinable() || !routine) {
        return -1;
    }
    exit_code_ = 0;
    try {
        thread_ = std::thread([this, routine = std::move(routine)] {
            try {
                exit_code_ = routine();
            } catch (...) {
                exit_code_ = -1;
            }
        });
    } catch (const std::system_error&) {
        return -1;
    }
    return 0;
}

int32_t Thread::Join() {
    if (!thread_.joinable()) {
        return -1;
    }
    thread_.join();
    return exit_code_;
}

FdControllerSocket::~FdControllerSocket() {
    if (fd_ >= 0) {
        Close();
        ::close(fd_);
    }
}

int32_t FdControllerSocket::SetBlocking(bool blocking) {
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0) {
        return -1;
    }
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(fd_, F_SETFL, wanted) < 0 ? -1 : 0;
}

int32_t FdControllerSocket::Send(const uint8_t* bytes, int32_t length) {
    if (fd_ < 0 || closed_) {
        return -1;
    }
    ssize_t sent;
    do {
        sent = ::send(fd_, bytes, static_cast<size_t>(length), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : static_cast<int32_t>(sent);
}

int32_t FdControllerSocket::Receive(uint8_t* buffer, int32_t length) {
    if (fd_ < 0 || closed_) {
        return -1;
    }
    ssize_t received;
    do {
        received = ::recv(fd_, buffer, static_cast<size_t>(length), 0);
    } while (received < 0 && errno == EINTR);
    return received < 0 ? -1 : static_cast<int32_t>(received);
}

void FdControllerSocket::Close() {
    if (fd_ >= 0 && !closed_.exchange(true)) {
        ::shutdown(fd_, SHUT_RDWR);
    }
}

bool FdControllerSocket::GetPeerAddress(char* text, int32_t size) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (fd_ < 0 || text == nullptr ||
        ::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sin_family != AF_INET) {
        return false;
    }
    char dotted[INET_ADDRSTRLEN];
    if (::inet_ntop(AF_INET, &peer.sin_addr, dotted, sizeof dotted) == nullptr ||
        static_cast<int32_t>(std::strlen(dotted)) >= size) {
        return false;
    }
    std::memcpy(text, dotted, std::strlen(dotted) + 1);
    return true;
}

} // namespace qvtbx
