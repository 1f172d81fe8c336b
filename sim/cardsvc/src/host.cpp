// Host side of the card services (emulator and tests).
#include "cardsvc/host.h"

#include "cardsvc/wire.h"
#include "detail.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace cardsvc {
namespace {

bool MakeDir(const std::string& dir) { return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST; }

bool MakeDirs(const std::string& root, std::initializer_list<const char*> dirs) {
    for (const char* d : dirs)
        if (!MakeDir(root + d))
            return false;
    return true;
}

bool WaitReadable(int fd, std::chrono::milliseconds timeout) {
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, static_cast<int>(timeout.count()));
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

} // namespace

bool PrepareCardRoot(const std::string& root, const CardDescription& card) {
    if (!MakeDirs(root, {"", "/usr", "/usr/tmp", "/tmp", "/dev", "/etc", "/etc/intf", "/run"}))
        return false;
    std::ofstream out(root + wire::kCardFile, std::ios::trunc);
    out << "ports=" << card.portCount << "\nprefix=" << card.intfPrefix
        << "\nlink=" << card.linkType << "\nstreams=" << card.streamLimit
        << "\nifindex=" << card.firstIfIndex << "\n";
    if (!out)
        return false;
    for (std::uint32_t port = 0; port < card.portCount; ++port)
        if (!detail::CreateStreamTable(root + "/dev/txe" + std::to_string(port), card.streamLimit))
            return false;
    return true;
}

std::string DefaultChannelPath(const std::string& root) { return root + wire::kDefaultChannel; }

void UseCardRoot(const std::string& root) { detail::SetRoot(root); }

HostChannel::HostChannel(std::string socketPath) : path_(std::move(socketPath)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path_.size() >= sizeof addr.sun_path)
        return;
    std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
    ::unlink(path_.c_str());
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 1) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

HostChannel::~HostChannel() {
    Close();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(path_.c_str());
    }
}

bool HostChannel::Accept(std::chrono::milliseconds timeout) {
    if (listenFd_ < 0 || !WaitReadable(listenFd_, timeout))
        return false;
    Close();
    fd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    return fd_ >= 0;
}

void HostChannel::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool HostChannel::Send(std::uint16_t type, std::uint16_t portId,
                       std::span<const std::uint8_t> segment, std::uint8_t continuation, bool more,
                       std::uint32_t total) {
    if (fd_ < 0)
        return false;
    std::vector<std::uint8_t> frame(wire::kRequestHeaderSize + segment.size());
    wire::PutU16(&frame[wire::request::kType], type);
    wire::PutU16(&frame[wire::request::kPortId], portId);
    wire::PutU32(&frame[wire::request::kLength], static_cast<std::uint32_t>(segment.size()));
    frame[wire::request::kContinuation] = continuation;
    frame[wire::request::kMore] = more ? 1 : 0;
    wire::PutU32(&frame[wire::request::kTotal], total);
    if (!segment.empty())
        std::memcpy(frame.data() + wire::kRequestHeaderSize, segment.data(), segment.size());
    return detail::SendAll(fd_, frame.data(), frame.size());
}

bool HostChannel::ReadAll(std::uint8_t* p, std::size_t n) {
    return detail::RecvAll(fd_, p, n, static_cast<int>(timeout_.count()));
}

RawReply HostChannel::Receive() {
    RawReply reply;
    std::uint8_t head[wire::kReplyHeaderSize];
    if (fd_ < 0 || !ReadAll(head, sizeof head))
        return reply;
    std::uint32_t len = wire::GetU32(head + wire::reply::kLength);
    if (len > wire::kSegmentSize)
        return reply;
    reply.payload.resize(len);
    if (len && !ReadAll(reply.payload.data(), len))
        return reply;
    reply.total = wire::GetU32(head + wire::reply::kTotal);
    reply.error = head[wire::reply::kError] != 0;
    reply.more = head[wire::reply::kMore] != 0;
    reply.delivered = true;
    return reply;
}

Answer HostChannel::Transact(std::uint16_t type, std::uint16_t portId,
                             std::span<const std::uint8_t> payload) {
    Answer answer;
    const auto total = static_cast<std::uint32_t>(payload.size());
    std::size_t offset = 0;
    RawReply reply;
    do { // every input segment is answered; the last one's answer carries the result
        std::size_t n = std::min<std::size_t>(wire::kSegmentSize, payload.size() - offset);
        bool more = offset + n < payload.size();
        if (!Send(type, portId, payload.subspan(offset, n), 0, more, total))
            return answer;
        offset += n;
        reply = Receive();
        if (!reply.delivered || (more && reply.error)) {
            answer.error = reply.error;
            answer.delivered = reply.delivered;
            return answer;
        }
    } while (offset < payload.size());
    for (;;) {
        ++answer.segments;
        answer.payload.insert(answer.payload.end(), reply.payload.begin(), reply.payload.end());
        if (reply.error || !reply.more || answer.payload.size() >= wire::kMaxAssembled)
            break;
        if (!Send(type, portId, {}, 4, false, 0))
            return answer;
        reply = Receive();
        if (!reply.delivered)
            return answer;
    }
    answer.error = reply.error;
    answer.delivered = true;
    return answer;
}

StreamTable::StreamTable(const std::string& root, std::uint32_t port)
    : file_(root + "/dev/txe" + std::to_string(port)) {}

std::optional<std::vector<std::uint8_t>> StreamTable::Read(std::uint32_t stream) const {
    return detail::ReadStreamSlot(file_, stream);
}

bool StreamTable::Write(std::uint32_t stream, std::span<const std::uint8_t> payload) {
    return detail::WriteStreamSlot(file_, stream, payload);
}

std::optional<InterfaceConfig> ReadInterfaceConfig(const std::string& root,
                                                   const std::string& name) {
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return std::nullopt;
    std::ifstream in(root + wire::kInterfaceDir + "/" + name, std::ios::binary);
    InterfaceConfig cfg{};
    in.read(reinterpret_cast<char*>(cfg.address), 4);
    in.read(reinterpret_cast<char*>(cfg.broadcast), 4);
    in.read(reinterpret_cast<char*>(cfg.mask), 4);
    if (!in)
        return std::nullopt;
    return cfg;
}

} // namespace cardsvc
