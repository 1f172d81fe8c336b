#include "session/nonblocking.h"

#include "catalogue/constant_table.h"
#include "link/link_port.h"
#include "msglink/message_link_port.h"
#include "session/call_state.h"
#include "session/link_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace qvtbx {
namespace {

// Sorted: stream definitions and modifications of every kind, stream control and stream groups,
// IPv6 extension headers, stream bindings, fibre channel and gigabit background streams.
constexpr std::array<uint16_t, 116> kNonBlockingITypes = {
    0x0754, 0x1000, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1007, 0x1008, 0x1009, 0x1010, 0x1011,
    0x1012, 0x1013, 0x1014, 0x1015, 0x1018, 0x1019, 0x1020, 0x1028, 0x1029, 0x1030, 0x1031, 0x1032,
    0x1033, 0x1034, 0x1035, 0x1038, 0x1040, 0x1050, 0x1051, 0x1052, 0x1053, 0x1054, 0x1055, 0x1056,
    0x1059, 0x1060, 0x1061, 0x1062, 0x1063, 0x1064, 0x1065, 0x1066, 0x1067, 0x1068, 0x1069, 0x106A,
    0x106B, 0x106D, 0x106E, 0x106F, 0x1090, 0x10A0, 0x10A1, 0x10A2, 0x10A3, 0x10A4, 0x10A5, 0x10A6,
    0x10A7, 0x10A8, 0x10B0, 0x10B1, 0x10B2, 0x10B3, 0x10B4, 0x10B5, 0x10B6, 0x10B7, 0x10B8, 0x10C0,
    0x10C1, 0x10C2, 0x10C3, 0x10C4, 0x10C5, 0x10C6, 0x10C7, 0x10C8, 0x1706, 0x1707, 0x1709, 0x1801,
    0x1802, 0x1805, 0x1806, 0x1807, 0x1808, 0x1809, 0x180A, 0x3520, 0x3522, 0x3523, 0x7100, 0x7101,
    0x7102, 0x7103, 0x870A, 0x900F, 0x9010, 0x9A11, 0x9A12, 0x9A13, 0x9A14, 0x9A15, 0x9A16, 0x9A17,
    0x9A18, 0x9A19, 0x9A1A, 0x9A1B, 0x9A1C, 0x9A1D, 0x9A1E, 0x9A1F};
static_assert(std::is_sorted(kNonBlockingITypes.begin(), kNonBlockingITypes.end()));

// Calls the operation with every open TBX-50 link until it answers true.
template <typename Operation> bool AnyMessageLink(Operation operation) {
    const int32_t total = State().total_links.load();
    for (int32_t index = 0; index < total && index < kMaxLinks; ++index) {
        auto* link = dynamic_cast<MessageLinkPort*>(Row(index).link.get());
        if (link != nullptr && link->MessageController() != nullptr && operation(*link)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsNonBlockingIType(int32_t iType) {
    return iType >= 0 && iType <= 0xFFFF &&
           std::binary_search(kNonBlockingITypes.begin(), kNonBlockingITypes.end(),
                              static_cast<uint16_t>(iType));
}

// --- Non-blocking state ------------------------------------------------------------------

void NonBlockingState::BeginCall(int32_t iType) {
    call_non_blocking_ = 0;
    in_call_ = 1;
    error_pending_ = 0;
    if (mode_ == 0) {
        return;
    }
    if (consecutive_ >= check_period_) {
        consecutive_ = 0;
        if (AnyMessageLink(
                [](MessageLinkPort& link) { return link.MessageController()->HasErrorReply(); })) {
            error_pending_ = 1;
            return;
        }
    }
    if (IsNonBlockingIType(iType)) {
        call_non_blocking_ = 1;
        ++consecutive_;
    } else {
        consecutive_ = 0;
    }
}

void NonBlockingState::EndCall() {
    previous_non_blocking_ = call_non_blocking_;
    call_non_blocking_ = 0;
    in_call_ = 0;
}

int32_t NonBlockingState::MustWaitForReply() const {
    if (in_call_ == 0 || GetErrorQueue().IsFull()) {
        return 1;
    }
    return mode_ != 0 && call_non_blocking_ == 0 && previous_non_blocking_ != 0 ? 1 : 0;
}

void NonBlockingState::SetMaxCallsBeforeErrorCheck(uint32_t calls) {
    check_period_ = calls != 0 ? calls : kDefaultCheckPeriod;
}

NonBlockingState& GetNonBlockingState() {
    static NonBlockingState state;
    return state;
}

// --- Error queue -------------------------------------------------------------------------

int32_t ErrorQueue::Push(ErrorRecordPtr record) {
    if (record == nullptr || IsFull()) {
        return -1;
    }
    records_.push_back(std::move(record));
    return 0;
}

ErrorRecordPtr ErrorQueue::Pop() {
    if (records_.empty()) {
        return nullptr;
    }
    ErrorRecordPtr first = std::move(records_.front());
    records_.pop_front();
    return first;
}

int32_t ErrorQueue::Scan() {
    errors_found_ = 0;
    for (auto it = records_.begin(); it != records_.end();) {
        ErrorRecord& record = **it;
        if (record.went_non_blocking == 0) {
            ++it;
            continue;
        }
        bool keep = false;
        AnyMessageLink([&](MessageLinkPort& link) {
            if (std::strncmp(link.GetHostName(), record.link_name, kErrorLinkNameSize) != 0) {
                return false;
            }
            for (OutstandingMessage& message : record.messages) {
                if (message.replies_received >= message.replies_expected) {
                    keep = keep || message.error_code != 0;
                    continue;
                }
                const int32_t missing = message.replies_expected - message.replies_received;
                for (int32_t i = 0; i < missing; ++i) {
                    // A late reply without error completes its message; only a failed or
                    // error reply keeps the record.
                    if (link.TakeOutstandingReply(message, record) ==
                        MessageLinkPort::kErrorReply) {
                        keep = true;
                        errors_found_ = 1;
                    }
                }
                // The controllers were flushed: a reply not found now can no longer arrive.
                message.replies_received = message.replies_expected;
            }
            return false;
        });
        it = keep ? std::next(it) : records_.erase(it);
    }
    return Count();
}

void ErrorQueue::Clear() {
    records_.clear();
    errors_found_ = 0;
}

ErrorQueue& GetErrorQueue() {
    static ErrorQueue queue;
    return queue;
}

int32_t CollectPendingErrors() {
    AnyMessageLink([](MessageLinkPort& link) {
        link.MessageController()->Flush();
        return false;
    });
    GetErrorQueue().Scan();
    return GetErrorQueue().ErrorsFound() ? -42 : 0;
}

// --- Error context -----------------------------------------------------------------------

ErrorContext ErrorContext::Begin(int32_t hub, int32_t slot, int32_t port, int32_t iType) {
    LinkPort* link = GetLinkForHub(hub);
    if (link != nullptr && link->OpenErrorRecord() == nullptr) {
        ErrorRecordPtr record(new ErrorRecord);
        std::snprintf(record->description, sizeof record->description, "%s", kNoDescription);
        std::snprintf(record->link_name, sizeof record->link_name, "%s", link->GetHostName());
        if (iType != 0) {
            LookupConstantName(iType, record->description, sizeof record->description);
        }
        record->hub = static_cast<int16_t>(hub);
        record->slot = static_cast<int16_t>(slot);
        record->port = static_cast<int16_t>(port);
        link->SetOpenErrorRecord(std::move(record));
    }
    return ErrorContext(hub);
}

void ErrorContext::End() {
    LinkPort* link = GetLinkForHub(hub_);
    if (link == nullptr) {
        return;
    }
    ErrorRecordPtr record = link->TakeOpenErrorRecord();
    if (record == nullptr) {
        return;
    }
    const int32_t non_blocking = GetNonBlockingState().IsCallNonBlocking();
    if (non_blocking == 0 && !record->HasError()) {
        return;
    }
    record->went_non_blocking = non_blocking;
    ErrorQueue& queue = GetErrorQueue();
    if (queue.IsFull()) {
        queue.Pop();
    }
    queue.Push(std::move(record));
}

} // namespace qvtbx
