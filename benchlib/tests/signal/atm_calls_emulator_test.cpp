// The emulated ATM signalling cards' call model, driven through the chassis library calls the
// signalling tests make: connections placed by a run of their port, the switch's call rate,
// queue and latency, the refusals and their causes, copies and modifications of connections,
// the summaries and connection information, stops, restarts and the emulator reset, and the
// cards' capability records.
#include "bench_test_support.h"

#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "chassis_emulator.h"
#include "signal/sig_wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using benchlib::SigCallAddrList;
using benchlib::SigConnInfoHead;
using benchlib::SigConnSummary;

constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint64_t kTicksPerMs = 10000; // 100-ns units
// Four signalling ports, port numbers 1 to 4 on slots 0 to 3.
constexpr int32_t kPorts = 4;

uint64_t Ticks(const benchlib::SigCounter64& value) {
    return (uint64_t{value.High} << 32) | value.Low;
}

// A connection as the call set-up tests define one: a switched call every length + gap
// microseconds from the start delay, to the address list entry of the called port.
ATMConnection Connection(uint32_t index, int32_t calledPort, uint32_t startUs, uint32_t count,
                         uint32_t lengthUs, uint32_t gapUs) {
    ATMConnection connection{};
    connection.ulIndex = index;
    connection.ucType = ATM_CONN_TYPE_SVC;
    connection.uiAddressIndex = static_cast<uint16_t>(calledPort - 1);
    connection.ucCallLengthType = ATM_CALL_LENGTH_FOREVER_FREE;
    connection.ucStopOnError = 1;
    connection.ulCallStartDelay = startUs;
    connection.ulCallCountLimit = count;
    connection.ulCallLength = lengthUs;
    connection.ulInterCallGap = gapUs;
    return connection;
}

class AtmCallsTest : public bench_test::LibraryTest {
protected:
    void TearDown() override {
        StopChassis();
        LibraryTest::TearDown();
    }

    // Four "Zeta-520" ports behind a switch that serves each port's SETUPs at 500 a second,
    // with the lines given; every port registers its address and brings SAAL up (but those
    // listed in `saalDown`), and learns the address list of all four.
    void StartChassis(const std::string& lines, const std::vector<int32_t>& saalDown = {}) {
        StopChassis();
        std::string text = "controller TBX-40CC\nfirmware A0050640\nflash 01000000\n"
                           "serial 00012345\n";
        for (int32_t slot = 0; slot < kPorts; ++slot) {
            text += "card 0 " + std::to_string(slot) + " S Zeta520 00000000\n";
            text += "atm-switch 0 " + std::to_string(slot) + " 0 call-rate 500\n";
        }
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(text + lines, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&manual_clock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_GE(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
        for (int32_t slot = 0; slot < kPorts; ++slot) {
            ASSERT_EQ(HTSlotReserve(0, slot), 0);
            uint8_t address[20] = {0x39, 0x84, 0x0F};
            address[19] = static_cast<uint8_t>(slot + 1);
            ASSERT_EQ(HTSetStructure(ATM_ILMI_STATIC_REGISTER, 0, 0, 0, address, sizeof address, 0,
                                     slot, 0),
                      0);
            if (std::find(saalDown.begin(), saalDown.end(), slot) == saalDown.end()) {
                ASSERT_EQ(HTSetCommand(ATM_SAAL_ESTABLISH, 0, 0, 0, nullptr, 0, slot, 0), 0);
            }
        }
        manual_clock.AdvanceMs(3000);
        auto blocks = std::make_unique<benchlib::SigAddressBlocks>();
        for (size_t k = 0; k < blocks->size(); ++k) {
            (*blocks)[k] = {};
            (*blocks)[k].uiStartAddrIndex = static_cast<uint16_t>(128 * k);
            (*blocks)[k].uiCount = static_cast<uint16_t>(k == 0 ? 128 : 0);
        }
        for (int32_t slot = 0; slot < kPorts; ++slot) {
            auto& entry = (*blocks)[0].Addresses[static_cast<size_t>(slot)];
            entry = {0x39, 0x84, 0x0F};
            entry[19] = static_cast<uint8_t>(slot + 1);
        }
        for (int32_t slot = 0; slot < kPorts; ++slot) {
            for (SigCallAddrList& block : *blocks) {
                ASSERT_EQ(
                    HTSetStructure(ATM_CALL_ADDR_LIST, 0, 0, 0, &block, sizeof block, 0, slot, 0),
                    0);
            }
        }
    }
    void StopChassis() {
        if (emulator) {
            QVUnLinkAll();
            emulator->Stop();
            emulator.reset();
        }
    }

    void Define(int32_t slot, ATMConnection connection) {
        ASSERT_EQ(
            HTSetStructure(ATM_CONNECTION, 0, 0, 0, &connection, sizeof connection, 0, slot, 0), 0);
    }
    // Starts (or stops) the calls of the ports given, as HGRun on their group.
    void Run(const std::vector<int32_t>& slots, int32_t action = HTRUN) {
        ASSERT_EQ(HGSetGroup(nullptr), 0);
        for (const int32_t slot : slots) {
            ASSERT_EQ(HGAddtoGroup(0, slot, 0), 0);
        }
        ASSERT_EQ(HGRun(action), 0);
    }
    SigConnSummary Summary(int32_t slot, uint32_t first, uint32_t count) {
        SigConnSummary summary{};
        EXPECT_GE(HTGetStructure(ATM_CONN_64_INFO_SUMMARY, static_cast<int32_t>(first),
                                 static_cast<int32_t>(count), 0, &summary, sizeof summary, 0, slot,
                                 0),
                  0);
        return summary;
    }
    SigConnInfoHead Info(int32_t slot, uint32_t index) {
        std::vector<uint8_t> buffer(benchlib::kSigConnInfoBufferSize, 0xEE);
        EXPECT_GE(HTGetStructure(ATM_CONN_64_INFO, static_cast<int32_t>(index), 1, 0, buffer.data(),
                                 static_cast<int32_t>(buffer.size()), 0, slot, 0),
                  0);
        SigConnInfoHead head;
        std::memcpy(&head, buffer.data(), sizeof head);
        return head;
    }
    uint32_t Busy(int32_t slot) {
        uint8_t info[12] = {};
        EXPECT_GE(HTGetStructure(ATM_SIG_EMUL_INFO, 0, 0, 0, info, sizeof info, 0, slot, 0), 0);
        uint32_t busy;
        std::memcpy(&busy, info + 8, sizeof busy);
        return busy;
    }

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
};

TEST_F(AtmCallsTest, CapacityPairsConnectAtTheSwitchsCallRate) {
    // Pairs 1 -> 3 and 2 -> 4, 100 calls each at 50 calls a second in all: one call every
    // 40 ms per port, the second port 20 ms after the first; the switch serves a SETUP in 2 ms.
    StartChassis("");
    Define(0, Connection(0, 3, 1000, 100, 39000, 1000));
    Define(1, Connection(0, 4, 21000, 100, 39000, 1000));
    Run({0, 1});
    const int64_t start = manual_clock.NowNs();

    EXPECT_EQ(Summary(0, 0, 1).ulCallsAttempted, 0u) << "the start delay";
    manual_clock.AdvanceMs(2);
    SigConnSummary first = Summary(0, 0, 1);
    EXPECT_EQ(first.ulCallsAttempted, 1u);
    EXPECT_EQ(first.ulCallsInProgress, 1u) << "served for 2 ms from 1 ms on";
    EXPECT_EQ(first.ulFirstOutstandingIndex, 0u);
    EXPECT_EQ(Info(0, 0).ucState, CONN_STATE_CALL_PROCEEDING);
    manual_clock.AdvanceMs(1);
    EXPECT_EQ(Summary(0, 0, 1).ulCallsEstablished, 1u);

    manual_clock.Advance(start + 3982 * 1000000LL - manual_clock.NowNs());
    EXPECT_EQ(Summary(0, 0, 1).ulFirstOutstandingIndex, kNone) << "last CONNECT at 3.963 s";
    EXPECT_EQ(Summary(1, 0, 1).ulFirstOutstandingIndex, 0u) << "last CONNECT at 3.983 s";
    manual_clock.AdvanceMs(1);
    for (const auto& [slot, lastConnectMs] : {std::pair{0, 3963}, std::pair{1, 3983}}) {
        SCOPED_TRACE(slot);
        const SigConnSummary summary = Summary(slot, 0, 1);
        EXPECT_EQ(summary.ulCallsAttempted, 100u);
        EXPECT_EQ(summary.ulCallsEstablished, 100u);
        EXPECT_EQ(summary.ulCallsFailed, 0u);
        EXPECT_EQ(summary.ulCallsReleased, 0u);
        EXPECT_EQ(summary.ulCallsInProgress, 0u);
        EXPECT_EQ(Ticks(summary.MinSetupTime), 2 * kTicksPerMs);
        EXPECT_EQ(Ticks(summary.MaxSetupTime), 2 * kTicksPerMs);
        EXPECT_EQ(Ticks(summary.SetupLatency), 100 * 2 * kTicksPerMs) << "the sum";
        EXPECT_EQ(Ticks(summary.TimeToEstablishAll), lastConnectMs * kTicksPerMs);
        EXPECT_EQ(summary.ulFirstFailedIndex, kNone);
        EXPECT_EQ(summary.ulFirstOutstandingIndex, kNone);
        EXPECT_EQ(Info(slot, 0).ucState, CONN_STATE_STOPPED);
    }
    const SigConnSummary beyond = Summary(0, 1, 200);
    EXPECT_EQ(beyond.ulCallsAttempted, 0u) << "connections the port does not have";
    EXPECT_EQ(beyond.ulFirstFailedIndex, kNone);
}

struct RefusalCase {
    const char* name;
    std::string lines;
    std::vector<int32_t> saalDown;
    int32_t calledPort;
    uint8_t cause;
    uint8_t location;
    int64_t failsAfterMs; // from the call's SETUP
};

TEST_F(AtmCallsTest, RefusedCallsStopTheirConnectionWithCauseAndLocation) {
    const RefusalCase cases[] = {
        {"called user busy", "refuse 0 2 0 17 0\n", {}, 3, 17, CAUSE_LOC_USER, 2},
        {"called SAAL down", "", {2}, 3, 27, CAUSE_LOC_PRIV_LOCAL, 2},
        {"unknown address", "", {}, 9, 1, CAUSE_LOC_PRIV_LOCAL, 2},
        {"slow refusal",
         "atm-switch 0 0 0 call-rate 500 setup-latency-us 3000\n"
         "refuse 0 2 0 21 4\n",
         {},
         3,
         21,
         CAUSE_LOC_PUB_REM,
         5},
        {"silent switch: two T303", "atm-switch 0 0 0 silent\n", {}, 3, 102, CAUSE_LOC_USER, 8000},
        {"caller's SAAL down: two T303", "", {0}, 3, 102, CAUSE_LOC_USER, 8000},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartChassis(c.lines, c.saalDown);
        // Without an answer from the switch the other connection fails as well.
        const bool unanswered = c.lines.find("silent") != std::string::npos ||
                                (!c.saalDown.empty() && c.saalDown[0] == 0);
        // Two connections: the second calls port 2, which answers.
        Define(0, Connection(0, c.calledPort, 1000, 5, 1000, 0));
        Define(0, Connection(1, 2, 1000, 1, 1000, 0));
        Run({0});
        manual_clock.AdvanceMs(1 + c.failsAfterMs - 1);
        SigConnSummary summary = Summary(0, 0, 2);
        EXPECT_EQ(summary.ulCallsFailed, 0u) << "not before its time";
        EXPECT_EQ(summary.ulFirstFailedIndex, kNone);
        manual_clock.AdvanceMs(1);
        summary = Summary(0, 0, 2);
        EXPECT_EQ(summary.ulCallsFailed, unanswered ? 2u : 1u);
        EXPECT_EQ(summary.ulFirstFailedIndex, 0u);
        const SigConnInfoHead info = Info(0, 0);
        EXPECT_EQ(info.ucState, CONN_STATE_STOPPED_ON_ERROR);
        EXPECT_EQ(info.ucCause, c.cause);
        EXPECT_EQ(info.ucLocation, c.location);
        manual_clock.AdvanceMs(20000);
        summary = Summary(0, 0, 1);
        // One call a millisecond while the first awaited its answer; none after the failure.
        EXPECT_EQ(summary.ulCallsAttempted,
                  static_cast<uint32_t>(std::min<int64_t>(5, c.failsAfterMs)));
        EXPECT_EQ(summary.ulFirstOutstandingIndex, kNone);
        EXPECT_EQ(Info(0, 1).ucCause, unanswered ? 102 : 0) << "the other connection";
    }
}

TEST_F(AtmCallsTest, FullQueueRefusesWithResourceUnavailable) {
    // 41 connections call at once (the back-to-back test's copies of connection 0); the
    // switch holds 40 SETUPs at once, the one being served included.
    StartChassis("atm-switch 0 0 0 call-rate 500 queue 40\n");
    Define(0, Connection(0, 3, 1000, 1, 0xFFFFFFFF, 100000));
    ATMConnectionCopyParams copy{0, 1, 40};
    ASSERT_EQ(HTSetStructure(ATM_CONN_COPY, 0, 0, 0, &copy, sizeof copy, 0, 0, 0), 0);
    Run({0});
    manual_clock.AdvanceMs(1);
    SigConnSummary summary = Summary(0, 0, 41);
    EXPECT_EQ(summary.ulCallsAttempted, 41u);
    EXPECT_EQ(summary.ulCallsFailed, 1u);
    EXPECT_EQ(summary.ulFirstFailedIndex, 40u);
    const SigConnInfoHead info = Info(0, 40);
    EXPECT_EQ(info.ucCause, CAUSE_RES_UNAVAIL);
    EXPECT_EQ(info.ucLocation, CAUSE_LOC_PRIV_LOCAL);
    manual_clock.AdvanceMs(80);
    summary = Summary(0, 0, 41);
    EXPECT_EQ(summary.ulCallsEstablished, 40u);
    EXPECT_EQ(Ticks(summary.MaxSetupTime), 80 * kTicksPerMs) << "the last waited for 39";
    EXPECT_EQ(Ticks(summary.TimeToEstablishAll), 81 * kTicksPerMs);
    EXPECT_EQ(summary.ulFirstOutstandingIndex, kNone);

    // Once the switch has served them, a new run of 40 passes.
    Run({0}, HTSTOP);
    ATMConnectionCopyParams fewer{0, 1, 39};
    ASSERT_EQ(HTSetCommand(ATM_SIG_EMUL_RESET, 0, 0, 0, nullptr, 0, 0, 0), 0);
    ASSERT_EQ(HTSetCommand(ATM_CONN_PARAMS_RESET, 0, 0, 0, nullptr, 0, 0, 0), 0);
    Define(0, Connection(0, 3, 1000, 1, 0xFFFFFFFF, 100000));
    ASSERT_EQ(HTSetStructure(ATM_CONN_COPY, 0, 0, 0, &fewer, sizeof fewer, 0, 0, 0), 0);
    Run({0});
    manual_clock.AdvanceMs(100);
    summary = Summary(0, 0, 41);
    EXPECT_EQ(summary.ulCallsEstablished, 40u);
    EXPECT_EQ(summary.ulCallsFailed, 0u);
}

TEST_F(AtmCallsTest, QueueOfOneRefusesSetupsCloserThanTheServiceTime) {
    // The peak rate test's pattern: K connections a port, each placing one call a second for
    // 10 s, their starts spread evenly over the second. The switch serves 75.5 SETUPs a second
    // (13.245 ms each) and holds one at a time: 75 a second pass, 76 do not.
    struct PeakCase {
        uint32_t connections;
        bool passes;
    };
    for (const PeakCase c : {PeakCase{75, true}, PeakCase{76, false}}) {
        SCOPED_TRACE(c.connections);
        StartChassis("atm-switch 0 0 0 call-rate 75.5 queue 1\n");
        Define(0, Connection(0, 3, 1000, 10, 999000, 1000));
        ATMConnectionCopyParams copy{0, 1, c.connections - 1};
        ASSERT_EQ(HTSetStructure(ATM_CONN_COPY, 0, 0, 0, &copy, sizeof copy, 0, 0, 0), 0);
        ATMConnectionModify spread{0, c.connections, ATM_CALL_PARAM_CALL_DELAY_FROM_START,
                                   static_cast<int32_t>(std::lround(1000000.0 / c.connections))};
        ASSERT_EQ(HTSetStructure(ATM_CONN_MODIFY, 0, 0, 0, &spread, sizeof spread, 0, 0, 0), 0);
        Run({0});
        manual_clock.AdvanceMs(11000);
        const SigConnSummary summary = Summary(0, 0, c.connections);
        EXPECT_EQ(summary.ulFirstOutstandingIndex, kNone);
        if (c.passes) {
            EXPECT_EQ(summary.ulCallsAttempted, 750u);
            EXPECT_EQ(summary.ulCallsEstablished, 750u);
            EXPECT_EQ(summary.ulFirstFailedIndex, kNone);
        } else {
            EXPECT_GT(summary.ulCallsFailed, 0u);
            EXPECT_EQ(Info(0, summary.ulFirstFailedIndex).ucCause, CAUSE_RES_UNAVAIL);
        }
    }
}

TEST_F(AtmCallsTest, CopiesAndModificationsShapeTheConnections) {
    // 10 calls a port over 3 destinations (ports 2, 3, 4), as the capacity test sets them up:
    // connection 0 copied to 1 and 2, their called addresses from an array, starts 40 ms apart
    // and count limits 4, 3, 3.
    StartChassis("refuse 0 3 0 17 0\n");
    Define(0, Connection(0, 2, 1000, 4, 119000, 1000));
    ATMConnectionCopyParams copy{0, 1, 2};
    ASSERT_EQ(HTSetStructure(ATM_CONN_COPY, 0, 0, 0, &copy, sizeof copy, 0, 0, 0), 0);
    auto array = std::make_unique<ATMConnectionModifyArray>();
    *array = {};
    array->ulSrcIndex = 1;
    array->ulCount = 2;
    array->ulID = ATM_CALL_PARAM_CALL_ADDR_INDEX;
    array->ulArraySize = 2;
    array->ulValues[0] = 2; // port 3
    array->ulValues[1] = 3; // port 4, which refuses
    ASSERT_EQ(HTSetStructure(ATM_CONN_MODIFY_ARRAY, 0, 0, 0, array.get(), sizeof *array, 0, 0, 0),
              0);
    const ATMConnectionModify modifies[] = {
        {0, 2, ATM_CALL_PARAM_CALL_DELAY_FROM_START, 40000},
        {0, 1, ATM_CALL_PARAM_CALL_COUNT_LIMIT, -1},
        {1, 1, ATM_CALL_PARAM_CALL_COUNT_LIMIT, 0},
    };
    for (const ATMConnectionModify& modify : modifies) {
        ATMConnectionModify sent = modify;
        ASSERT_EQ(HTSetStructure(ATM_CONN_MODIFY, 0, 0, 0, &sent, sizeof sent, 0, 0, 0), 0);
    }
    Run({0});
    manual_clock.AdvanceMs(42);
    EXPECT_EQ(Summary(0, 0, 3).ulCallsAttempted, 2u) << "calls at 1 and 41 ms";
    manual_clock.AdvanceMs(42);
    SigConnSummary summary = Summary(0, 0, 3);
    EXPECT_EQ(summary.ulCallsAttempted, 3u);
    EXPECT_EQ(summary.ulFirstFailedIndex, 2u) << "connection 2 calls port 4 at 81 ms";
    EXPECT_EQ(Info(0, 2).ucCause, 17);
    manual_clock.AdvanceMs(1000);
    EXPECT_EQ(Summary(0, 0, 1).ulCallsEstablished, 4u);
    EXPECT_EQ(Summary(0, 1, 1).ulCallsEstablished, 3u);
    EXPECT_EQ(Summary(0, 2, 1).ulCallsAttempted, 1u) << "stopped on its error";
}

TEST_F(AtmCallsTest, StopRestartAndResetEndTheCalls) {
    StartChassis("");
    Define(0, Connection(0, 3, 0, 100, 9000, 1000)); // one call every 10 ms
    Run({0});
    manual_clock.AdvanceMs(55);
    Run({0}, HTSTOP);
    manual_clock.AdvanceMs(1000);
    SigConnSummary summary = Summary(0, 0, 1);
    EXPECT_EQ(summary.ulCallsAttempted, 6u) << "no call after the stop";
    EXPECT_EQ(summary.ulCallsEstablished, 6u);
    EXPECT_EQ(summary.ulFirstOutstandingIndex, kNone);
    EXPECT_EQ(Busy(0), 0u) << "no reset yet";

    // The emulator reset clears the six calls it holds, one every 10 ms.
    ASSERT_EQ(HTSetCommand(ATM_SIG_EMUL_RESET, 0, 0, 0, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(Busy(0), 6u);
    manual_clock.AdvanceMs(10);
    EXPECT_EQ(Busy(0), 5u);
    manual_clock.AdvanceMs(50);
    EXPECT_EQ(Busy(0), 0u);
    EXPECT_EQ(Summary(0, 0, 1).ulCallsAttempted, 0u);

    // A UNI restart clears the port's calls too.
    Run({0});
    manual_clock.AdvanceMs(25);
    EXPECT_EQ(Summary(0, 0, 1).ulCallsAttempted, 3u);
    ASSERT_EQ(HTSetCommand(ATM_UNI_RESTART, 0, 0, 0, nullptr, 0, 0, 0), 0);
    manual_clock.AdvanceMs(100);
    EXPECT_EQ(Summary(0, 0, 1).ulCallsAttempted, 0u);
}

TEST_F(AtmCallsTest, TeardownReleasesCallsAfterTheirLength) {
    // Calls of 5 ms from their SETUP: with the tear-down request the caller releases them
    // (neither failed nor released in the summary) and the reset finds none; without it
    // they stay up.
    for (const int32_t teardown : {SIG_EMUL_TEARDOWN, SIG_EMUL_NO_TEARDOWN}) {
        SCOPED_TRACE(teardown);
        StartChassis("");
        ATMConnection connection = Connection(0, 3, 0, 3, 5000, 1000);
        connection.ucCallLengthType = ATM_CALL_LENGTH_CONST_FROM_SETUP;
        Define(0, connection);
        uint8_t request[16] = {static_cast<uint8_t>(teardown)};
        ASSERT_EQ(HTSetStructure(ATM_SIG_EMUL_TEARDOWN, 0, 0, 0, request, sizeof request, 0, 0, 0),
                  0);
        Run({0});
        manual_clock.AdvanceMs(100);
        const SigConnSummary summary = Summary(0, 0, 1);
        EXPECT_EQ(summary.ulCallsEstablished, 3u);
        EXPECT_EQ(summary.ulCallsFailed + summary.ulCallsReleased, 0u);
        ASSERT_EQ(HTSetCommand(ATM_SIG_EMUL_RESET, 0, 0, 0, nullptr, 0, 0, 0), 0);
        EXPECT_EQ(Busy(0), teardown == SIG_EMUL_TEARDOWN ? 0u : 3u);
    }
}

TEST_F(AtmCallsTest, RestartAnswersFollowTheChassisFile) {
    // T316 12000 (120 s): a refused restart reads failure after 240 s.
    StartChassis("atm-switch 0 1 0 restart-refused\natm-switch 0 2 0 restart-silent\n");
    const auto State = [](int32_t slot) {
        uint8_t state = 0xEE;
        EXPECT_GE(HTGetStructure(ATM_UNI_RESTART_ACK_STATS, 0, 0, 0, &state, 1, 0, slot, 0), 0);
        return state;
    };
    for (int32_t slot = 0; slot < 3; ++slot) {
        ATMUNIParams uni{};
        uni.ulTmrT316 = 12000;
        ASSERT_EQ(HTSetStructure(ATM_UNI, 0, 0, 0, &uni, sizeof uni, 0, slot, 0), 0);
        ASSERT_EQ(HTSetCommand(ATM_UNI_RESTART, 0, 0, 0, nullptr, 0, slot, 0), 0);
    }
    EXPECT_EQ(State(0), AFSIG_RESTART_SUCCESS);
    EXPECT_EQ(State(1), AFSIG_RESTART_PROCEEDING);
    manual_clock.AdvanceMs(240000);
    EXPECT_EQ(State(1), AFSIG_RESTART_FAIL);
    EXPECT_EQ(State(2), AFSIG_RESTART_PROCEEDING) << "never answered";
}

TEST_F(AtmCallsTest, CapabilityGivesStreamsCallLimitsAndTheUniVersionByModel) {
    struct ModelCase {
        const char* model;
        uint16_t teardownLimit;
        uint16_t limit;
        uint8_t version;
    };
    const ModelCase models[] = {{"Zeta520", 150, 300, 0},
                                {"Zeta-520S", 150, 300, ATM_UNI_VERSION_40},
                                {"Zeta-530", 300, 600, ATM_UNI_VERSION_40},
                                {"Zeta-490", 50, 100, 0}};
    for (const ModelCase& m : models) {
        SCOPED_TRACE(m.model);
        StopChassis();
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(
            std::string("card 0 0 S ") + m.model + " 00000000\n", error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_GE(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
        ASSERT_EQ(HTSlotReserve(0, 0), 0);
        uint8_t capability[28] = {};
        ASSERT_GE(
            HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, capability, sizeof capability, 0, 0, 0),
            0);
        uint16_t teardownLimit, limit;
        std::memcpy(&teardownLimit, capability + 22, 2);
        std::memcpy(&limit, capability + 24, 2);
        EXPECT_EQ(teardownLimit, m.teardownLimit);
        EXPECT_EQ(limit, m.limit);
        EXPECT_EQ(capability[26], m.version);
        uint16_t streams;
        std::memcpy(&streams, capability + 4, 2);
        EXPECT_EQ(streams, 2048) << "ATM_MAX_STREAMS";
    }
}

} // namespace
