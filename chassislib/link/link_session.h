// What a link asks of the session that made it, handed to the link when it is made: the API lock
// and busy flag its keep-alive poll waits on, the current row and number of open links, whether
// another link already logs into a file, and the non-blocking mode and error queue that a TBX-50
// link sends and reports through.
#pragma once

#include "base/error_record.h"

#include <cstdint>
#include <mutex>

namespace qvtbx {

class LinkPort;

class LinkSession {
public:
    // Guards the busy flag; a link's keep-alive poll holds it while it talks to its controller.
    virtual std::mutex& ApiLock() = 0;
    // True while an exported call is inside the library.
    virtual bool CallInside() const = 0;
    // Row of the link table that calls without a hub use.
    virtual int32_t CurrentLinkRow() const = 0;
    virtual int32_t TotalLinks() const = 0;
    // True when a link other than this one logs into a file of that name.
    virtual bool OtherLinkLogsTo(const LinkPort* self, const char* file_name) const = 0;
    // The hub of the link that a caller's hub number addresses.
    virtual int32_t HubWithinLink(int32_t hub) const = 0;

    // --- Non-blocking mode and the error queue -----------------------------------------
    virtual void SetNonBlockingMode(bool on, uint32_t calls_before_error_check) = 0;
    // True when the command of the current call goes without waiting for its reply.
    virtual bool CallGoesNonBlocking() const = 0;
    // True when a sender must first collect the replies still outstanding.
    virtual bool MustWaitForReply() const = 0;
    // Collects the replies of every TBX-50 link and scans the error queue: -42 when errors
    // were found, else 0.
    virtual int32_t CollectPendingErrors() = 0;
    virtual bool ErrorsFound() const = 0;
    virtual void ClearErrorsFound() = 0;
    // The oldest queued error record, taken out of the queue; null when empty.
    virtual ErrorRecordPtr TakeQueuedError() = 0;
    // The oldest queued error record, left in the queue; null when empty.
    virtual const ErrorRecord* FirstQueuedError() const = 0;

protected:
    ~LinkSession() = default;
};

} // namespace qvtbx
