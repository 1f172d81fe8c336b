// The Flow Calculator: its arithmetic over the codecs, speeds, loads and data mixes, and the
// dialog that runs it.
#include "test_setup/voip_calc_dialog.h"
#include "test_setup/voip_calc_engine.h"

#include "ui/core/help.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <string>

namespace wickmere_test {
namespace {

using namespace wickmere;

struct CalcCase {
    const char* name;
    VoipCalcRecord in;
    int32_t error;
    int32_t maxVoice;
    int32_t bitRate;
    int32_t frameRate;
    int32_t gap;
};

VoipCalcRecord Mix(int32_t speed, int32_t codec, int32_t voice, int32_t data, int32_t length,
                   int32_t load, int32_t vlan = 0) {
    VoipCalcRecord r;
    r.portSpeed = speed;
    r.codec = codec;
    r.voiceFlows = voice;
    r.dataFlows = data;
    r.dataFrameLength = length;
    r.load = load;
    r.vlanTag = vlan;
    return r;
}

TEST(VoipCalcEngineTest, MaximaRatesAndErrorsOfTheMixes) {
    const CalcCase cases[] = {
        // 200000 / 1904 = 105, the 10 Mbit/s port's limit for G.711 is 103.
        {"G.711 at full load", Mix(0, 0, 1, 0, 100, 100), 0, 103, 87200, 50, 0},
        {"G.711 at 10 %", Mix(0, 0, 1, 0, 100, 10), 0, 10, 87200, 50, 0},
        // 959200 bit/s fit into 1000000 but the maximum is 10.
        {"eleven flows at 10 %", Mix(0, 0, 11, 0, 100, 10), 6, 10, 959200, 550, 0},
        {"G.723", Mix(0, 1, 1, 0, 100, 100), 0, 255, 20800, 33, 0},
        {"G.723 tagged", Mix(0, 1, 1, 0, 100, 100, 1), 0, 255, 21866, 33, 0},
        {"no voice flow", Mix(0, 0, 0, 1, 1600, 50), 9, 0, 0, 0, 0},
        {"voice over the bandwidth", Mix(0, 0, 200, 0, 100, 100), 6, 103, 17440000, 10000, 0},
        {"G.711 with a data flow", Mix(0, 0, 1, 1, 100, 100), 0, 69, 8327200, 10350, 96},
        {"data frame too large", Mix(0, 0, 1, 1, 1600, 100), 7, 13, 9687200, 800, 96},
        {"data frame too small", Mix(0, 0, 1, 1, 60, 100), 4, 77, 7503200, 15500, 96},
        {"100 Mbit/s, 767 data flows", Mix(1, 0, 1, 767, 100, 100), 0, 256, 83327200, 104100, 96},
        {"100 Mbit/s, 768 data flows", Mix(1, 0, 1, 768, 100, 100), 0, 255, 83327200, 104100, 96},
        {"100 Mbit/s, 1024 data flows", Mix(1, 0, 1, 1024, 100, 100), 8, 0, 0, 0, 0},
        {"100 Mbit/s, negative data flows", Mix(1, 0, 1, -1, 100, 100), 8, 0, 0, 0, 0},
        {"100 Mbit/s voice only", Mix(1, 2, 1, 0, 100, 100), 0, 512, 31200, 50, 0},
        // No gap at 0 %: no flow fits, the mix is over the (empty) bandwidth.
        {"0 % with data", Mix(0, 0, 1, 1, 100, 0), 6, 0, 9247200, 11500, 0},
        {"0 % voice only", Mix(0, 0, 1, 0, 100, 0), 6, 0, 87200, 50, 0},
    };
    for (const CalcCase& c : cases) {
        SCOPED_TRACE(c.name);
        VoipCalcRecord r = c.in;
        int32_t error = -1;
        VoipCalcEngine().Calculate(r, error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(r.maxVoiceFlows, c.maxVoice);
        EXPECT_EQ(r.bitRate, c.bitRate);
        EXPECT_EQ(r.frameRate, c.frameRate);
        EXPECT_EQ(r.gap, c.gap);
        const bool stopped = c.error == kVoipNoVoiceFlow || c.error == kVoipTooManyDataFlows;
        EXPECT_EQ(r.dataFlowsOut, stopped ? 0 : c.in.dataFlows);
    }
}

TEST(VoipCalcEngineTest, TooManyVoiceFlowsForTheDataFramesBetweenThem) {
    // 300 G.711 flows at 100 Mbit/s leave 6666 bit times each: no data frame fits.
    VoipCalcRecord r = Mix(1, 0, 300, 1, 1500, 100);
    int32_t error = 0;
    VoipCalcEngine().Calculate(r, error);
    EXPECT_EQ(error, kVoipTooManyVoiceFlows); // the last code raised stands
    r = Mix(1, 0, 10, 1, 1500, 100);
    VoipCalcEngine().Calculate(r, error);
    EXPECT_EQ(error, kVoipNoError);
    EXPECT_GT(r.frameRate, 10 * 50);
}

TEST(VoipCalcEngineTest, EveryCodeHasItsMessage) {
    EXPECT_STREQ(VoipErrorMessage(0), "No Error");
    EXPECT_STREQ(VoipErrorMessage(9),
                 "The current configuration must have at least 1 voice stream present.");
    EXPECT_STREQ(VoipErrorMessage(kVoipNoDataFrameFits),
                 "The current configuration will not transmit data frames.\nReduce the data "
                 "frame size or increase the load(%).");
    EXPECT_STREQ(VoipErrorMessage(11), "");
}

class VoipCalcDialog : public ::testing::Test {
protected:
    void SetUp() override {
        tbxui::installPrompts(&prompts);
        tbxui::installHelp(&help);
        dialog.begin();
    }
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        tbxui::installHelp(nullptr);
    }
    tbxui::ScriptedPrompt prompts;
    tbxui::MemoryHelp help;
    CVoipCalc dialog;
    tbxui::ControlSet& c = dialog.controls();
};

TEST_F(VoipCalcDialog, OpensWithItsListsAndDefaults) {
    EXPECT_EQ(dialog.title(), "Flow Calculator");
    ASSERT_EQ(c.itemCount(IDC_VOIP_CODEC), 4);
    EXPECT_EQ(c.itemText(IDC_VOIP_CODEC, 3), "G.729.1");
    EXPECT_EQ(c.itemText(IDC_VOIP_PORT_SPEED, 1), "100 Mbps");
    EXPECT_EQ(c.selection(IDC_VOIP_CODEC), 0);
    EXPECT_EQ(c.selection(IDC_VOIP_PORT_SPEED), 0);
    EXPECT_EQ(c.text(IDC_VOIP_DATA_LENGTH), "100");
    EXPECT_EQ(c.text(IDC_VOIP_LOAD), "10");
    EXPECT_EQ(c.text(IDC_VOIP_VOICE_FLOWS), "1");
    EXPECT_EQ(c.text(IDC_VOIP_DATA_FLOWS), "1");
    EXPECT_TRUE(c.state(IDC_VOIP_BIT_RATE).readOnly);
}

TEST_F(VoipCalcDialog, CalculatesFromTheEntriesAndShowsTheError) {
    c.userType(IDC_VOIP_DATA_FLOWS, "0");
    c.userType(IDC_VOIP_LOAD, "100");
    c.userClick(IDC_VOIP_CALCULATE);
    EXPECT_EQ(c.text(IDC_VOIP_MAX_VOICE), "103");
    EXPECT_EQ(c.text(IDC_VOIP_BIT_RATE), "87200");
    EXPECT_EQ(c.text(IDC_VOIP_FRAME_RATE), "50");
    EXPECT_TRUE(prompts.asked.empty());

    // "G.723" is the third entry, codec 1; the tag makes its frames 656 bits.
    c.userSelect(IDC_VOIP_CODEC, 2);
    c.userClick(IDC_VOIP_VLAN);
    c.userClick(IDC_VOIP_CALCULATE);
    EXPECT_EQ(c.text(IDC_VOIP_BIT_RATE), "21866");

    c.userType(IDC_VOIP_VOICE_FLOWS, "0");
    prompts.answer(tbxui::IDOK);
    c.userClick(IDC_VOIP_CALCULATE);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, VoipErrorMessage(kVoipNoVoiceFlow));
    EXPECT_EQ(prompts.asked[0].type, tbxui::MB_OK);
    EXPECT_EQ(c.text(IDC_VOIP_MAX_VOICE), "0");
    EXPECT_EQ(c.text(IDC_VOIP_BIT_RATE), "0");
}

TEST_F(VoipCalcDialog, LoadAboveAHundredOrNegativeBecomesAHundred) {
    for (const char* typed : {"150", "-5"}) {
        c.userType(IDC_VOIP_LOAD, typed);
        EXPECT_EQ(c.text(IDC_VOIP_LOAD), "100") << typed;
    }
    c.userType(IDC_VOIP_LOAD, "99");
    EXPECT_EQ(c.text(IDC_VOIP_LOAD), "99");
}

TEST_F(VoipCalcDialog, OutOfRangeFrameLengthIsReportedAndTheCalculationRuns) {
    c.userType(IDC_VOIP_DATA_FLOWS, "0");
    c.userType(IDC_VOIP_DATA_LENGTH, "2000");
    c.userType(IDC_VOIP_LOAD, "100");
    prompts.answer(tbxui::IDOK);
    c.userClick(IDC_VOIP_CALCULATE);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Enter a whole number between 52 and 1604.");
    // The load after the failed check is not read: 10 % still holds.
    EXPECT_EQ(c.text(IDC_VOIP_MAX_VOICE), "10");
}

TEST_F(VoipCalcDialog, HelpAsksItsOwnTopic) {
    c.userClick(IDC_VOIP_HELP);
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 296u);
}

} // namespace
} // namespace wickmere_test
