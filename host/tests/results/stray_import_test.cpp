// Stray-frames imports of the frame-loss table: port rows name the streams under them, the
// first port starts each iteration a test duration later, and a grid of a single row is not
// worth importing.
#include "host/results/dao_frame_loss.h"
#include "results_fixture.h"

namespace host_test {
namespace {

using host::CDaoFrameLossRogue;

// Gives the tests one way to build an import grid from literal rows, with row 0 as the headings.
class StrayImportTest : public ResultDbTest {
protected:
    static void Fill(tbxui::GridModel& grid, const std::vector<std::vector<std::string>>& rows) {
        grid.setColCount(4);
        // The grid counts neither the heading row nor column 0, so seven literal rows become a row
        // count of 6 and five cells a column count of 4. At least the heading row must be passed,
        // or the count would be -1.
        grid.setRowCount(static_cast<int32_t>(rows.size()) - 1);
        for (size_t r = 0; r < rows.size(); ++r) {
            // Rows may be shorter than the headings. Cells that a port row does not give are not
            // written, and stay empty in a new grid.
            for (size_t c = 0; c < rows[r].size(); ++c) {
                grid.setValue(static_cast<int32_t>(r), static_cast<int32_t>(c), rows[r][c]);
            }
        }
    }
};

TEST_F(StrayImportTest, FrameLossReadsPortsAndIterations) {
    tbxui::GridModel grid;
    Fill(grid, {{"Stream", "Source", "Dest", "Load", "Rx"},
                {"Port 1", ""},
                {"Flow a", "10.0.0.1", "10.0.0.2", "50", "100"},
                {"Port 2", ""},
                {"Flow b", "10.0.0.3", "10.0.0.4", "60", "200"},
                {"Port 1", ""},
                {"Flow c", "10.0.0.5", "10.0.0.6", "70", "300"}});
    CDaoFrameLossRogue set(doc, db);
    // Six data rows give three records: the port rows are not stored themselves but supply
    // m_PortName for the flows below them. When Port 1 comes round again the iteration goes up, so
    // Flow c gets ID 2 while Flow b under Port 2 still has 1.
    set.ImportFromGrid(grid);
    set.open();
    struct {
        const char* port;
        const char* flow;
        const char* source;
        int32_t id;
        double load;
        const char* rx;
    } const expected[] = {{"Port 1", "Flow a", "10.0.0.1", 1, 50, "100"},
                          {"Port 2", "Flow b", "10.0.0.3", 1, 60, "200"},
                          {"Port 1", "Flow c", "10.0.0.5", 2, 70, "300"}};
    for (const auto& e : expected) {
        ASSERT_FALSE(set.isEOF()) << e.flow;
        EXPECT_EQ(set.m_PortName, e.port);
        EXPECT_EQ(set.m_FlowName, e.flow);
        EXPECT_EQ(set.m_SourceIP, e.source);
        EXPECT_EQ(set.m_ID, e.id);
        EXPECT_EQ(set.m_Load, e.load);
        EXPECT_EQ(set.m_RxFrames, e.rx);
        // The grid has no frame size column, and what is stored then is 0, not the -1 used for an
        // unknown size elsewhere.
        EXPECT_EQ(set.m_FrameSize, 0);
        set.moveNext();
    }
    EXPECT_TRUE(set.isEOF());
}

TEST_F(StrayImportTest, FrameLossSkipsAGridOfOneRow) {
    tbxui::GridModel grid;
    Fill(grid, {{"Stream", "Source", "Dest", "Load", "Rx"},
                {"Flow a", "10.0.0.1", "10.0.0.2", "50", "100"}});
    CDaoFrameLossRogue set(doc, db);
    // The only data row is a complete flow with no port above it. Nothing is stored, and the set
    // opens at its end.
    set.ImportFromGrid(grid);
    set.open();
    EXPECT_TRUE(set.isEOF());
}

} // namespace
} // namespace host_test
