// The report-access exports: rows of the current test's report database. They take no guard;
// before any FlowAddSetup (no current test, no database) they answer -1.
#include "exports/engine_session.h"
#include "flowengine/flow_exports.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

using namespace RillwayApi;

namespace {

CDatabaseInterface* Database() {
    CTestCore* test = CurrentTest();
    return Session().setupAdded && test != nullptr ? test->ReportDatabase() : nullptr;
}

bool MaskHas(int32_t bit) { return (Session().reportMask & bit) != 0; }

// The overall row closes the group rows when the overall report is on.
int32_t OverallRows() { return MaskHas(kReportOverall) ? 1 : 0; }

} // namespace

extern "C" int32_t SetReportStepIndex(int32_t step) {
    CDatabaseInterface* database = Database();
    if (database == nullptr) {
        return kExportFailed;
    }
    database->SelectStep(static_cast<uint32_t>(step));
    return kExportSucceeded;
}

extern "C" int32_t GetReportStepCount(int32_t* count) {
    CDatabaseInterface* database = Database();
    if (database == nullptr || count == nullptr) {
        return kExportFailed;
    }
    *count = database->StepCount();
    return kExportSucceeded;
}

extern "C" int32_t GetReportGroupCount(void) {
    CDatabaseInterface* database = Database();
    return database != nullptr ? static_cast<int32_t>(database->mGroupRows) : kExportFailed;
}

extern "C" int32_t GetReportForGroups(void* buffer, int32_t first, int32_t count) {
    CDatabaseInterface* database = Database();
    if (database == nullptr) {
        return kExportFailed;
    }
    database->GetGroups(buffer, static_cast<uint32_t>(first), static_cast<uint32_t>(count));
    return kExportSucceeded;
}

extern "C" int32_t GetReportFlowCount(int32_t* count) {
    CDatabaseInterface* database = Database();
    if (database == nullptr || count == nullptr) {
        return kExportFailed;
    }
    *count = static_cast<int32_t>(database->mFlowRows);
    return kExportSucceeded;
}

extern "C" int32_t GetReportForFlows(void* buffer, int32_t, int32_t first, int32_t count) {
    CDatabaseInterface* database = Database();
    return database != nullptr ? database->GetFlows(buffer, static_cast<uint32_t>(first),
                                                    static_cast<uint32_t>(count))
                               : kExportFailed;
}

extern "C" int32_t GetReportStreamCount(int32_t* count) {
    CDatabaseInterface* database = Database();
    if (database == nullptr || count == nullptr) {
        return kExportFailed;
    }
    *count = static_cast<int32_t>(database->mStreamRows);
    return kExportSucceeded;
}

extern "C" int32_t GetReportForStreams(void* buffer, int32_t, int32_t first, int32_t count) {
    CDatabaseInterface* database = Database();
    return database != nullptr ? database->GetStreams(buffer, static_cast<uint32_t>(first),
                                                      static_cast<uint32_t>(count))
                               : kExportFailed;
}

extern "C" int32_t GetReportTxPortCount(int32_t* count) {
    if (Database() == nullptr || !MaskHas(kReportTxPorts) || count == nullptr) {
        return kExportFailed;
    }
    *count = Session().txPortGroupCount;
    return kExportSucceeded;
}

// Tx port groups come before the Rx port groups and the overall row.
extern "C" int32_t GetReportForTxPorts(void* buffer, int32_t first, int32_t count) {
    CDatabaseInterface* database = Database();
    const EngineSession& session = Session();
    if (database == nullptr || !MaskHas(kReportTxPorts) || count > session.txPortGroupCount) {
        return kExportFailed;
    }
    const int32_t row = static_cast<int32_t>(database->mGroupRows) - session.rxPortGroupCount -
                        session.txPortGroupCount - OverallRows() + first - 1;
    return database->GetGroups(buffer, static_cast<uint32_t>(row), static_cast<uint32_t>(count));
}

extern "C" int32_t GetReportRxPortCount(int32_t* count) {
    if (Database() == nullptr || !MaskHas(kReportRxPorts) || count == nullptr) {
        return kExportFailed;
    }
    *count = Session().rxPortGroupCount;
    return kExportSucceeded;
}

extern "C" int32_t GetReportForRxPorts(void* buffer, int32_t first, int32_t count) {
    CDatabaseInterface* database = Database();
    const EngineSession& session = Session();
    if (database == nullptr || !MaskHas(kReportRxPorts) || count > session.rxPortGroupCount) {
        return kExportFailed;
    }
    const int32_t row = static_cast<int32_t>(database->mGroupRows) - session.rxPortGroupCount -
                        OverallRows() + first - 1;
    return database->GetGroups(buffer, static_cast<uint32_t>(row), static_cast<uint32_t>(count));
}

extern "C" int32_t GetReportForAll(void* buffer) {
    CDatabaseInterface* database = Database();
    if (database == nullptr || !MaskHas(kReportOverall)) {
        return kExportFailed;
    }
    return database->GetGroups(buffer, database->mGroupRows - 1, 1);
}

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
