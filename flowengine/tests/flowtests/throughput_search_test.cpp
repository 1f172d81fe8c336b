// The throughput test's load searches against a device that passes a range of loads: the loads
// tried, the throughput found, the found record and the report's throughput lines, by mode.
#include "port_emulator_fixture.h"

#include "core/api_flag.h"
#include "core/flow_errors.h"

#include "flowtests/throughput_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

// A throughput test whose trials ask a device that passes the loads from low to high; the
// rows and the trial header write nothing, the rest of the test runs as built.
class SearchAgainstDevice : public CFlowThroughputTest {
public:
    // The set-up's iteration count, which the run checks, is 1.
    SearchAgainstDevice(double low, double high) : low_(low), high_(high) {
        CTestCore::mStepCount = 1;
    }
    bool RunTrial() override {
        tried.push_back(mCurrentLoad);
        if (tried.size() == stopAfter) {
            ApiReadyFlag().store(kApiIdle); // a stop request during the trial
        }
        return mCurrentLoad >= low_ && mCurrentLoad <= high_;
    }
    void WriteTrialRows() override {}
    void WriteTrialHeader() override {}
    bool JudgeFlows() override { return true; }
    bool JudgeGroups() override { return true; }
    void CollectTrialResults() override {}

    void SetBinary(double start, double minimum, double maximum, bool extended = false) {
        mSearchMode = kThroughputBinarySearch;
        mStartLoad = start;
        mMinLoad = minimum;
        mMaxLoad = maximum;
        mResolution = 1.0;
        mScale = 0.5F;
        mExtendedSearch = extended ? 1 : 0;
    }
    void SetStep(int32_t mode, double start, double step, uint32_t count) {
        mSearchMode = mode;
        mStartLoad = start;
        mStepLoad = step;
        mStepCount = count;
        mMaxLoad = (count - 1) * step + start;
        mResolution = 1.0;
        mScale = 0.5F;
    }
    void Search() {
        if (mSearchMode == kThroughputBinarySearch) {
            mExtendedSearch != 0 ? BinarySearchExtended() : BinarySearch();
        } else {
            StepSearch();
        }
    }
    void SetReportFile(std::FILE* file) { mResultReportFile = file; }
    void SetFrameLengths(std::vector<uint32_t> lengths) { mAutomationValues = std::move(lengths); }
    void SetContinuous() { mContinuousMode = 1; }
    double MaxLoad() const { return mMaxLoad; }
    uint32_t TrialCount() const { return mTrialCount; }

    std::vector<double> tried;
    size_t stopAfter = 0; // 0: never

private:
    double low_;
    double high_;
};

class ThroughputSearchTest : public core_test::EngineCoreTest {
protected:
    // The report file's text after the search.
    std::string Search(SearchAgainstDevice& test) {
        std::FILE* file = std::tmpfile();
        test.SetReportFile(file);
        test.Search();
        test.SetReportFile(nullptr);
        std::rewind(file);
        std::string text;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
            text += buffer;
        }
        std::fclose(file);
        return text;
    }
};

std::string LastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    const size_t start = text.find_last_of('\n', end);
    return text.substr(start + 1, end - start);
}

TEST_F(ThroughputSearchTest, BinarySearchNarrowsOnTheHighestPassingLoad) {
    SearchAgainstDevice test(0.0, 62.0);
    test.SetBinary(50.0, 0.0, 100.0);
    const std::string report = Search(test);
    EXPECT_EQ(test.tried,
              (std::vector<double>{50.0, 75.0, 62.5, 56.25, 59.375, 60.9375, 61.71875}));
    EXPECT_EQ(test.Throughput(), 61.71875);
    EXPECT_EQ(test.FoundRecord().throughput, 61.71875);
    EXPECT_EQ(test.FoundRecord().finalTrial, 7U);
    EXPECT_EQ(test.FoundRecord().lastPassingTrial, 7U);
    EXPECT_EQ(test.TrialCount(), 7U);
    EXPECT_EQ(LastLine(report), "Throughput = 61.719   Status: FOUND");
    EXPECT_NE(report.find("\nThroughput = 50.000   Status: searching\n"), std::string::npos);
}

TEST_F(ThroughputSearchTest, BinarySearchEdgesOfItsRange) {
    struct Case {
        const char* what;
        double low, high, start, minimum, maximum;
        bool extended;
        std::vector<double> tried;
        double throughput;
    };
    const Case cases[] = {
        {"all pass: the last trial runs at the maximum",
         0.0,
         100.0,
         50.0,
         0.0,
         100.0,
         false,
         {50.0, 75.0, 87.5, 93.75, 96.875, 98.4375, 99.21875, 100.0},
         100.0},
        {"all fail with minimum 0: throughput 0",
         200.0,
         300.0,
         50.0,
         0.0,
         100.0,
         false,
         {50.0, 25.0, 12.5, 6.25, 3.125, 1.5625, 0.78125},
         0.0},
        {"all fail with a minimum: it is tried last",
         200.0,
         300.0,
         50.0,
         10.0,
         100.0,
         false,
         {50.0, 30.0, 20.0, 15.0, 12.5, 11.25, 10.625, 10.0},
         0.0},
        {"extended, all passing above maximum 80: on between 80 and 100",
         0.0,
         100.0,
         50.0,
         0.0,
         80.0,
         true,
         {50.0, 65.0, 72.5, 76.25, 78.125, 79.0625, 80.0, 90.0, 95.0, 97.5, 98.75, 99.375, 100.0},
         100.0},
        {"extended, all failing above minimum 20: on below 20",
         0.0,
         5.0,
         30.0,
         20.0,
         100.0,
         true,
         {30.0, 25.0, 22.5, 21.25, 20.625, 20.0, 10.0, 5.0, 7.5, 6.25, 5.625},
         5.0},
    };
    for (const Case& c : cases) {
        SearchAgainstDevice test(c.low, c.high);
        test.SetBinary(c.start, c.minimum, c.maximum, c.extended);
        const std::string report = Search(test);
        EXPECT_EQ(test.tried, c.tried) << c.what;
        EXPECT_EQ(test.Throughput(), c.throughput) << c.what;
        EXPECT_NE(LastLine(report).find("Status: FOUND"), std::string::npos) << c.what;
        EXPECT_EQ(test.MaxLoad(), c.maximum) << c.what << ": the range is restored";
    }
}

TEST_F(ThroughputSearchTest, StepSearchesByMode) {
    struct Case {
        int32_t mode;
        double low, high;
        std::vector<double> tried;
        double throughput;
        uint32_t finalTrial, lastPassingTrial;
    };
    const Case cases[] = {
        {kThroughputStepSearch, 0.0, 35.0, {10.0, 20.0, 30.0, 40.0}, 30.0, 4, 3},
        {kThroughputStepThrough, 0.0, 35.0, {10.0, 20.0, 30.0, 40.0, 50.0}, 30.0, 5, 3},
        {kThroughputStepThenBinary,
         0.0,
         35.0,
         {10.0, 20.0, 30.0, 40.0, 35.0, 37.5, 36.25, 35.625},
         35.0,
         8,
         5},
        {kThroughputSteppedBinary,
         0.0,
         35.0,
         {10.0, 20.0, 30.0, 40.0, 35.0, 37.5, 36.25, 35.625, 50.0},
         35.0,
         9,
         5},
        // The first step fails: throughput 0, and mode 6 still finds a passing load.
        {kThroughputStepSearch, 15.0, 35.0, {10.0}, 0.0, 1, 0},
        {kThroughputStepThrough, 15.0, 35.0, {10.0, 20.0, 30.0, 40.0, 50.0}, 30.0, 5, 3},
    };
    for (const Case& c : cases) {
        SearchAgainstDevice test(c.low, c.high);
        test.SetStep(c.mode, 10.0, 10.0, 5);
        const std::string report = Search(test);
        EXPECT_EQ(test.tried, c.tried) << c.mode;
        EXPECT_EQ(test.Throughput(), c.throughput) << c.mode;
        EXPECT_EQ(test.FoundRecord().throughput, c.throughput) << c.mode;
        EXPECT_EQ(test.FoundRecord().finalTrial, c.finalTrial) << c.mode;
        EXPECT_EQ(test.FoundRecord().lastPassingTrial, c.lastPassingTrial) << c.mode;
        char last[64];
        std::snprintf(last, sizeof last, "Throughput = %6.3f", c.throughput);
        // Mode 3's last trial is one of its binary search's.
        EXPECT_EQ(LastLine(report), c.mode == kThroughputStepThenBinary
                                        ? std::string(last) + "   Status: FOUND"
                                        : std::string(last))
            << c.mode;
    }
}

TEST_F(ThroughputSearchTest, ExtendedStepSearchStepsUpToFullLoad) {
    SearchAgainstDevice test(0.0, 100.0);
    test.SetStep(kThroughputStepSearch, 10.0, 20.0, 6);
    test.StepSearchExtended();
    EXPECT_EQ(test.tried, (std::vector<double>{10.0, 30.0, 50.0, 70.0, 90.0}));
    EXPECT_EQ(test.Throughput(), 90.0);
    EXPECT_EQ(test.MaxLoad(), 110.0) << "restored";
}

TEST_F(ThroughputSearchTest, AStopRequestEndsTheSearchAtTheNextCheck) {
    SearchAgainstDevice test(0.0, 62.0);
    test.SetBinary(50.0, 0.0, 100.0);
    onError = [] {};
    ApiReadyFlag().store(kApiIdle); // a stop request during a run
    EXPECT_THROW(test.BinarySearch(), CStopByUser);
    EXPECT_TRUE(test.tried.empty());
}

TEST_F(ThroughputSearchTest, TheStatusSuffixCarriesTheLoadAndTheFrameLength) {
    SearchAgainstDevice test(0.0, 62.0);
    std::string suffix;
    test.StatusSuffix(suffix);
    EXPECT_EQ(suffix, " (load: 0%)") << "no port transmits";
    test.SetFrameLengths({64, 1518});
    suffix.clear();
    test.StatusSuffix(suffix);
    EXPECT_EQ(suffix, " (load: 0%  frame length for non-IMIX flows: 64)");
}

// The run on the emulated chassis (its end-of-run calls need one): one search per frame length,
// each followed by the found-throughput status with a copy of the found record.
class ThroughputRunTest : public port_test::PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        current_ = this;
        SetStatusCallback(RecordFound);
    }
    static int32_t RecordFound(FlowStatusRecord* record, void* attachment) {
        if (record->code == kStatusThroughput) {
            const auto* found = static_cast<const ThroughputFoundRecord*>(attachment);
            current_->posts.push_back({record->number1, record->number2, record->number3,
                                       found != nullptr ? *found : ThroughputFoundRecord{}});
        }
        return 1;
    }
    struct FoundPost {
        int32_t number1, number2, number3;
        ThroughputFoundRecord found;
    };
    std::vector<FoundPost> posts;
    static inline ThroughputRunTest* current_ = nullptr;
};

TEST_F(ThroughputRunTest, EachSearchPostsItsFoundThroughput) {
    SearchAgainstDevice test(0.0, 62.0);
    test.SetBinary(50.0, 0.0, 100.0);
    test.SetFrameLengths({64, 1518});
    test.Run();
    EXPECT_TRUE(errors.empty()) << errors[0].text;
    ASSERT_EQ(posts.size(), 2U);
    for (size_t i = 0; i < posts.size(); ++i) {
        EXPECT_EQ(posts[i].number1, 0) << "the step count of a binary search";
        EXPECT_EQ(posts[i].number2, 8) << "trials of the search + 1";
        EXPECT_EQ(posts[i].number3, static_cast<int32_t>(i) + 2)
            << "the iteration after its increment + 1";
        EXPECT_EQ(posts[i].found.throughput, 61.71875);
        EXPECT_EQ(posts[i].found.finalTrial, 7U);
        EXPECT_EQ(posts[i].found.lastPassingTrial, 7U);
    }
    EXPECT_EQ(test.tried.size(), 14U);
    EXPECT_EQ(test.GetIteration(), 16U) << "two searches and fourteen trials";
}

TEST_F(ThroughputRunTest, AContinuousRunSearchesAgainUntilAStopWithoutPostingTrials) {
    SearchAgainstDevice test(0.0, 62.0);
    test.SetBinary(50.0, 0.0, 100.0);
    test.SetContinuous();
    test.stopAfter = 10;
    onError = [] {};
    EXPECT_THROW(test.Run(), CStopByUser);
    EXPECT_EQ(test.tried, (std::vector<double>{50.0, 75.0, 62.5, 56.25, 59.375, 60.9375, 61.71875,
                                               50.0, 75.0, 62.5}));
    ASSERT_EQ(posts.size(), 1U) << "the found throughput of the first search";
    EXPECT_EQ(posts[0].found.throughput, 61.71875);
    EXPECT_EQ(test.GetIteration(), 1U) << "trials are not finished while continuous";
}

TEST_F(ThroughputRunTest, AnUnknownModeEndsTheRunWithoutATrial) {
    for (const int32_t mode : {int32_t{kThroughputUnsupportedMode}, int32_t{7}}) {
        errors.clear();
        SearchAgainstDevice test(0.0, 62.0);
        test.SetStep(mode, 10.0, 10.0, 5);
        test.Run();
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_EQ(errors[0].text, "Unknown search mode");
        EXPECT_EQ(errors[0].code, kErrorUnknownType);
        EXPECT_TRUE(test.tried.empty());
        EXPECT_TRUE(posts.empty());
    }
}

} // namespace
