// FlowAddSetup: the settings of the results directory, the report mask, the learning block, the
// callbacks' context and answers, the engine's logs, then the current test.
#include "bgp/bgp_proxy.h"
#include "core/flow_settings.h"
#include "core/text_log.h"
#include "exports/engine_session.h"
#include "exports/test_binding.h"
#include "flowengine/flow_exports.h"
#include "model/learning_parameters.h"
#include "pretest/dhcp_manager.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <cstring>
#include <optional>
#include <string>

namespace RillwayApi {
namespace {

// A fixed-size text field of the record, up to its terminator.
template <size_t N> std::string_view RecordText(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

// The path of a file in the results directory (the name alone when the directory is empty);
// nothing after raising the given error when it is longer than the engine accepts.
std::optional<std::string> ResultPath(std::string_view directory, std::string_view name,
                                      const char* tooLong) {
    std::string path = JoinEnginePath(directory, name);
    if (path.size() > kMaxEnginePath) {
        RaiseFlowError(tooLong, kSeverityError, kErrorOutOfRange, true);
        return std::nullopt;
    }
    return path;
}

void LoadSettings(std::string_view directory) {
    const std::optional<std::string> path =
        ResultPath(directory, kConfigFileName, "Absolute path of configuration file is too long");
    FlowOptions().Load(path.value_or(std::string()));
}

int32_t ReportMask(const FlowSetupRecord& record) {
    int32_t mask = 0;
    mask |= record.reportOverall != 0 ? kReportOverall : 0;
    mask |= record.reportTxPorts != 0 ? kReportTxPorts : 0;
    mask |= record.reportRxPorts != 0 ? kReportRxPorts : 0;
    return mask;
}

void OpenLogs(const FlowSetupRecord& record, std::string_view directory) {
    const std::string_view logName = RecordText(record.LogFileName);
    if (!logName.empty()) {
        if (const auto path =
                ResultPath(directory, logName, "Absolute path of log file is too long")) {
            TestLog().Open(*path);
            MessageLog().Open(JoinEnginePath(directory, kMessageLogName));
        }
    }
    const std::string_view debugName = RecordText(record.DebugFileName);
    if (!debugName.empty()) {
        if (const auto path =
                ResultPath(directory, debugName, "Absolute path of debug file is too long")) {
            DebugLog().Open(*path);
        }
    } else if (FlowOptions().FlowWanDebug && !DebugLog().IsOpen()) {
        DebugLog().Open(JoinEnginePath(directory, kWanDebugLogName));
    }
}

// The DHCP manager (created on first use) takes the record's block and opens its log; the record
// decides whether the run acquires addresses first.
void TakeDhcpBlock(const FlowSetupRecord& record, std::string_view directory) {
    CDhcpManager& manager = CDhcpManager::Create();
    manager.TakeBlock(record.dhcp);
    manager.OpenLog(std::string(directory));
    Session().dhcpPhase = (record.dhcp.acquireFirst & 0xFF) != 0;
}

// The current test has no BGP proxy unless the record's BGP block is in use; the proxy object is
// made once per process.
void AttachBgpProxy(const FlowSetupRecord& record) {
    CTestCore* test = CurrentTest();
    test->SetBgpController(nullptr);
    if (record.bgp.enabled == 0) {
        return;
    }
    EngineSession& session = Session();
    if (session.bgpProxy == nullptr) {
        session.bgpProxy = CreateBgpProxy();
    }
    session.bgpProxy->Configure(&record.bgp, RecordText(record.resultsDirectory));
    test->SetBgpController(session.bgpProxy);
}

int32_t AddSetup(FlowSetupRecord& record) {
    EngineSession& session = Session();
    const std::string_view directory = RecordText(record.resultsDirectory);
    LoadSettings(directory);

    session.reportMask = ReportMask(record);
    if (session.reportMask != 0) {
        record.reportGroupRecords = 1;
    }
    TakeLearningParameters(record);

    SetCallerContext(record.callerContext);
    SetAskAlways(record.errorCallbackMode != 0);
    SetPresetAnswer(record.presetErrorAnswer);

    OpenLogs(record, directory);

    if (!MakeCurrentTest(record)) {
        return kExportFailed;
    }
    if (record.dhcpEnabled != 0) {
        TakeDhcpBlock(record, directory);
    }
    AttachBgpProxy(record);
    session.setupAdded = true;
    return kExportSucceeded;
}

} // namespace
} // namespace RillwayApi

extern "C" int32_t FlowAddSetup(FlowSetupRecord* record) {
    using namespace RillwayApi;
    return GuardedExport(
        kExportFailed, [record] { return record != nullptr ? AddSetup(*record) : kExportFailed; });
}
