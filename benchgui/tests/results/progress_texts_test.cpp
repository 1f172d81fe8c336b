// The status panels of a progress record, per test and record type.
#include "benchgui/results/progress_texts.h"

#include "benchgui/core/module_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace benchgui {
namespace {

// Value1, Value2 and Value3 carry passed, failed and current in that order, while the checks below
// go through passed, current, failed.
TestProgressStruct record(uint16_t status, uint32_t passed, uint32_t failed, uint32_t current) {
    TestProgressStruct r{};
    r.Status = status;
    r.FrameSize = 1518;
    r.Trials = 3;
    r.Trial = 2;
    r.Repetition = 1;
    r.Value1 = passed;
    r.Value2 = failed;
    r.Value3 = current;
    // Needs 13 bytes in Text, the 12 letters and the closing NUL.
    std::strcpy(r.Text, "Transmitting");
    return r;
}

// Tells a panel that is left alone from one that is set to an empty text; a panel number out of
// range throws from at().
std::string text(const PanelTexts& t, int32_t panel) {
    return t.at(size_t(panel)).value_or("<unchanged>");
}

TEST(ProgressTexts, CountersOfEveryRecord) {
    const PanelTexts t = ProgressPanelTexts(record(0, 0, 0, 0), {kLatency, 1, 100, 1});
    EXPECT_EQ(text(t, kPanelStatus), "Transmitting");
    EXPECT_EQ(text(t, kPanelFrameSize), "Frame size: 1518");
    EXPECT_EQ(text(t, kPanelTrial), "Trial: 2 of 3  Rep: 1");
}

TEST(ProgressTexts, SetupAndFinishedRecordsLeavePanels) {
    // The values 1, 2 and 3 are not zero, so it is the setup status that keeps them off the three
    // panels.
    const PanelTexts setup =
        ProgressPanelTexts(record(kProgressSetup, 1, 2, 3), {kThroughput, 1, 100, 1});
    for (int32_t p : {kPanelPassed, kPanelCurrent, kPanelFailed}) {
        EXPECT_EQ(text(setup, p), "<unchanged>");
    }
    // A current value of 50000 would read 50.00% in a running latency record; the finished record
    // leaves just the label.
    const PanelTexts done =
        ProgressPanelTexts(record(kProgressFinished, 0, 0, 50000), {kLatency, 1, 100, 1});
    EXPECT_EQ(text(done, kPanelTrial), "<unchanged>");
    EXPECT_EQ(text(done, kPanelCurrent), "Current: ");
}

TEST(ProgressTexts, ValuesPerTest) {
    struct Case {
        int32_t test;
        uint32_t passed, failed, current;
        double trialLength;
        const char *passedText, *currentText, *failedText;
    };
    // Values are in thousandths: 95500 reads 95.50. A throughput pass of 0 or 1000 stays blank
    // where 2000 reads 2.00, and a failure of 100001, just past 100%, is blank. Latency and frame
    // loss show the current value alone. In the back to back cases a failure of 1750 is shown, but
    // 2000, the whole trial length of 2 seconds, is not, nor is 1500 when it equals the current
    // value and nothing has passed.
    const Case cases[] = {
        {kThroughput, 95500, 97250, 96000, 1, "Passed: 95.50", "Current: 96.00%", "Failed: 97.25"},
        {kThroughput, 0, 96000, 96000, 1, "Passed: ", "Current: 96.00%", "Failed: "},
        {kThroughput, 1000, 0, 500, 1, "Passed: ", "Current: 0.50%", "Failed: "},
        {kThroughput, 2000, 100001, 500, 1, "Passed: 2.00", "Current: 0.50%", "Failed: "},
        {kLatency, 1, 2, 50000, 1, "Passed: ", "Current: 50.00%", "Failed: "},
        {kFrameLoss, 1, 2, 12500, 1, "Passed: ", "Current: 12.50%", "Failed: "},
        {kBack2Back, 1250, 1750, 1500, 2, "Passed: 1.25sec", "Current: 1.50sec", "Failed: 1.75sec"},
        {kBack2Back, 0, 2000, 1500, 2, "Passed: ", "Current: 1.50sec", "Failed: "},
        {kBack2Back, 0, 1500, 1500, 2, "Passed: ", "Current: 1.50sec", "Failed: "},
    };
    for (const Case& c : cases) {
        const PanelTexts t = ProgressPanelTexts(record(0, c.passed, c.failed, c.current),
                                                {c.test, 1, 100, c.trialLength});
        EXPECT_EQ(text(t, kPanelPassed), c.passedText) << c.test << " " << c.passed;
        EXPECT_EQ(text(t, kPanelCurrent), c.currentText) << c.test << " " << c.current;
        EXPECT_EQ(text(t, kPanelFailed), c.failedText) << c.test << " " << c.failed;
    }
}

TEST(ProgressTexts, StatusWithoutEndKeepsItsPanel) {
    TestProgressStruct r = record(0, 0, 0, 0);
    // Fills Text to its last byte, so no NUL ends it; the status panel then keeps what it had.
    std::memset(r.Text, 'x', sizeof(r.Text));
    EXPECT_EQ(text(ProgressPanelTexts(r, {kLatency, 1, 100, 1}), kPanelStatus), "<unchanged>");
}

TEST(ProgressTexts, LogRecords) {
    // Runs past both ends of the range: 5 and 10 must be refused, 6 to 9 accepted.
    for (uint16_t s = 0; s < 12; ++s) {
        EXPECT_EQ(IsLogRecord(record(s, 0, 0, 0)), s >= 6 && s <= 9) << s;
    }
}

} // namespace
} // namespace benchgui
