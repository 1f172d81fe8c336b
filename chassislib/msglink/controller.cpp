#include "msglink/controller.h"

#include "msglink/message_dump.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qvtbx {
namespace {

constexpr int32_t kSendRetryMs = 100;
constexpr int32_t kSendWaitScale = 7000; // milliseconds of retrying per second of send wait
constexpr int32_t kFlushRecheckMs = 500;
constexpr int32_t kKeepAliveSleepMs = 500;
constexpr int32_t kEmptyReceivesAllowed = 3;
constexpr int32_t kPeerTextSize = 64;
constexpr size_t kReadBufferSize = 64 * 1024;
constexpr size_t kHeldWritesLimit = 64 * 1024;

} // namespace

Controller::Controller(std::unique_ptr<ControllerSocket> socket, int32_t log_mask, const char* name,
                       ControllerClock& clock)
    : clock_(clock), cards_(clock), receive_queue_(clock), receive_event_(clock),
      write_event_(clock), outgoing_space_event_(clock), socket_(std::move(socket)) {
    socket_->SetBlocking(true);
    if (log_mask != 0) {
        OpenLogs(log_mask, name);
    }
}

Controller::~Controller() {
    if (!IsHalted()) {
        LogPrint(main_log_, kLogDebug, "d: need to add call to Shutdown in derived classes\n");
    }
    Shutdown();
}

void Controller::OpenLogs(int32_t log_mask, const char* name) {
    char peer[kPeerTextSize] = "";
    if (!socket_->GetPeerAddress(peer, kPeerTextSize)) {
        peer[0] = '\0';
    }
    std::string base = std::string(name != nullptr ? name : "") + peer;
    std::replace(base.begin(), base.end(), '.', '_');
    const struct {
        LogFile& log;
        const char* ending;
    } logs[] = {{main_log_, ".log"}, {write_log_, "w.log"}, {read_log_, "r.log"}};
    for (const auto& entry : logs) {
        entry.log.Open((base + entry.ending).c_str(), "w");
        entry.log.SetMask(static_cast<uint32_t>(log_mask));
    }
}

void Controller::DumpStat() {
    const auto line = [this](const char* what, const MessageQueue& queue) {
        LogPrint(main_log_, kLogStatistics, "s:   %s queue cur/max/high : %d/%d/%d\n", what,
                 queue.Count(), queue.Limit(), queue.HighWater());
    };
    LogPrint(main_log_, kLogStatistics, "s: DumpStat\n");
    line("rx           ", receive_queue_);
    for (auto card = cards_.Begin(); !card.AtEnd(); card.Next()) {
        const CardRecord& record = card.Current();
        if (record.card == kControllerCard) {
            LogPrint(main_log_, kLogStatistics, "s:   Controller \n");
        } else {
            LogPrint(main_log_, kLogStatistics, "s:   Card %d\n", record.card);
        }
        line("  outgoing   ", record.outgoing);
        line("  outstanding", record.outstanding);
    }
}

int32_t Controller::RunSteps(const char* tag, LogFile& log, void (Controller::*step)()) {
    while (!IsHalted()) {
        try {
            (this->*step)();
        } catch (...) {
            LogPrint(log, kLogError, "e: %s got exception!!!\n", tag);
            LogPrint(log, kLogDebug, "d: %s restarting\n", tag);
        }
    }
    return 0;
}

void Controller::WaitKeepAliveInterval() {
    const int32_t interval = keep_alive_seconds_;
    const uint32_t start = keep_alive_from_;
    while (!IsHalted() && keep_alive_seconds_ == interval &&
           ElapsedMs(start, clock_.NowMs()) < static_cast<uint64_t>(interval) * 1000) {
        Sleep(kKeepAliveSleepMs);
    }
}

int32_t Controller::RunKeepAlive() {
    while (!IsHalted()) {
        WaitKeepAliveInterval();
        if (IsHalted()) {
            break;
        }
        keep_alive_from_ = clock_.NowMs();
        try {
            KeepAliveStep();
        } catch (...) {
            LogPrint(write_log_, kLogError, "e: [keep] got exception!!!\n");
            LogPrint(write_log_, kLogDebug, "d: [keep] restarting\n");
        }
    }
    return 0;
}

int32_t Controller::Start() {
    SetHalted(false);
    keep_alive_from_ = clock_.NowMs();
    const struct {
        Thread& thread;
        Thread::Routine routine;
        const char* failure;
    } threads[] = {
        {write_thread_, [this] { return RunSteps("[write]", write_log_, &Controller::WriteStep); },
         "e: write thread init failed!!\n"},
        {read_thread_, [this] { return RunSteps("[read]", read_log_, &Controller::ReadStep); },
         "e: read thread init failed!!\n"},
        {keep_thread_, [this] { return RunKeepAlive(); }, "e: keepalive thread init failed!!\n"},
    };
    int32_t result = 0;
    for (const auto& entry : threads) {
        if (entry.thread.Start(entry.routine) < 0) {
            SetHalted(true);
            LogPrint(main_log_, kLogError, "%s", entry.failure);
            result = -1;
        }
    }
    return result;
}

void Controller::Shutdown() {
    if (shut_down_) {
        return;
    }
    shut_down_ = true;
    LogPrint(main_log_, kLogDebug, "d: Controller::Shutdown()\n");
    SetHalted(true);
    socket_->Close();
    const struct {
        Thread& thread;
        const char* line;
    } threads[] = {{write_thread_, "d: [write] exited with code %d\n"},
                   {read_thread_, "d: [read] exited with code %d\n"},
                   {keep_thread_, "d: [keep] exited with code %d\n"}};
    for (const auto& entry : threads) {
        LogPrint(main_log_, kLogDebug, entry.line, entry.thread.Join());
    }
}

int32_t Controller::Send(MessagePtr message) {
    if (message == nullptr || MessageBase::IsSpecialId(message->GetMessageId()) ||
        message->GetDestinationCount() == 0) {
        return -3;
    }
    { std::lock_guard wait_for_flush(flush_mutex_); }
    const int32_t card =
        message->IsMultiDestination() ? kControllerCard : message->GetDestinationCard(0);
    CardRecord* record = cards_.Find(card);
    if (record == nullptr) {
        LogPrint(main_log_, kLogDebug, "d: add card %d\n", card);
        record = &cards_.AddOrUpdate(card, kCardOutstandingLimit, outstanding_timeout_);
    }
    if (message->Comment() != nullptr) {
        LogPrint(main_log_, kLogCommentLevel, "c: %s\n", message->Comment());
    }
    LogPrint(main_log_, kLogDebug, "d: send card %d msgid %d\n", card, message->GetMessageId());
    const uint64_t limit = static_cast<uint64_t>(send_wait_) * kSendWaitScale;
    const uint32_t start = clock_.NowMs();
    while (!IsHalted()) {
        if (record->outgoing.PushByPriority(message) == 0) {
            write_event_.Set();
            return 0;
        }
        if (ElapsedMs(start, clock_.NowMs()) >= limit) {
            return -1;
        }
        outgoing_space_event_.Wait(kSendRetryMs);
    }
    return -2;
}

bool Controller::AllQueuesEmpty() const {
    // Outgoing before outstanding: the writer puts a message into the outstanding queue before
    // taking it off the outgoing one. The hand-overs after the queues: one opens before its
    // requests leave the outstanding queue and closes once they are in the receive queue.
    for (auto card = cards_.Begin(); !card.AtEnd(); card.Next()) {
        if (!card.Current().outgoing.IsEmpty() || !card.Current().outstanding.IsEmpty()) {
            return false;
        }
    }
    return returning_.load() == 0;
}

Controller::ReturnScope::ReturnScope(Controller& controller) : controller_(controller) {
    controller_.returning_.fetch_add(1);
}

Controller::ReturnScope::~ReturnScope() {
    controller_.returning_.fetch_sub(1);
    controller_.receive_event_.Set(); // a flush that found the hand-over open looks again
}

void Controller::Flush() {
    std::lock_guard flush(flush_mutex_);
    LogPrint(main_log_, kLogDebug, "d: flushing\n");
    while (!IsHalted()) {
        if (AllQueuesEmpty()) {
            LogPrint(main_log_, kLogDebug, "d: flush done\n");
            return;
        }
        receive_event_.Wait(kFlushRecheckMs);
    }
}

MessagePtr Controller::Receive(uint16_t id) {
    LogPrint(main_log_, kLogDebug, "d: receiving msg %d\n", id);
    MessagePtr message = receive_queue_.RemoveById(id);
    if (message != nullptr) {
        LogPrint(main_log_, kLogDebug, "d: received msg %d\n", id);
    } else {
        LogPrint(main_log_, kLogDebug, "d: no msg received or stored for msg %d\n", id);
    }
    return message;
}

bool Controller::HasErrorReply() const { return receive_queue_.HasErrorReply(); }

void Controller::SetKeepAliveInterval(int32_t seconds) {
    if (seconds <= 0) {
        return;
    }
    {
        std::lock_guard lock(halt_mutex_);
        keep_alive_seconds_ = seconds;
        ++wake_count_;
    }
    wake_.notify_all();
}

void Controller::SetOutstandingTimeout(int32_t seconds) {
    if (seconds < 0 || seconds == outstanding_timeout_) {
        return;
    }
    outstanding_timeout_ = seconds;
    for (auto card = cards_.Begin(); !card.AtEnd(); card.Next()) {
        card.Current().outstanding.SetTimeout(seconds);
    }
}

void Controller::SetSendWait(int32_t seconds) {
    if (seconds > 0) {
        send_wait_ = seconds;
    }
}

bool Controller::IsHalted() const {
    std::lock_guard lock(halt_mutex_);
    return halted_;
}

void Controller::SetHalted(bool halted) {
    {
        std::lock_guard lock(halt_mutex_);
        halted_ = halted;
    }
    if (halted) {
        // Wake every waiting thread so that it sees the halt at once.
        wake_.notify_all();
        write_event_.Set();
        receive_event_.Set();
        outgoing_space_event_.Set();
    }
}

void Controller::Sleep(int32_t milliseconds) {
    std::unique_lock lock(halt_mutex_);
    const uint32_t start = clock_.NowMs();
    const uint32_t woken = wake_count_;
    while (!halted_ && wake_count_ == woken) {
        const uint32_t elapsed = ElapsedMs(start, clock_.NowMs());
        if (elapsed >= static_cast<uint32_t>(milliseconds)) {
            return;
        }
        clock_.WaitCondition(wake_, lock, milliseconds - static_cast<int32_t>(elapsed));
    }
}

int32_t Controller::SendWhole(const uint8_t* bytes, size_t length) {
    for (size_t sent = 0; sent < length;) {
        const int32_t part = static_cast<int32_t>(std::min<size_t>(length - sent, INT32_MAX));
        const int32_t result = socket_->Send(bytes + sent, part);
        if (result <= 0 || result > part) {
            LogPrint(write_log_, kLogError, "e: SockWrite Failed\n");
            SetHalted(true);
            LogPrint(write_log_, kLogError, "e: SockWrite Failed\n");
            return -1;
        }
        sent += static_cast<size_t>(result);
    }
    return 0;
}

int32_t Controller::SendHeldWrites() {
    if (held_writes_.empty()) {
        return 0;
    }
    const int32_t result = SendWhole(held_writes_.data(), held_writes_.size());
    held_writes_.clear();
    return result;
}

int32_t Controller::SockWrite(const uint8_t* bytes, int32_t length, bool more_follows) {
    std::lock_guard lock(socket_write_mutex_);
    if (length <= 0) {
        return 0;
    }
    if (more_follows || !held_writes_.empty()) {
        // Whole messages only: the held bytes never end inside a message.
        held_writes_.insert(held_writes_.end(), bytes, bytes + length);
        return more_follows && held_writes_.size() < kHeldWritesLimit ? 0 : SendHeldWrites();
    }
    return SendWhole(bytes, static_cast<size_t>(length));
}

void Controller::PushHeldWrites() {
    std::lock_guard lock(socket_write_mutex_);
    SendHeldWrites();
}

int32_t Controller::FillReadBuffer() {
    if (writer_signal_due_) {
        writer_signal_due_ = false;
        write_event_.Set();
    }
    if (read_buffer_.empty()) {
        read_buffer_.resize(kReadBufferSize);
    }
    const int32_t result =
        socket_->Receive(read_buffer_.data(), static_cast<int32_t>(read_buffer_.size()));
    read_from_ = 0;
    read_to_ = result > 0 ? static_cast<size_t>(result) : 0;
    return result;
}

int32_t Controller::SockRead(uint8_t* buffer, int32_t length) {
    int32_t empty = 0;
    for (int32_t received = 0; received < length;) {
        if (read_from_ == read_to_) {
            const int32_t result = FillReadBuffer();
            if (result < 0 || (result == 0 && ++empty >= kEmptyReceivesAllowed)) {
                LogPrint(read_log_, kLogError, "e: SockRead Failed\n");
                SetHalted(true);
                LogPrint(read_log_, kLogError, "e: SockRead Failed\n");
                return -1;
            }
            if (result > 0) {
                empty = 0;
            }
        }
        const size_t taken =
            std::min(read_to_ - read_from_, static_cast<size_t>(length - received));
        std::memcpy(buffer + received, read_buffer_.data() + read_from_, taken);
        read_from_ += taken;
        received += static_cast<int32_t>(taken);
    }
    return 0;
}

void Controller::LogMessageBytes(LogFile& log, const char* letter, const uint8_t* bytes,
                                 int32_t length, int32_t split) {
    if (!log.IsOpen() || (log.Mask() & kLogMessage) == 0) {
        return;
    }
    const std::vector<uint8_t> shown = RedactedCopy(bytes, length);
    const int32_t first = split < 0 || split > length ? length : split;
    std::lock_guard line(log.LineMutex());
    LogPrint(log, kLogMessage, "%s", letter);
    LogHexDump(log, kLogMessage, shown.data(), first);
    if (first < length) {
        LogPrint(log, kLogMessage, "%s", letter);
        LogHexDump(log, kLogMessage, shown.data() + first, length - first);
    }
}

void Controller::ReturnToCaller(MessagePtr request, int32_t status) {
    if (request->NoWait()) {
        return;
    }
    request->SetStatus(status);
    receive_queue_.PushByPriority(request);
    receive_event_.Set();
}

} // namespace qvtbx
