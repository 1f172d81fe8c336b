// The object's side of the BGP page's session workers (sheet/bgp_session_host.h).
#include "object/wickmere_in.h"

namespace wickmere {

BgpSettings& CWickmereIn::BgpSessionSettings() { return m_settings.bgp; }

void CWickmereIn::FillSessionRecord(FlowSetupRecord& record) const { FillCommonSetup(record); }

void CWickmereIn::FillSessionBgpBlock(BgpSetupRecord& block) const { FillBgpBlock(block); }

uintptr_t CWickmereIn::SessionContext() const { return reinterpret_cast<uintptr_t>(this); }

const PageHost& CWickmereIn::SessionPageHost() const { return *this; }

void CWickmereIn::MarkRunError(bool failed) { m_runError = failed ? 1 : 0; }

void CWickmereIn::MarkRunWarning() { m_runWarning = 1; }

BgpSessionHost* BgpSessionHostFromContext(uintptr_t context) {
    return CWickmereIn::FromContext(context);
}

} // namespace wickmere
