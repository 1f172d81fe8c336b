// Blocking requests through the message controller (post, write thread, socket, read thread,
// flush, collect, check) against a peer that answers each at once, beside the bare round trip
// of the same bytes over the same kind of loopback connection.
#include "base/byte_order.h"
#include "msglink/controller.h"
#include "msglink/message_request.h"
#include "msglink/reply_collector.h"

#include "../common/loopback_pair.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace qvtbx;

constexpr uint16_t kCode = 0x0400;
constexpr uint16_t kSlot = 3;

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

// Reads one request (one destination) and returns it; empty at the end of the stream.
std::vector<uint8_t> ReadRequest(int fd) {
    std::vector<uint8_t> message(34);
    if (!tbx_bench::ReadExactly(fd, message.data(), 34)) {
        return {};
    }
    message.resize(20 + ReadU32BE(message.data(), 6));
    if (!tbx_bench::ReadExactly(fd, message.data() + 34, message.size() - 34)) {
        return {};
    }
    return message;
}

// The card's answer to a request: the same payload back, from the addressed slot and port.
std::vector<uint8_t> AnswerTo(const std::vector<uint8_t>& request) {
    std::vector<uint8_t> reply = request;
    reply[4] = kRouteHost;
    reply[5] = kRouteCard;
    WriteU16BE(reply.data(), 16, kSlot);
    WriteU16BE(reply.data(), 18, PortMask(0));
    return reply;
}

// The peer: answers every request until the connection ends.
void Answer(int fd) {
    for (std::vector<uint8_t> request = ReadRequest(fd); !request.empty();
         request = ReadRequest(fd)) {
        if (!WriteAll(fd, AnswerTo(request))) {
            return;
        }
    }
}

void BM_BlockingRequestThroughTheController(benchmark::State& state) {
    const auto [near, far] = tbx_bench::ConnectedLoopbackPair();
    std::thread peer(Answer, far);
    std::unique_ptr<Controller> controller =
        CreateController(1, std::make_unique<FdControllerSocket>(near), 0, "bench");
    controller->Start();
    const std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 0x5A);
    RequestEnvelope envelope;
    envelope.code = kCode;
    envelope.destination_kind = kRouteCard;
    envelope.addresses = {{kSlot, PortMask(0)}};
    ReplyExpectation expect;
    expect.code = kCode;
    expect.source_kind = kRouteCard;
    expect.slot = kSlot;
    std::vector<uint8_t> storage(ReplyBuffer::kStandardSize);
    std::vector<uint8_t> payload(data.size() + 1);
    uint16_t counter = 0;
    for (auto _ : state) {
        const uint16_t id = NextMessageId(counter);
        const std::vector<uint8_t> piece =
            BuildMessagePiece(envelope, id, static_cast<uint32_t>(data.size()), 0, data.data(),
                              static_cast<int32_t>(data.size()));
        controller->Send(
            CreateControllerMessage(1, piece.data(), static_cast<int32_t>(piece.size())));
        controller->Flush();
        ReplyBuffer reply(storage.data(), static_cast<int32_t>(storage.size()));
        int32_t length = 0;
        if (CollectReply(controller.get(), id, reply, static_cast<int32_t>(piece.size()), nullptr) <
                0 ||
            CheckReply(reply.Data(), reply.Collected(), expect, payload.data(),
                       static_cast<int32_t>(payload.size()), &length, nullptr) < 0) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetLabel("blocking requests through the message controller");
    controller.reset();
    peer.join();
    ::close(far);
}
BENCHMARK(BM_BlockingRequestThroughTheController)->Arg(0)->Arg(256)->Arg(4096)->UseRealTime();

void BM_BareLoopbackRoundTrip(benchmark::State& state) {
    const auto [near, far] = tbx_bench::ConnectedLoopbackPair();
    std::thread peer(Answer, far);
    const std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 0x5A);
    RequestEnvelope envelope;
    envelope.code = kCode;
    envelope.destination_kind = kRouteCard;
    envelope.addresses = {{kSlot, PortMask(0)}};
    const std::vector<uint8_t> piece =
        BuildMessagePiece(envelope, 1, static_cast<uint32_t>(data.size()), 0, data.data(),
                          static_cast<int32_t>(data.size()));
    for (auto _ : state) {
        if (!WriteAll(near, piece) || ReadRequest(near).empty()) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    state.SetLabel("the same bytes over bare loopback TCP");
    ::shutdown(near, SHUT_RDWR);
    peer.join();
    ::close(near);
    ::close(far);
}
BENCHMARK(BM_BareLoopbackRoundTrip)->Arg(0)->Arg(256)->Arg(4096)->UseRealTime();

} // namespace
