// What the emulated flow-test chassis answers the engine's run calls through the library: the
// running frame rates of the counter record on every card family the flow tests use, the group
// runs of the controller (start, step, stop), and the latency-reset inhibit of the group
// behaviour.
#include "port_emulator_fixture.h"

#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "ports/port_records.h"

#include <cstring>
#include <numeric>

#include <gtest/gtest.h>

namespace {

using chassis_sim::PortAddress;

class EmulatedGroupRunsTest : public port_test::PortEmulatorTest {
protected:
    HTCountStructure Counters(const PortAddress& port) {
        HTCountStructure counter{};
        EXPECT_GE(HTGetCounters(&counter, port.hub, port.slot, port.port), 0)
            << port.slot << ":" << port.port;
        return counter;
    }
    void Group(std::initializer_list<PortAddress> ports) {
        ASSERT_GE(HGSetGroup(nullptr), 0);
        for (const PortAddress& port : ports) {
            ASSERT_GE(HGAddtoGroup(port.hub, port.slot, port.port), 0);
        }
    }
    uint64_t Sent(const PortAddress& port) {
        return emulator->Traffic().Counters(port)[chassis_sim::kTx];
    }
    bool Running(const PortAddress& port) { return emulator->Traffic().IsRunning(port); }
    // One active stream on the sender; a latency-per-stream histogram on the receiver.
    void DefineStreamAndHistogram(const PortAddress& sender, const PortAddress& receiver) {
        StreamIP stream{};
        stream.ucActive = 1;
        stream.ucProtocolType = STREAM_PROTOCOL_IP;
        stream.uiFrameLength = 128;
        ASSERT_GE(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &stream, sizeof stream, sender.hub,
                                 sender.slot, sender.port),
                  0);
        uint32_t values[16];
        std::iota(std::begin(values), std::end(values), 1U);
        ASSERT_GE(HTSetCommand(L3_HIST_V2_LATENCY_PER_STREAM, 0, 0, 0, values, receiver.hub,
                               receiver.slot, receiver.port),
                  0);
    }
    // Frames the receiver's latency-per-stream histogram counted.
    uint64_t HistogramFrames(const PortAddress& port) {
        constexpr size_t kRecordSize = 100;
        constexpr size_t kFramesAt = 20;
        RillwayApi::Layer3HistActiveTest active{};
        EXPECT_GE(HTGetStructure(L3_HIST_ACTIVE_TEST_INFO, 0, 0, 0, &active, sizeof active,
                                 port.hub, port.slot, port.port),
                  0);
        if (active.ulRecords == 0) {
            return 0;
        }
        std::vector<uint8_t> records(active.ulRecords * kRecordSize);
        EXPECT_GE(HTGetStructure(L3_HIST_V2_LATENCY_PER_STREAM_INFO, 0, 0, 0, records.data(),
                                 static_cast<int32_t>(records.size()), port.hub, port.slot,
                                 port.port),
                  0);
        uint64_t frames = 0;
        for (size_t at = 0; at < records.size(); at += kRecordSize) {
            uint32_t count = 0;
            std::memcpy(&count, records.data() + at + kFramesAt, sizeof count);
            frames += count;
        }
        return frames;
    }
};

// Every Ethernet card family of the flow tests sends from port 0 to port 1 wired back to back.
// (The ATM card's VCs pace its traffic; its counter record is not read for rates.)
struct RateCase {
    const char* card;
    int32_t slot;
};
constexpr RateCase kRateCases[] = {
    {"Delta-110", 0}, {"Delta-350A", 1}, {"Delta-400A", 2}, {"Psi-930A", 3}, {"Delta-230A", 4}};

TEST_F(EmulatedGroupRunsTest, CounterRecordCarriesTheRunningRatesOfEveryFlowCardFamily) {
    for (const RateCase& each : kRateCases) {
        SCOPED_TRACE(each.card);
        const PortAddress sender{0, each.slot, 0};
        const PortAddress receiver{0, each.slot, 1};
        ASSERT_GE(HTRun(HTRUN, sender.hub, sender.slot, sender.port), 0);
        emulatorClock.AdvanceMs(2500);
        const uint64_t expected = emulator->Traffic().Rates(sender)[chassis_sim::kTx];
        ASSERT_GT(expected, 0U);
        const HTCountStructure sending = Counters(sender);
        const HTCountStructure receiving = Counters(receiver);
        EXPECT_EQ(sending.XmtPktRate, expected);
        EXPECT_EQ(sending.RcvPktRate, 0U);
        EXPECT_EQ(receiving.RcvPktRate, expected);
        EXPECT_EQ(receiving.XmtPktRate, 0U);

        // Stopped: the sender's rate is 0 at once, the receiver's once the last second has
        // passed.
        ASSERT_GE(HTRun(HTSTOP, sender.hub, sender.slot, sender.port), 0);
        emulatorClock.AdvanceMs(1);
        EXPECT_EQ(Counters(sender).XmtPktRate, 0U);
        emulatorClock.AdvanceMs(1000);
        EXPECT_EQ(Counters(receiver).RcvPktRate, 0U);
    }
}

// The controller's group messages act on every port of the group and on no other.
TEST_F(EmulatedGroupRunsTest, GroupStartStepAndStopActOnEveryMemberPort) {
    const PortAddress first{0, 0, 0}, second{0, 2, 0}, outside{0, 1, 0};
    Group({first, second});
    ASSERT_GE(HGStart(), 0);
    EXPECT_TRUE(Running(first));
    EXPECT_TRUE(Running(second));
    EXPECT_FALSE(Running(outside));
    emulatorClock.AdvanceMs(100);
    ASSERT_GE(HGStop(), 0);
    EXPECT_FALSE(Running(first));
    EXPECT_FALSE(Running(second));
    const uint64_t firstSent = Sent(first);
    const uint64_t secondSent = Sent(second);
    EXPECT_GT(firstSent, 0U);
    EXPECT_GT(secondSent, 0U);

    // A step sends one burst from every member, then the ports are quiet.
    ASSERT_GE(HGStep(), 0);
    emulatorClock.AdvanceMs(100);
    EXPECT_EQ(Sent(first), firstSent + 1);
    EXPECT_EQ(Sent(second), secondSent + 1);
    EXPECT_FALSE(emulator->Traffic().IsSending(first));
    EXPECT_EQ(Sent(outside), 0U);
}

// A group start resets the members' latency counters, so a running latency histogram keeps only
// what arrives from then on; with the reset inhibited it keeps what came before. The group's
// histogram start reaches every member, not only the first.
TEST_F(EmulatedGroupRunsTest, GroupStartResetsLatencyCountersUnlessInhibited) {
    const PortAddress sender{0, 0, 0}, receiver{0, 0, 1};
    DefineStreamAndHistogram(sender, receiver);
    Group({sender, receiver});
    ASSERT_GE(HGSetCommand(L3_HIST_START, 0, 0, 0, nullptr), 0);
    const auto sendAlone = [&] {
        ASSERT_GE(HTRun(HTRUN, sender.hub, sender.slot, sender.port), 0);
        emulatorClock.AdvanceMs(100);
        ASSERT_GE(HTRun(HTSTOP, sender.hub, sender.slot, sender.port), 0);
        emulatorClock.AdvanceMs(10);
    };
    sendAlone();
    const uint64_t before = HistogramFrames(receiver);
    ASSERT_GT(before, 0U);

    ASSERT_GE(HGSetGroupBehavior(INHIBIT_LATENCY_COUNTER_RESET), 0);
    ASSERT_GE(HGStart(), 0);
    ASSERT_GE(HGStop(), 0);
    EXPECT_EQ(HistogramFrames(receiver), before);

    ASSERT_GE(HGSetGroupBehavior(ALLOW_LATENCY_COUNTER_RESET), 0);
    ASSERT_GE(HGStart(), 0);
    ASSERT_GE(HGStop(), 0);
    EXPECT_EQ(HistogramFrames(receiver), 0U);

    sendAlone();
    EXPECT_EQ(HistogramFrames(receiver), before);
    ASSERT_GE(HGSetCommand(L3_HIST_START, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(HistogramFrames(receiver), 0U);
}

} // namespace
