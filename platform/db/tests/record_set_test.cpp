// Record sets: field exchange and coercion, moves, filters, finds and changes.
#include "test_sets.h"

#include <cmath>

namespace tbx::db::test {
namespace {

class RecordSetTest : public DatabaseTest {
protected:
    // The base set-up has to run first, because execute needs the database it provides.
    void SetUp() override {
        DatabaseTest::SetUp();
        db.execute(kAllTypesTable, kFailOnError);
    }
};

TEST_F(RecordSetTest, EveryFieldTypeRoundTrips) {
    OleDate when;
    ASSERT_TRUE(OleDate::fromParts({2026, 12, 16, 10, 20, 30}, when));
    AllTypesSet set(db);
    set.open(OpenType::Dynaset, {}, kAppendOnly);
    set.addNew();
    // 200 lies above 127, so a byte column read back as signed would show here.
    set.b = 200;
    set.s = -1234;
    set.l = -123456789;
    // 1.25 is exact in single precision, so the value can be compared for equality after the round
    // trip.
    set.f = 1.25f;
    set.d = 3.0625e-7;
    set.t = when;
    set.x = "ABCDEFGHIJKLM"; // 13 characters in a TEXT(12) column
    set.y = true;
    // Marking starts at field 1 to leave out the counter, field 0, which the database fills; the
    // first row reads back as number 1.
    set.markFieldsForUpdate(1);
    set.update();
    set.close();

    AllTypesSet read(db);
    read.open();
    ASSERT_EQ(read.getRecordCount(), 1);
    EXPECT_EQ(read.no, 1);
    EXPECT_EQ(read.b, 200);
    EXPECT_EQ(read.s, -1234);
    EXPECT_EQ(read.l, -123456789);
    EXPECT_EQ(read.f, 1.25f);
    EXPECT_EQ(read.d, 3.0625e-7);
    EXPECT_EQ(read.t, when);
    // All 13 characters come back: the declared length of 12 does not cut or refuse a longer text.
    EXPECT_EQ(read.x, "ABCDEFGHIJKLM");
    EXPECT_TRUE(read.y);
    // A true value is stored as -1, not 1, which matters to filters that compare the column with a
    // number.
    EXPECT_EQ(read.getFieldValue("[Y]"), Value::integer(-1));
    const DateParts parts = read.t.toParts();
    EXPECT_EQ(parts.hour, 10);
    EXPECT_EQ(parts.second, 30);
}

// Doubles exchanged with every numeric column: the column's declared type decides.
class DoublesSet : public RecordSet {
public:
    using RecordSet::RecordSet;
    std::string defaultSql() const override { return "[tblAll]"; }
    void doFieldExchange(FieldExchange& fx) override {
        fx.field("B", v[0]);
        fx.field("S", v[1]);
        fx.field("L", v[2]);
        fx.field("F", v[3]);
        fx.field("Y", v[4]);
        fx.field("X", v[5]);
    }
    // The index is also the field number, so one number in a test case picks both the member to
    // set and the field to mark.
    double v[6] = {};
};

TEST_F(RecordSetTest, ValuesAreConvertedToTheDeclaredColumnType) {
    struct Case {
        int32_t field;
        double in;
        Value stored; // null: the write must fail with numeric overflow
    };
    // Rounding comes before the range check: 2147483647.4 rounds down to the largest LONG and
    // fits, while 2147483647.5 rounds to 2147483648 and overflows. In the same way -32768.5 goes
    // to the even -32768 and fits a SHORT, but 32767.5 goes to 32768 and does not. A byte column
    // takes 254.5 as 254 and refuses 255.5, which becomes 256, and -1. 1e39 is beyond single
    // precision, whose largest value is about 3.4e38, and NaN has no integer. In the yes/no column
    // any value but 0, such as 5, becomes -1.
    const Case cases[] = {
        {2, 37.5, Value::integer(38)},
        {2, 36.5, Value::integer(36)}, // halves go to the even neighbour
        {2, -2.5, Value::integer(-2)},
        {2, 2147483647.4, Value::integer(2147483647)},
        {2, 2147483647.5, Value()},
        {1, -32768.5, Value::integer(-32768)},
        {1, 32767.5, Value()},
        {0, 254.5, Value::integer(254)},
        {0, 255.5, Value()},
        {0, -1, Value()},
        {3, 0.1, Value::real(static_cast<double>(0.1f))},
        {3, 1e39, Value()},
        {4, 5, Value::integer(-1)},
        {4, 0, Value::integer(0)},
        {5, 37.5, Value::text("37.5")},
        {2, std::nan(""), Value()},
    };
    const char* names[] = {"B", "S", "L", "F", "Y", "X"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(names[c.field]) + " " + std::to_string(c.in));
        db.execute("DELETE * FROM [tblAll]");
        DoublesSet set(db);
        set.open();
        set.addNew();
        set.v[c.field] = c.in;
        // Only the field under test is marked, so the other members are not written and cannot
        // cause the error.
        set.setFieldDirty(c.field);
        if (c.stored.isNull()) {
            EXPECT_EQ(errorOf([&] { set.update(); }), err::kNumericOverflow);
            continue;
        }
        set.update();
        // Reads the row back from the table, so the comparison sees the stored value and not the
        // one left in the member.
        set.requery();
        ASSERT_EQ(set.getRecordCount(), 1);
        EXPECT_EQ(set.getFieldValue(names[c.field]), c.stored);
    }
}

TEST_F(RecordSetTest, OnlyMarkedFieldsAreWrittenAndUnassignedMembersKeepTheirValues) {
    SampleSet set(db);
    set.open(OpenType::Dynaset, {}, kAppendOnly);
    set.add(1, 0, "first", 10);
    // Only the iteration is assigned; every field is marked, so the name and load of the
    // previous row are written again.
    set.addNew();
    set.id = 2;
    set.markFieldsForUpdate(1);
    set.update();
    // Only [ID] marked: the other columns stay null.
    set.addNew();
    set.id = 3;
    set.setFieldDirty(1);
    set.update();
    // Marked null.
    set.addNew();
    set.id = 4;
    set.markFieldsForUpdate(1);
    set.setFieldNull(3);
    set.update();
    set.close();

    SampleSet read(db);
    read.open();
    std::vector<std::tuple<int32_t, Value, Value>> rows;
    while (!read.isEOF()) {
        rows.emplace_back(read.id, read.getFieldValue("Name"), read.getFieldValue("Load"));
        // Rows 3 and 4 have no name. A null column resets its text member to "", so the name of
        // the row before does not linger, and only isFieldNull tells null from an empty text.
        if (read.id >= 3) {
            EXPECT_TRUE(read.isFieldNull(3));
            EXPECT_EQ(read.name, "");
        }
        read.moveNext();
    }
    // The one writer object explains the values: name "first" and load 10 are assigned for row 1
    // and stay in the members. Row 2 writes them again, row 3 marks neither, and row 4 writes the
    // load but has its name, field 3, set to null.
    const std::vector<std::tuple<int32_t, Value, Value>> expected{
        {1, Value::text("first"), Value::real(10)},
        {2, Value::text("first"), Value::real(10)},
        {3, Value(), Value()},
        {4, Value(), Value::real(10)},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(RecordSetTest, MovesFollowTheRowsTakenAtOpen) {
    addSamples({{1, 0, "a", 0}, {1, 2, "b", 0}, {2, 0, "c", 0}});
    SampleSet set(db);
    set.sort = "[No] ASC";
    set.open();
    enum class Op { First, Next, Prev, Last, Absolute };
    struct Step {
        Op op;
        int32_t arg;
        const char* name; // expected current name; null: expect EOF or BOF
        bool eof;
        bool bof;
        int32_t error;
    };
    // Each step continues from where the last one ended. One move past either end is allowed and
    // sets EOF or BOF; a second move the same way fails and leaves the state as it was. From there
    // a move back lands on the nearest row. Absolute positions count from 0, so 1 is "b", and with
    // three rows 3 is already out of range; a refused position keeps the current row.
    const Step steps[] = {
        {Op::First, 0, "a", false, false, 0},
        {Op::Prev, 0, nullptr, false, true, 0},
        {Op::Prev, 0, nullptr, false, true, err::kNoCurrentRecord},
        {Op::Next, 0, "a", false, false, 0},
        {Op::Next, 0, "b", false, false, 0},
        {Op::Last, 0, "c", false, false, 0},
        {Op::Next, 0, nullptr, true, false, 0},
        {Op::Next, 0, nullptr, true, false, err::kNoCurrentRecord},
        {Op::Prev, 0, "c", false, false, 0},
        {Op::Absolute, 1, "b", false, false, 0},
        {Op::Absolute, 3, "b", false, false, err::kInvalidArgument},
        {Op::Absolute, -1, "b", false, false, err::kInvalidArgument},
    };
    for (const Step& step : steps) {
        // Names the failing step by its index. The address difference works only because the loop
        // variable is a reference into the array.
        SCOPED_TRACE(static_cast<int>(&step - steps));
        const int32_t error = errorOf([&] {
            switch (step.op) {
            case Op::First:
                set.moveFirst();
                break;
            case Op::Next:
                set.moveNext();
                break;
            case Op::Prev:
                set.movePrev();
                break;
            case Op::Last:
                set.moveLast();
                break;
            case Op::Absolute:
                set.setAbsolutePosition(step.arg);
                break;
            }
        });
        EXPECT_EQ(error, step.error);
        EXPECT_EQ(set.isEOF(), step.eof);
        EXPECT_EQ(set.isBOF(), step.bof);
        // At EOF or BOF there is no current row, so the members are not checked.
        if (step.name != nullptr) {
            EXPECT_EQ(set.name, step.name);
        }
    }
    EXPECT_EQ(set.getRecordCount(), 3);

    // An empty set is at both ends at once, and even moveFirst and moveLast fail, so callers have
    // to test isEOF before they move.
    set.filter = "[Name]='none'";
    set.requery();
    EXPECT_TRUE(set.isEOF());
    EXPECT_TRUE(set.isBOF());
    EXPECT_EQ(errorOf([&] { set.moveFirst(); }), err::kNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { set.moveLast(); }), err::kNoCurrentRecord);
}

TEST_F(RecordSetTest, FilterValuesStayDataWhateverTheyHold) {
    const std::vector<std::string> names{
        "Flow \"A\"", "Flow 'B'", "x; DROP TABLE tblSample; --", "Load", "a\" OR \"1\"=\"1",
        "Total",      "plain"};
    for (const std::string& name : names) {
        addSamples({{1, 2, name, 7}});
    }
    struct Case {
        const char* filter;
        std::vector<std::string> found;
    };
    // Either quote sign can enclose a text, and the other one is then an ordinary character inside
    // it. The last case leaves out names up to 'P', such as "Load" and both flows; its order,
    // "plain" before "Total", shows that sorting ignores case, since by character code the capital
    // would come first.
    const Case cases[] = {
        {"[Name]='Flow \"A\"'", {"Flow \"A\""}},
        {"[Name]=\"Flow 'B'\"", {"Flow 'B'"}},
        {"[Name]=\"x; DROP TABLE tblSample; --\"", {"x; DROP TABLE tblSample; --"}},
        {"[Name]=\"Load\"", {"Load"}}, // the text, not the column [Load]
        {"[Name]='a\" OR \"1\"=\"1'", {"a\" OR \"1\"=\"1"}},
        {"(([Name]=\"plain\") OR ([Name]='Flow \"A\"'))", {"Flow \"A\"", "plain"}},
        {"[Name]='total'", {"Total"}}, // comparisons ignore case
        {"NAME = \"TOTAL\"", {"Total"}},
        {"Name<>'x' AND [Name]>'P' ", {"plain", "Total", "x; DROP TABLE tblSample; --"}},
    };
    SampleSet set(db);
    set.sort = "[No] ASC";
    set.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        set.filter = c.filter;
        set.sort = "[Name]";
        EXPECT_EQ(set.names(), c.found);
    }
    // The table and all its rows still exist, so no part of a name was run as a statement.
    EXPECT_EQ(countRows("tblSample"), static_cast<int32_t>(names.size()));
}

TEST_F(RecordSetTest, FiltersOnNumbersDatesAndVal) {
    addSamples({{1, 0, "12", 0.5}, {2, 1, "12abc", 64}, {3, 2, "abc", 100}, {4, 2, " 7.5e1x", -1}});
    SampleSet set(db);
    set.open();
    struct Case {
        const char* filter;
        std::vector<std::string> found;
    };
    // Val takes the leading number of a text: "12abc" counts as 12, "abc" as 0 and " 7.5e1x" as
    // 75, which lies between 70 and 80. The load range includes its upper bound 64 and leaves out
    // 100 and -1. The last entry names a column the table does not have, so it expects an error
    // and its empty list is not compared.
    const Case cases[] = {
        {"Val([Name])=12", {"12", "12abc"}},
        {"Val([Name])=0", {"abc"}},
        {"(Val([Name])>=70 AND Val([Name])<=80)", {" 7.5e1x"}},
        {"([Load]>=0.000 AND [Load]<=64.000)", {"12", "12abc"}},
        {"Type<>2", {"12", "12abc"}},
        {"((Type=1 OR Type=2) AND (ID=3))", {"abc"}},
        {"[Load]=-1", {" 7.5e1x"}},
        {"NOT [Type]=2", {"12", "12abc"}},
        {"TestID = 1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        set.filter = c.filter;
        // Only this filter is expected to fail, so it calls requery directly to catch the error
        // code.
        if (std::string(c.filter) == "TestID = 1") {
            EXPECT_EQ(errorOf([&] { set.requery(); }), err::kUnknownName);
            continue;
        }
        EXPECT_EQ(set.names(), c.found);
    }
    set.filter = "[Lost (%)]>1";
    EXPECT_EQ(errorOf([&] { set.requery(); }), err::kUnknownName);
    // An unclosed text is a syntax error, distinct from the unknown name above.
    set.filter = "[Name]='unterminated";
    EXPECT_EQ(errorOf([&] { set.requery(); }), err::kExpressionSyntax);
}

TEST_F(RecordSetTest, DateLiteralsAndSelectText) {
    AllTypesSet set(db);
    set.open();
    for (int32_t day = 1; day <= 3; ++day) {
        set.addNew();
        ASSERT_TRUE(OleDate::fromParts({2026, 12, day, 12, 0, 0}, set.t));
        set.l = day;
        set.markFieldsForUpdate(1);
        set.update();
    }
    // A literal with slashes is month/day/year, so the first is 2 December at midnight. The rows
    // lie at noon on 1, 2 and 3 December; the upper bound of 13:00 on the 3rd still takes in the
    // last one, which gives two rows starting with day 2.
    set.filter = "[T] >= #12/2/2026# AND [T] < #2026-12-03 13:00:00#";
    set.requery();
    EXPECT_EQ(set.getRecordCount(), 2);
    EXPECT_EQ(set.l, 2);
    // There is no month 13 and no day 40, so the literal is refused as a syntax error instead of
    // matching nothing.
    set.filter = "[T] = #13/40/2026#";
    EXPECT_EQ(errorOf([&] { set.requery(); }), err::kExpressionSyntax);

    RecordSet top(db);
    top.open(OpenType::Snapshot,
             "SELECT TOP 2 [L], [X] FROM [tblAll] WHERE [L] > 0 ORDER BY [L] DESC");
    ASSERT_EQ(top.fieldCount(), 2);
    EXPECT_EQ(top.fieldName(1), "X");
    EXPECT_EQ(top.fieldType(1), FieldType::Text);
    ASSERT_EQ(top.getRecordCount(), 2);
    // The descending order applies before TOP 2 cuts the rows, so the set holds 3 and 2 and not
    // the first two inserted.
    EXPECT_EQ(top.getFieldValue(0), Value::integer(3));
    top.filter = "[L] < 3"; // a filter narrows the SELECT's own condition
    top.requery();
    EXPECT_EQ(top.getFieldValue(0), Value::integer(2));
}

TEST_F(RecordSetTest, SortsIgnoreCaseAndKeepInsertionOrderForTies) {
    addSamples({{1, 0, "b", 2}, {2, 0, "A", 1}, {3, 0, "c", 2}, {4, 0, "B", 1}});
    SampleSet set(db);
    set.open();
    set.sort = "[Name] ASC";
    // "b" and "B" are equal when case is ignored, so the one added first, with ID 1, stays ahead
    // of ID 4.
    EXPECT_EQ(set.names(), (std::vector<std::string>{"A", "b", "B", "c"}));
    set.sort = "[Load] DESC, ID";
    // Load 2 comes first with IDs 1 and 3, then load 1 with IDs 2 and 4; a key without a direction
    // sorts upwards.
    EXPECT_EQ(set.names(), (std::vector<std::string>{"b", "c", "A", "B"}));
    set.sort = "Framesize";
    EXPECT_EQ(errorOf([&] { set.requery(); }), err::kUnknownName);
}

TEST_F(RecordSetTest, FindsSearchFromTheCurrentRow) {
    // The counter numbers these rows 1 to 4, with types 0, 2, 0, 2, so set.no shows where each
    // find stopped.
    addSamples({{1, 0, "Total", 0}, {1, 2, "f1", 0}, {2, 0, "Total", 0}, {2, 2, "f2", 0}});
    SampleSet set(db);
    set.sort = "[No] ASC";
    set.open();
    EXPECT_FALSE(set.findPrev("[Type]=0")); // at the first row
    EXPECT_EQ(set.no, 1);
    // The search starts after the current row: from row 1, which matches itself, it goes on to row
    // 3.
    EXPECT_TRUE(set.findNext("[Type]=0"));
    EXPECT_EQ(set.no, 3);
    EXPECT_FALSE(set.findNext("[Type]=0"));
    EXPECT_EQ(set.no, 3); // not found: the row stays
    EXPECT_TRUE(set.findPrev("[Type]=0"));
    EXPECT_EQ(set.no, 1);
    EXPECT_TRUE(set.findLast("[Type]=2"));
    EXPECT_EQ(set.no, 4);
    EXPECT_TRUE(set.findFirst("[ID]=2"));
    EXPECT_EQ(set.no, 3);
    set.filter = "[Type]=2";
    set.requery();
    EXPECT_FALSE(set.findFirst("[Type]=0")); // only rows of the set are searched
    // An unknown column in a find raises an error, so false always means that no row matched.
    EXPECT_EQ(errorOf([&] { set.findFirst("[Nope]=0"); }), err::kUnknownName);
}

TEST_F(RecordSetTest, AppendOnlyReadsNoRowsAndAddedRowsJoinTheEnd) {
    addSamples({{1, 0, "old", 0}});
    SampleSet set(db);
    set.open(OpenType::Dynaset, {}, kAppendOnly);
    EXPECT_EQ(set.getRecordCount(), 0);
    set.add(2, 0, "new", 0);
    // Adding does not make the new row current; the set stays at its end until a move. The counter
    // gives it 2 because the row that this set does not show already took 1.
    EXPECT_TRUE(set.isEOF());
    set.moveLast();
    EXPECT_EQ(set.no, 2);
    EXPECT_EQ(set.name, "new");
    EXPECT_EQ(set.getRecordCount(), 1);
}

TEST_F(RecordSetTest, ReadOnlyAndSnapshotSetsRefuseChanges) {
    // With a row present, edit and deleteRecord have a current record, so their error can only
    // come from the set being read-only.
    addSamples({{1, 0, "a", 0}});
    for (const auto& [type, options] :
         {std::pair{OpenType::Dynaset, kReadOnly}, std::pair{OpenType::Snapshot, 0}}) {
        SampleSet set(db);
        set.open(type, {}, options);
        EXPECT_EQ(errorOf([&] { set.addNew(); }), err::kReadOnly);
        EXPECT_EQ(errorOf([&] { set.edit(); }), err::kReadOnly);
        EXPECT_EQ(errorOf([&] { set.deleteRecord(); }), err::kReadOnly);
    }
}

TEST_F(RecordSetTest, EditWritesTheMarkedFieldsOfTheCurrentRow) {
    addSamples({{1, 0, "a", 0}, {1, 2, "b", 0}, {1, 2, "c", 0}});
    SampleSet set(db);
    set.open();
    set.moveNext();
    set.edit();
    set.load = 99.5;
    // Field 4 is the load. Without the mark, the assignment would change the member but not the
    // table.
    set.setFieldDirty(4);
    set.update();
    EXPECT_EQ(set.load, 99.5);
    // The first update ends the edit, so each further change needs its own edit or addNew.
    EXPECT_EQ(errorOf([&] { set.update(); }), err::kUpdateWithoutAddNew);

    SampleSet check(db);
    check.open();
    check.filter = "[Load]=99.5";
    EXPECT_EQ(check.names(), std::vector<std::string>{"b"});
    check.filter = "[Load]=0";
    EXPECT_EQ(check.names(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(RecordSetTest, DeletingFromTheFirstRowEmptiesTheSet) {
    addSamples({{1, 0, "a", 0}, {1, 2, "b", 0}, {1, 2, "c", 0}});
    SampleSet set(db);
    set.open();
    int32_t deleted = 0;
    while (!set.isEOF()) {
        set.deleteRecord();
        ++deleted;
        // After a delete no row is current until the next move, so a loop has to call moveNext
        // before it edits or deletes again.
        EXPECT_EQ(errorOf([&] { set.edit(); }), err::kNoCurrentRecord);
        set.moveNext();
    }
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(countRows("tblSample"), 0);
}

TEST_F(RecordSetTest, OpeningErrors) {
    RecordSet missing(db);
    EXPECT_EQ(errorOf([&] { missing.open(OpenType::Dynaset, "[tblNone]"); }),
              err::kInputTableMissing);
    // The table exists but the exchanged column does not, so the failure comes while the set
    // opens, and the set must then count as closed.
    LongColumnSet bad(db, "tblSample", "[Nope]");
    EXPECT_EQ(errorOf([&] { bad.open(); }), err::kItemNotFound);
    EXPECT_FALSE(bad.isOpen());
}

TEST_F(RecordSetTest, ASetOutlivingItsDatabaseConnectionIsInvalid) {
    addSamples({{1, 0, "a", 0}});
    SampleSet set(db);
    set.open();
    db.close();
    EXPECT_FALSE(set.isOpen());
    EXPECT_EQ(errorOf([&] { set.moveNext(); }), err::kObjectInvalid);
    db.open(path);
    // Reopening the database does not revive the sets that were closed with it: requery still
    // fails, and only a new open binds the set to the new connection.
    EXPECT_EQ(errorOf([&] { set.requery(); }), err::kObjectInvalid);
    set.open();
    EXPECT_EQ(set.name, "a");
}

} // namespace
} // namespace tbx::db::test
