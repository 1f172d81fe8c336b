// The PVC load test through BKATMVCTestStart on two cross-connected ports in virtual time: the
// streams and frames the cards get, the counts per connection in the record, the report byte
// for byte, the ".log" line, the trigger paths of both card kinds, error injection on the
// OC-12 card, and both directions.
#include "vc_test_support.h"

#include "atm_link.h"

#include <regex>

namespace {

using namespace vc_test;

// Text-mode line ends: every line feed is stored after a carriage return.
std::string OnDisk(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // The rule has no exception for a line feed that already follows a carriage return: "\r\n"
        // in the text becomes "\r\r\n" on disk. Strings passed through here must be written as the
        // library prints them, not as the file stores them.
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// The value after `label` up to the line end, as the file holds it.
std::string ValueAfter(const std::string& text, const std::string& label, size_t length = 0) {
    const size_t at = text.find(label);
    if (at == std::string::npos) {
        // A missing label gives a visible marker instead of an empty string, so the comparison
        // that uses it fails and names the label.
        return "<no " + label + ">";
    }
    const size_t from = at + label.size();
    // With length 0 the value ends before the next carriage return, which comes first in every
    // stored line end. If there is none, the count is larger than what is left and substr stops at
    // the end of the text.
    return text.substr(from, length != 0 ? length : text.find('\r', from) - from);
}

// The row opens with its line feed and has no line end of its own, so rows can be joined directly.
// The trigger column is passed as ready text, including its tabs. The casts are needed because
// %8lu reads an unsigned long.
std::string Row(int32_t stream, uint32_t sent, uint32_t received, const std::string& trigger) {
    return BenchFormat("\n \t%4d\t\t\t%4d\t\t\t %8lu\t\t%8lu", stream, stream,
                       static_cast<unsigned long>(sent), static_cast<unsigned long>(received)) +
           trigger;
}

// Ends in a bare carriage return. The line feed that opens the first row follows it, and with the
// one added on disk the file holds "\r\r\n" at this point.
std::string Heading(int32_t from, int32_t to) {
    return BenchFormat("\nFrom Card#: %2d  to Card#: %2d", from, to) +
           "\n\n   Stream#    Connection#\t Tx Frames    Rx Frames    Trigger   \n" +
           " -----------  -----------  -----------  -----------  ----------- \r";
}

TEST_F(VcChassisTest, FourConnectionsOnTwoOc3PortsWithPerConnectionTriggers) {
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    EXPECT_EQ(config->iResult, 0);
    EXPECT_TRUE(g_shown.empty()) << g_shown.front();
    for (uint32_t c = 0; c < 4; ++c) {
        for (const int32_t slot : {0, 1}) {
            const auto stream = chassis_sim::AtmLinkStream(emulator->State(), 0, slot, c);
            ASSERT_TRUE(stream.has_value()) << c;
            // Connection c uses VPI 0 and VCI 32 + c, as the VCI starts at bit 4: connection 3 has
            // the header 0x230, which is VCI 35.
            EXPECT_EQ(stream->cell_header, 0x200 + 16 * c);
            // The line rate of 353207 cells a second is divided by four connections and rounded
            // down: 88301. Ten seconds at one frame a cell give the 883010 frames expected below.
            EXPECT_EQ(stream->peak_cell_rate, 88301u);
        }
        const benchlib::VcConnectionResult result = Result(c);
        EXPECT_EQ(result.ulTxFrames, 883010u) << c;
        EXPECT_EQ(result.ulRxFrames, 883010u) << c;
        EXPECT_EQ(result.ulTriggers, 883010u) << c;
    }
    const std::string report = File("PvcLoad.000");
    // The date and the three version and serial lines change with the environment, so they are
    // taken from the report itself. The full comparison then proves their place and labels, not
    // their values; the serial number is checked separately further down.
    const std::string date = ValueAfter(report, "Date: ", 24);
    std::string expected = OnDisk(
        "\t\t\t\t\t\t\tVarnholt Davodedizovize - Tarnbox PvcLoad Test Results\n"
        "\t\t\t\t\t\t\t\t\tDate: " +
        date + "\n\r\n\t\t\t\t\t\t\t\tLibrary Version: " + ValueAfter(report, "Library Version: ") +
        "\n\t\t\t\t\t\t\t\tFirmware Version: " + ValueAfter(report, "Firmware Version: ") +
        "\n\t\t\t\t\t\t\t\tSerial Number: " + ValueAfter(report, "Serial Number: ") +
        "\r\n\r\n"
        "Configuration:\t\t\t\t\tPort Pairs : Forward\n"
        "Number of Source Ports:\t\t1\n"
        "Interface Type:\t\t\t\tZeta-520C\n"
        "Total numer of PVCs:\t\t\t4\n"
        "Error Type:\t  \t\t\t\t\tNo Errors Injected\n"
        "Requested Test length:\t  \t10 seconds\r\n" +
        Heading(1, 2));
    // One row per connection in ascending order, with nothing between them, since the report is
    // compared as a whole.
    for (int32_t c = 0; c < 4; ++c) {
        expected += OnDisk(Row(c, 883010, 883010, "\t\t  883010"));
    }
    expected += OnDisk("\r\n");
    EXPECT_EQ(report, expected);
    EXPECT_EQ(ValueAfter(report, "Serial Number: "), "00012345");
    EXPECT_EQ(File("PvcLoad.log"), OnDisk("\nNumber of Connections successfully established: 4\n"));

    // The report is complete after the start: the report export reads all of it.
    std::strcpy(vcParams.szReportFile, "");
    // The buffer is filled with 'x' so that the text read back ends only where the library wrote a
    // terminator. The extra byte is room for it.
    std::vector<char> buffer(report.size() + 1, 'x');
    // The export answers 0 even though it has no report to give; the failure is told only by the
    // text in the buffer.
    EXPECT_EQ(BKATMVCTestReport(SIG_PVC_LOAD, buffer.data()), 0);
    EXPECT_EQ(std::string(buffer.data()), "Report Failed!")
        << "the report name is the parameter record's (empty here)";
    std::snprintf(vcParams.szReportFile, sizeof vcParams.szReportFile, "%s",
                  (files / "pvc.txt").c_str());
    // The test has to run again so that a report exists under the name just set.
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    const std::string named = File("pvc.txt");
    // The stored size plus one is enough, because reading in text mode can only make the content
    // shorter.
    buffer.assign(named.size() + 1, 'x');
    EXPECT_EQ(BKATMVCTestReport(SIG_PVC_LOAD, buffer.data()), 0);
    // The reader takes the file in text mode: each stored line end reads as a line feed.
    EXPECT_EQ(std::string(buffer.data()), std::regex_replace(named, std::regex("\r\n"), "\n"));
    // The row can be searched without OnDisk because its only line feed is the first character,
    // and the carriage return stored before it need not be part of the match.
    EXPECT_NE(named.find(Row(3, 883010, 883010, "\t\t  883010")), std::string::npos);
    // The test object is gone: a stop reaches nothing.
    EXPECT_EQ(BKATMVCTestStop(SIG_PVC_LOAD), 0);
    EXPECT_EQ(BKATMVCTestStop(12), -101);
}

class VcPortTriggerTest : public VcChassisTest {
protected:
    std::string Model() const override { return "Zeta520"; }
};

// Connection count 0 takes the card's 2048 streams at 172 cells a second each; the "Zeta-520"
// counts its port trigger, written on the rows whose received count equals it.
TEST_F(VcPortTriggerTest, EveryStreamOfTheCardAtItsShareOfTheLine) {
    vcParams.uiConnectionsPerPort = 0;
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    EXPECT_EQ(config->iResult, 0);
    const auto last = chassis_sim::AtmLinkStream(emulator->State(), 0, 0, 2047);
    ASSERT_TRUE(last.has_value());
    // 353207 / 2048 is 172.46, rounded down to 172. Over ten seconds this makes the 1720 frames
    // checked below.
    EXPECT_EQ(last->peak_cell_rate, 172u);
    // The last stream's header is 0x81F0, which is VCI 32 + 2047 = 2079.
    EXPECT_EQ(last->cell_header, 0x200u + 16 * 2047);
    for (const uint32_t c : {0u, 1u, 2047u}) {
        EXPECT_EQ(Result(c).ulTxFrames, 1720u) << c;
        EXPECT_EQ(Result(c).ulRxFrames, 1720u) << c;
        EXPECT_EQ(Result(c).ulTriggers, 1720u) << "the port's count: " << c;
    }
    const std::string report = File("PvcLoad.000");
    EXPECT_NE(report.find("Interface Type:\t\t\t\tZeta-520\r\n"), std::string::npos);
    EXPECT_NE(report.find("Total numer of PVCs:\t\t\t2048\r\n"), std::string::npos);
    // Including the line end after row 2047 shows that the table closes there and no further row
    // follows.
    EXPECT_NE(report.find(OnDisk(Row(2047, 1720, 1720, "\t\t    1720") + "\r\n")),
              std::string::npos);
    EXPECT_EQ(report.find("Statistics"), std::string::npos);
}

class VcErrorInjectionTest : public VcChassisTest {
protected:
    std::string Model() const override { return "Zeta-530"; }
    std::string ChassisText() const override {
        // This line gives card 2 the 12 ATM HEC errors that its statistics must show, beside the
        // AAL5 errors caused by the injection.
        return VcChassisTest::ChassisText() + "atm-hec 0 1 0 5 7\n";
    }
};

TEST_F(VcErrorInjectionTest, CrcErrorsOnOneConnectionArriveAsAal5Errors) {
    vcParams.ulErrorType = 1;
    // The connection number counts from 1, while the record counts from 0: 3 here is Result(2). A
    // value of 0 selects every connection, as the next test does.
    vcParams.iErrorConnection = 3;
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    EXPECT_EQ(config->iResult, 0);
    // The division comes first, as each stream's rate is a whole number: 1412830 / 4 is 353207,
    // times ten 3532070. Multiplying first would give 3532075 and miss the count.
    const uint32_t sent = 10 * (1412830 / 4);
    EXPECT_EQ(Result(1).ulRxFrames, sent);
    EXPECT_EQ(Result(2).ulTxFrames, sent);
    EXPECT_EQ(Result(2).ulRxFrames, 0u) << "sent with a CRC error";
    // A frame that arrives with an error does not count as a trigger either.
    EXPECT_EQ(Result(2).ulTriggers, 0u);
    const std::string report = File("PvcLoad.000");
    EXPECT_NE(report.find("Interface Type:\t\t\t\tZeta-530\r\n"), std::string::npos);
    EXPECT_NE(report.find("Error Type:\t  \t\t\t\t\tCRC-32 Error injected on PVC#:    3\r\n"),
              std::string::npos)
        << report;
    // Only the fixed heading goes through OnDisk. The figures line already contains its "\r\n" as
    // stored and would get a second carriage return there. The CRC count equals the frames of one
    // connection, as the other three send clean ones.
    const std::string card2 = OnDisk("\r\n\nCard#: 2's Statistics"
                                     "\n\n\t\t\tAAL5 CRC Errors\t\t\t\t\tATM HEC Errors"
                                     "\n\t\t-----------------------------------------------") +
                              BenchFormat("\r\n\t\t\t%8u\t\t\t\t\t\t\t\t%8u", sent, 12u);
    EXPECT_NE(report.find(card2), std::string::npos) << report;
    EXPECT_NE(report.find(OnDisk("\r\n\nCard#: 1's Statistics")), std::string::npos);
}

TEST_F(VcErrorInjectionTest, LengthErrorsOnEveryConnectionAreNeitherReceivedNorCrcErrors) {
    vcParams.ulErrorType = 2;
    vcParams.iErrorConnection = 0;
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    for (uint32_t c = 0; c < 4; ++c) {
        // The frames still leave the sender and count as sent; they are missing only at the
        // receiver.
        EXPECT_EQ(Result(c).ulTxFrames, 10u * (1412830 / 4)) << c;
        EXPECT_EQ(Result(c).ulRxFrames, 0u) << c;
    }
    const std::string report = File("PvcLoad.000");
    EXPECT_NE(report.find("Error Type:\t  \t\t\t\t\tLength Error injected on all PVC's\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(BenchFormat("\r\n\t\t\t%8u\t\t\t\t\t\t\t\t%8u", 0u, 12u)),
              std::string::npos)
        << "card 2 counts no CRC error: " << report;
}

class VcDs3Test : public VcChassisTest {
protected:
    std::string Model() const override { return "Zeta-500"; }
};

TEST_F(VcDs3Test, ErrorsAreInjectedOnTheOc12CardOnly) {
    // The error type is set although this card does not take it: the run must succeed and the
    // report must leave out both the error line and the statistics.
    vcParams.ulErrorType = 2;
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    EXPECT_EQ(config->iResult, 0);
    const std::string report = File("PvcLoad.000");
    EXPECT_NE(report.find("Interface Type:\t\t\t\tZeta-500\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Error Type"), std::string::npos);
    EXPECT_EQ(report.find("Statistics"), std::string::npos);
}

// Direction 3 runs every source both ways and reports each; other directions the first only.
TEST_F(VcChassisTest, EverySourceBothWaysOnlyWithDirectionThree) {
    config->iDirection = 3;
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    EXPECT_EQ(config->iResult, 0);
    std::string report = File("PvcLoad.000");
    EXPECT_NE(report.find(OnDisk(Heading(1, 2))), std::string::npos);
    EXPECT_NE(report.find(OnDisk(Heading(2, 1))), std::string::npos) << report;
    EXPECT_NE(report.find("Configuration:\t\t\t\t\tPort Pairs : Bi-Directional"),
              std::string::npos);

    // Neither this direction nor the topology below has a name of its own in the report, so the
    // configuration line uses its fallback words. The run itself goes on with the first source,
    // one way.
    config->iDirection = 5;
    config->iTopology = 2;
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    // The second run's report; .000 still holds the one for direction 3.
    report = File("PvcLoad.001");
    EXPECT_NE(report.find("Configuration:\t\t\t\t\tPatternless : Directionless"),
              std::string::npos);
    EXPECT_NE(report.find(OnDisk(Heading(1, 2))), std::string::npos);
    EXPECT_EQ(report.find("From Card#:  2"), std::string::npos);
    // Port 2 did not send: the first source's rows count only port 1's frames.
    EXPECT_NE(report.find(OnDisk(Row(0, 883010, 883010, "\t\t  883010"))), std::string::npos);
}

} // namespace

namespace {

int32_t g_runningPosts = 0;
// Starts at 1 so that a 0 can come only from a stop that was really called and accepted.
int32_t g_stopAnswer = 1;

int32_t StopInTheTrial(TestProgressStruct* progress, void* record) {
    RecordSigPost(progress, record);
    // The counter advances only on status 6 posts, because the right side is not evaluated for
    // others. Testing for exactly 3 sends the stop once, from inside the run's own callback, when
    // the trial is already under way.
    if (progress->Status == 6 && ++g_runningPosts == 3) {
        g_stopAnswer = BKATMVCTestStop(SIG_PVC_LOAD);
    }
    return 0;
}

// A stop during the trial reaches the running test: the trial is torn down without a report
// and the result word is -100; the next start runs normally.
TEST_F(VcChassisTest, AStopDuringTheTrialEndsTheRunWithoutAReport) {
    // The counter is global and must begin at 0, or the third post would not be the one that
    // matches.
    g_runningPosts = 0;
    callbacks.Progress = StopInTheTrial;
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    EXPECT_EQ(g_stopAnswer, 0);
    EXPECT_EQ(config->iResult, -100);
    EXPECT_EQ(File("PvcLoad.000"), "");
    const std::vector<int32_t> statuses = Statuses();
    // Status 11 must have been posted and status 13 must not: the trial is taken down, but the run
    // does not reach its report.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 11), statuses.end());
    EXPECT_EQ(std::find(statuses.begin(), statuses.end(), 13), statuses.end());

    callbacks.Progress = RecordSigPost;
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    // The stop does not carry over into the next start, and the -100 in the record is replaced.
    EXPECT_EQ(config->iResult, 0);
    EXPECT_EQ(Result(3).ulRxFrames, 883010u);
}

} // namespace

namespace {

class VcSecondHubTest : public VcChassisTest {
protected:
    std::string ChassisText() const override {
        // Adds a card in slot 0 of hub 1 and a connection from there, on top of the base chassis,
        // whose cards stay present.
        return VcChassisTest::ChassisText() +
               "card 1 0 S Zeta-520S 00000000\natm-pvc 1 0 0 0 1 0\n";
    }
};

// A source transmits from its own hub and slot: port 21 is hub 1, slot 0.
TEST_F(VcSecondHubTest, ASourceOnTheSecondHubSendsFromThere) {
    // The slot on the second hub is reserved here before the run uses it.
    ASSERT_EQ(HTSlotReserve(1, 0), 0);
    config->iSrcPorts[0] = 21;
    // Port entries are indexed from 0, so port 21 is entry 20.
    config->PortEntries[20].ConfigureDUT.iPortID = 21;
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    EXPECT_EQ(config->iResult, 0);
    // Stream 3 is the last of the four connections; finding it on hub 1 shows that the set-up
    // there went through to the end.
    EXPECT_TRUE(chassis_sim::AtmLinkStream(emulator->State(), 1, 0, 3).has_value());
    EXPECT_FALSE(chassis_sim::AtmLinkStream(emulator->State(), 0, 0, 0).has_value())
        << "port 1 is not in use";
    EXPECT_EQ(Result(3).ulTxFrames, 883010u);
    EXPECT_EQ(Result(3).ulRxFrames, 883010u);
    // The heading gives the slot plus one and leaves out the hub, so port 21 is printed as card 1.
    EXPECT_NE(File("PvcLoad.000").find("From Card#:  1  to Card#:  2"), std::string::npos);
}

} // namespace
