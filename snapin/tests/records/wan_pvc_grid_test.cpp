#include "core/wan_port.h"
#include "ports/wan_pvc_grid.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using wickmere::CChannel;
using wickmere::CFRDefn;
using wickmere::CWANChildGrid;

class WanPvcGridTest : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        wickmere_test::BindHost(Object(), host_, ports_);
    }
    // A frame-relay channel with a PVC per DLCI.
    CWANChildGrid& FrameRelay(std::initializer_list<int32_t> dlcis) {
        channel_.dataLink = wickmere::kDataLinkFrameRelay;
        channel_.pvcs.clear();
        for (int32_t d : dlcis) {
            channel_.pvcs.push_back(std::make_unique<CFRDefn>("PVC" + std::to_string(d), d));
        }
        grid_ = std::make_unique<CWANChildGrid>(Object().Context(), nullptr, &channel_);
        grid_->onInitialUpdate();
        return *grid_;
    }
    CWANChildGrid& Ppp() {
        channel_.dataLink = wickmere::kDataLinkPpp;
        grid_ = std::make_unique<CWANChildGrid>(Object().Context(), nullptr, &channel_);
        grid_->onInitialUpdate();
        return *grid_;
    }
    bool Enter(int32_t r, int32_t c, const std::string& text) {
        EXPECT_TRUE(grid_->setCurrentCell(r, c));
        EXPECT_TRUE(grid_->startEdit());
        grid_->editorTyped(text);
        return grid_->endEdit();
    }
    void SelectColumn(int32_t c, int32_t top, int32_t bottom) {
        grid_->select({top, c, bottom, c});
    }

    wickmere_test::RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    CChannel channel_;
    std::unique_ptr<CWANChildGrid> grid_;
};

TEST_F(WanPvcGridTest, DlciEditsStayInRangeAndRefuseDuplicates) {
    CWANChildGrid& g = FrameRelay({16, 17, 18});
    ASSERT_EQ(g.rowCount(), 3);
    ASSERT_TRUE(Enter(1, CWANChildGrid::kColDlci, "0"));
    EXPECT_EQ(channel_.pvcs[0]->dlci, 1);
    EXPECT_EQ(channel_.pvcs[0]->name, "PVC1");
    EXPECT_EQ(g.value(1, 0), "PVC1");
    ASSERT_TRUE(Enter(1, CWANChildGrid::kColDlci, "5000"));
    EXPECT_EQ(channel_.pvcs[0]->dlci, 1022);
    EXPECT_EQ(g.value(1, CWANChildGrid::kColDlci), "1022");
    EXPECT_FALSE(Enter(3, CWANChildGrid::kColDlci, "17"));
    ASSERT_FALSE(host_.boxes.empty());
    EXPECT_EQ(host_.boxes.back().first,
              "Attempted to duplicate DLCI 17. Duplicate DLCI's are not allowed!");
    EXPECT_EQ(channel_.pvcs[2]->dlci, 18);
    grid_->cancelEdit();
    ASSERT_TRUE(Enter(2, CWANChildGrid::kColFrAddress, "10.1.2.4"));
    EXPECT_EQ(g.value(2, CWANChildGrid::kColFrAddress), "010.001.002.004");
    EXPECT_EQ(channel_.pvcs[1]->address, (std::array<uint8_t, 4>{10, 1, 2, 4}));
    EXPECT_EQ(CWANChildGrid::NormalizeAddress("10. 1.300"), "010.001.255.000");
}

TEST_F(WanPvcGridTest, DlciFillsWrapInsideTheRangeAndSkipTheChannelsDlcis) {
    FrameRelay({1021, 40, 41});
    SelectColumn(CWANChildGrid::kColDlci, 1, 3);
    grid_->RunCommand(CWANChildGrid::kCmdFillIncrement);
    EXPECT_EQ(channel_.pvcs[1]->dlci, 1022);
    EXPECT_EQ(channel_.pvcs[2]->dlci, 1);

    CWANChildGrid& g = FrameRelay({1021, 40, 41, 1});
    SelectColumn(CWANChildGrid::kColDlci, 1, 3);
    g.RunCommand(CWANChildGrid::kCmdFillIncrement);
    EXPECT_EQ(channel_.pvcs[1]->dlci, 1022);
    EXPECT_EQ(channel_.pvcs[2]->dlci, 2); // 1 belongs to the fourth PVC
    EXPECT_EQ(channel_.pvcs[2]->name, "PVC2");
    // Copy Down leaves the rows: the channel holds the DLCI already.
    SelectColumn(CWANChildGrid::kColDlci, 1, 4);
    g.RunCommand(CWANChildGrid::kCmdCopyDown);
    EXPECT_EQ(channel_.pvcs[3]->dlci, 1);
}

TEST_F(WanPvcGridTest, AddressFillsCarryIntoTheOctetBefore) {
    CWANChildGrid& g = FrameRelay({16, 17});
    channel_.pvcs[0]->address = {10, 1, 1, 255};
    g.FillFrameRelayRows();
    SelectColumn(CWANChildGrid::kColFrAddress, 1, 2);
    g.RunCommand(CWANChildGrid::kCmdOctetIncrement + 4); // "0.0.x.x"
    EXPECT_EQ(channel_.pvcs[1]->address, (std::array<uint8_t, 4>{10, 1, 2, 0}));
}

TEST_F(WanPvcGridTest, AddPvcsIncrementsTheAddressAndRemoveNeedsWholeRows) {
    wickmere::CWANPort port("WAN", 0, 5, 0, wickmere::kLambda630A);
    channel_.dataLink = wickmere::kDataLinkFrameRelay;
    channel_.pvcs.clear();
    grid_ = std::make_unique<CWANChildGrid>(Object().Context(), &port, &channel_);
    grid_->onInitialUpdate();
    grid_->SetAddPvcsDialog([](const wickmere::AddPvcsRequest& asked) {
        wickmere::AddPvcsRequest answer = asked;
        answer.count = 3;
        answer.address = {10, 10, 10, 254};
        answer.incrementIp = true;
        return std::optional(answer);
    });
    grid_->RunCommand(CWANChildGrid::kCmdAddPvcs);
    ASSERT_EQ(channel_.pvcs.size(), 3u);
    EXPECT_EQ(channel_.pvcs[1]->address[3], 255);
    EXPECT_EQ(channel_.pvcs[2]->address[3], 0);
    EXPECT_NE(channel_.pvcs[0]->dlci, channel_.pvcs[1]->dlci);
    EXPECT_EQ(grid_->rowCount(), 3);

    grid_->clearSelection();
    grid_->RunCommand(CWANChildGrid::kCmdRemovePvcs);
    EXPECT_EQ(host_.boxes.back().first, "No PVC row selected");
    grid_->selectRows(2, 3);
    grid_->RunCommand(CWANChildGrid::kCmdRemovePvcs);
    EXPECT_EQ(channel_.pvcs.size(), 1u);
    EXPECT_EQ(grid_->rowCount(), 1);
}

// Add PVCs gives each new PVC its own DLCI, past those the channel (and on the Lambda-630A the
// port) already holds, and never one beyond the DLCI cell's 1022.
TEST_F(WanPvcGridTest, AddedPvcsTakeDistinctFreeDlcisWithinTheCellsRange) {
    struct Case {
        const char* name;
        int32_t card;
        std::vector<int32_t> existing;
        int32_t first, count;
        std::vector<int32_t> dlcis; // of all the channel's PVCs afterwards
    };
    const Case cases[] = {
        {"Lambda-620A from 16", wickmere::kLambda620A, {17}, 16, 3, {17, 16, 18, 19}},
        {"Lambda-630A to the top", wickmere::kLambda630A, {}, 1021, 4, {1021, 1022}},
        {"Lambda-620A to the top", wickmere::kLambda620A, {1022}, 1020, 4, {1022, 1020, 1021}},
    };
    for (const Case& c : cases) {
        wickmere::CWANPort port("WAN", 0, 5, 0, c.card);
        channel_.dataLink = wickmere::kDataLinkFrameRelay;
        channel_.pvcs.clear();
        for (int32_t d : c.existing) {
            channel_.pvcs.push_back(std::make_unique<CFRDefn>("PVC" + std::to_string(d), d));
        }
        grid_ = std::make_unique<CWANChildGrid>(Object().Context(), &port, &channel_);
        grid_->onInitialUpdate();
        grid_->SetAddPvcsDialog([&c](const wickmere::AddPvcsRequest& asked) {
            wickmere::AddPvcsRequest answer = asked;
            answer.firstDlci = c.first;
            answer.count = c.count;
            return std::optional(answer);
        });
        grid_->RunCommand(CWANChildGrid::kCmdAddPvcs);
        std::vector<int32_t> dlcis;
        for (const auto& pvc : channel_.pvcs) {
            dlcis.push_back(pvc->dlci);
        }
        EXPECT_EQ(dlcis, c.dlcis) << c.name;
    }
}

TEST_F(WanPvcGridTest, PppMagicAndAuthenticationRules) {
    CWANChildGrid& g = Ppp();
    ASSERT_TRUE(Enter(1, CWANChildGrid::kColMagic, "4294967296"));
    EXPECT_EQ(host_.boxes.back().first, "The maximum magic number is 4294967295");
    EXPECT_EQ(uint32_t(channel_.ppp.block.magicNumber), 4294967295u);
    EXPECT_EQ(g.value(1, CWANChildGrid::kColMagic), "4294967295");
    ASSERT_TRUE(Enter(1, CWANChildGrid::kColMagic, "Disabled"));
    EXPECT_EQ(channel_.ppp.block.magicEnabled, 0);

    ASSERT_TRUE(Enter(1, CWANChildGrid::kColAuthIn, "None"));
    EXPECT_FALSE(g.style(1, CWANChildGrid::kColUserIn).enabled.value_or(true));
    EXPECT_FALSE(g.style(1, CWANChildGrid::kColPasswordIn).enabled.value_or(true));
    ASSERT_TRUE(Enter(1, CWANChildGrid::kColAuthIn, "CHAP"));
    EXPECT_EQ(channel_.ppp.block.authIn, CWANChildGrid::kAuthChap);
    EXPECT_TRUE(g.style(1, CWANChildGrid::kColUserIn).enabled.value_or(true));
    EXPECT_TRUE(g.style(1, CWANChildGrid::kColChap).enabled.value_or(true));
    ASSERT_TRUE(Enter(1, CWANChildGrid::kColPasswordIn, std::string(40, 'p')));
    EXPECT_EQ(std::string(channel_.ppp.block.passwordIn), std::string(31, 'p'));
    EXPECT_EQ(g.displayText(1, CWANChildGrid::kColPasswordIn), std::string(31, '*'));
}

TEST_F(WanPvcGridTest, MenusByLinkAndSelection) {
    CWANChildGrid& g = FrameRelay({16, 17});
    tbxui::MenuTemplate menu;
    EXPECT_EQ(g.ContextMenu(1, CWANChildGrid::kColDlci, menu), CWANChildGrid::kMenuFrameRelay);
    SelectColumn(CWANChildGrid::kColDlci, 1, 2);
    EXPECT_EQ(g.ContextMenu(1, CWANChildGrid::kColDlci, menu), CWANChildGrid::kMenuWanPort);
    SelectColumn(CWANChildGrid::kColFrNetmask, 1, 2);
    EXPECT_EQ(g.ContextMenu(1, CWANChildGrid::kColFrNetmask, menu), CWANChildGrid::kMenuPvc);
    channel_.dataLink = wickmere::kDataLinkHdlc;
    CWANChildGrid hdlc(Object().Context(), nullptr, &channel_);
    hdlc.onInitialUpdate();
    EXPECT_EQ(hdlc.value(1, 1), "No Parameter");
    EXPECT_EQ(hdlc.ContextMenu(1, 1, menu), CWANChildGrid::kMenuNone);
}

} // namespace
