// The controller of a binary message link: it owns the link's connected socket, one outgoing
// and one outstanding queue per card, the receive queue, three leveled logs and three threads
// (write, read, keep-alive). Callers post messages and, when they must wait, flush until every
// queue has drained and take their reply out of the receive queue by identifier. What the
// threads do in each pass is the concrete controller's.
#pragma once

#include "msglink/card_list.h"
#include "msglink/controller_message.h"
#include "msglink/controller_platform.h"
#include "msglink/log_file.h"
#include "msglink/message_queue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qvtbx {

class Controller {
public:
    static constexpr int32_t kCardOutstandingLimit = 12;

    // Takes over the connected socket (switched to blocking mode). A log mask other than 0
    // opens the main, write and read logs "<name><peer>.log", "...w.log" and "...r.log", where
    // every "." of name and peer address becomes "_". The controller starts halted.
    Controller(std::unique_ptr<ControllerSocket> socket, int32_t log_mask, const char* name,
               ControllerClock& clock);
    virtual ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual void DumpStat();

    // Starts the write, read and keep-alive threads; -1 when one of them failed (the
    // controller is then halted).
    int32_t Start();
    // Halts, closes the socket (ending a blocked read) and joins the three threads.
    void Shutdown();

    // Queues one message for its first destination card (the controller's record, -1, for a
    // multi-destination message). 0 when queued; -3 for a missing message, a reserved
    // identifier or no destination; -2 when halted; -1 when the card's outgoing queue stayed
    // full for send wait x 7000 ms. The message is destroyed when it is not queued.
    int32_t Send(MessagePtr message);
    // Waits until every outgoing and outstanding queue is empty or the controller halts.
    void Flush();
    // Takes the first message with the identifier out of the receive queue; never waits.
    MessagePtr Receive(uint16_t id);
    bool HasErrorReply() const;

    void SetKeepAliveInterval(int32_t seconds);
    void SetOutstandingTimeout(int32_t seconds);
    void SetSendWait(int32_t seconds);
    bool IsHalted() const;
    void SetHalted(bool halted);

    // Writes the whole message under the socket write lock, so that the write and keep-alive
    // threads never interleave their messages; -1 (and halted) on failure. With `more_follows`
    // the message may be held back and go out with the next message written without it, or at
    // PushHeldWrites: a burst of messages then takes one send.
    int32_t SockWrite(const uint8_t* bytes, int32_t length, bool more_follows = false);
    // Sends the messages SockWrite held back, if any.
    void PushHeldWrites();
    // Reads exactly `length` bytes; -1 (and halted) on failure or after three empty receives.
    // The bytes come through a receive buffer, so that a burst of replies takes few receives.
    // Only the read thread reads.
    int32_t SockRead(uint8_t* buffer, int32_t length);

    int32_t KeepAliveInterval() const { return keep_alive_seconds_; }
    int32_t OutstandingTimeout() const { return outstanding_timeout_; }
    int32_t SendWait() const { return send_wait_; }
    const CardList& Cards() const { return cards_; }
    const MessageQueue& ReceiveQueue() const { return receive_queue_; }

protected:
    virtual void WriteStep() = 0;
    virtual void ReadStep() = 0;
    virtual void KeepAliveStep() = 0;

    // Sleeps for `milliseconds` of the controller's clock; returns early when the controller
    // halts or is woken (a changed keep-alive interval).
    void Sleep(int32_t milliseconds);
    // Writes "o: " or "i: " and the message bytes, secrets redacted, as one log line; with a
    // split, the bytes from there on form a second line.
    void LogMessageBytes(LogFile& log, const char* letter, const uint8_t* bytes, int32_t length,
                         int32_t split = -1);
    // Hands a request that ended without its reply back to its caller with `status`; a request
    // nobody waits for is destroyed.
    void ReturnToCaller(MessagePtr request, int32_t status);
    // Held while requests taken off a card's outstanding queue are handed back to their callers:
    // a flush finds no empty queues meanwhile, so a caller never looks for a request that is on
    // its way between the two queues (and takes its time-out for a lost link).
    class ReturnScope {
    public:
        explicit ReturnScope(Controller& controller);
        ~ReturnScope();
        ReturnScope(const ReturnScope&) = delete;
        ReturnScope& operator=(const ReturnScope&) = delete;

    private:
        Controller& controller_;
    };
    // Read thread: signals the write event once the replies already received have been read,
    // at the latest before the next receive, so that a burst of completed requests wakes the
    // writer once and it refills the freed places together.
    void SignalWriterAfterReceived() { writer_signal_due_ = true; }

    ControllerClock& clock_;
    CardList cards_;
    MessageQueue receive_queue_;
    Event receive_event_;
    Event write_event_;
    // Set when the writer has taken messages off an outgoing queue until at most half of it is
    // used: a sender that found its card's queue full tries again then, instead of after its
    // full retry pause, and fills the room in one run.
    Event outgoing_space_event_;
    LogFile main_log_;
    LogFile write_log_;
    LogFile read_log_;
    std::atomic<int32_t> keep_alive_seconds_{1800};

private:
    std::atomic<int32_t> returning_{0}; // open ReturnScopes
    int32_t RunSteps(const char* tag, LogFile& log, void (Controller::*step)());
    int32_t RunKeepAlive();
    void WaitKeepAliveInterval();
    bool AllQueuesEmpty() const;
    void OpenLogs(int32_t log_mask, const char* name);

    // Fills the receive buffer with what one receive brings; its result.
    int32_t FillReadBuffer();
    // Sends all the bytes; -1 (and halted) on failure. Under socket_write_mutex_.
    int32_t SendWhole(const uint8_t* bytes, size_t length);
    int32_t SendHeldWrites();

    std::unique_ptr<ControllerSocket> socket_;
    std::mutex socket_write_mutex_;
    std::vector<uint8_t> held_writes_; // whole messages, under socket_write_mutex_
    bool writer_signal_due_ = false;   // read thread only
    std::vector<uint8_t> read_buffer_;
    size_t read_from_ = 0; // the unread bytes of the receive buffer: [read_from_, read_to_)
    size_t read_to_ = 0;
    mutable std::mutex halt_mutex_;
    std::condition_variable wake_;
    bool halted_ = true;
    uint32_t wake_count_ = 0;
    // Start of the keep-alive interval being waited: the start of the controller, then the
    // moment each keep-alive is sent.
    std::atomic<uint32_t> keep_alive_from_{0};
    bool shut_down_ = false;
    std::mutex flush_mutex_;
    std::atomic<int32_t> outstanding_timeout_{30};
    std::atomic<int32_t> send_wait_{30};
    Thread write_thread_;
    Thread read_thread_;
    Thread keep_thread_;
};

// Kind 1 makes the controller of the TBX-50 message link; any other kind makes none.
std::unique_ptr<Controller> CreateController(int32_t kind, std::unique_ptr<ControllerSocket> socket,
                                             int32_t log_mask, const char* name,
                                             ControllerClock& clock = SteadyControllerClock());

} // namespace qvtbx
