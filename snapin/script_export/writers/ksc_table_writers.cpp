// Writers whose tables the set-ups exported so far never need: the POS, ATM and SONET port tables
// and the index tables. Each writes nothing yet; the sections around them stay well formed.
#include "script_export/ksc_endpoints.h"
#include "script_export/ksc_export.h"

namespace wickmere::ksc {

void CKSCExport::WritePppPorts() {}
void CKSCExport::WriteAtmPorts() {}
void CKSCExport::WriteSonetPorts() {}
void CKSCExport::WriteFillTable() {}
void CKSCExport::WriteLoadTable() {}
void CKSCExport::WriteFrameSizeTable() {}
void CKSCExport::WriteRateTable() {}
void CKSCExport::WriteImixTables() {}
void CKSCExport::WriteExplicitRoutes() {}
void CKSCExport::WriteFlowLspSets() {}

} // namespace wickmere::ksc
