// The port tabs of a gigabit pair on a TBX-50 chassis: the transmitting port on tab 0 and the
// receiving one on tab 1, each named in its tab's caption with its own settings and nothing of
// another card family beside them; both set to "1 GB" in their tabs, throughput finds what the
// device forwards at that speed (150,060 frames a second at the card's gap steps, as the library
// finds), not the 100 Mbit/s line rate the receiving port kept when its tab could not be set.
#include "program_fixture.h"

#include "benchgui/mainwin/frm_main.h"
#include "benchgui/mainwin/port_panel.h"
#include "benchgui/setup/frm_setup.h"

#include <QGroupBox>
#include <QTabBar>

#include <string>
#include <vector>

namespace benchgui::testing {
namespace {

constexpr char kGigabit[] = "1 GB";
constexpr char kFinestResolution[] = "0.01";
constexpr char kFrameSize[] = "512"; // a quarter of the 64-byte frames a second to emulate

class GigabitPairTest : public BenchkitProgramTest {
protected:
    GigabitPairTest() { chassisFile_ = "tbx50-delta170.chassis"; }
};

// GUI thread: the captions of the port tabs.
std::vector<std::string> tabCaptions() {
    std::vector<std::string> captions;
    if (auto* tabs = qobject_cast<QTabBar*>(GuiDriver::control(kMainWindow, IDC_MAIN_SSTAB1))) {
        for (int i = 0; i < tabs->count(); ++i) {
            captions.push_back(tabs->tabText(i).toStdString());
        }
    }
    return captions;
}

// GUI thread: the frames of the other card families that the main window shows.
std::vector<std::string> otherFamiliesFrames() {
    std::vector<std::string> titles;
    for (const QGroupBox* box : GuiDriver::window(kMainWindow)->findChildren<QGroupBox*>()) {
        const QString title = box->title();
        if (box->isVisible() && (title == "Token Ring Status" || title == "Frame Relay")) {
            titles.push_back(title.toStdString());
        }
    }
    return titles;
}

// GUI thread: the shown text of a control of the main window.
std::string shownText(int control) {
    QWidget* w = GuiDriver::control(kMainWindow, control);
    if (w == nullptr || !w->isVisible()) {
        return {};
    }
    const QVariant text =
        w->property("currentText").isValid() ? w->property("currentText") : w->property("text");
    return text.toString().toStdString();
}

TEST_F(GigabitPairTest, BothPortsAtOneGigabitInTheirTabsRunAtOneGigabit) {
    std::vector<std::string> captionsAfterTo;
    std::vector<std::string> captionsAfterPair;
    std::string speedOnTab0;
    std::vector<std::string> groupsOnTab1;
    std::string modelOnTab1;
    std::string throughputRow;
    const int status = runProgram([&](GuiDriver& d) {
        AddAndConnect(d, emulatorPort());
        const int speed0 = PortPanel::id(kTabTransmit, kPanelSpeedLevel);
        const int speed1 = PortPanel::id(kTabReceive, kPanelSpeedLevel);
        d.clickListRow(kMainWindow, IDC_MAIN_LISTFROM, 0);
        d.chooseItem(kMainWindow, speed0, kGigabit);
        d.clickListRow(kMainWindow, IDC_MAIN_LISTTO, 1);
        d.waitUntil("the receiving port on tab 1", [] {
            QWidget* tabs = GuiDriver::control(kMainWindow, IDC_MAIN_SSTAB1);
            return tabs != nullptr && qobject_cast<QTabBar*>(tabs)->currentIndex() == 1;
        });
        captionsAfterTo = d.ask(tabCaptions);
        groupsOnTab1 = d.ask(otherFamiliesFrames);
        modelOnTab1 = d.ask([] { return shownText(PortPanel::id(kTabReceive, kPanelLabel8)); });
        d.chooseItem(kMainWindow, speed1, kGigabit);
        d.click(kMainWindow, IDC_MAIN_COMMANDADD);
        d.waitUntil("the pair", [] { return ListCount(kMainWindow, IDC_MAIN_LISTPAIRS) == 1; });
        // The pair shows both its ports again, each with the speed set on its tab.
        d.clickListRow(kMainWindow, IDC_MAIN_LISTPAIRS, 0);
        d.waitUntil("the pair's receiving port", [speed1] {
            return GuiDriver::control(kMainWindow, speed1)->isVisible() &&
                   shownText(speed1) == kGigabit;
        });
        captionsAfterPair = d.ask(tabCaptions);
        d.clickTab(kMainWindow, IDC_MAIN_SSTAB1, 0);
        d.waitUntil("the pair's transmitting port",
                    [speed0] { return GuiDriver::control(kMainWindow, speed0)->isVisible(); });
        speedOnTab0 = d.ask([speed0] { return shownText(speed0); });

        // The finest resolution: the search ends at the card's gap step the device forwards.
        OpenOneTrialOf64Bytes(d, {kThroughput});
        for (const int box : {IDC_SETUP_TEXTSIZE1, IDC_SETUP_TEXTSIZE0}) {
            d.typeInto(kSetupDialog, box, kFrameSize);
        }
        d.typeInto(kSetupDialog, IDC_SETUP_TEXTTOLERENCE, kFinestResolution);
        d.click(kSetupDialog, IDC_SETUP_COMMAND1);
        d.waitWindowGone(kSetupDialog);
        d.click(kMainWindow, IDC_MAIN_COMMANDTHROUGHPUT);
        d.waitForWindow(kResultsWindow);
        d.waitUntil("the throughput results",
                    [] { return RunEnded() && !ShownRow(kSheetRow).empty(); });
        throughputRow = d.ask([] { return ShownRow(kSheetRow); });
        d.chooseMenu(kResultsWindow, "IDD_SHEET_EXIT");
        d.answerMessage("No"); // the results are not kept
        d.waitWindowGone(kResultsWindow);
        d.chooseMenu(kMainWindow, "mnuFileExit");
        d.answerMessage("No");
        waitForEnd(d);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(captionsAfterTo, (std::vector<std::string>{"001 - (01,03,01)", "002 - (01,03,02)"}));
    EXPECT_EQ(captionsAfterPair, captionsAfterTo);
    EXPECT_EQ(speedOnTab0, kGigabit);
    EXPECT_EQ(modelOnTab1, "Delta-170A");
    EXPECT_TRUE(groupsOnTab1.empty()) << groupsOnTab1.front(); // no other family's frames
    // The frame size, the share of the line passed, the frames a second sent and received.
    EXPECT_TRUE(throughputRow.starts_with(std::string(kFrameSize) + " | ")) << throughputRow;
    EXPECT_NE(throughputRow.find(" | 150060 | 150060"), std::string::npos) << throughputRow;
}

} // namespace
} // namespace benchgui::testing
