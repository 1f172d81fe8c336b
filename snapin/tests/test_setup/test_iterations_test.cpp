// The Test Iterations page: the load count, the load and frame-size clamps and messages, the
// frame-count rule, the enable rules, the tables a new set-up gets, the port reset and the
// table dialogs it opens.
#include "core/port_data.h"
#include "setup_pages_fixture.h"
#include "test_setup/parameters_page.h"
#include "test_setup/test_iterations_page.h"

namespace wickmere_test {
namespace {

using namespace wickmere;
using General = Opened<CTestSetupGeneral>;

// Each test opens the page over the shared object as a General, works its controls as a user would
// or sets their text directly, and then reads the controls, the stored parameters and the host's
// message boxes. Some values reach the set-up as soon as a control is clicked or left; others are
// checked only after CommitToSetup, which returns 1 when the page is accepted and 0 when it is
// refused.
class TestIterationsPage : public SetupPagesTest {
protected:
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : host->boxes) {
            texts.push_back(box.first);
        }
        return texts;
    }
    // The user types into an edit and moves on.
    static void Leave(General& g, tbxui::ControlId id, const std::string& text) {
        // Typing alone does not run the checks made on leaving an edit; moving the focus to
        // another control at the end does.
        g.c().userFocus(id);
        g.c().userType(id, text);
        g.c().userFocus(IDC_TI_CONTINUOUS);
    }
    tbxui::MemoryDialogRunner runner;
};

// The count includes both ends and drops a last step that would pass the maximum: 10, 30, 50, 70,
// 90 is five loads for a maximum of 90 or 100. From 0.5 by 0.25 to 1 gives three.
TEST_F(TestIterationsPage, NumLoadsFromTheSteppedRange) {
    const struct {
        const char *min, *step, *max;
        int32_t count;
    } cases[] = {{"10", "20", "100", 5},
                 {"10", "20", "90", 5},
                 {"10", "0", "90", 1},
                 {"0.5", "0.25", "1", 3}};
    for (const auto& c : cases) {
        General g(*object);
        g.c().setText(IDC_TI_MIN_LOAD, c.min);
        g.c().setText(IDC_TI_STEP_LOAD, c.step);
        g.c().setText(IDC_TI_MAX_LOAD, c.max);
        ASSERT_EQ(g.page.CommitToSetup(), 1);
        EXPECT_EQ(object->GetSetup().Parameters().test.numberOfLoads, c.count)
            << c.min << " " << c.step << " " << c.max;
    }
    // A step of zero cannot advance, so the range counts as a single load.
    EXPECT_EQ(CTestSetupGeneral::SteppedCount(10, 0, 90), 1);
}

// The total is kept a whole number of bursts, and whichever edit was left decides the other. A
// total of 2500 in bursts of 1000 becomes 2 bursts and is rewritten as 2000. 5000000 bursts of
// 1000 would pass 4294967295 frames, so the count is cut to 4294967 and the total to 4294967000.
TEST_F(TestIterationsPage, TheFrameCountRule) {
    struct Case {
        const char* name;
        tbxui::ControlId edit;
        const char *burst, *typed;
        const char *count, *total;
    };
    const Case cases[] = {
        {"total 2500 in bursts of 1000", IDC_TI_TOTAL, "1000", "2500", "2", "2000"},
        {"5000000 bursts of 1000", IDC_TI_BURST_COUNT, "1000", "5000000", "4294967", "4294967000"},
        {"a burst count times a size", IDC_TI_BURST_COUNT, "10", "7", "7", "70"},
        {"a total below one burst sends one", IDC_TI_TOTAL, "1000", "999", "1", "1000"},
    };
    for (const Case& c : cases) {
        General g(*object);
        // The total edit is disabled in duration mode, so frame-count mode has to be chosen before
        // anything is typed.
        g.c().userClick(IDC_TI_FRAME_COUNT);
        g.c().setText(IDC_TI_BURST_SIZE, c.burst);
        Leave(g, c.edit, c.typed);
        EXPECT_EQ(g.c().text(IDC_TI_BURST_COUNT), c.count) << c.name;
        EXPECT_EQ(g.c().text(IDC_TI_TOTAL), c.total) << c.name;
        // These adjustments are silent; only a value below its minimum brings up a message.
        EXPECT_TRUE(host->boxes.empty()) << c.name;
        ASSERT_EQ(g.page.CommitToSetup(), 1) << c.name;
        EXPECT_EQ(std::to_string(object->GetSetup().Parameters().test.burstCount), c.count)
            << c.name;
    }
    // A total of 0 is raised to 1 with its message, and that too is one burst.
    General g(*object);
    g.c().userClick(IDC_TI_FRAME_COUNT);
    g.c().setText(IDC_TI_BURST_SIZE, "1000");
    // Two rules run in turn: 0 is raised to 1 with the message, then 1 is less than a burst of
    // 1000 and becomes one full burst.
    Leave(g, IDC_TI_TOTAL, "0");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Minimum \"Frame count\" is 1."});
    EXPECT_EQ(g.c().text(IDC_TI_BURST_COUNT), "1");
    EXPECT_EQ(g.c().text(IDC_TI_TOTAL), "1000");
}

TEST_F(TestIterationsPage, MinimumsAreRaisedWithTheirMessages) {
    struct Case {
        tbxui::ControlId edit;
        const char* typed;
        const char* message;
        const char* kept;
    };
    const Case cases[] = {
        {IDC_TI_BURST_SIZE, "0", "Please enter a burst size value between 1 and 16777215.", "1"},
        {IDC_TI_BURST_SIZE, "", "Please enter a burst size value between 1 and 16777215.", "1"},
        {IDC_TI_TIME, "0", "Minimum \"Duration\" is 1.", "1"},
        {IDC_TI_TOTAL, "0", "Minimum \"Frame count\" is 1.", "1"},
        {IDC_TI_BURST_COUNT, "", "Minimum \"Burst count\" is 1.", "1"},
    };
    for (const Case& c : cases) {
        // The host lives through the whole loop, so the boxes of the case before must go before
        // exact lists are compared.
        host->boxes.clear();
        General g(*object);
        // Choosing frame-count mode disables the duration edit, so that one case stays in duration
        // mode.
        if (c.edit != IDC_TI_TIME) {
            g.c().userClick(IDC_TI_FRAME_COUNT);
        }
        Leave(g, c.edit, c.typed);
        // An empty edit is treated like 0: it gets the same message and the same minimum.
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message}) << c.edit;
        EXPECT_EQ(g.c().text(c.edit), c.kept) << c.edit;
    }
}

TEST_F(TestIterationsPage, TypedValuesAreCutToTheirLimits) {
    General g(*object);
    g.c().userClick(IDC_TI_ITERATE);
    const struct {
        tbxui::ControlId edit;
        const char *typed, *kept;
    } cases[] = {{IDC_TI_MIN_LOAD, "1234", "123"},
                 {IDC_TI_MAX_LOAD, "1.1234567", "1.12345"},
                 {IDC_TI_MIN_SIZE, "70000", "65536"},
                 {IDC_TI_TIME, "300000", "259200"},
                 {IDC_TI_BURST_SIZE, "99999999", "16777215"}};
    for (const auto& c : cases) {
        // The edit is not left here, so the cut happens while typing. Loads lose characters,
        // "1234" to "123" and anything past five decimals; the whole-number edits drop to their
        // largest value, as 70000 to 65536.
        g.c().userType(c.edit, c.typed);
        EXPECT_EQ(g.c().text(c.edit), c.kept) << c.typed;
    }
    g.c().userClick(IDC_TI_FRAME_COUNT);
    // The largest unsigned 32-bit number must stay as typed; 5000000000 is cut back to it.
    g.c().userType(IDC_TI_TOTAL, "4294967295");
    EXPECT_EQ(g.c().text(IDC_TI_TOTAL), "4294967295");
    g.c().userType(IDC_TI_TOTAL, "5000000000");
    EXPECT_EQ(g.c().text(IDC_TI_TOTAL), "4294967295");
    // The spin control stops at the largest signed 32-bit number, below what the edit itself
    // accepts.
    EXPECT_EQ(g.c().state(IDC_TI_TOTAL_SPIN).maxValue, 2147483647);
    EXPECT_EQ(g.c().state(IDC_TI_TOTAL_SPIN).buddy, IDC_TI_TOTAL);
}

TEST_F(TestIterationsPage, ATypedLoadIsAChangeBeforeTheEditIsLeft) {
    General g(*object);
    EXPECT_TRUE(host->modifiedCalls.empty()); // filling its controls is no change
    for (const tbxui::ControlId edit : {IDC_TI_MIN_LOAD, IDC_TI_STEP_LOAD, IDC_TI_MAX_LOAD}) {
        // Cleared for each edit, so a report from the one before cannot satisfy the check.
        host->modifiedCalls.clear();
        g.c().userFocus(edit);
        g.c().userType(edit, "20");
        EXPECT_FALSE(host->modifiedCalls.empty()) << edit;
    }
}

// The edit just left is the one corrected, to the value of the other. With a maximum of 50, a
// minimum of 60 becomes 50 and gets the focus back; with a minimum of 20.5, a maximum of 7 becomes
// 20.5.
TEST_F(TestIterationsPage, MinAndMaxLoadsKeepTheirOrder) {
    General g(*object); // 10 to 100 by 10
    Leave(g, IDC_TI_MAX_LOAD, "50");
    Leave(g, IDC_TI_MIN_LOAD, "60");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Error:\nMin. load should not be greater than Max. load.\nIt will be "
                           "changed to 50."}));
    EXPECT_EQ(g.c().text(IDC_TI_MIN_LOAD), "50");
    EXPECT_EQ(g.c().focus(), IDC_TI_MIN_LOAD);

    host->boxes.clear();
    g.c().setText(IDC_TI_MIN_LOAD, "20.5");
    Leave(g, IDC_TI_MAX_LOAD, "7");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Error:\nMax. load should not be less than Min. load.\nIt will be "
                           "changed to 20.5."}));
    EXPECT_EQ(g.c().text(IDC_TI_MAX_LOAD), "20.5");
    // Leaving the edit already stored the new count without a commit; equal ends give one load.
    EXPECT_EQ(object->GetSetup().Parameters().test.numberOfLoads, 1);

    host->boxes.clear();
    // A step of 0 is raised to the smallest step, and a maximum of 150 is cut to 100, both without
    // a message.
    Leave(g, IDC_TI_STEP_LOAD, "0");
    EXPECT_EQ(g.c().text(IDC_TI_STEP_LOAD), "0.00001");
    Leave(g, IDC_TI_MAX_LOAD, "150");
    EXPECT_EQ(g.c().text(IDC_TI_MAX_LOAD), "100");
    EXPECT_TRUE(host->boxes.empty());
}

TEST_F(TestIterationsPage, FrameCountModeClearsTheOfferedLoad) {
    // Set before the page is opened, because the page fills its controls from the set-up at that
    // point.
    object->GetSetup().Parameters().test.offeredLoadFlag = 1;
    General g(*object);
    EXPECT_EQ(g.c().check(IDC_TI_OFFERED), 1);
    EXPECT_FALSE(g.c().isEnabled(IDC_TI_TOTAL));
    g.c().userClick(IDC_TI_FRAME_COUNT);
    EXPECT_EQ(g.c().check(IDC_TI_OFFERED), 0);
    EXPECT_FALSE(g.c().isEnabled(IDC_TI_OFFERED));
    EXPECT_TRUE(g.c().isEnabled(IDC_TI_TOTAL));
    EXPECT_TRUE(g.c().isEnabled(IDC_TI_BURST_COUNT_SPIN));
    EXPECT_FALSE(g.c().isEnabled(IDC_TI_TIME));
    // The change is noted at the click; the parameters themselves are read only after the commit
    // below.
    EXPECT_EQ(object->m_changes.durationModeChanged, 1);
    ASSERT_EQ(g.page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().test.offeredLoadFlag, 0);
    EXPECT_EQ(object->GetSetup().Parameters().test.frameCountOrDuration, 1);
}

TEST_F(TestIterationsPage, FrameSizeModesAndTheirControls) {
    // Two separate flags describe the size mode; tabling on with automation off must come up as
    // the table choice.
    object->GetSetup().Parameters().test.frameLenTabeling = 1;
    object->GetSetup().Parameters().test.frameSizeAutomation = 0;
    General g(*object);
    EXPECT_EQ(g.c().radioIndex(IDC_TI_SIZE_AUTO), CTestSetupGeneral::kTabledSizes);
    EXPECT_EQ(g.c().check(IDC_TI_ITERATE), 1);
    EXPECT_TRUE(g.c().isEnabled(IDC_TI_SIZES_TABLE));
    EXPECT_FALSE(g.c().isEnabled(IDC_TI_SIZES_LIST));
    EXPECT_FALSE(g.c().isEnabled(IDC_TI_MIN_SIZE));
    EXPECT_FALSE(g.c().isEnabled(IDC_TI_FRAMES_TABLE));

    // The click swaps both flags in the set-up at once, with no commit, and moves the enabled
    // button from the table to the list.
    g.c().userClick(IDC_TI_SIZE_LIST);
    EXPECT_TRUE(g.c().isEnabled(IDC_TI_SIZES_LIST));
    EXPECT_EQ(object->GetSetup().Parameters().test.frameLenTabeling, 0);
    EXPECT_EQ(object->GetSetup().Parameters().test.frameSizeAutomation, 1);
    EXPECT_EQ(object->m_changes.frameSizeModeChanged, 1);
    // Iteration was on, so this click turns it off: every size control is disabled and the
    // automation flag is cleared.
    g.c().userClick(IDC_TI_ITERATE);
    for (const tbxui::ControlId id : {IDC_TI_SIZE_AUTO, IDC_TI_SIZES_LIST, IDC_TI_MIN_SIZE}) {
        EXPECT_FALSE(g.c().isEnabled(id)) << id;
    }
    EXPECT_EQ(object->GetSetup().Parameters().test.frameSizeAutomation, 0);
}

TEST_F(TestIterationsPage, SteppedFrameSizesOutsideTheirBoundsAreRefused) {
    General g(*object);
    g.c().userClick(IDC_TI_ITERATE);
    g.c().userClick(IDC_TI_SIZE_AUTO);
    // The start of 30 is under the lower bound of 38, so the commit returns 0 with one message.
    // Raising it to 64 is enough for 64 to 2000 to be accepted.
    g.c().userType(IDC_TI_MIN_SIZE, "30");
    g.c().userType(IDC_TI_MAX_SIZE, "2000");
    EXPECT_EQ(g.page.CommitToSetup(), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Start and stop frame sizes should be between 38 "
                                                 "& 65536 bytes.\n With at least 1 step between "
                                                 "them."}));
    g.c().userType(IDC_TI_MIN_SIZE, "64");
    EXPECT_EQ(g.page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().test.frameSizeStart, 64);
    EXPECT_EQ(object->GetSetup().Parameters().test.frameSizeEnd, 2000);
    EXPECT_EQ(object->GetSetup().Parameters().test.frameSizeAutomation, 1);
    EXPECT_EQ(object->GetSetup().Parameters().test.steppedFrameSizes, 1);
}

// Opening the page is enough to create the tables; the commit comes only at the end. Loads 10 to
// 100 by 10 give ten rows, and the frame-size table gets the same ten rows, each 128. The size
// list stays in the page until the commit copies it to the set-up.
TEST_F(TestIterationsPage, ANewSetUpGetsItsListAndTables) {
    General g(*object); // loads 10 to 100 by 10
    EXPECT_EQ(g.page.m_sizes, (std::vector<uint32_t>{64, 128, 256, 512, 1024, 1280, 1518}));
    const CustomLoadTable& loads = object->GetSetup().Tables().customLoads;
    ASSERT_EQ(loads.SequenceCount(), 1);
    ASSERT_EQ(loads.sequences[0].size(), 10u);
    EXPECT_EQ(loads.sequences[0][0].load, 10);
    EXPECT_EQ(loads.sequences[0][9].load, 100);
    EXPECT_EQ(loads.usedRows, std::vector<uint16_t>{10});
    const FrameLenTable& frames = object->GetSetup().Tables().frameLengths;
    ASSERT_EQ(frames.SequenceCount(), 1);
    ASSERT_EQ(frames.sequences[0].size(), 10u);
    for (const tagFrameLenData& cell : frames.sequences[0]) {
        EXPECT_EQ(cell.frameSize, 128u);
    }
    ASSERT_EQ(g.page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().test.frameSizeArray, g.page.m_sizes);
}

// With no step to advance by, the load table has one row holding the start load of 25, and the
// frame-size table follows with one row as well.
TEST_F(TestIterationsPage, AStepOfZeroMakesOneRowOfTheMinimum) {
    object->GetSetup().Parameters().test.startLoad = 25;
    object->GetSetup().Parameters().test.stepLoad = 0;
    object->GetSetup().Parameters().test.numberOfLoads = 1;
    General g(*object);
    ASSERT_EQ(object->GetSetup().Tables().customLoads.SequenceCount(), 1);
    ASSERT_EQ(object->GetSetup().Tables().customLoads.sequences[0].size(), 1u);
    EXPECT_EQ(object->GetSetup().Tables().customLoads.sequences[0][0].load, 25);
    EXPECT_EQ(object->GetSetup().Tables().frameLengths.sequences[0].size(), 1u);
}

TEST_F(TestIterationsPage, ThePortResetRunsOnceAndPostsTheChange) {
    // Both ports start with a mode other than 0, so the reset can be seen on each of them.
    for (int i = 0; i < 2; ++i) {
        object->GetSetup().Ports().entries.push_back(std::make_unique<CPortData>(0));
        object->GetSetup().Ports().entries.back()->engine.loadMode = 3;
    }
    auto& parameters = dynamic_cast<CParameters&>(*object->Sheet().GetPage(kTestSetupPage));
    General g(*object);
    g.c().userClick(IDC_TI_LOAD_CUSTOM);
    EXPECT_EQ(object->GetSetup().Parameters().test.steppedLoading, 0);
    EXPECT_TRUE(g.c().isEnabled(IDC_TI_PORT_TABLE));
    EXPECT_FALSE(g.c().isEnabled(IDC_TI_MIN_LOAD));
    for (const auto& port : object->GetSetup().Ports().entries) {
        EXPECT_EQ(port->engine.loadMode, 0);
    }
    // The change is posted only when it is published, so codes is read after this call.
    parameters.PublishChanges();
    EXPECT_EQ(codes, std::vector<int32_t>{CParameters::kChangeCode});

    // A new value is planted to catch a second reset: switching back to stepped loading must leave
    // the 5 alone.
    object->GetSetup().Ports().entries[0]->engine.loadMode = 5;
    g.c().userClick(IDC_TI_LOAD_STEPPED);
    EXPECT_EQ(object->GetSetup().Ports().entries[0]->engine.loadMode, 5) << "the reset runs once";
    EXPECT_EQ(object->GetSetup().Parameters().test.steppedLoading, 1);
    parameters.PublishChanges();
    // Nothing changed since the line above, so this call posts no code and the list stays at two
    // entries.
    parameters.PublishChanges();
    EXPECT_EQ(codes, (std::vector<int32_t>{CParameters::kChangeCode, CParameters::kChangeCode}));
}

TEST_F(TestIterationsPage, TheButtonsOpenTheirDialogs) {
    // The sheet only borrows the runner, so the last line of the test takes it back before the
    // runner is destroyed with the test.
    object->Sheet().SetDialogRunner(&runner);
    General g(*object);
    // Each step is queued before its click, because the dialog is run while the click is handled.
    runner.then([](tbxui::Dialog& d) { d.pressCancel(); });
    g.c().userClick(IDC_TI_PER_FLOW_TABLE);
    runner.then([](tbxui::Dialog& d) { d.pressOk(); });
    // The list button is disabled until iteration is on and the list mode is chosen, so these two
    // clicks must come before the third.
    g.c().userClick(IDC_TI_ITERATE);
    g.c().userClick(IDC_TI_SIZE_LIST);
    g.c().userClick(IDC_TI_SIZES_LIST);
    // Exactly two titles also shows that the mode clicks opened no dialog of their own.
    ASSERT_EQ(runner.titlesShown.size(), 2u);
    EXPECT_EQ(runner.titlesShown[0], "Custom Loads Per Flow");
    EXPECT_EQ(runner.titlesShown[1], "Custom Frame Sizes (all ports)");
    object->Sheet().SetDialogRunner(nullptr);
}

} // namespace
} // namespace wickmere_test
