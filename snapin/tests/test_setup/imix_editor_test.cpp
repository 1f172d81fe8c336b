// The IMIX editor: names of new tables, the steps added, typed and deleted under their limits,
// the in-use checks of deleting and copying down, and the totals that keep the dialog open.
#include "setup_pages_fixture.h"
#include "test_setup/imix_editor.h"

#include <memory>
#include <string>

namespace wickmere_test {
namespace {

using namespace wickmere;

// Every box answered OK and recorded: the checks below count them.
class ImixEditorTest : public SetupPagesTest {
protected:
    void SetUp() override {
        SetupPagesTest::SetUp();
        tbxui::installPrompts(&boxes);
    }
    void AddTable(const std::string& name) {
        auto table = std::make_unique<ImixTable>(true);
        table->name = name;
        object->GetSetup().Tables().imix.push_back(std::move(table));
    }
    CIMIXEditor& Open() {
        editor = std::make_unique<CIMIXEditor>(object->Context());
        editor->begin();
        return *editor;
    }
    tbxui::ControlSet& c() { return editor->controls(); }
    ImixTable& Table(size_t i) { return *object->GetSetup().Tables().imix[i]; }
    // Types into a cell as the user does and ends the edit; answers whether the edit closed
    // (a refused value closes it too, cancelled).
    bool Type(int32_t r, int32_t col, const std::string& text) {
        CGridFrameList& g = editor->Grid();
        g.setCurrentCell(r, col);
        g.startEdit();
        g.editorTyped(text);
        return g.endEdit() && !g.editorActive();
    }
    void ExpectBox(const std::string& text) {
        ASSERT_FALSE(boxes.asked.empty());
        EXPECT_EQ(boxes.asked.back().text, text);
    }

    tbxui::PolicyPrompt boxes;
    std::unique_ptr<CIMIXEditor> editor;
};

TEST_F(ImixEditorTest, NewTablesTakeTheFirstFreeNumberFromTheListSize) {
    const struct {
        const char* first;
        const char* second;
        const char* made;
    } cases[] = {{"IMIX 1", "IMIX 2", "IMIX 3"}, {"IMIX 2", "imix 3", "IMIX 4"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.made);
        object->GetSetup().Tables().imix.clear();
        AddTable(k.first);
        AddTable(k.second);
        Open().OnAddImix();
        ASSERT_EQ(object->GetSetup().Tables().imix.size(), 3u);
        EXPECT_EQ(Table(2).name, k.made);
        EXPECT_EQ(c().itemText(IDC_IMIX_LIST, 2), k.made);
        EXPECT_EQ(c().selectedItems(IDC_IMIX_LIST), std::vector<int32_t>{2});
        EXPECT_EQ(editor->Grid().rowCount(), 5); // the five default steps under the headings
        EXPECT_EQ(editor->Grid().value(5, CGridFrameList::kSizeCol), "R");
        EXPECT_EQ(c().text(IDC_IMIX_TOTAL), "100.00000");
    }
    EXPECT_FALSE(host->modifiedCalls.empty());
}

TEST_F(ImixEditorTest, AddedStepTakesTheRestUpToAHundred) {
    Open().OnAddImix();
    editor->OnAddFrame();
    ExpectBox("Total percentage already has 100%. Reduce the percentage before adding a new "
              "frame.");
    EXPECT_EQ(Table(0).steps.size(), 5u);

    ASSERT_TRUE(Type(1, CGridFrameList::kPercentCol, "50"));
    EXPECT_EQ(c().text(IDC_IMIX_TOTAL), "95.00000");
    editor->OnAddFrame();
    ASSERT_EQ(Table(0).steps.size(), 6u);
    EXPECT_EQ(Table(0).steps[5]->frameSize, 56);
    EXPECT_DOUBLE_EQ(Table(0).steps[5]->share, 1.0);
    EXPECT_EQ(editor->Grid().value(6, CGridFrameList::kIpLengthCol), "38");
    EXPECT_EQ(editor->Grid().value(6, CGridFrameList::kPercentCol), "1.00000");

    // 99.5 % used: the next step (57, as 56 is taken) gets the remaining half.
    ASSERT_TRUE(Type(1, CGridFrameList::kPercentCol, "53.5"));
    editor->OnAddFrame();
    ASSERT_EQ(Table(0).steps.size(), 7u);
    EXPECT_EQ(Table(0).steps[6]->frameSize, 57);
    EXPECT_DOUBLE_EQ(Table(0).steps[6]->share, 0.5);
    EXPECT_EQ(c().text(IDC_IMIX_TOTAL), "100.00000");
}

TEST_F(ImixEditorTest, AddingNeedsOneSelectedTableAndRoomForAStep) {
    AddTable("IMIX 1");
    AddTable("IMIX 2");
    Open();
    c().userSelectItems(IDC_IMIX_LIST, {0, 1});
    editor->OnAddFrame();
    ExpectBox("Please select one IMIX from IMIX list before adding a frame.");

    ImixTable& full = Table(0);
    full.steps.clear();
    for (int32_t i = 0; i < kImixMaxSteps; ++i) {
        full.steps.push_back(std::make_unique<ImixStep>(100 + i, 1.0, &full));
    }
    full.steps.back()->share = 0.5;
    c().userSelectItems(IDC_IMIX_LIST, {0});
    editor->OnAddFrame();
    ExpectBox("You have reached the maximum allowed limit of 50 frames per IMIX.");
    EXPECT_EQ(full.steps.size(), size_t(kImixMaxSteps));
}

TEST_F(ImixEditorTest, FrameSizeCellsAcceptSizesInRangeAndOneRandom) {
    AddTable("IMIX 1");
    Open();
    CGridFrameList& g = editor->Grid();
    // A second random step: refused while typing, the cell keeps its text.
    g.setCurrentCell(1, CGridFrameList::kSizeCol);
    g.startEdit();
    g.editorTyped("random");
    ExpectBox("Only 1 random is allowed for 1 IMIX.");
    EXPECT_EQ(g.editorText(), "58");
    g.cancelEdit();

    const struct {
        const char* typed;
        const char* box; // "" when taken
        int32_t stored;
    } cases[] = {
        {"16385", "Frame size should be between 56 and 16384.", 58},
        {"55", "Frame size should be between 56 and 16384.", 58},
        {"62", "Frame Size \"62\" already exists.", 58},
        {"56", "", 56},
        {"16384", "", 16384},
        {"100x5", "", 100}, // cut at the first character that is not a digit
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        const size_t before = boxes.asked.size();
        EXPECT_TRUE(Type(1, CGridFrameList::kSizeCol, k.typed));
        EXPECT_EQ(boxes.asked.size(), before + (*k.box != '\0' ? 1 : 0));
        if (*k.box != '\0') {
            ExpectBox(k.box);
        }
        EXPECT_EQ(Table(0).steps[0]->frameSize, k.stored);
        EXPECT_EQ(g.value(1, CGridFrameList::kSizeCol), std::to_string(k.stored));
        EXPECT_EQ(g.value(1, CGridFrameList::kIpLengthCol), std::to_string(k.stored - 18));
    }

    // The random step made a sized one: another may become random, with its range shown.
    ASSERT_TRUE(Type(5, CGridFrameList::kSizeCol, "1000"));
    EXPECT_FALSE(c().isEnabled(IDC_IMIX_MIN));
    ASSERT_TRUE(Type(2, CGridFrameList::kSizeCol, "r"));
    EXPECT_EQ(Table(0).steps[1]->frameSize, kRandomFrameSize);
    EXPECT_EQ(g.value(2, CGridFrameList::kSizeCol), "R");
    EXPECT_EQ(g.value(2, CGridFrameList::kIpLengthCol), "R");
    EXPECT_TRUE(c().isEnabled(IDC_IMIX_MIN));
    EXPECT_EQ(c().text(IDC_IMIX_MIN), "56");
    EXPECT_EQ(c().text(IDC_IMIX_MAX), "1518");
}

TEST_F(ImixEditorTest, PercentCellsKeepFiveDecimalsAndStayWithinAHundred) {
    AddTable("IMIX 1");
    Open();
    const struct {
        const char* typed;
        bool taken;
        double stored;
    } cases[] = {{"12.3456789", true, 12.34567},
                 {"0", false, 12.34567},
                 {"100.5", false, 12.34567},
                 {"100", true, 100.0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        EXPECT_TRUE(Type(2, CGridFrameList::kPercentCol, k.typed));
        if (!k.taken) {
            ExpectBox("Total packet percentage cannot exceed 100%");
        }
        EXPECT_DOUBLE_EQ(Table(0).steps[1]->share, k.stored);
    }
    EXPECT_EQ(c().text(IDC_IMIX_TOTAL), "198.00000");
}

TEST_F(ImixEditorTest, DeletingStepsRemovesExactlyTheUnusedSelectedOnes) {
    AddTable("IMIX 1");
    Open();
    CGridFrameList& g = editor->Grid();
    editor->OnDeleteFrame();
    ExpectBox("Select at least one frame from the list to delete.");

    g.select({2, 1, 2, 3});
    g.select({4, 1, 4, 3}, true);
    editor->OnDeleteFrame();
    ASSERT_EQ(Table(0).steps.size(), 3u);
    EXPECT_EQ(Table(0).steps[0]->frameSize, 58);
    EXPECT_EQ(Table(0).steps[1]->frameSize, 594);
    EXPECT_EQ(Table(0).steps[2]->frameSize, kRandomFrameSize);
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(c().text(IDC_IMIX_TOTAL), "86.00000");

    // Steps in use stay with their messages; all rows together are refused.
    Table(0).steps[1]->useCounts[0] = 1;
    Table(0).steps[2]->useCounts[3] = 2;
    g.select({2, 1, 3, 3});
    editor->OnDeleteFrame();
    ASSERT_GE(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[boxes.asked.size() - 2].text,
              "Some of the flows are using frame \"594\". Please delete all the flows using this "
              "frame before deleting the frame.");
    ExpectBox("Some of the flows are using frame \"R (56 - 1518)\". Please delete all the flows "
              "using this frame before deleting the frame.");
    EXPECT_EQ(Table(0).steps.size(), 3u);
    g.select({1, 1, 3, 3});
    editor->OnDeleteFrame();
    ExpectBox("An IMIX should have at least one frame. You cannot delete all the frames.");
    EXPECT_EQ(Table(0).steps.size(), 3u);
}

TEST_F(ImixEditorTest, DeletingAndCopyingDownSpareTablesInUse) {
    for (const char* name : {"IMIX 1", "IMIX 2", "IMIX 3"}) {
        AddTable(name);
    }
    Table(0).steps.resize(2);
    Table(0).steps[1]->share = 45;
    Table(1).steps[0]->useCounts[1] = 1;
    Open();
    c().userSelectItems(IDC_IMIX_LIST, {0, 1, 2});
    editor->OnCopyDown();
    ExpectBox("cannot copy over IMIX \"IMIX 2\" as it is in use. \nOperation will continue with "
              "the remaining IMIX.");
    EXPECT_EQ(Table(1).steps.size(), 5u);
    ASSERT_EQ(Table(2).steps.size(), 2u);
    EXPECT_EQ(Table(2).steps[1]->frameSize, 62);
    EXPECT_EQ(Table(2).steps[1]->owner, &Table(2));
    EXPECT_TRUE(Table(2).steps[1]->useCounts.empty());
    EXPECT_EQ(editor->CurrentImixIndex(), 2);
    EXPECT_EQ(editor->Grid().rowCount(), 2);

    c().userSelectItems(IDC_IMIX_LIST, {0});
    editor->OnCopyDown();
    ExpectBox("Select at least two IMIX from the list for copy down operation.");

    c().userSelectItems(IDC_IMIX_LIST, {1, 2});
    editor->OnDeleteImix();
    ExpectBox("Some of the flows are using \"IMIX 2\". Please delete all the flows using before "
              "deleting this IMIX.");
    ASSERT_EQ(object->GetSetup().Tables().imix.size(), 2u);
    EXPECT_EQ(Table(0).name, "IMIX 1");
    EXPECT_EQ(Table(1).name, "IMIX 2");
    EXPECT_EQ(c().itemCount(IDC_IMIX_LIST), 2);
    EXPECT_EQ(c().selectedItems(IDC_IMIX_LIST), std::vector<int32_t>{0});
}

TEST_F(ImixEditorTest, ClosingWaitsForEveryTotalWithinTheTolerance) {
    const struct {
        double lastShare; // the random step's share; 11 makes 100
        bool ok;
        const char* second; // "" when the dialog closes
    } cases[] = {
        {11 - 0.000005, true, ""},
        {11 + 0.000005, true, ""},
        {11 - 0.0001, true, "0.00010 % is undersubscribed."},
        {11 + 0.5, true, "0.50000 % is oversubscribed."},
        {11 + 0.5, false, "0.50000 % is oversubscripted."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.second);
        object->GetSetup().Tables().imix.clear();
        AddTable("IMIX 1");
        AddTable("IMIX 2");
        Table(1).steps[4]->share = k.lastShare;
        Open();
        const size_t before = boxes.asked.size();
        editor->OnClose(k.ok);
        if (*k.second == '\0') {
            EXPECT_EQ(boxes.asked.size(), before);
            EXPECT_FALSE(editor->isOpen());
            EXPECT_EQ(editor->result(), k.ok ? tbxui::IDOK : tbxui::IDCANCEL);
            continue;
        }
        ExpectBox(
            std::string("Total packet percentage for IMIX \"IMIX 2\" is not 100 percent.\n ") +
            k.second + " \n Please modify the setting to make it 100 percent.");
        EXPECT_TRUE(editor->isOpen());
        EXPECT_EQ(editor->CurrentImixIndex(), 1);
        EXPECT_EQ(c().selectedItems(IDC_IMIX_LIST), std::vector<int32_t>{1});
    }
}

TEST_F(ImixEditorTest, EscapeChecksTheTotalsAndAnEmptyTableIsShort) {
    AddTable("IMIX 1");
    Table(0).steps.clear();
    Open();
    c().userEscape();
    ExpectBox("Total packet percentage for IMIX \"IMIX 1\" is not 100 percent.\n 100.00000 % is "
              "undersubscribed. \n Please modify the setting to make it 100 percent.");
    EXPECT_TRUE(editor->isOpen());
}

TEST_F(ImixEditorTest, RandomRangeEditsKeepMinBelowMax) {
    AddTable("IMIX 1");
    Open();
    editor->Grid().setCurrentCell(5, CGridFrameList::kSizeCol);
    ASSERT_EQ(editor->CurrentFrameIndex(), 4);
    ImixStep& random = *Table(0).steps[4];
    ASSERT_TRUE(c().isEnabled(IDC_IMIX_MIN));
    const struct {
        tbxui::ControlId id;
        const char* typed;
        const char* box; // "" when stored
        int32_t min;
        int32_t max;
    } cases[] = {
        {IDC_IMIX_MIN, "100", "", 100, 1518},
        {IDC_IMIX_MIN, "55",
         "The minimum frame size should be less than the maximum frame size and cannot be less "
         "than 56 bytes.",
         100, 1518},
        {IDC_IMIX_MAX, "90",
         "The minimum frame size should be less than maximum frame size and cannot be less than "
         "56 bytes.",
         100, 1518},
        {IDC_IMIX_MAX, "16385", "The maximum frame size should be between 57 and 16384 bytes.", 100,
         1518},
        {IDC_IMIX_MAX, "9000", "", 100, 9000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        const size_t before = boxes.asked.size();
        c().userFocus(k.id);
        c().userType(k.id, k.typed);
        c().userFocusAway();
        EXPECT_EQ(boxes.asked.size(), before + (*k.box != '\0' ? 1 : 0));
        if (*k.box != '\0') {
            ExpectBox(k.box);
            EXPECT_EQ(c().text(k.id), std::to_string(k.id == IDC_IMIX_MIN ? k.min : k.max));
        }
        EXPECT_EQ(random.randomMin, k.min);
        EXPECT_EQ(random.randomMax, k.max);
    }
    editor->Grid().setCurrentCell(1, CGridFrameList::kSizeCol);
    EXPECT_FALSE(c().isEnabled(IDC_IMIX_MIN));
    EXPECT_EQ(c().text(IDC_IMIX_MAX), "");
}

TEST_F(ImixEditorTest, RenamingRefusesANameTakenInAnyCase) {
    AddTable("IMIX 1");
    AddTable("IMIX 2");
    Open();
    editor->OnEndLabelEdit(1, "imix 1");
    ExpectBox("\"imix 1\" already exists.");
    EXPECT_EQ(Table(1).name, "IMIX 2");
    editor->OnEndLabelEdit(1, "Voice mix");
    EXPECT_EQ(Table(1).name, "Voice mix");
    EXPECT_EQ(c().itemText(IDC_IMIX_LIST, 1), "Voice mix");
}

} // namespace
} // namespace wickmere_test
