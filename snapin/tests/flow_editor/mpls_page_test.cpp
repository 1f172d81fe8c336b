// The MPLS page driven through its count list and its grid: loading a stack, bound and static
// top rows, adding and removing labels, the cells' checks, and what a store writes.
#include "core/lsp_store.h"
#include "flow_editor/mpls_page.h"

#include "protocol_page_fixture.h"

#include <cctype>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;
using G = CMPLSGrid;

constexpr int32_t kMplsCard = 47;
constexpr int32_t kPlainCard = 40;

class MplsPage : public wickmere_test::ProtocolPageTest {
protected:
    CFlowData& OpenMpls(bool rsvpTe = true, int32_t model = kMplsCard) {
        Port(model).GetEnginePort()->rsvpTeEnable = rsvpTe ? 1 : 0;
        Port(model);
        CFlowData& flow = Flow(kFlowMplsUdp);
        flow.SetIpProtocol(17);
        flow.mplsFlag = 1;
        Open(flow, PageKind::Mpls);
        return flow;
    }
    CMPLS& Page() { return dynamic_cast<CMPLS&>(*page_); }
    G& Grid() { return Page().Grid(); }
    std::string Cell(int32_t r, int32_t c) { return Grid().value(r, c); }
    void AddPath(const std::string& name, const std::string& ingress) {
        auto path = std::make_unique<CLSPStore>();
        path->labelName = name;
        path->ingressPort = ingress;
        Object().GetSetup().Paths().push_back(std::move(path));
    }
    void Count(int32_t n) { C().userSelect(IDC_MPLS_COUNT, n - 1); }
    // Types into a cell as the user would and leaves it.
    void Edit(int32_t r, int32_t c, const std::string& text, bool leave = true) {
        Grid().setCurrentCell(r, c);
        ASSERT_TRUE(Grid().startEdit());
        Grid().editorTyped(text);
        if (leave) {
            Grid().endEdit();
        }
    }
};

TEST_F(MplsPage, ANewFlowBindsToTheDefaultPathItMadeWithRsvpTeOn) {
    OpenMpls();
    ASSERT_EQ(Object().GetSetup().Paths().size(), 1U);
    EXPECT_EQ(Object().GetSetup().Paths()[0]->labelName, "Default LSP");
    EXPECT_EQ(Object().GetSetup().Paths()[0]->ingressPort, "Tx Port");
    ASSERT_EQ(Grid().rowCount(), 1);
    EXPECT_EQ(Cell(1, G::kColDynamic), "1");
    EXPECT_FALSE(Grid().style(1, G::kColDynamic).isReadOnly());
    EXPECT_EQ(Cell(1, G::kColLabel), "Default LSP");
    EXPECT_EQ(Grid().style(1, G::kColLabel).control, tbxui::kCellDropListAlt);
    EXPECT_EQ(Cell(1, G::kColExp), "0");
    EXPECT_EQ(Cell(1, G::kColBottom), "1");
    EXPECT_EQ(Cell(1, G::kColTtl), "64");
}

TEST_F(MplsPage, WithoutRsvpTeTheLabelBecomesStatic16) {
    CFlowData& flow = OpenMpls(false);
    EXPECT_EQ(Cell(1, G::kColDynamic), "0");
    EXPECT_TRUE(Grid().style(1, G::kColDynamic).isReadOnly());
    EXPECT_EQ(Cell(1, G::kColLabel), "16");
    EXPECT_EQ(flow.labels[0].label, 16);
}

TEST_F(MplsPage, MoreLabelsGoBelowTheBoundRowAndFewerRemoveTheBottom) {
    CFlowData& flow = OpenMpls();
    Count(3);
    ASSERT_EQ(Grid().rowCount(), 3);
    for (int32_t r = 1; r <= 2; ++r) {
        EXPECT_EQ(Cell(r, G::kColLabel), "16");
        EXPECT_EQ(Cell(r, G::kColTtl), "64");
        EXPECT_TRUE(Grid().style(r, G::kColDynamic).isReadOnly());
    }
    EXPECT_EQ(Cell(1, G::kColBottom), "1");
    EXPECT_EQ(Cell(3, G::kColBottom), "0");
    EXPECT_EQ(Cell(3, G::kColLabel), "Default LSP");
    Edit(1, G::kColLabel, "100");
    Edit(2, G::kColLabel, "200");
    Count(2);
    ASSERT_EQ(Grid().rowCount(), 2);
    EXPECT_EQ(Cell(1, G::kColLabel), "200");
    EXPECT_EQ(Cell(1, G::kColBottom), "1");
    EXPECT_EQ(Cell(2, G::kColLabel), "Default LSP");

    flow.labels[2] = {7, 1, 9, 0};
    flow.labels[3] = {8, 1, 9, 0};
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(flow.labelCount, 2);
    EXPECT_EQ(flow.labels[0].label, 200);
    EXPECT_EQ(flow.labels[0].bottomOfStack, 1);
    EXPECT_EQ(flow.labels[1].label, -1);
    for (size_t k = 2; k < 4; ++k) {
        EXPECT_EQ(flow.labels[k].label, 0);
        EXPECT_EQ(flow.labels[k].timeToLive, 0);
        EXPECT_EQ(flow.labels[k].experimental, 0);
    }
}

TEST_F(MplsPage, CellChecksCutLimitAndWarn) {
    OpenMpls(false);
    Edit(1, G::kColExp, "5x", false);
    EXPECT_EQ(Grid().editorText(), "5");
    Grid().endEdit();
    EXPECT_EQ(Cell(1, G::kColExp), "5");
    Edit(1, G::kColExp, "9");
    EXPECT_EQ(Cell(1, G::kColExp), "7");
    Edit(1, G::kColTtl, "");
    EXPECT_EQ(Cell(1, G::kColTtl), "0");
    Edit(1, G::kColLabel, "2000000");
    EXPECT_EQ(Cell(1, G::kColLabel), "1048575");
    const std::vector<std::string> expected = {
        "EXP value cannot be greater than 7!\nIt has been set to 7.",
        "Label value should be between 0 and 1048575 !"};
    EXPECT_EQ(Notices(), expected);
}

// A value typed and not yet left still passes the cell's check on the way into the flow:
// a TTL of 300 is 255, not 300 cut to 8 bits.
TEST_F(MplsPage, TheStoreChecksTheCellBeingEdited) {
    CFlowData& flow = OpenMpls(false);
    Edit(1, G::kColTtl, "300", false);
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(flow.labels[0].timeToLive, 255);
    Edit(1, G::kColExp, "9", false);
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(flow.labels[0].experimental, 7);
}

TEST_F(MplsPage, SwitchingTheBindingKeepsEachSidesText) {
    CFlowData& flow = OpenMpls();
    AddPath("lsp2", "Lab 2-1");
    Page().LoadFromFlow(flow);
    Grid().clickCell(1, G::kColDynamic); // off
    EXPECT_EQ(Cell(1, G::kColLabel), "16");
    EXPECT_EQ(flow.savedPathName, "Default LSP");
    Edit(1, G::kColLabel, "300");
    Grid().clickCell(1, G::kColDynamic); // on again
    EXPECT_EQ(Cell(1, G::kColLabel), "Default LSP");
    EXPECT_EQ(flow.savedStaticLabel, "300");
    EXPECT_EQ(Grid().currentCol(), G::kColExp);
    Grid().clickCell(1, G::kColDynamic);
    EXPECT_EQ(Cell(1, G::kColLabel), "300");
}

TEST_F(MplsPage, CheckingWithoutAnyPathIsRefused) {
    CFlowData& flow = OpenMpls();
    Grid().clickCell(1, G::kColDynamic);
    Object().GetSetup().Paths().clear();
    Grid().clickCell(1, G::kColDynamic);
    EXPECT_EQ(Notices(), std::vector<std::string>{"No Dynamic Label available"});
    EXPECT_EQ(Cell(1, G::kColDynamic), "0");
    (void)flow;
}

TEST_F(MplsPage, ABoundTopRowStoresItsPathAndKeepsItWhenTheNameIsGone) {
    CFlowData& flow = OpenMpls();
    std::string tx = Object().GetSetup().GetPortDisplayName(0);
    AddPath("lsp2", tx);
    for (char& ch : tx) {
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    }
    AddPath("lsp3", tx); // the ingress port compared without regard to case
    AddPath("elsewhere", "Lab 9-9");
    flow.labels[0].label = -3;
    Page().LoadFromFlow(flow);
    EXPECT_EQ(Cell(1, G::kColLabel), "lsp3");
    EXPECT_EQ(Grid().style(1, G::kColLabel).choices, "Default LSP\nlsp2\nlsp3\n");
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(flow.labels[0].label, -3);
    Object().GetSetup().Paths()[2]->labelName = "renamed";
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(flow.labels[0].label, -3);
}

TEST_F(MplsPage, WithoutEnableMplsEveryCellIsGreyed) {
    OpenMpls();
    EXPECT_TRUE(C().isEnabled(IDC_MPLS_COUNT));
    Traffic().setCheck(IDC_TR_MPLS, 0);
    Page().EnableControls();
    EXPECT_FALSE(C().isEnabled(IDC_MPLS_COUNT));
    for (int32_t c = 1; c <= G::kColumns; ++c) {
        EXPECT_FALSE(Grid().style(1, c).enabled.value_or(true)) << c;
    }
}

} // namespace
