// The jumbo-frame tables: how a record becomes a row (whole 64-bit counts, rounded averages,
// the out-of-sequence count), stray rows, the imports of older result files and the repair of
// the out-of-sequence column.
#include "host/results/dao_jumbo.h"
#include "ibenchkit/jumbo_records.h"
#include "results_fixture.h"

namespace host_test {
namespace {

using host::CDaoJumbo;
using host::CDaoJumboRogue;
using ibenchkit::CResultsData;
using ibenchkit::JumboResultRecord;
using ibenchkit::JumboRogueResultRecord;
using ibenchkit::ResultKind;

// Each test puts records or an imported grid into a table through the table classes, then opens a
// recordset on the same `doc` and `db` and compares the columns row by row. The expectations take
// the rows in the order in which they were committed or stood in the grid, so a reading order that
// changed would fail most of these tests.
class JumboTest : public ResultDbTest {
protected:
    // `rows` holds untyped pointers, so the compiler can't check that the records suit `kind`:
    // JumboResultRecord goes with Results, JumboRogueResultRecord with StrayFrames. The assertions
    // need a void function, and a failed one leaves only this helper, not the test that called it.
    void Commit(std::vector<void*> rows, ResultKind kind = ResultKind::Results) {
        auto* block = new CResultsData(host::kJumboTest, kind);
        block->rows = std::move(rows);
        if (kind == ResultKind::Results) {
            ASSERT_TRUE(CDaoJumbo(doc, db).CommitRecords(block));
        } else {
            ASSERT_TRUE(CDaoJumboRogue(doc, db).CommitRecords(block));
        }
    }
    // A plain flow row (type 2) whose other fields the tests overwrite as they need. The two
    // sequence inputs are parameters because the out-of-sequence column is derived from them;
    // `inSequence` is signed so that -1 can stand for unknown.
    static JumboResultRecord* Row(uint64_t rx, int64_t inSequence) {
        auto* r = new JumboResultRecord;
        r->id = 1;
        r->name = "Flow 1";
        r->type = 2;
        r->frameSize = 9018;
        r->load = 50;
        r->txFrames = 1000;
        r->rxFrames = rx;
        r->inSequence = inSequence;
        r->time = 1000000000;
        return r;
    }
    // The grid is sized by the widest row, since port rows have only two cells; cells a shorter
    // row lacks are left unset. `rows` must not be empty, or both counts would come out as -1.
    static void Fill(tbxui::GridModel& grid, const std::vector<std::vector<std::string>>& rows) {
        size_t columns = 0;
        for (const auto& row : rows) {
            columns = std::max(columns, row.size());
        }
        // The counts leave out heading row 0 and name column 0: ten headings give a column count
        // of 9, and the cells run from 0 to 9.
        grid.setColCount(static_cast<int32_t>(columns) - 1);
        grid.setRowCount(static_cast<int32_t>(rows.size()) - 1);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                grid.setValue(static_cast<int32_t>(r), static_cast<int32_t>(c), rows[r][c]);
            }
        }
    }
};

TEST_F(JumboTest, RecordsBecomeRowsWithWholeCountsAndRoundedAverages) {
    JumboResultRecord* big = Row(0, 0);
    big->txFrames = 999999999999ull;
    big->lostFrames = 1000000000000ull;
    // 3.0625 is exact in binary, so it is a true half at the third decimal: the average must go up
    // to 3.063, while 3.0624 in the second row goes down to 3.062. The store-and-forward average
    // gets the same value to show that it is stored unrounded.
    big->aveLatency = 3.0625;
    big->sfAveLatency = 3.0625;
    big->stdDeviation = -1;
    big->rxBps = 8000;
    JumboResultRecord* down = Row(5, 0);
    down->aveLatency = 3.0624;
    down->load = -1;
    down->frameSize = -1;
    Commit({big, down});
    CDaoJumbo set(doc, db);
    set.open();
    // Counts are compared as text: these values don't fit 32 bits, and each digit must survive.
    EXPECT_EQ(set.m_TxFrames, "999999999999");
    EXPECT_EQ(set.m_RxFrames, "0");
    EXPECT_EQ(set.m_LostFrames, "1000000000000");
    EXPECT_DOUBLE_EQ(set.m_AveLatency, 3.063);
    EXPECT_DOUBLE_EQ(set.m_SFAveLatency, 3.0625);
    EXPECT_EQ(set.m_StdDeviation, -1);
    EXPECT_EQ(set.m_RxbpsL3, 8000);
    // On commit both receive-rate columns get the same figure. The layer-2 adjustment is added
    // when a row is shown, not when it is stored.
    EXPECT_EQ(set.m_RxbpsL2, set.m_RxbpsL3);
    EXPECT_EQ(set.m_FrameSize, 9018);
    set.moveNext();
    EXPECT_DOUBLE_EQ(set.m_AveLatency, 3.062);
    EXPECT_EQ(set.m_Load, -1);
    EXPECT_EQ(set.m_FrameSize, -1);
}

// A negative in-sequence count is not known: the out-of-sequence count is -1 then, never the
// received count plus one, on commit and on repair alike.
TEST_F(JumboTest, OutOfSequenceIsReceivedLessInSequenceOrUnknown) {
    // 1000 received less 990 in sequence gives 10. For 5 and -1 a plain subtraction would give 6,
    // so the expected value is -1 instead. An in-sequence count of 0 is known, and all 5 frames
    // are then out of sequence.
    struct {
        uint64_t rx;
        int64_t inSequence;
        double outOfSequence;
    } const cases[] = {{1000, 990, 10}, {5, -1, -1}, {5, 0, 5}, {0, 0, 0}};
    std::vector<void*> rows;
    // One row for each case, in the order of the table, so that the loops below can step through
    // cases and records together.
    for (const auto& c : cases) {
        rows.push_back(Row(c.rx, c.inSequence));
    }
    Commit(rows);
    {
        // The inner scope ends this recordset before the repair works on the same table.
        CDaoJumbo set(doc, db);
        set.open();
        for (const auto& c : cases) {
            ASSERT_FALSE(set.isEOF());
            EXPECT_EQ(set.m_OutOfSequence, c.outOfSequence) << c.rx << "/" << c.inSequence;
            EXPECT_EQ(set.m_InSequence, static_cast<double>(c.inSequence));
            // Spoil the column as an older program left it.
            set.edit();
            // No case expects 12345, so a row that the repair passes over can't be taken for a
            // correct one.
            set.m_OutOfSequence = 12345;
            set.SetFieldsDirty(1);
            set.update();
            set.moveNext();
        }
    }
    // The repair is called on a recordset that isn't open and must leave it closed, which is why
    // the test opens it itself before reading.
    CDaoJumbo repair(doc, db);
    ASSERT_TRUE(repair.RecomputeOutOfSequence());
    EXPECT_FALSE(repair.isOpen());
    repair.open();
    for (const auto& c : cases) {
        ASSERT_FALSE(repair.isEOF());
        EXPECT_EQ(repair.m_OutOfSequence, c.outOfSequence) << c.rx << "/" << c.inSequence;
        repair.moveNext();
    }
}

// A load or frame size of 0 is kept as a real value in the stray table; only -1 means unknown. The
// latency tests show the result table of that test turning 0 into -1.
TEST_F(JumboTest, StrayRowsKeepZeroAndStoreUnknownsAsMinusOne) {
    auto* known = new JumboRogueResultRecord;
    known->frameSize = 0;
    known->load = 0;
    known->aveLatency = 1.0005;
    known->stdDeviation = 0.25;
    known->rxFrames = 999999999999ull;
    auto* unknown = new JumboRogueResultRecord;
    unknown->frameSize = -1;
    unknown->load = -1;
    // A fully written IPv6 address has 39 characters; the destination column has to hold it uncut.
    unknown->destAddress = "FE80:0000:0000:0000:0202:B3FF:FE1E:8329";
    Commit({known, unknown}, ResultKind::StrayFrames);
    CDaoJumboRogue set(doc, db);
    set.open();
    EXPECT_EQ(set.m_Load, 0);
    EXPECT_EQ(set.m_FrameSize, 0);
    EXPECT_DOUBLE_EQ(set.m_AveLatency, 1.001);
    EXPECT_EQ(set.m_StdDeviation, 0.25);
    EXPECT_EQ(set.m_RxFrames, "999999999999");
    set.moveNext();
    EXPECT_EQ(set.m_Load, -1);
    EXPECT_EQ(set.m_FrameSize, -1);
    EXPECT_EQ(set.m_DestIP, "FE80:0000:0000:0000:0202:B3FF:FE1E:8329");
}

// The first data line names the total: the same name in any case starts the next iteration
// one test duration later; "Group" after the first character makes a group row, at the start
// a flow row; a total without a frame size takes the largest of its iteration.
TEST_F(JumboTest, ImportNumbersIterationsAndTypesRows) {
    tbxui::GridModel grid;
    // "Total" has size 0 and takes 9018, the larger of 1518 and 9018 below it. "My Group" has the
    // word after its first character and becomes type 1, "Group flow" begins with it and becomes
    // type 2. "note" has no values and gives no row. "TOTAL" matches the first name and opens
    // iteration 2, so five data lines give four rows.
    Fill(grid, {{"Name", "Size", "Load", "Tx", "Rx", "Lost", "Min", "Ave", "Max", "Std"},
                {"Total", "0", "50", "100", "90", "10", "1", "2", "3", "0.5"},
                {"My Group", "1518", "50", "50", "45", "5", "1", "2", "3", "0.5"},
                {"Group flow", "9018", "50", "50", "45", "5", "4", "5", "6", "0.7"},
                {"note", "", "", "", "", "", "", "", "", ""},
                {"TOTAL", "9018", "60", "100", "100", "0", "1", "2", "3", "0.5"}});
    CDaoJumbo set(doc, db);
    set.ImportFromGrid(grid);
    set.open();
    struct {
        const char* name;
        int32_t type;
        int32_t id;
        int32_t frameSize;
        const char* rx;
        double average;
    } const expected[] = {{"Total", 0, 1, 9018, "90", 2},
                          {"My Group", 1, 1, 1518, "45", 2},
                          {"Group flow", 2, 1, 9018, "45", 5},
                          {"TOTAL", 0, 2, 9018, "100", 2}};
    for (const auto& e : expected) {
        ASSERT_FALSE(set.isEOF()) << e.name;
        EXPECT_EQ(set.m_Name, e.name);
        EXPECT_EQ(set.m_Type, e.type);
        EXPECT_EQ(set.m_ID, e.id);
        EXPECT_EQ(set.m_FrameSize, e.frameSize);
        EXPECT_EQ(set.m_RxFrames, e.rx);
        EXPECT_EQ(set.m_AveLatency, e.average);
        // The grid has no columns for sequence counts or store-and-forward values, so the import
        // stores them as unknown.
        EXPECT_EQ(set.m_InSequence, -1);
        EXPECT_EQ(set.m_OutOfSequence, -1);
        EXPECT_EQ(set.m_SFStdDeviation, -1);
        set.moveNext();
    }
    // The end must come after four rows, or the "note" line was stored too.
    EXPECT_TRUE(set.isEOF());
    // Iterations are one test duration apart.
    set.moveFirst();
    // The time value counts in days, so the difference times 86400 gives seconds. The first row
    // belongs to iteration 1 and the last to iteration 2; the tolerance takes up the rounding of
    // the day fractions.
    const double first = set.m_Time.value;
    set.moveLast();
    EXPECT_NEAR((set.m_Time.value - first) * 86400, doc.TestDuration(), 1e-3);
}

TEST_F(JumboTest, StrayImportStartsAnIterationAtTheFirstPort) {
    tbxui::GridModel grid;
    // A line with a name and nothing else sets the port for the stream lines under it. "Port 2"
    // stays in iteration 1; only the return of "Port 1", the first port of the file, moves on to
    // iteration 2.
    Fill(grid, {{"Stream", "Source", "Dest", "Load", "Min", "Ave", "Max", "Std", "Rx"},
                {"Port 1", ""},
                {"Flow a", "10.0.0.1", "10.0.0.2", "50", "1", "2", "3", "0.1", "100"},
                {"Port 2", ""},
                {"Flow b", "10.0.0.3", "10.0.0.4", "50", "4", "5", "6", "0.2", "200"},
                {"Port 1", ""},
                {"Flow c", "10.0.0.5", "10.0.0.6", "60", "7", "8", "9", "0.3", "300"}});
    CDaoJumboRogue set(doc, db);
    set.ImportFromGrid(grid);
    set.open();
    struct {
        const char* port;
        const char* flow;
        int32_t id;
        double deviation;
        const char* rx;
    } const expected[] = {{"Port 1", "Flow a", 1, 0.1, "100"},
                          {"Port 2", "Flow b", 1, 0.2, "200"},
                          {"Port 1", "Flow c", 2, 0.3, "300"}};
    for (const auto& e : expected) {
        ASSERT_FALSE(set.isEOF()) << e.flow;
        EXPECT_EQ(set.m_PortName, e.port);
        EXPECT_EQ(set.m_FlowName, e.flow);
        EXPECT_EQ(set.m_ID, e.id);
        EXPECT_EQ(set.m_StdDeviation, e.deviation);
        EXPECT_EQ(set.m_RxFrames, e.rx);
        // This layout has no frame size column, and the import leaves the size at 0 here, not at
        // -1.
        EXPECT_EQ(set.m_FrameSize, 0);
        set.moveNext();
    }
    EXPECT_TRUE(set.isEOF());
}

// The tables are made with the result database: once made, a second creation fails quietly.
TEST_F(JumboTest, CreateTableMakesTheColumnsInOrderAndFailsQuietly) {
    // The fixture's database already has both tables, so they must go before a creation can
    // succeed.
    db.execute("DROP TABLE [tblJumbo]");
    db.execute("DROP TABLE [tblJumboRogue]");
    CDaoJumbo jumbo(doc, db);
    CDaoJumboRogue rogue(doc, db);
    ASSERT_TRUE(jumbo.CreateTable(db));
    ASSERT_TRUE(rogue.CreateTable(db));
    jumbo.open();
    // The count is asserted before the names so that the positions read next are known to exist.
    ASSERT_EQ(jumbo.fieldCount(), host::kJumboFields);
    EXPECT_EQ(jumbo.fieldName(15), "InSequence");
    EXPECT_EQ(jumbo.fieldName(24), "OutOfSequence");
    rogue.open();
    ASSERT_EQ(rogue.fieldCount(), host::kJumboRogueFields);
    EXPECT_EQ(rogue.fieldName(10), "StdDeviation");
    jumbo.close();
    rogue.close();
    EXPECT_FALSE(jumbo.CreateTable(db));
    EXPECT_FALSE(rogue.CreateTable(db));
    // Quiet means that the second creation reports failure by its return value alone and puts no
    // question to the user.
    EXPECT_TRUE(prompt.asked.empty());
}

} // namespace
} // namespace host_test
