// The record-set base: commits of result blocks, clearing, counting, export estimates, paging of
// the detail view and the sampling of long iterations.
#include "host/results/dao_frame_loss.h"
#include "host/views/detail_export_writer.h"
#include "results_fixture.h"

#include "db/db_error.h"

namespace host_test {
namespace {

using host::CDaoBaseSet;
using host::CDaoFrameLoss;
using ibenchkit::CResultsData;
using ibenchkit::ResultKind;

// A block that tells when it is deleted.
class WatchedBlock final : public CResultsData {
public:
    explicit WatchedBlock(bool& deleted)
        : CResultsData(0, ResultKind::Results), deleted_(deleted) {}
    ~WatchedBlock() override { deleted_ = true; }

private:
    bool& deleted_;
};

// Counts the rows it is handed and notes, at every transaction commit, how many it had by then.
class CountingSet final : public CDaoBaseSet {
public:
    using CDaoBaseSet::CDaoBaseSet;
    std::string defaultSql() const override { return "[tblFrameLoss]"; }
    void AddResultRecord(void*) override { ++added; }
    void FreeResultRecord(void* record) override { freed.push_back(record); }
    int32_t added = 0;
    std::vector<void*> freed;
};

class CommitSpy final : public tbx::db::Workspace {
public:
    CommitSpy(tbx::db::Workspace& real, const CountingSet*& set) : real_(real), set_(set) {}
    void beginTrans() override { real_.beginTrans(); }
    void commitTrans() override {
        commitsAt.push_back(set_->added);
        real_.commitTrans();
    }
    void rollback() override { real_.rollback(); }
    bool inTransaction() const override { return real_.inTransaction(); }
    std::vector<int32_t> commitsAt;

private:
    tbx::db::Workspace& real_;
    const CountingSet*& set_;
};

using RecordSetBaseTest = ResultDbTest;

TEST_F(RecordSetBaseTest, CommitsAfterTheFirstRecordEveryHundredThousandAndAtTheEnd) {
    CountingSet set(doc, db);
    const CountingSet* watched = &set;
    CommitSpy spy(db.workspace(), watched);
    db.setWorkspace(&spy);
    bool deleted = false;
    auto* block = new WatchedBlock(deleted);
    block->rows.assign(250000, &set); // any non-null pointer: the set only counts
    doc.queue.push_back(block);
    EXPECT_TRUE(set.CommitRecords(block));
    db.setWorkspace(nullptr);
    EXPECT_EQ(spy.commitsAt, (std::vector<int32_t>{1, 100001, 200001, 250000}));
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(doc.queue.empty());
    EXPECT_EQ(set.freed.size(), 250000u);
}

TEST_F(RecordSetBaseTest, NullRecordsAreSkippedAndTheBlockIsStillFreed) {
    CDaoFrameLoss set(doc, db);
    bool deleted = false;
    auto* block = new WatchedBlock(deleted);
    block->rows = {Flow(1, "Total", 0, 10, 10, 0), nullptr, Flow(1, "Flow 1", 2, 10, 10, 0)};
    EXPECT_TRUE(set.CommitRecords(block)); // not queued: committed all the same
    EXPECT_TRUE(deleted);
    EXPECT_EQ(set.CountRecords(), 2);
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(RecordSetBaseTest, ClearingAnEmptyOrMissingTableSucceedsWithoutABox) {
    CDaoFrameLoss set(doc, db);
    EXPECT_TRUE(set.ClearResults());
    db.execute("DROP TABLE [tblFrameLossRogue]", tbx::db::kFailOnError);
    host::CDaoFrameLossRogue missing(doc, db);
    EXPECT_TRUE(missing.DeleteAllRecords(db)); // 3376 counts as success
    EXPECT_TRUE(prompt.asked.empty());

    auto* block = new CResultsData(0, ResultKind::Results);
    block->rows = {Flow(1, "Total", 0, 10, 10, 0)};
    set.CommitRecords(block);
    EXPECT_TRUE(set.ClearResults());
    EXPECT_EQ(set.CountRecords(), 0);
}

TEST_F(RecordSetBaseTest, ExportEstimateAsksFromOneThousandKilobytes) {
    CountingSet set(doc, db);
    EXPECT_TRUE(host::ConfirmExportSize(10, 5, 3, "FrameLoss")); // 6 KB
    EXPECT_TRUE(prompt.asked.empty());

    prompt.answer(tbxui::IDNO).answer(tbxui::IDYES);
    EXPECT_FALSE(host::ConfirmExportSize(3400, 5, 3, "FrameLoss")); // 1023 KB
    EXPECT_TRUE(host::ConfirmExportSize(3400, 5, 3, nullptr));
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].text,
              "3400 records in total for \"FrameLoss\" detail results.\nThe resulting file "
              "could be as large as 1023 KB.\n\nExport to it?");
    EXPECT_EQ(prompt.asked[0].caption, "Warning");
    EXPECT_EQ(prompt.asked[0].type, tbxui::MB_YESNO);
    EXPECT_EQ(prompt.asked[1].text,
              "3400 records in total for detail results.\nThe resulting file could be as "
              "large as 1023 KB.\n\nExport to it?");
}

class FilledTableTest : public ResultDbTest {
protected:
    // `iterations` iterations of `period` records: a total, (keep - 1) groups, then flows.
    void Fill(int32_t iterations, int32_t period, int32_t keep, int32_t partialLast = 0) {
        auto* block = new CResultsData(0, ResultKind::Results);
        for (int32_t i = 1; i <= iterations; ++i) {
            const int32_t count = i == iterations && partialLast > 0 ? partialLast : period;
            for (int32_t j = 0; j < count; ++j) {
                const int32_t type = j >= keep ? 2 : j == 0 ? 0 : 1;
                const std::string name =
                    j == 0 ? "Total" : (type == 1 ? "Group " : "Flow ") + std::to_string(j);
                block->rows.push_back(Flow(i, name, type, 100, 100, 0));
            }
        }
        CDaoFrameLoss(doc, db).CommitRecords(block);
    }
};

TEST_F(FilledTableTest, FilteredDetailPagesOfTwoHundredRows) {
    Fill(1, 401, 1); // a total and 400 flows
    CDaoFrameLoss set(doc, db);
    set.SetViewFilter("[Type]=2");
    tbxui::GridModel grid;
    grid.setRowCount(200);
    grid.setColCount(14);
    int32_t page = 5;
    ASSERT_EQ(set.FillGridPage(&grid, &page), host::PageFill::Filled);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(grid.value(1, 0), "Flow 201");
    EXPECT_EQ(grid.value(200, 0), "Flow 400");
    EXPECT_FALSE(grid.isRowHidden(200));

    set.SetViewFilter("[Type]=7");
    page = 1;
    // The view above tells the user; the data floor shows nothing.
    EXPECT_EQ(set.FillGridPage(&grid, &page), host::PageFill::NoneForFilter);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(grid.value(1, 0), "Flow 201");
}

TEST_F(FilledTableTest, DetailRowsPageThroughTheTableFromItsFirstNumber) {
    Fill(1, 250, 1);
    CDaoFrameLoss set(doc, db);
    tbxui::GridModel grid;
    int32_t last = 0;
    ASSERT_TRUE(set.FillDetailRows(&grid, 0, 200, &last));
    EXPECT_EQ(last, 250);
    EXPECT_EQ(grid.rowCount(), 200);
    EXPECT_EQ(grid.value(1, 0), "Total");
    EXPECT_EQ(grid.value(200, 0), "Flow 199");
}

struct SamplingCase {
    int32_t period;
    int32_t records; // in the table: whole iterations and a partial last one
    std::vector<uint32_t> firstIteration;
};

class SamplingTest : public FilledTableTest, public ::testing::WithParamInterface<SamplingCase> {};

// Positions build, the last sampled row and the per-record test agree, whole iterations or not.
TEST_P(SamplingTest, KeptPositionsAgreeEverywhere) {
    const SamplingCase& c = GetParam();
    const int32_t whole = c.records / c.period;
    const int32_t partial = c.records % c.period;
    Fill(whole + (partial > 0 ? 1 : 0), c.period, 2, partial);
    doc.snapIn->detailSamples = 4;
    CDaoFrameLoss set(doc, db);
    set.ResetSampling(0);
    ASSERT_TRUE(set.DetailSampling());
    EXPECT_EQ(set.SamplePeriod(), c.period);
    EXPECT_EQ(set.SampleKeep(), 2);

    const int32_t lastRow = set.GetLastSampleRow(c.records);
    set.BuildSamplePositions(lastRow + 1);
    const auto& positions = set.SamplePositions();
    EXPECT_TRUE(std::equal(c.firstIteration.begin(), c.firstIteration.end(), positions.begin()));

    std::vector<uint32_t> kept;
    set.open();
    for (; !set.isEOF(); set.moveNext()) {
        if (set.IsDetailSample()) {
            kept.push_back(static_cast<uint32_t>(set.getAbsolutePosition()));
        }
    }
    set.close();
    EXPECT_EQ(positions, kept);
}

INSTANTIATE_TEST_SUITE_P(
    Iterations, SamplingTest,
    ::testing::Values(SamplingCase{10, 30, {0, 1, 2, 4, 6, 8, 10, 11, 12, 14, 16, 18}},
                      SamplingCase{11, 33, {0, 1, 2, 4, 6, 8, 11, 12, 13, 15, 17, 19}},
                      SamplingCase{10, 25, {0, 1, 2, 4, 6, 8}},
                      SamplingCase{11, 29, {0, 1, 2, 4, 6, 8}}));

TEST_F(FilledTableTest, NoSamplingWhenTheSnapInGivesNoCountsAndNothingIsKept) {
    Fill(2, 6, 0); // type-2 rows only
    CDaoFrameLoss set(doc, db);
    set.InitSampling();
    EXPECT_EQ(set.SamplePeriod(), 6);
    EXPECT_EQ(set.SampleKeep(), 0);
    EXPECT_EQ(set.DetailSamples(), 6);
    EXPECT_EQ(set.ChartSamples(), 6);
    EXPECT_FALSE(set.DetailSampling());
    EXPECT_FALSE(set.ChartSampling());
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

// A sampled detail view shows the kept rows only, and pages up to the last kept one.
TEST_F(FilledTableTest, SampledDetailRowsShowTheKeptRecords) {
    Fill(3, 10, 2, 5); // two whole iterations and five records of a third
    doc.snapIn->detailSamples = 4;
    host::CDaoFrameLoss set(doc, db);
    set.ResetSampling(0);
    ASSERT_TRUE(set.DetailSampling());
    tbxui::GridModel grid;
    grid.setRowCount(20);
    grid.setColCount(14);
    int32_t last = 0;
    ASSERT_TRUE(set.FillDetailRows(&grid, 0, 200, &last));
    EXPECT_EQ(last, 16); // 6 + 6 + positions 0, 1, 2 and 4 of the last iteration
    const std::vector<std::string> expected{"Total",  "Group 1", "Flow 2", "Flow 4",
                                            "Flow 6", "Flow 8",  "Total",  "Group 1"};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(grid.value(static_cast<int32_t>(i) + 1, 0), expected[i]) << i;
    }
    EXPECT_EQ(grid.value(15, 0), "Flow 2");
    EXPECT_EQ(grid.value(16, 0), "Flow 4");
    EXPECT_EQ(grid.value(17, 0), ""); // the rest of the grid is emptied
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

// The total rows of the next and the previous iteration, counted as detail rows.
TEST_F(FilledTableTest, TotalRowsOfTheNextAndPreviousIteration) {
    Fill(3, 4, 2); // totals at detail rows 1, 5 and 9
    host::CDaoFrameLoss set(doc, db);
    tbxui::GridModel grid;
    int32_t last = 0;
    ASSERT_TRUE(set.FillDetailRows(&grid, 0, 200, &last));
    EXPECT_EQ(set.FindTotalRow(2, 1), 5);
    EXPECT_EQ(set.FindTotalRow(7, 0), 5);
    EXPECT_EQ(set.FindTotalRow(10, 1), -1);
}

} // namespace
} // namespace host_test
