// The read side of the TBX-50 message link over an arbitrary byte stream from the controller:
// the controller's read thread frames "BIN " messages and matches them to the requests waiting
// for them, then each request's reply is collected out of the receive queue and checked, as a
// blocking call does. The stream ends with the connection closing, which halts the controller.
//
// Input: the number of requests (byte 0, up to 3), the largest piece the socket hands over at
// once (byte 1), the slot of each request (bytes 2-4), the caller's payload buffer size / 4
// (byte 5), then the stream.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "fuzz_support.h"
#include "msglink/controller.h"
#include "msglink/message_reply.h"
#include "msglink/message_request.h"
#include "msglink/reply_collector.h"

namespace {

constexpr std::size_t kHeader = 6;
constexpr int32_t kMostRequests = 3;
constexpr uint16_t kRequestCode = 0x0100;
constexpr int32_t kReplyStorage = 256;
constexpr auto kLongestRun = std::chrono::seconds(10);

// Real time, with every wait cut to a millisecond so the threads end promptly on a halt.
class BriefWaitClock final : public qvtbx::ControllerClock {
public:
    uint32_t NowMs() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override {
        condition.wait_for(lock, std::chrono::milliseconds(std::clamp(milliseconds, 0, 1)));
    }
};

// The controller's end of the connection: swallows what the link writes and, once the link has
// written its requests (counted in bytes: several messages may leave in one send), hands over the
// scripted stream in pieces, then reports the peer closed.
class ScriptedSocket final : public qvtbx::ControllerSocket {
public:
    ScriptedSocket(const uint8_t* bytes, std::size_t size, std::size_t piece)
        : stream_(bytes, bytes + size), piece_(std::max<std::size_t>(piece, 1)) {}

    // The stream starts flowing once `bytes` have been written.
    void StartAfter(int64_t bytes) {
        std::lock_guard lock(mutex_);
        expected_ = bytes;
        released_ = true;
        changed_.notify_all();
    }

    int32_t SetBlocking(bool) override { return 0; }
    int32_t Send(const uint8_t*, int32_t length) override {
        std::lock_guard lock(mutex_);
        if (closed_) {
            return -1;
        }
        sent_ += length;
        changed_.notify_all();
        return length;
    }
    int32_t Receive(uint8_t* buffer, int32_t length) override {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kLongestRun,
                          [&] { return closed_ || (released_ && sent_ >= expected_); });
        if (closed_) {
            return -1;
        }
        const std::size_t take =
            std::min({static_cast<std::size_t>(std::max(length, 0)), piece_, stream_.size() - at_});
        if (take > 0) {
            std::memcpy(buffer, stream_.data() + at_, take);
            at_ += take;
        }
        return static_cast<int32_t>(take);
    }
    void Close() override {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    bool GetPeerAddress(char*, int32_t) override { return false; }

private:
    const std::vector<uint8_t> stream_;
    const std::size_t piece_;
    std::size_t at_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t sent_ = 0;
    int64_t expected_ = 0;
    bool released_ = false;
    bool closed_ = false;
};

struct Request {
    uint16_t id;
    uint16_t slot;
    int32_t length;
};

qvtbx::MessagePtr MakeRequest(const Request& request) {
    qvtbx::RequestEnvelope envelope;
    envelope.code = kRequestCode;
    envelope.destination_kind = qvtbx::kRouteCard;
    envelope.addresses = {{request.slot, qvtbx::PortMask(0)}};
    const std::vector<uint8_t> bytes =
        qvtbx::BuildMessagePiece(envelope, request.id, 0, 0, nullptr, 0);
    return qvtbx::CreateControllerMessage(1, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Collects and checks the reply of one request after the controller has halted.
void CollectAndCheck(qvtbx::Controller& controller, const Request& request, int32_t payloadSize) {
    fuzz::ExactBuffer storage(kReplyStorage);
    qvtbx::ReplyBuffer reply(storage.data(), kReplyStorage);
    const int32_t collected = qvtbx::CollectReply(
        &controller, request.id, reply, request.length, [&](const qvtbx::ControllerMessage& piece) {
            fuzz::Check(piece.GetMessageId() == request.id,
                        "a collected piece answers its request");
            return 0;
        });
    fuzz::Check(collected <= 0, "CollectReply's answer");
    fuzz::Check(reply.Collected() <= reply.Size(), "the collected bytes fit the reply buffer");
    if (collected != 0) {
        return;
    }
    qvtbx::ReplyExpectation expect;
    expect.code = kRequestCode;
    expect.source_kind = qvtbx::kRouteCard;
    expect.hub = request.slot / 32;
    expect.slot = request.slot % 32;
    expect.port = 0;
    fuzz::ExactBuffer payload(static_cast<std::size_t>(payloadSize));
    int32_t payloadLength = -1;
    qvtbx::ErrorList errors{};
    const int32_t checked = qvtbx::CheckReply(reply.Data(), reply.Collected(), expect,
                                              payload.data(), payloadSize, &payloadLength, &errors);
    fuzz::Check(checked < 0 || (checked <= payloadSize && payloadLength == checked),
                "a checked payload fits the caller's buffer");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static BriefWaitClock clock;
    if (size < kHeader) {
        return 0;
    }
    const int32_t requestCount = data[0] % (kMostRequests + 1);
    const int32_t payloadSize = data[5] * 4;
    auto socket = std::make_unique<ScriptedSocket>(data + kHeader, size - kHeader, data[1]);
    ScriptedSocket& script = *socket;
    std::unique_ptr<qvtbx::Controller> controller =
        qvtbx::CreateController(1, std::move(socket), 0, "fuzz", clock);
    fuzz::Check(controller != nullptr && controller->Start() == 0, "the controller starts");

    std::vector<Request> requests;
    int64_t requestBytes = 0;
    for (int32_t i = 0; i < requestCount; ++i) {
        const Request request{static_cast<uint16_t>(i + 1), static_cast<uint16_t>(data[2 + i] % 64),
                              0};
        qvtbx::MessagePtr message = MakeRequest(request);
        const int32_t length = message->Length();
        if (controller->Send(std::move(message)) == 0) {
            requests.push_back({request.id, request.slot, length});
            requestBytes += length;
        }
    }
    script.StartAfter(requestBytes);

    const auto limit = std::chrono::steady_clock::now() + kLongestRun;
    while (!controller->IsHalted()) {
        fuzz::Check(std::chrono::steady_clock::now() < limit,
                    "the read thread halts when the stream ends");
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    controller->Shutdown();

    for (const Request& request : requests) {
        CollectAndCheck(*controller, request, payloadSize);
    }
    CollectAndCheck(*controller, {qvtbx::kUnsolicitedId, 0, 0}, payloadSize);
    return 0;
}
