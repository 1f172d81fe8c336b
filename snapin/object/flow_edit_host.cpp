// The object's services to the flow sheet's pages (sheet/flow_edit_host.h).
#include "object/wickmere_in.h"

namespace wickmere {

void CWickmereIn::RecountDhcpUse() { UpdateDhcpInUse(); }

void CWickmereIn::SetDhcpInUse(bool inUse) { m_dhcpInUse = inUse ? 1 : 0; }

bool CWickmereIn::DhcpResultsInEffect() const { return m_dhcpState != 0; }

void CWickmereIn::FixFlowVlanQuietly(CFlowData& flow, bool transmit) {
    VlanPass pass{DialogRunner(), false};
    FixFlowVlan(flow, false, pass, transmit ? FlowSide::Tx : FlowSide::Rx);
}

} // namespace wickmere
