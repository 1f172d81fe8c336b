#include "core/flow_data.h"
#include "core/port_data.h"
#include "flow_editor/custom_frame_flow.h"
#include "records/records_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

constexpr int32_t kGigabit = 42;
constexpr int32_t kWanCard = 34;
constexpr int32_t kAtmCard = 60;

class CustomFrameFlow : public wickmere_test::RecordsTest {
protected:
    void Ports(int32_t model) {
        for (uint8_t n = 0; n < 2; ++n) {
            AddPort({model, 1, 1, n + 1, {10, 0, n, 2}}).SetCardType(model);
        }
    }
    CustomFrameList frames_;
};

TEST_F(CustomFrameFlow, ConvertsAndBackKeepingTheCommonPart) {
    Ports(kGigabit);
    AppendFrame(frames_, "Big", std::vector<uint8_t>(128, 0));
    CFlowData flow("F1", kFlowUdp, 0, 1);
    flow.flowId = 7;
    flow.crcLength = 4;
    flow.GetFlowRecord()->load = 42.5f;
    flow.GetFlowRecord()->frameLength = 200;
    constexpr size_t kCommon = offsetof(FlowFlowRecord, protocol);
    std::vector<uint8_t> before(kCommon);
    std::memcpy(before.data(), flow.GetFlowRecord(), kCommon);
    before[0] = 0; // the type code changes

    ASSERT_FALSE(ConvertFlowType(flow, true, frames_).has_value());
    ASSERT_EQ(flow.GetFlowType(), kFlowCustomFrame);
    EXPECT_EQ(flow.GetCustomFrameRecord()->headerIndex, 0);
    EXPECT_EQ(flow.GetCustomFrameRecord()->headerLength, 128);
    EXPECT_EQ(flow.GetCustomFrameRecord()->thirdFieldRange, 128);
    EXPECT_EQ(flow.flowId, 7);
    EXPECT_EQ(flow.GetFlowRecord()->load, 42.5f);

    ASSERT_FALSE(ConvertFlowType(flow, false, frames_).has_value());
    EXPECT_EQ(flow.GetFlowType(), kFlowIp);
    std::vector<uint8_t> after(kCommon);
    std::memcpy(after.data(), flow.GetFlowRecord(), kCommon);
    after[0] = 0;
    for (size_t at = 0; at < kCommon; ++at) {
        if (at >= offsetof(FlowFlowRecord, rxPortCount) &&
            at < offsetof(FlowFlowRecord, variableCount)) {
            continue; // the receive-port list belongs to the new record
        }
        EXPECT_EQ(after[at], before[at]) << "byte " << at;
    }
}

TEST_F(CustomFrameFlow, WanPortsAndMulticastFlowsAreRefused) {
    Ports(kWanCard);
    AppendFrame(frames_, "A", std::vector<uint8_t>(64, 0));
    CFlowData wan("W", kFlowWanIp, 0, 1);
    EXPECT_EQ(ConvertFlowType(wan, true, frames_), kWanRefusal);
    EXPECT_EQ(wan.GetFlowType(), kFlowWanIp);
    CFlowData multicast("M", kFlowUdp, 5, 6); // ports outside the list
    multicast.SetDestinationMode(kDestinationMulticast);
    EXPECT_EQ(ConvertFlowType(multicast, true, frames_), kMulticastRefusal);
    EXPECT_EQ(multicast.GetFlowType(), kFlowUdp);
}

TEST_F(CustomFrameFlow, TheLeastLengthCountsTheCrcOfTheTransmitPort) {
    AppendFrame(frames_, "Small", std::vector<uint8_t>(64, 0));
    AppendFrame(frames_, "Big", std::vector<uint8_t>(128, 0));
    CPortData ethernet(kGigabit);
    ethernet.engine.portType = kFlowPortEthernet;
    CPortData atm(kAtmCard);
    atm.engine.portType = kFlowPortAtm;
    const FrameLengthCheck raised = CheckFrameLength(100, &ethernet, frames_, 1);
    EXPECT_EQ(raised.length, 132);
    EXPECT_EQ(raised.message,
              "\"Frame length\" cannot be less than 132\nfor the selected custom frame.");
    EXPECT_EQ(CheckFrameLength(100, &atm, frames_, 1).length, 128);
    EXPECT_FALSE(CheckFrameLength(100, &ethernet, frames_, 0).message.has_value());
}

TEST_F(CustomFrameFlow, AvailabilityNeedsFramesAndACapableCard) {
    Ports(kGigabit);
    CFlowData flow("F1", kFlowUdp, 0, 1);
    EXPECT_FALSE(CustomFramesAvailable(flow, frames_));
    AppendFrame(frames_, "A", std::vector<uint8_t>(64, 0));
    EXPECT_TRUE(CustomFramesAvailable(flow, frames_));
    flow.imixFlag = 1;
    EXPECT_FALSE(CustomFramesAvailable(flow, frames_));
    flow.imixFlag = 0;
    for (const int32_t model : {24, 30, 35, 36}) {
        Object().GetSetup().Ports().entries.clear();
        Object().GetSetup().Ports().records.clear();
        Ports(model);
        EXPECT_FALSE(CustomFramesAvailable(flow, frames_)) << model;
    }
}

} // namespace
