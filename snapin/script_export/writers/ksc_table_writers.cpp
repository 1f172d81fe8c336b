// Writers whose tables the set-ups exported so far never need: the custom flows, the flowtest
// trailers and the multicast host and group lines. Each writes nothing yet; the sections around
// them stay well formed.
#include "script_export/ksc_endpoints.h"
#include "script_export/ksc_export.h"

namespace wickmere::ksc {

void CKSCExport::WriteCustomFlows() {}
void CKSCExport::WriteSampleIteration() {}
void CKSCExport::WriteIgmpSettings() {}
void CKSCExport::WritePacketRate(int) {}
void CKSCExport::WriteFrameLossFilter(int) {}
void CKSCExport::WriteTrackingFilters() {}
void CKSCExport::WriteVlanHosts(const KscEndpointTables&, int) {}
void CKSCExport::WriteMulticastGroups(const KscEndpointTables&) {}

} // namespace wickmere::ksc
