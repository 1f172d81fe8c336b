// Transactions: roll back, one level, and no committed row lost when the process dies.
#include "test_sets.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tbx::db::test {
namespace {

// Checks that a rollback undoes changes made through record sets and SQL, that transactions do not
// nest, and that a killed process leaves whole batches behind. For the last one a child process
// commits batches without end while ReportingWorkspace writes to a pipe before and after each
// commit. The parent kills the child on one of those messages, drains the pipe, reopens the file
// and compares the stored rows with the last commit reported.
class TransactionTest : public DatabaseTest {
protected:
    // Every row as (No, ID, Name, Load) in [No] order.
    std::vector<std::tuple<int32_t, int32_t, std::string, double>> contents() {
        SampleSet set(db);
        set.sort = "[No]";
        set.open(OpenType::Snapshot);
        std::vector<std::tuple<int32_t, int32_t, std::string, double>> rows;
        while (!set.isEOF()) {
            rows.emplace_back(set.no, set.id, set.name, set.load);
            set.moveNext();
        }
        return rows;
    }
};

TEST_F(TransactionTest, RollbackLeavesTheTableAsItWas) {
    addSamples({{1, 0, "a", 1}, {1, 2, "b", 2}});
    const auto before = contents();

    SampleSet set(db);
    set.open();
    db.workspace().beginTrans();
    set.add(2, 0, "c", 3);
    set.edit();
    set.name = "changed";
    set.setFieldDirty(3);
    set.update();
    set.moveLast();
    set.moveFirst();
    set.moveNext();
    set.deleteRecord();
    // Both starting rows have ID 1, so this statement takes whatever the record set calls above
    // left of them.
    db.execute("DELETE * FROM [tblSample] WHERE [ID]=1");
    db.workspace().rollback();

    EXPECT_EQ(contents(), before);
    EXPECT_FALSE(db.workspace().inTransaction());
}

TEST_F(TransactionTest, OneLevelOnly) {
    EXPECT_EQ(errorOf([&] { db.workspace().commitTrans(); }), err::kNoTransaction);
    EXPECT_EQ(errorOf([&] { db.workspace().rollback(); }), err::kNoTransaction);
    db.workspace().beginTrans();
    // The refused begin leaves the first transaction open, so the row added below is still
    // committed.
    EXPECT_EQ(errorOf([&] { db.workspace().beginTrans(); }), err::kTooManyTransactions);
    addSamples({{1, 0, "a", 1}});
    db.workspace().commitTrans();
    EXPECT_EQ(countRows("tblSample"), 1);
}

TEST_F(TransactionTest, ClosingRollsBackAnOpenTransaction) {
    db.workspace().beginTrans();
    addSamples({{1, 0, "a", 1}});
    db.close();
    db.open(path);
    EXPECT_EQ(countRows("tblSample"), 0);
}

// A workspace that tells the parent process when a commit starts and when it has returned.
class ReportingWorkspace : public Workspace {
public:
    ReportingWorkspace(Workspace& inner, int fd) : inner_(inner), fd_(fd) {}
    void beginTrans() override { inner_.beginTrans(); }
    void commitTrans() override {
        // The number rises after the second message, so both messages of a commit carry the same
        // batch. If the inner commit throws, neither the second message nor the increase happens.
        report(1);
        inner_.commitTrans();
        report(2);
        ++batch_;
    }
    void rollback() override { inner_.rollback(); }
    bool inTransaction() const override { return inner_.inTransaction(); }

private:
    void report(int32_t kind) {
        const int32_t message[2] = {kind, batch_};
        if (::write(fd_, message, sizeof message) != sizeof message) {
            ::_exit(3);
        }
    }
    Workspace& inner_;
    int fd_;
    int32_t batch_ = 1;
};

constexpr int32_t kRowsPerBatch = 2000;
constexpr int32_t kKillAtBatch = 6;

[[noreturn]] void commitBatchesForever(const std::string& path, int fd) {
    Database db;
    db.open(path);
    // The inner workspace is taken before setWorkspace replaces it. After that db.workspace()
    // returns the reporting one, and so the commits in the loop are announced.
    ReportingWorkspace reporting(db.workspace(), fd);
    db.setWorkspace(&reporting);
    SampleSet set(db);
    set.open(OpenType::Dynaset, {}, kAppendOnly);
    for (int32_t batch = 1;; ++batch) {
        db.workspace().beginTrans();
        for (int32_t i = 0; i < kRowsPerBatch; ++i) {
            // ID holds the batch number, which lets the parent tell the last stored batch from the
            // last row.
            set.add(batch, 2, "row", i);
        }
        db.workspace().commitTrans();
    }
}

TEST_F(TransactionTest, ProcessKilledDuringACommitLosesNoCommittedRow) {
    // Closed before the fork so that the child does not inherit an open database.
    db.close();
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        try {
            commitBatchesForever(path, channel[1]);
        } catch (...) {
            ::_exit(2);
        }
    }
    ::close(channel[1]);
    int32_t committed = 0;
    int32_t message[2] = {};
    while (::read(channel[0], message, sizeof message) == sizeof message) {
        if (message[0] == 2) {
            committed = message[1];
        } else if (message[1] == kKillAtBatch) {
            ::kill(child, SIGKILL); // while the commit of this batch is under way
            break;
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << status;
    // Messages written before the kill are still in the pipe. The child is gone and the parent's
    // write end is closed, so the loop stops at end of file.
    while (::read(channel[0], message, sizeof message) == sizeof message) {
        if (message[0] == 2) {
            committed = message[1];
        }
    }
    ::close(channel[0]);
    EXPECT_GE(committed, kKillAtBatch - 1); // the kill may land after the commit returned

    db.open(path);
    SampleSet set(db);
    set.open(OpenType::Snapshot);
    const int32_t rows = set.getRecordCount();
    EXPECT_EQ(rows % kRowsPerBatch, 0) << "a batch was stored in part";
    EXPECT_GE(rows / kRowsPerBatch, committed);
    // A commit can be complete in the file before its second message is sent. With 5 reported,
    // 10000 or 12000 rows are both right.
    EXPECT_LE(rows / kRowsPerBatch, committed + 1);
    set.moveLast();
    EXPECT_EQ(set.id, rows / kRowsPerBatch);
    // No row was deleted, so the counter in the last row equals the row count.
    EXPECT_EQ(set.no, rows);
}

} // namespace
} // namespace tbx::db::test
