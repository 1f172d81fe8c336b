// The template result database every new profile starts from.
#include "db/template/result_tables.h"
#include "test_sets.h"

namespace tbx::db::test {
namespace {

// Builds the result template into a scratch file for each test and reads it back through the
// database layer. The cases check stored type codes and column counts, copy a template table with
// SQL, and add a row to see what a column default supplies. SetUp has to build the file before
// opening it. Each test gets its own file, so a change made in one case does not reach the next.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("Rillway.mdb");
        buildResultTemplate(path);
        db.open(path);
    }
    // dir is declared before db, so db is destroyed before the directory and its file are removed.
    TempDir dir;
    std::string path;
    Database db;
};

// Every column the upgrade looks for is already there with the type it gives: a profile started
// from the template is left as it is by the upgrade.
TEST_F(TemplateTest, HoldsEveryColumnTheUpgradeProbes) {
    struct Probe {
        const char* table;
        const char* column;
        int32_t type;
    };
    // Types belong to the table and column together: Load is 4 in tblTrackerRogue but 5 in
    // tblFrameLoss.
    const Probe probes[] = {
        {"PacketRate", "TestID", 2},
        {"PacketRate", "PortID", 2},
        {"PacketRateTimeMark", "Time", 7},
        {"PortProperties", "PortName", 202},
        {"tblJumbo", "Txfps", 5},
        {"tblJumbo", "Txbps", 5},
        {"tblThroughput", "RxbpsL2", 5},
        {"tblFrameLoss", "RxbpsL3", 5},
        {"tblJitter", "Rxfps", 5},
        {"tblLatency", "SFMaxLatency", 5},
        {"tblLatencyRogue", "SFMinLatency", 5},
        {"tblJumboRogue", "SFAveLatency", 5},
        {"tblJumbo", "OutOfSequence", 5},
        {"tblJumbo", "SFStdDeviation", 5},
        {"tblTrackerFlows", "TrackValue", 3},
        {"tblTrackerPorts", "TrackValue", 3},
        {"tblTrackerRogue", "TrackValue", 3},
        {"tblTrackerPorts", "TxFrames", 5},
        {"tblTrackerPorts", "TxRate", 4},
        {"tblTrackerPorts", "Txfps", 5},
        {"tblTrackerFlows", "Type", 17},
        {"tblTrackerRogue", "Load", 4},
        {"tblFrameLoss", "Load", 5},
        {"tblLatency", "Load", 5},
        {"tblLatencyRogue", "Load", 5},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(db.columnType(p.table, p.column), p.type) << p.table << "." << p.column;
    }
    for (const char* tracker : {"tblTrackerFlows", "tblTrackerPorts", "tblTrackerRogue"}) {
        const TableInfo table = db.table(tracker);
        // The counter stands last, the place addCounterColumn would give it in a table without
        // one.
        EXPECT_EQ(table.columns.back().name, "No");
        EXPECT_TRUE(table.columns.back().counter);
    }
    EXPECT_EQ(db.table("tblTrackerPorts").columns.size(), 12u);
    EXPECT_EQ(db.table("tblTrackerFlows").columns.size(), 17u);
    EXPECT_EQ(db.table("tblTrackerRogue").columns.size(), 11u);
}

TEST_F(TemplateTest, PortErrorTablesAreCopiedFromTheTemplateTable) {
    db.execute("SELECT tblPortErrors.* INTO tblJumboPortErrors FROM tblPortErrors;", kFailOnError);
    const TableInfo copy = db.table("tblJumboPortErrors");
    // The count is asserted before columns 0 and 4 are indexed. The copy has to keep the counter
    // mark, not just the names.
    ASSERT_EQ(copy.columns.size(), 7u);
    EXPECT_EQ(copy.columns[4].name, "Port Name");
    EXPECT_TRUE(copy.columns[0].counter);
    EXPECT_TRUE(db.hasTable("tblSnapshotRogue"));
    EXPECT_TRUE(db.hasTable("tblVoIP"));
}

TEST_F(TemplateTest, TrackerPortRowsWithoutTransmitValuesTakeMinusOne) {
    class PortsSet : public RecordSet {
    public:
        using RecordSet::RecordSet;
        std::string defaultSql() const override { return "[tblTrackerPorts]"; }
        void doFieldExchange(FieldExchange& fx) override {
            fx.field("No", no);
            fx.field("Name", name);
            fx.field("TxRate", txRate);
        }
        int32_t no = 0;
        std::string name;
        float txRate = 0;
    };
    PortsSet set(db);
    set.open();
    set.addNew();
    set.name = "Port 1";
    // Name alone is marked, at position 1, so the 0 in txRate is not written and the default of -1
    // fills the column. requery then loads the stored row into the members.
    set.setFieldDirty(1);
    set.update();
    set.requery();
    EXPECT_EQ(set.no, 1);
    EXPECT_EQ(set.txRate, -1.0f);
    EXPECT_EQ(set.getFieldValue("TxRate"), Value::real(-1));
}

} // namespace
} // namespace tbx::db::test
