// The save order of a profile: the result database is closed, then packed with the settings.
// Rows committed through a record set still open at the close must reach the profile.
#include "archive/profile_container.h"
#include "db/database.h"
#include "db/record_set.h"
#include "test_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>

namespace {

using namespace tbx;
namespace fs = std::filesystem;

const std::vector<std::string> kProfilePatterns = {"setup.*", "Rillway.mdb"};

// Binds the two columns of the sample table to plain members; moving to a row fills id and name
// through doFieldExchange.
class SampleSet : public db::RecordSet {
public:
    using RecordSet::RecordSet;
    std::string defaultSql() const override { return "[tblSample]"; }
    void doFieldExchange(db::FieldExchange& fx) override {
        fx.field("[ID]", id);
        fx.field("[Name]", name);
    }
    int32_t id = 0;
    std::string name;
};

// Maps only [Value]. The [No] column is AUTOINCREMENT, so the database numbers the rows itself and
// the set has no need to supply it.
class RowSet : public db::RecordSet {
public:
    using RecordSet::RecordSet;
    std::string defaultSql() const override { return "[tblRows]"; }
    void doFieldExchange(db::FieldExchange& fx) override { fx.field("[Value]", value); }
    int32_t value = 0;
};

// Members are destroyed in reverse order, so the results database goes before dir removes the
// folder that holds its file.
class ProfileResults : public ::testing::Test {
protected:
    void SetUp() override {
        // Writing setup.ini first also creates the session folder, which must exist before the
        // database file can be made in it.
        dir.Write("session/setup.ini", "[GENERAL]\r\nVersion=1\r\n");
        db::Database::create(database);
        results.open(database);
        results.execute("CREATE TABLE [tblRows] ([No] AUTOINCREMENT,[Value] LONG)");
    }

    // Adds the rows in one transaction with the values 0 to count - 1. The value must be set
    // between addNew and update, since update writes what the member holds. The set stays open
    // after the commit, which is the state the tests need.
    void commitRows(RowSet& set, int32_t count) {
        results.workspace().beginTrans();
        for (int32_t i = 0; i < count; ++i) {
            set.addNew();
            set.value = i;
            set.markFieldsForUpdate(0);
            set.update();
        }
        results.workspace().commitTrans();
    }

    // Counts through a separate Database opened on the expanded file, so the answer comes from
    // what was packed and not from the live connection.
    int32_t rowsIn(const fs::path& file) {
        db::Database expanded;
        expanded.open(file.string(), false, true);
        RowSet set(expanded);
        set.open(db::OpenType::Snapshot);
        return set.getRecordCount();
    }

    TestDir dir;
    const std::string database = (dir.path() / "session/Rillway.mdb").string();
    const fs::path profile = dir.path() / "test.flo";
    const archive::ProfileContainer container;
    db::Database results;
};

TEST_F(ProfileResults, RowsOfASetOpenAtTheCloseArePacked) {
    RowSet set(results);
    set.open(db::OpenType::Dynaset, {}, db::kAppendOnly);
    commitRows(set, 500);
    // Closing with a set still open must bring all 500 committed rows into the file before Pack
    // reads it.
    results.close(); // the set is still alive

    ASSERT_TRUE(container.Pack(profile, dir.path() / "session", kProfilePatterns));
    ASSERT_TRUE(container.Expand(profile, dir.path() / "out"));
    EXPECT_EQ(rowsIn(dir.path() / "out/Rillway.mdb"), 500);
}

TEST_F(ProfileResults, ADatabaseStillOpenIsNotPacked) {
    const auto previous = dir.Write("test.flo", "previous profile bytes");
    RowSet set(results);
    set.open(db::OpenType::Dynaset, {}, db::kAppendOnly);
    commitRows(set, 10);

    // Pack must fail while the database is open and leave the old bytes alone. The same call
    // succeeds after the close, which shows that the open database was the only obstacle.
    EXPECT_FALSE(container.Pack(profile, dir.path() / "session", kProfilePatterns));
    EXPECT_EQ(ReadText(profile), "previous profile bytes");

    results.close();
    ASSERT_TRUE(container.Pack(profile, dir.path() / "session", kProfilePatterns));
    ASSERT_TRUE(container.Expand(profile, dir.path() / "out"));
    EXPECT_EQ(rowsIn(dir.path() / "out/Rillway.mdb"), 10);
}

// Written by the archive's earlier zip writer: setup.ini stored, setup.bin and a result
// database of three rows deflated.
TEST(ProfileContainer, AProfileWrittenBeforeStillOpens) {
    // Guards the stored format: this profile is test data on disk and is not made by the current
    // writer, so a round trip test could not catch a reader that stopped accepting it.
    TestDir dir;
    const fs::path session = dir.path() / "session";
    ASSERT_TRUE(archive::ProfileContainer().Expand(
        fs::path(TBX_TEST_DATA_DIR) / "early-profile.flo", session));
    EXPECT_EQ(ReadText(session / "setup.ini"),
              "[GENERAL]\r\nSignature=Sample\r\nVersion=1350101\r\n");
    EXPECT_EQ(ReadText(session / "setup.bin"), std::string(300, 'Z'));
    db::Database results;
    results.open((session / "Rillway.mdb").string());
    SampleSet set(results);
    set.open(db::OpenType::Snapshot);
    ASSERT_EQ(set.getRecordCount(), 3);
    // Moves to the last of the three rows, so the check covers a row other than the one the set
    // opens on.
    set.moveLast();
    EXPECT_EQ(set.id, 3);
    EXPECT_EQ(set.name, "row 3");
}

} // namespace
