#include "core/wan_port.h"
#include "ports/wan_dialogs.h"
#include "ports/wan_ds0_dialog.h"
#include "ports/wan_grid.h"
#include "ports/wan_pvc_grid.h"
#include "ports/wan_setup_page.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace {

using wickmere::CChannel;
using wickmere::CWANChannelGrid;
using wickmere::CWANChildGrid;
using wickmere::CWANGrid;
using wickmere::CWANPort;

constexpr int32_t kWanSlot = 6;

class WanGridTest : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        wickmere_test::BindHost(Object(), host_, ports_);
        Object().Sheet().SetDialogRunner(&runner_);
    }
    void TearDown() override {
        page_ = nullptr;
        RecordsTest::TearDown();
    }
    // WAN ports of the T1 card in slots 6 on; `active` per port.
    CWANGrid& Load(std::initializer_list<int> active) {
        int32_t slot = kWanSlot;
        for (int on : active) {
            AddPort({wickmere::kLambda630A, 0, slot, 0, {10, 1, uint8_t(slot), 3}});
            Object().GetSetup().Ports().active.push_back(on);
            Object().GetSetup().Ports().wan.push_back(std::make_unique<CWANPort>(
                "WAN " + std::to_string(slot), 0, slot, 0, wickmere::kLambda630A));
            ++slot;
        }
        page_ = dynamic_cast<wickmere::CWAN_Setup*>(Object().Sheet().GetPage(wickmere::kWanPage));
        EXPECT_NE(page_, nullptr);
        page_->Grid().SetTimers(&clock_);
        page_->onCreate();
        return page_->Grid();
    }
    CWANPort& Port(size_t k = 0) { return *Object().GetSetup().Ports().wan[k]; }
    CWANChannelGrid& Channels(int32_t portRow = 1) {
        EXPECT_TRUE(page_->Grid().expandRow(portRow));
        return *page_->Grid().ChannelGrid(portRow);
    }
    // Types into a cell and leaves it: whether the edit was taken.
    static bool Enter(tbxui::GridModel& g, int32_t r, int32_t c, const std::string& text) {
        EXPECT_TRUE(g.setCurrentCell(r, c));
        EXPECT_TRUE(g.startEdit());
        g.editorTyped(text);
        const bool taken = g.endEdit();
        if (!taken) {
            g.cancelEdit();
        }
        return taken;
    }
    // n channels on the port's first n lines, one DS0 each.
    void ChannelsOnLines(CWANPort& port, int32_t n) {
        for (int32_t k = 1; k < n; ++k) {
            auto channel = std::make_unique<CChannel>(port.lines[size_t(k)].get());
            port.lines[size_t(k)]->AddChannel(std::move(channel));
        }
        port.RebuildChannelList();
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : host_.boxes) {
            texts.push_back(box.first);
        }
        return texts;
    }

    wickmere_test::RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::MemoryDialogRunner runner_;
    tbxui::FakeClock clock_;
    wickmere::CWAN_Setup* page_ = nullptr;
};

TEST_F(WanGridTest, PortRowsFollowTheWanPortsAndTheirDs3Settings) {
    CWANGrid& g = Load({1, 0});
    ASSERT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.value(1, 0), "WAN 6");
    EXPECT_FALSE(g.isRowHidden(1));
    EXPECT_TRUE(g.isRowHidden(2)); // the second port takes no part in the set-up
    EXPECT_EQ(g.value(1, CWANGrid::kColLoopback), "Disable");
    EXPECT_EQ(g.value(1, CWANGrid::kColClearChannel), "0");

    struct Case {
        int32_t column;
        const char* text;
        uint8_t CWANPort::*field;
        uint8_t stored;
    };
    const Case cases[] = {
        {CWANGrid::kColLoopback, "Remote", &CWANPort::ds3Loopback, 1},
        {CWANGrid::kColLoopback, "Local", &CWANPort::ds3Loopback, 2},
        {CWANGrid::kColFraming, "M13", &CWANPort::ds3Framing, 1},
        {CWANGrid::kColBuildOut, ">=255", &CWANPort::ds3BuildOut, 1},
        {CWANGrid::kColClock, "Looped", &CWANPort::ds3Clock, 1},
        {CWANGrid::kColClock, "Internal", &CWANPort::ds3Clock, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Enter(g, 1, c.column, c.text));
        EXPECT_EQ(Port().*c.field, c.stored);
    }
    EXPECT_FALSE(host_.modifiedCalls.empty());

    // Port names formed again: a port left out of the set-up reads "Inactive".
    Object().GetSetup().Ports().active[0] = 0;
    Object().Bus().Publish(wickmere::CWAN_Setup::kPortNamesCode);
    page_->ApplyChanges();
    EXPECT_EQ(g.value(1, 0), "Inactive");

    Object().GetSetup().Ports().wan.clear();
    g.LoadPortInfo();
    ASSERT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.value(1, 1), CWANGrid::kNoWanCards);
    EXPECT_EQ(g.value(1, 0), "");
    tbxui::MenuTemplate menu;
    EXPECT_EQ(g.ContextMenu(1, 0, menu), wickmere::kWanMenuNone);
}

TEST_F(WanGridTest, PortCopyDownNeedsARangeOfMoreThanFourRows) {
    CWANGrid& g = Load({1, 1, 1, 1, 1});
    Port(0).ds3Framing = 1;
    g.FillPortRows();
    tbxui::MenuTemplate menu;
    g.select({1, CWANGrid::kColFraming, 4, CWANGrid::kColFraming});
    EXPECT_EQ(g.ContextMenu(1, CWANGrid::kColFraming, menu), wickmere::kWanMenuNone);
    g.select({1, CWANGrid::kColFraming, 5, CWANGrid::kColFraming});
    ASSERT_EQ(g.ContextMenu(2, CWANGrid::kColFraming, menu), wickmere::kWanMenuPort);
    EXPECT_FALSE(menu[0].greyed);
    EXPECT_TRUE(menu[1].greyed && menu[2].greyed);
    EXPECT_EQ(g.ContextMenu(2, 0, menu), wickmere::kWanMenuWan);
    ASSERT_TRUE(g.RunCommand(wickmere::kCmdWanCopyDown));
    for (size_t k = 1; k < 5; ++k) {
        EXPECT_EQ(Port(k).ds3Framing, 1);
    }
    EXPECT_EQ(g.value(5, CWANGrid::kColFraming), "M13");

    // The clear-channel mode goes down through the ports' own change.
    ASSERT_TRUE(g.expandRow(2));
    Port(0).clearChannel = 1;
    g.select({1, CWANGrid::kColClearChannel, 2, CWANGrid::kColClearChannel});
    ASSERT_TRUE(g.RunCommand(wickmere::kCmdWanCopyDown));
    EXPECT_EQ(Port(1).clearChannel, 1);
    EXPECT_EQ(g.ChannelGrid(2)->value(1, CWANChannelGrid::kColDs0), "All");
    EXPECT_EQ(g.value(2, CWANGrid::kColClearChannel), "1");

    ASSERT_TRUE(g.RunCommand(wickmere::kCmdWanExpandAll));
    EXPECT_EQ(g.expandedRows().size(), 5u);
    EXPECT_TRUE(g.ChannelGrid(3)->isRowExpanded(1)); // the channel grids expand too
    ASSERT_TRUE(g.RunCommand(wickmere::kCmdWanCollapseAll));
    EXPECT_TRUE(g.expandedRows().empty());
    EXPECT_TRUE(g.selection().empty());
}

TEST_F(WanGridTest, ClearChannelKeepsOneChannelRowOrGoesBackWhenCancelled) {
    CWANGrid& g = Load({1});
    ChannelsOnLines(Port(), 3);
    CWANChannelGrid& channels = Channels();
    ASSERT_EQ(channels.rowCount(), 3);
    ASSERT_TRUE(channels.expandRow(1));

    host_.answer = tbxui::IDCANCEL;
    g.clickCell(1, CWANGrid::kColClearChannel);
    EXPECT_EQ(g.value(1, CWANGrid::kColClearChannel), "0");
    EXPECT_EQ(Port().clearChannel, 0);
    EXPECT_EQ(channels.rowCount(), 3);

    host_.answer = tbxui::IDOK;
    g.clickCell(1, CWANGrid::kColClearChannel);
    EXPECT_EQ(Port().clearChannel, 1);
    ASSERT_EQ(channels.rowCount(), 1);
    EXPECT_EQ(channels.value(1, CWANChannelGrid::kColDs0), "All");
    EXPECT_EQ(channels.value(1, CWANChannelGrid::kColT1), "");
    // The PVC grid under the row shows the channel the port kept.
    ASSERT_NE(channels.PvcGrid(1), nullptr);
    EXPECT_EQ(channels.PvcGrid(1)->Channel(), Port().GetChannel(0));
    tbxui::MenuTemplate menu;
    EXPECT_EQ(channels.ContextMenu(1, 0, menu), wickmere::kWanMenuNone);
}

TEST_F(WanGridTest, Ds0TextsAreCheckedAndStoredInTypedOrder) {
    Load({1});
    CWANChannelGrid& channels = Channels();
    struct Case {
        const char* text;
        bool taken;
        std::vector<uint32_t> ds0s;
    };
    const Case cases[] = {
        {"3,1,3", false, {0}}, {"3,1", true, {2, 0}},  {"25", false, {2, 0}}, {"0", false, {2, 0}},
        {"2,", false, {2, 0}}, {"1;2", false, {2, 0}}, {"24", true, {23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Enter(channels, 1, CWANChannelGrid::kColDs0, c.text), c.taken);
        EXPECT_EQ(Port().GetChannel(0)->ds0s, c.ds0s);
    }
    EXPECT_EQ(Port().lines[0]->ds0Map[23], 1);
    EXPECT_EQ(Port().lines[0]->ds0Map[0], -1);

    // Numbers larger than their fields keep the field's largest value, not their low bits.
    ASSERT_TRUE(Enter(channels, 1, CWANChannelGrid::kColNt1, "300"));
    EXPECT_EQ(Port().GetChannel(0)->nT1, 255);
    EXPECT_EQ(channels.value(1, CWANChannelGrid::kColNt1), "255");
    ASSERT_TRUE(Enter(channels, 1, CWANChannelGrid::kColIfg, "70000"));
    EXPECT_EQ(Port().GetChannel(0)->interFrameGap, 65535);
    EXPECT_FALSE(Enter(channels, 1, CWANChannelGrid::kColNn1, ""));
}

TEST_F(WanGridTest, T1NumberBeyondTheLinesAsksToCreateTheLine) {
    Load({1});
    CWANChannelGrid& channels = Channels();
    CChannel* channel = Port().GetChannel(0);
    host_.answer = tbxui::IDNO;
    EXPECT_FALSE(Enter(channels, 1, CWANChannelGrid::kColT1, "30"));
    EXPECT_EQ(Boxes().back(), "Create T1 number 30?");
    EXPECT_EQ(channel->lineIndex, 0);
    EXPECT_EQ(Port().lines.size(), 28u);

    host_.answer = tbxui::IDYES;
    ASSERT_TRUE(Enter(channels, 1, CWANChannelGrid::kColT1, "30"));
    ASSERT_EQ(Port().lines.size(), 29u);
    EXPECT_EQ(Port().lines.back()->lineIndex, 29);
    EXPECT_EQ(channel->line, Port().lines.back().get());
    EXPECT_EQ(channels.value(1, CWANChannelGrid::kColT1), "30");

    const size_t boxes = host_.boxes.size();
    ASSERT_TRUE(Enter(channels, 1, CWANChannelGrid::kColT1, "5"));
    EXPECT_EQ(channel->lineIndex, 4);
    EXPECT_EQ(host_.boxes.size(), boxes); // the line is there: nothing asked
    EXPECT_FALSE(Enter(channels, 1, CWANChannelGrid::kColT1, "0"));
    EXPECT_EQ(channel->lineIndex, 4);
}

TEST_F(WanGridTest, FillsMoveChannelsAndStepNumbersFromTheFirstRow) {
    Load({1});
    CWANChannelGrid& channels = Channels();
    CChannel* a = Port().GetChannel(0);
    ASSERT_TRUE(Enter(channels, 1, CWANChannelGrid::kColT1, "28"));
    EXPECT_EQ(a->lineIndex, 27);
    // Two more channels on line 27.
    for (uint32_t ds0 : {1u, 2u}) {
        auto channel = std::make_unique<CChannel>(Port().lines[27].get());
        channel->ds0s = {ds0};
        Port().lines[27]->AddChannel(std::move(channel));
    }
    Port().RebuildChannelList();
    channels.FillChannelRows();
    ASSERT_EQ(channels.rowCount(), 3);
    CChannel* b = Port().GetChannel(1);
    CChannel* c = Port().GetChannel(2);

    channels.select({1, CWANChannelGrid::kColT1, 3, CWANChannelGrid::kColT1});
    ASSERT_TRUE(channels.RunCommand(wickmere::kCmdWanFillIncrement));
    EXPECT_EQ(a->lineIndex, 27);
    EXPECT_EQ(b->lineIndex, 0);
    EXPECT_EQ(c->lineIndex, 1);
    // The rows follow the lines again, each row showing its own channel.
    EXPECT_EQ(Port().GetChannel(0), b);
    EXPECT_EQ(channels.value(1, CWANChannelGrid::kColT1), "1");
    EXPECT_EQ(channels.value(3, CWANChannelGrid::kColT1), "28");

    channels.select({1, CWANChannelGrid::kColT1, 2, CWANChannelGrid::kColT1});
    ASSERT_TRUE(channels.RunCommand(wickmere::kCmdWanFillDecrement));
    EXPECT_EQ(c->lineIndex, 27); // below line 0 comes the last line

    b->nT1 = 40;
    channels.FillChannelRows();
    channels.select({1, CWANChannelGrid::kColNt1, 3, CWANChannelGrid::kColNt1});
    ASSERT_TRUE(channels.RunCommand(wickmere::kCmdWanFillIncrement));
    EXPECT_EQ(Port().GetChannel(1)->nT1, 41);
    EXPECT_EQ(Port().GetChannel(2)->nT1, 42);

    // DS0 fill: as many DS0s as the first row, on from its highest.
    b->ds0s = {0, 1};
    channels.FillChannelRows();
    channels.select({1, CWANChannelGrid::kColDs0, 2, CWANChannelGrid::kColDs0});
    ASSERT_TRUE(channels.RunCommand(wickmere::kCmdWanFillIncrement));
    EXPECT_EQ(Port().GetChannel(1)->ds0s, (std::vector<uint32_t>{2, 3}));

    tbxui::MenuTemplate menu;
    channels.select({1, CWANChannelGrid::kColCrc, 3, CWANChannelGrid::kColCrc});
    EXPECT_EQ(channels.ContextMenu(1, CWANChannelGrid::kColCrc, menu), wickmere::kWanMenuPort);
    EXPECT_TRUE(menu[1].greyed);
    channels.select({1, CWANChannelGrid::kColT1Setup, 3, CWANChannelGrid::kColT1Setup});
    EXPECT_EQ(channels.ContextMenu(1, CWANChannelGrid::kColT1Setup, menu), wickmere::kWanMenuNone);
}

TEST_F(WanGridTest, OnlyFrameRelayAndPppRowsExpand) {
    Load({1});
    CWANChannelGrid& channels = Channels();
    ASSERT_TRUE(Enter(channels, 1, CWANChannelGrid::kColDataLink, "CISCO HDLC"));
    EXPECT_EQ(Port().GetChannel(0)->dataLink, wickmere::kDataLinkHdlc);
    EXPECT_FALSE(channels.expandRow(1));
    ASSERT_TRUE(Enter(channels, 1, CWANChannelGrid::kColDataLink, "PPP"));
    ASSERT_TRUE(channels.expandRow(1));
    EXPECT_EQ(channels.PvcGrid(1)->GetLayout(), CWANChildGrid::kPpp);
    // An expanded row's grid follows the new kind; CISCO HDLC takes it away.
    ASSERT_TRUE(Enter(channels, 1, CWANChannelGrid::kColDataLink, "FR"));
    ASSERT_NE(channels.PvcGrid(1), nullptr);
    EXPECT_EQ(channels.PvcGrid(1)->GetLayout(), CWANChildGrid::kFrameRelay);
    ASSERT_TRUE(Enter(channels, 1, CWANChannelGrid::kColDataLink, "CISCO HDLC"));
    EXPECT_EQ(channels.PvcGrid(1), nullptr);
}

TEST_F(WanGridTest, ALoadDuringADialogRunsASecondAfterItCloses) {
    CWANGrid& g = Load({1});
    CWANChannelGrid& channels = Channels();
    Port().ds3Clock = 1;
    runner_.then([&](tbxui::Dialog& d) {
        Object().Bus().Publish(20001); // another page changed the ports meanwhile
        page_->ApplyChanges();
        EXPECT_TRUE(g.ReloadPending());
        clock_.advance(CWANGrid::kReloadDelayMs); // still open: the load waits again
        EXPECT_EQ(g.value(1, CWANGrid::kColClock), "Internal");
        d.pressOk();
    });
    channels.clickCell(1, CWANChannelGrid::kColT1Setup);
    EXPECT_EQ(runner_.titlesShown, std::vector<std::string>{"T1 #1 Setup"});
    EXPECT_TRUE(host_.modifiedCalls.empty()); // the dialog counts as cancelled
    EXPECT_EQ(g.value(1, CWANGrid::kColClock), "Internal");
    clock_.advance(CWANGrid::kReloadDelayMs - 1);
    EXPECT_EQ(g.value(1, CWANGrid::kColClock), "Internal");
    clock_.advance(1);
    EXPECT_EQ(g.value(1, CWANGrid::kColClock), "Looped");
    EXPECT_FALSE(g.ReloadPending());
}

TEST_F(WanGridTest, ChannelCommandsAddRemoveAndConfigureDs0s) {
    Load({1});
    CWANChannelGrid& channels = Channels();
    runner_.then([](tbxui::Dialog& d) {
        d.controls().setText(wickmere::IDC_WAN_COUNT, "2");
        d.pressOk();
    });
    ASSERT_TRUE(channels.RunCommand(wickmere::kCmdAddChannels));
    ASSERT_EQ(channels.rowCount(), 3);
    EXPECT_EQ(Port().GetChannel(1)->ds0s, std::vector<uint32_t>{1});
    EXPECT_EQ(channels.value(2, CWANChannelGrid::kColDs0), "2");

    channels.select({2, CWANChannelGrid::kColDs0, 3, CWANChannelGrid::kColDs0});
    channels.RunCommand(wickmere::kCmdRemoveChannels);
    EXPECT_EQ(Boxes().back(), CWANChannelGrid::kNoChannelRow);
    EXPECT_EQ(channels.rowCount(), 3);
    ASSERT_TRUE(channels.expandRow(3));
    channels.selectRows(2, 3);
    channels.RunCommand(wickmere::kCmdRemoveChannels);
    EXPECT_EQ(channels.rowCount(), 1);
    EXPECT_EQ(Port().GetChannelCount(), 1);

    // Config...: the ticked DS0s of the dialog's row become the channel's, in DS0 order.
    runner_.then([](tbxui::Dialog& d) {
        auto& grid = dynamic_cast<wickmere::CChannelDS0Dlg&>(d).Grid();
        grid.clickCell(1, 9);
        grid.clickCell(1, 3);
        d.pressOk();
    });
    channels.clickCell(1, CWANChannelGrid::kColDs0Config);
    EXPECT_EQ(runner_.titlesShown.back(), "DS0 Configuration for Channels of T1 #1");
    EXPECT_EQ(Port().GetChannel(0)->ds0s, (std::vector<uint32_t>{0, 2, 8}));
    EXPECT_EQ(channels.value(1, CWANChannelGrid::kColDs0), "1,3,9");
    EXPECT_EQ(Port().lines[0]->ds0Map[8], 1);
}

TEST_F(WanGridTest, Ds0DialogTogglesRangesAndAsksOncePerDuplicateColumn) {
    CWANPort port("WAN", 0, kWanSlot, 0, wickmere::kLambda630A);
    auto second = std::make_unique<CChannel>(port.lines[0].get());
    second->ds0s = {1};
    port.lines[0]->AddChannel(std::move(second));
    wickmere::CChannelDS0Dlg dialog(port.lines[0].get());
    dialog.begin();
    wickmere::CDS0GridWnd& grid = dialog.Grid();
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.value(0, 0), "Chan/DS0");
    EXPECT_EQ(grid.value(0, 24), "24");
    EXPECT_EQ(grid.value(1, 1), "X");
    EXPECT_EQ(grid.value(2, 2), "X");
    // Rightwards from a ticked cell: the range takes the opposite of its leftmost cell.
    grid.clickCell(1, 8);
    grid.clickCell(1, 10, true);
    EXPECT_EQ(grid.TickedDs0s(1), std::vector<uint32_t>{0});
    // Leftwards: the leftmost cell was blank, the whole range is ticked.
    grid.clickCell(1, 15);
    grid.clickCell(1, 12, true);
    EXPECT_EQ(grid.TickedDs0s(1), (std::vector<uint32_t>{0, 11, 12, 13, 14}));

    grid.clickCell(2, 1); // DS0 1 on both channels
    host_.answer = tbxui::IDNO;
    dialog.pressOk();
    EXPECT_TRUE(dialog.isOpen());
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first,
              "Duplicate DS0's assigned to multiple channels\nEach DS0 should be associated "
              "with only one channel\nContinue ?");
    host_.answer = tbxui::IDYES;
    dialog.pressOk();
    EXPECT_FALSE(dialog.isOpen());
    dialog.ApplyToLine();
    EXPECT_EQ(port.lines[0]->channels[1]->ds0s, (std::vector<uint32_t>{0, 1}));
}

// The PVC grids of a port's channels, each under its expanded channel row.
class WanPvcGridsTest : public WanGridTest {
protected:
    std::vector<CWANChildGrid*> Expanded(int32_t channels) {
        Load({1});
        ChannelsOnLines(Port(), channels);
        CWANChannelGrid& grid = Channels();
        grid.FillChannelRows();
        std::vector<CWANChildGrid*> pvcs;
        for (int32_t r = 1; r <= channels; ++r) {
            EXPECT_TRUE(grid.expandRow(r));
            pvcs.push_back(grid.PvcGrid(r));
        }
        return pvcs;
    }
    static void SelectColumn(tbxui::GridModel& g, int32_t c, int32_t top, int32_t bottom) {
        g.select({top, c, bottom, c});
    }
};

TEST_F(WanPvcGridsTest, DlciFillGoesOnInTheSiblingGridsWithTheSameColumnSelected) {
    const auto pvcs = Expanded(3);
    CChannel& first = *Port().GetChannel(0);
    first.pvcs[0]->SetDlci(1021, true);
    first.AddPvc(std::make_unique<wickmere::CFRDefn>("PVC30", 30));
    pvcs[0]->FillFrameRelayRows();
    SelectColumn(*pvcs[0], CWANChildGrid::kColDlci, 1, 2);
    SelectColumn(*pvcs[1], CWANChildGrid::kColDlci, 1, 1);
    SelectColumn(*pvcs[2], CWANChildGrid::kColFrAddress, 1, 1); // another column: left alone
    const int32_t third = Port().GetChannel(2)->pvcs[0]->dlci;
    // Chosen in the second grid, carried out from the first one with a selection.
    ASSERT_TRUE(pvcs[1]->RunCommand(CWANChildGrid::kCmdFillIncrement));
    EXPECT_EQ(first.pvcs[1]->dlci, 1022);
    EXPECT_EQ(Port().GetChannel(1)->pvcs[0]->dlci, 1);
    EXPECT_EQ(Port().GetChannel(1)->pvcs[0]->name, "PVC1");
    EXPECT_EQ(pvcs[1]->value(1, CWANChildGrid::kColDlci), "1");
    EXPECT_EQ(Port().GetChannel(2)->pvcs[0]->dlci, third);

    // Copy Down across grids copies the address bytes.
    first.pvcs[0]->address = {10, 9, 8, 7};
    pvcs[0]->FillFrameRelayRows();
    for (CWANChildGrid* g : pvcs) {
        g->clearSelection();
    }
    SelectColumn(*pvcs[0], CWANChildGrid::kColFrAddress, 1, 1);
    SelectColumn(*pvcs[2], CWANChildGrid::kColFrAddress, 1, 1);
    ASSERT_TRUE(pvcs[0]->RunCommand(CWANChildGrid::kCmdAddressCopyDown));
    EXPECT_EQ(Port().GetChannel(2)->pvcs[0]->address, (std::array<uint8_t, 4>{10, 9, 8, 7}));
}

TEST_F(WanPvcGridsTest, PppLinksCopyAndFillAcrossThePortsGrids) {
    Load({1});
    ChannelsOnLines(Port(), 3);
    CWANChannelGrid& channels = Channels();
    for (int32_t r = 1; r <= 3; ++r) {
        ASSERT_TRUE(Enter(channels, r, CWANChannelGrid::kColDataLink, "PPP"));
        ASSERT_TRUE(channels.expandRow(r));
    }
    std::vector<CWANChildGrid*> pvcs = channels.PvcGrids();
    ASSERT_EQ(pvcs.size(), 3u);
    auto block = [this](size_t k) -> wickmere::PppParameterBlock& {
        return Port().GetChannel(int32_t(k))->ppp.block;
    };
    ASSERT_TRUE(Enter(*pvcs[0], 1, CWANChildGrid::kColMagic, "77"));
    for (CWANChildGrid* g : pvcs) {
        SelectColumn(*g, CWANChildGrid::kColMagic, 1, 1);
    }
    ASSERT_TRUE(pvcs[0]->RunCommand(CWANChildGrid::kCmdFillDecrement));
    EXPECT_EQ(block(1).magicNumber, 76);
    EXPECT_EQ(block(2).magicNumber, 75);
    EXPECT_EQ(pvcs[2]->value(1, CWANChildGrid::kColMagic), "75");

    ASSERT_TRUE(Enter(*pvcs[0], 1, CWANChildGrid::kColAuthOut, "PAP"));
    for (CWANChildGrid* g : pvcs) {
        SelectColumn(*g, CWANChildGrid::kColAuthOut, 1, 1);
    }
    ASSERT_TRUE(pvcs[0]->RunCommand(CWANChildGrid::kCmdCopyDown));
    EXPECT_EQ(block(2).authOut, CWANChildGrid::kAuthPap);
    EXPECT_TRUE(pvcs[2]->style(1, CWANChildGrid::kColUserOut).enabled.value_or(true));

    block(0).localAddress[3] = 255;
    for (CWANChildGrid* g : pvcs) {
        SelectColumn(*g, CWANChildGrid::kColLocalIp, 1, 1);
    }
    ASSERT_TRUE(pvcs[0]->RunCommand(CWANChildGrid::kCmdOctetIncrement + 4)); // "0.0.x.x"
    EXPECT_EQ(block(1).localAddress[2], 2);
    EXPECT_EQ(block(1).localAddress[3], 0);
    EXPECT_EQ(block(2).localAddress[3], 1);

    tbxui::MenuTemplate menu;
    SelectColumn(*pvcs[1], CWANChildGrid::kColChap, 1, 1);
    EXPECT_EQ(pvcs[1]->ContextMenu(1, CWANChildGrid::kColChap, menu), CWANChildGrid::kMenuWanPort);
    EXPECT_TRUE(menu[1].greyed);
    EXPECT_EQ(menu.back().id, tbxui::CommandId(CWANChildGrid::kCmdSelectAllInPort));
}

TEST_F(WanPvcGridsTest, SelectAllInPortExpandsEveryChannelAndSelectsTheColumn) {
    Load({1});
    ChannelsOnLines(Port(), 3);
    CWANChannelGrid& channels = Channels();
    ASSERT_TRUE(Enter(channels, 2, CWANChannelGrid::kColDataLink, "PPP"));
    ASSERT_TRUE(channels.expandRow(1));
    CWANChildGrid& first = *channels.PvcGrid(1);
    SelectColumn(first, CWANChildGrid::kColFrNetmask, 1, 1);
    tbxui::MenuTemplate menu;
    ASSERT_EQ(first.ContextMenu(1, CWANChildGrid::kColFrNetmask, menu), CWANChildGrid::kMenuPvc);
    EXPECT_EQ(menu.back().text, "Select &All in Port");
    ASSERT_TRUE(first.RunCommand(CWANChildGrid::kCmdSelectAllInPort));
    ASSERT_NE(channels.PvcGrid(2), nullptr);
    ASSERT_NE(channels.PvcGrid(3), nullptr);
    const tbxui::CellRange column{0, CWANChildGrid::kColFrNetmask, 1, CWANChildGrid::kColFrNetmask};
    EXPECT_EQ(channels.PvcGrid(3)->selection(), std::vector<tbxui::CellRange>{column});
    EXPECT_TRUE(channels.PvcGrid(2)->selection().empty()); // the PPP link has other columns
}

} // namespace
