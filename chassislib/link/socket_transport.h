// The TCP transport of a text link: one connected socket that moves text one character or one
// buffer at a time. With background processing, or with a test clock installed, it waits on the
// link clock and calls the idle step between non-blocking tries, so that a caller on a
// user-interface thread stays responsive; otherwise a read waits in one blocking receive bounded
// by what is left of its time-out. Reads stop exactly at the end of a reply; what arrived after
// it waits in the transport for the next read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace qvtbx {

class SocketTransport {
public:
    SocketTransport(int32_t family, int32_t type, int32_t protocol);
    virtual ~SocketTransport();
    SocketTransport(const SocketTransport&) = delete;
    SocketTransport& operator=(const SocketTransport&) = delete;

    // Dispatches the calling thread's window events while background processing is on; a
    // negative answer would end the operation that called it.
    virtual int32_t Idle();
    // Stores the flag and returns the previous one.
    virtual int32_t SetBackgroundProcessing(int32_t on);

    // One character as a signed 8-bit value, or -27 when none arrived within the time-out
    // (milliseconds, -1 for none).
    int32_t ReadChar(int32_t timeout_ms);
    int32_t WriteChar(char character, int32_t timeout_ms);
    // Sends the text (length 0: up to its NUL), then the second text when given. 0 or -27.
    int32_t Write(const char* text, int32_t length, int32_t timeout_ms, const char* second);
    // Reads until count characters arrived or the time-out passed; NUL-terminates after them,
    // so the buffer holds count + 1 characters. 0 or -27.
    int32_t Read(char* buffer, int32_t count, int32_t timeout_ms);
    // Reads a reply up to the terminator (not kept) into a buffer of size characters. Stores at
    // most size - 1 characters and always terminates the text. 0 at the terminator, -27 after
    // the time-out, the negative value of a character of 0x80 or above, -128 when the buffer
    // filled before the terminator came.
    int32_t ReadUntil(char* buffer, int32_t size, int32_t timeout_ms, const char* terminator);
    // 0 when the socket can take output within 2 ms, else -27.
    int32_t WaitWritable();
    // 1 while the socket cannot take output, else 0.
    int32_t OutputPending();
    // Waits at most milliseconds on the link clock for room to write; true when there is.
    bool WaitOutputRoom(int32_t milliseconds);
    // Runs the idle step for that long, stopping early on a negative answer.
    void IdleWait(int32_t milliseconds);

    int32_t GetBaud() const { return 9600; }
    int32_t GetStatus() const { return status_; }
    int32_t LastCount() const { return last_count_; }
    int32_t LastElapsedMs() const { return last_elapsed_; }
    // Log-out marks the handle invalid (-1) without closing the socket.
    void SetSocketHandle(int32_t handle) {
        socket_ = handle;
        known_blocking_ = false;
        receive_limit_us_ = kUnknownReceiveLimit;
    }
    int32_t SocketHandle() const { return socket_; }
    // Hands the socket to a new owner, non-blocking and without a receive time-out as it was
    // connected; the transport keeps an invalid handle. -1 when there is none.
    int32_t ReleaseSocketHandle();

protected:
    // Marks the transport unusable and closes a socket that is open.
    void Fail();
    int32_t socket_ = -1;
    int32_t status_ = 0;

private:
    static constexpr int64_t kUnknownReceiveLimit = -1;
    // Makes sure characters that arrived wait in the read-ahead buffer; false with the code
    // when none came within the time-out.
    bool TakeInput(int64_t start, int32_t timeout_ms, int32_t& code);
    // TakeInput by non-blocking receives with the idle step and a wait on the link clock between.
    bool ReceivePolling(int64_t start, int32_t timeout_ms, int32_t& code);
    // TakeInput by blocking receives, each bounded by what is left of the time-out.
    bool ReceiveBlocking(int64_t start, int32_t timeout_ms, int32_t& code);
    // Puts the socket into blocking mode with a receive time-out of that many milliseconds (0:
    // none), each only when it is not so already; false when the socket refuses.
    bool PrepareBlockingReceive(int64_t milliseconds);
    // Fills the read-ahead buffer from the socket with the receive flags; what recv answered.
    ssize_t ReceiveAhead(int flags);
    // Waits one polling step for input; false when the operation must end with its code.
    bool IdleStep(int64_t start, int32_t timeout_ms, bool writable, int32_t& code);
    void Finish(int64_t start, int32_t count);

    // What arrived after the last character an operation took: the next read starts there, as
    // if it were still in the socket.
    std::array<char, 4096> ahead_{};
    size_t ahead_begin_ = 0;
    size_t ahead_end_ = 0;
    int32_t idle_result_ = 0;
    int32_t background_ = 0;
    int32_t last_count_ = 0;
    int32_t last_elapsed_ = 0;
    // The socket is known to be in blocking mode, with this receive time-out in microseconds
    // (0: none).
    bool known_blocking_ = false;
    int64_t receive_limit_us_ = 0;
};

// The transport that the link creates: it connects at once to host and port.
class ClientSocketTransport final : public SocketTransport {
public:
    ClientSocketTransport(const char* host, int32_t port, int32_t family, int32_t type,
                          int32_t protocol);
    bool IsConnected() const { return connected_; }

private:
    bool Connect(const char* host, int32_t port);
    bool connected_ = false;
};

// Seconds a connect may wait (30 at load). 0 becomes 1; returns the value now in force.
int32_t SetConnectTimeoutSeconds(int32_t seconds);

} // namespace qvtbx
