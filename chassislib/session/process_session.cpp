#include "session/process_session.h"

#include "session/call_state.h"
#include "session/link_table.h"
#include "session/nonblocking.h"

namespace qvtbx {
namespace {

class ProcessWideSession final : public LinkSession {
public:
    std::mutex& ApiLock() override { return State().api_lock; }
    bool CallInside() const override { return State().busy.load() != 0; }
    int32_t CurrentLinkRow() const override { return State().current_link.load(); }
    int32_t TotalLinks() const override { return State().total_links.load(); }
    bool OtherLinkLogsTo(const LinkPort* self, const char* file_name) const override {
        return qvtbx::OtherLinkLogsTo(self, file_name);
    }
    int32_t HubWithinLink(int32_t hub) const override { return qvtbx::HubWithinLink(hub); }

    void SetNonBlockingMode(bool on, uint32_t calls_before_error_check) override {
        GetNonBlockingState().SetMode(on);
        GetNonBlockingState().SetMaxCallsBeforeErrorCheck(calls_before_error_check);
    }
    bool CallGoesNonBlocking() const override {
        return GetNonBlockingState().IsCallNonBlocking() != 0;
    }
    bool MustWaitForReply() const override { return GetNonBlockingState().MustWaitForReply() != 0; }
    int32_t CollectPendingErrors() override { return qvtbx::CollectPendingErrors(); }
    bool ErrorsFound() const override { return GetErrorQueue().ErrorsFound(); }
    void ClearErrorsFound() override { GetErrorQueue().ClearErrorsFound(); }
    ErrorRecordPtr TakeQueuedError() override { return GetErrorQueue().Pop(); }
    const ErrorRecord* FirstQueuedError() const override { return GetErrorQueue().First(); }
};

} // namespace

LinkSession& ProcessSession() {
    // Never destroyed, like the call state: keep-alive threads may ask it until process end.
    static ProcessWideSession* session = new ProcessWideSession;
    return *session;
}

} // namespace qvtbx
