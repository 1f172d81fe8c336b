// The test sheets of the results workbook: the heading of a run, the parameter block and the
// step results per pair and direction.
#include "benchgui/results/results_sheets.h"
#include "benchgui/results/results_window.h"

#include <gtest/gtest.h>

#include <string>

namespace benchgui {
namespace {

class SheetsTest : public ::testing::Test {
protected:
    // Gives every test the same rates, 10 to 100 in steps of 10, and three custom sizes. Test
    // numbers start at 1, so both loops do too.
    SheetsTest() {
        ports = {PortInfo{0, 0, 0, 3, 1, "Delta-110", 0},   PortInfo{0, 1, 0, 3, 1, "Delta-110", 0},
                 PortInfo{0, 2, 0, 8, 1, "Delta-180", 0},   PortInfo{0, 3, 0, 9, 1, "Zeta-520", 0},
                 PortInfo{0, 4, 0, 10, 1, "Lambda-700", 0}, PortInfo{0, 5, 0, 9, 1, "Zeta-999", 0}};
        for (int32_t t = 1; t <= kTestTypes; ++t) {
            data.TestInitialRate[size_t(t)] = 10;
            data.TestStepPercent[size_t(t)] = 10;
            data.TestMaxRate[size_t(t)] = 100;
        }
        data.UseCustomSizes = kTrue;
        data.CustomNumberSizes = 3;
        for (int32_t t = 1; t <= kTestTypes; ++t) {
            data.customTable(t)[0] = {64, 100, 1, 100, 10, 1, 0};
            data.customTable(t)[1] = {128, 100, 1, 100, 10, 1, 0};
            data.customTable(t)[2] = {256, 100, 1, 100, 10, 1, 0};
        }
    }
    // `count` pairs between 100 Mb/s ports 1 and 2.
    void pairs(int32_t count) {
        // Replaces the whole block, so results set on earlier pairs are gone.
        data.Pairs = std::make_unique<PairBlock>(count);
        data.PairCount = count;
        for (int32_t i = 0; i < count; ++i) {
            PortPairStruct& p = data.Pairs->at(i);
            p.TxPort.iType = p.RxPort.iType = 3;
            p.TxPort.iSpeedLevel = p.RxPort.iSpeedLevel = 1;
            // Index 1 shows in the headings as (01,01,01) and index 2 as (01,02,01).
            p.TxPort.iPortIndex = 1;
            p.RxPort.iPortIndex = 2;
        }
    }
    // Reads the sheet of the current TestType and leaves it on show. Checks that ask the book
    // directly, such as lastRow(), rely on that.
    std::string at(int32_t row, int32_t col) {
        book().setCurrentSheet(data.TestType);
        return book().textAt(row, col);
    }
    std::string row8(int32_t from, int32_t to) {
        std::string out;
        for (int32_t c = from; c <= to; ++c) {
            out += at(8, c) + "|";
        }
        return out;
    }
    void heading(int32_t test) {
        data.TestType = test;
        ConfigSheetHeading(data.setup(), data.ports(), data.run(), ports, book());
    }
    tbxui::Workbook& book() { return window.book(); }

    ModuleData data;
    PortInfoList ports;
    // Declared after `data` and `ports`, so it is built after them and destroyed before them. The
    // constructor's body fills `ports` later still; the callback hands out the list as it is when
    // called.
    ResultsWindow window{data, [this] { return ports; }};
};

TEST_F(SheetsTest, ThroughputHeadingWithCustomSizes) {
    pairs(2);
    heading(kThroughput);
    EXPECT_EQ(row8(1, 5), "Frame Size|Passed Rate(%)|(01,01,01) to (01,02,01) (pks/sec)|"
                          "(01,01,01) to (01,02,01) (pks/sec)|Total|");
    EXPECT_EQ(at(9, 3), "100M -100M ");
    EXPECT_EQ(at(2, 6), "Throughput Test");
    // Sizes begin in row 10, one row for each custom size, so three sizes end in row 12.
    EXPECT_EQ(at(10, 1), "64");
    EXPECT_EQ(at(12, 1), "256");
    EXPECT_EQ(at(10, 2), "");
    EXPECT_EQ(book().lastCol(), 11);
    // The sheet ends 9 rows below the last size: 12 + 9.
    EXPECT_EQ(book().lastRow(), 21);
    EXPECT_EQ(book().formatAt(13, 1), "###.##");
    EXPECT_EQ(book().formatAt(21, 2), "###.##");

    // With both flags set each pair takes two columns, 3 to 6 for two pairs, and the total moves
    // to 7.
    data.TestParams.Bidirection = 1;
    data.BidirectionalRun = kTrue;
    heading(kThroughput);
    EXPECT_EQ(at(8, 7), "Total");
    EXPECT_EQ(at(7, 1), "");
    // Without BidirectionalRun each pair is back to one column, the total returns to 5, and row 7
    // carries the note.
    data.BidirectionalRun = kFalse;
    heading(kThroughput);
    EXPECT_EQ(at(8, 5), "Total");
    EXPECT_EQ(at(7, 1), "** Measure on one receiving card only");
}

TEST_F(SheetsTest, LatencyAndBackToBackColumns) {
    pairs(3);
    heading(kLatency);
    EXPECT_EQ(at(8, 5), "(01,01,01) to (01,02,01) (us)-CT");
    EXPECT_EQ(at(8, 6), "Average (CT)");
    // Columns 7 to 10 stay blank until store-and-forward is asked for; then three pairs fill 7 to
    // 9 and their average goes in 10.
    EXPECT_EQ(row8(7, 10), "||||");
    EXPECT_EQ(book().lastCol(), 11);
    data.TestParams.ShowStoreForwardLatency = 1;
    heading(kLatency);
    EXPECT_EQ(at(8, 7), "(01,01,01) to (01,02,01) (us)-S&F");
    EXPECT_EQ(at(8, 10), "Average (S&F)");

    pairs(1);
    // This test does not set BidirectionalRun: for back to back, Bidirection brings the reverse
    // column, with the two ports swapped in its heading.
    data.TestParams.Bidirection = 1;
    heading(kBack2Back);
    EXPECT_EQ(at(8, 3), "(01,01,01) to (01,02,01)    Burst Size (frames)");
    EXPECT_EQ(at(8, 4), "(01,02,01) to (01,01,01) (frames)");
    EXPECT_EQ(at(7, 1), "Bi-directional test");
    EXPECT_EQ(at(2, 6), "Back to Back Test");
}

TEST_F(SheetsTest, RangeRowsAndEmptyCustomTables) {
    pairs(1);
    data.UseCustomSizes = kFalse;
    data.MinPacketSize = 64;
    data.MaxPacketSize = 1518;
    data.StepPacketSize = 100;
    heading(kLatency);
    EXPECT_EQ(at(10, 1), "64");
    EXPECT_EQ(at(10, 2), "10.00");
    // Each size has ten rows, one for each rate from 10 to 100, so 64 takes rows 10 to 19 and 164
    // starts in row 20.
    EXPECT_EQ(at(19, 2), "100.00");
    EXPECT_EQ(at(20, 1), "164");
    // The sizes are 64 to 1464, fifteen in all, since another step would pass 1518. 15 times 10
    // rows end in row 159, and 9 more give 168.
    EXPECT_EQ(at(159, 1), "1464");
    EXPECT_EQ(book().lastRow(), 168);
    data.UseCustomSizes = kTrue;
    data.CustomNumberSizes = 0;
    heading(kLatency);
    // No sizes means no rows after row 9, and the same 9 rows below give 18.
    EXPECT_EQ(book().lastRow(), 18);
}

TEST_F(SheetsTest, PortAttributes) {
    struct Case {
        int16_t type, speed, index;
        const char* text;
    };
    data.portRow(5)->FR.Line.ulSpeed = 1536000;
    // A speed level has its meaning within its type: level 0 is 10M for type 3 but 4M for type 4.
    // For type 9 the port's name in the list decides, so index 4 gives 155M and index 6, a name
    // not known, gives "Unknown". Type 10 takes the line speed set above, and type 7 has no text.
    const Case cases[] = {
        {1, 2, 1, "10M "},    {3, 0, 1, "10M "},     {3, 1, 1, "100M "}, {4, 0, 1, "4M "},
        {4, 1, 1, "16M "},    {8, 0, 3, "10 M "},    {8, 2, 3, "1GB "},  {9, 0, 4, "155M"},
        {9, 0, 6, "Unknown"}, {10, 0, 5, "1536.0K"}, {7, 0, 1, ""},
    };
    for (const Case& c : cases) {
        PortStructure p{};
        p.iType = c.type;
        p.iSpeedLevel = c.speed;
        p.iPortIndex = c.index;
        EXPECT_EQ(PortAttributeText(data.ports(), ports, p), c.text) << c.type << " " << c.speed;
    }
}

TEST_F(SheetsTest, ParameterBlock) {
    // The smallest size is in the second entry, so the 64 and 1518 expected below cannot come from
    // taking the first and last entries blindly.
    data.customTable(kThroughput)[0].FrameSize = 128;
    data.customTable(kThroughput)[1].FrameSize = 64;
    data.customTable(kThroughput)[2].FrameSize = 1518;
    pairs(1);
    data.TestType = kThroughput;
    WriteSheetParameters(data.setup(), data.ports(), book());
    EXPECT_EQ(at(4, 5), "64");
    EXPECT_EQ(at(5, 5), "1518");
    EXPECT_EQ(at(6, 5), "Custom");
    EXPECT_EQ(at(7, 9), "Uni-directional");
    data.UseCustomSizes = kFalse;
    data.TestAcceptableLoss = 0.5;
    WriteSheetParameters(data.setup(), data.ports(), book());
    EXPECT_EQ(at(5, 8), "Acceptable Loss (%):");
    EXPECT_EQ(at(5, 9), "0.50");
    // The same two cells change with the test: row 5 names the acceptable loss for throughput and
    // the step rate for latency.
    data.TestType = kLatency;
    WriteSheetParameters(data.setup(), data.ports(), book());
    EXPECT_EQ(at(5, 8), "Step Rate:");
    EXPECT_EQ(at(6, 9), "None");
}

TEST_F(SheetsTest, StepResultsPerPairAndDirection) {
    pairs(2);
    for (int32_t i = 0; i < 2; ++i) {
        PortPairStruct& p = data.Pairs->at(i);
        // The four rates, 1000 and 2000 sent one way, 10 and 20 the other, differ so that a
        // swapped column shows up.
        p.TxPort.ThroughputRate = 1000 * (i + 1);
        p.RxPort.ThroughputRate = 10 * (i + 1);
        p.TxPort.ThroughputTotalPercent = 67.2;
    }
    data.TestType = kThroughput;
    data.TestParams.Bidirection = 1;
    data.BidirectionalRun = kTrue;
    WriteStepResults(data.setup(), data.ports(), data.run(), book(), 10, 3);
    EXPECT_EQ(at(10, 2), "67.20");
    EXPECT_EQ(at(10, 3), "1000");
    EXPECT_EQ(at(10, 4), "10");
    EXPECT_EQ(at(10, 6), "20");
    // Both directions of both pairs are added: 1000 + 10 + 2000 + 20.
    EXPECT_EQ(at(10, 7), "3030");

    for (int32_t i = 0; i < 2; ++i) {
        PortPairStruct& p = data.Pairs->at(i);
        p.TxPort.FrameLossPercent = 1.0 + i;
        p.RxPort.FrameLossPercent = 3.0 + i;
    }
    data.TestType = kFrameLoss;
    WriteStepResults(data.setup(), data.ports(), data.run(), book(), 10, 3);
    EXPECT_EQ(at(10, 4), "3.000");
    // Frame loss has an average where throughput has a sum: (1 + 3 + 2 + 4) / 4.
    EXPECT_EQ(at(10, 7), "2.500");

    for (int32_t i = 0; i < 2; ++i) {
        PortPairStruct& p = data.Pairs->at(i);
        p.TxPort.LatencyCutThrough = 140.0 + i;
        // Store-and-forward latency is held in tenths, so 123 and 125 are written as 12.3 and
        // 12.5.
        p.TxPort.LatencyStoreForward = 123 + 2 * int32_t(i);
    }
    data.TestType = kLatency;
    data.TestParams.ShowStoreForwardLatency = 1;
    WriteStepResults(data.setup(), data.ports(), data.run(), book(), 10, 3);
    EXPECT_EQ(at(10, 3), "140.0");
    // Latency takes one column per pair even with Bidirection still set: 3 and 4 for cut-through
    // with the average in 5, then the same again in 6 to 8 for store-and-forward.
    EXPECT_EQ(at(10, 5), "140.5");
    EXPECT_EQ(at(10, 6), "12.3");
    EXPECT_EQ(at(10, 7), "12.5");
    EXPECT_EQ(at(10, 8), "12.4");
}

} // namespace
} // namespace benchgui
