// Statements of the SQL subset run through Database::execute.
#include "db/template/result_tables.h"
#include "test_sets.h"

#include <regex>

namespace tbx::db::test {
namespace {

class ExecuteTest : public DatabaseTest {};

// Column names of a CREATE TABLE text, in order (every bracketed name after the table's).
std::vector<std::string> bracketedNames(std::string_view statement) {
    std::vector<std::string> names;
    // The regex iterator walks std::string iterators and its matches point into that string, so
    // the copy must live as long as the loop.
    const std::string text(statement);
    // Group 1 is the name without its brackets, so "[Lost (%)]" gives "Lost (%)", and lengths such
    // as TEXT(128) are not picked up.
    const std::regex name(R"(\[([^\]]+)\])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name);
         it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    // The first match is the table's own name. The statement must hold at least one bracketed
    // name, as erasing from an empty vector is undefined.
    names.erase(names.begin());
    return names;
}

TEST_F(ExecuteTest, EveryResultTableStatementCreatesItsColumnsInOrder) {
    for (const std::string_view statement : kResultTableStatements) {
        SCOPED_TRACE(statement);
        db.execute(std::string(statement), kFailOnError);
        // The pattern runs to the end of the statement, so replacing the match by group 1 leaves
        // just the table name.
        const std::string table = std::regex_replace(
            std::string(statement), std::regex(R"(^CREATE TABLE \[([^\]]+)\].*$)"), "$1");
        std::vector<std::string> columns;
        for (const ColumnInfo& c : db.table(table).columns) {
            columns.push_back(c.name);
        }
        EXPECT_EQ(columns, bracketedNames(statement));
    }
}

TEST_F(ExecuteTest, DeclaredTypesAreKept) {
    for (const std::string_view statement : kResultTableStatements) {
        db.execute(std::string(statement), kFailOnError);
    }
    struct Case {
        const char* table;
        const char* column;
        FieldType type;
        int32_t size;
        bool counter;
    };
    // The statements run here as written, without TemplateStatement, so [Load] of tblFrameLoss is
    // still Long. Size is 0 for types other than text, and a TEXT without a length, as in
    // tblThroughput, reports 255. The two [No] rows show that AUTOINCREMENT, not the column name,
    // makes a counter.
    const Case cases[] = {
        {"tblFrameLoss", "No", FieldType::Long, 0, true},
        {"tblFrameLoss", "Load", FieldType::Long, 0, false},
        {"tblFrameLoss", "Name", FieldType::Text, 128, false},
        {"tblFrameLoss", "TxFrames", FieldType::Text, 12, false},
        {"tblFrameLoss", "Time", FieldType::DateTime, 0, false},
        {"tblFrameLoss", "Lost (%)", FieldType::Double, 0, false},
        {"tblThroughput", "Name", FieldType::Text, 255, false},
        {"tblLatencyRogue", "DestIP", FieldType::Text, 16, false},
        {"PacketRate", "TestID", FieldType::Short, 0, false},
        {"tblSnapshotLatency", "No", FieldType::Long, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const ColumnInfo column = db.column(c.table, c.column);
        EXPECT_EQ(column.type, c.type);
        EXPECT_EQ(column.size, c.size);
        EXPECT_EQ(column.counter, c.counter);
    }
}

TEST_F(ExecuteTest, DeleteStatementsRemoveTheirRows) {
    struct Case {
        const char* statement;
        std::vector<std::string> remaining;
    };
    // 'B' finds the row "b" because comparisons ignore case, while [Type]>5 matches no row. In the
    // last case the doubled quote is one quote inside the text, so the rest of the line, DROP
    // included, is part of a value that no row has, and all three rows remain.
    const Case cases[] = {
        {"Delete * from [tblSample];", {}},
        {"DELETE * FROM [tblSample]", {}},
        {"DELETE FROM tblSample WHERE [ID]=2", {"a", "c"}},
        {"DELETE tblSample.* FROM tblSample WHERE Name='B' OR [Type]>5;", {"a", "c"}},
        {"DELETE FROM [tblSample] WHERE [Name]='x''; DROP TABLE tblSample; --'", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // Each case starts from the same three rows, whatever the one before it deleted.
        db.execute("DELETE * FROM [tblSample]");
        addSamples({{1, 0, "a", 0}, {2, 2, "b", 0}, {3, 2, "c", 0}});
        db.execute(c.statement, kFailOnError);
        SampleSet set(db);
        set.open();
        EXPECT_EQ(set.names(), c.remaining);
    }
}

TEST_F(ExecuteTest, BracketedNamesWithBlanksAndSignsWorkInConditions) {
    db.execute(std::string(kResultTableStatements[0]), kFailOnError); // tblFrameLoss
    class LossSet : public RecordSet {
    public:
        using RecordSet::RecordSet;
        std::string defaultSql() const override { return "[tblFrameLoss]"; }
        void doFieldExchange(FieldExchange& fx) override {
            fx.field("[Name]", name);
            fx.field("[Lost (%)]", lost);
        }
        std::string name;
        double lost = 0;
    };
    LossSet set(db);
    set.open();
    for (const double lost : {-0.01, 0.3, 1.0, 100.0}) {
        set.addNew();
        set.name = std::to_string(lost);
        set.lost = lost;
        // This set does not exchange the counter, so its field 0 is [Name] and marking starts
        // there.
        set.markFieldsForUpdate(0);
        set.update();
    }
    // Both bounds are included: 0.3 and 1.0 pass, -0.01 and 100 do not. The descending sort puts
    // 1.0 on the first row, which is current after the requery.
    set.filter = "([Lost (%)]>=0.300 AND [Lost (%)]<=1.000)";
    set.sort = "[Lost (%)] DESC";
    set.requery();
    ASSERT_EQ(set.getRecordCount(), 2);
    EXPECT_EQ(set.lost, 1.0);
    // Only -0.01 is below zero, so three of the four rows stay, including the 100 that the set's
    // filter hides.
    db.execute("DELETE * FROM [tblFrameLoss] WHERE [Lost (%)]<0", kFailOnError);
    EXPECT_EQ(countRows("tblFrameLoss"), 3);
}

TEST_F(ExecuteTest, MissingTableIsReportedAs3376) {
    for (const char* statement : {"Delete * from [tblNone];", "DROP TABLE [tblNone]"}) {
        try {
            db.execute(statement, kFailOnError);
            ADD_FAILURE() << statement;
        } catch (const DbError& e) {
            EXPECT_EQ(e.code, 3376);
            EXPECT_EQ(e.description, "Table 'tblNone' does not exist.");
            EXPECT_TRUE(e.helpFile.empty());
            // The scode carries the same number again, packed with a facility and a severity.
            EXPECT_EQ(scodeCode(e.scode), 3376);
            EXPECT_EQ(scodeFacility(e.scode), 10);
            EXPECT_EQ(scodeSeverity(e.scode), 1);
        }
    }
}

TEST_F(ExecuteTest, SelectIntoCopiesTypesRowsAndCounter) {
    db.execute("CREATE TABLE [tblPortErrors] ([No] AUTOINCREMENT,[ID] LONG,[Test Type] LONG,"
               "[Time] DATETIME,[Port Name] TEXT(64),[Error Type] TEXT(32),[Error Count] LONG)");
    {
        RecordSet set(db);
        set.open(OpenType::Dynaset, "[tblPortErrors]");
    }
    class PortErrors : public RecordSet {
    public:
        // The table name is a constructor argument so that one class can read both the source
        // table and its copy.
        PortErrors(Database& d, std::string t) : RecordSet(d), table(std::move(t)) {}
        std::string defaultSql() const override { return "[" + table + "]"; }
        void doFieldExchange(FieldExchange& fx) override {
            fx.field("[No]", no);
            fx.field("[Port Name]", port);
            fx.field("[Error Count]", count);
        }
        std::string table;
        int32_t no = 0;
        std::string port;
        int32_t count = 0;
    };
    PortErrors tmpl(db, "tblPortErrors");
    tmpl.open();
    tmpl.addNew();
    tmpl.port = "Port 1";
    tmpl.count = 3;
    // Field numbers follow the order in doFieldExchange: 1 is the port name, 2 the count. [No]
    // stays unmarked so that the counter fills it.
    tmpl.setFieldDirty(1);
    tmpl.setFieldDirty(2);
    tmpl.update();
    tmpl.close();

    db.execute("SELECT tblPortErrors.* INTO tblJumboPortErrors FROM tblPortErrors;", 128);

    const TableInfo source = db.table("tblPortErrors");
    const TableInfo copy = db.table("tblJumboPortErrors");
    expectSameLayout(copy, source);
    PortErrors jumbo(db, "tblJumboPortErrors");
    jumbo.open();
    ASSERT_EQ(jumbo.getRecordCount(), 1);
    EXPECT_EQ(jumbo.port, "Port 1");
    // The copied row brought its number 1 along, so the copy's counter has to continue at 2 rather
    // than start again.
    jumbo.addNew();
    jumbo.setFieldDirty(1);
    jumbo.update();
    jumbo.moveLast();
    EXPECT_EQ(jumbo.no, 2); // its own counter goes on after the copied rows

    // SELECT INTO does not overwrite: running it twice fails on the existing target, and a missing
    // source has an error of its own.
    EXPECT_EQ(errorOf([&] {
                  db.execute("SELECT tblPortErrors.* INTO tblJumboPortErrors "
                             "FROM tblPortErrors;");
              }),
              err::kTableExists);
    EXPECT_EQ(errorOf([&] { db.execute("SELECT tblX.* INTO tblY FROM tblX;"); }),
              err::kInputTableMissing);
}

TEST_F(ExecuteTest, MalformedStatementsAreRefusedWithoutChanges) {
    struct Case {
        const char* statement;
        int32_t error;
    };
    // Names differing only in case count as the same column, LONG accepts no length, and text
    // after the closing bracket of the column list refuses the whole statement, so its valid first
    // part creates nothing.
    const Case cases[] = {
        {"UPDATE tblSample SET [ID]=1", err::kInvalidStatement},
        {"SELECT * FROM tblSample", err::kInvalidStatement},
        {"CREATE TABLE [tblSample] ([A] LONG)", err::kTableExists},
        {"CREATE TABLE [t2] ([A] BLOB)", err::kCreateTableSyntax},
        {"CREATE TABLE [t2] ([A] LONG,[a] LONG)", err::kCreateTableSyntax},
        {"CREATE TABLE [t2] ([A] LONG(4))", err::kCreateTableSyntax},
        {"CREATE TABLE [t2] ([A] LONG); DROP TABLE tblSample", err::kCreateTableSyntax},
        {"DELETE FROM tblSample WHERE [Nope]=1", err::kUnknownName},
        {"DELETE FROM tblSample WHERE [ID]=", err::kExpressionSyntax},
    };
    // The row is there to show that neither the refused deletes nor the appended DROP touched the
    // table.
    addSamples({{1, 0, "a", 0}});
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { db.execute(c.statement, kFailOnError); }), c.error) << c.statement;
    }
    EXPECT_FALSE(db.hasTable("t2"));
    EXPECT_EQ(countRows("tblSample"), 1);
}

} // namespace
} // namespace tbx::db::test
