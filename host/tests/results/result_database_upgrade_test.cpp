// Upkeep of a result database file: the size test on sparse files, the compaction with a
// failing swap, and the upgrade of databases that lack tables or columns, one step each.
#include "host/results/dao_jumbo.h"
#include "host/results/result_database_upgrade.h"
#include "results_fixture.h"

#include <fcntl.h>
#include <unistd.h>

namespace host_test {
namespace {

namespace db = tbx::db;

// One value column of a table, read and written as a double.
class ValueRows : public db::RecordSet {
public:
    ValueRows(db::Database& database, std::string table, std::string column)
        : RecordSet(database), table_(std::move(table)), column_(std::move(column)) {}
    std::string defaultSql() const override { return "[" + table_ + "]"; }
    void doFieldExchange(db::FieldExchange& fx) override { fx.field(column_, value); }
    double value = 0;

private:
    std::string table_, column_;
};

class UpgradeTest : public ResultDbTest {
protected:
    std::string Path() const { return (dir / "Rillway.mdb").string(); }
    // Runs the upgrade on the closed file and opens it again.
    bool Upgrade(bool* outOfSequence) {
        db.close();
        const bool result = host::UpgradeResultDatabase(Path(), outOfSequence);
        db.open(Path());
        return result;
    }
    std::vector<std::string> Columns(const std::string& table) const {
        std::vector<std::string> names;
        for (const db::ColumnInfo& c : db.table(table).columns) {
            names.push_back(c.name);
        }
        return names;
    }
    std::string Sparse(const std::string& name, off_t size) const {
        std::string path = (dir / name).string();
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        return path;
    }
};

TEST_F(UpgradeTest, SizesCompareAsSixtyFourBitNumbers) {
    EXPECT_FALSE(host::IsFileLargerThan(Sparse("exact.mdb", 900000000), host::kCompactionLimit));
    EXPECT_TRUE(host::IsFileLargerThan(Sparse("over.mdb", 900000001), host::kCompactionLimit));
    EXPECT_TRUE(host::IsFileLargerThan(Sparse("huge.mdb", 3LL << 30), host::kCompactionLimit));
    EXPECT_FALSE(host::IsFileLargerThan((dir / "missing.mdb").string(), 0));
}

TEST_F(UpgradeTest, AFailedSwapAnswersFalseAndKeepsTheFile) {
    db.close();
    db::FileOps ops = db::systemFileOps();
    const auto rename = ops.rename;
    ops.rename = [&](const std::string& from, const std::string& to) {
        return from.find("New") == std::string::npos && rename(from, to);
    };
    EXPECT_FALSE(host::CompactResultDatabase(Path(), ops));
    EXPECT_TRUE(host::CompactResultDatabase(Path()));
    db.open(Path());
    EXPECT_TRUE(db.hasTable("tblJumbo"));
}

TEST_F(UpgradeTest, ACompleteDatabaseStaysAsItIs) {
    const auto before = Columns("tblTrackerPorts");
    bool outOfSequence = true;
    EXPECT_TRUE(Upgrade(&outOfSequence));
    EXPECT_FALSE(outOfSequence);
    EXPECT_EQ(Columns("tblTrackerPorts"), before);
    EXPECT_TRUE(prompt.asked.empty());
    db.close();
    EXPECT_FALSE(host::UpgradeResultDatabase((dir / "none.mdb").string(), &outOfSequence));
    db.open(Path());
}

TEST_F(UpgradeTest, MissingTablesAreCreatedEachOnItsOwn) {
    db.execute("DROP TABLE [PortProperties]");
    db.execute("DROP TABLE [tblTrackerPorts]");
    bool outOfSequence = true;
    EXPECT_TRUE(Upgrade(&outOfSequence));
    EXPECT_TRUE(db.hasTable("PortProperties"));
    const std::vector<std::string> ports = {"ID",         "Name",     "Time",   "Type",
                                            "TrackValue", "RxFrames", "RxRate", "Rxfps",
                                            "TxFrames",   "TxRate",   "Txfps",  "No"};
    EXPECT_EQ(Columns("tblTrackerPorts"), ports);
    EXPECT_EQ(db.column("tblTrackerPorts", "TxRate").defaultValue, -1);
    EXPECT_TRUE(db.column("tblTrackerPorts", "No").counter);
}

TEST_F(UpgradeTest, ATrackedValueStoredAsDoubleBecomesLongWithItsValues) {
    db.execute("DROP TABLE [tblTrackerRogue]");
    db.createTable("tblTrackerRogue",
                   {{"ID", static_cast<int32_t>(db::FieldType::Long)},
                    {"TrackValue", static_cast<int32_t>(db::FieldType::Double)}});
    {
        ValueRows rows(db, "tblTrackerRogue", "TrackValue");
        rows.open();
        for (const double v : {46.0, 70000.0}) {
            rows.addNew();
            rows.value = v;
            rows.markFieldsForUpdate(0);
            rows.update();
        }
        rows.close();
    }
    bool outOfSequence = false;
    EXPECT_TRUE(Upgrade(&outOfSequence));
    EXPECT_EQ(db.columnType("tblTrackerRogue", "TrackValue"),
              static_cast<int32_t>(db::FieldType::Long));
    ValueRows rows(db, "tblTrackerRogue", "TrackValue");
    rows.open();
    std::vector<double> values;
    for (; !rows.isEOF(); rows.moveNext()) {
        values.push_back(rows.value);
    }
    EXPECT_EQ(values, (std::vector<double>{46, 70000}));
}

// An older jumbo table gets its out-of-sequence column; the stored rows then have it computed.
TEST_F(UpgradeTest, AnOldJumboTableGetsItsOutOfSequenceColumn) {
    db.execute("DROP TABLE [tblJumbo]");
    db.execute("CREATE TABLE [tblJumbo] ( [No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] "
               "TEXT(128),[Time] DATETIME,[FrameSize] LONG,[Load] DOUBLE,[TxFrames] "
               "TEXT(12),[RxFrames] TEXT(12),[LostFrames] TEXT(12),[StdDeviation] "
               "DOUBLE,[MinLatency] DOUBLE,[AveLatency] DOUBLE,[MaxLatency] DOUBLE,[InSequence] "
               "DOUBLE );");
    {
        ValueRows rows(db, "tblJumbo", "InSequence");
        rows.open();
        for (const double v : {990.0, -1.0}) {
            rows.addNew();
            rows.value = v;
            rows.markFieldsForUpdate(0);
            rows.update();
        }
        rows.close();
        ValueRows received(db, "tblJumbo", "RxFrames");
        received.open();
        for (; !received.isEOF(); received.moveNext()) {
            received.edit();
            received.value = 1000;
            received.markFieldsForUpdate(0);
            received.update();
        }
    }
    bool outOfSequence = false;
    EXPECT_TRUE(Upgrade(&outOfSequence));
    EXPECT_TRUE(outOfSequence);
    host::CDaoJumbo set(doc, db);
    ASSERT_TRUE(set.RecomputeOutOfSequence());
    set.open();
    EXPECT_EQ(set.m_OutOfSequence, 10);
    set.moveNext();
    EXPECT_EQ(set.m_OutOfSequence, -1);
}

} // namespace
} // namespace host_test
