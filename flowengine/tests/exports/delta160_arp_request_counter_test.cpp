// Address resolution on a Delta-160 family port (card 32): the start is checked on the card's
// request counter in the extended counters, which the emulated port moves for every request sent.
#include "port_emulator_fixture.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "model/learning_parameters.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace {

using port_test::PortEmulatorTest;
using namespace RillwayApi;

constexpr uint32_t kSlot = 1; // Delta-350A, card 32 (Delta-160 family)
constexpr size_t kRequestCounterAt = 32;

class CounterTestPort : public CEthernetPort {
public:
    using CEthernetPort::mEnabledTxStreams;
};

class Delta160ArpTest : public PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        EngineLearningParameters().TrainingRate = 100;
    }
    chassis_sim::PortAddress Address() { return {0, static_cast<int32_t>(kSlot), 0}; }
    // A port behind a routing device with `cardStreams` streams on the card and `enabled` the
    // engine counts as enabled.
    void Configure(CounterTestPort& port, uint32_t cardStreams, uint32_t enabled) {
        FlowPortRecord record = PortRecord("G1", kSlot, 0);
        record.dutType = 3;
        port.Configure(&record);
        for (uint32_t i = 1; i <= cardStreams; ++i) {
            StreamIP s{};
            s.ucActive = 1;
            s.ucProtocolType = 2;
            s.uiFrameLength = 80;
            ASSERT_GE(HTSetStructure(i == 1 ? L3_DEFINE_IP_STREAM : L3_MOD_IP_STREAM,
                                     static_cast<int32_t>(i), 0, 0, &s, sizeof s, 0, kSlot, 0),
                      0);
        }
        port.mEnabledTxStreams = enabled;
        errors.clear();
    }
    uint32_t RequestCounter() {
        uint8_t record[128] = {};
        EXPECT_GE(
            HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, record, sizeof record, 0, kSlot, 0),
            0);
        uint32_t value = 0;
        std::memcpy(&value, record + kRequestCounterAt, sizeof value);
        return value;
    }
};

TEST_F(Delta160ArpTest, RequestsSentMoveTheCounterSoTheStartIsNotQuestioned) {
    CounterTestPort port;
    Configure(port, 3, 3);
    EXPECT_EQ(RequestCounter(), 0u);
    EXPECT_EQ(port.StartArps(), 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(time.sleeps.empty());
    EXPECT_EQ(RequestCounter(), 3u); // one request per stream
    EXPECT_EQ(emulator->Tbx50().Layer3Dut().RequestStarts(Address()), 1u);
}

TEST_F(Delta160ArpTest, ResendsCountOnlyTheUnansweredStreams) {
    chassis_sim::Layer3DutSim::Answering answering;
    answering.streams = {2};
    emulator->Tbx50().Layer3Dut().SetAnswering(Address(), answering);
    CounterTestPort port;
    Configure(port, 3, 3);
    port.StartArps();
    ASSERT_EQ(HTSetCommand(L3_ARP_UNRESOLVED, 0, 0, 0, nullptr, 0, kSlot, 0), 0);
    EXPECT_EQ(RequestCounter(), 5u); // 3, then streams 1 and 3 again
}

TEST_F(Delta160ArpTest, ACardWithoutStreamsSendsNothingAndTheStartIsQuestioned) {
    CounterTestPort port;
    Configure(port, 0, 1);
    errorAnswers = {kAnswerIgnore};
    EXPECT_EQ(port.StartArps(), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Failed to send out Address Resolution req. from Port G1");
    // Ten polls of 0.5 s, then two restarts with nine polls each.
    EXPECT_EQ(std::accumulate(time.sleeps.begin(), time.sleeps.end(), 0u), 14000u);
    EXPECT_EQ(emulator->Tbx50().Layer3Dut().RequestStarts(Address()), 3u);
}

} // namespace
