// The back-to-back search against two 100 Mbit/s ports wired through an emulated device of
// limited capacity and buffer: the largest burst forwarded without loss, the number of
// repetitions the bisection needs, and the results stored in the caller's port records.
#include "bench_test_support.h"
#include "classic/back_to_back_test.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "chassis_emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace benchlib;

// The progress records of a run, in the order posted. Tests that read them clear the list first,
// since other tests append to it without clearing.
std::vector<TestProgressStruct> g_searchPosts;

// Stores a copy of each record, so a test can search the whole sequence after the run has ended.
int32_t RecordSearchPost(TestProgressStruct* progress) {
    g_searchPosts.push_back(*progress);
    return 0;
}

// The HTML report of that run, written on Monday 5 January 2026 at 08:30:15.
const std::string kHtml =
    "<HTML><HEAD><TITLE>Tarnbox - Back to Back Test</TITLE></HEAD><BODY>\r\r\n"
    "<TABLE BORDER=1 CELLPADDING=1 CELLSPACING=1 WIDTH=100% ALIGN=CENTER>\r\r\n"
    "<TR ALIGN=CENTER><TH>Test Comment:</TH><TD></TD></TR>\r\r\n"
    "</TABLE><BR>\r\r\n"
    "\r\r\n"
    "<TABLE BORDER=1 CELLPADDING=1 CELLSPACING=1 WIDTH=100% ALIGN=CENTER>\r\r\n"
    "<TR><TH>Vendor Name:</TH><TD></TD></TR>\r\r\n"
    "<TR><TH>Product Name:</TH><TD></TD></TR>\r\r\n"
    "<TR><TH>Software Version:</TH><TD></TD></TR>\r\r\n"
    "<TR><TH>Test Configuration:</TH><TD></TD></TR>\r\r\n"
    "<TR><TH>Date Tested:</TH><TD>Mon Jan  5 08:30:15 2026\r\n"
    "</TD></TR>\r\r\n"
    "<TR><TH>Library Version:</TH><TD>3.51-1</TD></TR>\r\r\n"
    "<TR><TH>Firmware Version:</TH><TD>6.40.050.0 - Active</TD></TR>\r\r\n"
    "<TR><TH>Serial Number:</TH><TD>00012345</TD></TR>\r\r\n"
    "<BR><TABLE BORDER=1 CELLPADDING=1 CELLSPACING=1 WIDTH=100% ALIGN=CENTER>\r\r\n"
    "<TR ALIGN=CENTER><TH>Test duration (seconds):</TH><TD>1</TD><TH>Number of "
    "pairs:</TH><TD>1</TD>\r\r\n"
    "<TH>Mode:</TH><TD>Uni-directional</TD></TR>\r\r\n"
    "</TABLE><BR>\r\r\n"
    "<TABLE BORDER=1 CELLPADDING=1 CELLSPACING=1 WIDTH=100% ALIGN=CENTER>\r\r\n"
    "<TR><TH>Back to Back Measurements</TH></TR></TABLE><BR>\r\r\n"
    "<TABLE BORDER=1 CELLPADDING=1 CELLSPACING=1 WIDTH=100% ALIGN=CENTER>\r\r\n"
    "<TR><TH>Frame Size</TH><TH>Rate Tested(%)</TH>\r\r\n"
    "<TH>( 1, 1, 1) to ( 1, 2, 1) Burst Size (frames)</TH>\r\r\n"
    "<TH>Total</TH></TR>\r\r\n"
    "<TR><TH></TH><TH></TH>\r\r\n"
    "<TH>100M-100M</TH>\r\r\n"
    "</TR>\r\r\n"
    "<TR ALIGN=CENTER><TD>64</TD><TD>100.00</TD><TD>304</TD><TD>304</TD></TR>\r\r\n"
    "</TABLE></BODY></HTML>";

// Answers each message box with "ignore" and keeps no trace of it. A test that has to see the
// messages passes RecordIgnore instead.
int32_t Ignore(char*) { return kAnswerIgnore; }

// Builds the configuration of two Ethernet cards joined by one device. Start(64) ends the text
// with "capacity 100000 buffer 64"; the capacity is in frames a second, the buffer in frames.
std::string DeviceChassis(int32_t buffer, int32_t capacity = 100000) {
    return "controller TBX-40CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
           "card 0 0 F Eta660    00000100\ncard 0 1 F Eta660    00000100\n"
           "dut 0 0 0 0 1 0 capacity " +
           std::to_string(capacity) + " buffer " + std::to_string(buffer) + "\n";
}

// The summary of the 100-frame buffer, as stored in text mode (every "\r\n" written becomes
// CR CR LF; the date's own line feed becomes CR LF).
const std::string kReport =
    "Varnholt Davodedizovize - Tarnbox Back-to-back Test Results\r\r\n\r\r\n"
    "             Vendor Name: \r\r\n"
    "            Product Name: \r\r\n"
    "        Software Version: \r\r\n"
    "         Library Version: 3.51-1\r\r\n"
    "        Firmware Version: 6.40.050.0 - Active\r\r\n"
    "           Serial Number: 00012345\r\r\n"
    "Back-to-back test length: 1 second\r\r\n"
    "              Average of: 1 trial\r\r\n"
    "       Port pairs active: 1\r\r\n"
    "                    Mode: Uni-directional\r\r\n"
    "                    Date: Mon Jan  5 08:30:15 2026\r\n\r\r\n"
    "\r\r\n\r\r\n"
    "Port-Pair Back-to-back\r\r\n"
    "======================================\r\r\n\r\r\n"
    "Frame size                              64\r\r\n"
    "100Mb offered                          304\r\r\n"
    "Burst Seconds                       0.0020\r\r\n"
    "Offered %                           100.00\r\r\n"
    "------------------------------------------\r\r\n"
    "(01,01,01) to (01,02,01)               304\r\r\n"
    "\r\r\n\r\r\n"
    "Back-to-back SUMMARY: Total Port-Pairs\r\r\n"
    "======================================\r\r\n"
    "\r\r\n\r\r\n"
    "Frame size                              64\r\r\n"
    "----------------------------------------------\r\r\n"
    "Frames Rcv'd                           304\r\r\n";

// The data file of the same run: its head, the header block and the line of the frame size.
const std::string kData = "========    BACK TO BACK MEASUREMENTS (1 seconds)   ========\r\r\n"
                          "\r\r\n"
                          "Vendor Name: \r\r\n"
                          "Product Name: \r\r\n"
                          "Software Version: \r\r\n"
                          "Test Configuration: \r\r\n"
                          "Protocol:\r\r\n"
                          "Date Tested: Mon Jan  5 08:30:15 2026\r\n\r\r\n"
                          "Library Version: 3.51-1\r\r\n"
                          "Firmware Version: 6.40.050.0 - Active\r\r\n"
                          "Serial Number: 00012345\r\r\n"
                          "\r\r\n\r\r\n"
                          "  FrameSize     FrameReceived(in one burst)\r\r\n"
                          "        64             304\r\r\n";

// The run log of the same run: per repetition its header, the counter lines of the sender and
// the receiver, and the note of a failed repetition, down to the 304-frame burst.
const std::string kLog =
    "\r\r\n"
    "Trial: 1  Rep: 1  Frame Size: 64  Trial Duration(sec):1.00\r\r\n"
    "1,1,1,\t0,148810,\t0,0,0,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "1,2,1,\t100100,0,\t0,100100,6406400,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 2  Frame Size: 64  Trial Duration(sec):0.50\r\r\n"
    "1,1,1,\t0,74405,\t0,0,0,0,0,0,0\tG:96, R:74405, B:74405\r\r\n"
    "1,2,1,\t50100,0,\t0,50100,3206400,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 3  Frame Size: 64  Trial Duration(sec):0.25\r\r\n"
    "1,1,1,\t0,37202,\t0,0,0,0,0,0,0\tG:96, R:37202, B:37202\r\r\n"
    "1,2,1,\t25099,0,\t0,25099,1606336,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 4  Frame Size: 64  Trial Duration(sec):0.12\r\r\n"
    "1,1,1,\t0,18601,\t0,0,0,0,0,0,0\tG:96, R:18601, B:18601\r\r\n"
    "1,2,1,\t12599,0,\t0,12599,806336,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 5  Frame Size: 64  Trial Duration(sec):0.06\r\r\n"
    "1,1,1,\t0,9300,\t0,0,0,0,0,0,0\tG:96, R:9300, B:9300\r\r\n"
    "1,2,1,\t6349,0,\t0,6349,406336,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 6  Frame Size: 64  Trial Duration(sec):0.03\r\r\n"
    "1,1,1,\t0,4650,\t0,0,0,0,0,0,0\tG:96, R:4650, B:4650\r\r\n"
    "1,2,1,\t3224,0,\t0,3224,206336,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 7  Frame Size: 64  Trial Duration(sec):0.01\r\r\n"
    "1,1,1,\t0,2325,\t0,0,0,0,0,0,0\tG:96, R:2325, B:2325\r\r\n"
    "1,2,1,\t1662,0,\t0,1662,106368,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 8  Frame Size: 64  Trial Duration(sec):0.01\r\r\n"
    "1,1,1,\t0,1162,\t0,0,0,0,0,0,0\tG:96, R:1162, B:1162\r\r\n"
    "1,2,1,\t880,0,\t0,880,56320,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 9  Frame Size: 64  Trial Duration(sec):0.00\r\r\n"
    "1,1,1,\t0,581,\t0,0,0,0,0,0,0\tG:96, R:581, B:581\r\r\n"
    "1,2,1,\t490,0,\t0,490,31360,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 10  Frame Size: 64  Trial Duration(sec):0.00\r\r\n"
    "1,1,1,\t0,290,\t0,0,0,0,0,0,0\tG:96, R:290, B:290\r\r\n"
    "1,2,1,\t290,0,\t0,290,18560,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 11  Frame Size: 64  Trial Duration(sec):0.00\r\r\n"
    "1,1,1,\t0,435,\t0,0,0,0,0,0,0\tG:96, R:435, B:435\r\r\n"
    "1,2,1,\t392,0,\t0,392,25088,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 12  Frame Size: 64  Trial Duration(sec):0.00\r\r\n"
    "1,1,1,\t0,362,\t0,0,0,0,0,0,0\tG:96, R:362, B:362\r\r\n"
    "1,2,1,\t343,0,\t0,343,21952,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 13  Frame Size: 64  Trial Duration(sec):0.00\r\r\n"
    "1,1,1,\t0,326,\t0,0,0,0,0,0,0\tG:96, R:326, B:326\r\r\n"
    "1,2,1,\t319,0,\t0,319,20416,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 14  Frame Size: 64  Trial Duration(sec):0.00\r\r\n"
    "1,1,1,\t0,308,\t0,0,0,0,0,0,0\tG:96, R:308, B:308\r\r\n"
    "1,2,1,\t306,0,\t0,306,19584,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 15  Frame Size: 64  Trial Duration(sec):0.00\r\r\n"
    "1,1,1,\t0,299,\t0,0,0,0,0,0,0\tG:96, R:299, B:299\r\r\n"
    "1,2,1,\t299,0,\t0,299,19136,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 16  Frame Size: 64  Trial Duration(sec):0.00\r\r\n"
    "1,1,1,\t0,303,\t0,0,0,0,0,0,0\tG:96, R:303, B:303\r\r\n"
    "1,2,1,\t303,0,\t0,303,19392,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 17  Frame Size: 64  Trial Duration(sec):0.00\r\r\n"
    "1,1,1,\t0,305,\t0,0,0,0,0,0,0\tG:96, R:305, B:305\r\r\n"
    "1,2,1,\t304,0,\t0,304,19456,0,0,0,0\tG:96, R:148810, B:148810\r\r\n"
    "This repetition failed!\r\r\n"
    "\r\r\n"
    "Trial: 1  Rep: 18  Frame Size: 64  Trial Duration(sec):0.00\r\r\n"
    "1,1,1,\t0,304,\t0,0,0,0,0,0,0\tG:96, R:304, B:304\r\r\n"
    "1,2,1,\t304,0,\t0,304,19456,0,0,0,0\tG:96, R:148810, B:148810\r\r\n";

// A device buffer and the largest burst expected to pass it whole at the default capacity. At 64
// bytes the queue grows by 1 - 100000 / 148809.5 = 0.328 frames for each frame sent, so 100 /
// 0.328 gives 304 and 64 / 0.328 gives 195.
struct SearchRow {
    int32_t buffer;
    uint32_t burst;
};

// Starts its emulator from the test body and not from SetUp, so that one test can run through
// several devices. Each pass must then unlink, stop and reset the emulator itself before the next
// Start; TearDown takes care of what is left at the end.
class BackToBackSearchTest : public bench_test::LibraryTest {
protected:
    // Brings up the device, links to it and reserves both cards. The ASSERTs return from this
    // function alone, so the tests call it inside ASSERT_NO_FATAL_FAILURE; otherwise they would go
    // on without a chassis.
    void Start(int32_t buffer, int32_t capacity = 100000) {
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(DeviceChassis(buffer, capacity), error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        // Set before the emulator starts, so its traffic runs on virtual time from the beginning
        // and shares that time with the clocks LibraryTest installed.
        emulator->Traffic().SetClock(&manual_clock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_GE(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
        // These are the two slots that FastPair names as sender and receiver.
        for (const int32_t slot : {0, 1}) {
            ASSERT_EQ(HTSlotReserve(0, slot), 0);
        }
    }
    void TearDown() override {
        // The link goes first, while the emulator at its other end is still there.
        QVUnLinkAll();
        // Null is normal here: the tests that loop over devices reset the pointer after each pass,
        // and a Start that fails on its configuration never sets it.
        if (emulator) {
            emulator->Stop();
        }
        LibraryTest::TearDown();
    }

    // Two 100 Mb/s full-duplex ports, slot 0 to slot 1.
    static PortPairStruct FastPair() {
        // Value-initialised, so the fields not set below, the result fields among them, start as
        // zero.
        PortPairStruct pair{};
        pair.TxPort.iSlot = 0;
        pair.RxPort.iSlot = 1;
        // Both ends get the same settings; a full load of 148,810 frames a second holds for
        // 64-byte frames at this speed.
        for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
            record->iSpeedLevel = 1;
            record->iDuplexLevel = 1;
        }
        return pair;
    }
    // 64-byte frames, one one-second trial at full load, learning once; the report and the
    // run log in the test's folder.
    TestParamStruct SearchParams(const std::string& report) const {
        // The zeroed fields matter too: Bidirection stays 0, which the reports show as
        // "Uni-directional", and HTML output stays off until a test asks for it.
        TestParamStruct params{};
        params.FrameSize = 64;
        params.TrialLength = 1;
        params.NumberofTrials = 1;
        params.TestRate = 100.0;
        params.LearningMode = 1;
        params.StatusInterval = 1;
        std::snprintf(params.LogFileName, sizeof params.LogFileName, "%s",
                      (files / "run.log").c_str());
        // The name is given without an extension. The run adds its own, so "Back-to-back" turns up
        // as Back-to-back.040 for the summary and Back-to-back.ndtl for the data file.
        std::snprintf(params.ReportFileName, sizeof params.ReportFileName, "%s",
                      (files / report).c_str());
        return params;
    }

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    // Separate from the inherited workdir: the paths a test names explicitly lead here, while
    // files written to the current directory land in workdir.
    bench_test::TempDir files;
};

// Runs the search against two buffer sizes and checks the stored result, the number of repetitions
// and the summary line for both. The first row also has its four output files compared byte for
// byte.
TEST_F(BackToBackSearchTest, TheLargestLosslessBurstThroughTheDeviceIsFound) {
    for (const SearchRow& row : {SearchRow{100, 304}, SearchRow{64, 195}}) {
        SCOPED_TRACE(row.buffer);
        ASSERT_NO_FATAL_FAILURE(Start(row.buffer));
        // A fixed time makes the dated files comparable. tm_year counts from 1900 and tm_mon from
        // 0, so 126 and 0 mean January 2026, and tm_wday 1 is Monday. The time has to agree with
        // the texts above and with the HTML file's name. LibraryTest::TearDown takes the clock out
        // again.
        InstallWallClock([] {
            std::tm fixed{};
            fixed.tm_year = 126;
            fixed.tm_mon = 0;
            fixed.tm_mday = 5;
            fixed.tm_wday = 1;
            fixed.tm_hour = 8;
            fixed.tm_min = 30;
            fixed.tm_sec = 15;
            return fixed;
        });
        g_searchPosts.clear();
        PortPairStruct pair = FastPair();
        // Fills both result fields, the 8-byte double at 428 and the 4-byte count at 436, with a
        // pattern that matches no expected burst. A run that stored nothing would therefore fail
        // the comparisons below instead of meeting leftover values.
        std::memset(reinterpret_cast<uint8_t*>(&pair.TxPort) + 428, 0xEE, 12);
        TestParamStruct params = SearchParams("Back-to-back");
        params.EnableHTMLOutput = 1;
        params.NewHTMLReport = 1;
        std::snprintf(params.HTMLDirectory, sizeof params.HTMLDirectory, "%s",
                      files.path().c_str());
        std::snprintf(params.HTMLIndexFile, sizeof params.HTMLIndexFile, "index.html");
        {
            // The inner block destroys the test object before its results and files are read, so
            // whatever its destructor does is over by then.
            BenchBackToBackTest test(&pair, 1, &params, RecordSearchPost, Ignore);
            test.BenchRunTest();
        }
        double value = 0;
        int32_t count = 0;
        // The offsets are part of what is tested: callers find the results at these bytes of their
        // own record. As 428 is not a multiple of 8, memcpy is used to read the double without any
        // demand on alignment.
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(&pair.TxPort) + 428, sizeof value);
        std::memcpy(&count, reinterpret_cast<const uint8_t*>(&pair.TxPort) + 436, sizeof count);
        EXPECT_EQ(value, row.burst);
        EXPECT_EQ(count, static_cast<int32_t>(row.burst));
        // Bisection from 148,810 frames: at most floor(log2 148810) + 2 repetitions, each
        // announced once by the engine.
        int32_t repetitions = 0;
        // Counts repetitions by a text that is posted once in each, whether the burst passed or
        // failed.
        for (const TestProgressStruct& post : g_searchPosts) {
            repetitions += std::strcmp(post.Text, "Receiving test results...") == 0 ? 1 : 0;
        }
        EXPECT_GT(repetitions, 1);
        // The bound is 17 + 2 = 19, as 148,810 lies between 2^17 and 2^18. With the 100-frame
        // buffer the search takes 18: it halves from 148,810 down to 290, the first burst to pass,
        // then closes in between the largest passed and the smallest failed burst with 435, 362,
        // 326, 308, 299, 303, 305 and 304.
        EXPECT_LE(repetitions, static_cast<int32_t>(std::floor(std::log2(148810.0))) + 2);
        // Calling back() on an empty vector is undefined, so an empty list has to end the test
        // here.
        ASSERT_FALSE(g_searchPosts.empty());
        EXPECT_STREQ(g_searchPosts.back().Text, "Ready");
        const std::string report = bench_test::FileBytes(files / "Back-to-back.040");
        // The number is right-aligned in its column. The seven extra spaces fit a burst of three
        // digits, which both rows have; a row with a longer or shorter result would need other
        // padding.
        EXPECT_NE(report.find("(01,01,01) to (01,02,01)        " + std::string(7, ' ') +
                              std::to_string(row.burst) + "\r\r\n"),
                  std::string::npos)
            << report;
        // The expected texts hold the numbers of the 304-frame result, so the other row is judged
        // by its summary line alone. This row runs first, while the folder holds no output of
        // another run.
        if (row.buffer == 100) {
            EXPECT_EQ(report, kReport);
            EXPECT_EQ(bench_test::FileBytes(files / "run.log"), kLog);
            EXPECT_EQ(bench_test::FileBytes(files / "Back-to-back.ndtl"), kData);
            // The report is named by the time stamp of the run.
            EXPECT_EQ(bench_test::FileBytes(files / "Jan 5083015.html"), kHtml);
        }
        // Clears the way for the next row: Start links and reserves anew. The reset pointer also
        // tells TearDown that there is nothing left to stop.
        QVUnLinkAll();
        emulator->Stop();
        emulator.reset();
    }
}

// The longest burst a device of capacity C frames a second and a buffer of b frames forwards
// without loss when the frames arrive at r frames a second: its queue grows by 1 - C / r a frame,
// so N (1 - C / r) <= b. A frame of s bytes takes 8 s + 160 bits at 100 Mbit/s (preamble and the
// shortest gap included), so r = 10^8 / (8 s + 160), and in whole numbers
// N (10^8 - (8 s + 160) C) <= 10^8 b.
uint32_t LosslessLimit(int64_t capacity, int64_t buffer, int64_t frameSize) {
    // 64-bit arithmetic is needed: a buffer of 2000 frames already makes the product below 2 ×
    // 10^11.
    constexpr int64_t kBitsPerSecond = 100000000;
    // For 64 bytes this is 672 bits, for 1518 bytes 12,304.
    const int64_t bitsPerFrame = 8 * frameSize + 160;
    // The division drops the fraction, which is right for whole frames: capacity 100,000 and
    // buffer 100 give 10^10 / 32,800,000 = 304.9, so 304. The divisor must stay positive, so the
    // capacity has to lie below the rate at which frames arrive; at 64 bytes the highest usable
    // value is 148,809.
    return static_cast<uint32_t>(kBitsPerSecond * buffer /
                                 (kBitsPerSecond - bitsPerFrame * capacity));
}

// Compares the search with the formula above over slow and fast devices, small and large buffers
// and two frame sizes. The expected limits run from 0 to 78,125 frames, so in each row the first
// burst, a full second at full load, is too long and the search has to come down.
TEST_F(BackToBackSearchTest, TheResultIsTheLosslessLimitOfEveryDevice) {
    struct Device {
        int32_t capacity;
        int32_t buffer;
        // Rows that give two values are tested with 64-byte frames.
        int16_t frameSize = 64;
    };
    // The 1518-byte rows halve from 8127 frames down to 3 and then to 1: a device that forwards
    // 2 frames whole must not be settled on 1 once 1 passed.
    const Device devices[] = {{100000, 100},   {90000, 48},     {110000, 150},   {145000, 2000},
                              {10000, 5},      {13000, 1000},   {10000, 1},      {75000, 1},
                              {120000, 300},   {60000, 0},      {140000, 900},   {21000, 64},
                              {4500, 1, 1518}, {5000, 1, 1518}, {3000, 2, 1518}, {7000, 10, 1518},
                              {2000, 0, 1518}};
    for (const Device& device : devices) {
        // Two kinds of row sit at the edge. Capacity 5000 with buffer 1 at 1518 bytes gives 10^8 /
        // 38,480,000 = 2.6, so 2: a burst of 3 fails and 1 passes, and 2 has still to be tried. A
        // buffer of 0 gives a limit of 0, which means that not even a single frame counts as
        // passed.
        const uint32_t limit = LosslessLimit(device.capacity, device.buffer, device.frameSize);
        SCOPED_TRACE(testing::Message()
                     << "capacity " << device.capacity << " buffer " << device.buffer
                     << " frame size " << device.frameSize << " limit " << limit);
        ASSERT_NO_FATAL_FAILURE(Start(device.buffer, device.capacity));
        PortPairStruct pair = FastPair();
        TestParamStruct params = SearchParams("b2b");
        // Replaces the 64 bytes set by SearchParams; LosslessLimit was given the same size, and
        // the two must agree.
        params.FrameSize = device.frameSize;
        {
            BenchBackToBackTest test(&pair, 1, &params, RecordSearchPost, Ignore);
            test.BenchRunTest();
        }
        int32_t count = -1;
        std::memcpy(&count, reinterpret_cast<const uint8_t*>(&pair.TxPort) + 436, sizeof count);
        EXPECT_EQ(count, static_cast<int32_t>(limit));
        // Each device gets an emulator of its own, so neither counters nor queued frames carry
        // over to the next row.
        QVUnLinkAll();
        emulator->Stop();
        emulator.reset();
    }
}

// Runs the search by its type number and not by building the test object here, then checks what a
// calling program sees: the return value, the stored count, the progress posts, the report's name
// and the log.
TEST_F(BackToBackSearchTest, TypeFourRunsTheTestThroughTheEntryPoint) {
    ASSERT_NO_FATAL_FAILURE(Start(100));
    // Registration comes before the entry point is called with this type.
    BenchRegisterBackToBack();
    PortPairStruct pair = FastPair();
    TestParamStruct params = SearchParams("b2b");
    g_searchPosts.clear();
    EXPECT_EQ(DE1242RaduRezur(BENCH_BACK_TO_BACK, &pair, 1, &params, RecordSearchPost, Ignore), 1);
    int32_t count = 0;
    std::memcpy(&count, reinterpret_cast<const uint8_t*>(&pair.TxPort) + 436, sizeof count);
    // The same answer as the direct run gives for a buffer of 100 frames.
    EXPECT_EQ(count, 304);
    ASSERT_FALSE(g_searchPosts.empty());
    // The posts are checked as a sequence: the first announces the setup and the kind of test, the
    // last reports the end.
    EXPECT_EQ(g_searchPosts.front().Status, kStatusSetup);
    EXPECT_STREQ(g_searchPosts.front().Data, "Back-to-back :: 1 to 1 test");
    // The setup text for the pair may stand anywhere in the sequence. It counts from 1, so slots 0
    // and 1 appear as (1,1,1) and (1,2,1).
    EXPECT_TRUE(
        std::any_of(g_searchPosts.begin(), g_searchPosts.end(), [](const TestProgressStruct& post) {
            return post.Status == kStatusSetup &&
                   std::strcmp(post.Text, "Performing test setup for (1,1,1) and (1,2,1)...") == 0;
        }));
    EXPECT_EQ(g_searchPosts.back().Status, kStatusFinished);
    EXPECT_STREQ(g_searchPosts.back().Text, "Ready");
    char name[260] = {};
    // The name comes back with the folder and the added extension, although the parameters held
    // just "b2b".
    RE1242GetReportFilename(name);
    EXPECT_EQ(std::string(name), files / "b2b.040");
    const std::string log = bench_test::FileBytes(files / "run.log");
    // A search for one line is enough here, as the whole log is compared in the first test. The
    // first repetition lasts 1.00 second because it sends a full second's worth of frames.
    EXPECT_NE(log.find("Trial: 1  Rep: 1  Frame Size: 64  Trial Duration(sec):1.00"),
              std::string::npos)
        << log;
}

// The message texts recorded by RecordIgnore; the test clears them before its run.
std::vector<std::string> g_messages;
int32_t RecordIgnore(char* message) {
    g_messages.emplace_back(message);
    return kAnswerIgnore;
}

// With no frame sent and none received the two counts are equal, which by itself would look like a
// burst without loss. The test makes sure that such a repetition counts as failed, so the search
// goes all the way down and stores 0.
TEST_F(BackToBackSearchTest, APairWhoseSenderSentNothingIsNeverCredited) {
    ASSERT_NO_FATAL_FAILURE(Start(100));
    // The sender is stopped the instant it starts, so none of its bursts leaves the port.
    const chassis_sim::PortAddress sender{0, 0, 0};
    // The hook refers to locals of this test body, so it must not outlive them in use;
    // LibraryTest::TearDown replaces it with an empty one.
    InstallPump([&] {
        if (emulator->Traffic().IsRunning(sender)) {
            emulator->Traffic().Stop(sender);
        }
    });
    PortPairStruct pair = FastPair();
    TestParamStruct params = SearchParams("b2b");
    // Learning is off, unlike in the other tests, which leaves the trial bursts as the traffic
    // that the hook cuts short.
    params.LearningMode = 0;
    g_messages.clear();
    {
        BenchBackToBackTest test(&pair, 1, &params, RecordSearchPost, RecordIgnore);
        test.BenchRunTest();
        // Checked inside the block, because the test's own pair objects are gone once it ends.
        // From 148,810 frames the failed bursts halve through 581, 290, 145, 72, 36, 18, 9, 4 and
        // 2 to 1.
        EXPECT_EQ(test.Pairs[0]->TxPort.GetBurstCount(), 1u) << "searched down to one frame";
    }
    int32_t count = -1;
    std::memcpy(&count, reinterpret_cast<const uint8_t*>(&pair.TxPort) + 436, sizeof count);
    // The last burst tried was one frame, yet the stored result is 0, since no burst passed.
    EXPECT_EQ(count, 0);
    // Guards the index below, which needs at least one recorded message.
    ASSERT_FALSE(g_messages.empty());
    // rfind with position 0 can match at the very start alone, so this tests the beginning of the
    // message and leaves the rest of its text open.
    EXPECT_EQ(g_messages[0].rfind("Frame transmission did not complete.", 0), 0u) << g_messages[0];
}

} // namespace
