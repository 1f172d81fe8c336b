// The checks before a test run: each rule's refusal and message, the order of the rules and the
// library's limits.
#include "benchgui/results/test_checks.h"

#include "bench_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace benchgui {
namespace {

using testing::BenchFixture;

constexpr int16_t kAll0s = 0;
constexpr int16_t kAll5s = 2;
constexpr int16_t kAllCs = 4;

class CheckTest : public BenchFixture {
protected:
    CheckTest() {
        ports = {PortInfo{0, 0, 0, 3, 1, "Delta-110", 0},
                 PortInfo{0, 1, 0, kCardGigabit, 1, "G", 0}, PortInfo{0, 2, 0, 3, 1, "Rho-10", 0}};
        data.TestNoOfTrials.fill(1);
    }
    // `count` pairs from port 1 to port 3, all IP, changed by `edit`.
    void pairs(int32_t count, const std::function<void(int32_t, PortPairStruct&)>& edit = {}) {
        data.Pairs = std::make_unique<PairBlock>(count);
        data.PairCount = count;
        for (int32_t i = 0; i < count; ++i) {
            PortPairStruct& p = data.Pairs->at(i);
            p.TxPort.iPortIndex = 1;
            p.RxPort.iPortIndex = 3;
            p.TxPort.iProtocol = p.RxPort.iProtocol = kProtocolIp;
            if (edit) {
                edit(i, p);
            }
        }
    }
    // The message of the refusal, empty when the test may run (and then nothing was shown).
    std::string check(int32_t testType) {
        data.TestType = testType;
        shown.clear();
        const int16_t allowed =
            CheckTestAllowed(data.setup(), data.ports(), data.run(), data.prompt(), ports);
        EXPECT_EQ(shown.size(), allowed == kTrue ? 0u : 1u);
        return allowed == kTrue ? std::string() : shown.at(0).text;
    }
    PortInfoList ports;
};

TEST_F(CheckTest, FlowControlRefusesOnlyBidirectionalThroughputOnCapablePorts) {
    data.TestParams.Bidirection = 1;
    pairs(1, [](int32_t, PortPairStruct& p) {
        p.RxPort.iPortIndex = 2; // gigabit
        p.RxPort.cObeyPauseControl = 1;
    });
    EXPECT_EQ(check(kThroughput), kFlowControlBidirectional);
    EXPECT_EQ(shown.at(0).type, kMbInformation);
    EXPECT_EQ(data.BidirectionalRun, kTrue);
    EXPECT_EQ(check(kLatency), "");
    EXPECT_EQ(data.BidirectionalRun, kFalse);

    // A capable model by its name, at the transmitter; an incapable model with the flag on.
    pairs(1, [](int32_t, PortPairStruct& p) { p.TxPort.cObeyPauseControl = 1; });
    EXPECT_EQ(check(kThroughput), kFlowControlBidirectional);
    ports[0].cardModel = "Rho-10";
    EXPECT_EQ(check(kThroughput), "");
    EXPECT_EQ(data.BidirectionalRun, kTrue);
}

TEST_F(CheckTest, OneToManyRefusesLatencyOnly) {
    data.Topology = kTrue;
    pairs(1);
    EXPECT_EQ(check(kThroughput), "");
    EXPECT_EQ(check(kLatency), kNoOneToManyLatency);
    EXPECT_EQ(shown.at(0).type, kMbCritical);
}

TEST_F(CheckTest, BackToBackNeedsNoSignallingTransmitter) {
    pairs(2, [](int32_t i, PortPairStruct& p) {
        p.RxPort.iType = kCardAtmSignaling;
        (void)i;
    });
    EXPECT_EQ(check(kBack2Back), "");
    pairs(2, [](int32_t i, PortPairStruct& p) { p.TxPort.iType = i == 1 ? kCardAtmSignaling : 3; });
    EXPECT_EQ(check(kBack2Back), kTestNotAvailable);
    EXPECT_EQ(check(kThroughput), "");
}

TEST_F(CheckTest, RouterTestsNeedLayerThreeProtocols) {
    data.TestParams.NextHopTest = 1;
    pairs(2,
          [](int32_t i, PortPairStruct& p) { p.RxPort.iProtocol = i == 1 ? kAll5s : kProtocolIp; });
    EXPECT_EQ(check(kFrameLoss), kWrongRouterProtocol);
    data.TestParams.NextHopTest = 0;
    EXPECT_EQ(check(kFrameLoss), "");
}

TEST_F(CheckTest, LatencyToSignallingPortsLimitsTheFillPattern) {
    struct Case {
        uint8_t connection, encapsulation;
        int16_t protocol;
        const char* refusal;
    };
    const Case cases[] = {
        {1, 0, kAllCs, ""},
        {1, 0, kProtocolIp, kFillPatternToCs},
        {1, 1, kProtocolIp, ""},
        {1, 1, kProtocolUdp, kFillPatternToIp},
        {0, 0, kProtocolIp, kFillPatternToCs},
        {0, 1, kProtocolUdp, ""},
    };
    for (const Case& c : cases) {
        pairs(1, [&](int32_t, PortPairStruct& p) {
            p.RxPort.iType = kCardAtmSignaling;
            p.RxPort.AS.ConfigureDUT.ucConnectionType = c.connection;
            p.RxPort.AS.ConfigureDUT.ucEncaptionType = c.encapsulation;
            p.TxPort.iProtocol = c.protocol;
        });
        EXPECT_EQ(check(kLatency), c.refusal) << int(c.connection) << int(c.encapsulation);
        EXPECT_EQ(check(kFrameLoss), "");
    }
    // Each rule visits every pair first: pair 0 breaks the second rule, pair 1 the first.
    pairs(2, [](int32_t i, PortPairStruct& p) {
        p.RxPort.iType = kCardAtmSignaling;
        p.RxPort.AS.ConfigureDUT.ucConnectionType = 1;
        p.RxPort.AS.ConfigureDUT.ucEncaptionType = i == 0 ? 1 : 0;
        p.TxPort.iProtocol = kProtocolUdp;
    });
    EXPECT_EQ(check(kLatency), kFillPatternToCs);
}

TEST_F(CheckTest, GroupsNeedOneProtocol) {
    struct Case {
        int16_t first, second;
        bool refused;
    };
    const Case cases[] = {{kAll0s, kAllCs, false},
                          {kProtocolIp, kProtocolUdp, true},
                          {kAll0s, kProtocolIp, true},
                          {kProtocolIp, kAll0s, true},
                          {kProtocolUdp, kProtocolUdp, false}};
    for (const Case& c : cases) {
        data.Topology = kTrue;
        data.ManyToOne = kFalse;
        pairs(2, [&](int32_t i, PortPairStruct& p) {
            p.RxPort.iProtocol = i == 0 ? c.first : c.second;
        });
        EXPECT_EQ(check(kThroughput), c.refused ? kReceiversSameProtocol : "");
        data.Topology = kFalse;
        data.ManyToOne = kTrue;
        pairs(2, [&](int32_t i, PortPairStruct& p) {
            p.TxPort.iProtocol = i == 0 ? c.first : c.second;
        });
        EXPECT_EQ(check(kThroughput), c.refused ? kTransmittersSameProtocol : "");
    }
    // One pair is never compared.
    pairs(1, [](int32_t, PortPairStruct& p) { p.TxPort.iProtocol = kAll0s; });
    EXPECT_EQ(check(kThroughput), "");
}

TEST_F(CheckTest, RunsTheLibraryWouldRefuseAreRefusedHere) {
    pairs(kLibraryMaxPairs);
    EXPECT_EQ(check(kThroughput), "");
    pairs(kLibraryMaxPairs + 1);
    EXPECT_EQ(check(kThroughput), kLibraryLimits);
    pairs(1);
    data.TestNoOfTrials[kLatency] = kLibraryMaxTrials + 1;
    EXPECT_EQ(check(kThroughput), "");
    EXPECT_EQ(check(kLatency), kLibraryLimits);
}

} // namespace
} // namespace benchgui
