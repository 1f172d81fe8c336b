// The call guard of the exports: every export refused while another call is inside changes
// nothing, FlowStopTest stops the call that is inside from another thread, the first FlowAddFlow
// or FlowAddPort switches the chassis library to non-blocking mode even when refused.
#include "core_test_support.h"

#include "api/error_exports.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "exports/engine_session.h"
#include "flowengine/flow_exports.h"
#include "kit/minimal_test.h"
#include "session/nonblocking.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"

#include <future>
#include <thread>

namespace {

using namespace RillwayApi;

int32_t OtherStatusCallback(FlowStatusRecord*, void*) { return 1; }
int32_t OtherErrorCallback(FlowErrorRecord*) { return 1; }

struct GuardCase {
    const char* name;
    std::function<int32_t()> call;
    int32_t whileBusy;
};

std::vector<GuardCase> EveryExport() {
    static FlowFlowRecord flow{};
    static FlowPortRecord port{};
    static FlowGroupRecord group{};
    static tagMulticastRxInfo receivers[2]{};
    static FlowSetupRecord setup{};
    static uint8_t buffer[64];
    return {
        {"FlowClear", [] { return FlowClear(); }, 1},
        {"FlowAddFlow", [] { return FlowAddFlow(&flow); }, -1},
        {"FlowAddPort", [] { return FlowAddPort(&port); }, -1},
        {"FlowAddGroup", [] { return FlowAddGroup(&group); }, -1},
        {"FlowAddMulticastRxInfo", [] { return FlowAddMulticastRxInfo(receivers, 2); }, -1},
        {"FlowAddMulticastRxInfo none", [] { return FlowAddMulticastRxInfo(receivers, 0); }, -1},
        {"FlowAddMplsLsp", [] { return FlowAddMplsLsp(nullptr); }, -1},
        {"FlowAddSetup", [] { return FlowAddSetup(&setup); }, -1},
        {"FlowSetStatusCallBack", [] { return FlowSetStatusCallBack(OtherStatusCallback); }, -1},
        {"FlowSetErrorCallBack", [] { return FlowSetErrorCallBack(OtherErrorCallback); }, -1},
        {"FlowClearMpls", [] { return FlowClearMpls(); }, 1},
        {"FlowRunTest", [] { return FlowRunTest(); }, -1},
        {"FlowSetupPort", [] { return FlowSetupPort(); }, -1},
        {"FlowLearnTest", [] { return FlowLearnTest(); }, -1},
        {"FlowSetupFlow", [] { return FlowSetupFlow(); }, -1},
        {"FlowRerunTest", [] { return FlowRerunTest(); }, -1},
        {"FlowDhcpTest", [] { return FlowDhcpTest(); }, -1},
        {"FlowDhcpRelease", [] { return FlowDhcpRelease(); }, -1},
        {"FlowCollectResult", [] { return FlowCollectResult(); }, -1},
        {"FlowSetupTest", [] { return FlowSetupTest(); }, -1},
        {"FlowAdvertiseRoute", [] { return FlowAdvertiseRoute(); }, -1},
        {"FlowRemoveRoute", [] { return FlowRemoveRoute(); }, -1},
        {"FlowAdvertiseAllRoute", [] { return FlowAdvertiseAllRoute(); }, -1},
        {"FlowRemoveAllRoute", [] { return FlowRemoveAllRoute(); }, -1},
        {"FlowOpenAllBgpSession", [] { return FlowOpenAllBgpSession(); }, -1},
        {"FlowCloseAllBgpSession", [] { return FlowCloseAllBgpSession(); }, -1},
        {"FlowAdvertiseSessionRoute", [] { return FlowAdvertiseSessionRoute("s"); }, -1},
        {"FlowRemoveSessionRoute", [] { return FlowRemoveSessionRoute("s"); }, -1},
        {"FlowOpenBgpSession", [] { return FlowOpenBgpSession("s"); }, -1},
        {"FlowCloseBgpSession", [] { return FlowCloseBgpSession("s"); }, -1},
        {"FlowGetBgpSessionStats", [] { return FlowGetBgpSessionStats("s", buffer); }, -1},
    };
}

// A time source whose sleeps last until a stop is requested, so that a stop-aware wait blocks
// the call that is inside until another thread stops it.
class SleepsUntilStop final : public TimeSource {
public:
    uint32_t NowMs() override { return 0; }
    void SleepMs(uint32_t) override {
        sleeping.store(true);
        while (!StopRequested()) {
            std::this_thread::yield();
        }
    }
    std::atomic<bool> sleeping{false};
};

// A test whose set-up waits (stop-aware) for an hour: FlowAddSetup stays inside until stopped.
class WaitingTest : public flowkit::MinimalTest {
public:
    void Setup(FlowSetupRecord* record) override {
        MinimalTest::Setup(record);
        WaitWithProgress(3600000);
    }
    static std::unique_ptr<CTestCore> Create() { return std::make_unique<WaitingTest>(); }
};

constexpr int32_t kWaitingTestType = kFlowTestJitter;

class ExportGuardTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
    }
    void TearDown() override {
        FlowClear();
        EngineCoreTest::TearDown();
    }
};

TEST_F(ExportGuardTest, CallsWhileAnotherIsInsideAreRefusedAndChangeNothing) {
    ASSERT_TRUE(TestLog().Open((directory / "test.log").string()));
    EngineSession& session = Session();
    session.nextFlowId = 5;
    session.setupAdded = true;
    session.validated = true;
    const FlowStatusCallback status = StatusCallback();
    const FlowErrorCallback error = ErrorCallback();

    SleepsUntilStop blocking;
    InstallTimeSource(&blocking);
    InstallTestClass(kWaitingTestType, &WaitingTest::Create);
    auto record = flowkit::MakeSetupRecord(kWaitingTestType);
    auto inside = std::async(std::launch::async, [&record] { return FlowAddSetup(record.get()); });
    while (!blocking.sleeping.load()) {
        std::this_thread::yield();
    }
    for (const GuardCase& c : EveryExport()) {
        EXPECT_EQ(c.call(), c.whileBusy) << c.name;
    }
    EXPECT_EQ(session.nextFlowId, 5);
    EXPECT_TRUE(session.setupAdded);
    EXPECT_TRUE(session.validated);
    EXPECT_TRUE(TestLog().IsOpen());
    EXPECT_EQ(StatusCallback(), status);
    EXPECT_EQ(ErrorCallback(), error);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ApiReadyFlag().load(), kApiBusy);

    // The call inside is stopped from this thread and returns -1; the flag is idle again, and the
    // stopped test ended its run.
    EXPECT_EQ(FlowStopTest(), 1);
    EXPECT_EQ(inside.get(), kExportFailed);
    InstallTimeSource(&time);
    auto* test = dynamic_cast<WaitingTest*>(CurrentTest());
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->calls.back(), "EndRun");
    InstallTestClass(kWaitingTestType, nullptr);
    EXPECT_EQ(ApiReadyFlag().load(), kApiIdle);
    EXPECT_EQ(FlowStopTest(), -1);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().text, "Test is stopped by user");
    // The stop request set the ARP stop flag too.
    EXPECT_EQ(FlowStopArpTest(), -1);
    FlowClear();
    EXPECT_EQ(FlowStopArpTest(), 1);
    EXPECT_EQ(FlowStopArpTest(), -1);
}

TEST_F(ExportGuardTest, StopWhileIdleIsRefusedAndASecondStopToo) {
    EXPECT_EQ(FlowStopTest(), -1);
    ApiReadyFlag().store(kApiBusy);
    EXPECT_EQ(FlowStopTest(), 1);
    EXPECT_EQ(FlowStopTest(), -1);
    // After a stop request the next call is accepted.
    EXPECT_EQ(FlowSetStatusCallBack(OtherStatusCallback), 1);
    EXPECT_EQ(StatusCallback(), &OtherStatusCallback);
}

TEST_F(ExportGuardTest, FirstFlowOrPortSwitchesToNonBlockingEvenWhenRefused) {
    qvtbx::NonBlockingState& state = qvtbx::GetNonBlockingState();
    Session().nonBlockingSwitchPending.store(true);
    BKSetNonBlockingMode(0);
    FlowFlowRecord flow{};
    FlowPortRecord port{};

    ApiReadyFlag().store(kApiBusy);
    EXPECT_EQ(FlowAddFlow(&flow), -1);
    EXPECT_EQ(state.Mode(), 1);
    BKSetNonBlockingMode(0);
    EXPECT_EQ(FlowAddPort(&port), -1);
    EXPECT_EQ(state.Mode(), 0);

    // Settings that ask for blocking mode switch back at once and make the switch pending.
    const auto ini = directory / "rillwy.ini";
    std::ofstream(ini) << "[Flow Core]\nTurnOffToolvaneCM= 1\n";
    BKSetNonBlockingMode(1);
    FlowOptions().Load(ini.string());
    EXPECT_EQ(state.Mode(), 0);
    EXPECT_EQ(FlowAddPort(&port), -1);
    EXPECT_EQ(state.Mode(), 1);
    BKSetNonBlockingMode(0);
    FlowOptions().Load("");
}

TEST_F(ExportGuardTest, ExportsWithoutEffectAndReportsBeforeAnySetup) {
    EXPECT_EQ(FlowSetupTest(), -1);
    EXPECT_EQ(FlowClearMpls(), 1);
    int32_t count = 7;
    uint8_t buffer[64] = {};
    EXPECT_EQ(SetReportStepIndex(0), -1);
    EXPECT_EQ(GetReportStepCount(&count), -1);
    EXPECT_EQ(GetReportGroupCount(), -1);
    EXPECT_EQ(GetReportForGroups(buffer, 0, 1), -1);
    EXPECT_EQ(GetReportFlowCount(&count), -1);
    EXPECT_EQ(GetReportForFlows(buffer, 0, 0, 1), -1);
    EXPECT_EQ(GetReportStreamCount(&count), -1);
    EXPECT_EQ(GetReportForStreams(buffer, 0, 0, 1), -1);
    EXPECT_EQ(GetReportTxPortCount(&count), -1);
    EXPECT_EQ(GetReportForTxPorts(buffer, 1, 1), -1);
    EXPECT_EQ(GetReportRxPortCount(&count), -1);
    EXPECT_EQ(GetReportForRxPorts(buffer, 1, 1), -1);
    EXPECT_EQ(GetReportForAll(buffer), -1);
    EXPECT_EQ(count, 7);
    for (auto* one : {GetReportForSetupConfig, GetReportRoguePortCount, GetReportRoguePortNames,
                      GetReportStepValue, GetReportStreamPortCount, GetReportStreamPortNames}) {
        EXPECT_EQ(one(buffer), -1);
    }
    for (auto* two :
         {GetReportForFlow, GetReportForFlowConfig, GetReportForGroupConfig, GetReportForPortConfig,
          GetReportForRogues, GetReportForGroup, GetReportRogueCount}) {
        EXPECT_EQ(two(buffer, 1), -1);
    }
    EXPECT_EQ(FlowCollectResult(), -1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExportGuardTest, MulticastReceiversWithoutArrayOrWithoutEntries) {
    Session().validated = true;
    EXPECT_EQ(FlowAddMulticastRxInfo(nullptr, 0), 1);
    EXPECT_FALSE(Session().validated);
    EXPECT_EQ(FlowAddMulticastRxInfo(nullptr, 3), -1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ApiReadyFlag().load(), kApiIdle);
}

TEST_F(ExportGuardTest, CallbacksStoreOnlyNonNullOnes) {
    EXPECT_EQ(FlowSetErrorCallBack(OtherErrorCallback), 1);
    EXPECT_EQ(FlowSetErrorCallBack(nullptr), 1);
    EXPECT_EQ(ErrorCallback(), &OtherErrorCallback);
    EXPECT_EQ(FlowSetStatusCallBack(OtherStatusCallback), 1);
    EXPECT_EQ(FlowSetStatusCallBack(nullptr), 1);
    EXPECT_EQ(StatusCallback(), &OtherStatusCallback);
}

} // namespace
