// Every window of the benchmark program, opened in the real program as a user opens it and
// switched through all its pages, stays on a screen of 1360 x 768 with its OK and Cancel in sight
// and keeps its size, and so does the main window between the steps. The windows are the UI
// gallery's: each has a row here, the way a user opens it or why a user never meets it, so a
// window added later without a row fails the test.
#include "program_fixture.h"

#include "journey_steps.h"

#include "benchgui/lansetup/frm_ip.h"
#include "benchgui/lansetup/frm_prop.h"
#include "benchgui/lansetup/net_ip_frm.h"
#include "benchgui/mainwin/frm_main.h"
#include "benchgui/mainwin/port_panel.h"
#include "benchgui/mainwin/small_forms.h"
#include "benchgui/results/results_window.h"
#include "benchgui/setup/frm_html.h"
#include "benchgui/setup/frm_setup.h"
#include "benchgui/setup/frm_sizes.h"
#include "benchgui/wanatmsetup/adv_frm.h"
#include "benchgui/wanatmsetup/call_setup_frm.h"
#include "benchgui/wanatmsetup/channel_frm.h"
#include "benchgui/wanatmsetup/form_auth.h"
#include "benchgui/wanatmsetup/frm_elan.h"
#include "benchgui/wanatmsetup/wan_frm.h"

#include "ui/qt/gallery.h"
#include "ui/qt/workbook_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace benchgui::testing {
namespace {

using Step = std::function<void(const GuiDriver&)>;

// The ports of the chassis, by their labels.
constexpr char kFastPort[] = "(01,01,01)";
// The label is matched exactly against the From list's entries, so it has to be spelled as the
// list shows it.
constexpr char kTokenRingPort[] = "(01,03,01)";
constexpr char kV35Port[] = "(01,04,01)";
constexpr char kT1Port[] = "(01,05,01)";
constexpr char kAtmPort[] = "(01,06,01)";

// A window of the gallery and how the test meets it.
struct WindowRow {
    // Has to equal the gallery entry's name letter by letter, as the test compares the two sets of
    // names in both directions. It is also the key under which the row's faults are gathered.
    const char* window; // the gallery's name
    // A start is enough because GuiDriver::window compares with startsWith. That function passes
    // over message boxes and file dialogs, so a row for one of them needs nullptr, which sends the
    // loop to ShownPrompt instead.
    const char* title;  // the start of the title the program gives it; nullptr: a prompt
    // May return before the window is on show: the loop waits for it afterwards.
    Step open;
    // After each of them the window is measured again and compared with its size at opening.
    std::vector<Step> switches; // its pages and views, in turn
    std::vector<int> buttons;   // OK and Cancel; none for a window without them
    // Has to close whatever open brought up on the way as well, since the next row starts from the
    // main window. The sizes row, for one, cancels its own window and then the setup dialog behind
    // it.
    Step close;
    // A row with a reason is skipped by the loop but still counts as the gallery entry's row.
    const char* neverMet = nullptr; // why a user never opens it (the other fields unused)
};

// GUI thread: what of the prompt on show the user cannot see: past the screen's edge, or a
// button of it outside.
std::string promptUnseen() {
    // Qt queues layout requests, so without this the geometry read below could be that of the
    // layout before the last change.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QDialog* prompt = ShownPrompt();
    if (prompt == nullptr) {
        return "no prompt";
    }
    std::string faults;
    const QRect screen = prompt->screen()->availableGeometry();
    // The frame geometry takes in the title bar and borders, and the available geometry leaves out
    // what the desktop keeps for itself, such as a task bar.
    if (!screen.contains(prompt->frameGeometry())) {
        faults += "past the screen; ";
    }
    // A button's own rectangle is relative to its parent, so it is mapped into the prompt first.
    // In a prompt 300 wide, a button 80 wide at x = 260 would end at 340 and be reported. Hidden
    // buttons are passed over.
    for (const QPushButton* b : prompt->findChildren<QPushButton*>()) {
        const QRect at(b->mapTo(prompt, QPoint(0, 0)), b->size());
        if (b->isVisible() && !prompt->rect().contains(at)) {
            faults += "\"" + b->text().toStdString() + "\" out of sight; ";
        }
    }
    return faults;
}

// Without a prompt the size is the invalid QSize(), not 0 x 0. The test tells by that whether it
// has a size to compare with.
QSize promptSize() {
    QDialog* prompt = ShownPrompt();
    return prompt == nullptr ? QSize() : prompt->size();
}

// The user's steps the rows are made of.
Step menu(const char* window, const char* entry) {
    // The closure keeps the pointers, not copies of the text, so the arguments have to outlive the
    // step. String literals and the constants of this namespace do.
    return [window, entry](const GuiDriver& d) { d.chooseMenu(window, entry); };
}
Step click(const char* window, int control) {
    // The driver waits until the control is there, visible and enabled, so this step can directly
    // follow one that opens the window.
    return [window, control](const GuiDriver& d) { d.click(window, control); };
}
Step closeBox(const char* window) {
    return [window](const GuiDriver& d) { d.closeWindow(window); };
}
Step tab(const char* window, int control, int index) {
    // The click is only queued, so the step waits until the bar reports the new page; otherwise
    // the size check could measure the page before. The control has to be a QTabBar itself:
    // clickTab would also take a QTabWidget, but the cast in this wait would give null until the
    // deadline.
    return [window, control, index](const GuiDriver& d) {
        d.clickTab(window, control, index);
        d.waitUntil("tab " + std::to_string(index), [window, control, index] {
            auto* bar = qobject_cast<QTabBar*>(GuiDriver::control(window, control));
            return bar != nullptr && bar->currentIndex() == index;
        });
    };
}
// A count of 3 gives clicks on tabs 0, 1 and 2. If tab 0 is already the current one, its wait
// holds at once.
std::vector<Step> tabs(const char* window, int control, int count) {
    std::vector<Step> steps;
    steps.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        steps.push_back(tab(window, control, i));
    }
    return steps;
}
// Joins steps into one that runs them in order and owns its copies of them. A step that times out
// throws, and the steps after it are not run.
Step then(std::vector<Step> steps) {
    return [steps = std::move(steps)](const GuiDriver& d) {
        for (const Step& s : steps) {
            s(d);
        }
    };
}
// A port of the chassis on the main window's tab 0, as the From list shows it.
Step portOnTab(const char* label) {
    return [label](const GuiDriver& d) {
        // The caption puts a number before the label, as in "001 - (01,03,01)", so the list entry
        // is matched whole but the caption only by its end. Later steps act on the panel of tab 0
        // and would reach the port shown before if they did not wait for this.
        d.clickListItem(kMainWindow, IDC_MAIN_LISTFROM, label);
        d.waitUntil(std::string("the port ") + label + " on tab 0", [label] {
            auto* bar = qobject_cast<QTabBar*>(GuiDriver::control(kMainWindow, IDC_MAIN_SSTAB1));
            return bar != nullptr && bar->tabText(0).endsWith(label);
        });
    };
}
Step tabButton(PortPanelControl button) {
    // PortPanel::id turns the tab and the control of its panel into the control number that the
    // driver looks up.
    return click(kMainWindow, PortPanel::id(kTabTransmit, button));
}
// An entry of a list of tab 0.
Step choose(PortPanelControl list, const char* entry) {
    // Does not wait for the choice to take effect. In the rows a button click follows, and that
    // waits until its button is visible and enabled.
    return [list, entry](const GuiDriver& d) {
        d.chooseItem(kMainWindow, PortPanel::id(kTabTransmit, list), entry);
    };
}
Step headerEditor(const char* protocol) {
    // The order matters: the protocol list and the edit button belong to the panel of tab 0, so
    // the port has to be there before the protocol is chosen, and the protocol before the button
    // opens its editor.
    return then({portOnTab(kFastPort), choose(kPanelProtocol, protocol), tabButton(kPanelEdit1)});
}
// Leaves the WAN dialog open. Rows that go on from it to a further window have to cancel both, the
// inner one first.
Step wanDialogOf(const char* label) { return then({portOnTab(label), tabButton(kPanelFRDetail)}); }
Step setupWithCustomSizes() {
    return then({menu(kMainWindow, "mnuSetupTest"), [](const GuiDriver& d) {
                     d.waitForWindow(kSetupDialog);
                     // A click toggles the box, so its state is read first: clicking a box that is
                     // already checked would clear it. The read goes through ask because widgets
                     // may only be touched on the GUI thread.
                     const bool custom = d.ask([] {
                         return qobject_cast<QCheckBox*>(
                                    GuiDriver::control(kSetupDialog, IDC_SETUP_CHECKUSECUSTOM))
                             ->isChecked();
                     });
                     if (!custom) {
                         d.click(kSetupDialog, IDC_SETUP_CHECKUSECUSTOM);
                     }
                     d.click(kSetupDialog, IDC_SETUP_COMMANDCUSTOM);
                 }});
}
Step sizesOf(int index) {
    // The position in kTests has to be the entry's position in the combo box too, because the
    // entry is chosen by its text but the wait compares the index. sizesOf(2) chooses "Packet
    // Loss" and waits for index 2.
    return [index](const GuiDriver& d) {
        static constexpr const char* kTests[] = {"Throughput", "Latency", "Packet Loss",
                                                 "Back to Back"};
        d.chooseItem("Custom Packet Sizes", IDC_SIZES_COMBOTESTTYPE, kTests[index]);
        d.waitUntil("the sizes of a test", [index] {
            auto* list = qobject_cast<QComboBox*>(
                GuiDriver::control("Custom Packet Sizes", IDC_SIZES_COMBOTESTTYPE));
            return list != nullptr && list->currentIndex() == index;
        });
    };
}
Step closed(const char* window, int button) {
    // The wait is for rows that go on to click in the window behind: that click should come only
    // after the inner window has gone.
    return then(
        {click(window, button), [window](const GuiDriver& d) { d.waitWindowGone(window); }});
}

// Each sheet of the results window, clicked on its tab.
std::vector<Step> resultSheets() {
    std::vector<Step> steps;
    steps.reserve(size_t(kResultSheets));
    for (int sheet = 0; sheet < kResultSheets; ++sheet) {
        // The sheet tabs are reached through ResultsBook() and not by a control number, so
        // clickTab cannot serve and the click is posted here. The results window has to be open
        // when the step runs. The sheet number is captured by value, as the posted click runs
        // after the loop has moved on.
        steps.emplace_back([sheet](const GuiDriver& d) {
            d.post([sheet] {
                QTabBar* sheets = ResultsBook()->sheetTabs();
                QTest::mouseClick(sheets, Qt::LeftButton, {}, sheets->tabRect(sheet).center());
            });
            d.waitUntil("sheet " + std::to_string(sheet),
                        [sheet] { return ResultsBook()->sheetTabs()->currentIndex() == sheet; });
        });
    }
    return steps;
}

// Serves as gallery name, as title and as the text the steps look the dialog up by.
constexpr char kWan[] = "WAN Port Setup";

// Every window of the gallery: the windows a user opens first, then the prompts, the changed
// configuration's save question last.
std::vector<WindowRow> windowRows() {
    // The pages of the second tab bar come first, then the other page of the first bar and back to
    // its page 0. Faults name a step by its index from 0, so "view 4" is page 1 of
    // IDC_SETUP_SSTAB1.
    const std::vector<Step> setupPages = {
        tab(kSetupDialog, IDC_SETUP_SSTAB2, 0), tab(kSetupDialog, IDC_SETUP_SSTAB2, 1),
        tab(kSetupDialog, IDC_SETUP_SSTAB2, 2), tab(kSetupDialog, IDC_SETUP_SSTAB2, 3),
        tab(kSetupDialog, IDC_SETUP_SSTAB1, 1), tab(kSetupDialog, IDC_SETUP_SSTAB1, 0)};
    // The test works through the rows in this order in one run of the program, so what a row
    // changes stays changed for those after it.
    return {
        {"File dialog", nullptr, menu(kMainWindow, "mnuFileOpen"), {}, {}, CancelPrompt},
        {"Setup Test Configuration",
         kSetupDialog,
         menu(kMainWindow, "mnuSetupTest"),
         setupPages,
         {IDC_SETUP_COMMAND1, IDC_SETUP_COMMAND2},
         click(kSetupDialog, IDC_SETUP_COMMAND2)},
        {"Custom Packet Sizes",
         "Custom Packet Sizes",
         setupWithCustomSizes(),
         {sizesOf(0), sizesOf(1), sizesOf(2), sizesOf(3)},
         {IDC_SIZES_COMMANDOK, IDC_SIZES_COMMANDCANCEL},
         then({closed("Custom Packet Sizes", IDC_SIZES_COMMANDCANCEL),
               click(kSetupDialog, IDC_SETUP_COMMAND2)})},
        {"HTML Report Setup",
         "HTML Report Setup",
         menu(kMainWindow, "mnuSetupHTML"),
         {},
         {IDC_HTML_OKBUTTON, IDC_HTML_CANCELBUTTON},
         click("HTML Report Setup", IDC_HTML_CANCELBUTTON)},
        {"Setup All Tessels",
         "Setup All Tessels",
         menu(kMainWindow, "mnuSetupAllTessels"),
         {},
         {},
         closeBox("Setup All Tessels")},
        {"Traffic Configuration",
         "Traffic Configuration",
         menu(kMainWindow, "mnuTrafficDescriptor"),
         {},
         {IDC_CALL_COMMANDOK, IDC_CALL_COMMANDCANCEL},
         click("Traffic Configuration", IDC_CALL_COMMANDCANCEL)},
        {"About Benchwise",
         "About Benchwise",
         menu(kMainWindow, "mnuHelpAbout"),
         {},
         {IDC_ABOUT_OK},
         click("About Benchwise", IDC_ABOUT_OK)},
        {"Token Ring Properties",
         "Token Ring Properties",
         then({portOnTab(kTokenRingPort), tabButton(kPanelProperty)}),
         {},
         {IDC_PROP_COMMANDOK, IDC_PROP_COMMANDCANCEL},
         click("Token Ring Properties", IDC_PROP_COMMANDCANCEL)},
        {"IP Parameters",
         "IP Parameters",
         headerEditor("IP"),
         {},
         {IDC_IP_COMMANDOK, IDC_IP_COMMANDCANCEL},
         click("IP Parameters", IDC_IP_COMMANDCANCEL)},
        {"UDP Header", "UDP Header", headerEditor("UDP"), {}, {}, closeBox("UDP Header")},
        {"IPX Header", "IPX Header", headerEditor("IPX"), {}, {}, closeBox("IPX Header")},
        {"Nets' IPs",
         "Nets' IPs",
         then({portOnTab(kFastPort), tabButton(kPanelCommand1)}),
         {},
         {IDC_NETIP_COMMAND4, IDC_NETIP_COMMAND5},
         click("Nets' IPs", IDC_NETIP_COMMAND5)},
        {kWan,
         kWan,
         wanDialogOf(kV35Port),
         tabs(kWan, IDC_WAN_SSTAB1, kWanPageCount),
         {IDC_WAN_COMMANDOK, IDC_WAN_COMMANDCANCEL},
         click(kWan, IDC_WAN_COMMANDCANCEL)},
        {"Authentication Setup",
         "Authentication Setup",
         then({wanDialogOf(kT1Port), click(kWan, IDC_WAN_OPTIONPPP),
               click(kWan, IDC_WAN_COMMANDAUTHENTICATE)}),
         {},
         {IDC_AUTH_OK, IDC_AUTH_CANCEL},
         then({closed("Authentication Setup", IDC_AUTH_CANCEL),
               click(kWan, IDC_WAN_COMMANDCANCEL)})},
        {"Channel Selection",
         "Channel Selection",
         then({wanDialogOf(kT1Port), tab(kWan, IDC_WAN_SSTAB1, kPageLine),
               click(kWan, IDC_WAN_BUTTONCHANNELT1E1)}),
         {},
         {IDC_CHANNEL_OK, IDC_CHANNEL_CANCEL},
         then({closed("Channel Selection", IDC_CHANNEL_CANCEL),
               click(kWan, IDC_WAN_COMMANDCANCEL)})},
        {"Port Configuration",
         "Port Configuration",
         then({portOnTab(kAtmPort), tabButton(kPanelAtmLineParam)}),
         tabs("Port Configuration", IDC_ADV_SSTAB1, kAdvPageCount),
         {IDC_ADV_COMMAND1, IDC_ADV_COMMAND2},
         click("Port Configuration", IDC_ADV_COMMAND2)},
        {"ELAN Registration",
         "ELAN Registration",
         then({portOnTab(kAtmPort), choose(kPanelEncap, "802.3"), // an emulated LAN
               tabButton(kPanelAtmElanParam)}),
         {},
         {IDC_ELAN_COMMAND4, IDC_ELAN_COMMAND5},
         click("ELAN Registration", IDC_ELAN_COMMAND5)},
        {"Benchwise results",
         kResultsWindow,
         menu(kMainWindow, "mnuViewResults"),
         resultSheets(),
         {},
         menu(kResultsWindow, "IDD_SHEET_EXIT")},
        {"Page set-up dialog",
         nullptr,
         then({menu(kMainWindow, "mnuViewResults"),
               [](const GuiDriver& d) { d.waitForWindow(kResultsWindow); },
               menu(kResultsWindow, "IDD_SHEET_PAGE_SETUP")}),
         {},
         {},
         then({CancelPrompt, menu(kResultsWindow, "IDD_SHEET_EXIT")})},
        {"Print dialog", nullptr, menu(kMainWindow, "mnuFilePrintSetup"), {}, {}, CancelPrompt},
        {"Input prompt", nullptr, menu(kMainWindow, "mnuFilePrint"), {}, {}, CancelPrompt},
        {"Message box",
         nullptr,
         then({[](const GuiDriver& d) {
                   // Typing a vendor changes the configuration, and that makes Exit ask its
                   // question instead of ending the program. The prompt is then cancelled, so the
                   // program runs on with the change in place.
                   d.typeInto(kMainWindow, IDC_MAIN_TEXTVENDOR, "Another vendor");
               },
               menu(kMainWindow, "mnuFileExit")}),
         {},
         {},
         CancelPrompt},
        {"Benchwise main window",
         kMainWindow,
         nullptr,
         {},
         {},
         nullptr,
         "the main window itself: in sight and of one size after every other window"},
        {"Benchwise splash",
         "",
         nullptr,
         {},
         {},
         nullptr,
         "shown while the program starts, before the user can act; a notice of a fixed size"},
        {"Benchwise wait notice",
         "",
         nullptr,
         {},
         {},
         nullptr,
         "shown while a file is written; a notice of a fixed size without buttons"},
        {"Benchwise release notice",
         "",
         nullptr,
         {},
         {},
         nullptr,
         "shown by the card reservation timer minutes after a connection; a notice of a fixed "
         "size without buttons"},
        {"Status panel",
         "",
         nullptr,
         {},
         {},
         nullptr,
         "the benchmark library's status panel: the program installs no panel service, so a run "
         "shows none"},
        {"Find dialog", "", nullptr, {}, {}, nullptr, "no program's grid offers a Find command"},
        {"Property sheet",
         "",
         nullptr,
         {},
         {},
         nullptr,
         "a window of the flow-test host and snap-in"},
        {"Wizard", "", nullptr, {}, {}, nullptr, "a window of the flow-test host and snap-in"},
        {"Form", "", nullptr, {}, {}, nullptr, "the windowing layer's own sample form"},
    };
}

class EveryWindowTest : public BenchkitProgramTest {
protected:
    // The rows click on Ethernet, token ring, V.35, T1 and ATM port labels, so the chassis has to
    // offer all five. GoogleTest constructs the fixture before SetUp and the test body, so the
    // name is in place for both.
    EveryWindowTest() { chassisFile_ = "benchkit-families.chassis"; }
};

// GUI thread: the size of a window, laid out.
QSize sizeOf(const char* title) {
    // Delivers the queued layout requests first, so that a page just switched to is measured as
    // laid out. A window that is not on show gives the invalid size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* w = GuiDriver::window(title);
    return w == nullptr ? QSize() : w->size();
}

TEST_F(EveryWindowTest, EachWindowFitsTheScreenThroughAllItsPagesWithItsButtonsInSight) {
    const std::vector<WindowRow> rows = windowRows();
    std::set<std::string> inGallery;
    // The names are compared in both directions: a row whose window has left the gallery fails as
    // well as a window without a row. These are EXPECTs, so a mismatch is reported and the journey
    // still runs.
    for (const tbxui::qt::GalleryEntry& e : tbxui::qt::galleryEntries()) {
        inGallery.insert(e.window);
    }
    std::set<std::string> withRow;
    for (const WindowRow& row : rows) {
        withRow.insert(row.window);
        EXPECT_TRUE(inGallery.contains(row.window)) << "a row for no window: " << row.window;
    }
    for (const std::string& window : inGallery) {
        EXPECT_TRUE(withRow.contains(window)) << "no row for the window \"" << window << "\"";
    }

    // Gathered during the run and checked after it, so one faulty window does not keep the others
    // from being looked at.
    std::map<std::string, std::string> faults; // by window
    const int status = runProgram([&](GuiDriver& d) {
        AddAndConnect(d, emulatorPort());
        // Taken once, after the connection is made. Every later look at the main window is
        // compared with this size, so slow growth over several windows shows too.
        const QSize mainSize = d.ask([] { return sizeOf(kMainWindow); });
        // The size is added to the report even when only something out of sight is at fault, as in
        // "after 1 to M: 1300 x 700; ".
        const auto mainFault = [&](const std::string& after) {
            const std::string unseen = d.ask([] { return OutOfSight(kMainWindow, {}); });
            const QSize now = d.ask([] { return sizeOf(kMainWindow); });
            if (!unseen.empty() || now != mainSize) {
                faults["Benchwise main window"] += "after " + after + ": " + unseen +
                                                   std::to_string(now.width()) + " x " +
                                                   std::to_string(now.height()) + "; ";
            }
        };
        // The pair modes, each with its own frame.
        for (const int mode : {IDC_MAIN_OPTION12M, IDC_MAIN_OPTION121}) {
            d.click(kMainWindow, mode);
            d.waitUntil("the mode's frame", [mode] {
                const int list =
                    mode == IDC_MAIN_OPTION12M ? IDC_MAIN_LISTDEST2 : IDC_MAIN_LISTFROM;
                return GuiDriver::control(kMainWindow, list)->isVisible();
            });
            mainFault(mode == IDC_MAIN_OPTION12M ? "1 to M" : "1 to 1");
        }
        for (const WindowRow& row : rows) {
            if (row.neverMet != nullptr) {
                continue;
            }
            // The reference stays good while mainFault adds entries, since a std::map does not
            // move its elements. The lookup also creates an empty entry, which passes the check at
            // the end.
            std::string& fault = faults[row.window];
            // Looks before it measures, because the look delivers the queued layout requests and
            // promptSize does not. Capturing the row by reference is fine here: ask returns a
            // result, so its function has run before the row can change.
            const auto check = [&](const std::string& when, const QSize& size) {
                const std::string unseen =
                    row.title == nullptr
                        ? d.ask(promptUnseen)
                        : d.ask([&row] { return OutOfSight(row.title, row.buttons); });
                const QSize now = d.ask(
                    [&row] { return row.title == nullptr ? promptSize() : sizeOf(row.title); });
                if (!unseen.empty()) {
                    fault.append(when).append(": ").append(unseen);
                }
                // The first call passes an invalid size, which turns the comparison off. Later
                // ones report, for example, "view 2: 640 x 480 from 600 x 480; ".
                if (size.isValid() && now != size) {
                    fault += when + ": " + std::to_string(now.width()) + " x " +
                             std::to_string(now.height()) + " from " +
                             std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                             "; ";
                }
            };
            row.open(d);
            if (row.title == nullptr) {
                d.waitUntil("a prompt", [] { return ShownPrompt() != nullptr; });
            } else {
                d.waitForWindow(row.title);
            }
            // The measure for all the row's views, taken before the first switch. Comparing each
            // view with it, and not with the view before, keeps small steps from adding up unseen.
            const QSize opened =
                d.ask([&row] { return row.title == nullptr ? promptSize() : sizeOf(row.title); });
            check("opened", {});
            for (size_t i = 0; i < row.switches.size(); ++i) {
                row.switches[i](d);
                check("view " + std::to_string(i), opened);
            }
            row.close(d);
            if (row.title != nullptr) {
                d.waitWindowGone(row.title);
            }
            // Looked at only after the row's window has closed, as opening or closing it could
            // have moved or resized the main window.
            mainFault(row.window);
        }
        // The vendor typed for the message box row is still unsaved, so Exit asks again. "No" ends
        // the program without writing a configuration.
        d.chooseMenu(kMainWindow, "mnuFileExit");
        d.answerMessage("No");
        waitForEnd(d);
    });
    EXPECT_EQ(status, 0);
    // The entries of windows without faults are empty, so each failure names its window and lists
    // all that was seen there.
    for (const auto& [window, fault] : faults) {
        EXPECT_EQ(fault, "") << window;
    }
}

} // namespace
} // namespace benchgui::testing
