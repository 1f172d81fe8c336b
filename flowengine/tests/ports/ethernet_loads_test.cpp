// Voice codec sizes, stream counts, voice limits and loads of Ethernet ports.
#include "core_test_support.h"
#include "ethernet_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <string>

namespace {

using ethernet_test::OptionsTest;
using ethernet_test::TestEthernetPort;
using namespace RillwayApi;

class EthernetLoadsTest : public core_test::EngineCoreTest {
protected:
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& e : errors) {
            texts.push_back(e.text);
        }
        return texts;
    }
    bool Raised(const std::string& text) const {
        const auto texts = Texts();
        return std::ranges::find(texts, text) != texts.end();
    }
};

TEST_F(EthernetLoadsTest, VoicePacketLengthAndCodecFrameRateFollowTheCodecTable) {
    struct Case {
        uint8_t codec;
        uint16_t frames;
        uint32_t untagged;
        uint32_t tagged;
        double rate;
    };
    const Case cases[] = {
        {1, 4, 214, 218, 200.0}, {2, 1, 94, 98, 200.0},    {3, 2, 94, 98, 33.333333333333336},
        {4, 2, 74, 78, 100.0},   {5, 10, 254, 258, 200.0},
    };
    for (const Case& c : cases) {
        TestEthernetPort port;
        port.Codec(c.codec, c.frames);
        EXPECT_EQ(port.VoicePacketLength(false), c.untagged) << int{c.codec};
        EXPECT_EQ(port.VoicePacketLength(true), c.tagged) << int{c.codec};
        EXPECT_EQ(port.CodecFrameRate(), c.rate) << int{c.codec};
    }
    EXPECT_TRUE(errors.empty());

    for (const uint8_t codec : {uint8_t{0}, uint8_t{6}}) {
        TestEthernetPort port;
        port.Codec(codec, 4);
        errors.clear();
        EXPECT_EQ(port.VoicePacketLength(false), 0U);
        EXPECT_EQ(port.CodecFrameRate(), 0.0);
        ASSERT_EQ(errors.size(), 2U);
        for (const auto& e : errors) {
            EXPECT_EQ(e.text, "Unexpected CODEC type");
            EXPECT_EQ(e.code, -502);
            EXPECT_EQ(e.severity, 1);
        }
    }
}

// Voice and data stream counts of a 1 Gbps voice card with codec 1 (the load check cannot fire
// without flows there: it needs a load).
TEST_F(EthernetLoadsTest, VoiceAndDataStreamsLimitEachOther) {
    struct Case {
        uint32_t data;
        uint32_t voice;
        int32_t rtpLimit;  // -1: no RTP limit message
        int32_t dataLimit; // -1: no data limit message
    };
    const Case cases[] = {
        {66, 490, -1, -1},  {66, 489, -1, -1},    {67, 489, -1, -1},  {67, 490, 489, 66},
        {767, 256, -1, -1}, {767, 257, 256, 765}, {768, 255, -1, -1}, {768, 256, 255, 767},
        {1023, 1, 0, 1022}, {2000, 256, -1, 767}, {765, 257, -1, -1}, {69, 489, -1, -1},
        {70, 489, 488, 69}, {0, 512, -1, -1},     {1, 512, 490, 0},   {1024, 1, -1, 1022},
    };
    for (const Case& c : cases) {
        TestEthernetPort port(40, 64);
        port.Codec(1, 4);
        port.mLoad = 1e9; // no load limit
        port.mTxDataStreams = c.data;
        port.mTxVoiceStreams = c.voice;
        errors.clear();
        port.CheckVoiceLoads();
        const std::string where = std::to_string(c.data) + " data, " + std::to_string(c.voice);
        const std::string rtp =
            "Number of RTP streams on port, P1, has exceeded the maximum limit (" +
            std::to_string(c.rtpLimit) + ")\nPlease reduce the number of RTP streams for this port";
        const std::string data =
            "Number of data streams on port, P1, has exceeded the maximum limit (" +
            std::to_string(c.dataLimit) +
            ")\nPlease reduce the number of data streams for this port";
        EXPECT_EQ(Raised(rtp), c.rtpLimit >= 0) << where;
        EXPECT_EQ(Raised(data), c.dataLimit >= 0) << where;
        const size_t expected = (c.rtpLimit >= 0 ? 1 : 0) + (c.dataLimit >= 0 ? 1 : 0);
        EXPECT_EQ(errors.size(), expected) << where;
    }
}

// Every message of the stream counts, voice limits and loads, with its code and severity.
TEST_F(EthernetLoadsTest, EveryMessageCarriesItsCodeAndSeverity) {
    struct Case {
        const char* what;
        std::function<void()> provoke;
        int32_t code;
        std::string text;
    };
    OptionsTest test;
    const Case cases[] = {
        {"stream limit",
         [&] {
             TestEthernetPort port(40, 8);
             test.mAllowOversizedFrames = 1;
             port.Tx().Streams(128);
             port.CheckTxStreamCount();
         },
         -504, "Tx stream count is more than 128 for Port P1"},
        {"header of an unknown flow type",
         [&] {
             TestEthernetPort port(47, 64);
             port.Tx(kFlowRtp);
             port.HasLargeHeaderFlow();
         },
         -502, "Internal Error: Unsupported Ethernet Flow Type"},
        {"voice streams against the load",
         [&] {
             TestEthernetPort port(40, 8);
             port.Codec(1, 1);
             port.mLoad = 10.0;
             port.Tx(kFlowRtp).Streams(59);
             port.CheckTxStreamCount();
             port.CheckVoiceLoads();
         },
         -501,
         "With a load of 10%, number of RTP streams on port, P1, has exceeded the maximum limit "
         "(52)\nPlease reduce the number of RTP streams for this port"},
        {"voice streams against data streams",
         [&] {
             TestEthernetPort port(40, 64);
             port.Codec(1, 4);
             port.mLoad = 1e9;
             port.mTxDataStreams = 66;
             port.mTxVoiceStreams = 492;
             port.CheckVoiceLoads();
             errors.erase(errors.begin() + 1, errors.end());
         },
         -501,
         "Number of RTP streams on port, P1, has exceeded the maximum limit (490)\nPlease reduce "
         "the number of RTP streams for this port"},
        {"voice streams between 490 and 512",
         [&] {
             TestEthernetPort port(40, 64);
             port.Codec(1, 4);
             port.mLoad = 1e9;
             port.mTxVoiceStreams = 500;
             port.CheckVoiceLoads();
         },
         -501,
         "Number of RTP streams on port, P1, cannot be greater than 490 and smaller than "
         "512\nPlease change the number of RTP streams for this port"},
        {"voice streams above 512",
         [&] {
             TestEthernetPort port(40, 64);
             port.Codec(1, 4);
             port.mLoad = 1e9;
             port.mTxDataStreams = 1024; // no voice limit
             port.mTxVoiceStreams = 513;
             port.CheckVoiceLoads();
         },
         -501,
         "Number of RTP streams on port, P1, cannot be greater than 512\nPlease reduce the number "
         "of RTP streams for this port"},
        {"data streams against voice streams",
         [&] {
             TestEthernetPort port(40, 64);
             port.Codec(1, 4);
             port.mLoad = 1e9;
             port.mTxDataStreams = 1024;
             port.mTxVoiceStreams = 1;
             port.CheckVoiceLoads();
         },
         -501,
         "Number of data streams on port, P1, has exceeded the maximum limit (1022)\nPlease reduce "
         "the number of data streams for this port"},
        {"voice streams of a 100 Mbps port",
         [&] {
             TestEthernetPort port(40, 8);
             port.Codec(1, 1);
             port.mLoad = 1e9;
             port.mTxVoiceStreams = 245;
             port.CheckVoiceLoads();
         },
         -501,
         "Number of RTP streams on port, P1, has exceeded the maximum limit (244)\nPlease reduce "
         "the number of RTP streams for this port"},
        {"intended load below the voice load",
         [&] {
             TestEthernetPort port(40, 8);
             port.Codec(1, 1);
             port.Tx(kFlowRtp).Streams(99);
             port.CheckTxStreamCount();
             port.CheckVoiceLoadBounds(10.0);
         },
         -501,
         "The intended load, 10%, is lower than the the minimum allowed (15.68%) for port "
         "P1\nThis voice port will not transmit below 15.68%"},
        {"voice load above 100",
         [&] {
             TestEthernetPort port(40, 2);
             port.Codec(1, 1);
             port.Tx(kFlowRtp).Streams(99);
             port.CheckTxStreamCount();
             port.CheckVoiceLoadBounds(200.0);
         },
         -501,
         "The intended voice load, 156.8%, is higher than the the maximum allowed for port "
         "P1\nPlease reduce voice load"},
        {"line rate of an unknown speed",
         [&] {
             TestEthernetPort port(40, 5);
             EXPECT_EQ(port.GetLineRate(), 0.0);
         },
         -502, "Internal Error: Unsupported LAN Card speed"},
    };
    for (const Case& c : cases) {
        errors.clear();
        c.provoke();
        ASSERT_EQ(errors.size(), 1U) << c.what << ": " << ::testing::PrintToString(Texts());
        EXPECT_EQ(errors[0].code, c.code) << c.what;
        EXPECT_EQ(errors[0].severity, 1) << c.what;
        EXPECT_EQ(errors[0].text, c.text) << c.what;
    }
}

TEST_F(EthernetLoadsTest, StreamCountsSplitVoiceDataActiveAndCyclicStreams) {
    OptionsTest test;
    TestEthernetPort port(32, 64); // a Delta-160 card: cyclic flows add their second count
    port.Tx().Streams(0);
    port.Tx().Streams(4).CyclicArp().SecondVariable(3);
    port.Tx().Streams(9, true).Inactive();
    port.Tx(kFlowVlanRtp).Streams(1);
    port.Rx().Streams(2).CyclicArp().rxIndexed = true;
    port.Rx(kFlowRtp).rxIndexed = true;
    port.Rx().Streams(1);
    port.CheckTxStreamCount();
    EXPECT_EQ(port.TxStreamCount(), 1U + 5 + 1 + 2);
    EXPECT_EQ(port.mTxDataStreams, 7U);
    EXPECT_EQ(port.mTxVoiceStreams, 2U);
    EXPECT_EQ(port.ActiveTxStreams(), 8U);
    EXPECT_EQ(port.mCyclicArpStreams, 5U + 3);
    EXPECT_EQ(port.mRxStreamCount, 6U);
    EXPECT_EQ(port.RxStreamIndex(), (std::map<uint32_t, uint32_t>{{3, 3}, {4, 4}}));
    EXPECT_EQ(port.mSecondListDataStreams, 5U);
    EXPECT_EQ(port.mSecondListVoiceStreams, 1U);
    EXPECT_EQ(port.mSecondListCyclicArpStreams, 3U + 2) << "the receive side adds the count";
    EXPECT_TRUE(errors.empty());

    // A Delta-110 card adds the extra only while learning.
    TestEthernetPort delta110(40, 8);
    delta110.Tx().Streams(4).CyclicArp().SecondVariable(3);
    delta110.CheckTxStreamCount();
    EXPECT_EQ(delta110.mCyclicArpStreams, 5U);
    test.mLearningFlag = 1;
    delta110.CheckTxStreamCount();
    EXPECT_EQ(delta110.mCyclicArpStreams, 8U);
}

TEST_F(EthernetLoadsTest, LargeHeadersLimitGigaloftPortsTo255Streams) {
    struct Case {
        int32_t card;
        int32_t type;
        bool tagged;
        uint32_t stack;
        uint8_t trigger;
        bool large;
    };
    const Case cases[] = {
        {47, kFlowIp, false, 0, 0, false},     {47, kFlowVlanTcp, true, 2, 0, true},
        {47, kFlowVlanTcp, true, 1, 0, false}, {47, kFlowTcp, false, 0, 1, false},
        {47, kFlowVlanUdp, true, 3, 1, true},  {40, kFlowVlanTcp, true, 4, 1, false},
        {69, kFlowVlanTcp, true, 2, 0, true},
    };
    for (const Case& c : cases) {
        OptionsTest test;
        test.mReceiveTriggerOption = c.trigger;
        TestEthernetPort port(c.card, 64);
        port.mMaxTxStreams = 511;
        auto& flow = port.Tx(c.type);
        flow.tagged = c.tagged;
        flow.vlanStack = c.stack;
        EXPECT_EQ(port.HasLargeHeaderFlow(), c.large) << c.card << " " << c.type;
        port.CheckTxStreamCount();
        const bool limited = c.large && c.card == 47;
        EXPECT_EQ(port.MaxTxStreams(), limited ? 255U : 511U) << c.card << " " << c.type;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(EthernetLoadsTest, LineRatesAndLoadConversions) {
    for (const auto& [speed, rate] : {std::pair{2, 1e7}, {8, 1e8}, {64, 1e9}, {256, 1e10}}) {
        TestEthernetPort port(40, speed);
        EXPECT_EQ(port.GetLineRate(), rate);
    }

    TestEthernetPort port(40, 8);
    EXPECT_EQ(port.ConvertLoad(50000.0, 2), 0.0) << "no streams: 0";
    port.Tx().Streams(0);
    port.CheckTxStreamCount();
    EXPECT_DOUBLE_EQ(port.ConvertLoad(50000.0, 2), 50.0);
    EXPECT_DOUBLE_EQ(port.ConvertLoad(25.0, 1), 25.0);
    EXPECT_DOUBLE_EQ(port.ConvertLoad(1e7, 3), 10.0);
    EXPECT_DOUBLE_EQ(port.ConvertLoad(42.0, 0), 42.0);
    double value = -3.0;
    EXPECT_EQ(port.ConvertLoadInPlace(value, 2), -1);
    EXPECT_EQ(value, -3.0) << "a negative value stays";
    EXPECT_EQ(port.ConvertLoad(10.0, 5), -2.0);
    // Frames per second: one 60-byte stream takes 72 bytes and the 96-bit gap per frame.
    const double full = std::floor(1e8 / (96 + 72 * 8));
    EXPECT_DOUBLE_EQ(port.ConvertLoad(full / 2, 4), 50.0);
    EXPECT_TRUE(port.IsLoadAbove100(full + 1, 4));
    EXPECT_FALSE(port.IsLoadAbove100(full, 4));
    EXPECT_TRUE(port.IsLoadAbove100(500.0, 5)) << "the unconverted value decides";

    // Uniform rates: each stream of a flow sends as often, whatever its frame length.
    TestEthernetPort uniform(40, 64);
    uniform.Tx(kFlowIp, 60).Streams(1);
    uniform.CheckTxStreamCount();
    const double alike = std::floor(1e9 / (96 + 72 * 8));
    EXPECT_DOUBLE_EQ(uniform.ConvertLoad(alike, 4), 100.0);
    uniform.mRecordFlag = true;
    const double perStream = std::floor(1e9 / ((60 + 24 * 2) * 8) / 2);
    EXPECT_DOUBLE_EQ(uniform.ConvertLoad(perStream, 4), 100.0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(EthernetLoadsTest, GapsFrameLengthsAndLoadShares) {
    TestEthernetPort port(69, 64);
    port.mRecordWord = 0; // fibre
    port.Tx(kFlowIp, 60);
    port.Tx(kFlowIp, 1514).Streams(1);
    port.CheckTxStreamCount();
    EXPECT_EQ(port.BurstGapBits(100.0), 96);
    // Streams of 84 and 2 x 1538 bytes with their pads: 3160 bytes per round of 3 streams.
    EXPECT_EQ(port.BurstGapBits(50.0), 96 + 3160 * 8 / 3 + 1) << "a fraction above half up";

    uint32_t length = 65;
    port.AlignFrameLength(length);
    EXPECT_EQ(length, 66U);
    port.mSpeed = 8;
    length = 65;
    port.AlignFrameLength(length);
    EXPECT_EQ(length, 65U) << "only at 1000 Mbps";
    port.mSpeed = 64;
    port.mRecordWord = 1;
    port.AlignFrameLength(length);
    EXPECT_EQ(length, 65U) << "only on fibre";

    port.mRecordWord = 0;
    port.Flow(0).length = 61;
    port.RoundFlowFrameLengths();
    EXPECT_EQ(port.Flow(0).WireSize(), 86U) << "61 + 4 made even, then preamble and gap";
    EXPECT_EQ(port.Flow(1).WireSize(), 1538U);

    port.mLoad = 50.0;
    port.SplitLoadOverFlows();
    EXPECT_NEAR(port.Flow(0).LoadShare() + port.Flow(1).LoadShare(), 50.0, 1e-9);
    EXPECT_NEAR(port.Flow(1).LoadShare() / port.Flow(0).LoadShare(), 2.0 * 1538 / 86, 1e-9);
}

TEST_F(EthernetLoadsTest, VoiceLoadComesOffTheDataLoad) {
    TestEthernetPort port(40, 8);
    port.Codec(1, 1);
    port.Tx(kFlowRtp).Streams(99);
    port.Tx(kFlowIp, 60);
    port.CheckTxStreamCount();
    EXPECT_NEAR(port.MinimumVoiceLoad(), 15.68, 1e-9);
    port.mLoad = 40.0;
    port.SplitLoadOverFlows();
    EXPECT_NEAR(port.Flow(0).LoadShare(), 15.68, 1e-9);
    EXPECT_NEAR(port.Flow(1).LoadShare(), 40.0 - 15.68, 1e-9);
}

TEST_F(EthernetLoadsTest, OfferedLoadsComeFromTheFramesEachFlowSent) {
    OptionsTest test;
    test.mOfferedLoad = 1;
    test.mDuration = 1000;
    TestEthernetPort port(40, 64);
    port.Tx(kFlowIp, 60).StreamId(7);
    port.Tx(kFlowIp, 60).StreamId(8);
    port.CheckTxStreamCount();
    test.mTxCountMap = {{7, 744047}, {8, 372023}};
    port.ComputeOfferedLoads();
    // 84 bytes of 8 bits per frame on 1 Gbps.
    EXPECT_NEAR(port.Flow(0).LoadShare(), 744047 * 672 / 1e9 * 100, 1e-9);
    EXPECT_NEAR(port.Flow(1).LoadShare(), 372023 * 672 / 1e9 * 100, 1e-9);
    EXPECT_NEAR(port.OfferedLoad(), (744047 + 372023) * 672 / 1e9 * 100, 1e-9);
    test.mDuration = 0;
    test.mLongestPortTransmitTime = 2000.9; // frame-count mode: its whole milliseconds
    port.ComputeOfferedLoads();
    EXPECT_NEAR(port.OfferedLoad(), (744047 + 372023) * 672 / 2e9 * 100, 1e-9);

    port.Flow(1).NotInTest();
    port.ComputeOfferedLoads();
    EXPECT_EQ(port.Flow(1).LoadShare(), -1.0);
    EXPECT_EQ(port.OfferedLoad(), -1.0) << "unknown once a flow is not in the test";
}

} // namespace

namespace {

// A throughput test whose search starts at 10 percent.
class ThroughputTest : public ethernet_test::OptionsTest {
public:
    ThroughputTest() { mTestType = kFlowTestThroughput; }
    double ThroughputFirstLoad() override { return 10.0; }
};

TEST_F(EthernetLoadsTest, AThroughputSearchChecksVoiceBesideDataAtItsFirstLoad) {
    TestEthernetPort port(40, 8);
    port.Codec(1, 1);
    port.mLoad = 90.0;
    port.Tx(kFlowRtp).Streams(4);
    port.Tx(kFlowIp, 60);
    port.CheckTxStreamCount();
    port.CheckVoiceLoads();
    EXPECT_TRUE(errors.empty()) << "254 voice streams fit at 90 %";

    ThroughputTest test;
    port.CheckVoiceLoads();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "With a load of 10%, number of RTP streams on port, P1, has "
                              "exceeded the maximum limit (3)\nPlease reduce the number of RTP "
                              "streams for this port");
}

} // namespace
