// The report-access exports: rows of the current test's report database. They take no guard;
// before any FlowAddSetup (no current test) they answer -1.
#include "exports/engine_session.h"
#include "exports/test_binding.h"
#include "flowengine/flow_exports.h"

using namespace RillwayApi;

namespace {

bool ReportReadable() { return Session().setupAdded && HasCurrentTest(); }

} // namespace

extern "C" int32_t SetReportStepIndex(int32_t) { return ReportReadable() ? 1 : kExportFailed; }
extern "C" int32_t GetReportStepCount(int32_t*) { return ReportReadable() ? 1 : kExportFailed; }
extern "C" int32_t GetReportGroupCount(void) { return ReportReadable() ? 0 : kExportFailed; }
extern "C" int32_t GetReportForGroups(void*, int32_t, int32_t) {
    return ReportReadable() ? 1 : kExportFailed;
}
extern "C" int32_t GetReportFlowCount(int32_t*) { return ReportReadable() ? 1 : kExportFailed; }
extern "C" int32_t GetReportForFlows(void*, int32_t, int32_t, int32_t) {
    return ReportReadable() ? 1 : kExportFailed;
}
extern "C" int32_t GetReportStreamCount(int32_t*) { return ReportReadable() ? 1 : kExportFailed; }
extern "C" int32_t GetReportForStreams(void*, int32_t, int32_t, int32_t) {
    return ReportReadable() ? 1 : kExportFailed;
}
extern "C" int32_t GetReportTxPortCount(int32_t*) { return ReportReadable() ? 1 : kExportFailed; }
extern "C" int32_t GetReportForTxPorts(void*, int32_t, int32_t) {
    return ReportReadable() ? 1 : kExportFailed;
}
extern "C" int32_t GetReportRxPortCount(int32_t*) { return ReportReadable() ? 1 : kExportFailed; }
extern "C" int32_t GetReportForRxPorts(void*, int32_t, int32_t) {
    return ReportReadable() ? 1 : kExportFailed;
}
extern "C" int32_t GetReportForAll(void*) { return ReportReadable() ? 1 : kExportFailed; }

extern "C" int32_t GetReportForSetupConfig(void*) { return kExportFailed; }
extern "C" int32_t GetReportRoguePortCount(void*) { return kExportFailed; }
extern "C" int32_t GetReportRoguePortNames(void*) { return kExportFailed; }
extern "C" int32_t GetReportStepValue(void*) { return kExportFailed; }
extern "C" int32_t GetReportStreamPortCount(void*) { return kExportFailed; }
extern "C" int32_t GetReportStreamPortNames(void*) { return kExportFailed; }
extern "C" int32_t GetReportForFlow(void*, int32_t) { return kExportFailed; }
extern "C" int32_t GetReportForFlowConfig(void*, int32_t) { return kExportFailed; }
extern "C" int32_t GetReportForGroupConfig(void*, int32_t) { return kExportFailed; }
extern "C" int32_t GetReportForPortConfig(void*, int32_t) { return kExportFailed; }
extern "C" int32_t GetReportForRogues(void*, int32_t) { return kExportFailed; }
extern "C" int32_t GetReportForGroup(void*, int32_t) { return kExportFailed; }
extern "C" int32_t GetReportRogueCount(void*, int32_t) { return kExportFailed; }
