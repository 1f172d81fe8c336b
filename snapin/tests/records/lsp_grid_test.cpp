// The path grid and the "MPLS LSP" page: the default path row, Add LSP's names, the name and
// egress checks, Delete LSP keeping the default path and the flows' bound labels, Copy Down,
// the quiet store and the ports' renaming.
#include "networks/lsp_grid.h"
#include "networks/mpls_setup_page.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "ui/core/scripted_popup_menus.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::CLSPStore;
using wickmere::CMGrid;

class LspGrid : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, vantaList_);
        for (uint8_t p = 0; p < 3; ++p) {
            AddPort({23, 0, uint8_t(p + 1), 0, {10, 1, uint8_t(p + 1), 2}});
        }
        grid_ = std::make_unique<CMGrid>(Object().Context());
        grid_->SetPopupMenus(&menus_);
        grid_->SetDialogRunner(&runner_);
    }
    void TearDown() override {
        grid_.reset();
        RecordsTest::TearDown();
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const auto& [text, type] : host_.boxes) {
            out.push_back(text);
        }
        host_.boxes.clear();
        return out;
    }
    bool Type(int32_t r, int32_t c, const std::string& text) {
        EXPECT_TRUE(grid_->setCurrentCell(r, c));
        EXPECT_TRUE(grid_->startEdit());
        grid_->editorTyped(text);
        return grid_->endEdit();
    }
    void AddRows(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            grid_->RunCommand(CMGrid::kCmdAddLsp);
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& lsp : object_->GetSetup().Paths()) {
            out.push_back(lsp->labelName);
        }
        return out;
    }
    wickmere::LspList& Lsps() const { return object_->GetSetup().Paths(); }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
    tbxui::ScriptedPopupMenus menus_;
    tbxui::MemoryDialogRunner runner_;
    std::unique_ptr<CMGrid> grid_;
};

TEST_F(LspGrid, EmptyListShowsTheDefaultPathAndAddNamesByTheCounter) {
    grid_->InitialUpdate();
    ASSERT_EQ(grid_->rowCount(), 1);
    EXPECT_EQ(grid_->value(1, CMGrid::kColName), "Default LSP");
    EXPECT_EQ(grid_->value(1, CMGrid::kColProtocol), "RSVP-TE");
    EXPECT_EQ(grid_->value(1, CMGrid::kColIngress), "Tx Port");
    EXPECT_EQ(grid_->value(1, CMGrid::kColEgress), "Rx Port");
    EXPECT_TRUE(grid_->style(1, CMGrid::kColName).isReadOnly());
    EXPECT_EQ(Object().GetSetup().Parameters().lspCounter, 2);
    EXPECT_EQ(Lsps()[0]->sessionName, "Default LSP");

    // Number 2 is taken, and so is its first suffix.
    auto taken = std::make_unique<CLSPStore>();
    taken->labelName = "dynamic lsp2";
    Lsps().push_back(std::move(taken));
    auto suffixed = std::make_unique<CLSPStore>();
    suffixed->labelName = "Dynamic LSP2_0";
    Lsps().push_back(std::move(suffixed));
    grid_->setRowCount(3);
    AddRows(2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Default LSP", "dynamic lsp2", "Dynamic LSP2_0",
                                                 "Dynamic LSP1", "Dynamic LSP2_1"}));
    EXPECT_EQ(Object().GetSetup().Parameters().lspCounter, 4);
    EXPECT_EQ(grid_->value(5, CMGrid::kColEgress), "000.000.000.000");
    EXPECT_EQ(grid_->value(5, CMGrid::kColIngress), grid_->DefaultPortName());
    EXPECT_EQ(Lsps()[4]->sessionName, "Dynamic LSP2_1");
    EXPECT_EQ(grid_->undoName(), "Add LSP");
    EXPECT_FALSE(host_.modifiedCalls.empty());
}

TEST(EgressAddress, LastPartAtMost254) {
    const struct {
        const char* text;
        bool accepted;
        std::array<uint8_t, 4> bytes;
    } cases[] = {{"10.0.0.254", true, {10, 0, 0, 254}},
                 {"010.001.002.003", true, {10, 1, 2, 3}},
                 {"10.0.0.255", false, {}},
                 {"10.0.0", false, {}},
                 {"10.0.0.", false, {}},
                 {"256.0.0.1", false, {}}};
    for (const auto& c : cases) {
        std::array<uint8_t, 4> out{9, 9, 9, 9};
        EXPECT_EQ(wickmere::ParseEgressIp(c.text, out, true), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(out, c.bytes) << c.text;
        }
    }
}

TEST_F(LspGrid, CellChecksRefuseEmptyDuplicateNamesAndBadEgressAddresses) {
    grid_->InitialUpdate();
    AddRows(2);
    EXPECT_FALSE(Type(2, CMGrid::kColName, "DYNAMIC lsp2"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Duplicate Label Name:  DYNAMIC lsp2"});
    grid_->cancelEdit();
    EXPECT_FALSE(Type(2, CMGrid::kColName, ""));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Invalid Label Name entry!"});
    grid_->cancelEdit();
    EXPECT_EQ(Lsps()[1]->labelName, "Dynamic LSP1");
    EXPECT_TRUE(Type(2, CMGrid::kColName, "dynamic LSP1")); // its own name in another case
    EXPECT_EQ(Lsps()[1]->labelName, "dynamic LSP1");
    EXPECT_EQ(Lsps()[1]->sessionName, "Dynamic LSP1");

    EXPECT_FALSE(Type(2, CMGrid::kColEgress, "10.0.0.255"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Invalid Egress IP format:\n 10.0.0.255"});
    grid_->cancelEdit();
    EXPECT_FALSE(Type(2, CMGrid::kColEgress, "10.0.1"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Wrong IPv4 format:\n  10.0.1"});
    grid_->cancelEdit();
    EXPECT_TRUE(Type(2, CMGrid::kColEgress, "10.0.1.254"));
    EXPECT_EQ(Lsps()[1]->egressIp, (std::array<uint8_t, 4>{10, 0, 1, 254}));
}

TEST_F(LspGrid, DeleteKeepsTheDefaultPathAndTheFlowsOnTheirPaths) {
    grid_->InitialUpdate();
    AddRows(3); // Dynamic LSP1 .. LSP3 at indices 1 .. 3
    Object().GetSetup().Flows().AddFlow(std::make_unique<wickmere::CFlowData>("f", 1, 0, 1));
    wickmere::CFlowData& flow = *Object().GetSetup().Flows().flows.back();
    flow.labels[0].label = -4; // Dynamic LSP3
    flow.labels[1].label = -3; // Dynamic LSP2, deleted
    flow.labels[2].label = -2; // Dynamic LSP1
    flow.labels[3].label = 100;
    grid_->select({1, CMGrid::kColName, 1, CMGrid::kColName});
    grid_->select({3, CMGrid::kColName, 3, CMGrid::kColName}, true);
    grid_->RunCommand(CMGrid::kCmdDeleteLsp);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Default LSP", "Dynamic LSP1", "Dynamic LSP3"}));
    EXPECT_EQ(grid_->rowCount(), 3);
    EXPECT_EQ(grid_->value(3, CMGrid::kColName), "Dynamic LSP3");
    EXPECT_EQ(Object().GetSetup().Parameters().lspCounter, 4);
    EXPECT_EQ(flow.labels[0].label, -3); // still Dynamic LSP3
    EXPECT_EQ(flow.labels[1].label, -1); // the default path
    EXPECT_EQ(flow.labels[2].label, -2);
    EXPECT_EQ(flow.labels[3].label, 100);

    grid_->select({0, CMGrid::kColName, 3, CMGrid::kColName});
    grid_->RunCommand(CMGrid::kCmdDeleteLsp);
    EXPECT_EQ(Names(), std::vector<std::string>{"Default LSP"});
    EXPECT_EQ(flow.labels[0].label, -1);
    EXPECT_EQ(flow.labels[2].label, -1);
}

TEST_F(LspGrid, RightClickMenusAndCopyDownFromTheSecondRowPastTheDefault) {
    grid_->InitialUpdate();
    AddRows(3);
    Lsps()[1]->egressIp = {10, 0, 0, 9};
    Lsps()[1]->ingressPort = "Port B";
    grid_->setValue(2, CMGrid::kColIngress, "Port B");
    auto hop = std::make_unique<wickmere::CHop>();
    hop->hopIp = "10.5.5.5";
    Lsps()[1]->hops.push_back(std::move(hop));
    Lsps()[1]->explicitRouteEnabled = 1;
    Lsps()[1]->sessionFlags = 0x03;
    Lsps()[1]->sessionName = "kept";

    menus_.answers = {CMGrid::kCmdCopyDown};
    grid_->select({1, CMGrid::kColIngress, 4, CMGrid::kColEgress});
    grid_->rightClick(1, CMGrid::kColIngress, false); // several columns: no menu
    EXPECT_EQ(menus_.answers.size(), 1u);
    grid_->RunCommand(CMGrid::kCmdCopyDown); // the default row passes the source on
    EXPECT_EQ(grid_->undoName(), "Copy Down");
    grid_->select({2, CMGrid::kColTSpec, 4, CMGrid::kColRoute});
    grid_->RunCommand(CMGrid::kCmdCopyDown);
    grid_->select({2, CMGrid::kColSession, 4, CMGrid::kColSession});
    grid_->rightClick(3, CMGrid::kColSession, false); // one column: Copy Down's menu
    EXPECT_TRUE(menus_.answers.empty());
    menus_.answers = {CMGrid::kCmdAddLsp};
    grid_->rightClick(9, CMGrid::kColEgress, false); // outside the selection: cleared, no menu
    EXPECT_TRUE(grid_->selection().empty());
    grid_->rightClick(0, CMGrid::kColName, false);
    EXPECT_EQ(Lsps().size(), 5u);
    for (size_t i : {2u, 3u}) {
        const CLSPStore& lsp = *Lsps()[i];
        EXPECT_EQ(lsp.ingressPort, "Port B");
        EXPECT_EQ(lsp.egressIp, (std::array<uint8_t, 4>{10, 0, 0, 9}));
        ASSERT_EQ(lsp.hops.size(), 1u);
        EXPECT_EQ(lsp.hops[0]->hopIp, "10.5.5.5");
        EXPECT_NE(lsp.hops[0].get(), Lsps()[1]->hops[0].get());
        EXPECT_EQ(lsp.explicitRouteEnabled, 1);
        EXPECT_EQ(lsp.sessionFlags, 0x03);
        EXPECT_NE(lsp.sessionName, "kept");
    }
    EXPECT_EQ(grid_->value(4, CMGrid::kColEgress), "010.000.000.009");
    EXPECT_EQ(Lsps()[0]->ingressPort, "Tx Port");
}

TEST_F(LspGrid, StoreIsQuietAndLeavesTheDefaultEgressAlone) {
    grid_->InitialUpdate();
    AddRows(1);
    Lsps()[0]->egressIp = {1, 2, 3, 4};
    grid_->setValue(2, CMGrid::kColEgress, "10.9.8.7");
    EXPECT_TRUE(grid_->StoreLsps());
    EXPECT_EQ(Lsps()[1]->egressIp, (std::array<uint8_t, 4>{10, 9, 8, 7}));
    EXPECT_EQ(Lsps()[0]->egressIp, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    grid_->setValue(2, CMGrid::kColEgress, "10.9.8.255");
    EXPECT_FALSE(grid_->StoreLsps());
    grid_->setValue(2, CMGrid::kColEgress, "10.9.8.1");
    grid_->setValue(2, CMGrid::kColName, "default lsp");
    EXPECT_FALSE(grid_->StoreLsps());
    EXPECT_TRUE(Boxes().empty());
    CMGrid unbuilt(Object().Context());
    EXPECT_TRUE(unbuilt.StoreLsps());
}

TEST_F(LspGrid, RenamedPortsKeepOnlyAWholeChoice) {
    grid_->InitialUpdate();
    AddRows(2);
    const std::string second = Object().GetSetup().GetPortDisplayName(1);
    ASSERT_GT(second.size(), 1u);
    // A text found inside a choice but not a choice itself.
    const std::string part = second.substr(0, second.size() - 1);
    grid_->setValue(2, CMGrid::kColIngress, second);
    grid_->setValue(3, CMGrid::kColIngress, part);
    grid_->UpdatePortNames(true);
    EXPECT_EQ(grid_->value(2, CMGrid::kColIngress), second);
    EXPECT_EQ(Lsps()[1]->ingressPort, second);
    EXPECT_EQ(grid_->value(3, CMGrid::kColIngress), grid_->DefaultPortName());
    EXPECT_EQ(Lsps()[2]->ingressPort, grid_->DefaultPortName());
    EXPECT_EQ(grid_->value(1, CMGrid::kColIngress), "Tx Port");
}

TEST_F(LspGrid, PageStoresOnLeavingAndFollowsThePortsCode) {
    wickmere::CMPLSSetup page(Object().Context());
    page.Grid().SetDialogRunner(&runner_);
    page.Grid().InitialUpdate();
    page.Grid().RunCommand(CMGrid::kCmdAddLsp);
    page.Grid().setValue(2, CMGrid::kColEgress, "10.9.8.255");
    EXPECT_EQ(page.SaveSettings(), 0);
    page.Grid().setValue(2, CMGrid::kColEgress, "10.9.8.1");
    EXPECT_EQ(page.SaveSettings(), 1);
    EXPECT_EQ(Lsps()[1]->egressIp, (std::array<uint8_t, 4>{10, 9, 8, 1}));
    Object().Bus().Publish(wickmere::CMPLSSetup::kPortsChangedCode);
    EXPECT_EQ(page.portsChanged, 1);
    page.ApplyChanges();
    EXPECT_EQ(page.portsChanged, 0);

    runner_.then([](tbxui::Dialog& d) {
        d.controls().userType(wickmere::CTSpecdlg::IDC_MAX_PACKET, "1500");
        d.pressOk();
    });
    host_.modifiedCalls.clear();
    page.Grid().clickCell(2, CMGrid::kColTSpec);
    EXPECT_EQ(Lsps()[1]->maxPacketSize, 1500);
    EXPECT_FALSE(host_.modifiedCalls.empty());
}

} // namespace
} // namespace wickmere_test
