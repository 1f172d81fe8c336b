// The QV-10 exports against the emulator's single-port controller on its serial line.
#include "api/legacy_exports.h"
#include "link_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

chassis_sim::ChassisConfig Qv10Chassis() {
    chassis_sim::ChassisConfig config;
    config.controller = "QV10-001";
    config.mode_ff = "00000001";
    config.hubs = 1;
    config.slots = 1;
    return config;
}

class LegacyExportsTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        StartEmulator(Qv10Chassis());
        std::string device, error;
        ASSERT_TRUE(emulator->StartSerial(device, error)) << error;
        directory_ =
            std::filesystem::temp_directory_path() / ("qv10_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        std::ofstream(directory_ / "BKPrgLib.INI") << "[SerialPorts]\r\nCOM1=" << device << "\r\n";
        setenv("TBX_SYSTEM_DIR", directory_.c_str(), 1);
        ASSERT_EQ(QVLink(0), 1);
    }
    void TearDown() override {
        EmulatorTest::TearDown();
        unsetenv("TBX_SYSTEM_DIR");
        std::filesystem::remove_all(directory_);
    }
    chassis_sim::Qv10Controller& Controller() { return *emulator->SerialQv10(); }

    std::filesystem::path directory_;
};

TEST_F(LegacyExportsTest, LogInRecognisesTheSinglePortController) {
    EXPECT_EQ(QVGetController(), 1);
    EXPECT_EQ(QVGetProductFamily(), 1);
}

TEST_F(LegacyExportsTest, SettingsReachTheControllerAndReadBack) {
    EXPECT_EQ(QVAlignCount(5), 0);
    EXPECT_EQ(QVGetAlignCount(), 5);
    EXPECT_EQ(QVPreamble(64), 0);
    EXPECT_EQ(QVGetPreamble(), 64);
    EXPECT_EQ(QVDataPattern(17), 0);
    EXPECT_EQ(QVGetDataPattern(), 17);
    EXPECT_EQ(QVBurst(1, 12345), 0);
    EXPECT_EQ(QVGetBurstMode(), 1);
    EXPECT_EQ(QVGetBurstCount(), 12345);
    EXPECT_EQ(QVBNC(3, 27), 0);
    EXPECT_EQ(QVGetBNC(3), 0x1B);
    EXPECT_EQ(QVSetKEL740Mode(1), 0);
    EXPECT_EQ(QVGetBNC(3), 99);
    EXPECT_EQ(QVGetKEL740Mode(), 1);
    const QVCollisionRecord collision{7, 9, 100, 2};
    EXPECT_EQ(QVCollision(&collision), 0);
    QVCollisionRecord read{};
    EXPECT_EQ(QVGetCollision(&read), 0);
    EXPECT_EQ(read.first, 7);
    EXPECT_EQ(read.second, 9);
    EXPECT_EQ(read.count, 100);
    EXPECT_EQ(read.mode, 2);
}

TEST_F(LegacyExportsTest, ArgumentsOutsideTheirRangesSendNothing) {
    const size_t before = emulator->ReceivedLines().size();
    EXPECT_EQ(QVSetBaud(5), -5);
    EXPECT_EQ(QVBNC(2, 26), -5);
    EXPECT_EQ(QVPreamble(9), -5);
    EXPECT_EQ(QVLoopback(2, 1), -5);
    EXPECT_EQ(QVMFCounter(0, 11), -5);
    EXPECT_EQ(emulator->ReceivedLines().size(), before);
}

TEST_F(LegacyExportsTest, LoopbackBitsAccumulate) {
    EXPECT_EQ(QVLoopback(10, 1), 0);
    EXPECT_EQ(Controller().Setting("01"), "00000001");
    EXPECT_EQ(QVLoopback(1, 1), 0);
    EXPECT_EQ(Controller().Setting("01"), "00000003");
}

TEST_F(LegacyExportsTest, MultiFunctionCounterMasksTheCountersRead) {
    EXPECT_EQ(QVMFCounter(0, 7), 0);
    EXPECT_EQ(CountReceived("mode d4 7"), 1u);
    EXPECT_EQ(QVMFCounter(1, 10), 0);
    EXPECT_EQ(CountReceived("mode d5 A"), 1u);
    int32_t counters[32] = {};
    ASSERT_EQ(QVGetCounters(counters), 0);
    EXPECT_EQ(counters[0], 0x100);
    EXPECT_EQ(counters[28], 0x12345678 & 0xFFFFFF);
    EXPECT_EQ(counters[30], 0x11E); // mode 10 keeps every bit: the counter as read
}

TEST_F(LegacyExportsTest, TriggerGroupsTravelAsOneWordLowestByteFirst) {
    QVTriggerRecord trigger{3, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    EXPECT_EQ(QVTransmitTrigger(&trigger), 0);
    EXPECT_EQ(CountReceived("mode 8c 4030201"), 1u);
    QVTriggerRecord read{};
    ASSERT_EQ(QVGetTransmitTrigger(&read), 0);
    EXPECT_EQ(read.first, 3);
    EXPECT_EQ(read.count, 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(read.bytes[i], i + 1);
    }
    trigger.count = 97;
    EXPECT_EQ(QVReceiveTrigger(&trigger), -5);
}

TEST_F(LegacyExportsTest, SwitchReadsFollowTheRunAndTheSettings) {
    EXPECT_EQ(QVGap(150), 0);
    EXPECT_EQ(QVDataLength(64), 0);
    EXPECT_EQ(QVRun(2), 0);
    EXPECT_EQ(QVSetSel(2), 0);
    QVSwitchRecord record{};
    ASSERT_EQ(QVGetSwitch(&record), 0);
    EXPECT_EQ(record.gap, 150);
    EXPECT_EQ(record.data_length, 64);
    EXPECT_EQ(record.run, 2);
    EXPECT_EQ(record.selection, 2);
    EXPECT_EQ(QVGetGap(), 150);
    EXPECT_EQ(QVGetDataLength(), 64);
    EXPECT_EQ(QVGetRun(), 1);
    EXPECT_EQ(QVGetSel(), 2);
}

TEST_F(LegacyExportsTest, CaptureBufferPacketsAreReadIntoTheCallersValues) {
    EXPECT_EQ(QVCaptureRun(), 0);
    EXPECT_EQ(QVGetCapturePacketCount(), 2);
    QVCapturePacketInfoRecord info{};
    ASSERT_EQ(QVGetCapturePacketInfo(0, &info), 0);
    EXPECT_EQ(info.byte_count, 64);
    EXPECT_EQ(std::string(info.time, 16), "0102030400050006");
    EXPECT_EQ(QVGetCapturePacketInfo(2, &info), -6);
    int32_t values[10] = {};
    EXPECT_EQ(QVGetCapturePacket(0, values, 10), 10);
    EXPECT_EQ(values[9], 9);
    EXPECT_EQ(QVGetCaptureErrors(), 2);
    EXPECT_EQ(QVGetCapturePacket(1, values, 10), -9);
    // The link is still in step with the controller afterwards.
    EXPECT_EQ(QVAlignCount(3), 0);
    EXPECT_EQ(QVGetAlignCount(), 3);
}

// The capture set-up goes out as one "qv cap" line; reading it back asks the settings one by one
// in the controller's order.
TEST_F(LegacyExportsTest, CaptureParametersGoOutInOneLineAndReadBackSettingBySetting) {
    const struct {
        QVCaptureParamsRecord record;
        const char* line;
    } kSets[] = {
        {{0x10, 0x2A, 0x1 | 0x8, 1, 0, 0, 1}, "qv cap 0 C CM 88 10 2a"},
        {{0, 0, 0x4 | 0x20, 0, 1, 0, 0}, "qv cap 1 S CM 27"},
        {{0, 0, 0xFFFF, 0, 1, 0, 0}, "qv cap 1 S CM ff"},
        {{0, 0, 256, 1, 1, 0, 0}, "qv cap 0 S GO"},
        {{3, 4, 2048, 0, 0, 1, 2}, "qv cap 1 O AN 3 4"},
    };
    for (const auto& set : kSets) {
        NewLines();
        EXPECT_EQ(QVCaptureParams(&set.record), 0);
        const std::vector<std::string> lines = NewLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], set.line);
    }
    EXPECT_EQ(CountReceived("qv rxf"), 1u) << "only the stop mode without the c7 flag";
    const QVCaptureParamsRecord bad[] = {{0, 0, 0, 2, 0, 0, 0},
                                         {0, 0, 0, 0, 2, 0, 0},
                                         {0, 0, 0, 0, 0, 0, 3},
                                         {0, 0, 0, 0, 0, 0, -1}};
    NewLines();
    for (const QVCaptureParamsRecord& record : bad) {
        EXPECT_EQ(QVCaptureParams(&record), -5);
    }
    EXPECT_EQ(QVCaptureParams(nullptr), -5);
    EXPECT_TRUE(NewLines().empty());

    for (const auto& [code, value] : {std::pair{"c8", "12"},
                                      {"c9", "34"},
                                      {"ba", "C8"},
                                      {"c7", "3"},
                                      {"b8", "0"},
                                      {"c5", "2"},
                                      {"c6", "1"}}) {
        Controller().SetSetting(code, value);
    }
    QVCaptureParamsRecord read{};
    ASSERT_EQ(QVGetCaptureParams(&read), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"mode c8", "mode c9", "mode ba", "mode c7",
                                                    "mode b8", "mode c5", "mode c6"}));
    EXPECT_EQ(read.first, 12);
    EXPECT_EQ(read.second, 34);
    EXPECT_EQ(read.filter, 0x1 | 0x2 | 0x8);
    EXPECT_EQ(read.c7_flag, 1);
    EXPECT_EQ(read.b8_flag, 0);
    EXPECT_EQ(read.mode, 2);
    EXPECT_EQ(read.c6_flag, 1);
    // Whole filters and the bits that read back as one.
    const struct {
        const char* value;
        int32_t filter;
    } kFilters[] = {{"FFFF", 2048}, {"0", 256}, {"FF", 0xFFFF}, {"FFFFFFFF", 0xFFFF},
                    {"1", 0x4},     {"7", 0x4}, {"30", 0x30},   {"FE", 0x3F}};
    for (const auto& filter : kFilters) {
        Controller().SetSetting("ba", filter.value);
        ASSERT_EQ(QVGetCaptureParams(&read), 0);
        EXPECT_EQ(read.filter, filter.filter) << filter.value;
    }
    Controller().SetSetting("c5", "3");
    EXPECT_EQ(QVGetCaptureParams(&read), -1);
    EXPECT_EQ(QVGetCaptureParams(nullptr), -5);
}

TEST_F(LegacyExportsTest, SetupSendsItsValueAndTheDefaultsBringTheLinkBackToItsRate) {
    NewLines();
    for (const auto& [which, value] : {std::pair{0, 0}, {0, 9}, {1, 9}, {1, -1}, {2, 1}}) {
        EXPECT_EQ(QVSetup(which, value), -5) << which << " " << value;
    }
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(QVSetup(0, 1), 0);
    EXPECT_EQ(QVSetup(0, 8), 0);
    EXPECT_EQ(QVSetup(1, 8), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"mode a0 1", "mode a0 8", "mode a1 8"}));
    // Back to the defaults at 9600 baud: the link follows, logs in again and takes the
    // controller back to the rate it had.
    ASSERT_EQ(QVSetBaud(3), 0);
    ASSERT_EQ(emulator->SerialBaud(), 19200);
    EXPECT_EQ(QVSetup(1, 0), 0);
    EXPECT_EQ(CountReceived("mode a1 0"), 1u);
    EXPECT_EQ(CountReceived("mode a4 1"), 2u);
    EXPECT_EQ(QVGetBaud(), 19200);
    EXPECT_EQ(emulator->SerialBaud(), 19200);
    EXPECT_EQ(QVAlignCount(6), 0);
    EXPECT_EQ(QVGetAlignCount(), 6);
}

// Resume sends an empty line after dropping what waits unread; the link stays in step.
TEST_F(LegacyExportsTest, ResumeSendsAnEmptyLine) {
    emulator->SetReply("mode e1 4", "\r\n>>mode e1\r\n00000009\r\n>>");
    ASSERT_EQ(QVAlignCount(4), 0);
    emulator->ClearReplies();
    NewLines();
    EXPECT_EQ(QVResume(), 0);
    EXPECT_EQ(NewLines(), std::vector<std::string>{""});
    EXPECT_EQ(QVAlignCount(5), 0);
    EXPECT_EQ(QVGetAlignCount(), 5);
}

// A character of 0x80 or above cuts the reply of a "mode" line: the rest of the reply is read
// too, so the value is whole and the next command reads its own reply.
TEST_F(LegacyExportsTest, AModeReplyCutByAHighCharacterIsReadToItsPrompt) {
    ASSERT_EQ(QVAlignCount(7), 0);
    emulator->SetReply("mode 00", "\r\n000\x80"
                                  "00011\r\n>>");
    EXPECT_EQ(QVGetDataPattern(), 0x11);
    emulator->ClearReplies();
    EXPECT_EQ(QVGetAlignCount(), 7);
    // A reply that never reaches its prompt fails instead of passing for a whole one.
    emulator->SetReply("mode 00", "\r\n000\x80"
                                  "00011");
    EXPECT_LT(QVGetDataPattern(), 0);
}

TEST_F(LegacyExportsTest, VariableFieldDownloadSendsRecordsOfAtMost32Bytes) {
    auto record = std::make_unique<QVVFDRecord>();
    record->start = 0;
    record->count = 40;
    for (int i = 0; i < 40; ++i) {
        record->first[i] = 0x100 + i;
        record->second[i] = i;
    }
    ASSERT_EQ(QVVFDParams(record.get()), 0);
    const std::vector<std::string>& records = Controller().VariableFieldRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].substr(0, 9), ":20000000");
    EXPECT_EQ(records[1].substr(0, 9), ":08002000");
    EXPECT_EQ(record->first[0], 0); // reduced to its low byte in the caller's record too
    EXPECT_EQ(CountReceived("vfgn"), 1u);
}

TEST_F(LegacyExportsTest, FlashGuardCodesReachTheControllerButNotTheLog) {
    const std::string log = (directory_ / "flash.log").string();
    ASSERT_EQ(QVCommandLog(1, log.c_str()), 0);
    EXPECT_EQ(QVEraseFlash(1), 0);
    EXPECT_TRUE(Controller().FlashErased());
    EXPECT_EQ(QVLoadHex(":00000001FF\r\n", 1), 0);
    EXPECT_TRUE(Controller().FlashLoaded());
    QVCommandLog(0, nullptr);
    const std::string written = link_test::ReadWholeFile(log);
    EXPECT_NE(written.find("load er ********"), std::string::npos);
    EXPECT_EQ(written.find("ERAS7Q10"), std::string::npos);
    EXPECT_EQ(written.find("PROG7Q10"), std::string::npos);
}

TEST_F(LegacyExportsTest, BaudRateChangeMovesLinkAndController) {
    EXPECT_EQ(QVSetBaud(3), 0);
    EXPECT_EQ(QVGetBaud(), 19200);
    EXPECT_EQ(emulator->SerialBaud(), 19200);
    EXPECT_EQ(QVAlignCount(6), 0);
    EXPECT_EQ(QVGetAlignCount(), 6);
}

TEST_F(LegacyExportsTest, LocalOperationRefusesRemoteExports) {
    EXPECT_EQ(QVRemote(0), 0);
    EXPECT_EQ(QVGetErrorStatus(), -4);
    EXPECT_EQ(QVAlignCount(1), -4);
    EXPECT_EQ(QVRemote(1), 0);
    EXPECT_EQ(QVAlignCount(1), 0);
}

TEST_F(LegacyExportsTest, IdleMaximumIsSentAsItsOwnCommand) {
    EXPECT_EQ(QVSetIdleMax(300, 0), 0);
    EXPECT_EQ(CountReceived("IDLEMAX 300"), 1u);
}

} // namespace
