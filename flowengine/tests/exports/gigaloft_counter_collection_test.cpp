// The per-stream collection over a Gigaloft POS port that holds more streams than one request
// reads: the card is the flow-test chassis's with a Chi-870A in slot 7, and the requests the
// collection makes are read back at the emulator.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_utils.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "ports/port_set.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int32_t kPosSlot = 7;
constexpr int32_t kChi870A = 56;
constexpr uint16_t kStatisticsMessage = 0x0609;
constexpr uint32_t kPerStreamSelector = 4;
constexpr size_t kCodeAt = 20, kBodyAt = 34;

uint32_t Word(const std::vector<uint8_t>& message, size_t at) {
    return uint32_t{message[at]} << 24 | uint32_t{message[at + 1]} << 16 |
           uint32_t{message[at + 2]} << 8 | message[at + 3];
}

// The card's id of the port's stream.
uint32_t IdOf(uint32_t index) { return MakeStreamId(0, kPosSlot, 0, index, kChi870A); }

// A flow of the card's streams from the first index on.
class IdFlow : public flowkit::RecordingFlow {
public:
    IdFlow(uint32_t firstIndex, uint32_t streams, bool active) {
        for (uint32_t index = firstIndex; index < firstIndex + streams; ++index) {
            mStreamIds.push_back(IdOf(index));
        }
        mVariableCount = streams - 1;
        mActive = active ? 1 : 0;
        mFlowType = 1;
    }
};

class CollectingTest : public flowkit::MinimalTest {
public:
    using CTestCore::mTxCountMap;
};

class PosPort : public port_test::TestPort {
public:
    using RW_CPort::mCardType;
    using RW_CPort::mRatesFlag;
    using RW_CPort::mTxStreamCount;
};

class GigaloftCollectionTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(
            ReadFile(FLOWTEST_CHASSIS) +
                "tbx50-card 7 5014 2 00000000 00000000 0394396E Chi-870A\n",
            error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&emulatorClock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        ASSERT_GE(BKSetPortMappingMode(1), 0);
    }
    void TearDown() override {
        QVUnLinkAll();
        if (emulator) {
            emulator->Stop();
        }
        EngineCoreTest::TearDown();
    }
    // The first stream and count of every per-stream counter request the card had.
    std::vector<std::pair<uint32_t, uint32_t>> PerStreamRequests() const {
        std::vector<std::pair<uint32_t, uint32_t>> seen;
        for (const auto& message : emulator->Tbx50().Requests()) {
            if (message.size() >= kBodyAt + 12 &&
                (uint16_t{message[kCodeAt]} << 8 | message[kCodeAt + 1]) == kStatisticsMessage &&
                Word(message, kBodyAt) == kPerStreamSelector) {
                seen.emplace_back(Word(message, kBodyAt + 4), Word(message, kBodyAt + 8));
            }
        }
        return seen;
    }

    chassis_sim::ManualSimClock emulatorClock;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
};

TEST_F(GigaloftCollectionTest, PendingStreamsAreReadInRequestsOfAThousand) {
    constexpr uint32_t kIdle = 5, kPending = 2500;
    StreamIP stream{};
    stream.ucActive = 1;
    stream.ucProtocolType = STREAM_PROTOCOL_IP;
    stream.uiFrameLength = 64;
    StreamIP steps{};
    ASSERT_EQ(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &stream, sizeof stream, 0, kPosSlot, 0),
              0);
    ASSERT_EQ(HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, 1, kIdle + kPending - 1, 0, &steps,
                             sizeof steps, 0, kPosSlot, 0),
              0);
    ASSERT_GE(HTRun(HTRUN, 0, kPosSlot, 0), 0);
    emulatorClock.AdvanceMs(2000); // some ten frames a stream
    ASSERT_GE(HTRun(HTSTOP, 0, kPosSlot, 0), 0);
    const std::vector<uint64_t> sent =
        emulator->Tbx50().StreamTraffic().TransmittedPerStream({0, kPosSlot, 0});
    ASSERT_EQ(sent.size(), size_t{kIdle + kPending});
    ASSERT_GT(sent.back(), 0U);

    PosPort port;
    port.SetPlace(0, kPosSlot, 0);
    port.mCardType = kChi870A;
    port.mRatesFlag = true;
    port.mTxStreamCount = kIdle + kPending;
    IdFlow idle(1, kIdle, false), first(kIdle + 1, 2000, true), second(kIdle + 2001, 500, true);
    for (IdFlow* flow : {&idle, &first, &second}) {
        port.AddTxFlow(flow);
    }
    ASSERT_TRUE(port.IsGigaloftCard());
    CollectingTest test;
    test.CollectCounters(&port);

    const std::vector<std::pair<uint32_t, uint32_t>> expected{
        {kIdle + 1, 1000}, {kIdle + 1001, 1000}, {kIdle + 2001, 500}};
    EXPECT_EQ(PerStreamRequests(), expected);
    EXPECT_EQ(test.mTxCountMap.size(), size_t{kIdle + kPending});
    EXPECT_EQ(test.mTxCountMap.at(IdOf(1)), 0U) << "an idle flow's stream is never read";
    for (const uint32_t index : {kIdle + 1, kIdle + 1000, kIdle + 1001, kIdle + kPending}) {
        EXPECT_EQ(test.mTxCountMap.at(IdOf(index)), sent[index - 1]) << index;
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace
