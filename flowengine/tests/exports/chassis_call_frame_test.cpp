// The frame around every chassis library call, against the emulator: three tries 200 ms apart on
// the engine's clock (tied to the emulator's manual clock), the -500 report and what each answer
// does, stop requests, and the dump of the library's queued errors on -42.
#include "core/flow_utils.h"
#include "core_test_support.h"

#include "api/error_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/flow_settings.h"
#include "link/link_port.h"
#include "session/link_table.h"
#include "session/nonblocking.h"
#include "traffic.h"

#include <algorithm>
#include <memory>

namespace {

using namespace RillwayApi;

// A TBX-50 chassis: slot 2 holds a two-port card, whose ports the library numbers as slots 0
// and 1 of hub 0.
constexpr char kTbx50Chassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 2 00000000 00000100 00BC614E Delta-360A
)";

constexpr uint16_t kStreamMessage = 0x1021; // this card's message of a stream definition
constexpr uint16_t kBadCrc = 19;

class ChassisCallFrameTest : public core_test::EngineCoreTest {
protected:
    void StartChassis(const std::string& text) {
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(text, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&emulatorClock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        ASSERT_EQ(QVGetTotalLinks(), 1);
        time.onSleep = [this](uint32_t ms) { emulatorClock.AdvanceMs(ms); };
    }
    void TearDown() override {
        BKSetNonBlockingMode(0);
        QVUnLinkAll();
        if (emulator) {
            emulator->Stop();
        }
        EngineCoreTest::TearDown();
    }
    int64_t EmulatorMs() { return emulatorClock.NowNs() / 1000000; }

    chassis_sim::ManualSimClock emulatorClock;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
};

constexpr char kLinkFiveText[] =
    "Function Name: QVSetCurrentLinkByIndex(i), \n Error: Parameter out of range.";

TEST_F(ChassisCallFrameTest, IgnoreAfterThreeTriesGoesOnWithTheFailedResult) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(chassis_sim::DefaultChassisText()));
    errorAnswers = {kAnswerIgnore};
    const int32_t i = 5;
    EXPECT_EQ(FLOW_CHASSIS_CALL(QVSetCurrentLinkByIndex(i)), -5);
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{200, 200}));
    EXPECT_EQ(EmulatorMs(), 400);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -500);
    EXPECT_EQ(errors[0].severity, 1);
    EXPECT_EQ(errors[0].text, kLinkFiveText);
    EXPECT_FALSE(StopRequested());
}

TEST_F(ChassisCallFrameTest, RetryAnswersRepeatTheThreeTriesUntilAnotherAnswer) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(chassis_sim::DefaultChassisText()));
    errorAnswers = {kAnswerRetry, kAnswerRetry, kAnswerIgnore};
    int tries = 0;
    const int32_t result = ChassisCall("QVSetCurrentLinkByIndex(i)", [&] {
        ++tries;
        return QVSetCurrentLinkByIndex(5);
    });
    EXPECT_EQ(result, -5);
    EXPECT_EQ(tries, 9);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(time.sleeps.size(), 6u);
    EXPECT_EQ(EmulatorMs(), 1200);
}

TEST_F(ChassisCallFrameTest, AbortUnwindsWithTheStopAndLeavesTheStopRequest) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(chassis_sim::DefaultChassisText()));
    errorAnswers = {kAnswerAbort};
    const int32_t i = 5;
    EXPECT_THROW(FLOW_CHASSIS_CALL(QVSetCurrentLinkByIndex(i)), CStopOnError);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(StopRequested());
}

TEST_F(ChassisCallFrameTest, AStopRequestEndsTheRetriesAndKeepsTheCallFromBeingMade) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(chassis_sim::DefaultChassisText()));
    errorAnswers = {kAnswerRetry};
    onError = [] { RequestStop(); };
    int tries = 0;
    auto call = [&] {
        ++tries;
        return QVSetCurrentLinkByIndex(5);
    };
    EXPECT_EQ(ChassisCall("QVSetCurrentLinkByIndex(i)", call), -5);
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(errors.size(), 1u);

    tries = 0;
    EXPECT_EQ(ChassisCall("QVSetCurrentLinkByIndex(i)", call), kChassisCallNotMade);
    EXPECT_EQ(tries, 0);
}

TEST_F(ChassisCallFrameTest, SuccessOnALaterTryIsNotReported) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(chassis_sim::DefaultChassisText()));
    int tries = 0;
    const int32_t result = ChassisCall("QVSetCurrentLinkByIndex(i)", [&] {
        return QVSetCurrentLinkByIndex(++tries == 3 ? 0 : 5);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(tries, 3);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{200, 200}));
}

// The library's non-blocking mode as a fresh process has it: no queued errors, nothing counted.
void ResetNonBlockingState() {
    qvtbx::GetErrorQueue().Clear();
    qvtbx::NonBlockingState& state = qvtbx::GetNonBlockingState();
    state.SetMode(false);
    state.SetMaxCallsBeforeErrorCheck(qvtbx::NonBlockingState::kDefaultCheckPeriod);
    state.BeginCall(0);
    state.EndCall();
}

TEST_F(ChassisCallFrameTest, PendingNonBlockingErrorsAreDumpedAsWarnings) {
    ResetNonBlockingState();
    ASSERT_NO_FATAL_FAILURE(StartChassis(kTbx50Chassis));
    emulator->Tbx50().SetErrorReply(kStreamMessage, {kBadCrc});
    StreamIP stream{};
    stream.ucActive = 1;
    stream.ucProtocolType = STREAM_PROTOCOL_IP;
    stream.uiFrameLength = 100;
    ASSERT_EQ(BKSetNonBlockingMode(1), 0);
    ASSERT_EQ(HTSetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, &stream, sizeof stream, 0, 1, 0), 0);
    // The card's refusal arrives: from now on the library refuses calls with -42 until its
    // error list is read.
    ASSERT_EQ(BKWaitForResponse(), -42);
    errorAnswers = {kAnswerIgnore};
    const int32_t result = FLOW_CHASSIS_CALL(
        HTSetStructure(BK_DEFINE_IP_STREAM, 1, 0, 0, &stream, sizeof stream, 0, 1, 0));
    EXPECT_EQ(result, -42);
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{200, 200}));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, -500);
    EXPECT_EQ(errors[0].severity, 1);
    // The failure names the chassis's own error rather than the library's "Tarnbox
    // communication error." of -42.
    EXPECT_EQ(errors[0].text, "Function Name: HTSetStructure(BK_DEFINE_IP_STREAM, 1, 0, 0, "
                              "&stream, sizeof stream, 0, 1, 0), \n Error: ERROR_BAD_CRC "
                              "(chassis error 19 of BK_DEFINE_IP_STREAM on Hub/Slot/Port 0/1/0)");
    EXPECT_EQ(errors[1].code, -507);
    EXPECT_EQ(errors[1].severity, 5);
    EXPECT_EQ(errors[1].text, "Error Code : 19 Hot/Slot/Port : 0/1/0\n"
                              "Description : ERROR_BAD_CRC\n"
                              "Command : BK_DEFINE_IP_STREAM\n");
    // Reported: the list is empty and calls go through again.
    EXPECT_EQ(FLOW_CHASSIS_CALL(
                  HTSetStructure(BK_DEFINE_IP_STREAM, 1, 0, 0, &stream, sizeof stream, 0, 1, 0)),
              0);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(ChassisCallFrameTest, LongWaitsTouchEveryLinkEveryFifteenMinutes) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(chassis_sim::DefaultChassisText()));
    const auto statusQueries = [this] {
        const std::vector<std::string> lines = emulator->ReceivedLines();
        return std::count(lines.begin(), lines.end(), "AH LED 0 0 0");
    };
    const auto before = statusQueries();
    WaitWithProgress(449 * 2000 + 1999);
    EXPECT_EQ(statusQueries(), before);
    // 450 slices of 2 s: the link's controller (type 3) is asked for its status once.
    WaitWithProgress(450 * 2000);
    EXPECT_EQ(statusQueries(), before + 1);
    EXPECT_EQ(EmulatorMs(), (449 * 2000 + 1999) + 450 * 2000);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ChassisCallFrameTest, SyncModeOfEachChassisSetsItsHubGroupAction) {
    struct Case {
        const char* reply;
        int32_t action;
    };
    const Case cases[] = {
        {"GPS MASTER", HUB_GROUP_SYNC_ACTION}, // mode 1
        {"MASTER", HUB_GROUP_DEFAULT_ACTION},  // mode 3
        {"SLAVE", HUB_GROUP_DEFAULT_ACTION},   // mode 4
        {"NO GPS", -1},                        // mode 0: nothing sent
    };
    constexpr int32_t kUntouched = -1;
    constexpr int32_t kMark = HUB_GROUP_UNIT_ACTION;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        std::string chassis = chassis_sim::DefaultChassisText();
        chassis += std::string("gps-mode ") + c.reply + "\n";
        ASSERT_NO_FATAL_FAILURE(StartChassis(chassis));
        qvtbx::LinkPort* link = qvtbx::CurrentLink();
        ASSERT_NE(link, nullptr);
        link->SetSeparateHubCommandsMode(kMark); // a mark the call replaces
        FlowOptions().OverwriteChassisSyncMode = false;
        ApplySyncMode();
        EXPECT_EQ(link->GetSeparateHubCommandsMode(), kMark);
        FlowOptions().OverwriteChassisSyncMode = true;
        ApplySyncMode();
        EXPECT_EQ(link->GetSeparateHubCommandsMode(), c.action == kUntouched ? kMark : c.action);
        FlowOptions().OverwriteChassisSyncMode = false;
        QVUnLinkAll();
        emulator->Stop();
        emulator.reset();
    }
    EXPECT_TRUE(errors.empty());
}

} // namespace
