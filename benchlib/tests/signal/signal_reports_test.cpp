// The report of a signalling test (numbered names, the header's two columns, the per-source
// table with and without the Attempted column) and the message lines of its log.
#include "signal_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using namespace signal_test;

// Writes reports and log lines through a small engine subclass and compares the files with the
// expected text. Build makes an engine from the fixture's config and sigParams, so a test fills
// those in first and then calls WriteAll. The test type is a public member that may be changed
// after building; it decides whether the table has the Attempted column. Files are read back as
// raw bytes, which keeps the carriage returns visible to the checks.
class ReportingTest : public BenchSignalTestEngine {
public:
    using BenchSignalTestEngine::BenchSignalTestEngine;
    int32_t type = SIG_CALL_SETUP_CAPACITY;
    int32_t WriteAll() {
        // Header and table go into the report opened here, and CloseReport ends it, so the file is
        // complete when a test reads it.
        OpenReport(TestName());
        WriteReportHeader(0);
        WritePortTable(0);
        return CloseReport();
    }

protected:
    // The numbered reports take the first eight letters of this name: CallSetu.000, then
    // CallSetu.001.
    std::string TestName() override { return "CallSetupCapacity"; }
    int32_t TestType() const override { return type; }
};

class SignalReportsTest : public SignalChassisTest {
protected:
    std::unique_ptr<ReportingTest> Build() {
        auto sig = std::make_unique<ReportingTest>(callbacks, *config, sigParams);
        EXPECT_TRUE(sig->Built());
        return sig;
    }
    static std::string Read(const std::string& name) { return bench_test::FileBytes(name); }
};

TEST_F(SignalReportsTest, NumberedNamesFromTheTestName) {
    auto sig = Build();
    sig->WriteAll();
    EXPECT_TRUE(std::filesystem::exists("CallSetu.000"));
    // The same engine writes again; since .000 is there, the next number is used and the first
    // report is kept.
    sig->WriteAll();
    EXPECT_TRUE(std::filesystem::exists("CallSetu.001"));
    std::strcpy(sigParams.szReportFile, (files / "named.txt").c_str());
    // With a file name given in sigParams the report goes there and the numbering does not advance
    // to .002.
    Build()->WriteAll();
    EXPECT_TRUE(std::filesystem::exists(files / "named.txt"));
    EXPECT_FALSE(std::filesystem::exists("CallSetu.002"));
}

TEST_F(SignalReportsTest, HeaderColumnsAndPortTable) {
    config->iTopology = 2;
    config->iDirection = 0;
    // The totals agree with each other: 200 / 3.983 is 50.213407, the rate the header prints.
    config->Totals = {3.983, 0.002, 200, 200, 50.213407, {}};
    // 101 attempted against 100 established keeps the two columns apart, so a swapped or missing
    // column shows in the row.
    config->SourceResults[0].ulEstablished = 100;
    config->SourceResults[0].ulAttempted = 101;
    config->SourceResults[0].ulCause = 17;
    config->SourceResults[0].dAvgSetupTime = 0.002;
    // many to one from ports 1 and 2 to port 3
    config->iDstPorts[1] = 0;
    std::strcpy(sigParams.szReportFile, (files / "report.txt").c_str());
    for (const int32_t type : {SIG_CALL_SETUP_CAPACITY, SIG_PEAK_CALL_SETUP_RATE}) {
        auto sig = Build();
        sig->type = type;
        sig->WriteAll();
        const std::string text = Read(files / "report.txt");
        const std::string attempted = "    Total call setups attempted: 200.000000";
        const size_t at = text.find(attempted);
        ASSERT_NE(at, std::string::npos) << text;
        // The left column is 64 characters wide, so the right one starts at that offset. Its
        // labels are padded on the left to 27 characters, which lines up their colons.
        EXPECT_EQ(text.substr(at + 64, 34), "      Requested Test length: 1 sec") << text;
        EXPECT_NE(text.find("Requested Test length: 1 second\r\r\n"), std::string::npos);
        EXPECT_NE(text.find("\t\t\tConfiguration: Patternless : Directionless"), std::string::npos);
        EXPECT_NE(text.find("Total rate of calls established: 50.213407"), std::string::npos);
        EXPECT_NE(text.find("      Average setup latency: 0.002000\r\n"), std::string::npos);
        EXPECT_NE(text.find("     Number of Source Ports: 2\r\n"), std::string::npos);
        // The 24-character date carries its own line feed before the format's line end.
        const size_t date = text.find("               Date: ");
        ASSERT_NE(date, std::string::npos);
        // 21 is the length of the Date label with its padding and 24 that of the date, so the
        // comparison starts right behind the date. Each line feed gains a carriage return in the
        // file: the date's own becomes \r\n, the format's \r\n becomes \r\r\n.
        EXPECT_EQ(text.substr(date + 21 + 24, 6), "\r\n\r\r\n ") << text;
        // In the peak rate test 101 attempted calls stand between port 1 and its 100 established
        // ones; otherwise the established count follows the port directly, and then the failed
        // count of 0.
        const std::string row = type == SIG_PEAK_CALL_SETUP_RATE
                                    ? "        1         101          100"
                                    : "        1         100           0";
        EXPECT_NE(text.find(row), std::string::npos) << type << "\n" << text;
        EXPECT_EQ(text.find("  Attempted  ") != std::string::npos,
                  type == SIG_PEAK_CALL_SETUP_RATE);
        // Cause 17, then minimum, maximum and average latency; only the average was set, so the
        // other two print as zero.
        EXPECT_NE(text.find("     17      0.0000      0.0000      0.0020\r\r\n"), std::string::npos)
            << text;
    }
}

// The three heading lines of the per-source table, column by column; the Attempted column
// only in the peak rate test.
TEST_F(SignalReportsTest, TableHeadingsColumnByColumn) {
    struct Column {
        const char* Heading1;
        const char* Heading2;
        const char* Heading3;
    };
    // This column is 13 characters wide and the others 12, so its spaces count when the headings
    // are joined.
    constexpr Column kAttempted = {"             ", "  Attempted  ", " ----------  "};
    constexpr Column kColumns[] = {
        {"            ", "   Port #   ", " ---------- "},
        {"            ", "Established ", " ---------- "},
        {"    Failed  ", "    Calls   ", " ---------- "},
        {"  Released  ", "    Calls   ", " ---------- "},
        {"    Error   ", "  Location  ", " ---------- "},
        {"    Error   ", "    Cause   ", " ---------- "},
        {" Min. Setup ", "  Latency   ", " ---------- "},
        {" Max. Setup ", "  Latency   ", " ---------- "},
        {" Avg. Setup ", "  Latency   ", " ---------- "},
    };
    std::strcpy(sigParams.szReportFile, (files / "report.txt").c_str());
    for (const int32_t type : {SIG_CALL_SETUP_CAPACITY, SIG_PEAK_CALL_SETUP_RATE}) {
        std::string headings[3];
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            headings[0] += kColumns[c].Heading1;
            headings[1] += kColumns[c].Heading2;
            headings[2] += kColumns[c].Heading3;
            // The column goes in right after the port number, before Established.
            if (c == 0 && type == SIG_PEAK_CALL_SETUP_RATE) {
                headings[0] += kAttempted.Heading1;
                headings[1] += kAttempted.Heading2;
                headings[2] += kAttempted.Heading3;
            }
        }
        auto sig = Build();
        sig->type = type;
        sig->WriteAll();
        const std::string expected =
            headings[0] + "\r\r\n" + headings[1] + "\r\r\n" + headings[2] + "\r\r\n";
        EXPECT_NE(Read(files / "report.txt").find(expected), std::string::npos)
            << type << "\n"
            << Read(files / "report.txt");
    }
}

TEST_F(SignalReportsTest, TestLengthInSecondsAndMessagesByTheirFirstLine) {
    sigParams.lTrialDuration = 60;
    std::strcpy(sigParams.szReportFile, (files / "report.txt").c_str());
    auto sig = Build();
    sig->WriteAll();
    EXPECT_NE(Read(files / "report.txt").find("Requested Test length: 60 seconds"),
              std::string::npos);
    // Only the text before the first line feed is logged. The empty message and the one of 253
    // characters leave nothing, so the log holds a single line.
    sig->LogMessage("first line\nsecond line");
    sig->LogMessage("");
    sig->LogMessage(std::string(253, 'x'));
    // Closed before it is read back, so that what was written is in the file.
    sig->CloseLogFile();
    EXPECT_EQ(LogText(), "first line\r\r\n");
}

} // namespace
