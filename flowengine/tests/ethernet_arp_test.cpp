// Address resolution of Ethernet ports against the emulated layer-3 device under test: the
// request gap and start, the wait with its re-sends and poll limits, and the failure line.
#include "port_emulator_fixture.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/text_log.h"
#include "model/learning_parameters.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

using Answering = chassis_sim::Layer3DutSim::Answering;
using port_test::PortEmulatorTest;
using namespace RillwayApi;

constexpr uint32_t kSlot = 4; // Delta-230A, card 69

class ArpTestPort : public CEthernetPort {
public:
    using CEthernetPort::mDutType;
    using CEthernetPort::mEnabledTxStreams;
};

class EthernetArpTest : public PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        EngineLearningParameters().TrainingRate = 100;
        ArpLog::Instance().Clear();
    }
    chassis_sim::Layer3DutSim& Dut() { return emulator->Tbx50().Layer3Dut(); }
    chassis_sim::PortAddress Address() { return {0, static_cast<int32_t>(kSlot), 0}; }
    // A port with a routing device under test and the streams defined on its card.
    void Configure(ArpTestPort& port, uint32_t streams) {
        FlowPortRecord record = PortRecord("A1", kSlot, 0);
        record.dutType = 3;
        port.Configure(&record);
        for (uint32_t i = 1; i <= streams; ++i) {
            StreamIP s{};
            s.ucActive = 1;
            s.ucProtocolType = 2;
            s.uiFrameLength = 80;
            ASSERT_GE(HTSetStructure(L3_DEFINE_IP_STREAM, static_cast<int32_t>(i), 0, 0, &s,
                                     sizeof s, 0, kSlot, 0),
                      0);
        }
        port.mEnabledTxStreams = streams;
        errors.clear();
    }
    uint32_t SleptMs() const { return std::accumulate(time.sleeps.begin(), time.sleeps.end(), 0U); }
};

TEST_F(EthernetArpTest, NothingToResolveMakesNoChassisCall) {
    struct Case {
        int32_t dutType;
        uint32_t streams;
    };
    for (const Case c : {Case{2, 1}, Case{4, 1}, Case{3, 0}}) {
        ArpTestPort port;
        Configure(port, 0);
        port.mDutType = c.dutType;
        port.mEnabledTxStreams = c.streams;
        const size_t before = RequestCount();
        EXPECT_EQ(port.StartArps(), 0);
        EXPECT_EQ(port.WaitForArps(), 0);
        EXPECT_EQ(RequestCount(), before) << c.dutType;
    }
}

TEST_F(EthernetArpTest, ALateAnswerIsWaitedForWithResends) {
    Answering answering;
    answering.delay_ms = 2500;
    Dut().SetAnswering(Address(), answering);
    ArpTestPort port;
    Configure(port, 2);
    EXPECT_EQ(port.StartArps(), 1);
    EXPECT_EQ(Dut().RequestGap(Address()), 100000u); // 10 ms at 100 frames/s, in 0.1 us
    EXPECT_EQ(port.WaitForArps(), 1);
    EXPECT_EQ(Dut().Resends(Address()), 3u);
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{1000, 1000, 1000}));
    EXPECT_EQ(ArpLog::Instance().LineCount(), 0);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front().text, " Resolving MAC address at port: A1");
}

TEST_F(EthernetArpTest, PollLimitsFollowTheStatusBits) {
    struct Case {
        int64_t sendingMs;
        uint32_t sleptMs;
        uint32_t resends;
    };
    // Requests still being sent: 40 polls of 1 s; sent but unanswered: 10 re-sends, 9 waits.
    for (const Case c : {Case{1000000, 40000, 0}, Case{0, 9000, 10}}) {
        SCOPED_TRACE(c.sendingMs);
        Answering answering;
        answering.answers = false;
        answering.sending_ms = c.sendingMs;
        Dut().SetAnswering(Address(), answering);
        ArpLog::Instance().Clear();
        time.sleeps.clear();
        ArpTestPort port;
        Configure(port, 1);
        port.StartArps();
        EXPECT_EQ(port.WaitForArps(), 0);
        EXPECT_EQ(SleptMs(), c.sleptMs);
        EXPECT_EQ(Dut().Resends(Address()), c.resends);
        EXPECT_EQ(ArpLog::Instance().Text(), " Address Resolution failed at port: A1\n");
        Dut().SetAnswering(Address(), Answering{});
        emulatorClock.AdvanceMs(2000000);
    }
}

} // namespace
