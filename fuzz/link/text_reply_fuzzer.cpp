// The text reply reader of a link over arbitrary controller output: replies read one after
// another up to the prompt (or another terminator) into callers' buffers of many sizes, then
// single characters and fixed counts, until the controller has closed the connection.
//
// Input: the reply buffer size (byte 0), the terminator (byte 1), then what the controller sends.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "fuzz_support.h"
#include "link/socket_transport.h"

namespace {

constexpr std::size_t kHeader = 2;
constexpr const char* kTerminators[] = {">>", "\r\n", ">", "", nullptr, "\r\n>>"};
constexpr int32_t kTimeoutSocket = -27;
constexpr int32_t kReplyCut = -128;
constexpr int kMostReplies = 16;

// A transport whose connection is one end of a socket pair; the other end has sent `bytes` and
// closed, as a controller that answers and hangs up.
class ReplayedTransport : public qvtbx::SocketTransport {
public:
    ReplayedTransport(const uint8_t* bytes, std::size_t size)
        : SocketTransport(AF_UNIX, SOCK_STREAM, 0) {
        int ends[2];
        fuzz::Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "socketpair");
        close(SocketHandle());
        SetSocketHandle(ends[0]);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t sent = send(ends[1], bytes + done, size - done, MSG_NOSIGNAL);
            fuzz::Check(sent > 0, "the controller's bytes fit the socket");
            done += static_cast<std::size_t>(sent);
        }
        close(ends[1]);
    }
};

void CheckReply(const fuzz::ExactBuffer& buffer, int32_t result) {
    fuzz::Check(buffer.Terminated(), "a reply is terminated inside the buffer");
    fuzz::Check(result == 0 || result == kTimeoutSocket || result == kReplyCut ||
                    (result < 0 && result >= -128),
                "ReadUntil's answer");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < kHeader) {
        return 0;
    }
    const auto bufferSize = static_cast<int32_t>(data[0] % 64 == 63 ? 1024 : data[0] % 64);
    const char* terminator = kTerminators[data[1] % std::size(kTerminators)];
    ReplayedTransport transport(data + kHeader, size - kHeader);

    if (bufferSize == 0) {
        char unused = 'x';
        fuzz::Check(transport.ReadUntil(&unused, 0, 0, terminator) < 0 && unused == 'x',
                    "an empty buffer is refused untouched");
        return 0;
    }
    int32_t result = 0;
    for (int reply = 0; reply < kMostReplies && result != kTimeoutSocket; ++reply) {
        fuzz::ExactBuffer buffer(static_cast<std::size_t>(bufferSize));
        result = transport.ReadUntil(buffer.chars(), bufferSize, 0, terminator);
        CheckReply(buffer, result);
        fuzz::Check(transport.LastCount() <= bufferSize - 1, "the count stays inside the buffer");
    }
    transport.ReadChar(0);
    const int32_t count = bufferSize / 2;
    fuzz::ExactBuffer fixed(static_cast<std::size_t>(count) + 1);
    const int32_t read = transport.Read(fixed.chars(), count, 0);
    fuzz::Check(read == 0 || read == kTimeoutSocket, "Read's answer");
    fuzz::Check(fixed.Terminated(), "a fixed count is terminated");
    return 0;
}
