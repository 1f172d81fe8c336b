// What the BGP page's session workers ask of the snap-in object beyond the page context: the
// BGP settings the page edits, the set-up record's common part and BGP block as a run fills
// them, the caller context the engine hands back to the workers' callbacks, and the run's error
// and warning marks. The object implements it; the page is handed it by whoever builds it, the
// engine's callbacks find it again from the caller context.
#pragma once

#include <cstdint>

struct BgpSetupRecord;
struct FlowSetupRecord;

namespace wickmere {

class PageHost;
struct BgpSettings;

class BgpSessionHost {
public:
    BgpSessionHost() = default;
    BgpSessionHost(const BgpSessionHost&) = delete;
    BgpSessionHost& operator=(const BgpSessionHost&) = delete;

    virtual BgpSettings& BgpSessionSettings() = 0;
    virtual void FillSessionRecord(FlowSetupRecord& record) const = 0;
    virtual void FillSessionBgpBlock(BgpSetupRecord& block) const = 0;
    // The caller context of the session's set-up record.
    virtual uintptr_t SessionContext() const = 0;
    // The host's services to the callbacks (boxes, the status text).
    virtual const PageHost& SessionPageHost() const = 0;
    virtual void MarkRunError(bool failed) = 0;
    virtual void MarkRunWarning() = 0;

protected:
    ~BgpSessionHost() = default;
};

// The session host a record's caller context names, or the current one when it names none; null
// while there is none.
BgpSessionHost* BgpSessionHostFromContext(uintptr_t context);

} // namespace wickmere
