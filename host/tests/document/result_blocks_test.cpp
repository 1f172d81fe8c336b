// A run of each test stores every kind of block the snap-in queues in the tables of its test.
#include "document_fixture.h"
#include "host/results/dao_base_set.h"

#include <gtest/gtest.h>

namespace host_test {
namespace {

using ibenchkit::ResultKind;

class ResultBlocks : public DocumentTest {};

TEST_F(ResultBlocks, EachTestsBlocksReachItsTables) {
    ASSERT_TRUE(doc_->OnNewDocument());
    // The run command takes the index and the record sets take the type, and the two part ways:
    // index 3 is type 5 and index 4 is type 6.
    struct {
        int32_t index, type, rows, stray;
    } const cases[] = {{1, 1, 4, 1}, {2, 2, 4, 1}, {3, 5, 4, 1}, {4, 6, 4, 1}};
    for (const auto& c : cases) {
        // Emptied for each run, so that the 8 blocks expected below are this run's alone.
        frame_.posted.clear();
        Fixture().SetRunScript(2, false);
        doc_->RunTest(host::kRunTestFirst + c.index);
        RunPendingWork();
        EXPECT_EQ(frame_.posted.size(), 8u) << c.type;
        CommitPosted();
        auto count = [&](ResultKind kind) {
            host::CDaoBaseSet* set = doc_->RecordSet(c.type, static_cast<int32_t>(kind));
            // A missing record set counts as -1, so it can't pass for an empty table.
            return set == nullptr ? -1 : set->CountRecords();
        };
        // The script's 2 multiplies the expected rows: 2 * 4 gives 8 results.
        EXPECT_EQ(count(ResultKind::Results), 2 * c.rows) << c.type;
        EXPECT_EQ(count(ResultKind::StrayFrames), 2 * c.stray) << c.type;
        EXPECT_EQ(count(ResultKind::PortErrors), 2) << c.type;
        EXPECT_EQ(count(ResultKind::PacketRate), 4) << c.type;
        EXPECT_EQ(doc_->QueuedBlocks(), 0u);
    }
}

} // namespace
} // namespace host_test
