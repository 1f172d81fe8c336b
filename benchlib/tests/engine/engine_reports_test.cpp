// The report file name per frame size, the report header's singular and plural forms, and the
// run log's message and trial lines.
#include "engine_test_support.h"

#include "report/report_paths.h"

namespace {

using namespace engine_test;

class EngineReportsTest : public WiredChassisTest {};

struct NameRow {
    int16_t frameSize;
    const char* extension;
};

TEST_F(EngineReportsTest, TheReportFileNameEndsInTheFrameSizeInHex) {
    for (const NameRow& row :
         {NameRow{64, ".040"}, NameRow{1518, ".5ee"}, NameRow{16384, ".4000"}}) {
        params.FrameSize = row.frameSize;
        Build(kTxSlot, kRxSlot);
        ASSERT_EQ(test->BenchOpenReportFile("Plain"), 1);
        test->BenchCloseReportFile();
        EXPECT_EQ(BenchReportFileName(), (files / "report") + row.extension);
        EXPECT_TRUE(std::filesystem::exists((files / "report") + row.extension));
    }
}

TEST_F(EngineReportsTest, ANameThatDoesNotFitTheNameBufferIsNotCreated) {
    // 256 characters of path: the extension would take the name past 259 characters.
    const std::string base = files.path() + "/" + std::string(255 - files.path().size(), 'r');
    ASSERT_EQ(base.size(), 256u);
    std::snprintf(params.ReportFileName, sizeof params.ReportFileName, "%s", base.c_str());
    params.FrameSize = 64;
    Build(kTxSlot, kRxSlot);
    EXPECT_EQ(test->BenchOpenReportFile("Plain"), 0);
    EXPECT_EQ(g_shown, std::vector<std::string>{"Failed to create file " + base + ".040"});
    EXPECT_FALSE(std::filesystem::exists(base + ".040"));
    EXPECT_FALSE(std::filesystem::exists(base.substr(0, 259)));
}

TEST_F(EngineReportsTest, TheHeaderSaysSecondAndTrialInTheSingularForOne) {
    params.TrialLength = 2;
    params.NumberofTrials = 1;
    Build(kTxSlot, kRxSlot);
    ASSERT_EQ(test->BenchOpenReportFile("Plain"), 1);
    test->BenchWriteReportHeader();
    test->BenchCloseReportFile();
    const std::string report = bench_test::FileBytes(BenchReportFileName());
    EXPECT_NE(report.find("       Plain test length: 2 seconds\r\r\n"), std::string::npos);
    EXPECT_NE(report.find("              Average of: 1 trial\r\r\n"), std::string::npos);
}

TEST_F(EngineReportsTest, AMessageKeepsItsLineFeedsInTheLogButNotInTheLogLine) {
    Build(kTxSlot, kRxSlot);
    g_posts.clear();
    EXPECT_EQ(test->BenchLogMessage("first\nsecond\tthird"), 1);
    ASSERT_EQ(g_posts.size(), 1u);
    EXPECT_EQ(g_posts[0].Status, kStatusLogText);
    EXPECT_STREQ(g_posts[0].Data, "first second third");
    BenchCloseLog();
    EXPECT_EQ(bench_test::FileBytes(files / "run.log"), "first\r\nsecond\tthird\r\r\n");

    // The next write after a close starts the log anew.
    EXPECT_EQ(test->BenchLogMessage(std::string(509, 'x')), 1);
    BenchCloseLog();
    EXPECT_EQ(bench_test::FileBytes(files / "run.log"), "") << "too long for the log";
}

} // namespace
