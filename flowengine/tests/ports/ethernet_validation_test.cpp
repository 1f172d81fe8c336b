// The Ethernet port's checks before a test: every message with its code and severity, the gap
// and rate checks at each frame length of the test, and the loads they are checked at.
#include "port_emulator_fixture.h"

#include "ethernet_port_doubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ethernet_test::EthernetTestPort;
using ethernet_test::SettableTest;
using ethernet_test::SizedFlow;
using port_test::PortEmulatorTest;
using namespace RillwayApi;

using Message = std::tuple<std::string, int32_t, int32_t>; // text, code, severity

class EthernetValidationTest : public PortEmulatorTest {
protected:
    // A Delta-110 port at 100 Mb/s with one 60-byte data stream at 100 %.
    void Configure(EthernetTestPort& port) {
        FlowPortRecord record = PortRecord("V1", 0, 0);
        record.speed = 8;
        record.ipv4Networks = &network;
        record.ipv4NetworkCount = 1;
        std::memcpy(record.ipAddress, network.address, 4);
        port.Configure(&record);
        port.mStartLoad = 100.0;
        port.mBurstSize = 1;
        errors.clear();
    }
    std::vector<Message> Messages() const {
        std::vector<Message> out;
        for (const auto& error : errors) {
            out.emplace_back(error.text, error.code, error.severity);
        }
        return out;
    }
    SettableTest test;
    FlowIPv4NetworkEntry network = [] {
        FlowIPv4NetworkEntry entry{};
        const uint8_t gateway[] = {10, 0, 0, 1}, mask[] = {255, 255, 255, 0},
                      address[] = {10, 0, 0, 2}, net[] = {10, 0, 0, 0};
        std::memcpy(entry.gateway, gateway, 4);
        std::memcpy(entry.mask, mask, 4);
        std::memcpy(entry.address, address, 4);
        std::memcpy(entry.network, net, 4);
        return entry;
    }();
};

TEST_F(EthernetValidationTest, EveryRuleRaisesItsMessage) {
    const std::string kStreamLine = "\nPlease increase load or reduce stream count for this port";
    struct Case {
        const char* name;
        std::function<void(EthernetTestPort&, SettableTest&)> setUp;
        std::vector<Message> messages;
    };
    const Case cases[] = {
        {"a valid port", [](EthernetTestPort&, SettableTest&) {}, {}},
        {"an unknown card",
         [](EthernetTestPort& p, SettableTest&) { p.mCardType = 41; },
         {{"Card model 41 of Port V1 is not supported", -504, 1},
          {"Card model of Port V1 is currently not supported", -504, 1},
          {"Unrecognizable card type is found", -504, 1}}},
        {"10 or 100 Mb/s",
         [](EthernetTestPort& p, SettableTest&) {
             p.mSubModel = 0;
             p.mSpeed = 64;
         },
         {{"Please set speed to 10 or 100 Mbps for Port V1", -504, 1}}},
        {"100 Mb/s models",
         [](EthernetTestPort& p, SettableTest&) {
             p.mSubModel = 130;
             p.mSpeed = 2;
         },
         {{"Please set speed to 100 Mbps for port V1", -504, 1}}},
        {"10 Mb/s card",
         [](EthernetTestPort& p, SettableTest&) { p.mCardType = 24; },
         {{"Please set speed to 10 Mbps for Port V1", -504, 1}}},
        {"1000 Mb/s card",
         [](EthernetTestPort& p, SettableTest&) { p.mCardType = 47; },
         {{"Please set speed to 1000 Mbps for Port V1", -504, 1}}},
        {"10/100/1000 card",
         [](EthernetTestPort& p, SettableTest&) {
             p.mCardType = 42;
             p.mSpeed = 256;
         },
         {{"Please set speed to 10, 100 or 1000 Mbps for Port V1", -504, 1}}},
        {"an unknown speed",
         [](EthernetTestPort& p, SettableTest&) {
             p.mCardType = 24;
             p.mSpeed = 4;
         },
         {{"Please set speed to 10 Mbps for Port V1", -504, 1},
          {"Internal Error: Unsupported card speed", -502, 1}}},
        {"stream-rate card streams",
         [](EthernetTestPort& p, SettableTest&) {
             p.mCardType = 32;
             p.mSpeed = 64;
             p.mTxStreamCount = 7001;
             p.mTxFlows.clear();
         },
         {{"For port V1, the number of stream exceeds 7000,\nthe test may not run normally "
           "because of firmware limitation.\nPlease reduce the stream count.",
           -504, 5}}},
        {"cyclic ARP streams of the Delta-110",
         [](EthernetTestPort& p, SettableTest& t) {
             t.mLearningFlag = 1;
             p.mCyclicArpStreams = 65470001;
         },
         {{"For port V1, the number of cyclic ARP streams exceeds 65,470,000.\nPlease reduce "
           "the number of base stream count or the variable count.",
           -504, 1}}},
        {"cyclic ARP streams of other cards",
         [](EthernetTestPort& p, SettableTest& t) {
             t.mLearningFlag = 1;
             p.mCardType = 42;
             p.mCyclicArpStreams = 4088001;
         },
         {{"For port V1, the number of cyclic ARP streams exceeds 4088000.\nPlease reduce the "
           "number of base stream count or the variable count.",
           -504, 1}}},
        {"a group MAC address",
         [](EthernetTestPort& p, SettableTest&) { p.mMac = {0x01, 0x00, 0x5e, 0, 0, 1}; },
         {{"MAC address cannot be a multicasting or broadcasting type at Port V1", -504, 2}}},
        {"no burst size",
         [](EthernetTestPort& p, SettableTest&) { p.mBurstSize = 0; },
         {{"FATAL ERROR: Burst size is zero for Port V1", -504, 1}}},
        {"a group on two VLANs",
         [](EthernetTestPort& p, SettableTest&) {
             p.mIgmpVersion = 2;
             p.mMulticastGroups[0xE0010203] = nullptr;
             p.mIgmpMemberships.insert({0xE0010203, 10});
             p.mIgmpMemberships.insert({0xE0010203, 20});
         },
         {{"Multicast group 224.1.2.3 is associated with multiple VLANs on receiving port V1."
           "\nThis is currently not supported.",
           -504, 1}}},
        {"an unknown codec",
         [](EthernetTestPort& p, SettableTest&) {
             p.mTxVoiceStreams = 1;
             p.mCodecType = 6;
         },
         {{"Unsupported CODEC type (6) is found on Port V1", -504, 1}}},
        {"codec 5 on card 23",
         [](EthernetTestPort& p, SettableTest&) {
             p.mCardType = 23;
             p.mTxVoiceStreams = 1;
             p.mCodecType = 5;
             p.mCodecFramesPerPacket = 11;
         },
         {{"Port V1 does not support the selected CODEC type", -504, 1},
          {"Codec frames per packet on Port V1 is out-of-range.  Valid range is 1 to 10.", -501,
           1}}},
        {"codec 4 frames",
         [](EthernetTestPort& p, SettableTest&) {
             p.mTxVoiceStreams = 1;
             p.mCodecType = 4;
             p.mCodecFramesPerPacket = 1;
         },
         {{"Codec frames per packet on Port V1 is out-of-range.  Valid range is 2 to 10.", -501,
           1}}},
        {"codec 2 frames on card 23",
         [](EthernetTestPort& p, SettableTest&) {
             p.mCardType = 23;
             p.mTxVoiceStreams = 1;
             p.mCodecType = 2;
             p.mCodecFramesPerPacket = 3;
         },
         {{"Codec frames per packet on Port V1 is invalid.  Valid value is 4.", -501, 1}}},
        {"codec 3 frames on card 23",
         [](EthernetTestPort& p, SettableTest&) {
             p.mCardType = 23;
             p.mTxVoiceStreams = 1;
             p.mCodecType = 3;
             p.mCodecFramesPerPacket = 2;
         },
         {{"Codec frames per packet on Port V1 is invalid.  Valid value is 1.", -501, 1}}},
        {"codec 4 frames on card 23",
         [](EthernetTestPort& p, SettableTest&) {
             p.mCardType = 23;
             p.mTxVoiceStreams = 1;
             p.mCodecType = 4;
             p.mCodecFramesPerPacket = 3;
         },
         {{"Codec frames per packet on Port V1 is invalid.  Valid value is 2.", -501, 1}}},
        {"codec 2 frames on card 40",
         [](EthernetTestPort& p, SettableTest&) {
             p.mTxVoiceStreams = 1;
             p.mCodecType = 2;
             p.mCodecFramesPerPacket = 3;
         },
         {}},
        {"a gap in microseconds",
         [](EthernetTestPort& p, SettableTest&) { p.mStartLoad = 0.0001; },
         {{"Packet gap 6719994 is larger than maximum allowed gap: 1600000 usec", -504, 1}}},
        {"a gap in bit times that fits",
         [](EthernetTestPort& p, SettableTest&) {
             p.mCardType = 42;
             p.mStartLoad = 0.0001;
         },
         {}},
        {"a gap in bit times",
         [](EthernetTestPort& p, SettableTest&) {
             p.mCardType = 42;
             p.mStartLoad = 0.00005;
         },
         {{"Packet gap 1343999424 is larger than maximum allowed gap: 1073741816 bits", -504, 1}}},
        {"a frame length below the check sequence",
         [](EthernetTestPort&, SettableTest& t) {
             t.mAutomationValues = {64, 3, 128};
         },
         {{"Illegal frame length is found in one of the flows in port V1\n", -501, 1}}},
        {"stream rates below 31 frames a second",
         [](EthernetTestPort& p, SettableTest&) {
             p.mCardType = 32;
             p.mSpeed = 64;
             p.mStartLoad = 0.001;
         },
         {{"Transmitting rate is less than 31 pps for Port V1" + kStreamLine, -504, 1},
          {"Transmission offset between consecutive stream is larger than the maximum allowed "
           "for Port V1",
           -504, 5}}},
    };
    for (const Case& c : cases) {
        EthernetTestPort port;
        Configure(port);
        SizedFlow flow(60, 1);
        flow.SetWeight(1.0);
        port.AddFlow(&flow);
        test.mLearningFlag = 0;
        test.mAutomationValues.clear();
        c.setUp(port, test);
        errors.clear();
        port.Validate();
        EXPECT_EQ(Messages(), c.messages) << c.name;
    }
}

TEST_F(EthernetValidationTest, GapsAreCheckedAtEveryFrameLengthAndTheFirstIsRestored) {
    EthernetTestPort port;
    Configure(port);
    SizedFlow flow(60, 1);
    SizedFlow imix(300, 1);
    imix.SetImix();
    port.AddFlow(&flow);
    port.AddFlow(&imix);
    port.mStartLoad = 0.004;
    // 1518-byte frames at 0.004 % leave more than 1.6 s between frames; 64 and 128 do not.
    test.mAutomationValues = {64, 1522, 132};
    port.Validate();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text.rfind("Packet gap ", 0), 0U) << errors[0].text;
    EXPECT_EQ(flow.FrameLength(), 60U) << "back at the first length less the check sequence";
    EXPECT_EQ(imix.FrameLength(), 300U) << "IMIX flows keep their lengths";

    // Frame lengths without the check sequence are taken as they are.
    errors.clear();
    test.mLengthsExcludeCrc = 1;
    test.mAutomationValues = {70, 80};
    port.Validate();
    EXPECT_EQ(flow.FrameLength(), 70U);
}

TEST_F(EthernetValidationTest, GapsAreCheckedAtTheLowestLoadOfTheTest) {
    struct Case {
        double start;
        double step;
        uint32_t steps;
        bool raised;
    };
    const Case cases[] = {
        {0.0001, 0.0, 5, true},   // the start load is the lowest
        {50.0, 10.0, 5, false},   // rising loads
        {10.0, -2.0, 5, false},   // the last iteration runs at 2 %
        {10.0, -2.4999, 5, true}, // the last iteration runs at 0.0004 %
        {10.0, -2.5, 5, false},   // the last iteration runs at 0 %: nothing is sent
        {10.0, -3.0, 5, false},   // below 0 %: nothing to check either
        {0.0, 0.0, 1, false},
    };
    for (const Case& c : cases) {
        EthernetTestPort port;
        Configure(port);
        SizedFlow flow(60, 1);
        port.AddFlow(&flow);
        port.mStartLoad = c.start;
        port.mLoadStep = c.step;
        test.mStepCount = c.steps;
        port.Validate();
        EXPECT_EQ(!errors.empty(), c.raised) << c.start << " " << c.step;
    }
}

} // namespace
