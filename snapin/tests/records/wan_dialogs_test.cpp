#include "core/wan_port.h"
#include "ports/wan_dialogs.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using wickmere::CWANPort;

class WanDialogsTest : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        wickmere_test::BindHost(Object(), host_, ports_);
        tbxui::installPrompts(&prompts_);
    }
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        RecordsTest::TearDown();
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : host_.boxes) {
            texts.push_back(box.first);
        }
        return texts;
    }
    // Types the texts into the dialog's fields, presses OK and answers whether it stayed open.
    static bool StaysOpen(tbxui::Dialog& d,
                          std::initializer_list<std::pair<tbxui::ControlId, const char*>> texts) {
        d.begin();
        for (const auto& [id, text] : texts) {
            d.controls().setText(id, text);
        }
        d.pressOk();
        const bool open = d.isOpen();
        if (open) {
            d.pressCancel();
        }
        return open;
    }

    wickmere_test::RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::ScriptedPrompt prompts_;
};

TEST_F(WanDialogsTest, AddChannelsMovesOnToLaterLinesOnceAgreedAndCountsWhatFit) {
    CWANPort port("WAN", 0, 5, 0, wickmere::kLambda630A);
    port.RebuildChannelList();
    const int32_t before = port.GetChannelCount();
    host_.answer = tbxui::IDYES;
    wickmere::CChannelAddDlg dialog(&port, 1);
    EXPECT_FALSE(
        StaysOpen(dialog, {{wickmere::IDC_WAN_COUNT, "30"}, {wickmere::IDC_WAN_SECOND, "24"}}));
    EXPECT_EQ(dialog.Created(), 27);
    EXPECT_EQ(port.GetChannelCount(), before + 27);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Unable to add channel to T1 # 1\nChannel is now associated with T1 # "
                           "2\n OK to continue ?",
                           "27 Channels have been created.\nInsufficient number of T1's or DS0s "
                           "to support more."}));
}

TEST_F(WanDialogsTest, AddChannelsRefusesTooManyAndALineBeforeTheFirst) {
    CWANPort port("WAN", 0, 5, 0, wickmere::kLambda630A);
    wickmere::CChannelAddDlg tooMany(&port, 1);
    EXPECT_TRUE(StaysOpen(tooMany, {{wickmere::IDC_WAN_COUNT, "673"}}));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Too many channels.\nLimit is 672."});
    prompts_.answer(tbxui::IDOK); // the range message
    wickmere::CChannelAddDlg lineZero(&port, 1);
    EXPECT_TRUE(StaysOpen(lineZero, {{wickmere::IDC_WAN_INITIAL_T1, "0"}}));
    EXPECT_TRUE(prompts_.scriptDone());
    EXPECT_EQ(lineZero.Created(), 0);
}

// A channel needs at least one DS0 and no more than a line holds; a channel added after a removal
// takes a name no other channel has.
TEST_F(WanDialogsTest, AddChannelsNeedsDs0sAndNamesEachChannelOnce) {
    CWANPort port("WAN", 0, 5, 0, wickmere::kLambda630A);
    port.RebuildChannelList();
    const int32_t before = port.GetChannelCount();
    for (const char* ds0s : {"0", "-1", "25"}) {
        prompts_.answer(tbxui::IDOK); // the range message
        wickmere::CChannelAddDlg dialog(&port, 1);
        EXPECT_TRUE(StaysOpen(dialog, {{wickmere::IDC_WAN_SECOND, ds0s}})) << ds0s;
        ASSERT_EQ(prompts_.asked.size(), 1u) << ds0s;
        EXPECT_EQ(prompts_.asked.back().text, "Enter a whole number between 1 and 24.");
        prompts_.asked.clear();
        EXPECT_EQ(port.GetChannelCount(), before) << ds0s;
    }

    wickmere::CChannelAddDlg three(&port, 1);
    EXPECT_FALSE(
        StaysOpen(three, {{wickmere::IDC_WAN_COUNT, "3"}, {wickmere::IDC_WAN_SECOND, "1"}}));
    ASSERT_EQ(port.GetChannelCount(), before + 3);
    ASSERT_NE(port.RemoveChannel(port.GetChannel(1)), nullptr);
    wickmere::CChannelAddDlg one(&port, 1);
    EXPECT_FALSE(StaysOpen(one, {{wickmere::IDC_WAN_SECOND, "1"}}));
    std::set<std::string> names;
    for (int32_t i = 0; i < port.GetChannelCount(); ++i) {
        EXPECT_TRUE(names.insert(port.GetChannel(i)->name).second) << port.GetChannel(i)->name;
    }
}

TEST_F(WanDialogsTest, CommonPppParametersKeepSixteenBitsAndReachEveryChannel) {
    CWANPort port("WAN", 0, 5, 0, wickmere::kLambda630A);
    host_.answer = tbxui::IDYES;
    wickmere::CChannelAddDlg add(&port, 1);
    ASSERT_FALSE(StaysOpen(add, {{wickmere::IDC_WAN_COUNT, "2"}}));
    ASSERT_GE(port.GetChannelCount(), 2);
    wickmere::CChannel* first = port.GetChannel(0);
    prompts_.answer(tbxui::IDOK); // the range message
    wickmere::CWANPPPSetupDlg refused(first, &port);
    EXPECT_TRUE(StaysOpen(refused, {{wickmere::IDC_PPP_COMMON_MRU, "70000"}}));
    EXPECT_EQ(first->ppp.block.mru, 4470);
    wickmere::CWANPPPSetupDlg dialog(first, &port);
    EXPECT_FALSE(StaysOpen(
        dialog, {{wickmere::IDC_PPP_COMMON_MRU, "1500"}, {wickmere::IDC_PPP_COMMON_RETRY, "7"}}));
    for (int32_t k = 0; k < port.GetChannelCount(); ++k) {
        EXPECT_EQ(port.GetChannel(k)->ppp.block.mru, 1500) << k;
        EXPECT_EQ(port.GetChannel(k)->ppp.block.retryCount, 7) << k;
    }
}

TEST_F(WanDialogsTest, T1SetupOffersTheSettingsOfTheCardType) {
    CWANPort port("WAN", 0, 5, 0, wickmere::kLambda630A);
    wickmere::CT1E1Defn& line = *port.lines.front();
    wickmere::CT1SetupDlg dialog(&line, &port);
    EXPECT_EQ(dialog.title(), "T1 #1 Setup");
    dialog.begin();
    const tbxui::ControlSet& c = dialog.controls();
    for (tbxui::ControlId id :
         {wickmere::IDC_T1_LOOPBACK, wickmere::IDC_T1_FRAMING, wickmere::IDC_T1_CLOCK}) {
        EXPECT_TRUE(c.isEnabled(id)) << id;
    }
    EXPECT_FALSE(c.isEnabled(wickmere::IDC_T1_ENCODING));
    EXPECT_FALSE(c.isEnabled(wickmere::IDC_T1_BUILDOUT));
    EXPECT_EQ(c.text(wickmere::IDC_T1_FRAMING), "ESF");
    dialog.controls().selectText(wickmere::IDC_T1_FRAMING, "SF");
    dialog.controls().selectText(wickmere::IDC_T1_LOOPBACK, "Remote");
    dialog.controls().selectText(wickmere::IDC_T1_CLOCK, "LOOP TIMED");
    dialog.pressOk();
    EXPECT_EQ(line.framing, 4);
    EXPECT_EQ(line.loopback, 2);
    EXPECT_EQ(line.clock, 1);
    EXPECT_EQ(line.buildOut, 2);

    line.cardType = 44;
    wickmere::CT1SetupDlg other(&line, &port);
    other.begin();
    EXPECT_TRUE(other.controls().isEnabled(wickmere::IDC_T1_BUILDOUT));
    other.controls().selectText(wickmere::IDC_T1_BUILDOUT, "220_TO_440");
    other.controls().selectText(wickmere::IDC_T1_ENCODING, "B8ZS");
    other.pressOk();
    EXPECT_EQ(line.buildOut, 4);
    EXPECT_EQ(line.encoding, 1);
}

TEST_F(WanDialogsTest, AddPvcsReadsItsFields) {
    wickmere::AddPvcsRequest asked;
    asked.firstDlci = 20;
    wickmere::CFRAddDlg dialog(asked);
    dialog.begin();
    EXPECT_EQ(dialog.controls().text(wickmere::IDC_WAN_SECOND), "20");
    dialog.controls().setText(wickmere::IDC_WAN_COUNT, "3");
    dialog.pressOk();
    ASSERT_FALSE(dialog.isOpen());
    const wickmere::AddPvcsRequest r = dialog.Request();
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.firstDlci, 20);
    EXPECT_EQ(r.address, (std::array<uint8_t, 4>{10, 10, 10, 0}));
    EXPECT_TRUE(r.incrementIp);
}

} // namespace
