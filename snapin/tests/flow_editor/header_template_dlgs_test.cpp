// The "SETUP : ..." template dialogs: what their fields let through as the user types, their
// defaults, the PPP line and the length's range check on O&K.
#include "flow_editor/header_template_dlgs.h"

#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace wickmere::flow_editor;
using Bytes = std::vector<uint8_t>;

class TemplateDialogs : public ::testing::Test {
protected:
    void SetUp() override { tbxui::installPrompts(&prompts_); }
    void TearDown() override { tbxui::installPrompts(nullptr); }
    template <typename Dialog> Bytes Header(const Dialog& dialog, size_t count) {
        std::array<uint8_t, 64> block{};
        EXPECT_TRUE(dialog.BuildHeader(block.data(), block.size()));
        return Bytes(block.begin(), block.begin() + std::ptrdiff_t(count));
    }
    tbxui::ScriptedPrompt prompts_;
};

TEST_F(TemplateDialogs, TypedTextBecomesCapitalsAndLosesWhatItCannotHold) {
    EtherTemp dialog;
    dialog.begin();
    tbxui::ControlSet& c = dialog.controls();
    c.setText(EtherTemp::IDC_ET_SOURCE, "0a-1b-2G-3d-4e-5f");
    EXPECT_EQ(c.text(EtherTemp::IDC_ET_SOURCE), "0A-1B-20-3D-4E-5F");
    c.setText(EtherTemp::IDC_ET_TYPE, "8g6");
    EXPECT_EQ(c.text(EtherTemp::IDC_ET_TYPE), "8");
    c.setText(EtherTemp::IDC_ET_TYPE, "86dd");
    c.userClick(HeaderTemplateDlg::IDC_HT_OK);
    EXPECT_EQ(Header(dialog, 14), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x1B, 0x20, 0x3D,
                                         0x4E, 0x5F, 0x86, 0xDD}));
}

TEST_F(TemplateDialogs, DefaultPutsEveryFieldBack) {
    LLCSnapDlg dialog;
    dialog.begin();
    tbxui::ControlSet& c = dialog.controls();
    c.setText(LLCSnapDlg::IDC_LS_DSAP, "42");
    c.setText(LLCSnapDlg::IDC_LS_DESTINATION, "01-02-03-04-05-06");
    c.userClick(HeaderTemplateDlg::IDC_HT_DEFAULT);
    EXPECT_EQ(c.text(LLCSnapDlg::IDC_LS_DSAP), "AA");
    EXPECT_EQ(c.text(LLCSnapDlg::IDC_LS_LENGTH), "64");
    c.userClick(HeaderTemplateDlg::IDC_HT_OK);
    EXPECT_EQ(Header(dialog, 22), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,    0,
                                         1,    0,    0x40, 0xAA, 0xAA, 0x03, 0, 0, 0, 0x08, 0}));
}

TEST_F(TemplateDialogs, ALengthBeyond65535KeepsTheDialogOpen) {
    LLCSnapDlg dialog;
    dialog.begin();
    dialog.controls().setText(LLCSnapDlg::IDC_LS_LENGTH, "65536");
    prompts_.answer(tbxui::IDOK);
    dialog.controls().userClick(HeaderTemplateDlg::IDC_HT_OK);
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(prompts_.asked.size(), 1u);
    dialog.controls().setText(LLCSnapDlg::IDC_LS_LENGTH, "65535");
    dialog.controls().userClick(HeaderTemplateDlg::IDC_HT_OK);
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(Header(dialog, 14)[12], 0xFF);
}

TEST_F(TemplateDialogs, PppLineFollowsTheProtocolAndTheChoice) {
    PPPHeaderDlg dialog;
    dialog.begin();
    tbxui::ControlSet& c = dialog.controls();
    EXPECT_EQ(c.text(PPPHeaderDlg::IDC_PH_STANDARD_VALUE), "FF030021");
    EXPECT_EQ(c.text(PPPHeaderDlg::IDC_PH_CISCO_VALUE), "0F000800");
    c.setText(PPPHeaderDlg::IDC_PH_PROTOCOL, "c0z1");
    EXPECT_EQ(c.text(PPPHeaderDlg::IDC_PH_PROTOCOL), "C0");
    EXPECT_EQ(c.text(PPPHeaderDlg::IDC_PH_STANDARD_VALUE), "FF0300C0");
    c.setText(PPPHeaderDlg::IDC_PH_PROTOCOL, "57");
    EXPECT_EQ(c.text(PPPHeaderDlg::IDC_PH_STANDARD_VALUE), "FF030057");
    c.userClick(PPPHeaderDlg::IDC_PH_CISCO);
    EXPECT_FALSE(c.isEnabled(PPPHeaderDlg::IDC_PH_PROTOCOL));
    c.userClick(PPPHeaderDlg::IDC_PH_STANDARD);
    EXPECT_TRUE(c.isEnabled(PPPHeaderDlg::IDC_PH_PROTOCOL));
    c.userClick(HeaderTemplateDlg::IDC_HT_OK);
    EXPECT_EQ(Header(dialog, 4), (Bytes{0xFF, 0x03, 0x00, 0x57}));
}

} // namespace
