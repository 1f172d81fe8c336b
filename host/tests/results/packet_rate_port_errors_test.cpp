// The tables every test shares or copies: packet-rate samples with their time marks and port
// numbers, the per-test port error tables made from the template, and the database error report.
#include "host/results/dao_packet_rate.h"
#include "host/results/dao_port_errors.h"
#include "host/views/db_error_boxes.h"
#include "ibenchkit/packet_rate_records.h"
#include "ibenchkit/port_error_records.h"
#include "results_fixture.h"

namespace host_test {
namespace {

using host::CDaoPacketRate;
using host::CDaoPacketRateTimeMark;
using host::CDaoPortErrors;
using host::CDaoPortProperties;
using ibenchkit::CResultsData;
using ibenchkit::PacketRatePortEntry;
using ibenchkit::PacketRateRecord;
using ibenchkit::PortErrorRecord;
using ibenchkit::ResultKind;

class SharedTablesTest : public ResultDbTest {
protected:
    static PacketRateRecord* Block(int32_t iteration, const std::vector<std::string>& ports,
                                   uint32_t tx = 100) {
        auto* r = new PacketRateRecord;
        r->iteration = iteration;
        r->elapse = 1;
        r->frameSize = 64;
        r->time = 1000000000;
        r->count = static_cast<int32_t>(ports.size());
        r->entries = ports.empty() ? nullptr : new PacketRatePortEntry[ports.size()];
        for (size_t i = 0; i < ports.size(); ++i) {
            r->entries[i].portName = ports[i];
            r->entries[i].txRate = tx;
            r->entries[i].rxRate = 7;
        }
        return r;
    }
    void Commit(CDaoPacketRate& set, int32_t test, std::vector<void*> rows) {
        auto* block = new CResultsData(test, ResultKind::PacketRate);
        block->rows = std::move(rows);
        set.CommitRecords(block);
    }
    template <typename Set> int32_t Rows(const std::string& filter = {}) {
        Set set(db);
        set.filter = filter;
        set.open();
        int32_t n = 0;
        for (; !set.isEOF(); set.moveNext()) {
            ++n;
        }
        return n;
    }
};

TEST_F(SharedTablesTest, PortsAreNumberedByTheFirstBlockOfARun) {
    CDaoPacketRate set(1, doc, db);
    Commit(set, 1, {Block(1, {"A", "B", "C"}), Block(1, {"C", "A"}, 4294967295u)});
    CDaoPacketRate rows(1, doc, db);
    rows.open();
    std::vector<int> ports;
    for (; !rows.isEOF(); rows.moveNext()) {
        ports.push_back(rows.m_PortID);
    }
    EXPECT_EQ(ports, (std::vector<int>{0, 1, 2, 2, 0}));
    rows.moveLast();
    EXPECT_EQ(rows.m_TxRate, 4294967295.0);
    EXPECT_EQ(Rows<CDaoPortProperties>(), 3);
    CDaoPortProperties names(db);
    names.filter = "PortID = 2";
    names.open();
    EXPECT_EQ(names.m_PortName, "C");
}

TEST_F(SharedTablesTest, FrameSizeSteppingIterationsKeepThirtyTwoBits) {
    CDaoPacketRate set(0, doc, db);
    const int32_t iteration = ibenchkit::PacketRateIteration(2, 3);
    ASSERT_EQ(iteration, 131075);
    Commit(set, 0, {Block(iteration, {"A"})});
    CDaoPacketRateTimeMark mark(db);
    mark.open();
    EXPECT_EQ(mark.m_Iteration, 131075);
    EXPECT_EQ(mark.m_FrameSize, 64);
    CDaoPacketRate rows(0, doc, db);
    rows.open();
    EXPECT_EQ(rows.m_Iteration, 131075);
}

TEST_F(SharedTablesTest, BlocksWithoutEntriesAddOnlyTheirTimeMarks) {
    CDaoPacketRate set(2, doc, db);
    PacketRateRecord* withoutEntries = Block(1, {});
    withoutEntries->count = 3;
    Commit(set, 2, {Block(1, {}), withoutEntries});
    EXPECT_EQ(Rows<CDaoPacketRateTimeMark>(), 2);
    EXPECT_EQ(Rows<CDaoPortProperties>(), 0);
    EXPECT_EQ(set.CountRecords(), 0);
}

TEST_F(SharedTablesTest, ClearingOneTestKeepsTheOtherTestsRows) {
    CDaoPacketRate frameLoss(0, doc, db);
    CDaoPacketRate latency(1, doc, db);
    Commit(frameLoss, 0, {Block(1, {"A", "B"})});
    Commit(latency, 1, {Block(1, {"X"})});
    ASSERT_TRUE(frameLoss.ClearResults());
    EXPECT_EQ(frameLoss.CountRecords(), 0);
    EXPECT_EQ(latency.CountRecords(), 1);
    EXPECT_EQ(Rows<CDaoPacketRateTimeMark>(), 1);
    EXPECT_EQ(Rows<CDaoPortProperties>("TestID = 1"), 1);
    EXPECT_EQ(Rows<CDaoPortProperties>(), 1);
    // The next run numbers its ports afresh.
    Commit(frameLoss, 0, {Block(2, {"B"})});
    EXPECT_EQ(Rows<CDaoPortProperties>("TestID = 0"), 1);
    EXPECT_EQ(frameLoss.CountRecords(), 1);
}

TEST_F(SharedTablesTest, PortErrorTablesAreCopiedFromTheTemplateOnFirstOpen) {
    EXPECT_THROW(db.execute("SELECT * FROM tblJumboPortErrors", tbx::db::kFailOnError),
                 tbx::db::DbError);
    auto record = [](const char* port, int32_t index, int32_t count) {
        auto* r = new PortErrorRecord;
        r->portName = port;
        r->errorIndex = index;
        r->count = count;
        r->time = 1000000000;
        return r;
    };
    CDaoPortErrors jumbo(4, doc, db);
    auto* block = new CResultsData(4, ResultKind::PortErrors);
    block->rows = {record("Port 1", 0, 3), record("Port 1", 10, 1), record("Port 2", 25, 9),
                   record("Port 2", -1, 2)};
    jumbo.CommitRecords(block);
    CDaoPortErrors rows(4, doc, db);
    rows.open();
    struct {
        const char* type;
        int32_t count;
    } const expected[] = {{"CRCError", 3}, {"FCSError", 1}, {"Unknown(25)", 9}, {"Unknown(-1)", 2}};
    for (const auto& e : expected) {
        ASSERT_FALSE(rows.isEOF());
        EXPECT_EQ(rows.m_ErrorType, e.type);
        EXPECT_EQ(rows.m_ErrorCount, e.count);
        EXPECT_EQ(rows.m_ID, 1);
        EXPECT_EQ(rows.m_TestType, 4);
        rows.moveNext();
    }
    EXPECT_TRUE(rows.isEOF());
    rows.close();

    // Clearing the frame-loss test's errors leaves the jumbo table alone.
    CDaoPortErrors frameLoss(0, doc, db);
    EXPECT_TRUE(frameLoss.ClearResults());
    EXPECT_EQ(CDaoPortErrors(4, doc, db).CountRecords(), 4);
}

TEST_F(SharedTablesTest, DatabaseErrorReportSplitsTheStatusCode) {
    const int32_t scode = static_cast<int32_t>(0x800A0BB8u); // severity 1, facility 10, 3000
    EXPECT_EQ(host::DaoErrorReportText(scode),
              "ERROR:CDaoException\n\nSCODE_CODE      =3000\nSCODE_FACILITY  =10\nSCODE_SEVERITY  "
              "=1\nResultFromScode =-2146825288\n");
    tbx::db::DbError error(tbx::db::err::kReserved, "engine");
    error.scode = scode;
    prompt.answer(tbxui::IDOK);
    host::ReportDaoError(error);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, host::DaoErrorReportText(scode));
    EXPECT_EQ(prompt.asked[0].type, tbxui::MB_OK); // no help question
}

} // namespace
} // namespace host_test
