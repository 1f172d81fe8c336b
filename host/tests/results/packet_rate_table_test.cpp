// The packet-rate tables shared by every test: a sample block's time mark, the port numbers of
// the run's first block, the per-port rate rows, and clearing one test's rows.
#include "db/db_error.h"
#include "host/results/dao_packet_rate.h"
#include "ibenchkit/packet_rate_records.h"
#include "results_fixture.h"

#include <tuple>

namespace host_test {
namespace {

using host::CDaoPacketRate;
using host::CDaoPacketRateTimeMark;
using host::CDaoPortProperties;
using ibenchkit::CResultsData;
using ibenchkit::PacketRateRecord;
using ibenchkit::ResultKind;

constexpr int32_t kFrameLossTest = 0;
constexpr int32_t kThroughputTest = 5;

struct Port {
    std::string name;
    uint32_t tx = 0;
    uint32_t rx = 0;
};

// Rows as (test, iteration, elapse, port number, tx, rx), (test, iteration, frame size) and
// (test, port number, name).
using RateRow = std::tuple<int, int32_t, int32_t, int, double, double>;
using MarkRow = std::tuple<int, int32_t, int>;
using PortRow = std::tuple<int, int, std::string>;

class PacketRateTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    static PacketRateRecord* Sample(int32_t iteration, int32_t elapse,
                                    const std::vector<Port>& ports, int32_t frameSize = -1) {
        auto* r = new PacketRateRecord;
        r->time = 1000000000;
        r->frameSize = frameSize;
        r->iteration = iteration;
        r->elapse = elapse;
        r->count = static_cast<int32_t>(ports.size());
        r->entries = new ibenchkit::PacketRatePortEntry[ports.size()];
        for (size_t i = 0; i < ports.size(); ++i) {
            r->entries[i] = {ports[i].name, ports[i].tx, ports[i].rx};
        }
        return r;
    }
    static void Commit(CDaoPacketRate& set, int32_t test, std::vector<void*> rows) {
        auto* block = new CResultsData(test, ResultKind::PacketRate);
        block->rows = std::move(rows);
        EXPECT_TRUE(set.CommitRecords(block));
    }
    std::vector<RateRow> Rates(int32_t test) {
        CDaoPacketRate set(test, doc, db);
        set.filter = "TestID = " + std::to_string(test);
        std::vector<RateRow> rows;
        for (set.open(); !set.isEOF(); set.moveNext()) {
            rows.emplace_back(set.m_TestID, set.m_Iteration, set.m_Elapse, set.m_PortID,
                              set.m_TxRate, set.m_RxRate);
        }
        return rows;
    }
    std::vector<MarkRow> Marks(int32_t test) {
        CDaoPacketRateTimeMark set(db);
        set.filter = "TestID = " + std::to_string(test);
        std::vector<MarkRow> rows;
        for (set.open(); !set.isEOF(); set.moveNext()) {
            rows.emplace_back(set.m_TestID, set.m_Iteration, set.m_FrameSize);
        }
        return rows;
    }
    std::vector<PortRow> Ports(int32_t test) {
        CDaoPortProperties set(db);
        set.filter = "TestID = " + std::to_string(test);
        std::vector<PortRow> rows;
        for (set.open(); !set.isEOF(); set.moveNext()) {
            rows.emplace_back(set.m_TestID, set.m_PortID, set.m_PortName);
        }
        return rows;
    }
};

TEST_F(PacketRateTest, FirstBlockNumbersThePortsAndLaterBlocksKeepThem) {
    CDaoPacketRate set(kThroughputTest, doc, db);
    Commit(set, kThroughputTest,
           {Sample(1, 1, {{"A", 10, 11}, {"B", 20, 21}, {"C", 30, 31}}),
            Sample(1, 2, {{"C", 32, 33}, {"A", 12, 13}, {"D", 40, 41}})});
    const std::vector<RateRow> rates = {{5, 1, 1, 0, 10, 11}, {5, 1, 1, 1, 20, 21},
                                        {5, 1, 1, 2, 30, 31}, {5, 1, 2, 2, 32, 33},
                                        {5, 1, 2, 0, 12, 13}, {5, 1, 2, 3, 40, 41}};
    EXPECT_EQ(Rates(kThroughputTest), rates);
    // A port the first block did not list takes the next number.
    EXPECT_EQ(Ports(kThroughputTest),
              (std::vector<PortRow>{{5, 0, "A"}, {5, 1, "B"}, {5, 2, "C"}, {5, 3, "D"}}));
    EXPECT_EQ(Marks(kThroughputTest), (std::vector<MarkRow>{{5, 1, -1}, {5, 1, -1}}));
    CDaoPacketRateTimeMark mark(db);
    mark.open();
    EXPECT_EQ(host::DateTimeText(mark.m_Time), "09/09/01 01:46:40");
    EXPECT_EQ(set.CountRecords(), 6);
}

TEST_F(PacketRateTest, APortNamedTwiceInTheFirstBlockKeepsItsLastNumber) {
    CDaoPacketRate set(kFrameLossTest, doc, db);
    Commit(set, kFrameLossTest, {Sample(1, 1, {{"A"}, {"B"}, {"A"}})});
    const auto rates = Rates(kFrameLossTest);
    ASSERT_EQ(rates.size(), 3u);
    EXPECT_EQ(std::get<3>(rates[0]), 2);
    EXPECT_EQ(std::get<3>(rates[2]), 2);
    EXPECT_EQ(Ports(kFrameLossTest), (std::vector<PortRow>{{0, 0, "A"}, {0, 1, "B"}, {0, 2, "A"}}));
}

TEST_F(PacketRateTest, FrameSizeSteppingIterationsAndFullRatesAreStoredWhole) {
    CDaoPacketRate set(kThroughputTest, doc, db);
    const int32_t stepTwoIterationThree = ibenchkit::PacketRateIteration(2, 3);
    Commit(set, kThroughputTest, {Sample(stepTwoIterationThree, 7, {{"A", 4294967295u, 0}}, 1518)});
    EXPECT_EQ(Rates(kThroughputTest), (std::vector<RateRow>{{5, 131075, 7, 0, 4294967295.0, 0}}));
    EXPECT_EQ(Marks(kThroughputTest), (std::vector<MarkRow>{{5, 131075, 1518}}));
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(PacketRateTest, AnEmptyBlockAddsOnlyItsTimeMarkAndLeavesNumberingToTheNext) {
    CDaoPacketRate set(kThroughputTest, doc, db);
    PacketRateRecord* negative = Sample(1, 1, {});
    negative->count = -1;
    Commit(set, kThroughputTest, {Sample(1, 1, {}), negative});
    EXPECT_EQ(Marks(kThroughputTest).size(), 2u);
    EXPECT_TRUE(Rates(kThroughputTest).empty());
    EXPECT_TRUE(Ports(kThroughputTest).empty());
    Commit(set, kThroughputTest, {Sample(1, 2, {{"B"}, {"A"}})});
    EXPECT_EQ(Ports(kThroughputTest), (std::vector<PortRow>{{5, 0, "B"}, {5, 1, "A"}}));
}

TEST_F(PacketRateTest, ClearingOneTestKeepsTheOtherTestsRowsInAllThreeTables) {
    CDaoPacketRate loss(kFrameLossTest, doc, db);
    CDaoPacketRate throughput(kThroughputTest, doc, db);
    Commit(loss, kFrameLossTest, {Sample(1, 1, {{"A"}, {"B"}})});
    Commit(throughput, kThroughputTest, {Sample(1, 1, {{"X"}})});
    EXPECT_TRUE(loss.ClearResults());
    EXPECT_EQ(loss.CountRecords(), 0);
    EXPECT_TRUE(Marks(kFrameLossTest).empty());
    EXPECT_TRUE(Ports(kFrameLossTest).empty());
    EXPECT_EQ(Rates(kThroughputTest).size(), 1u);
    EXPECT_EQ(Marks(kThroughputTest).size(), 1u);
    EXPECT_EQ(Ports(kThroughputTest).size(), 1u);
    // The next run numbers its ports afresh.
    Commit(loss, kFrameLossTest, {Sample(1, 1, {{"B"}})});
    EXPECT_EQ(Ports(kFrameLossTest), (std::vector<PortRow>{{0, 0, "B"}}));
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(PacketRateTest, TablesCreatedByTheSetsTakeFrameSizeSteppingIterations) {
    db.execute("DROP TABLE PacketRate;");
    db.execute("DROP TABLE PacketRateTimeMark;");
    db.execute("DROP TABLE PortProperties;");
    CDaoPacketRate set(kThroughputTest, doc, db);
    ASSERT_TRUE(set.CreateTable(db));
    ASSERT_TRUE(CDaoPacketRateTimeMark::CreateTable(db, doc.DbErrors()));
    ASSERT_TRUE(CDaoPortProperties::CreateTable(db, doc.DbErrors()));
    Commit(set, kThroughputTest, {Sample(131075, 1, {{"A", 1, 2}})});
    EXPECT_EQ(Marks(kThroughputTest), (std::vector<MarkRow>{{5, 131075, -1}}));
    EXPECT_EQ(Ports(kThroughputTest), (std::vector<PortRow>{{5, 0, "A"}}));
    prompt.answer(tbxui::IDOK);
    EXPECT_FALSE(set.CreateTable(db)) << "the table is there already";
    EXPECT_EQ(prompt.asked.size(), 1u);
}

} // namespace
} // namespace host_test
