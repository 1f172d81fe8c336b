// IMIX flows and rates per flow on Ethernet ports of stream-object cards.
#include "core_test_support.h"
#include "ethernet_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ethernet_test::OptionsTest;
using ethernet_test::TestEthernetPort;
using namespace RillwayApi;

// Builds IMIX and plain flows on a test port and checks how the port validates their rates and
// shares them out. AddImixFlow records each IMIX flow and reports bad ids, rates and percentages;
// CheckRatesPerFlow then decides for one iteration whether rates per flow apply, and keeps that
// iteration's rate sum. ApplyImixRates and ShareRestOfRate come after that check and write the
// final rates into the flows. Reports gather in the inherited errors list, which a test clears
// when it wants to see just the next step's. A rate of -2 asks for a share of the rest.
constexpr int32_t kStreamObjectCard = 47;

class ImixRatesTest : public core_test::EngineCoreTest {
protected:
    // Four iteration tables, because one test checks the iterations 0 to 3; the others need just
    // the first.
    ImixRatesTest() : port(kStreamObjectCard, 64) { port.ResizeIterationTables(4); }

    // Binds an IMIX flow of the frame length to the port as the pre-run validation does.
    ethernet_test::TestFlow& AddImix(int16_t id, float rate, float percentage, uint32_t length) {
        // Callers hold these references while they add more flows, so the port must keep its flows
        // at fixed addresses.
        auto& flow = port.Tx(kFlowIp, length).Imix(id, rate, percentage).Id(nextId++);
        // The result is 1 even for a flow with an illegal rate or percentage: such flows show up
        // in the errors, not in the return value. A port that cannot take IMIX flows answers -1.
        EXPECT_EQ(port.AddImixFlow(&flow), 1);
        return flow;
    }
    // Also checks that each error has code -504 and severity 1, so it suits only tests in which no
    // other kind of error is expected.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& e : errors) {
            EXPECT_EQ(e.code, -504) << e.text;
            EXPECT_EQ(e.severity, 1) << e.text;
            texts.push_back(e.text);
        }
        return texts;
    }

    OptionsTest test;
    TestEthernetPort port;
    // Counts up so that each flow of a test gets an id of its own, also where a test spreads its
    // flows over several ports.
    uint32_t nextId = 1;
};

// Each flow's part is its packet percentage times its bytes on the wire, which are the length plus
// 24. That gives 58.33 * 88 = 5133, 33.33 * 618 = 20598 and 8.34 * 1542 = 12860, together 38591.
// The small frames get 90 * 5133 / 38591 = 11.97, although they are more than half of the packets.
TEST_F(ImixRatesTest, AnImixRateIsSharedOutByTheBandwidthOfEachFrameSize) {
    auto& small = AddImix(0, 90.0F, 58.33F, 64);
    auto& middle = AddImix(0, 90.0F, 33.33F, 594);
    auto& large = AddImix(0, 90.0F, 8.34F, 1518);
    EXPECT_TRUE(port.CheckRatesPerFlow(0));
    EXPECT_TRUE(port.RatesFlag());
    port.ApplyImixRates();
    EXPECT_NEAR(small.RateList().front(), 11.97, 0.005);
    EXPECT_NEAR(middle.RateList().front(), 48.04, 0.005);
    EXPECT_NEAR(large.RateList().front(), 29.99, 0.005);
    EXPECT_NEAR(small.RateList().front() + middle.RateList().front() + large.RateList().front(),
                90.0, 1e-4);
    // The streamed text is evaluated only when the expectation fails, so errors[0] is read only if
    // there is an entry.
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(ImixRatesTest, FlowsThatCannotJoinAnImixAreReported) {
    AddImix(-1, 10.0F, 100.0F, 64);
    AddImix(1, -1.0F, 100.0F, 64);
    // -3 is refused like -1, while -2 is accepted in the tests below as the mark of a rest IMIX.
    AddImix(2, -3.0F, 100.0F, 64);
    AddImix(3, 10.0F, 0.0F, 64);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Internal error: Illegal IMIX Id : -1.It needs to be a positive value.",
                           "Illegal IMIX Rate: -1 is being used.",
                           "Illegal IMIX Rate: -3 is being used.",
                           "Illegal packet Percentage value: 0",
                       }));

    TestEthernetPort legacy(40, 8);
    auto& flow = legacy.Tx().Imix(0, 10.0F, 100.0F);
    // Drops the four reports from above, so that the last expectation proves the legacy port
    // refuses without a report.
    errors.clear();
    EXPECT_EQ(legacy.AddImixFlow(&flow), -1);
    EXPECT_FALSE(legacy.CheckRatesPerFlow(0)) << "nothing recorded, no rates per flow";
    EXPECT_TRUE(errors.empty());
}

TEST_F(ImixRatesTest, EachImixRateCountsOnceTowardsThePortLoad) {
    AddImix(0, 60.0F, 50.0F, 64);
    AddImix(0, 60.0F, 50.0F, 128);
    AddImix(1, -2.0F, 100.0F, 64);
    EXPECT_TRUE(errors.empty()) << "rest IMIXes add nothing";
    // IMIX 0 counted its 60 once for its two flows; 60 + 50 = 110 now passes the limit of 100.
    AddImix(2, 50.0F, 100.0F, 256);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{"Internal error: Sum of IMIX load exceeded the port load."});

    errors.clear();
    AddImix(3, 30.0F, 50.0F, 64);
    // IMIX 3 was recorded with 30, so a flow that brings 40 under the same id is reported and the
    // first rate stays the key.
    AddImix(3, 40.0F, 50.0F, 128);
    const std::vector<std::string> expected{
        "Internal error: Sum of IMIX load exceeded the port load.",
        "One IMIX on a port can not have multiple IMIX rates for different frames."};
    EXPECT_EQ(Texts(), expected) << "the sum stays over 100; the second rate counts no more";
    EXPECT_EQ(port.ImixKey(3), 30.0F);
}

// A validation after an addition binds the port's flows afresh: no IMIX counts twice.
TEST_F(ImixRatesTest, BindingAgainCountsEachImixFlowOnce) {
    std::vector<ethernet_test::TestFlow*> flows{&AddImix(0, 60.0F, 50.0F, 64),
                                                &AddImix(0, 60.0F, 50.0F, 128),
                                                &AddImix(1, -2.0F, 100.0F, 256)};
    EXPECT_TRUE(port.CheckRatesPerFlow(0));
    // Bindings left over from the first round would bring IMIX 0 to 200 percent of packets and
    // fail the second check.
    port.ClearFlowBindings();
    for (ethernet_test::TestFlow* flow : flows) {
        // Binding takes both steps: the flow goes back on the port, then into its IMIX.
        port.AddTxFlow(flow);
        EXPECT_EQ(port.AddImixFlow(flow), 1);
    }
    EXPECT_TRUE(port.CheckRatesPerFlow(0));
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(ImixRatesTest, PacketPercentagesOfAnImixMustMakeUp100) {
    struct Case {
        float first;
        float second;
        bool raised;
    };
    // The sums are 99.99995, 99.9 and 100.1: a tiny rounding difference passes, a tenth of a
    // percent either way does not.
    const Case cases[] = {{50.0F, 49.99995F, false}, {50.0F, 49.9F, true}, {50.0F, 50.1F, true}};
    for (const Case& c : cases) {
        // A fresh port per case, since the percentages of an earlier case would otherwise add to
        // the same IMIX 0.
        TestEthernetPort p(kStreamObjectCard, 64);
        p.ResizeIterationTables(1);
        for (const float percentage : {c.first, c.second}) {
            auto& flow = p.Tx().Imix(0, 50.0F, percentage).Id(nextId++);
            p.AddImixFlow(&flow);
        }
        errors.clear();
        p.CheckRatesPerFlow(0);
        EXPECT_EQ(!errors.empty(), c.raised) << c.second;
        if (c.raised) {
            EXPECT_EQ(errors[0].text,
                      "Total packet percentage for each IMIX should always be 100 percent.");
        }
    }
}

TEST_F(ImixRatesTest, AnImixHoldsAtMost50DistinctFrameSizes) {
    for (uint32_t i = 0; i < 51; ++i) {
        // The last flow repeats length 64, so 51 flows have the 50 lengths 64 to 113, and 51
        // shares of 100 / 51 make up 100 percent.
        AddImix(4, 50.0F, 100.0F / 51, 64 + (i == 50 ? 0 : i));
    }
    port.CheckRatesPerFlow(0);
    EXPECT_TRUE(errors.empty()) << "50 distinct of 51";
    // Breaks both rules at once: length 2000 is the 51st distinct size, and 0.01 more lifts the
    // total beyond the tolerance.
    AddImix(4, 50.0F, 0.01F, 2000);
    errors.clear();
    port.CheckRatesPerFlow(0);
    const std::vector<std::string> expected{
        "Total packet percentage for each IMIX should always be 100 percent.",
        "IMIX Id:4exceeds the limit of 50 unique frame sizes in one IMIX"};
    EXPECT_EQ(Texts(), expected);
}

TEST_F(ImixRatesTest, RestFlowsShareWhatTheExplicitRatesLeave) {
    port.Tx().Rates({30.0F});
    port.Tx().Rest();
    port.Tx().Rest();
    ASSERT_TRUE(port.CheckRatesPerFlow(0));
    // The two rest flows split 100 - 30 = 70 evenly, 35 each; the explicit rate is left alone.
    port.ShareRestOfRate();
    EXPECT_TRUE(port.RatesFlag());
    EXPECT_EQ(port.Flow(1).RateList(), std::vector<float>{35.0F});
    EXPECT_EQ(port.Flow(2).RateList(), std::vector<float>{35.0F});
    EXPECT_EQ(port.Flow(0).RateList(), std::vector<float>{30.0F});
    EXPECT_TRUE(errors.empty());
}

TEST_F(ImixRatesTest, ARestImixTakesTheShareOfTheRest) {
    port.Tx().Rates({40.0F});
    AddImix(0, -2.0F, 100.0F, 64);
    ASSERT_TRUE(port.CheckRatesPerFlow(0));
    port.ShareRestOfRate();
    // The key changes from the -2 mark to the computed share, 100 - 40 = 60.
    EXPECT_EQ(port.ImixKey(0), 60.0F);
}

// A report and a refusal are separate results: all flows at N/A are refused silently, while the
// rate -5 is reported and the port still accepted.
TEST_F(ImixRatesTest, InconsistentRatesAreRefused) {
    struct Case {
        const char* what;
        std::vector<float> rates;
        bool randomSize;
        bool accepted;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"over 100",
         {60.0F, 50.0F},
         false,
         false,
         {"Total flow rate is over 100 percent for iteration: 1"}},
        {"just over 100 counts as 100", {60.0F, 40.000001F}, false, true, {}},
        {"some N/A",
         {40.0F, -1.0F},
         false,
         false,
         {"Rates per flow Setting Error. Some flows on the port:P1  have rates assigned to them "
          "(or are IMIX) while others are not (N/A).\nEither assign rates to all flows on the "
          "port or set them all to N/A."}},
        {"all N/A", {-1.0F, -1.0F}, false, false, {}},
        {"a rate that means nothing", {-5.0F, 50.0F}, false, true, {"Nonapplicable rate (-5) "}},
        {"random sizes without IMIX",
         {20.0F, 20.0F},
         true,
         false,
         {"Random frame size can't be used with rates per flow if it is not IMIX."}},
    };
    for (const Case& c : cases) {
        TestEthernetPort p(kStreamObjectCard, 64);
        p.ResizeIterationTables(1);
        for (const float rate : c.rates) {
            auto& flow = p.Tx().Rates({rate});
            if (c.randomSize) {
                flow.RandomSize();
            }
        }
        errors.clear();
        EXPECT_EQ(p.CheckRatesPerFlow(0), c.accepted) << c.what;
        EXPECT_EQ(Texts(), c.texts) << c.what;
        // A refused iteration keeps a rate sum of 0, an accepted one a sum other than 0.
        EXPECT_EQ(p.RateSumPerIteration()[0] != 0.0F, c.accepted) << c.what;
    }
}

TEST_F(ImixRatesTest, RatesPerIterationKeepTheirLastEntry) {
    port.Tx().Rates({10.0F, 20.0F}, true);
    port.Tx().Rest();
    port.SetRatesPerIteration(1);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(port.CheckRatesPerFlow(i)) << i;
    }
    // The first flow has rates for two iterations only, so iterations 2 and 3 reuse its 20; the
    // rest flow adds nothing to the sums.
    EXPECT_EQ(port.RateSumPerIteration(), (std::vector<float>{10.0F, 20.0F, 20.0F, 20.0F}));
    // ShareRestOfRate picks the sum by the test's load step: step 3 has 20, which leaves 80.
    test.mLoadStepIndex = 3;
    port.ShareRestOfRate();
    EXPECT_EQ(port.Flow(1).RateList(), std::vector<float>{80.0F});
    test.mLoadStepIndex = 9; // past the tables: the last iteration's sums
    // The first sharing replaced the rest mark with 80, so the flow must be marked again before it
    // can take a share.
    port.Flow(1).Rest();
    port.ShareRestOfRate();
    EXPECT_EQ(port.Flow(1).RateList(), std::vector<float>{80.0F});
}

} // namespace
