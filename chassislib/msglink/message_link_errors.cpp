// The TBX-50 link's side of non-blocking mode: the error record entries of the replies of its
// commands, the replies that non-blocking commands left in the controller's receive queue, and
// the error reports of the error queue.
#include "base/error_report.h"
#include "base/result_codes.h"
#include "msglink/error_texts.h"
#include "msglink/message_link_port.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kReportEntries = 100;
constexpr int32_t kLoggedHead = 20;

// The text of an error: the library's name of a negative code, the controller's text or the
// card's name of a positive one.
void DescribeError(int32_t code, uint16_t source, char* text) {
    std::snprintf(text, kErrorTextSize, "%s", kNoDescription);
    if (code < 0) {
        GetErrorName(code, text);
    } else if (code > 0) {
        GetErrorText(code, text, source);
    }
}

} // namespace

void MessageLinkPort::CollectWhenMustWait(LinkSession& session) {
    if (session.MustWaitForReply()) {
        session.CollectPendingErrors();
    }
}

bool MessageLinkPort::AwaitsReply(LinkSession& session) { return !session.CallGoesNonBlocking(); }

int32_t MessageLinkPort::PendingErrorOr(LinkSession& session, int32_t result) {
    return session.ErrorsFound() ? -42 : result;
}

int32_t MessageLinkPort::RecordReplyPiece(const ControllerMessage& piece) {
    ErrorRecord* record = OpenErrorRecord();
    if (record == nullptr || record->messages.empty()) {
        return 0;
    }
    OutstandingMessage& latest = record->messages.back();
    ++latest.replies_received;
    if (piece.Status() != kMessageOk) {
        latest.error_code = rc::kCommandResponse;
        return rc::kCommandResponse;
    }
    if (latest.error_code == 0) {
        latest.error_code = piece.GetErrorCode();
    }
    if (piece.GetSourceCard() == kControllerCard) {
        latest.error_source = kRouteController;
    }
    return 0;
}

int32_t MessageLinkPort::TakeOutstandingReply(OutstandingMessage& message,
                                              const ErrorRecord& record) {
    if (controller_ == nullptr) {
        return kNoReply;
    }
    MessagePtr reply = controller_->Receive(message.message_id);
    if (reply == nullptr) {
        return kNoReply;
    }
    const int32_t head = std::min(reply->Length(), kLoggedHead);
    LogMessage(kLogReceived, reply->Buffer(), head);
    if (reply->Length() > head) {
        LogMessage(kLogReceived, reply->Buffer() + head, reply->Length() - head);
    }
    if (reply->Status() != kMessageOk) {
        message.error_code = rc::kCommandResponse;
    } else if (reply->GetErrorCode() != 0) {
        message.error_code = reply->GetErrorCode();
        if (reply->Buffer()[wire::kSourceKind] == kRouteController) {
            message.error_source = kRouteController;
        }
        const int32_t data = reply->HeaderOffset() + wire::MIN_MSG_HDR_SIZE;
        ReadErrorList(reply->Buffer() + data, reply->Length() - data, message.error_source,
                      errors_);
    } else {
        return kCleanReply;
    }
    char text[kErrorTextSize];
    DescribeError(message.error_code, message.error_source, text);
    char report[kErrorDescriptionSize + kErrorTextSize + 64];
    std::snprintf(report, sizeof report, "%s hub %d slot %d port %d: %s", record.description,
                  record.hub, record.slot, record.port, text);
    CallErrorCallback(message.error_code, report);
    return kErrorReply;
}

// --- Error reports -----------------------------------------------------------------------

namespace {

void FillReportEntry(const ErrorRecord& record, BKErrorReportEntry& entry) {
    std::memset(&entry, 0, sizeof entry);
    entry.hub = record.hub;
    entry.slot = record.slot;
    entry.port = record.port;
    uint16_t source = 0;
    entry.error_code = record.FirstError(&source);
    DescribeError(entry.error_code, source, entry.description);
    std::snprintf(entry.card_description, sizeof entry.card_description, "%.*s",
                  kErrorDescriptionSize, record.description);
    std::snprintf(entry.link_name, sizeof entry.link_name, "%.*s", kErrorLinkNameSize,
                  record.link_name);
}

} // namespace

int32_t MessageLinkPort::ReportError(void* report) {
    // Without a buffer the queued errors would be lost unread.
    if (report == nullptr) {
        return rc::kBadArgument;
    }
    Session().CollectPendingErrors();
    auto* out = static_cast<BKErrorReport*>(report);
    uint16_t count = 0;
    while (count < kReportEntries) {
        ErrorRecordPtr record = Session().TakeQueuedError();
        if (record == nullptr) {
            break;
        }
        FillReportEntry(*record, out->entries[count]);
        ++count;
    }
    out->count = count;
    Session().ClearErrorsFound();
    return count;
}

int32_t MessageLinkPort::ReportFirstError(void* entry) {
    if (entry == nullptr) {
        return rc::kBadArgument;
    }
    const ErrorRecord* first = Session().FirstQueuedError();
    if (first == nullptr) {
        return 0;
    }
    FillReportEntry(*first, *static_cast<BKErrorReportEntry*>(entry));
    Session().ClearErrorsFound();
    return 1;
}

} // namespace qvtbx
