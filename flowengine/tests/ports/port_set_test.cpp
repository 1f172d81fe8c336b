// The port set: its progress reports over many ports, the group commands of clearing and
// layer-3 mode (checked in the emulated cards' stream tables), the loops and the shared drain
// budget of the wait for quiet ports.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/api_flag.h"
#include "ports/port_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using port_test::PortEmulatorTest;
using port_test::TestPort;
using namespace RillwayApi;

constexpr uint32_t kDelta110Slot = 0;
constexpr uint32_t kStreamCardSlot = 4; // Delta-230A

// A port that notes how many statuses had been posted when each round reached it.
class RoundPort : public TestPort {
public:
    RoundPort(std::vector<std::string>& events, const std::vector<core_test::StatusCall>& statuses,
              int index)
        : events_(events), statuses_(statuses), index_(index) {}
    void ConfigureHardware() override {
        events_.push_back("port " + std::to_string(index_) + " after " +
                          std::to_string(statuses_.size()) + " statuses");
    }

private:
    std::vector<std::string>& events_;
    const std::vector<core_test::StatusCall>& statuses_;
    int index_;
};

class PortSetTest : public PortEmulatorTest {
protected:
    void TearDown() override {
        PortSet::Instance().DeleteAll();
        PortEmulatorTest::TearDown();
    }
    std::vector<std::string> StatusTexts() const {
        std::vector<std::string> texts;
        for (const core_test::StatusCall& status : statuses) {
            EXPECT_EQ(status.code, 2);
            texts.push_back(status.text);
        }
        return texts;
    }
    TestPort* AddConfigured(const char* name, uint32_t slot) {
        auto* port = new TestPort;
        FlowPortRecord record = PortRecord(name, slot, 0);
        port->Configure(&record);
        PortSet::Instance().Add(port);
        return port;
    }
    static void DefineStreams(uint32_t slot, uint32_t count) {
        std::vector<StreamIP> streams(count);
        for (StreamIP& stream : streams) {
            stream.ucActive = 1;
            stream.ucProtocolType = STREAM_PROTOCOL_IP;
            stream.uiFrameLength = 128;
        }
        ASSERT_EQ(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(),
                                 static_cast<int32_t>(streams.size() * sizeof(StreamIP)), 0,
                                 static_cast<int32_t>(slot), 0),
                  0);
    }
    static uint32_t StreamCount(uint32_t slot) {
        uint32_t count = 0;
        EXPECT_GE(HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, 0,
                                 static_cast<int32_t>(slot), 0),
                  0);
        return count;
    }
    static StreamIP FirstStream(uint32_t slot) {
        StreamIP stream{};
        EXPECT_GE(HTGetStructure(L3_STREAM_INFO, 1, 0, 0, &stream, sizeof stream, 0,
                                 static_cast<int32_t>(slot), 0),
                  0);
        return stream;
    }
};

TEST_F(PortSetTest, TheFirstRoundReportsTwentyPortsBeforeTheTwentyFirstAndAllAtTheEnd) {
    std::vector<std::string> events;
    for (int i = 0; i < 25; ++i) {
        PortSet::Instance().Add(new RoundPort(events, statuses, i));
    }
    time.sleeps.clear();
    PortSet::Instance().SetupPorts();
    ASSERT_EQ(events.size(), 25U);
    EXPECT_EQ(events[19], "port 19 after 0 statuses");
    EXPECT_EQ(events[20], "port 20 after 1 statuses");
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{
                                 "20 ports have been set up in the first round",
                                 "25 ports have been set up in the first round",
                                 "20 ports have been set up in the second round",
                                 "25 ports have been set up in the second round",
                                 "20 ports have been set up in third round",
                                 "25 ports have been set up in the third round",
                                 "20 ports have been set up in fourth round",
                                 "25 ports have been set up in the fourth round",
                             }));
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{1000, 1000}));
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(PortSetTest, TheHighSpeedPortsTakeTheirKeyArrangementAsAGroup) {
    constexpr uint16_t kKeyHashMessage = 0x0794;
    // A request: the destination count at byte 10, slot and port mask of each destination from
    // byte 12, the header (code first) four bytes after them, and the body after its 14 bytes.
    constexpr size_t kCountAt = 10, kDestinationsAt = 12, kRoutingTail = 4, kHeaderSize = 14;
    AddConfigured("D110", kDelta110Slot);
    AddConfigured("D230", kStreamCardSlot);
    AddConfigured("P930", 3); // Psi-930A
    const size_t before = emulator->Tbx50().Requests().size();
    PortSet::Instance().SetupPorts();
    const auto requests = emulator->Tbx50().Requests();
    std::vector<std::vector<uint16_t>> keyedSlots;
    std::vector<uint8_t> arrangements;
    for (size_t i = before; i < requests.size(); ++i) {
        const std::vector<uint8_t>& message = requests[i];
        const size_t destinationsEnd = kDestinationsAt + 4 * size_t{message[kCountAt]};
        const size_t header = destinationsEnd + kRoutingTail;
        if (message.size() < header + kHeaderSize + 4 ||
            (message[header] << 8 | message[header + 1]) != kKeyHashMessage) {
            continue;
        }
        std::vector<uint16_t> slots;
        for (size_t at = kDestinationsAt; at < destinationsEnd; at += 4) {
            slots.push_back(static_cast<uint16_t>(message[at] << 8 | message[at + 1]));
        }
        keyedSlots.push_back(slots);
        arrangements.push_back(message[header + kHeaderSize + 3]);
    }
    // One group message reaches the Delta-230A and the Psi-930A with the default arrangement;
    // the Delta-110 is cleared on its own instead.
    EXPECT_EQ(keyedSlots, (std::vector<std::vector<uint16_t>>{{3, 4}}));
    EXPECT_EQ(arrangements, std::vector<uint8_t>{1});
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(PortSetTest, AnEmptySetReportsOnlyTheLayer3CountsAndStillPauses) {
    PortSet& ports = PortSet::Instance();
    time.sleeps.clear();
    ports.ClearPorts();
    ports.SetL3Mode();
    ports.SetL3ModeForFlows();
    ports.SetupPorts();
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{"Ports are being cleared..",
                                                       "0 ports have been set to L3 Mode",
                                                       "0 ports have been set to L3 Mode"}));
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{1000, 1000}));
    EXPECT_EQ(ports.FirstPortRate(), 0.0);
}

TEST_F(PortSetTest, ClearingEmptiesTheStreamTablesAloneOrAsAGroup) {
    AddConfigured("D110", kDelta110Slot);
    AddConfigured("D230", kStreamCardSlot);
    ASSERT_NO_FATAL_FAILURE(DefineStreams(kDelta110Slot, 3));
    ASSERT_NO_FATAL_FAILURE(DefineStreams(kStreamCardSlot, 3));
    statuses.clear();
    PortSet::Instance().ClearPorts();
    EXPECT_EQ(StreamCount(kDelta110Slot), 0U);
    EXPECT_EQ(StreamCount(kStreamCardSlot), 0U);
    EXPECT_EQ(StatusTexts(),
              (std::vector<std::string>{"Ports are being cleared..", "2 ports have cleared"}));
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(PortSetTest, Layer3ModeGivesTheRightPortsOneInactiveDefaultStream) {
    AddConfigured("D110", kDelta110Slot);
    AddConfigured("D230", kStreamCardSlot);
    ASSERT_NO_FATAL_FAILURE(DefineStreams(kStreamCardSlot, 3));
    // The high-speed card keeps its streams; the others get the default stream.
    PortSet::Instance().SetL3Mode();
    EXPECT_EQ(StreamCount(kDelta110Slot), 1U);
    EXPECT_EQ(StreamCount(kStreamCardSlot), 3U);

    const StreamIP stream = FirstStream(kStreamCardSlot);
    EXPECT_EQ(stream.uiFrameLength, 128) << "untouched";
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    // For the flows, a port outside the group gets its default stream on its own.
    PortSet::Instance().DeleteAll();
    AddConfigured("D110", kDelta110Slot);
    ASSERT_NO_FATAL_FAILURE(DefineStreams(kDelta110Slot, 3));
    statuses.clear();
    PortSet::Instance().SetL3ModeForFlows();
    EXPECT_EQ(StreamCount(kDelta110Slot), 1U) << "the default stream defined afresh";
    EXPECT_EQ(StatusTexts(), std::vector<std::string>{"1 ports have been set to L3 Mode"});
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(PortSetTest, Layer3ModeForFlowsSendsTheDefinitionToTheWholeGroup) {
    constexpr uint32_t kOtherGroupSlot = 3; // Psi-930A
    AddConfigured("D110", kDelta110Slot);
    AddConfigured("P930", kOtherGroupSlot);
    AddConfigured("D230", kStreamCardSlot);
    ASSERT_NO_FATAL_FAILURE(DefineStreams(kOtherGroupSlot, 2));
    ASSERT_NO_FATAL_FAILURE(DefineStreams(kStreamCardSlot, 3));
    const uint32_t soloBefore = StreamCount(kDelta110Slot);
    statuses.clear();
    PortSet::Instance().SetL3ModeForFlows();
    // Each group card's table starts afresh with the one inactive 64-byte IP stream that every
    // other port gets on its own.
    EXPECT_TRUE(errors.empty()) << errors[0].text;
    for (const uint32_t slot : {kOtherGroupSlot, kStreamCardSlot}) {
        EXPECT_EQ(StreamCount(slot), 1U) << slot;
        const StreamIP stream = FirstStream(slot);
        EXPECT_EQ(stream.uiFrameLength, 64) << slot;
        EXPECT_EQ(stream.ucProtocolType, STREAM_PROTOCOL_IP) << slot;
        EXPECT_EQ(stream.ucActive, 0) << slot;
    }
    EXPECT_EQ(StreamCount(kDelta110Slot), soloBefore + 1) << "the other port on its own";
    EXPECT_EQ(StatusTexts(), std::vector<std::string>{"3 ports have been set to L3 Mode"});
}

TEST_F(PortSetTest, EmptyingTheSetForgetsTheCardFamiliesOfItsPorts) {
    AddConfigured("D110", kDelta110Slot);
    AddConfigured("D230", kStreamCardSlot);
    ASSERT_EQ(PortFamilyFlags() & (kFamilyGigaloft | kFamilyDelta110),
              kFamilyGigaloft | kFamilyDelta110);
    // A configuration cleared without a run leaves nothing for the next one's key decision.
    PortSet::Instance().DeleteAll();
    EXPECT_EQ(PortFamilyFlags(), 0);
    AddConfigured("D230", kStreamCardSlot);
    EXPECT_EQ(PortFamilyFlags() & kFamilyNotGigaloft, 0) << "only the new port's family";
}

TEST_F(PortSetTest, AStopBetweenPortsEndsTheLoopBeforeTheFinalReport) {
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        PortSet::Instance().Add(new RoundPort(events, statuses, i));
    }
    RequestStop();
    EXPECT_THROW(PortSet::Instance().SetL3Mode(), CStopByUser);
    EXPECT_TRUE(statuses.empty());
}

TEST_F(PortSetTest, OneDrainBudgetIsSharedByAllPorts) {
    ASSERT_TRUE(MessageLog().Open((directory / "MsgLog.txt").string()));
    AddConfigured("Q1", kStreamCardSlot);
    AddConfigured("Q2", kDelta110Slot);
    time.sleeps.clear();
    PortSet::Instance().WaitForQuietPorts();
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>(20, 100)) << "2000 ms of a fresh test";
    EXPECT_TRUE(PortSet::Instance().IsDrainBudgetSpent());
    MessageLog().Close();
    EXPECT_EQ(ReadFile(directory / "MsgLog.txt"), "");
}

TEST_F(PortSetTest, APortStillSendingAfterTheBudgetIsLoggedAndTheNextPortWaitsNoMore) {
    ASSERT_TRUE(MessageLog().Open((directory / "MsgLog.txt").string()));
    AddConfigured("S1", kDelta110Slot);
    AddConfigured("Q1", kStreamCardSlot);
    ASSERT_GE(HTTransmitMode(CONTINUOUS_PACKET_MODE, 0, kDelta110Slot, 0), 0);
    ASSERT_GE(HTRun(HTRUN, 0, kDelta110Slot, 0), 0);
    emulatorClock.AdvanceMs(1000);
    time.sleeps.clear();
    PortSet::Instance().WaitForQuietPorts();
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>(20, 100)) << "one budget of 2000 ms";
    EXPECT_TRUE(PortSet::Instance().IsDrainBudgetSpent());
    MessageLog().Close();
    EXPECT_EQ(ReadFile(directory / "MsgLog.txt"),
              "Packets are still being transmitted or received at port S1 after transmission "
              "time-out\r\n");
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace
