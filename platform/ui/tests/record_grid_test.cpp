/*
 * Reads a small results table through RecordGridModel and checks what the grid holds after each
 * refresh. The fixture creates a database in a temporary directory and writes two records through
 * StraySet, while the tests read them through a plain RecordSet. The grid keeps a snapshot:
 * changes to the table or to the set's filter show only after the next refresh.
 */
#include "ui/records/record_grid.h"

#include "db/database.h"
#include "db/record_set.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace tbxui;
using tbx::db::Database;
using tbx::db::RecordSet;

namespace {

// The writing side of the table. The order of the calls in doFieldExchange numbers the fields from
// 0, so [Name] is field 1, the index that add passes to setFieldNull.
struct StraySet : RecordSet {
    using RecordSet::RecordSet;
    std::string defaultSql() const override { return "[Stray]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override {
        fx.field("[Port]", port);
        fx.field("[Name]", name);
        fx.field("[Value]", v);
    }
    int32_t port = 0;
    std::string name;
    double v = 0;
};

// A stray-frames table in small, shown with "N/A" for negative values as the result views do.
struct StrayGrid : RecordGridModel {
    // Changes the label only, so value() still returns the number. Row 0 and column 0 hold
    // headings and are left out.
    void composeStyle(int32_t r, int32_t c, CellStyle& s) const override {
        if (r > 0 && c > 0 && value(r, c).starts_with('-')) {
            s.label = "N/A";
        }
    }
};

// Members are destroyed in reverse order, so db goes before the directory that holds its file.
struct RecordGridTest : ::testing::Test {
    uitest::TempDir dir;
    Database db;
    RecordGridTest() {
        const std::string path = dir.file("results.mdb");
        Database::create(path);
        db.open(path);
        db.execute("CREATE TABLE [Stray] ([Port] LONG,[Name] TEXT(20),[Value] DOUBLE)");
        add(1, "a", 1.5);
        add(2, std::nullopt, -1);
    }
    // A missing name is written as an empty string and then marked Null.
    void add(int32_t port, std::optional<std::string> name, double v) {
        StraySet set(db);
        set.open(tbx::db::OpenType::Dynaset, {}, tbx::db::kAppendOnly);
        set.addNew();
        set.port = port;
        set.name = name.value_or("");
        set.v = v;
        set.markFieldsForUpdate(0);
        set.setFieldNull(1, !name);
        set.update();
        set.close();
    }
    // Column 0 is the row heading and is not part of colCount, so three fields give four strings.
    std::vector<std::string> row(const GridModel& g, int32_t r) {
        std::vector<std::string> out;
        for (int32_t c = 0; c <= g.colCount(); ++c) {
            out.push_back(g.value(r, c));
        }
        return out;
    }
};

} // namespace

TEST_F(RecordGridTest, FieldsAreColumnsRecordsAreRowsAndRefreshReadsAgain) {
    RecordSet set(db);
    StrayGrid grid;
    EXPECT_FALSE(grid.refresh()); // no set
    grid.setRecordSet(&set);
    EXPECT_FALSE(grid.refresh()); // not open
    EXPECT_EQ(grid.colCount(), 0);

    set.open(tbx::db::OpenType::Dynaset, "[Stray]");
    ASSERT_TRUE(grid.refresh());
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.colCount(), 3);
    EXPECT_EQ(row(grid, 0), (std::vector<std::string>{"", "Port", "Name", "Value"}));
    EXPECT_EQ(row(grid, 1), (std::vector<std::string>{"", "1", "a", "1.5"}));
    EXPECT_EQ(row(grid, 2), (std::vector<std::string>{"", "2", "", "-1"}));
    EXPECT_EQ(grid.displayText(2, 3), "N/A"); // the value stays
    // Copying takes the displayed text, so the label "N/A" goes out in place of -1.
    EXPECT_EQ(grid.copyText({1, 3, 2, 3}), "1.5\r\nN/A\r\n");

    add(3, "c", 0.1);
    EXPECT_EQ(grid.rowCount(), 2); // shows the last reading until refreshed
    ASSERT_TRUE(grid.refresh());
    EXPECT_EQ(row(grid, 3), (std::vector<std::string>{"", "3", "c", "0.1"}));

    // The filter is changed on a set that is already open, and refresh applies it: ports 2 and 3
    // remain out of three records.
    set.filter = "[Port] > 1";
    grid.setValue(0, 2, "Frame"); // a heading the view wrote
    ASSERT_TRUE(grid.refresh());
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(row(grid, 0), (std::vector<std::string>{"", "Port", "Name", "Value"}));
    EXPECT_EQ(row(grid, 1), (std::vector<std::string>{"", "2", "", "-1"}));
    EXPECT_EQ(grid.value(3, 1), ""); // nothing of the longer reading stays
}

TEST_F(RecordGridTest, AnEmptySetKeepsItsHeadingRow) {
    RecordSet set(db);
    // No port is above 10, so the headings must come from the set's fields and not from a record.
    set.filter = "[Port] > 10";
    set.open(tbx::db::OpenType::Dynaset, "[Stray]");
    RecordGridModel grid;
    grid.setRecordSet(&set);
    ASSERT_TRUE(grid.refresh());
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.value(0, 3), "Value");
}
