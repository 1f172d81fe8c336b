// The General options page: the sampling interval within the test duration, the run-phase skip
// rules, the edits clamped while typing, the conversions of what is stored and which clicks
// mark the document modified.
#include "setup_pages_fixture.h"
#include "test_setup/options_general_page.h"

namespace wickmere_test {
namespace {

using namespace wickmere;
using General = Opened<COptions>;

class OptionsGeneralPage : public SetupPagesTest {
protected:
    void SetUp() override {
        SetupPagesTest::SetUp();
        // The prompt is handed over by address and belongs to the fixture, so the questions asked
        // during a test are answered from it and recorded in it.
        tbxui::installPrompts(&scripted);
        // The sampling interval can be edited only while the packet rate is enabled, so it is
        // switched on for every test here.
        object->GetSetup().Parameters().sampleIteration.packetRateEnabled = 1;
    }
    tbxui::ScriptedPrompt scripted;
};

// Two limits act differently. Too long an interval is cut without a word, 40 to 29 for a test of
// 30 seconds, while one below 3 brings a warning and is raised to 3.
TEST_F(OptionsGeneralPage, SamplingIntervalWithinTheTestDuration) {
    const struct {
        uint32_t duration;
        const char* typed;
        bool warned;
        int32_t stored;
    } cases[] = {{30, "40", false, 29}, {30, "29", false, 29}, {30, "1", true, 3},
                 {30, "3", false, 3},   {2, "9", false, 3},    {3, "3", false, 3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.duration) + " " + k.typed);
        object->GetSetup().Parameters().test.duration = k.duration;
        General g(*object);
        // The longest interval is one second less than the test, but never less than 3: a duration
        // of 30 gives 29, and durations of 2 and 3 both give 3.
        EXPECT_EQ(g.page.SamplingBound(), k.duration > 4 ? k.duration - 1 : 3u);
        g.c().userFocus(tbxui::ControlId(IDC_OPT_SAMPLING_INTERVAL));
        g.c().userType(IDC_OPT_SAMPLING_INTERVAL, k.typed);
        // The prompt keeps its questions over all the cases, so each case counts from where the
        // last one ended.
        const size_t before = scripted.asked.size();
        if (k.warned) {
            // The answer has to be queued first, because the warning is raised inside the focus
            // change that follows.
            scripted.answer(tbxui::IDOK);
        }
        g.c().userFocusAway();
        // This must stop the test on a mismatch, as the lines below read the last question and
        // there may be none.
        ASSERT_EQ(scripted.asked.size(), before + (k.warned ? 1 : 0));
        if (k.warned) {
            EXPECT_EQ(scripted.asked.back().text,
                      "Sampling interval should be at least 3 secs \nin order to avoid slowing "
                      "down card performance");
            EXPECT_EQ(scripted.asked.back().caption, "Warning");
            EXPECT_EQ(g.c().text(IDC_OPT_SAMPLING_INTERVAL), "3");
        }
        ASSERT_TRUE(g.page.SaveToSetup());
        EXPECT_EQ(object->GetSetup().Parameters().sampleIteration.packetRateInterval, k.stored);
    }
}

TEST_F(OptionsGeneralPage, SkipRulesFollowPortSetupAndLearning) {
    object->GetSetup().Parameters().options.skipPort = 1;
    object->GetSetup().Parameters().options.skipLearn = 1;
    object->GetSetup().Parameters().options.skipSetup = 1;
    General g(*object);
    tbxui::ControlSet& c = g.c();
    EXPECT_TRUE(c.isEnabled(IDC_OPT_SKIP_SETUP));
    // The skips form a chain: learning can be skipped only with the port set-up, and the set-up
    // only with learning. Clearing the first therefore clears and disables both of the others.
    c.userClick(IDC_OPT_SKIP_PORT);
    EXPECT_EQ(c.check(IDC_OPT_SKIP_LEARN), 0);
    EXPECT_EQ(c.check(IDC_OPT_SKIP_SETUP), 0);
    EXPECT_FALSE(c.isEnabled(IDC_OPT_SKIP_LEARN));
    EXPECT_FALSE(c.isEnabled(IDC_OPT_SKIP_SETUP));
    // Checking it again frees just the next link. The cleared checks do not come back, so the
    // set-up skip stays disabled until learning is checked, and is saved as 0 although it was 1 at
    // the start.
    c.userClick(IDC_OPT_SKIP_PORT);
    EXPECT_TRUE(c.isEnabled(IDC_OPT_SKIP_LEARN));
    EXPECT_FALSE(c.isEnabled(IDC_OPT_SKIP_SETUP));
    c.userClick(IDC_OPT_SKIP_LEARN);
    EXPECT_TRUE(c.isEnabled(IDC_OPT_SKIP_SETUP));
    ASSERT_TRUE(g.page.SaveToSetup());
    EXPECT_EQ(object->GetSetup().Parameters().options.skipPort, 1);
    EXPECT_EQ(object->GetSetup().Parameters().options.skipLearn, 1);
    EXPECT_EQ(object->GetSetup().Parameters().options.skipSetup, 0);

    // A set-up stored with learning skipped but ports not is shown by the rules.
    object->GetSetup().Parameters().options = GlobalOptions{};
    // This pair breaks the chain, learning skipped but not the ports. The page shows learning as
    // cleared and disabled and does not repeat what was stored.
    object->GetSetup().Parameters().options.skipLearn = 1;
    General loaded(*object);
    EXPECT_EQ(loaded.c().check(IDC_OPT_SKIP_LEARN), 0);
    EXPECT_FALSE(loaded.c().isEnabled(IDC_OPT_SKIP_LEARN));
}

TEST_F(OptionsGeneralPage, StoredConversions) {
    object->GetSetup().Parameters().options.delayBeforeTransmitMs = 2500;
    object->GetSetup().Parameters().options.mplsSetupTimerMs = 30000;
    object->GetSetup().Parameters().options.txToCounterDelayMs = 2000;
    General g(*object);
    tbxui::ControlSet& c = g.c();
    // The page shows whole seconds and drops the rest, so 2500 ms appear as 2.
    EXPECT_EQ(c.text(IDC_OPT_DELAY_BEFORE), "2");
    EXPECT_EQ(c.text(IDC_OPT_LSP_TIMER), "30");
    EXPECT_EQ(c.text(IDC_OPT_COUNTER_DELAY), "2");
    // 1.001 and 1.005 have no exact binary form, so their product with 1000 may fall just short of
    // the whole number. Cutting it would lose a millisecond; the stored value has to be the
    // nearest one.
    const std::pair<const char*, int32_t> delays[] = {
        {"1.001", 1001}, {"1.005", 1005}, {"0.5", 500}};
    for (const auto& [typed, ms] : delays) {
        c.userType(IDC_OPT_COUNTER_DELAY, typed);
        ASSERT_TRUE(g.page.SaveToSetup());
        EXPECT_EQ(object->GetSetup().Parameters().options.txToCounterDelayMs, ms) << typed;
    }
    c.userClick(IDC_OPT_ADVANCED_SCHEDULER);
    c.userType(IDC_OPT_DELAY_BEFORE, "7");
    ASSERT_TRUE(g.page.SaveToSetup());
    EXPECT_EQ(object->GetSetup().Parameters().options.delayBeforeTransmitMs, 7000);
    EXPECT_EQ(object->GetSetup().Parameters().options.mplsSetupTimerMs, 30000);
    // The scheduler choice goes to the settings of the object and not, like the values around it,
    // to the options of the set-up.
    EXPECT_EQ(object->Settings().advancedScheduler, 1);
    EXPECT_EQ(object->GetSetup().Parameters().options.adjustStop, 0);
}

// Seconds the set-up keeps as int milliseconds: a delay before transmit beyond them is refused
// with the page's message and stores nothing, an LSP timer is cut to the longest while typed.
TEST_F(OptionsGeneralPage, SecondsBeyondTheStoredMillisecondsAreRefusedOrCut) {
    General g(*object);
    tbxui::ControlSet& c = g.c();
    // 3000000 seconds are 3000000000 ms, more than a signed 32-bit int holds. The limit 2147483
    // gives 2147483000, and one second more would already pass 2147483647.
    c.userType(IDC_OPT_DELAY_BEFORE, "3000000");
    scripted.answer(tbxui::IDOK);
    EXPECT_FALSE(g.page.SaveToSetup());
    ASSERT_EQ(scripted.asked.size(), 1u);
    EXPECT_EQ(scripted.asked[0].text, "Enter a whole number between 0 and 2147483.");
    EXPECT_EQ(object->GetSetup().Parameters().options.delayBeforeTransmitMs,
              GlobalOptions{}.delayBeforeTransmitMs);
    // The refused text is still in the edit, so it has to be replaced before a save can succeed.
    c.userType(IDC_OPT_DELAY_BEFORE, "2147483");
    c.userType(IDC_OPT_LSP_TIMER, "5000000");
    EXPECT_EQ(c.text(IDC_OPT_LSP_TIMER), "2147483");
    ASSERT_TRUE(g.page.SaveToSetup());
    EXPECT_EQ(object->GetSetup().Parameters().options.delayBeforeTransmitMs, 2147483000);
    EXPECT_EQ(object->GetSetup().Parameters().options.mplsSetupTimerMs, 2147483000);
}

TEST_F(OptionsGeneralPage, EditsClampedWhileTyping) {
    General g(*object);
    tbxui::ControlSet& c = g.c();
    const struct {
        tbxui::ControlId id;
        const char *typed, *kept;
    } cases[] = {
        {IDC_OPT_LSP_TIMER, "0", "1"},
        {IDC_OPT_LSP_TIMER, "4294967296", "2147483"}, // its milliseconds fit the set-up's int
        {IDC_OPT_LSP_TIMER, "12", "12"},
        {IDC_OPT_STAGGER, "99999999999", "4294967295"},
        {IDC_OPT_STAGGER, "0", "0"}};
    // All cases type into one page, each over the text of the last. The timer is held between 1
    // and 2147483, whereas the stagger may be 0 and reaches up to the largest unsigned 32-bit
    // value.
    for (const auto& k : cases) {
        c.userType(k.id, k.typed);
        EXPECT_EQ(c.text(k.id), k.kept) << k.typed;
    }
}

TEST_F(OptionsGeneralPage, WhichClicksMarkTheDocumentModified) {
    // Both earlier skips are set so that the set-up skip is enabled and can be clicked below.
    object->GetSetup().Parameters().options.skipPort = 1;
    object->GetSetup().Parameters().options.skipLearn = 1;
    General g(*object);
    tbxui::ControlSet& c = g.c();
    EXPECT_TRUE(host->modifiedCalls.empty()) << "filling the page marks nothing";
    const tbxui::ControlId marking[] = {
        IDC_OPT_STOP_ON_ERROR, IDC_OPT_SKIP_SETUP, IDC_OPT_ALTERNATE_KEY, IDC_OPT_PACKET_RATE,
        IDC_OPT_LSP_RETRY,     IDC_OPT_JUMBO,      IDC_OPT_DATA_INTEGRITY};
    for (const tbxui::ControlId id : marking) {
        host->modifiedCalls.clear();
        c.userClick(id);
        EXPECT_EQ(host->modifiedCalls.size(), 1u) << id;
    }
    // These clicks report nothing, so the document is not marked as modified by the click itself.
    for (const tbxui::ControlId id :
         {IDC_OPT_TRACK_PADDED, IDC_OPT_STRAY_FRAMES, IDC_OPT_ADVANCED_SCHEDULER}) {
        host->modifiedCalls.clear();
        c.userClick(id);
        EXPECT_TRUE(host->modifiedCalls.empty()) << id;
    }
    for (const tbxui::ControlId id : {IDC_OPT_SEED, IDC_OPT_DELAY_BEFORE, IDC_OPT_STAGGER}) {
        host->modifiedCalls.clear();
        c.userType(id, "5");
        EXPECT_FALSE(host->modifiedCalls.empty()) << id;
    }
    // Jumbo frames and the integrity check are stored at once.
    EXPECT_EQ(object->GetSetup().Parameters().test.allowJumboFrame, 1);
    // No save has run yet at this point, so the values can only have been written by the clicks.
    EXPECT_EQ(object->GetSetup().Parameters().options.dataIntegrity, 1);
    // The packet-rate box was cleared: saving reports the change and disables the interval.
    EXPECT_FALSE(c.isEnabled(IDC_OPT_SAMPLING_INTERVAL));
    // The calls are cleared so that the one counted afterwards comes from the save.
    host->modifiedCalls.clear();
    ASSERT_TRUE(g.page.SaveToSetup());
    EXPECT_EQ(host->modifiedCalls.size(), 1u);
    EXPECT_EQ(object->GetSetup().Parameters().sampleIteration.packetRateEnabled, 0);
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

TEST_F(OptionsGeneralPage, TheVoiceEditionOpensAFreshCalculatorEachTime) {
    {
        General flow(*object);
        EXPECT_FALSE(flow.c().isEnabled(IDC_OPT_VOICE_CALCULATOR));
        EXPECT_FALSE(flow.c().isVisible(IDC_OPT_VOICE_CALCULATOR));
    }
    tbx::com::Ref<CWickmereIn> voice = MakeObject("Parlan");
    ASSERT_TRUE(voice->VoiceEdition());
    // The window list and the voice object are declared outside the block because the page uses
    // them until it is destroyed, and the steps are read after that.
    tbxui::MemoryModelessDialogs windows;
    {
        General g(*voice);
        g.page.SetModeless(&windows);
        ASSERT_TRUE(g.c().isEnabled(IDC_OPT_VOICE_CALCULATOR));
        g.page.OnVoiceCalculator();
        CVoipCalc* first = g.page.Calculator();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(windows.visible(*first));
        first->controls().userType(IDC_VOIP_LOAD, "55");
        // The second call replaces the calculator, so first must not be used after it and the
        // pointer is fetched again. The typed 55 is gone and the load is back at its starting 10.
        g.page.OnVoiceCalculator();
        ASSERT_TRUE(windows.visible(*g.page.Calculator()));
        EXPECT_EQ(g.page.Calculator()->controls().text(IDC_VOIP_LOAD), "10") << "made anew";
    }
    EXPECT_EQ(windows.steps.back(), "destroy Flow Calculator") << "gone with the page";
}

} // namespace
} // namespace wickmere_test
