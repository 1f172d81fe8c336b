// The throughput test's rate search on its own: 100 Mbit/s ports with 64-byte frames (line rate
// 148,810 frames a second) judged on the counts a repetition would read, and the rate, gap and
// verdict the search leaves for the next repetition.
#include "classic/pair_results.h"
#include "classic/throughput_search.h"
#include "classic/throughput_test.h"

#include "catalogue/qvtbx_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace benchlib;

constexpr uint32_t kLineSpeed = 100000000;
constexpr int32_t kFrameSize = 64;
constexpr uint32_t kLineRate = 148810;

TEST(ThroughputSearchTest, RepetitionsExpectedPerTrial) {
    struct Row {
        double testRate, step, tolerance;
        int32_t expected;
    };
    std::vector<std::unique_ptr<BenchPair>> none;
    for (const Row& row :
         {Row{100, 10, 1, 9}, Row{100, 1, 1, 2}, Row{50, 10, 20, 7}, Row{10, 1, 0, 292}}) {
        SCOPED_TRACE(row.expected);
        const ThroughputSearch search(none, row.step, row.tolerance, nullptr);
        EXPECT_EQ(search.EstimateIterations(row.testRate), row.expected);
    }
}

TEST(ThroughputSearchTest, ReportNumberTexts) {
    struct Row {
        float seconds;
        const char* text;
    };
    for (const Row& row : {Row{2.5F, " 2.5000"}, Row{12.5F, " 12.500"}, Row{150.0F, " 150.00"},
                           Row{1234.5F, " 1234.5"}}) {
        EXPECT_EQ(TransmitTimeText(row.seconds), row.text);
    }
    EXPECT_EQ(Percent7(100), " 100.00");
    EXPECT_EQ(Percent7(5.5), "   5.50");
}

class ThroughputSearchSteps : public ::testing::Test {
protected:
    // `count` pairs of 100 Mbit/s ports at the start of a trial at `load` percent.
    void Build(size_t count, double load = 100) {
        for (size_t i = 0; i < count; ++i) {
            auto pair = std::make_unique<BenchPair>(static_cast<uint32_t>(count));
            for (BenchPort* port : {&pair->TxPort, &pair->RxPort}) {
                port->uiPortType = CT_FASTX;
                port->ulLineSpeed = kLineSpeed;
                port->dLoad = load;
                port->SetFrameSize(kFrameSize);
                OpenSearch(*port);
            }
            pairs.push_back(std::move(pair));
        }
    }
    // The first repetition's bounds: the upper gap below the minimum, above line rate.
    void OpenSearch(BenchPort& port) {
        port.ulGapLow = port.GetMinGapBits() - kUpperBoundGapMargin;
        search.LastLowRateGap = port.ulGapLimit;
        search.LastHighRateGap = port.ulGapLow;
        port.ulRateBound[2] = BenchFrameRate(kFrameSize, port.ulGapHigh, port.ulLineSpeed);
        port.ulRateBound[0] = BenchFrameRate(kFrameSize, port.ulGapLimit, port.ulLineSpeed);
        port.ulRateBound[1] = BenchFrameRate(kFrameSize, port.ulGapLow, port.ulLineSpeed);
    }
    // One repetition in which every pair sent its burst and got `received` of it back.
    int32_t Repeat(uint32_t received, int32_t repetition) {
        search.BeginRepetition(run);
        for (size_t i = 0; i < pairs.size(); ++i) {
            BenchPort& tx = pairs[i]->TxPort;
            tx.ulBurstCount = tx.ulRateBound[2];
            HTCountStructure sent{}, got{};
            sent.XmtPkt = tx.ulBurstCount;
            got.RcvTrig = received;
            search.JudgePair(i, sent, got, 9999990, 0);
        }
        return search.Conclude(0, repetition);
    }
    BenchPort& Tx() { return pairs[0]->TxPort; }

    std::vector<std::unique_ptr<BenchPair>> pairs;
    // The card model text every port reports.
    std::string model;
    ThroughputSearch search{pairs, 1.0, 0.0, [this](const BenchPort&) { return model; }};
    ThroughputRun run = [] {
        ThroughputRun r;
        r.frameSize = kFrameSize;
        r.minRate = 0.01;
        r.maxRate = 100;
        return r;
    }();
};

TEST_F(ThroughputSearchSteps, LineRatePassingAtTheFirstRepetitionEndsTheTrial) {
    Build(1);
    EXPECT_EQ(Repeat(kLineRate, 0), 1);
    EXPECT_EQ(Tx().ulTrialResult[0], kLineRate);
    EXPECT_EQ(Tx().ulRateBound[2], kLineRate);
    EXPECT_FLOAT_EQ(search.AggregatePercent[0], 100.0F);
    EXPECT_FLOAT_EQ(search.AverageTransmitTime[0], 0.999999F);
}

TEST_F(ThroughputSearchSteps, AFailureAtTheFirstRepetitionCutsTheRateToFourFifths) {
    Build(1);
    EXPECT_EQ(Repeat(100064, 0), 0);
    EXPECT_TRUE(search.RepetitionFailed());
    EXPECT_EQ(Tx().ulRateBound[2], 119048U);
    EXPECT_EQ(Tx().ulGapHigh, 264);
    EXPECT_EQ(Tx().ulGapLow, 96);
    EXPECT_EQ(search.LastHighRateGap, 96);
    EXPECT_EQ(Tx().ulTrialResult[0], 0U) << "a failed repetition records nothing";
    EXPECT_NEAR(search.RateStep, 0.7071, 1e-9);
    // The next failure halves the interval between nothing passed and the failed rate.
    EXPECT_EQ(Repeat(100064, 1), 0);
    EXPECT_EQ(Tx().ulRateBound[2], 59524U);
}

// A gigabit port's first failure cuts the rate to four fifths of line rate (1,488,095 frames of
// 64 bytes a second): 1,190,476 frames, a gap of 264 bit times, which the port rounds to the
// nearest step of its card, and the rate it then tests is the rate of that gap.
TEST_F(ThroughputSearchSteps, AGigabitPortTestsTheGapOfItsCardsStep) {
    constexpr uint32_t kGigabit = 1000000000;
    struct Row {
        const char* model;
        int32_t gap;
    };
    for (const Row& row : {Row{"Delta-170A", 264}, Row{"Delta-180A", 264}, Row{"Delta-210A", 272},
                           Row{"Delta-220A", 272}, Row{"Omega-450", 256}}) {
        SCOPED_TRACE(row.model);
        model = row.model;
        pairs.clear();
        Build(1);
        for (BenchPort* port : {&pairs[0]->TxPort, &pairs[0]->RxPort}) {
            port->uiPortType = CT_GIGABIT;
            port->ulLineSpeed = kGigabit;
            port->ulMaxFrameRate = BenchFrameRate(kFrameSize, port->GetMinGapBits(), kGigabit);
            OpenSearch(*port);
        }
        ASSERT_EQ(Tx().ulMaxFrameRate, 1488095U);
        EXPECT_EQ(Repeat(1000000, 0), 0);
        EXPECT_EQ(Tx().ulGapHigh, row.gap);
        EXPECT_EQ(Tx().ulRateBound[2],
                  static_cast<uint32_t>(std::lround(1e9 / (8 * (kFrameSize + 8) + row.gap))));
    }
}

// Judging both directions reads no transmit time: each pair took the trial's duration.
TEST_F(ThroughputSearchSteps, BothDirectionsJudgedTakeTheTrialDurationAsTransmitTime) {
    Build(2);
    run.bidirectional = true;
    run.bidirThroughput = true;
    run.trialLength = 3;
    search.BeginRepetition(run);
    for (size_t i = 0; i < pairs.size(); ++i) {
        HTCountStructure a{}, b{};
        a.XmtPkt = b.RcvTrig = b.XmtPkt = a.RcvTrig = kLineRate;
        search.JudgePair(i, a, b, 0, 0);
    }
    search.Conclude(0, 0);
    EXPECT_FLOAT_EQ(search.AverageTransmitTime[0], 3.0F);
    EXPECT_EQ(pairs[1]->RxPort.ulTrialResult[0], kLineRate) << "the reverse result is kept";
}

TEST_F(ThroughputSearchSteps, AMinimumEqualToTheMaximumEndsTheTrial) {
    Build(1);
    run.minRate = 50;
    run.maxRate = 50;
    EXPECT_EQ(Repeat(0, 0), 1);
    EXPECT_EQ(Tx().ulTrialResult[0], 0U);
}

// The counts differ, so the search stays open for one more repetition at the lower bound.
TEST_F(ThroughputSearchSteps, MoreFramesReceivedThanSentIsANegativeLossAndPasses) {
    Build(1);
    EXPECT_EQ(Repeat(kLineRate + 5, 0), 0);
    EXPECT_FALSE(search.RepetitionFailed());
    EXPECT_EQ(Tx().ulTrialResult[0], kLineRate);
    EXPECT_EQ(pairs[0]->RxPort.ulTrialReceived[0], kLineRate + 5);
    EXPECT_EQ(Tx().ulRateBound[2], kLineRate);
    EXPECT_EQ(Repeat(kLineRate, 1), 1);
}

// Between 100,000 frames a second (gap 424, passed) and 100,402 (gap 420, failed) the midpoint
// rounds to the failed gap. With a loss in the repetition and a minimum below the ratio the
// search is kept open: the next repetition runs at the lower bound, passes and ends the trial.
TEST_F(ThroughputSearchSteps, AReopenedSearchConfirmsTheLowerBoundWhateverTheMinimum) {
    for (const double minimum : {1.0, 0.01}) {
        SCOPED_TRACE(minimum);
        pairs.clear();
        Build(1);
        run.minRate = minimum;
        BenchPort& tx = Tx();
        tx.ulGapLimit = 424;
        tx.ulGapHigh = 420;
        tx.ulGapLow = 416;
        tx.ulRateBound = {100000, BenchFrameRate(kFrameSize, 416, kLineSpeed), 100402, 0};
        search.LastLowRateGap = 424;
        search.LastHighRateGap = 416;
        search.SearchDone = 0;
        int32_t verdict = Repeat(100064, 5);
        int32_t repetitions = 1;
        for (; verdict == 0 && repetitions < 5; ++repetitions) {
            verdict = Repeat(
                static_cast<uint32_t>(tx.ulRateBound[2] <= 100000 ? tx.ulRateBound[2] : 100064),
                5 + repetitions);
        }
        EXPECT_EQ(verdict, 1);
        EXPECT_LE(repetitions, 2);
        EXPECT_EQ(tx.ulRateBound[0], 100000U);
        if (minimum < 1) {
            EXPECT_EQ(tx.ulTrialResult[0], 100000U) << "confirmed by a passing repetition";
        }
    }
}

TEST_F(ThroughputSearchSteps, OneToManyRecordsTheSenderRateSharedByTheReceivers) {
    Build(4, 50);
    run.oneToOne = false;
    run.oneToMany = true;
    run.trialLength = 10;
    run.perReceiver = 2500;
    search.BeginRepetition(run);
    for (size_t i = 0; i < pairs.size(); ++i) {
        pairs[i]->TxPort.ulBurstCount = 10000;
        HTCountStructure sent{}, got{};
        sent.XmtPkt = 10000;
        got.RcvTrig = i == 3 ? 2400 : 2500;
        EXPECT_DOUBLE_EQ(search.ForwardLoss(sent, got), i == 3 ? 4.0 : 0.0);
        got.RcvTrig = 2600;
        EXPECT_DOUBLE_EQ(search.ForwardLoss(sent, got), 0.0) << "more than expected: no loss";
        got.RcvTrig = 2500;
        search.JudgePair(i, sent, got, 0, 0);
    }
    search.Conclude(0, 0);
    EXPECT_EQ(Tx().ulTrialResult[0], 250U);
}

} // namespace
