// The test configuration dialog: what it shows from the module data and "benchkit.ini", what OK
// stores and writes, what Cancel leaves, the custom-size and router dependents, the field checks
// as the user meets them and the pages' help topics.
#include "benchgui/setup/frm_setup.h"

#include "bench_fixture.h"

#include "benchgui/core/program_settings.h"

#include "tbx/settings/profile.h"
#include "ui/core/help.h"

#include <gtest/gtest.h>

namespace benchgui {
namespace {

namespace profile = tbx::settings::profile;
using namespace tbxui;

// Runs the dialog against module data filled with known values and a settings file that starts
// without the dialog's keys. A test opens the dialog, acts on its controls as a user would, closes
// it with OK or Cancel and then compares the data and the file. The form object outlives its
// closing, so its controls can still be read afterwards.
class FrmSetupTest : public testing::BenchFixture {
protected:
    // Runs before any dialog is opened, so a test may still change single values ahead of open().
    // Router test and next hop start switched on, which gives the router click something to clear.
    void SetUp() override {
        installHelp(&help);
        data.TestParams.LearningMode = 1;
        data.TestParams.LearningRetries = 3;
        data.TestParams.RouterTest = 1;
        data.TestParams.NextHopTest = 1;
        data.TestParams.DelayAfterTransmit = 2;
        data.MinPacketSize = 64;
        data.MaxPacketSize = 1518;
        data.StepPacketSize = 64;
        // The loop includes both end values, so each test type between them has the same settings
        // and any page can be checked against 10, 1, 50.00 and the like.
        for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
            data.TestDuration[size_t(t)] = 10;
            data.TestNoOfTrials[size_t(t)] = 1;
            data.TestInitialRate[size_t(t)] = 50;
            data.TestStepPercent[size_t(t)] = 10;
            data.TestMinRate[size_t(t)] = 1;
            data.TestMaxRate[size_t(t)] = 100;
        }
        data.TestTolerance = 1;
        data.TestComment = "lab run";
    }
    // The help recorder is a member of this fixture and ends with it; left installed, it would
    // leave a pointer to a destroyed object for the next test.
    void TearDown() override { installHelp(nullptr); }
    // Builds a new dialog from the current data and drops the previous one, so a repeated call
    // shows what the last OK stored.
    FrmSetup& open() {
        form = std::make_unique<FrmSetup>(data.setup(), data.config());
        form->show();
        return *form;
    }
    ControlSet& c() { return form->controls(); }
    // The user types into a field and leaves it.
    void enter(ControlId box, const std::string& text) {
        // The field rules run when the focus leaves the box, which is why typing is followed by a
        // move to the OK button. Typing "1500" into a duration this way turns it into "999";
        // userType alone leaves the text as typed.
        c().userFocus(box);
        c().userType(box, text);
        c().userFocus(IDC_SETUP_COMMAND1);
    }
    std::string ini(const char* key) {
        return profile::getString(kProgramSettingsFile, "Setup", key, "<none>", 256);
    }

    MemoryHelp help;
    std::unique_ptr<FrmSetup> form;
};

// Without stored keys the dialog connects at start-up, selects the reservation choice with index 2
// and offers a timeout of 10. The remaining fields come from the data set in SetUp.
TEST_F(FrmSetupTest, OpensFromTheSettingsWithTheProgramDefaultsOfAnEmptySettingsFile) {
    open();
    EXPECT_EQ(form->caption(), "Setup Test Configuration");
    EXPECT_EQ(c().check(IDC_SETUP_CHECKCONNECTSTARTUP), 1);
    EXPECT_EQ(c().radioIndex(IDC_SETUP_OPTIONRESERVATION0), 2);
    // The timeout belongs to the choice with index 2; with 0 or 1 selected it is disabled, as
    // later tests show.
    EXPECT_TRUE(c().isEnabled(IDC_SETUP_TEXTRESERVETIMEOUT));
    EXPECT_EQ(c().text(IDC_SETUP_TEXTRESERVETIMEOUT), "10");
    EXPECT_EQ(c().selection(IDC_SETUP_COMBOLEARNINGMODE), 1);
    EXPECT_EQ(c().itemText(IDC_SETUP_COMBOLEARNINGMODE, 2), "Every Trial");
    EXPECT_EQ(c().text(IDC_SETUP_TEXTSIZE0), "64");
    EXPECT_EQ(c().text(IDC_SETUP_TEXTSIZE1), "1518");
    // The per-test controls have consecutive ids, so the base id plus 1 is the field on the
    // latency page and plus 3 the one on the last page.
    EXPECT_EQ(c().text(IDC_SETUP_TEXTINITIALRATE + 1), "50.00");
    EXPECT_EQ(c().text(IDC_SETUP_TEXTDURATION + 3), "10");
    EXPECT_EQ(c().text(IDC_SETUP_TEXTACCEPTABLELOSS), "0.00");
    EXPECT_EQ(c().text(IDC_SETUP_TEXTNOTE), "lab run");
    EXPECT_EQ(c().check(IDC_SETUP_CHECKNEXTHOP), 1);
    // The throughput page shows its minimum rate, not its step; the others the reverse.
    EXPECT_TRUE(c().isVisible(IDC_SETUP_TEXTMINRATE));
    EXPECT_FALSE(c().isVisible(IDC_SETUP_TEXTSTEPRATE));
    form->showTestPage(1);
    EXPECT_FALSE(c().isVisible(IDC_SETUP_TEXTMINRATE + 1));
    EXPECT_TRUE(c().isVisible(IDC_SETUP_TEXTSTEPRATE + 1));
    EXPECT_TRUE(c().isVisible(IDC_SETUP_CHECKSF));
    // The first page's duration is hidden now, since the pages share the same space and show one
    // at a time.
    EXPECT_FALSE(c().isVisible(IDC_SETUP_TEXTDURATION));
}

// One edit concerns the data and the other a key of the settings file, so both places are shown to
// stay untouched. The missing key matters: Cancel does not write even the default.
TEST_F(FrmSetupTest, CancelAfterEditsLeavesSettingsFlagAndSettingsFile) {
    open();
    enter(IDC_SETUP_TEXTDURATION, "20");
    c().userClick(IDC_SETUP_OPTIONRESERVATION0);
    c().userClick(IDC_SETUP_COMMAND2);
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(data.TestDuration[kThroughput], 10);
    EXPECT_EQ(data.ConfigModified, kFalse);
    EXPECT_EQ(ini("CardReservationOption"), "<none>");
}

// No field is changed, yet OK marks the configuration and writes the three keys with the defaults
// shown. The values also survive the way through text: 50 is shown as "50.00" and stored as 50
// again.
TEST_F(FrmSetupTest, OkStoresEveryFieldMarksTheConfigurationAndRewritesTheThreeKeys) {
    open();
    c().userClick(IDC_SETUP_COMMAND1);
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(data.ConfigModified, kTrue);
    EXPECT_EQ(ini("ConnectStartup"), "1");
    EXPECT_EQ(ini("CardReservationOption"), "2");
    EXPECT_EQ(ini("CardReservationTimeout"), "10");
    EXPECT_EQ(data.TestParams.LearningMode, 1);
    EXPECT_EQ(data.MaxPacketSize, 1518);
    EXPECT_EQ(data.TestInitialRate[kLatency], 50);
    EXPECT_EQ(data.TestParams.NextHopTest, 1u);
    EXPECT_EQ(data.TestComment, "lab run");
}

TEST_F(FrmSetupTest, OkStoresWhatWasEdited) {
    open();
    enter(IDC_SETUP_TEXTDURATION + 2, "1500"); // packet loss
    EXPECT_EQ(c().text(IDC_SETUP_TEXTDURATION + 2), "999");
    enter(IDC_SETUP_TEXTNOTRIALS + 1, "2.5"); // halves go to the even neighbour
    enter(IDC_SETUP_TEXTSIZE1, "40000");      // a 16-bit size: corrected, not dropped
    EXPECT_EQ(c().text(IDC_SETUP_TEXTSIZE1), "32767");
    // Both dependents follow: the next hop flag is stored as 0 although the user did not touch it.
    c().userClick(IDC_SETUP_CHECKROUTERTEST); // unchecks and disables Next Hop
    EXPECT_EQ(c().check(IDC_SETUP_CHECKNEXTHOP), 0);
    EXPECT_FALSE(c().isEnabled(IDC_SETUP_CHECKNEXTHOP));
    c().userClick(IDC_SETUP_OPTIONRESERVATION0);
    EXPECT_FALSE(c().isEnabled(IDC_SETUP_TEXTRESERVETIMEOUT));
    c().userClick(IDC_SETUP_CHECKCONNECTSTARTUP);
    // These two boxes are typed into without being left, so OK has to take the text as it stands.
    c().userType(IDC_SETUP_TEXTFILENAME1, "lat");
    c().userType(IDC_SETUP_TEXTLEARNINGRETRY, "x"); // no number: the setting stays
    c().userClick(IDC_SETUP_COMMAND1);
    EXPECT_EQ(data.TestDuration[kFrameLoss], 999);
    EXPECT_EQ(data.TestNoOfTrials[kLatency], 2);
    EXPECT_EQ(data.MaxPacketSize, 32767);
    EXPECT_EQ(data.TestParams.RouterTest, 0u);
    EXPECT_EQ(data.TestParams.NextHopTest, 0u);
    // The 3 comes from SetUp and shows that the unreadable text did not turn into 0.
    EXPECT_EQ(data.TestParams.LearningRetries, 3);
    EXPECT_EQ(data.ReportFilenameLatency, "lat");
    EXPECT_EQ(ini("CardReservationOption"), "0");
    EXPECT_EQ(ini("ConnectStartup"), "0");
}

// The text is typed but the box is not left, so the correction comes from OK itself. 0.005 is
// stored as 0 and shown as "0.00", 100 is shown as "100.0" and 2.5 passes unchanged.
TEST_F(FrmSetupTest, AcceptableLossIsBoundedAtOk) {
    const struct {
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {{"0.005", 0, "0.00"}, {"100", 100, "100.0"}, {"2.5", 2.5, "2.5"}};
    for (const auto& k : cases) {
        open();
        c().userType(IDC_SETUP_TEXTACCEPTABLELOSS, k.typed);
        c().userClick(IDC_SETUP_COMMAND1);
        EXPECT_EQ(data.TestAcceptableLoss, k.stored) << k.typed;
        // Read after the dialog has closed: OK puts the corrected text back into the box before it
        // unloads.
        EXPECT_EQ(c().text(IDC_SETUP_TEXTACCEPTABLELOSS), k.shown) << k.typed;
    }
}

TEST_F(FrmSetupTest, StoredReservationAndStartupKeysAreShownAndWrittenBack) {
    // A check box has a third state, 2. It must be shown and written back as 2, not reduced to
    // checked or unchecked.
    profile::writeString(kProgramSettingsFile, "Setup", "ConnectStartup", "2");
    // The odd capitals are deliberate input: key names are matched without regard to case, so the
    // dialog finds this one and ini() reads it back under the usual spelling.
    profile::writeString(kProgramSettingsFile, "Setup", "CArdReservationOption", "1");
    profile::writeString(kProgramSettingsFile, "Setup", "CardReservationTimeout", "25");
    open();
    EXPECT_EQ(c().check(IDC_SETUP_CHECKCONNECTSTARTUP), 2);
    EXPECT_EQ(c().radioIndex(IDC_SETUP_OPTIONRESERVATION0), 1);
    EXPECT_FALSE(c().isEnabled(IDC_SETUP_LABELMINUTE));
    // A disabled timeout still shows its stored value, ready for when the choice that uses it is
    // selected.
    EXPECT_EQ(c().text(IDC_SETUP_TEXTRESERVETIMEOUT), "25");
    c().userClick(IDC_SETUP_OPTIONRESERVATION2);
    c().userType(IDC_SETUP_TEXTRESERVETIMEOUT, "");
    c().userClick(IDC_SETUP_COMMAND1);
    EXPECT_EQ(profile::getString(kProgramSettingsFile, "Setup", "ConnectStartup", "", 256), "2");
    EXPECT_EQ(ini("CardReservationOption"), "2");
    // An emptied timeout is written as an empty value; a skipped key would still read "25".
    EXPECT_EQ(ini("CardReservationTimeout"), "");
}

// With custom sizes off the ordinary size and rate fields are enabled and the button for the sizes
// is not; switching it on reverses both. The duration applies either way and stays enabled.
TEST_F(FrmSetupTest, UseCustomSwitchesTheSizeAndRateFieldsAgainstSizes) {
    for (const int16_t custom : {int16_t{0}, int16_t{1}}) {
        data.UseCustomSizes = custom;
        open();
        const bool fields = custom == 0;
        EXPECT_EQ(c().isEnabled(IDC_SETUP_COMMANDCUSTOM), !fields);
        for (const ControlId id :
             {ControlId(IDC_SETUP_TEXTSIZE0), ControlId(IDC_SETUP_SPINSIZE2),
              ControlId(IDC_SETUP_TEXTINITIALRATE + 3), ControlId(IDC_SETUP_TEXTMINRATE),
              ControlId(IDC_SETUP_TEXTSTEPRATE + 1), ControlId(IDC_SETUP_TEXTACCEPTABLELOSS),
              ControlId(IDC_SETUP_SPINTOLERENCE)}) {
            EXPECT_EQ(c().isEnabled(id), fields) << "control " << id << " custom " << custom;
        }
        EXPECT_TRUE(c().isEnabled(IDC_SETUP_TEXTDURATION));
        EXPECT_TRUE(c().isEnabled(IDC_SETUP_TEXTMINRATE + 1)); // hidden, not a dependent
    }
}

TEST_F(FrmSetupTest, FieldsFilterKeysSelectOnFocusAndStepWithTheirArrows) {
    open();
    constexpr int32_t kVkG = 71;
    constexpr int32_t kVkPeriod = 190;
    // A key that the field does not take locks the box so that the character cannot enter it. The
    // period passes in a rate, and the file name box does not filter at all.
    c().userKey(IDC_SETUP_TEXTDURATION, {kVkG, 'g'});
    EXPECT_TRUE(c().isLocked(IDC_SETUP_TEXTDURATION));
    c().userKey(IDC_SETUP_TEXTINITIALRATE, {kVkPeriod, '.'});
    EXPECT_FALSE(c().isLocked(IDC_SETUP_TEXTINITIALRATE));
    c().userKey(IDC_SETUP_TEXTFILENAME0, {kVkG, 'g'});
    EXPECT_FALSE(c().isLocked(IDC_SETUP_TEXTFILENAME0));
    c().userFocus(IDC_SETUP_TEXTSIZE1);
    // Entering the box selects its whole text, the four characters of "1518", so that typing
    // replaces it.
    EXPECT_EQ(c().state(IDC_SETUP_TEXTSIZE1).selLength, 4);
    c().userSpin(IDC_SETUP_SPINSIZE2, -1);
    c().userSpin(IDC_SETUP_SPINSIZE2, -1);
    // Two presses down from 64. The tolerance below goes from 1 to 2 and shows two decimals.
    EXPECT_EQ(c().text(IDC_SETUP_TEXTSIZE2), "62");
    c().userSpin(IDC_SETUP_SPINTOLERENCE, 1);
    EXPECT_EQ(c().text(IDC_SETUP_TEXTTOLERENCE), "2.00");
    enter(IDC_SETUP_TEXTDELAYAFTERTRANSMIT, "0");
    EXPECT_EQ(c().text(IDC_SETUP_TEXTDELAYAFTERTRANSMIT), "2");
}

// The same key on the same control must open a different topic once the page changes, so the topic
// has to be taken from the page shown at the moment of the key.
TEST_F(FrmSetupTest, F1OnTheTabsOpensThePagesTopic) {
    open();
    constexpr int32_t kVkF1 = 112;
    c().userKey(IDC_SETUP_SSTAB1, {kVkF1, 0});
    form->showPage(1);
    EXPECT_TRUE(c().isVisible(IDC_SETUP_OPTIONRESERVATION0));
    EXPECT_FALSE(c().isVisible(IDC_SETUP_TEXTSIZE0));
    c().userKey(IDC_SETUP_SSTAB1, {kVkF1, 0});
    // Requests are recorded in order: the first was made on the test page, the second after
    // showPage(1).
    ASSERT_EQ(help.requests.size(), 2u);
    EXPECT_EQ(help.requests[0].context, uint32_t(kHelpTestConfiguration));
    EXPECT_EQ(help.requests[1].context, uint32_t(kHelpPreference));
    EXPECT_EQ(form->helpContext(), kHelpPreference);
}

} // namespace
} // namespace benchgui
