// Helpers of the message link tests: a clock advanced by hand, a loopback connection whose far
// end plays the chassis controller, and builders of wire messages.
#pragma once

#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "msglink/controller_message.h"
#include "msglink/controller_platform.h"
#include "msglink/message_request.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace msglink_test {

using namespace qvtbx;

// A controller clock that moves only when the test advances it. Waits on it look at the clock
// again every real millisecond, so a waiter sees an advance at once.
class ManualClock final : public ControllerClock {
public:
    explicit ManualClock(uint32_t start = 1000) : now_(start) {}
    uint32_t NowMs() override { return now_; }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t /*milliseconds*/) override {
        condition.wait_for(lock, std::chrono::milliseconds(1));
    }
    void Advance(uint32_t milliseconds) { now_ += milliseconds; }
    void Set(uint32_t now) { now_ = now; }

private:
    std::atomic<uint32_t> now_;
};

// Waits (in real time, at most 10 s) until `done` holds; false when it never did.
template <typename Predicate> bool WaitUntil(Predicate done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A connected TCP pair on 127.0.0.1: `near` goes to the controller under test, `far` plays the
// chassis controller.
struct Loopback {
    int near = -1;
    int far = -1;

    Loopback() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listener, 1), 0);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        near = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(::connect(near, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        far = ::accept(listener, nullptr, nullptr);
        ::close(listener);
    }
    ~Loopback() {
        if (far >= 0) {
            ::close(far);
        }
    }
    Loopback(const Loopback&) = delete;
    Loopback& operator=(const Loopback&) = delete;

    // Hands the near end over (its new owner closes it).
    int TakeNear() {
        const int fd = near;
        near = -1;
        return fd;
    }

    // Reads exactly `length` bytes at the far end; false on time-out (5 s) or end of stream.
    bool ReadExactly(uint8_t* buffer, size_t length) const {
        size_t got = 0;
        while (got < length) {
            pollfd ready{far, POLLIN, 0};
            if (::poll(&ready, 1, 5000) <= 0) {
                return false;
            }
            const ssize_t n = ::recv(far, buffer + got, length - got, 0);
            if (n <= 0) {
                return false;
            }
            got += static_cast<size_t>(n);
        }
        return true;
    }

    // Reads one message written by the controller (its routing part may hold several
    // destinations); empty on time-out.
    std::vector<uint8_t> ReadMessage() const {
        std::vector<uint8_t> head(12);
        if (!ReadExactly(head.data(), head.size())) {
            return {};
        }
        const size_t rest = 4 + 4 * head[10] + ReadU32BE(head.data(), 6);
        head.resize(12 + rest);
        if (!ReadExactly(head.data() + 12, rest)) {
            return {};
        }
        return head;
    }

    // True when nothing arrives at the far end within `milliseconds` of real time.
    bool Quiet(int milliseconds) const {
        pollfd ready{far, POLLIN, 0};
        return ::poll(&ready, 1, milliseconds) == 0;
    }

    void Write(const std::vector<uint8_t>& bytes) const {
        ASSERT_EQ(::send(far, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
};

// A message as the chassis sends it: to the host, from `source_kind` at `slot` and `mask`.
struct ReplySpec {
    uint16_t code = 0x0100;
    uint16_t id = 1;
    uint8_t source_kind = kRouteCard;
    uint16_t slot = 0;
    uint16_t mask = 0xFFFF;
    uint8_t version = 0;
    uint8_t props = 0;
    uint32_t total = 0;
    uint32_t offset = 0;
    std::vector<uint8_t> data;
};

inline std::vector<uint8_t> MakeReply(const ReplySpec& envelope) {
    std::vector<uint8_t> bytes(34 + envelope.data.size());
    uint8_t* out = bytes.data();
    std::memcpy(out, "BIN ", 4);
    out[4] = kRouteHost;
    out[5] = envelope.source_kind;
    WriteU32BE(out, 6, static_cast<uint32_t>(14 + envelope.data.size()));
    out[10] = 1;
    out[11] = 1;
    WriteU16BE(out, 16, envelope.slot);
    WriteU16BE(out, 18, envelope.mask);
    WriteU16BE(out, 20, envelope.code);
    out[22] = envelope.version;
    out[23] = envelope.props;
    WriteU16BE(out, 24, envelope.id);
    WriteU32BE(out, 26, envelope.total);
    WriteU32BE(out, 30, envelope.offset);
    std::copy(envelope.data.begin(), envelope.data.end(), bytes.begin() + 34);
    return bytes;
}

// A request as the link builds it: to one port of a card (or the controller), with an identifier.
inline MessagePtr MakeRequest(uint16_t id, int32_t slot, uint16_t code = 0x0100,
                              std::vector<uint8_t> data = {}, uint8_t kind = kRouteCard) {
    RequestEnvelope envelope;
    envelope.code = code;
    envelope.destination_kind = kind;
    envelope.addresses = {{static_cast<uint16_t>(slot), 0x0001}};
    const std::vector<uint8_t> bytes =
        BuildMessagePiece(envelope, id, static_cast<uint32_t>(data.size()), 0, data.data(),
                          static_cast<int32_t>(data.size()));
    return CreateControllerMessage(1, bytes.data(), static_cast<int32_t>(bytes.size()));
}

inline std::string HexOf(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace msglink_test
