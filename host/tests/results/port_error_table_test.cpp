// The port error tables: the per-test copy of the template table and the rows of a port's error
// counters.
#include "db/db_error.h"
#include "host/results/dao_port_errors.h"
#include "ibenchkit/port_error_records.h"
#include "results_fixture.h"

namespace host_test {
namespace {

using host::CDaoPortErrors;
using ibenchkit::CResultsData;
using ibenchkit::PortErrorRecord;
using ibenchkit::ResultKind;

constexpr int32_t kFrameLossTest = 0;
constexpr int32_t kLatencyTest = 1;
constexpr int32_t kJumboTest = 4;
constexpr int32_t kTime = 1000000000;

class PortErrorTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    static PortErrorRecord* Error(const std::string& port, int32_t index, int32_t count) {
        auto* r = new PortErrorRecord;
        r->time = kTime;
        r->portName = port;
        r->errorIndex = index;
        r->count = count;
        return r;
    }
    void Commit(int32_t test, std::vector<void*> rows) {
        auto* block = new CResultsData(test, ResultKind::PortErrors);
        block->rows = std::move(rows);
        EXPECT_TRUE(CDaoPortErrors(test, doc, db).CommitRecords(block));
    }
    struct Row {
        int32_t id, test;
        std::string port, type;
        int32_t count;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> Rows(int32_t test) {
        std::vector<Row> rows;
        CDaoPortErrors set(test, doc, db);
        set.open();
        for (; !set.isEOF(); set.moveNext()) {
            rows.push_back(
                {set.m_ID, set.m_TestType, set.m_PortName, set.m_ErrorType, set.m_ErrorCount});
        }
        return rows;
    }
};

TEST_F(PortErrorTest, FirstOpenCopiesTheTemplateIntoTheTestsOwnTable) {
    ASSERT_TRUE(db.hasTable("tblPortErrors"));
    ASSERT_FALSE(db.hasTable("tblJumboPortErrors"));
    CDaoPortErrors set(kJumboTest, doc, db);
    EXPECT_EQ(set.defaultSql(), "[tblJumboPortErrors]");
    set.open();
    EXPECT_TRUE(db.hasTable("tblJumboPortErrors"));
    EXPECT_EQ(set.fieldCount(), 7);
    EXPECT_TRUE(set.isEOF());
    EXPECT_TRUE(prompt.asked.empty()) << "the copy is made without a word";
}

TEST_F(PortErrorTest, EveryCounterBecomesARowNamedByItsIndex) {
    Commit(kJumboTest, {Error("1:1:1", 0, 3), Error("1:1:1", 10, 1), Error("1:1:2", 19, 7),
                        Error("1:1:2", 25, 2), Error("1:1:2", -1, 4), nullptr});
    const std::vector<Row> expected = {
        {1, kJumboTest, "1:1:1", "CRCError", 3},
        {1, kJumboTest, "1:1:1", "FCSError", 1},
        {1, kJumboTest, "1:1:2", "DataIntegrityError", 7},
        {1, kJumboTest, "1:1:2", "Unknown(25)", 2},
        {1, kJumboTest, "1:1:2", "Unknown(-1)", 4},
    };
    EXPECT_EQ(Rows(kJumboTest), expected);
    CDaoPortErrors set(kJumboTest, doc, db);
    set.open();
    EXPECT_EQ(host::DateTimeText(set.m_Time), "09/09/01 01:46:40");
    EXPECT_TRUE(doc.progress.empty());
}

TEST_F(PortErrorTest, ClearingOneTestLeavesTheOtherTablesAlone) {
    Commit(kFrameLossTest, {Error("A", 0, 1)});
    Commit(kLatencyTest, {Error("B", 1, 2)});
    EXPECT_TRUE(CDaoPortErrors(kFrameLossTest, doc, db).ClearResults());
    EXPECT_TRUE(Rows(kFrameLossTest).empty());
    EXPECT_EQ(Rows(kLatencyTest), (std::vector<Row>{{1, kLatencyTest, "B", "UndersizeError", 2}}));
    EXPECT_EQ(CDaoPortErrors(kLatencyTest, doc, db).CountRecords(), 1);
}

TEST_F(PortErrorTest, WithoutTheTemplateTheSecondOpenFailsToTheCaller) {
    db.execute("DROP TABLE tblPortErrors;");
    CDaoPortErrors set(kJumboTest, doc, db);
    EXPECT_THROW(set.open(), tbx::db::DbError);
    EXPECT_FALSE(db.hasTable("tblJumboPortErrors"));
    EXPECT_FALSE(CDaoPortErrors(9, doc, db).CreateTable(db)) << "no table for an unknown test";
}

} // namespace
} // namespace host_test
