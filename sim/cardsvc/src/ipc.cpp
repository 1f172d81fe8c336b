// Message IPC with the host: the card channel, a Unix-domain stream socket whose path the
// host gives in TBX_CARDSVC_CHANNEL (else the card root's run/cardsvc.sock).
#include "cardsvc/brannock.h"

#include "cardsvc/wire.h"
#include "detail.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace wire = cardsvc::wire;

struct ipc_handle {
    int fd = -1;
    ipc_msg_callback_t callback = nullptr;
    std::mutex mutex;
    std::condition_variable idle;
    bool running = false;
    bool stopping = false;
};

namespace {

std::string ChannelPath() {
    const char* env = std::getenv(wire::kChannelVariable);
    if (env && *env)
        return env;
    return cardsvc::detail::UnderRoot(wire::kDefaultChannel);
}

int Connect(const std::string& path, uint32_t timeoutMs) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            return fd;
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(20)); // the host may still be starting
    }
}

bool SendReply(int fd, const ipc_reply_hdr_t& hdr, const uint8_t* data) {
    std::vector<uint8_t> frame(wire::kReplyHeaderSize + hdr.len);
    wire::PutU32(&frame[wire::reply::kLength], hdr.len);
    wire::PutU32(&frame[wire::reply::kTotal], hdr.total_len);
    frame[wire::reply::kError] = hdr.err_flag;
    frame[wire::reply::kMore] = hdr.more;
    if (hdr.len)
        std::memcpy(frame.data() + wire::kReplyHeaderSize, data, hdr.len);
    return cardsvc::detail::SendAll(fd, frame.data(), frame.size());
}

// Serves one request: 1 served, 0 the channel closed, -1 the channel broke.
int ServeOne(ipc_handle* h) {
    uint8_t head[wire::kRequestHeaderSize];
    if (!cardsvc::detail::RecvAll(h->fd, head, sizeof head, -1))
        return 0;
    ipc_msg_hdr_t hdr{wire::GetU16(head + wire::request::kType),
                      wire::GetU16(head + wire::request::kPortId),
                      wire::GetU32(head + wire::request::kLength)};
    if (hdr.len > wire::kSegmentSize)
        return -1; // not our framing: drop the channel rather than read an unbounded body
    std::vector<uint8_t> payload(hdr.len);
    if (hdr.len && !cardsvc::detail::RecvAll(h->fd, payload.data(), hdr.len, -1))
        return -1;
    ipc_env_t env{&hdr, payload.data(), head[wire::request::kContinuation],
                  head[wire::request::kMore], wire::GetU32(head + wire::request::kTotal)};
    ipc_reply_hdr_t rhdr{};
    std::vector<uint8_t> rdata(wire::kSegmentSize);
    ipc_reply_t reply{&rhdr, rdata.data(), wire::kSegmentSize};
    h->callback(h, &env, &reply);
    if (rhdr.len > reply.capacity)
        rhdr.len = reply.capacity;
    return SendReply(h->fd, rhdr, rdata.data()) ? 1 : -1;
}

} // namespace

extern "C" {

int ipc_create(int mode, ipc_msg_callback_t callback, uint32_t /*ident*/, uint32_t /*flags*/,
               uint32_t /*max_msg*/, uint32_t timeout_ms, ipc_handle_t** handle) {
    if (mode != 1 || !callback || !handle)
        return -1;
    int fd = Connect(ChannelPath(), timeout_ms);
    if (fd < 0)
        return -1;
    auto* h = new ipc_handle;
    h->fd = fd;
    h->callback = callback;
    *handle = h;
    return 0;
}

int ipc_msg_process(ipc_handle_t* h) {
    if (!h)
        return -1;
    {
        std::lock_guard lock(h->mutex);
        if (h->stopping || h->running)
            return -1;
        h->running = true;
    }
    int served;
    while ((served = ServeOne(h)) > 0) {
    }
    bool stopped;
    {
        // Notified under the lock: ipc_destroy frees the handle as soon as it sees the loop gone.
        std::lock_guard lock(h->mutex);
        stopped = h->stopping;
        h->running = false;
        h->idle.notify_all();
    }
    // The host closing the channel ends the loop normally; a broken channel is a failure.
    return stopped || served == 0 ? 0 : -1;
}

int ipc_destroy(ipc_handle_t* h) {
    if (!h)
        return -1;
    {
        std::unique_lock lock(h->mutex);
        h->stopping = true;
        ::shutdown(h->fd, SHUT_RDWR);
        h->idle.wait(lock, [h] { return !h->running; });
    }
    ::close(h->fd);
    delete h;
    return 0;
}

int process_error_resp(ipc_env_t* /*env*/, ipc_reply_t* reply) {
    if (!reply || !reply->hdr)
        return -1;
    reply->hdr->len = 0;
    reply->hdr->more = 0;
    reply->hdr->err_flag = 1;
    return 0;
}

int get_port_number(uint16_t port_id) { return port_id; }

} // extern "C"
