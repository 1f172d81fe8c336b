// Closing a database: record sets still open are closed with it, and the file alone then holds
// every committed row (the profile packs the file, not its write-ahead log).
#include "test_sets.h"

#include <filesystem>
#include <memory>

namespace tbx::db::test {
namespace {

namespace fs = std::filesystem;

bool logIsEmpty(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path + "-wal", ec);
    return ec || size == 0;
}

// Row count of the file copied alone, without any log beside it.
int32_t rowsInCopyOfFile(const std::string& path, const std::string& copy) {
    fs::copy_file(path, copy);
    Database other;
    other.open(copy);
    RecordSet set(other);
    set.open(OpenType::Snapshot, "[tblSample]");
    return set.getRecordCount();
}

TEST_F(DatabaseTest, ClosingWithSetsStillOpenLeavesEveryRowInTheFile) {
    SampleSet writer(db);
    writer.open(OpenType::Dynaset, {}, kAppendOnly);
    db.workspace().beginTrans();
    for (int32_t i = 0; i < 500; ++i) {
        writer.add(i, 0, "row", i);
    }
    db.workspace().commitTrans();
    SampleSet reader(db);
    reader.open(OpenType::Snapshot);
    ASSERT_EQ(reader.getRecordCount(), 500);

    db.close();
    EXPECT_FALSE(fs::exists(path + "-wal")) << "a statement kept the connection open";
    EXPECT_EQ(rowsInCopyOfFile(path, dir.file("copy.mdb")), 500);

    // The sets answer as closed, and open again on the reopened database.
    for (SampleSet* set : {&writer, &reader}) {
        EXPECT_FALSE(set->isOpen());
        EXPECT_EQ(errorOf([&] { set->moveFirst(); }), err::kObjectInvalid);
        EXPECT_EQ(errorOf([&] { set->addNew(); }), err::kObjectInvalid);
    }
    db.open(path);
    reader.open(OpenType::Snapshot);
    EXPECT_EQ(reader.getRecordCount(), 500);
    writer.open(OpenType::Dynaset, {}, kAppendOnly);
    writer.add(500, 0, "after reopening", 0);
    writer.close();
    reader.requery();
    EXPECT_EQ(reader.getRecordCount(), 501);
}

TEST_F(DatabaseTest, ASetMayOutliveItsDatabase) {
    auto other = std::make_unique<Database>();
    other->open(path);
    SampleSet set(*other);
    set.open();
    set.add(1, 0, "kept", 1);
    other.reset(); // closes under the open set; the set's own end must not reach back
    db.close();
    EXPECT_EQ(rowsInCopyOfFile(path, dir.file("copy.mdb")), 1);
}

TEST_F(DatabaseTest, CloseReportsALogThatAnotherReaderHolds) {
    addSamples({{1, 0, "a", 1}, {2, 0, "b", 2}});
    Database reader;
    reader.open(path);
    reader.workspace().beginTrans();
    ASSERT_TRUE(reader.hasTable("tblSample")); // the read keeps a snapshot of the log

    EXPECT_EQ(errorOf([&] { db.close(); }), err::kLocked);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(logIsEmpty(path));

    reader.workspace().rollback();
    reader.close(); // the last connection empties the log
    EXPECT_TRUE(logIsEmpty(path));
    EXPECT_EQ(rowsInCopyOfFile(path, dir.file("copy.mdb")), 2);
}

} // namespace
} // namespace tbx::db::test
