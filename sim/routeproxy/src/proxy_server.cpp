#include "proxy_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace routeproxy {

namespace {

constexpr int kBacklog = 4;
constexpr size_t kReadChunk = 4096;

void SendAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

ProxyServer::ProxyServer(ProxyClock& clock, std::ostream* log) : state_(clock), log_(log) {
    if (::pipe(wake_) != 0) {
        wake_[0] = wake_[1] = -1;
    }
}

ProxyServer::~ProxyServer() {
    Stop();
    CloseFd(client_);
    CloseFd(listener_);
    CloseFd(wake_[0]);
    CloseFd(wake_[1]);
}

bool ProxyServer::Listen(uint16_t port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || wake_[0] < 0) {
        return false;
    }
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, kBacklog) != 0) {
        CloseFd(listener_);
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

void ProxyServer::Serve() {
    for (;;) {
        std::array<pollfd, 3> fds{};
        fds[0] = {wake_[0], POLLIN, 0};
        fds[1] = {listener_, POLLIN, 0};
        fds[2] = {client_, POLLIN, 0};
        const nfds_t count = client_ >= 0 ? 3 : 2;
        if (::poll(fds.data(), count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[0].revents != 0) {
            return;
        }
        // The client first: one that has just hung up is dropped before a new one is taken,
        // so a client reconnecting at once is never refused as a second client.
        if (count == 3 && fds[2].revents != 0 && !ReadFromClient()) {
            DropClient();
        }
        if (fds[1].revents & POLLIN) {
            Accept();
        }
    }
}

void ProxyServer::StartThread() {
    thread_ = std::thread([this] { Serve(); });
}

void ProxyServer::Stop() {
    if (wake_[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

StateReport ProxyServer::Report() const {
    std::lock_guard lock(mutex_);
    return state_.Report();
}

std::vector<RouteEvent> ProxyServer::Events() const {
    std::lock_guard lock(mutex_);
    return state_.Events();
}

void ProxyServer::Accept() {
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        return;
    }
    if (client_ >= 0) {
        ++refused_;
        SendAll(fd, FrameWriter(kBusyFrame).Finish());
        ::close(fd);
        return;
    }
    client_ = fd;
    pending_.clear();
}

bool ProxyServer::ReadFromClient() {
    std::array<uint8_t, kReadChunk> chunk{};
    const ssize_t n = ::recv(client_, chunk.data(), chunk.size(), 0);
    if (n <= 0) {
        return n < 0 && errno == EINTR;
    }
    pending_.insert(pending_.end(), chunk.begin(), chunk.begin() + n);
    while (pending_.size() >= kHeaderSize) {
        const FrameHeader header = ReadHeader(pending_.data());
        if (header.bodyLength > kMaxBodySize) {
            return false;
        }
        if (pending_.size() < kHeaderSize + header.bodyLength) {
            break;
        }
        std::vector<uint8_t> reply;
        {
            std::lock_guard lock(mutex_);
            reply = state_.Handle(header.type, pending_.data() + kHeaderSize, header.bodyLength);
        }
        if (log_ != nullptr) {
            *log_ << "request " << header.type << " length " << header.bodyLength << " status "
                  << BodyReader(reply.data() + kHeaderSize, 4).U32() << '\n'
                  << std::flush;
        }
        SendAll(client_, reply);
        pending_.erase(pending_.begin(), pending_.begin() + kHeaderSize + header.bodyLength);
    }
    return true;
}

void ProxyServer::DropClient() {
    CloseFd(client_);
    pending_.clear();
}

} // namespace routeproxy
