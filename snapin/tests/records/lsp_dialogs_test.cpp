// The path dialogs: the TSpec's checks in their order and its Default button,
// the session attribute's flags and priorities, and the explicit route with its hop grid (hop
// count cap, duplicate and address checks, the prefix cell's rules).
#include "networks/hop_grid.h"
#include "networks/lsp_dialogs.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::CHopGrid;
using wickmere::CLSPStore;
using wickmere::CSessionDlg;
using wickmere::CTSpecdlg;
using wickmere::MPLSLABEL;

class LspDialogs : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, vantaList_);
        tbxui::installPrompts(&prompts_);
        lsps_.push_back(std::make_unique<CLSPStore>());
        lsps_[0]->labelName = "Core";
    }
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        RecordsTest::TearDown();
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const auto& [text, type] : host_.boxes) {
            EXPECT_EQ(type, 48) << text;
            out.push_back(text);
        }
        host_.boxes.clear();
        return out;
    }
    bool TypeCell(CHopGrid& grid, int32_t r, int32_t c, const std::string& text) {
        EXPECT_TRUE(grid.setCurrentCell(r, c));
        EXPECT_TRUE(grid.startEdit());
        grid.editorTyped(text);
        return grid.endEdit();
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
    tbxui::PolicyPrompt prompts_;
    wickmere::LspList lsps_;
};

TEST(TSpecChecks, FirstFailingCheckInOrder) {
    const struct {
        float rate, size, peak;
        int32_t m, M;
        const char* refusal;
    } cases[] = {
        {0, 0, 0, 0, 0, "Token bucket rate cannot be less than 1 byte"}, // every field wrong
        {4E13F, 1, 1, 1, 1, ""},
        {5E13F, 1, 1, 1, 1, "Token bucket rate cannot be\ngreater than 40 terabytes"},
        {1, -1, 1, 1, 1, "Token bucket size cannot be less than 1 byte"},
        {1, 3E11F, 1, 1, 1, "Token bucket size cannot be\ngreater than 250 gigabytes"},
        {1, 2.5E11F, 0, 1, 1, "Peak data rate cannot be less than 1 byte"},
        {1, 1, 4.1E13F, 1, 1, "Peak data rate cannot be\ngreater than 40 terabytes"},
        {1, 1, 1, 0, 1, "Minimum policed unit cannot be less than 1 byte"},
        {1, 1, 1, 64, 63, "Minimum policed unit cannot be\ngreater than maximum packet size"},
        {1, 1, 1, 64, 64, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTSpecdlg::CheckValues(c.rate, c.size, c.peak, c.m, c.M), c.refusal)
            << c.rate << " " << c.size << " " << c.peak << " " << c.m << " " << c.M;
    }
}

TEST_F(LspDialogs, TSpecLoadsDefaultsAndStoresOnlyWhenEveryCheckPasses) {
    CLSPStore& lsp = *lsps_[0];
    lsp.tokenBucketRate = 2000;
    lsp.maxPacketSize = 1500;
    lsp.tspecEnabled = 0;
    {
        CTSpecdlg dialog(lsps_, 0);
        dialog.begin();
        tbxui::ControlSet& c = dialog.controls();
        EXPECT_EQ(c.text(CTSpecdlg::IDC_TOKEN_RATE), "2000");
        EXPECT_EQ(c.text(CTSpecdlg::IDC_MAX_PACKET), "1500");
        c.userType(CTSpecdlg::IDC_TOKEN_RATE, "0");
        c.userType(CTSpecdlg::IDC_MIN_POLICED, "0");
        dialog.pressOk();
        EXPECT_TRUE(dialog.isOpen());
        EXPECT_EQ(Boxes(),
                  std::vector<std::string>{"Token bucket rate cannot be less than 1 byte"});
        EXPECT_EQ(lsp.tokenBucketRate, 2000.0F);
        c.userClick(CTSpecdlg::IDC_DEFAULT);
        EXPECT_EQ(c.text(CTSpecdlg::IDC_TOKEN_RATE), "1000");
        EXPECT_EQ(c.text(CTSpecdlg::IDC_TOKEN_SIZE), "15000");
        EXPECT_EQ(c.text(CTSpecdlg::IDC_PEAK_RATE), "10000");
        EXPECT_EQ(c.text(CTSpecdlg::IDC_MIN_POLICED), "1");
        EXPECT_EQ(c.text(CTSpecdlg::IDC_MAX_PACKET), "255");
        EXPECT_EQ(c.check(CTSpecdlg::IDC_TSPEC_ENABLED), 1);
        c.userType(CTSpecdlg::IDC_TOKEN_RATE, "4E13");
        dialog.pressOk();
        EXPECT_FALSE(dialog.isOpen());
    }
    EXPECT_EQ(double(lsp.tokenBucketRate), double(4E13F));
    EXPECT_EQ(lsp.maxPacketSize, 255);
    EXPECT_EQ(lsp.tspecEnabled, 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LspDialogs, SessionAttributeOfANewPathStoresTheFiveFlagBitsOnly) {
    CLSPStore& lsp = *lsps_[0];
    lsp.sessionName = "old";
    CSessionDlg dialog(lsps_, 0);
    dialog.begin();
    tbxui::ControlSet& c = dialog.controls();
    EXPECT_EQ(c.text(CSessionDlg::IDC_SESSION_LABEL), "Core");
    EXPECT_EQ(c.check(CSessionDlg::IDC_HIERARCHICAL), 1); // bit 4 of 0x30
    EXPECT_EQ(c.check(CSessionDlg::IDC_LOCAL_PROTECTION), 0);
    EXPECT_EQ(c.selection(CSessionDlg::IDC_SETUP_PRIORITY), 7);
    EXPECT_EQ(c.text(CSessionDlg::IDC_HOLDING_PRIORITY), "7 (Lowest Priority)");
    dialog.pressOk();
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(lsp.sessionFlags, 0x10);
    EXPECT_EQ(lsp.sessionName, "Core");

    CSessionDlg again(lsps_, 0);
    again.begin();
    again.controls().userClick(CSessionDlg::IDC_LOCAL_PROTECTION);
    again.controls().userClick(CSessionDlg::IDC_SESSION_ENABLED);
    again.controls().userSelect(CSessionDlg::IDC_SETUP_PRIORITY, 0);
    again.controls().userSelect(CSessionDlg::IDC_HOLDING_PRIORITY, 3);
    again.pressOk();
    EXPECT_EQ(lsp.sessionFlags, 0x11);
    EXPECT_EQ(lsp.sessionAttributeEnabled, 1);
    EXPECT_EQ(lsp.setupPriority, 0);
    EXPECT_EQ(lsp.holdingPriority, 3);
}

TEST(HopAddress, ChecksEveryPartAndRefusesTheBroadcastAddress) {
    wickmere::CHopGrid grid; // adds its strings
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {{"10.0.0.255", true}, {"255.255.255.255", false}, {"10.0.0", false},
                 {"10..0.1", false},   {"10.0.256.1", false},      {"10.0.0.", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(CHopGrid::CheckHopIp(c.text, true), c.accepted) << c.text;
    }
}

TEST_F(LspDialogs, HopGridCellRulesAndMessages) {
    MPLSLABEL dialog(lsps_, 0);
    dialog.begin();
    CHopGrid& grid = dialog.Grid();
    dialog.controls().userType(MPLSLABEL::IDC_HOP_COUNT, "33");
    ASSERT_EQ(prompts_.asked.size(), 1u);
    EXPECT_EQ(prompts_.asked[0].text, "Maximum of 32 hops");
    EXPECT_EQ(prompts_.asked[0].caption, "Error");
    EXPECT_EQ(dialog.controls().text(MPLSLABEL::IDC_HOP_COUNT), "32");
    EXPECT_EQ(grid.rowCount(), 32);
    EXPECT_EQ(grid.value(32, CHopGrid::kColPrefix), "32");
    EXPECT_EQ(grid.value(32, CHopGrid::kColStrict), "1");

    ASSERT_TRUE(grid.setCurrentCell(1, CHopGrid::kColPrefix));
    ASSERT_TRUE(grid.startEdit());
    grid.editorTyped("2a4");
    EXPECT_EQ(grid.editorText(), "2");
    grid.cancelEdit();
    EXPECT_FALSE(TypeCell(grid, 1, CHopGrid::kColPrefix, "0"));
    EXPECT_EQ(grid.editorText(), "24");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Network prefix must be between 1 and 32"});
    EXPECT_TRUE(grid.endEdit());
    EXPECT_FALSE(TypeCell(grid, 1, CHopGrid::kColIp, "255.255.255.255"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Invalid hop IP:\n255.255.255.255"});
    grid.cancelEdit();
    EXPECT_FALSE(TypeCell(grid, 1, CHopGrid::kColIp, "10.1"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Wrong IP format:\n  10.1"});
    grid.cancelEdit();
    host_.modifiedCalls.clear();
    EXPECT_TRUE(TypeCell(grid, 1, CHopGrid::kColIp, "10.0.0.255"));
    EXPECT_FALSE(host_.modifiedCalls.empty());
}

TEST_F(LspDialogs, HopDialogStoresTheRouteOnlyWhenEveryRowPasses) {
    CLSPStore& lsp = *lsps_[0];
    auto kept = std::make_unique<wickmere::CHop>();
    kept->hopIp = "10.9.9.9";
    lsp.hops.push_back(std::move(kept));
    MPLSLABEL dialog(lsps_, 0);
    dialog.begin();
    CHopGrid& grid = dialog.Grid();
    EXPECT_EQ(dialog.controls().text(MPLSLABEL::IDC_HOP_COUNT), "1");
    EXPECT_EQ(grid.value(1, CHopGrid::kColIp), "10.9.9.9");
    dialog.controls().userType(MPLSLABEL::IDC_HOP_COUNT, "3");
    grid.setValue(1, CHopGrid::kColIp, "10.1.1.1");
    grid.setValue(2, CHopGrid::kColIp, "10.2.2.2");
    grid.setValue(3, CHopGrid::kColIp, "10.1.1.1");
    dialog.pressOk();
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Duplicate IP: 10.1.1.1"});
    grid.setValue(3, CHopGrid::kColIp, "10.3.0.0");
    grid.setValue(3, CHopGrid::kColPrefix, "40");
    dialog.pressOk();
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Network prefix must be between 1 and 32"});
    grid.setValue(3, CHopGrid::kColIp, "10.3.0");
    grid.setValue(3, CHopGrid::kColPrefix, "16");
    dialog.pressOk();
    EXPECT_TRUE(dialog.isOpen()); // a bad address is refused without a word
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(lsp.hops.size(), 1u);
    EXPECT_EQ(lsp.hops[0]->hopIp, "10.9.9.9");

    grid.setValue(3, CHopGrid::kColIp, "10.3.0.0");
    grid.setValue(3, CHopGrid::kColStrict, "0");
    dialog.controls().userClick(MPLSLABEL::IDC_ROUTE_ENABLED);
    dialog.pressOk();
    EXPECT_FALSE(dialog.isOpen());
    ASSERT_EQ(lsp.hops.size(), 3u);
    EXPECT_EQ(lsp.hops[2]->hopIp, "10.3.0.0");
    EXPECT_EQ(lsp.hops[2]->networkPrefix, 16);
    EXPECT_EQ(lsp.hops[2]->strict, 0);
    EXPECT_EQ(lsp.hops[0]->strict, 1);
    EXPECT_EQ(lsp.explicitRouteEnabled, 1);
}

} // namespace
} // namespace wickmere_test
