// Schema services of the upgrade, opening errors, compaction and the size test.
#include "db/compaction.h"
#include "test_sets.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tbx::db::test {
namespace {

// Checks how the database layer changes tables in place, refuses bad lookups and foreign files,
// and rewrites a database file through compact. The schema cases alter small tables while record
// sets over them are closed, then reopen the sets to see what the stored rows became. The
// compaction cases share one record of rows and layout, taken in SetUp before its database goes
// out of scope; expectUnchanged opens the file again and compares against it. That check appends a
// row, so it fits once per test and has to come after the change under test.
class SchemaTest : public DatabaseTest {};

TEST_F(SchemaTest, LookupsOfMissingTablesAndColumnsFail) {
    EXPECT_EQ(errorOf([&] { db.table("PortProperties"); }), err::kItemNotFound);
    EXPECT_EQ(errorOf([&] { db.column("tblSample", "TrackValue"); }), err::kItemNotFound);
    EXPECT_EQ(errorOf([&] { db.column("tblNone", "ID"); }), err::kItemNotFound);
    // Names are matched without regard to case, and the result carries the spelling stored in the
    // table, Name rather than name.
    EXPECT_EQ(db.column("TBLSAMPLE", "name").name, "Name");
}

TEST_F(SchemaTest, CreatedColumnsKeepTheirTypeCodes) {
    const std::vector<ColumnSpec> shapes{
        {"TestID", 17, 0}, {"PortID", 2, 0}, {"Iteration", 3, 0},   {"Load", 4, 0},
        {"TxRate", 5, 0},  {"Time", 7, 0},   {"PortName", 202, 128}};
    db.createTable("PortProperties", shapes);
    for (const ColumnSpec& shape : shapes) {
        EXPECT_EQ(db.columnType("PortProperties", shape.name), shape.typeCode) << shape.name;
    }
    EXPECT_EQ(db.column("PortProperties", "PortName").size, 128);
    EXPECT_EQ(errorOf([&] { db.createTable("portproperties", shapes); }), err::kTableExists);
    EXPECT_EQ(errorOf([&] { db.createTable("t2", {{"A", 6, 0}}); }), err::kInvalidArgument);
    EXPECT_EQ(errorOf([&] { db.appendColumn("PortProperties", "PortID", 2); }), err::kFieldExists);
}

TEST_F(SchemaTest, ChangingATypeByDropAndAppendLosesTheValues) {
    db.execute("CREATE TABLE [tblTrackerPorts] ([ID] LONG,[TrackValue] DOUBLE,[Name] TEXT(128))");
    class TrackerSet : public RecordSet {
    public:
        using RecordSet::RecordSet;
        std::string defaultSql() const override { return "[tblTrackerPorts]"; }
        void doFieldExchange(FieldExchange& fx) override {
            // The order of these calls gives the positions used below: ID is 0 and TrackValue is
            // 1. Name is left unbound.
            fx.field("ID", id);
            fx.field("TrackValue", value);
        }
        int32_t id = 0;
        double value = 0;
    };
    TrackerSet set(db);
    set.open();
    for (int32_t i = 1; i <= 3; ++i) {
        set.addNew();
        set.id = i;
        set.value = i + 0.5;
        set.setFieldDirty(0);
        set.setFieldDirty(1);
        set.update();
    }
    set.close();

    ASSERT_EQ(db.columnType("tblTrackerPorts", "TrackValue"), 5);
    // Dropping and appending under the same name makes a new column, so 1.5, 2.5 and 3.5 are not
    // converted to long; the three rows stay and hold null there.
    db.dropColumn("tblTrackerPorts", "TrackValue");
    db.appendColumn("tblTrackerPorts", "TrackValue", 3);
    EXPECT_EQ(db.columnType("tblTrackerPorts", "TrackValue"), 3);
    set.open();
    ASSERT_EQ(set.getRecordCount(), 3);
    EXPECT_EQ(set.id, 1);
    EXPECT_TRUE(set.isFieldNull(1));
    EXPECT_EQ(errorOf([&] { db.dropColumn("tblTrackerPorts", "Nope"); }), err::kItemNotFound);
}

TEST_F(SchemaTest, DefaultsApplyToRowsAddedLater) {
    addSamples({{1, 0, "old", 0}});
    db.appendColumn("tblSample", "TxFrames", 5);
    db.setColumnDefault("tblSample", "TxFrames", -1);
    EXPECT_EQ(db.column("tblSample", "TxFrames").defaultValue, -1.0);
    EXPECT_EQ(db.columnType("tblSample", "TxFrames"), 5);
    // SampleSet does not bind TxFrames, so the insert gives it no value and the column default of
    // -1 fills it. The row stored earlier stays null.
    addSamples({{2, 0, "new", 0}});

    RecordSet set(db);
    set.sort = "[No]";
    set.open(OpenType::Dynaset, "[tblSample]");
    EXPECT_TRUE(set.getFieldValue("TxFrames").isNull());
    set.moveNext();
    EXPECT_EQ(set.getFieldValue("TxFrames"), Value::real(-1));
    EXPECT_EQ(set.getFieldValue("No"), Value::integer(2));
}

TEST_F(SchemaTest, CounterAddedLaterNumbersTheStoredRows) {
    db.execute("CREATE TABLE [tblTrackerRogue] ([ID] LONG,[Name] TEXT(128))");
    RecordSet set(db);
    LongColumnSet rogue(db, "tblTrackerRogue", "[ID]");
    rogue.open();
    // Rows go in as 30, 10, 20 and the first is deleted, so 10 becomes number 1, 20 becomes number
    // 2, and the row added later with 40 gets 3.
    for (const int32_t id : {30, 10, 20}) {
        rogue.addNew();
        rogue.value = id;
        rogue.setFieldDirty(0);
        rogue.update();
    }
    rogue.moveFirst();
    rogue.deleteRecord(); // a gap in the row ids: the counter still numbers 1, 2
    rogue.close();

    db.addCounterColumn("tblTrackerRogue", "No");
    const ColumnInfo no = db.column("tblTrackerRogue", "No");
    EXPECT_TRUE(no.counter);
    EXPECT_EQ(no.typeCode(), 3);
    EXPECT_EQ(db.table("tblTrackerRogue").columns.back().name, "No");
    // A table holds one counter column at most, so a second one is refused.
    EXPECT_EQ(errorOf([&] { db.addCounterColumn("tblTrackerRogue", "No2"); }),
              err::kInvalidArgument);

    rogue.open();
    rogue.addNew();
    rogue.value = 40;
    rogue.setFieldDirty(0);
    rogue.update();
    set.sort = "[No]";
    set.open(OpenType::Dynaset, "[tblTrackerRogue]");
    std::vector<std::pair<int64_t, int64_t>> rows;
    while (!set.isEOF()) {
        rows.emplace_back(set.getFieldValue("No").asInteger(), set.getFieldValue("ID").asInteger());
        set.moveNext();
    }
    EXPECT_EQ(rows, (std::vector<std::pair<int64_t, int64_t>>{{1, 10}, {2, 20}, {3, 40}}));
}

TEST(DatabaseOpen, MissingAndForeignFilesAreRefused) {
    TempDir dir;
    Database db;
    EXPECT_EQ(errorOf([&] { db.open(dir.file("none.mdb")); }), err::kFileNotFound);
    const std::string legacy = dir.file("legacy.mdb");
    {
        std::ofstream out(legacy, std::ios::binary);
        out << std::string(4096, '\x01');
    }
    EXPECT_EQ(errorOf([&] { db.open(legacy); }), err::kUnrecognizedFormat);
    EXPECT_FALSE(db.isOpen());
    // Reading the bytes back shows that a refused open has not written to the file.
    std::ifstream in(legacy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(4096, '\x01'));
    EXPECT_EQ(errorOf([&] { Database::create(legacy); }), err::kDatabaseExists);
}

// Every column type, a counter with a gap, a default and a layout version.
void fillEveryType(Database& db) {
    db.execute(kAllTypesTable, kFailOnError);
    db.setColumnDefault("tblAll", "D", -1);
    db.setUserVersion(7);
    AllTypesSet set(db);
    set.open();
    for (int32_t i = 0; i < 50; ++i) {
        set.addNew();
        set.b = static_cast<uint8_t>(i);
        set.s = static_cast<int16_t>(-i);
        set.l = i * 100000;
        set.f = static_cast<float>(i) / 3.0f;
        set.d = i / 7.0;
        // The day stays within 1 to 28, so it exists in every month. A failed assertion here
        // returns from this helper alone, and the caller runs on.
        ASSERT_TRUE(OleDate::fromParts({2026, 1 + i % 12, 1 + i % 28, i % 24, i, 0}, set.t));
        set.x = std::string(static_cast<size_t>(i), 'x');
        set.y = i % 2 == 0;
        // Marking starts at position 1 and so leaves out the counter at 0, which the database
        // numbers itself.
        set.markFieldsForUpdate(1);
        set.update();
    }
    // Removing the first ten leaves 40 rows numbered 11 to 50, so a counter restarted from the row
    // count would give 41 and be caught.
    set.moveFirst();
    for (int32_t i = 0; i < 10; ++i) {
        set.deleteRecord();
        set.moveNext();
    }
}

std::vector<std::vector<Value>> everyRow(Database& db) {
    RecordSet set(db);
    // No sort is given, so comparing two results also compares the order in which the rows come
    // back.
    set.open(OpenType::Snapshot, "[tblAll]");
    std::vector<std::vector<Value>> rows;
    while (!set.isEOF()) {
        std::vector<Value> row;
        // Fields are read by position from a set without bound members, so a table with an added
        // column can be read too.
        for (int32_t i = 0; i < set.fieldCount(); ++i) {
            row.push_back(set.getFieldValue(i));
        }
        rows.push_back(row);
        set.moveNext();
    }
    return rows;
}

class CompactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("Rillway.mdb");
        Database::create(path);
        Database db;
        db.open(path);
        fillEveryType(db);
        rows = everyRow(db);
        layout = db.table("tblAll");
    }

    void expectUnchanged() {
        Database db;
        db.open(path);
        EXPECT_EQ(everyRow(db), rows);
        expectSameLayout(db.table("tblAll"), layout);
        EXPECT_EQ(db.userVersion(), 7);
        AllTypesSet set(db);
        set.open(OpenType::Dynaset, {}, kAppendOnly);
        set.addNew();
        // Marking position 1 alone writes B and leaves D out of the insert. D then takes the
        // default of -1, not the 0 held in the member.
        set.setFieldDirty(1);
        set.update();
        set.moveLast();
        EXPECT_EQ(set.no, 51); // the counter goes on after the last number given
        EXPECT_EQ(set.getFieldValue("D"), Value::real(-1));
    }

    TempDir dir;
    std::string path;
    std::vector<std::vector<Value>> rows;
    TableInfo layout;
};

TEST_F(CompactionTest, RoundTripKeepsEveryTypeValueAndVersion) {
    ::chmod(path.c_str(), 0444); // a read-only file is made writable first
    EXPECT_TRUE(compact(path));
    EXPECT_FALSE(std::filesystem::exists(dir.file("RillwayNew.mdb")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("RillwayTmp.mdb")));
    expectUnchanged();
}

TEST_F(CompactionTest, FailedSwapPutsTheOriginalBack) {
    FileOps ops = systemFileOps();
    // This copy is needed: the lambda replaces ops.rename, and calling that member from inside it
    // would recurse without end.
    const auto rename = ops.rename;
    ops.rename = [&](const std::string& from, const std::string& to) {
        // Only a move of the new copy fails; other renames, such as the one that brings the
        // original back, go through the real function.
        return from == dir.file("RillwayNew.mdb") ? false : rename(from, to);
    };
    // The result is true even though the new copy could not take its place, so it does not tell
    // whether the file was replaced.
    EXPECT_TRUE(compact(path, ops));
    EXPECT_FALSE(std::filesystem::exists(dir.file("RillwayTmp.mdb")));
    expectUnchanged();
    // The copy left behind is replaced by the next compaction.
    EXPECT_TRUE(std::filesystem::exists(dir.file("RillwayNew.mdb")));
    EXPECT_TRUE(compact(path));
    EXPECT_FALSE(std::filesystem::exists(dir.file("RillwayNew.mdb")));
}

TEST_F(CompactionTest, SchemaChangesKeepEveryStoredValueAndTheVersion) {
    {
        Database db;
        db.open(path);
        db.appendColumn("tblAll", "TxRate", 4);
        db.setColumnDefault("tblAll", "TxRate", -1);
        std::vector<std::vector<Value>> widened = everyRow(db);
        for (std::vector<Value>& row : widened) {
            EXPECT_TRUE(row.back().isNull()); // stored rows take no default
            row.pop_back();
        }
        EXPECT_EQ(widened, rows);
        db.dropColumn("tblAll", "TxRate");
    }
    expectUnchanged();
}

TEST(Compaction, AFileThatIsNoDatabaseIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.file("Rillway.mdb");
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(4096, 'j');
    }
    EXPECT_FALSE(compact(path));
    EXPECT_FALSE(compact(dir.file("missing.mdb")));
    EXPECT_EQ(std::filesystem::file_size(path), 4096u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("RillwayNew.mdb")));
    EXPECT_EQ(siblingName("/p/Rillway.mdb", "New"), "/p/RillwayNew.mdb");
    // The tag goes before the .mdb ending; a two-letter name without an ending gets it in front.
    EXPECT_EQ(siblingName("ab", "Tmp"), "Tmpab");
}

TEST(Compaction, SizeLimitIsStrictlyGreater) {
    TempDir dir;
    const std::string path = dir.file("big.mdb");
    constexpr int32_t kLimit = 900000000;
    struct Case {
        off_t size;
        int32_t limit;
        bool larger;
    };
    // The 3 << 31 case is 6442450944 bytes. Cut to 32 bits it would read as -2147483648 and pass
    // as small. Its off_t operand keeps the shift itself from overflowing int.
    const Case cases[] = {{kLimit, kLimit, false},
                          {off_t{kLimit} + 1, kLimit, true},
                          {off_t{3} << 31, kLimit, true}, // beyond 32 bits: still larger
                          {0, 0, false},
                          {0, -1, true}};
    for (const Case& c : cases) {
        { std::ofstream create(path); }
        ASSERT_EQ(::truncate(path.c_str(), c.size), 0); // sparse
        EXPECT_EQ(isFileLargerThan(path, c.limit), c.larger) << c.size << " " << c.limit;
    }
    // A missing file is compared as if its size were 0: not larger than 0, but larger than -1.
    EXPECT_FALSE(isFileLargerThan(dir.file("missing.mdb"), 0));
    EXPECT_TRUE(isFileLargerThan(dir.file("missing.mdb"), -1));
}

} // namespace
} // namespace tbx::db::test
