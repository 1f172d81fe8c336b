// Record sets and fixtures shared by the tests.
#pragma once

#include "db/database.h"
#include "db/db_error.h"
#include "db/record_set.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace tbx::db::test {

inline constexpr const char* kAllTypesTable =
    "CREATE TABLE [tblAll] ([No] AUTOINCREMENT,[B] BYTE,[S] SHORT,[L] LONG,[F] SINGLE,"
    "[D] DOUBLE,[T] DATETIME,[X] TEXT(12),[Y] YESNO)";

// Every column type bound to the member type that matches it.
class AllTypesSet : public RecordSet {
public:
    using RecordSet::RecordSet;
    std::string defaultSql() const override { return "[tblAll]"; }
    void doFieldExchange(FieldExchange& fx) override {
        fx.field("[No]", no);
        fx.field("[B]", b);
        fx.field("[S]", s);
        fx.field("[L]", l);
        fx.field("[F]", f);
        fx.field("[D]", d);
        fx.field("[T]", t);
        fx.field("[X]", x);
        fx.field("[Y]", y);
    }

    int32_t no = 0;
    uint8_t b = 0;
    int16_t s = 0;
    int32_t l = 0;
    float f = 0;
    double d = 0;
    OleDate t;
    std::string x;
    bool y = false;
};

inline constexpr const char* kSampleTable =
    "CREATE TABLE [tblSample] ([No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT(128),"
    "[Load] DOUBLE)";

// A result table in small: number, iteration, row type, name, load.
class SampleSet : public RecordSet {
public:
    using RecordSet::RecordSet;
    std::string defaultSql() const override { return "[tblSample]"; }
    void doFieldExchange(FieldExchange& fx) override {
        fx.field("[No]", no);
        fx.field("[ID]", id);
        fx.field("[Type]", type);
        fx.field("[Name]", name);
        fx.field("[Load]", load);
    }
    void add(int32_t newId, int32_t newType, const std::string& newName, double newLoad) {
        addNew();
        id = newId;
        type = newType;
        name = newName;
        load = newLoad;
        markFieldsForUpdate(1);
        update();
    }
    // Names of the rows under the current filter and sort, in order.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        requery();
        while (!isEOF()) {
            out.push_back(name);
            moveNext();
        }
        return out;
    }

    int32_t no = 0;
    int32_t id = 0;
    int32_t type = 0;
    std::string name;
    double load = 0;
};

// One long column of any table.
class LongColumnSet : public RecordSet {
public:
    LongColumnSet(Database& database, std::string table, std::string column)
        : RecordSet(database), table_(std::move(table)), column_(std::move(column)) {}
    std::string defaultSql() const override { return "[" + table_ + "]"; }
    void doFieldExchange(FieldExchange& fx) override { fx.field(column_, value); }
    int32_t value = 0;

private:
    std::string table_;
    std::string column_;
};

inline void expectSameLayout(const TableInfo& a, const TableInfo& b) {
    ASSERT_EQ(a.columns.size(), b.columns.size());
    for (size_t i = 0; i < a.columns.size(); ++i) {
        EXPECT_EQ(a.columns[i].name, b.columns[i].name);
        EXPECT_EQ(a.columns[i].type, b.columns[i].type);
        EXPECT_EQ(a.columns[i].size, b.columns[i].size);
        EXPECT_EQ(a.columns[i].counter, b.columns[i].counter);
        EXPECT_EQ(a.columns[i].defaultValue, b.columns[i].defaultValue);
    }
}

// A fresh database file with the sample table.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("Rillway.mdb");
        Database::create(path);
        db.open(path);
        db.execute(kSampleTable, kFailOnError);
    }

    // Adds rows (id, type, name, load) through a record set opened append-only.
    void addSamples(const std::vector<std::tuple<int32_t, int32_t, std::string, double>>& rows) {
        SampleSet set(db);
        set.open(OpenType::Dynaset, {}, kAppendOnly);
        for (const auto& [id, type, name, load] : rows) {
            set.add(id, type, name, load);
        }
        set.close();
    }

    int32_t countRows(const std::string& table) {
        RecordSet set(db);
        set.open(OpenType::Dynaset, "[" + table + "]", kReadOnly);
        return set.getRecordCount();
    }

    TempDir dir;
    std::string path;
    Database db;
};

// Runs `action` and returns the error number it raised, 0 when it raised none.
template <typename Action> int32_t errorOf(Action&& action) {
    try {
        action();
    } catch (const DbError& e) {
        return e.code;
    }
    return 0;
}

} // namespace tbx::db::test
