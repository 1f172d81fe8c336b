#include "flow_editor/traffic_protocols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace {

using namespace wickmere::flow_editor;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

TEST(TrafficProtocols, TheIpListIsSortedByKeywordAfterNone) {
    const auto& list = ProtocolNameTable;
    EXPECT_STREQ(list.front().keyword, "NONE");
    EXPECT_EQ(list.front().number, 0);
    EXPECT_STREQ(list[1].keyword, "3PC");
    EXPECT_EQ(list[1].number, 34);
    EXPECT_STREQ(list.back().keyword, "XTP");
    EXPECT_EQ(list.back().number, 36);
    std::set<int32_t> numbers;
    for (size_t i = 1; i < list.size(); ++i) {
        numbers.insert(list[i].number);
        if (i > 1) {
            EXPECT_LT(Lower(list[i - 1].keyword), Lower(list[i].keyword)) << i;
        }
    }
    // Every number from 1 to 100 but the unassigned and the "any ..." ones, each once.
    for (int32_t n = 1; n <= 100; ++n) {
        const bool absent = (n >= 55 && n <= 61) || n == 63 || n == 68 || n == 99;
        EXPECT_EQ(numbers.count(n), absent ? 0u : 1u) << n;
    }
    for (const auto& [number, keyword] : {std::pair{1, "ICMP"},
                                          {2, "IGMP"},
                                          {4, "IP"},
                                          {6, "TCP"},
                                          {17, "UDP"},
                                          {46, "RSVP"},
                                          {47, "GRE"},
                                          {89, "OSPFIGP"},
                                          {90, "Sprite-RPC"},
                                          {100, "GMTP"}}) {
        const auto at = FindProtocol(list, number);
        ASSERT_TRUE(at) << number;
        EXPECT_STREQ(list[*at].keyword, keyword);
    }
    EXPECT_EQ(FindProtocol(MplsProtocolTable, 17), 2u);
    EXPECT_FALSE(FindProtocol(MplsProtocolTable, 6));
}

TEST(TrafficProtocols, TypedNumbersSelectTheirEntry) {
    const auto tcp = FollowTypedProtocol("6");
    ASSERT_TRUE(tcp);
    EXPECT_EQ(tcp->text, "6");
    EXPECT_STREQ(ProtocolNameTable[tcp->selection].keyword, "TCP");
    for (const char* text : {"99", "6x", "-1", "abc"}) {
        const auto none = FollowTypedProtocol(text);
        ASSERT_TRUE(none) << text;
        EXPECT_EQ(none->text, "0");
        EXPECT_EQ(none->selection, 0u);
    }
    EXPECT_FALSE(FollowTypedProtocol(""));
}

TEST(TrafficProtocols, VoiceFrameLengthsFollowTheCodec) {
    EXPECT_EQ(RtpVoiceFrameLength(1008, kCodecG711ALaw), 218);
    EXPECT_EQ(RtpVoiceFrameLength(1008, 4), 78);
    EXPECT_EQ(RtpVoiceFrameLength(1009, kCodecG711ULaw), 222);
    EXPECT_EQ(RtpVoiceFrameLength(1009, 3), 82); // G.723.1
    EXPECT_EQ(RtpVoiceFrameLength(1009, 1, 2), 220);
}

TEST(TrafficLists, ImixFramesAndVlanTags) {
    EXPECT_EQ(ImixFrameText(2, 0), "F2 (R)");
    EXPECT_EQ(ImixFrameText(1, 512), "F1 (512)");
    EXPECT_EQ(VlanTagEntries(true, true, 2), (std::vector<std::string>{"Tag1", "Tag2", "Tag3"}));
    EXPECT_EQ(VlanTagEntries(true, true, 0), (std::vector<std::string>{"Tag1"}));
    EXPECT_EQ(VlanTagEntries(true, false, 2), (std::vector<std::string>{"None"}));
    EXPECT_EQ(VlanTagEntries(false, true, 2), (std::vector<std::string>{"None"}));
}

TEST(TrafficPorts, AMissingPortSelectsAListedOne) {
    struct Case {
        int32_t found, snapInPorts, listed;
        Side side;
        int32_t index;
    };
    for (const Case& c : {Case{3, 5, 5, Side::Receive, 3}, Case{-1, 5, 5, Side::Transmit, 0},
                          Case{-1, 5, 5, Side::Receive, 1},
                          // One port listed: the second would lie past the list.
                          Case{-1, 3, 1, Side::Receive, 0}, Case{-1, 0, 0, Side::Receive, -1},
                          Case{-1, 0, 0, Side::Transmit, -1}}) {
        EXPECT_EQ(SelectedPortIndex(c.found, c.snapInPorts, c.listed, c.side), c.index)
            << c.found << " " << c.listed << " " << int(c.side);
    }
}

} // namespace
