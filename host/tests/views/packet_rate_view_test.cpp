// The packet-rate pane over the packet-rate tables: header from the test's ports, rows per
// elapsed time, following a run's newer time marks and switching between marks.
#include "host/views/rogue_view.h"
#include "packet_rate_fixture.h"

namespace host_test {
namespace {

class PacketRateViewTest : public PacketRatePaneTest {
protected:
    // One sample block of ports A and B.
    void Commit(int32_t iteration, int32_t elapse, uint32_t tx, int32_t frameSize = -1) {
        CommitSample(iteration, elapse, frameSize,
                     {{"Port A", tx, tx + 1}, {"Port B", tx + 2, tx + 3}});
    }
    std::vector<std::string> Row(int32_t r) const {
        std::vector<std::string> out;
        for (int32_t c = 0; c <= view.colCount(); ++c) {
            out.push_back(view.value(r, c));
        }
        return out;
    }
};

TEST_F(PacketRateViewTest, WithoutPortsTheGridStaysEmptyAndTheListsComeBack) {
    EXPECT_EQ(view.Refresh(), 0);
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_FALSE(view.updatesLocked());
    EXPECT_TRUE(view.drawingOn());
    EXPECT_TRUE(results.listsEnabled);
    // The early end puts back a lock its caller held rather than clearing it.
    view.lockUpdates(true);
    EXPECT_EQ(view.Refresh(), 0);
    EXPECT_TRUE(view.updatesLocked());
    view.lockUpdates(false);
}

TEST_F(PacketRateViewTest, HeaderNamesThePortsAndSamplesAtZeroShow) {
    Commit(1, 0, 10);
    Commit(1, 5, 20);
    ASSERT_EQ(view.Refresh(), 1);
    EXPECT_EQ(view.colCount(), 4);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"", "Port A", "", "Port B", ""}));
    EXPECT_EQ(view.coveringRange(0, 4), (tbxui::CellRange{0, 3, 0, 4}));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"Time Elapsed", "Tx Rate", "Rx Rate", "Tx Rate",
                                                "Rx Rate"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"0", "10", "11", "12", "13"}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"5", "20", "21", "22", "23"}));
    EXPECT_EQ(view.frozenRows(), 1);
    EXPECT_EQ(view.style(1, 2).interior, host::kHeadingNavy);
    EXPECT_EQ(view.style(3, 2).interior, host::kShadedRow);
    EXPECT_FALSE(view.style(2, 2).interior.has_value());
    EXPECT_EQ(results.timeMarks, std::vector<std::string>{"1/-1 09/09/01 01:46:40"});
    EXPECT_EQ(view.PortNames().at("0"), "Port A");

    // A later refresh appends only the newer samples.
    Commit(1, 10, 30);
    view.Refresh();
    EXPECT_EQ(view.rowCount(), 4);
    EXPECT_EQ(Row(4)[0], "10");
    EXPECT_TRUE(results.listsEnabled);
}

TEST_F(PacketRateViewTest, ANewerTimeMarkReplacesTheRows) {
    Commit(1, 0, 10);
    Commit(1, 5, 20);
    view.Refresh();
    const int32_t second = ibenchkit::PacketRateIteration(1, 1);
    Commit(second, 3, 40, 128);
    view.Refresh();
    EXPECT_EQ(view.CurrentKey(), second);
    EXPECT_EQ(view.FrameSize(), 128);
    ASSERT_EQ(view.rowCount(), 2);
    EXPECT_EQ(Row(2), (std::vector<std::string>{"3", "40", "41", "42", "43"}));

    // Back to the first mark, and a mark that does not exist keeps the shown one.
    ASSERT_TRUE(view.ShowTimeMark(1));
    EXPECT_EQ(view.rowCount(), 3);
    EXPECT_EQ(Row(3)[1], "20");
    EXPECT_FALSE(view.ShowTimeMark(7));
    EXPECT_EQ(view.CurrentKey(), 1);
    EXPECT_FALSE(view.updatesLocked());

    std::vector<uint32_t> sizes;
    std::vector<uint32_t> iterations;
    view.CollectTimeMarks(sizes, iterations);
    EXPECT_EQ(iterations, (std::vector<uint32_t>{1, uint32_t(second)}));
    EXPECT_EQ(sizes, (std::vector<uint32_t>{0x10000u | 128u}));
}

TEST_F(PacketRateViewTest, ActivationHidesTheVariablesAndThePageControls) {
    results.activeKind = 0;
    results.variantsShown = true;
    view.onActivate(true);
    EXPECT_EQ(results.activeKind, host::kPanePacketRate);
    EXPECT_FALSE(results.variantsShown);
    EXPECT_TRUE(results.pageControlsHidden);
}

} // namespace
} // namespace host_test
