// What a message controller rests on: its millisecond clock, auto-reset events, threads with an
// exit code, and the connected socket it reads and writes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace qvtbx {

// The clock behind every wait of a controller and every deadline of its queues. The library
// runs on the steady clock; tests install one they advance by hand.
class ControllerClock {
public:
    virtual ~ControllerClock() = default;
    // Milliseconds on a 32-bit counter that wraps (differences are taken modulo 2^32).
    virtual uint32_t NowMs() = 0;
    // Waits on the condition for at most `milliseconds` of this clock, or less: the caller
    // rechecks its state and the time afterwards.
    virtual void WaitCondition(std::condition_variable& condition,
                               std::unique_lock<std::mutex>& lock, int32_t milliseconds) = 0;
};

// The steady clock of the process.
ControllerClock& SteadyControllerClock();

// Milliseconds from `from` to `to` on the wrapping clock.
inline uint32_t ElapsedMs(uint32_t from, uint32_t to) { return to - from; }

// An auto-reset event, initially not signalled.
class Event {
public:
    explicit Event(ControllerClock& clock) : clock_(clock) {}
    // 0 when signalled within `milliseconds` (0 or less: without limit), 1 on time-out.
    int32_t Wait(int32_t milliseconds);
    void Set();

private:
    ControllerClock& clock_;
    std::mutex mutex_;
    std::condition_variable condition_;
    bool signalled_ = false;
};

// A thread running one routine; an exception that escapes the routine ends it with -1.
class Thread {
public:
    using Routine = std::function<int32_t()>;
    ~Thread();
    // -1 when a thread already runs, no routine is given or the thread cannot start; else 0.
    int32_t Start(Routine routine);
    // Waits for the thread to end and gives its exit code (-1 when none was started).
    int32_t Join();

private:
    std::thread thread_;
    std::atomic<int32_t> exit_code_{0};
};

// The connected socket of a controller. The controller owns it from construction to
// destruction; whoever opened the connection hands it over and never closes it again.
class ControllerSocket {
public:
    virtual ~ControllerSocket() = default;
    virtual int32_t SetBlocking(bool blocking) = 0;
    // Bytes sent (at most `length`), or -1 on failure.
    virtual int32_t Send(const uint8_t* bytes, int32_t length) = 0;
    // Bytes received (at most `length`), 0 when the peer has closed, or -1 on failure.
    virtual int32_t Receive(uint8_t* buffer, int32_t length) = 0;
    // Shuts both directions down, which ends a blocked Receive; later calls fail.
    virtual void Close() = 0;
    // The peer's IPv4 address as dotted text; false when it is unknown or does not fit `size`.
    virtual bool GetPeerAddress(char* text, int32_t size) = 0;
};

// A controller socket over a connected TCP descriptor, which it adopts: the descriptor is shut
// down by Close and released exactly once, when the object is destroyed (after the threads
// that use it have ended, so that no thread ever sees the descriptor number reused).
class FdControllerSocket final : public ControllerSocket {
public:
    explicit FdControllerSocket(int fd) : fd_(fd) {}
    ~FdControllerSocket() override;
    FdControllerSocket(const FdControllerSocket&) = delete;
    FdControllerSocket& operator=(const FdControllerSocket&) = delete;

    int32_t SetBlocking(bool blocking) override;
    int32_t Send(const uint8_t* bytes, int32_t length) override;
    int32_t Receive(uint8_t* buffer, int32_t length) override;
    void Close() override;
    bool GetPeerAddress(char* text, int32_t size) override;

private:
    const int fd_;
    std::atomic<bool> closed_{false};
};

} // namespace qvtbx
