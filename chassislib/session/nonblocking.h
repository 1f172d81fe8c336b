// Non-blocking mode and the error queue. In non-blocking mode the commands of a fixed set of
// structure types (stream definitions and their kin) go to a TBX-50 controller without waiting
// for their replies; every typed-structure call leaves an error record of what it sent, and the
// replies are checked later: every Nth consecutive non-blocking call, whenever a blocking command
// follows non-blocking ones, and when the caller asks. Errors found that way wait in the error
// queue until the caller fetches them, and make calls return -42 meanwhile.
#pragma once

#include "base/error_record.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace qvtbx {

class LinkPort;

// The structure types whose commands may go without waiting for their replies.
bool IsNonBlockingIType(int32_t iType);

class NonBlockingState {
public:
    static constexpr uint32_t kDefaultCheckPeriod = 50;

    void SetMode(bool on) { mode_ = on ? 1 : 0; }
    int32_t Mode() const { return mode_; }
    // Marks the start of a typed-structure call and decides whether its command may go without
    // waiting. Every check-period calls it first asks the open links for a waiting error reply;
    // when one has, the call is marked error pending and does not go non-blocking.
    void BeginCall(int32_t iType);
    void EndCall();
    // 1 when a sender must first collect the replies still outstanding: outside a typed-structure
    // call, when the error queue is full, or in non-blocking mode when this call must wait but the
    // previous one did not.
    int32_t MustWaitForReply() const;
    // 1 when the command of the current call goes without waiting for its reply.
    int32_t IsCallNonBlocking() const { return mode_ != 0 && call_non_blocking_ != 0 ? 1 : 0; }
    void SetMaxCallsBeforeErrorCheck(uint32_t calls);
    uint32_t CheckPeriod() const { return check_period_; }
    int32_t ErrorPending() const { return error_pending_; }
    int32_t InCall() const { return in_call_; }
    uint32_t ConsecutiveCount() const { return consecutive_; }

private:
    int32_t mode_ = 0;
    int32_t call_non_blocking_ = 0;
    int32_t previous_non_blocking_ = 0;
    int32_t in_call_ = 0;
    int32_t error_pending_ = 0;
    uint32_t consecutive_ = 0;
    uint32_t check_period_ = kDefaultCheckPeriod;
};

class ErrorQueue {
public:
    static constexpr int32_t kCapacity = 50000;

    // -1 for a null record or a full queue (the record is then freed); else 0.
    int32_t Push(ErrorRecordPtr record);
    // The oldest record, taken out of the queue; null when empty.
    ErrorRecordPtr Pop();
    const ErrorRecord* First() const { return records_.empty() ? nullptr : records_.front().get(); }
    int32_t Count() const { return static_cast<int32_t>(records_.size()); }
    bool IsEmpty() const { return records_.empty(); }
    bool IsFull() const { return Count() >= kCapacity; }
    // Matches the outstanding replies of the records that went non-blocking (the controllers have
    // been flushed: a reply not found now will never come). A record whose replies brought an
    // error stays and raises the errors-found flag; the others are freed. The count left.
    int32_t Scan();
    bool ErrorsFound() const { return errors_found_ != 0; }
    void ClearErrorsFound() { errors_found_ = 0; }
    void Clear();

private:
    std::deque<ErrorRecordPtr> records_;
    int32_t errors_found_ = 0;
};

NonBlockingState& GetNonBlockingState();
ErrorQueue& GetErrorQueue();

// Waits until every TBX-50 controller of the open links has sent its queued messages and
// received its outstanding replies, then scans the error queue: -42 when errors were found,
// else 0.
int32_t CollectPendingErrors();

// Lives for one typed-structure call: Begin opens the error record of the hub's link, End queues
// it (when the call went non-blocking or its replies brought an error) or frees it.
class ErrorContext {
public:
    static ErrorContext Begin(int32_t hub, int32_t slot, int32_t port, int32_t iType);
    void End();

private:
    explicit ErrorContext(int32_t hub) : hub_(hub) {}
    int32_t hub_;
};

} // namespace qvtbx
