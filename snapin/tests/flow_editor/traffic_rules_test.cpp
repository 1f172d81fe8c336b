#include "core/card_models.h"
#include "flow_editor/traffic_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace wickmere::flow_editor;

constexpr int32_t kEth = 1;
constexpr int32_t kPos = 2;
constexpr int32_t kWan = 3;
constexpr int32_t kAtm = 4;

struct TypeCase {
    const char* what;
    TypeChoices choices;
    int32_t type;
};

TEST(TrafficFlowType, TheControlsSelectTheType) {
    const TypeCase cases[] = {
        {"TCP on a VLAN network", {false, 6, true, kEth, 42}, 1007},
        {"TCP on POS", {false, 6, false, kPos, 41}, 2004},
        {"TCP on WAN", {false, 6, false, kWan, 25}, 3001},
        {"TCP on ATM", {false, 6, false, kAtm, 60}, 4003},
        {"TCP on Ethernet", {false, 6, false, kEth, 42}, 1004},
        {"UDP with MPLS on POS", {false, 17, false, kPos, 41, false, true}, 2007},
        {"UDP on POS", {false, 17, false, kPos, 41}, 2003},
        {"UDP on a VLAN network with RTP", {false, 17, true, kEth, 40, true}, 1009},
        {"UDP on a VLAN network", {false, 17, true, kEth, 40, false, true}, 1006},
        {"UDP on WAN", {false, 17, false, kWan, 25}, 3002},
        {"UDP on ATM", {false, 17, false, kAtm, 60}, 4002},
        {"RTP before MPLS", {false, 17, false, kEth, 40, true, true}, 1008},
        {"UDP with MPLS", {false, 17, false, kEth, 42, false, true}, 1014},
        {"UDP", {false, 17, false, kEth, 42}, 1003},
        {"ICMP on model 32", {false, 1, false, kEth, 32}, 1002},
        {"ICMP on model 32, VLAN network", {false, 1, true, kEth, 32}, 1005},
        {"ICMP on model 30", {false, 1, false, kPos, 30}, 2002},
        {"ICMP on other POS", {false, 1, false, kPos, 41}, 2006},
        {"ICMP on ATM", {false, 1, false, kAtm, 60}, 4004},
        {"ICMP on WAN", {false, 1, false, kWan, 25}, 3001},
        {"ICMP on other Ethernet, VLAN network too", {false, 1, true, kEth, 42}, 1010},
        {"other protocol on a VLAN network", {false, 47, true, kEth, 42, false, true}, 1005},
        {"other protocol with MPLS on POS", {false, 0, false, kPos, 41, false, true}, 2005},
        {"other protocol on POS", {false, 0, false, kPos, 41}, 2002},
        {"other protocol on ATM", {false, 0, false, kAtm, 60}, 4001},
        {"other protocol with MPLS", {false, 0, false, kEth, 42, false, true}, 1012},
        {"other protocol", {false, 89, false, kEth, 42}, 1002},
        {"IPv6 on POS", {true, 6, true, kPos, 41}, 2008},
        {"IPv6 on Ethernet, whatever the protocol", {true, 1, true, kEth, 42, true, true}, 1015},
    };
    for (const TypeCase& c : cases) {
        EXPECT_EQ(FlowTypeFromChoices(c.choices), c.type) << c.what;
    }
}

TEST(TrafficFlowType, TcpUdpTypesAndTheUntaggedFlowsPlainType) {
    for (const int32_t type :
         {1003, 1004, 1006, 1007, 1008, 1009, 1014, 2003, 2004, 2007, 3002, 4002, 4003}) {
        EXPECT_TRUE(IsTcpUdpType(type, 0)) << type;
    }
    for (const int32_t type : {1002, 1005, 1010, 1012, 2002, 2006, 3001, 4001, 4004, 5000}) {
        EXPECT_FALSE(IsTcpUdpType(type, 17)) << type;
    }
    EXPECT_TRUE(IsTcpUdpType(1015, 17));
    EXPECT_TRUE(IsTcpUdpType(2008, 6));
    EXPECT_FALSE(IsTcpUdpType(1015, 1));

    EXPECT_EQ(KeepUntaggedType(1003, 1006, 4096), 1003);
    EXPECT_EQ(KeepUntaggedType(1008, 1009, 4096), 1008);
    EXPECT_EQ(KeepUntaggedType(1003, 1006, 100), 1006);  // tagged: the new type
    EXPECT_EQ(KeepUntaggedType(1004, 1006, 4096), 1006); // not its twin
}

TEST(TrafficCardLists, CyclicAndIcmpAndModelLists) {
    using namespace wickmere::cards;
    EXPECT_TRUE(CyclicUnavailable(24, false));
    EXPECT_FALSE(CyclicUnavailable(42, false));
    EXPECT_FALSE(CyclicUnavailable(76, true));
    EXPECT_TRUE(CyclicUnavailable(40, true));
    EXPECT_TRUE(CyclicUnavailable(32, true));
    for (const int32_t model : {30, 32, 35, 36, 38, 9876}) {
        EXPECT_TRUE(IsIcmpAsIpCard(model)) << model;
    }
    EXPECT_FALSE(IsIcmpAsIpCard(42));
    EXPECT_TRUE(IsCardInModelList(9876, 0));
    EXPECT_FALSE(IsCardInModelList(9876, 2));
    EXPECT_TRUE(IsCardInModelList(48, 2));
    EXPECT_FALSE(IsCardInModelList(48, 1)); // other kinds answer false
    EXPECT_TRUE(IsMplsFlowCardModel(75));
    EXPECT_FALSE(IsMplsFlowCardModel(40));
}

TEST(TrafficLengths, LineCrcAndLargestFrame) {
    EXPECT_EQ(LineCrcSize(kPos, 2, std::nullopt), 2);
    EXPECT_EQ(LineCrcSize(kWan, 2, 2), 2);
    EXPECT_EQ(LineCrcSize(kWan, 4, std::nullopt), 0); // no channel chosen
    EXPECT_EQ(LineCrcSize(kAtm, 4, std::nullopt), 0);
    EXPECT_EQ(LineCrcSize(kEth, 2, std::nullopt), 4);
    EXPECT_EQ(LineCrcSize(kNoTxClass, 2, std::nullopt), 4);

    struct Row {
        int32_t portClass, model;
        bool vlan, jumbo;
        int32_t largest;
    };
    for (const Row& r : {Row{kWan, 25, false, false, 8192}, Row{kPos, 41, false, true, 16380},
                         Row{kPos, 30, false, false, 65534}, Row{kAtm, 60, false, false, 32767},
                         Row{kEth, 23, false, true, 1604}, Row{kEth, 23, true, false, 1518},
                         Row{kEth, 9876, false, true, 65536}, Row{kEth, 40, true, false, 1522},
                         Row{kEth, 68, false, true, 16004}, Row{kEth, 42, true, false, 1522},
                         Row{kEth, 42, false, false, 1518}, Row{kEth, 76, false, true, 16388},
                         Row{kEth, 130, true, false, 1518}, Row{kEth, 120, false, true, 16004},
                         Row{kEth, 99, true, true, 1518}}) {
        EXPECT_EQ(MaxFrameLengthFor(r.portClass, r.model, r.vlan, r.jumbo), r.largest)
            << r.portClass << " " << r.model;
    }
}

TEST(TrafficLengths, TheLengthChecksResetToTheBounds) {
    const int32_t largest = MaxFrameLengthFor(kEth, 42, true, false);
    EXPECT_FALSE(CheckFrameLength(1522, 64, largest));
    const auto over = CheckFrameLength(1523, 64, largest);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->length, 1522);
    EXPECT_EQ(over->message, "Frame size value of 1523 bytes is greater than the allowed maximum "
                             "of 1522 bytes (with CRC).\nIt will be reset to maximum.");
    EXPECT_FALSE(CheckFrameLength(16388, 64, MaxFrameLengthFor(kEth, 42, true, true)));
    const auto under = CheckFrameLength(40, 64, largest);
    ASSERT_TRUE(under);
    EXPECT_EQ(under->length, 64);
    EXPECT_EQ(under->message, "Frame size value of 40 bytes is less than the allowed minimum of "
                              "64 bytes (with CRC).\nIt will be reset to minimum.");

    // 4 passes and shows red; 3 and 5 do not pass.
    EXPECT_FALSE(CheckFrameLength(4, 64, largest));
    EXPECT_TRUE(FrameLengthMarked(4, 64, largest));
    EXPECT_TRUE(CheckFrameLength(3, 64, largest));
    EXPECT_TRUE(CheckFrameLength(5, 64, largest));
    EXPECT_FALSE(FrameLengthMarked(64, 64, largest));

    EXPECT_EQ(TypedFrameLength(1600, MaxFrameLengthFor(kEth, 23, false, false)), 1518);
    EXPECT_EQ(TypedFrameLength(1500, 1518), 1500);
}

TEST(TrafficLengths, WanLengthsGoInStepsOfSixteen) {
    const auto plain = WanFrameLength(131, 2, 0, 8192);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->length, 130);
    EXPECT_EQ(plain->message, "WAN Frame Length must be equal to a multiple of 16 bytes, \nplus "
                              "any CRC imposed upon the channel.\nNew Frame Length will be 130 "
                              "bytes ");
    EXPECT_EQ(WanFrameLength(140, 2, 150, 8192)->length, 146);    // grows past the smallest
    EXPECT_EQ(WanFrameLength(8185, 0, 8180, 8180)->length, 8176); // grown, then shrunk
    EXPECT_FALSE(WanFrameLength(130, 2, 0, 8192));
}

TEST(TrafficCounts, CountEditsHoldTheirBounds) {
    EXPECT_EQ(CountTypingMaximum(CountEdit::SourceStutter, true), 4095u);
    EXPECT_EQ(CountTypingMaximum(CountEdit::DestinationStutter, false), 65535u);
    EXPECT_EQ(CountTypingMaximum(CountEdit::Variable, true), 65535u);

    const auto typed =
        LimitCountText("5000", CountTypingMaximum(CountEdit::SourceStutter, true), true, nullptr);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->text, "4095");
    EXPECT_TRUE(typed->message.empty());

    const auto empty = LimitCountText("", CountMinimum(CountEdit::SourceStutter), false,
                                      CountName(CountEdit::SourceStutter));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text, "1");
    EXPECT_EQ(empty->message, "Minimum \"SRC stutter count\" is 1.");

    const auto variable = LimitCountText("1", CountMinimum(CountEdit::DestinationVariable), false,
                                         CountName(CountEdit::DestinationVariable));
    ASSERT_TRUE(variable);
    EXPECT_EQ(variable->message, "Minimum \"DST variable count\" is 2.");
    EXPECT_FALSE(LimitCountText("2", 2, false, "Variable count"));
    EXPECT_EQ(LimitCountText("99999999999999999999", 65535, true, nullptr)->text, "65535");
}

} // namespace
