// The "Custom Frames Table" over a snap-in object's frame list and flows, with a byte editor on
// a fixed test font; the value prompt and the deletion question answer by scripts.
#include "controls/tab_controls.h"
#include "controls/value_prompt.h"
#include "core/flow_data.h"
#include "core/snapin_views.h"
#include "flow_editor/custom_frame_table.h"
#include "flow_editor/header_template_dlgs.h"
#include "records/recording_host.h"
#include "records/records_fixture.h"
#include "test_setup/test_iterations_page.h"

#include "tbxctrls/hex_editor.h"
#include "ui/core/clipboard.h"
#include "ui/core/desktop.h"
#include "ui/core/dispatch.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;
using Table = CustomFrameTbl;

struct FixedFont : tbxctrls::IFontMeasure {
    int32_t charWidth(const tbxctrls::FontSpec&, bool, uint8_t) const override { return 8; }
    int32_t lineHeight(const tbxctrls::FontSpec&) const override { return 16; }
};

class FramesTable : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        tbxui::installDesktop(&desktop_);
        tbxui::installPrompts(&prompts_);
        ibenchkit::SNAPINPROPERTY p;
        p.pLoomhall = &loomhall_;
        p.pPorts = &hostPorts_;
        Object().Initialize(&p);
    }
    void TearDown() override {
        table_.reset();
        tbxui::installPrompts(nullptr);
        tbxui::installDesktop(nullptr);
        RecordsTest::TearDown();
    }
    void Frame(const std::string& name, uint32_t length, uint8_t fill) {
        AppendFrame(Object().GetSetup().Tables().customFrames, name,
                    std::vector<uint8_t>(length, fill));
    }
    CFlowData& Flow(const std::string& name, uint16_t position) {
        Object().GetSetup().Flows().AddFlow(
            std::make_unique<CFlowData>(name, kFlowCustomFrame, 0, 1));
        CFlowData& flow = *Object().GetSetup().Flows().at(Object().GetSetup().Flows().size() - 1);
        flow.GetCustomFrameRecord()->headerIndex = position;
        return flow;
    }
    Table& Open() {
        table_ = std::make_unique<Table>(Object().Context(), editor_, runner_);
        table_->begin();
        return *table_;
    }
    void Click(tbxui::ControlId id) { table_->controls().userClick(id); }
    void Select(int32_t row) { table_->Grid().setCurrentCell(row, CustomFrameGrid::kColName); }
    void TypeInEditor(uint8_t byte) { editor_.changeData(&byte, 0, 1, 1); }
    std::string LastBox() const {
        return loomhall_.boxes.empty() ? std::string() : loomhall_.boxes.back().first;
    }
    const CustomFrameList& Frames() { return Object().GetSetup().Tables().customFrames; }

    tbxui::MemoryDesktop desktop_;
    FixedFont font_;
    tbxui::MemoryClipboard clipboard_;
    tbxui::FakeClock clock_;
    tbxctrls::HexEditor editor_{font_, clipboard_, clock_};
    tbxui::MemoryDialogRunner runner_;
    wickmere_test::RecordingHost loomhall_;
    ibenchkit::VantaPortArray hostPorts_;
    tbxui::ScriptedPrompt prompts_;
    std::unique_ptr<Table> table_;
};

TEST_F(FramesTable, AnEmptyListShowsNothingToCopy) {
    Table& table = Open();
    EXPECT_EQ(table.Grid().rowCount(), 0);
    EXPECT_EQ(editor_.size(), 0u);
    EXPECT_FALSE(table.controls().isVisible(Table::IDC_CF_CANCEL));
    EXPECT_FALSE(table.controls().isEnabled(Table::IDC_CF_PASTE));
    Click(Table::IDC_CF_COPY);
    EXPECT_EQ(LastBox(), "Please select a frame to copy.");
    Click(Table::IDC_CF_PASTE);
}

TEST_F(FramesTable, AddNamesTheFrameAndFollowsTheShownSize) {
    Frame("Hdr", 128, 0xAA);
    Frame("Custom Frame 3", 64, 0xBB);
    Table& table = Open();
    EXPECT_EQ(editor_.size(), 128u);
    EXPECT_TRUE(table.controls().radioIndex(Table::IDC_CF_64) == 1);
    Select(2);
    EXPECT_EQ(editor_.size(), 64u);
    EXPECT_TRUE(table.controls().radioIndex(Table::IDC_CF_64) == 0);

    // Typed bytes reach the shown frame when Add shows the new one.
    TypeInEditor(0x11);
    table.controls().userClick(Table::IDC_CF_ETHERNET);
    runner_.then([](tbxui::Dialog& d) { d.controls().userClick(HeaderTemplateDlg::IDC_HT_OK); });
    Click(Table::IDC_CF_ADD);
    EXPECT_EQ(runner_.titlesShown.back(), EtherTemp::kTitle);
    ASSERT_EQ(Frames().size(), 3u);
    EXPECT_EQ(Frames()[1]->bytes[0], 0x11);
    EXPECT_EQ(Frames()[2]->name, "Custom Frame 3_0");
    EXPECT_EQ(Frames()[2]->length, 64u);
    EXPECT_EQ(Frames()[2]->bytes[12], 0x08); // the Ethernet template's type
    EXPECT_EQ(table.Grid().value(3, CustomFrameGrid::kColName), "Custom Frame 3_0");
    EXPECT_EQ(table.Grid().currentRow(), 3);

    // Renames: its own row may change case, another row's name is refused.
    EXPECT_TRUE(table.Grid().setCurrentCell(1, CustomFrameGrid::kColName));
    ASSERT_TRUE(table.Grid().startEdit());
    table.Grid().editorTyped("custom frame 3");
    EXPECT_FALSE(table.Grid().endEdit());
    EXPECT_EQ(LastBox(), "Duplicate frame name:  custom frame 3.");
    EXPECT_EQ(Frames()[0]->name, "Hdr");
}

TEST_F(FramesTable, AddWritesWhatTheTemplatesDialogCollected) {
    Frame("Hdr", 128, 0xAA);
    Table& table = Open();
    table.controls().userClick(Table::IDC_CF_64);
    table.controls().userClick(Table::IDC_CF_LLC_SNAP);
    runner_.then(
        [](tbxui::Dialog& d) { d.controls().userClick(HeaderTemplateDlg::IDC_HT_CANCEL); });
    Click(Table::IDC_CF_ADD);
    EXPECT_EQ(runner_.titlesShown.back(), LLCSnapDlg::kTitle);
    EXPECT_EQ(Frames().size(), 1u) << "Cancel adds nothing";

    runner_.then([](tbxui::Dialog& d) {
        d.controls().setText(LLCSnapDlg::IDC_LS_OUI, "123456");
        d.controls().setText(LLCSnapDlg::IDC_LS_LENGTH, "100");
        d.controls().userClick(HeaderTemplateDlg::IDC_HT_OK);
    });
    Click(Table::IDC_CF_ADD);
    ASSERT_EQ(Frames().size(), 2u);
    const std::vector<uint8_t>& bytes = Frames()[1]->bytes;
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 22),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,   0, 1,
                                    0,    100,  0xAA, 0xAA, 0x03, 0x12, 0x34, 0x56, 0x08, 0x00}));
    EXPECT_TRUE(std::all_of(bytes.begin() + 22, bytes.end(), [](uint8_t b) { return b == 0; }));

    table.controls().userClick(Table::IDC_CF_POS);
    runner_.then([](tbxui::Dialog& d) {
        d.controls().userClick(PPPHeaderDlg::IDC_PH_CISCO);
        EXPECT_FALSE(d.controls().isEnabled(PPPHeaderDlg::IDC_PH_PROTOCOL));
        d.controls().userClick(HeaderTemplateDlg::IDC_HT_OK);
    });
    Click(Table::IDC_CF_ADD);
    ASSERT_EQ(Frames().size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(Frames()[2]->bytes.begin(), Frames()[2]->bytes.begin() + 5),
              (std::vector<uint8_t>{0x0F, 0x00, 0x08, 0x00, 0x00}));
}

TEST_F(FramesTable, CopiesTakeTheStoredBytesOnly) {
    Frame("Hdr", 64, 0x01);
    Table& table = Open();
    TypeInEditor(0x99); // not yet stored: no row change, no OK
    Click(Table::IDC_CF_COPY);
    EXPECT_TRUE(table.controls().isEnabled(Table::IDC_CF_PASTE));
    runner_.then([](tbxui::Dialog& d) {
        d.controls().setText(numdlg::IDC_VALUE, "2");
        d.pressOk();
    });
    Click(Table::IDC_CF_PASTE);
    ASSERT_EQ(Frames().size(), 3u);
    EXPECT_EQ(Frames()[1]->name, "Copy of Hdr");
    EXPECT_EQ(Frames()[2]->name, "Copy (2) of Hdr");
    EXPECT_EQ(Frames()[1]->bytes[0], 0x01);
    EXPECT_EQ(table.Grid().currentRow(), 1);
    table.pressOk(); // OK stores the pending edit
    EXPECT_EQ(Frames()[0]->bytes[0], 0x99);
}

TEST_F(FramesTable, PastingBeyondTheLimitAsksAndPastesWhatFits) {
    for (int32_t i = 0; i < 1999; ++i) {
        Frame("F" + std::to_string(i), 64, 0);
    }
    Open();
    Click(Table::IDC_CF_COPY);
    auto five = [](tbxui::Dialog& d) {
        d.controls().setText(numdlg::IDC_VALUE, "5");
        d.pressOk();
    };
    loomhall_.answer = 7; // No
    runner_.then(five);
    Click(Table::IDC_CF_PASTE);
    EXPECT_EQ(Frames().size(), 1999u);
    ASSERT_FALSE(loomhall_.boxes.empty());
    EXPECT_EQ(loomhall_.boxes.back().second, 52);
    EXPECT_EQ(LastBox(), "Only 1 frames are allowed to be created.\nMaximum number of frames: "
                         "2000\nNumber of existing frames: 1999.\nContinue?");
    loomhall_.answer = 6; // Yes
    runner_.then(five);
    Click(Table::IDC_CF_PASTE);
    ASSERT_EQ(Frames().size(), 2000u);
    EXPECT_EQ(Frames().back()->name, "Copy of F0");
    Click(Table::IDC_CF_ADD);
    EXPECT_EQ(LastBox(), "Number of custom frames has reached maximum: 2000.");
    EXPECT_EQ(Frames().size(), 2000u);
}

TEST_F(FramesTable, DeletionRepointsFlowsOrChangesNothing) {
    Frame("A", 64, 1);
    Frame("B", 128, 2);
    Frame("C", 128, 3);
    CFlowData& keeps = Flow("keeps", 0);
    CFlowData& moved = Flow("moved", 2);
    CFlowData& first = Flow("first", 1);
    CFlowData& second = Flow("second", 1);
    Table& table = Open();
    Select(2);
    // Yes at the first question, Escape at the second: no flow changes.
    runner_.then([](tbxui::Dialog& d) { d.controls().userClick(customMsgBox::IDC_YES); });
    runner_.then([](tbxui::Dialog& d) { d.pressCancel(); });
    Click(Table::IDC_CF_DELETE);
    EXPECT_EQ(Frames().size(), 3u);
    EXPECT_EQ(first.GetCustomFrameRecord()->headerIndex, 1);
    EXPECT_EQ(moved.GetCustomFrameRecord()->headerIndex, 2);

    runner_.then([](tbxui::Dialog& d) { d.controls().userClick(customMsgBox::IDC_YES_TO_ALL); });
    Click(Table::IDC_CF_DELETE);
    ASSERT_EQ(Frames().size(), 2u);
    EXPECT_EQ(keeps.GetCustomFrameRecord()->headerIndex, 0);
    EXPECT_EQ(moved.GetCustomFrameRecord()->headerIndex, 1);
    EXPECT_EQ(first.GetCustomFrameRecord()->headerIndex, 0);
    EXPECT_EQ(second.GetCustomFrameRecord()->headerLength, 64);
    EXPECT_EQ(moved.GetCustomFrameRecord()->headerLength, 128);
    EXPECT_EQ(table.Grid().value(2, CustomFrameGrid::kColName), "C");
    EXPECT_EQ(editor_.data()[0], 1); // the frame before the deleted one
    EXPECT_FALSE(table.controls().isEnabled(Table::IDC_CF_PASTE));
}

// The screen's views as the module installs them: the table over their byte editor.
class TableViews final : public SnapInViews {
public:
    TableViews(tbxctrls::HexEditor& editor, tbxui::IDialogRunner& runner)
        : editor_(editor), runner_(runner) {}
    tbxui::TimerService& Timers() override { return clock_; }
    std::shared_ptr<void> ShowSplash(tbxui::SplashScreen&) override { return nullptr; }
    std::function<void()> CustomFramesTable(PageContext context) override {
        return [this, context] { RunCustomFramesTable(context, editor_, runner_); };
    }

private:
    tbxctrls::HexEditor& editor_;
    tbxui::IDialogRunner& runner_;
    tbxui::FakeClock clock_;
};

TEST_F(FramesTable, TheTestIterationsButtonOpensTheTableOfTheScreensViews) {
    EXPECT_FALSE(CTestSetupGeneral(Object().Context()).controls().isEnabled(IDC_TI_FRAMES_TABLE))
        << "nothing shows the table";
    TableViews views(editor_, runner_);
    CTestSetupGeneral page(Object().Context());
    page.SetFramesTableCommand(views.CustomFramesTable(Object().Context()));
    EXPECT_TRUE(page.controls().isEnabled(IDC_TI_FRAMES_TABLE));
    runner_.then([](tbxui::Dialog& d) {
        EXPECT_EQ(d.title(), "Custom Frames Table");
        d.controls().userClick(CustomFrameTbl::IDC_CF_ADD);
        d.pressOk();
    });
    page.controls().userClick(IDC_TI_FRAMES_TABLE);
    ASSERT_EQ(Frames().size(), 1u);
    EXPECT_EQ(Frames()[0]->name, "Custom Frame 1");
}

} // namespace
