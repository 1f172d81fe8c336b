// The voice-quality tables: records become rows with whole 64-bit counts and the record's lost
// percentage, stray rows with unknown load and frame size, and the filter values.
#include "host/results/dao_voice.h"
#include "ibenchkit/voice_records.h"
#include "results_fixture.h"

namespace host_test {
namespace {

using host::CDaoVoIP;
using host::CDaoVoIPRogue;
using ibenchkit::CResultsData;
using ibenchkit::ResultKind;
using ibenchkit::VoiceResultRecord;
using ibenchkit::VoiceRogueResultRecord;

// Commit stores records through the set named as its template argument, and each test reads them
// back with a new set on the same doc and db. Times are compared as text, so SetUp fixes the zone
// to UTC.
class VoiceTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // Set, kind and the type behind the void pointers must agree, which the compiler cannot check:
    // CDaoVoIP goes with Results and VoiceResultRecord, CDaoVoIPRogue with StrayFrames and
    // VoiceRogueResultRecord.
    template <typename Set> void Commit(std::vector<void*> rows, ResultKind kind) {
        auto* block = new CResultsData(host::kVoiceTest, kind);
        block->rows = std::move(rows);
        ASSERT_TRUE(Set(doc, db).CommitRecords(block));
    }
    static VoiceResultRecord* Row(const std::string& name, int32_t time) {
        auto* r = new VoiceResultRecord;
        r->id = 1;
        r->name = name;
        r->time = time;
        r->frameSize = 64;
        r->load = 25;
        // Both counts need more than 32 bits, so a narrower step on the way to the table would
        // show up.
        r->txFrames = 5000000000ull;
        r->rxFrames = 4999999990ull;
        r->lostFrames = 10;
        // Fits the counts above: 10 lost of 5000000000 is 0.0000002 percent.
        r->lostPercent = 0.0000002;
        r->stdDeviation = 0.5;
        r->minLatency = 1;
        r->aveLatency = 2;
        r->maxLatency = 3;
        r->minPsqm = 1.5;
        r->avePsqm = 1.894;
        r->maxPsqm = 2.25;
        r->psqmDeviation = 0.125;
        return r;
    }
};

TEST_F(VoiceTest, RecordsBecomeRowsWithWholeCountsTheLostPercentageAndTheVoiceQuality) {
    Commit<CDaoVoIP>({Row("Total", 1000000000)}, ResultKind::Results);
    CDaoVoIP set(doc, db);
    set.open();
    EXPECT_EQ(set.m_TxFrames, "5000000000");
    EXPECT_EQ(set.m_RxFrames, "4999999990");
    EXPECT_EQ(set.m_LostFrames, "10");
    // The field keeps the tiny percentage, while the cell text of the same column, checked below,
    // rounds it to "0.000".
    EXPECT_DOUBLE_EQ(set.m_PCLost, 0.0000002);
    EXPECT_EQ(set.m_AveLatency, 2);
    // The voice-quality estimate in its four columns.
    EXPECT_EQ(set.m_MinPSQM, 1.5);
    // Compared exactly, so the value must come back as the same double and not rounded on its way
    // through the table.
    EXPECT_EQ(set.m_AvePSQM, 1.894);
    EXPECT_EQ(set.m_MaxPSQM, 2.25);
    EXPECT_EQ(set.m_PSQMStd, 0.125);
    EXPECT_EQ(set.GetLoad(), 25);
    EXPECT_EQ(set.GetCellText(8), "0.000");
    // The sixteen columns are 0 to 15; an index past the end gives an empty text.
    EXPECT_EQ(set.GetCellText(16), "");
}

// The results view's detail grid shows the table's sixteen columns under their names, a total
// row highlighted and a flow's row plain.
TEST_F(VoiceTest, TheDetailGridShowsEveryColumnAndHighlightsTheTotal) {
    VoiceResultRecord* total = Row("Total", 1000000000);
    // Type 0 is the total and type 2 a single flow.
    total->type = 0;
    VoiceResultRecord* flow = Row("Flow 1", 1000000000);
    flow->type = 2;
    // Differs from the total's 2, so the row check below cannot pass on the wrong record.
    flow->aveLatency = 40;
    Commit<CDaoVoIP>({total, flow}, ResultKind::Results);
    CDaoVoIP set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.InitDetailGrid(grid));
    int32_t last = 0;
    ASSERT_TRUE(set.FillDetailRows(&grid, 0, host::kDetailPageRows, &last));
    // Two records fill grid rows 1 and 2 under the heading row 0, and last reports the final row
    // filled.
    EXPECT_EQ(last, 2);
    // The grid's count leaves out column 0: sixteen columns give 15, and the loops below still run
    // from 0 to 15.
    EXPECT_EQ(grid.colCount(), host::kVoiceColumns - 1);
    const std::vector<std::string> headings = {
        "Name",       "Time",         "FrameSize", "Load",       "TxFrames",   "RxFrames",
        "LostFrames", "StdDeviation", "PCLost",    "MinLatency", "AveLatency", "MaxLatency",
        "MinPSQM",    "AvePSQM",      "MaxPSQM",   "PSQMStd"};
    for (int32_t c = 0; c < host::kVoiceColumns; ++c) {
        EXPECT_EQ(grid.value(0, c), headings[size_t(c)]) << c;
    }
    // Load is shown with five decimals, the other fractions with three, and frame counts as whole
    // numbers.
    const std::vector<std::string> flowRow = {"Flow 1",     "09/09/01 01:46:40",
                                              "64",         "25.00000",
                                              "5000000000", "4999999990",
                                              "10",         "0.500",
                                              "0.000",      "1.000",
                                              "40.000",     "3.000",
                                              "1.500",      "1.894",
                                              "2.250",      "0.125"};
    for (int32_t c = 0; c < host::kVoiceColumns; ++c) {
        EXPECT_EQ(grid.value(2, c), flowRow[size_t(c)]) << c;
    }
    EXPECT_EQ(grid.value(1, 0), "Total");
    EXPECT_EQ(grid.style(1, 1).styleType, tbxui::kStyleHighlight);
    EXPECT_NE(grid.style(2, 1).styleType, tbxui::kStyleHighlight);
}

TEST_F(VoiceTest, StrayRowsStoreUnknownLoadAndFrameSizeAsMinusOne) {
    auto* known = new VoiceRogueResultRecord;
    // Zero is a real load and frame size here. The second record leaves both at their defaults,
    // which must be stored as -1.
    known->load = 0;
    known->frameSize = 0;
    // 2 to the power of 32, the first count that a 32-bit field would turn into 0.
    known->rxFrames = 4294967296ull;
    auto* unknown = new VoiceRogueResultRecord;
    unknown->aveLatency = 7;
    Commit<CDaoVoIPRogue>({known, unknown}, ResultKind::StrayFrames);
    CDaoVoIPRogue set(doc, db);
    set.open();
    EXPECT_EQ(set.m_Load, 0);
    EXPECT_EQ(set.m_FrameSize, 0);
    EXPECT_EQ(set.m_RxFrames, "4294967296");
    set.moveNext();
    EXPECT_EQ(set.m_Load, -1);
    EXPECT_EQ(set.m_FrameSize, -1);
    EXPECT_EQ(set.m_AveLatency, 7);
}

TEST_F(VoiceTest, FilterValuesAreDistinctTextsOfNameTimeAndFrameSize) {
    // The third time is 60 seconds later, so it adds 01:47:40 as a second choice, while its
    // repeated name adds none.
    Commit<CDaoVoIP>({Row("Total", 1000000000), Row("Flow", 1000000000), Row("Total", 1000000060)},
                     ResultKind::Results);
    CDaoVoIP set(doc, db);
    host::FilterMap times;
    set.FillFilterMap("Time", times);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_TRUE(times.contains("09/09/01 01:46:40"));
    EXPECT_TRUE(times.contains("09/09/01 01:47:40"));
    host::FilterMap names;
    set.FillFilterMap("Name", names);
    EXPECT_EQ(names.size(), 2u);
    host::FilterMap loads;
    set.FillFilterMap("Load", loads);
    // This table offers no choices for the load and leaves the map empty.
    EXPECT_TRUE(loads.empty());
}

TEST_F(VoiceTest, StrayTableIsCreatedOnce) {
    // The table already exists in the test database, so it has to go before the first CreateTable
    // can succeed.
    db.execute("DROP TABLE [tblVoIPRogue]");
    CDaoVoIPRogue set(doc, db);
    ASSERT_TRUE(set.CreateTable(db));
    set.open();
    EXPECT_EQ(set.fieldCount(), host::kVoiceRogueFields);
    // Closed again before CreateTable is called a second time on the same set.
    set.close();
    // The answer must be queued first, because the next CreateTable finds the table, asks the user
    // while it runs and returns false.
    prompt.answer(tbxui::IDOK);
    EXPECT_FALSE(set.CreateTable(db));
    // One question in all, so the successful first creation asked nothing.
    EXPECT_EQ(prompt.asked.size(), 1u);
}

} // namespace
} // namespace host_test
