// Every dialog of the host and the snap-in, in the real program: a user opens it as the program
// offers it (a menu, a button, a grid's command or cell), and clicks each of its buttons on a
// dialog opened afresh: the buttons that end it close it with the values taken (which then show
// where the program shows them) or without them, those that lead on open their next window, and
// no dialog shows a second row of buttons. The dialogs are those the UI gallery lists for the
// host, the snap-in and the controls they show (`ui-gallery --list`): one that has no row here
// fails the test, as does a row of a dialog the gallery no longer has.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_steps.h"
#include "journey_test_setup.h"
#include "test_paths.h"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using journey::Driver;
using journey::Place;

using Steps = std::function<void(Driver&)>;
using Reading = std::function<QString(Driver&)>;

// What a click on a button does to its dialog.
enum class Effect {
    Closes, // the dialog's window goes
    Opens,  // a window of its own comes over the dialog, which stays
    Stays,  // the dialog stays, nothing comes over it
};

// Return instead of a click: it presses the dialog's default button.
const QString kReturn = QStringLiteral("(Return)");

struct Press {
    QString button; // as the button shows it (kReturn: the Return key)
    Effect effect;
    QString next = {};  // Opens: the title of the window it opens
    Steps before = {};  // what the user changes in the dialog first
    Reading after = {}; // what shows the effect, read once the click has done its part
    QString expected = {};
    Steps back = {}; // puts away what is left open (the next window, the dialog that stayed)
};

// A dialog: its name in the gallery, its window's title, how a user opens it from where its
// group's journey stands, the buttons it shows (in window order), and the presses. A shown
// button that acts inside the dialog only (a table's Resize, a list's Add) is named in `inside`:
// its own journeys and tests prove it.
struct DialogRow {
    const char* name;
    QString title;
    Steps open;
    QStringList shown;
    std::vector<Press> presses;
    QStringList inside = {};
};

// What a row's journey saw.
struct Seen {
    std::vector<std::string> shown;
    std::vector<std::string> readings;
    std::vector<bool> effects; // each press had its effect
    std::string failure;
};

std::vector<std::string> Texts(const QStringList& texts) {
    std::vector<std::string> out;
    for (const QString& text : texts) {
        out.push_back(text.toStdString());
    }
    return out;
}

// Closes what a failed step left open: the modal windows, by Escape, one after the other.
void PutAway(Driver& user) {
    constexpr int kMostWindows = 6;
    for (int i = 0; i < kMostWindows; ++i) {
        const QString modal = user.modalTitle();
        if (modal.isEmpty()) {
            return;
        }
        user.key({modal, {}}, Qt::Key_Escape);
    }
}

// A dialog without a caption is the active modal window (a place's empty window).
void WaitShown(Driver& user, const QString& title) {
    if (!title.isEmpty()) {
        user.findWindow(title);
        return;
    }
    user.waitUntil(QStringLiteral("a dialog without a caption"),
                   [] { return QApplication::activeModalWidget() != nullptr; });
}

void WaitGone(Driver& user, const QString& title) {
    if (!title.isEmpty()) {
        user.waitWindowGone(title);
        return;
    }
    user.waitUntil(QStringLiteral("the dialog without a caption to close"),
                   [] { return QApplication::activeModalWidget() == nullptr; });
}

bool PressOne(Driver& user, const DialogRow& row, const Press& press, Seen& seen) {
    if (press.before) {
        press.before(user);
    }
    if (press.button == kReturn) {
        user.key({row.title, {}}, Qt::Key_Return);
    } else {
        user.click({row.title, press.button});
    }
    bool done = true;
    switch (press.effect) {
    case Effect::Closes:
        WaitGone(user, row.title);
        break;
    case Effect::Opens:
        user.findWindow(press.next);
        break;
    case Effect::Stays:
        WaitShown(user, row.title);
        done = user.modalTitle() == row.title;
        break;
    }
    seen.readings.push_back(press.after ? press.after(user).toStdString() : std::string());
    if (press.back) {
        press.back(user);
    }
    return done;
}

void RunRows(Driver& user, const std::vector<DialogRow>& rows, std::map<std::string, Seen>& seen) {
    for (const DialogRow& row : rows) {
        Seen& mine = seen[row.name];
        try {
            for (const Press& press : row.presses) {
                row.open(user);
                WaitShown(user, row.title);
                if (mine.effects.empty()) {
                    const std::vector<QString> buttons = user.buttons(row.title);
                    mine.shown = Texts(QStringList(buttons.begin(), buttons.end()));
                }
                mine.effects.push_back(PressOne(user, row, press, mine));
            }
        } catch (const journey::StepFailed& failure) {
            mine.failure = failure.what();
            if (const std::optional<QString> message = user.messageBoxText()) {
                mine.failure += "; the message box says \"" + message->toStdString() + "\"";
            }
            PutAway(user);
        }
    }
}

// One row's checks; a failed assertion ends only this row's.
void CheckRow(const DialogRow& row, const std::map<std::string, Seen>& seen) {
    SCOPED_TRACE(row.name);
    const auto it = seen.find(row.name);
    ASSERT_NE(it, seen.end()) << "the journey did not reach it";
    const Seen& mine = it->second;
    EXPECT_EQ(mine.failure, "");
    EXPECT_EQ(mine.shown, Texts(row.shown));
    QStringList pressed = row.inside;
    for (const Press& press : row.presses) {
        pressed << press.button;
    }
    for (const QString& button : row.shown) {
        EXPECT_TRUE(pressed.contains(button)) << "no press of \"" << button.toStdString() << "\"";
    }
    ASSERT_EQ(mine.effects.size(), row.presses.size());
    for (size_t p = 0; p < row.presses.size(); ++p) {
        SCOPED_TRACE(row.presses[p].button.toStdString());
        EXPECT_TRUE(mine.effects[p]);
        EXPECT_EQ(mine.readings[p], row.presses[p].expected.toStdString());
    }
}

void CheckRows(const std::vector<DialogRow>& rows, const std::map<std::string, Seen>& seen) {
    for (const DialogRow& row : rows) {
        CheckRow(row, seen);
    }
}

// A group of rows: the chassis its program connects to (added in the connection dialog under
// the names "Emulator", "Second", ...), the demo profile opened or not, what the group sets up
// before its rows.
struct Group {
    std::vector<std::string> chassis{"flowtest.chassis"};
    bool demoProfile = false;
    std::function<void(Driver&)> prepare = {};
};

// The rows of a group, made once its chassis listen (their ports) in the installation's folder
// for the test's own files.
using RowsOf = std::function<std::vector<DialogRow>(const std::vector<uint16_t>& ports,
                                                    const fs::path& files)>;

// Runs a group's rows in one start of the program, then File > Exit without saving.
void RunGroup(const Group& group, const RowsOf& rowsOf) {
    std::vector<std::unique_ptr<journey::EmulatedChassis>> chassis;
    std::vector<uint16_t> ports;
    for (const std::string& file : group.chassis) {
        chassis.push_back(std::make_unique<journey::EmulatedChassis>(file));
        ASSERT_TRUE(chassis.back()->Started()) << file;
        ports.push_back(chassis.back()->Port());
    }
    const journey::Installation installation;
    const fs::path profile = installation.FilesDir() / "demo.flo";
    if (group.demoProfile) {
        ASSERT_TRUE(journey::WriteDemoProfile(profile));
    }
    const std::vector<DialogRow> rows = rowsOf(ports, installation.FilesDir());
    journey::Journey journey(installation);
    std::map<std::string, Seen> seen;
    const int status = journey.Run([&](Driver& user) {
        const QStringList names{QStringLiteral("Emulator"), QStringLiteral("Second")};
        for (size_t c = 0; c < ports.size(); ++c) {
            journey::AddChassisConnection(user, ports[c], names.value(qsizetype(c)));
        }
        journey::Connect(user, int(ports.size()));
        if (group.demoProfile) {
            journey::OpenProfile(user, profile);
        }
        if (group.prepare) {
            group.prepare(user);
        }
        RunRows(user, rows, seen);
        journey::QuitAnsweringNo(user);
    });
    EXPECT_EQ(status, 0);
    CheckRows(rows, seen);
}

// ---- Steps the rows share

Steps Menu(std::initializer_list<QString> path) {
    const std::vector<QString> entries(path);
    return [entries](Driver& user) {
        if (entries.size() == 2) {
            user.chooseMenuEntry({entries[0], entries[1]});
        } else {
            user.chooseMenuEntry({entries[0], entries[1], entries[2]});
        }
    };
}

Steps Click(const QString& window, const QString& control) {
    return [window, control](Driver& user) { user.click({window, control}); };
}

Steps Then(const Steps& first, const Steps& second) {
    return [first, second](Driver& user) {
        first(user);
        second(user);
    };
}

Steps Opened(const Steps& open, const QString& window) {
    return [open, window](Driver& user) {
        open(user);
        user.findWindow(window);
    };
}

// Closes the dialog of this title with its button, and waits for it to go.
Steps CloseWith(const QString& window, const QString& button) {
    return [window, button](Driver& user) {
        user.click({window, button});
        user.waitWindowGone(window);
    };
}

Steps TypeInto(const QString& window, const QString& control, const QString& text) {
    return [window, control, text](Driver& user) { user.typeInto({window, control}, text); };
}

// The text of a control of a dialog opened again (by `open`), which `close` then closes.
Reading Reopened(const Steps& open, const QString& window, const QString& control,
                 const Steps& close) {
    return [open, window, control, close](Driver& user) {
        open(user);
        QString shown = user.text({window, control});
        close(user);
        return shown;
    };
}

Steps Choose(const QString& window, const QString& control, const QString& item) {
    return [window, control, item](Driver& user) { user.chooseItem({window, control}, item); };
}

// The state of a check box of a dialog opened again.
Reading ReopenedCheck(const Steps& open, const QString& window, const QString& box,
                      const Steps& close) {
    return [open, window, box, close](Driver& user) {
        open(user);
        const bool checked = user.isChecked({window, box});
        close(user);
        return checked ? QStringLiteral("checked") : QStringLiteral("cleared");
    };
}

// Chooses the first item of a list, and ticks it in a check list (Space on the chosen item).
Steps ChooseFirst(const QString& window, const QString& list, bool tick = false) {
    return [window, list, tick](Driver& user) {
        const std::vector<QString> items = user.listRows({window, list});
        if (!items.empty()) {
            user.chooseItem({window, list}, items.front());
        }
        if (tick) {
            user.key({window, list}, Qt::Key_Space);
        }
    };
}
Steps TickFirst(const QString& window, const QString& list) {
    return ChooseFirst(window, list, true);
}

// What `read` reads once `open` has brought it up.
Reading After(const Steps& open, const Reading& read) {
    return [open, read](Driver& user) {
        open(user);
        return read(user);
    };
}

// The rows of a list, joined by " / ".
Reading ListRows(const Place& list) {
    return [list](Driver& user) {
        const std::vector<QString> rows = user.listRows(list);
        return QStringList(rows.begin(), rows.end()).join(QStringLiteral(" / "));
    };
}

const Place kFlowList{{}, QStringLiteral("ctl479")};

// The flows page with a flow chosen (the first by default), then one of its sheet's pages.
Steps FlowPage(const QString& page, int flow = 0) {
    return [page, flow](Driver& user) {
        user.tabTo(QStringLiteral("Rillways"));
        user.clickCell(kFlowList, flow, 0);
        user.tabTo(page);
    };
}

// ---- The presses

// A button that opens its next window; `back` closes it and the dialog.
Press Opens(const QString& button, const QString& next, Steps back) {
    return {button, Effect::Opens, next, {}, {}, {}, std::move(back)};
}
// A button that ends the dialog; `back` puts away what it leaves open.
Press Closes(const QString& button, Steps back = {}) {
    return {button, Effect::Closes, {}, {}, {}, {}, std::move(back)};
}
// A button that ends the dialog after the user's `change`, which `read` then finds taken (or, for
// Cancel, not taken) where the program shows it.
Press Ends(const QString& button, Steps change, Reading read, const QString& expected,
           Steps back = {}) {
    return {button,   Effect::Closes, {}, std::move(change), std::move(read),
            expected, std::move(back)};
}
// A button after which the dialog stays (Help: the program ships no help pages); `back` ends it.
Press Stays(const QString& button, Steps back) {
    return {button, Effect::Stays, {}, {}, {}, {}, std::move(back)};
}

// ---- The host's dialogs, with two chassis connected (the About box lists both)

const QString kConnections = QStringLiteral("Setup Tarnbox Connections");
const QString kIpConnection = QStringLiteral("IP Connection");
const QString kSerialConnection = QStringLiteral("Serial Connection");
const QString kAbout = QStringLiteral("About Rillway");
const QString kFirmware = QStringLiteral("About Firmware Versions");
const QString kCard = QStringLiteral("Card Properties");
const Place kConnectionList{kConnections, QStringLiteral("ctl1000")};
const QString kCalculator = QStringLiteral("Flow Rate Calculator");
const QString kStepValue = QStringLiteral("Step Value");
const Place kCalculatorTable{kCalculator, QStringLiteral("tbxui::qt::GridView")};
constexpr int kFrameSizeColumn = 1;

Steps TypeConnection(const QString& window, const QString& address, const QString& name) {
    return [window, address, name](Driver& user) {
        if (!address.isEmpty()) {
            user.typeInto({window, QStringLiteral("ctl1020")}, address);
        }
        user.typeInto({window, QStringLiteral("ctl1012")}, name);
    };
}

std::vector<DialogRow> HostRows(uint16_t first, uint16_t second) {
    const Steps connections = Menu({"Setup", "Chassis Connections..."});
    const Steps openConnections = Opened(connections, kConnections);
    const Steps addIp = Then(openConnections, Click(kConnections, "Add IP..."));
    const Steps addSerial = Then(openConnections, Click(kConnections, "Add Serial..."));
    const Steps cancelConnections = CloseWith(kConnections, "Cancel");
    const Reading listed = ListRows(kConnectionList);
    const Reading listedAgain = After(openConnections, listed);
    const QString chassis =
        QStringLiteral("IPV4 | 127.0.0.1 | %1 | Emulator / IPV4 | 127.0.0.1 | %2 | Second")
            .arg(first)
            .arg(second);
    const QString spare = chassis + " / IPV4 | 127.0.0.9 | 16385 | Spare";
    const Steps addSpare = Then(
        Click(kConnections, "Add IP..."),
        Then(TypeConnection(kIpConnection, "127.0.0.9", "Spare"), CloseWith(kIpConnection, "OK")));
    const Steps about = Menu({"Help", "About Rillway..."});
    const Steps calculator = Menu({"Tools", "Flow Rate Calculator"});
    const Steps exitCalculator = CloseWith(kCalculator, "Exit");
    const Reading secondFrameSize = [](Driver& user) {
        return user.cellText(kCalculatorTable, 2, kFrameSizeColumn);
    };
    const Steps closeAbout = CloseWith(kAbout, "OK");
    return {
        {"IP Connection",
         kIpConnection,
         addIp,
         {"OK", "Cancel"},
         {Ends("OK", TypeConnection(kIpConnection, "127.0.0.5", "Bench"), listed,
               chassis + " / IPV4 | 127.0.0.5 | 16385 | Bench", cancelConnections),
          Ends(kReturn, TypeConnection(kIpConnection, "127.0.0.6", "Rack"), listed,
               chassis + " / IPV4 | 127.0.0.6 | 16385 | Rack", cancelConnections),
          Ends("Cancel", TypeConnection(kIpConnection, "127.0.0.5", "Bench"), listed, chassis,
               cancelConnections)}},
        {"Serial Connection",
         kSerialConnection,
         addSerial,
         {"OK", "Cancel"},
         {Ends("OK", TypeConnection(kSerialConnection, {}, "Console"), listed,
               chassis + " / Com | COM-2 | 38400 | Console", cancelConnections),
          Ends("Cancel", TypeConnection(kSerialConnection, {}, "Console"), listed, chassis,
               cancelConnections)}},
        {"About Rillway",
         kAbout,
         about,
         {"Chassis...", "OK"},
         {Opens("Chassis...", kFirmware, Then(CloseWith(kFirmware, "OK"), closeAbout)),
          Closes("OK"), Closes(kReturn)}},
        {"About Firmware Versions",
         kFirmware,
         Then(Opened(about, kAbout), Click(kAbout, "Chassis...")),
         {"OK"},
         {Closes("OK", closeAbout)}},
        {"Card Properties",
         kCard,
         Then(Opened(about, kAbout),
              [](Driver& user) {
                  user.doubleClickCell({kAbout, "ctl1105"}, 1, 0);
              }),
         {"OK"},
         {Closes("OK", closeAbout)}},
        {"Flow Rate Calculator",
         kCalculator,
         calculator,
         {"Resize", "Calculate", "Save", "Load", "Clear all", "Exit"},
         {Opens("Save", QStringLiteral("Save As"),
                Then(CloseWith(QStringLiteral("Save As"), "Cancel"), exitCalculator)),
          Opens("Load", QStringLiteral("Open"),
                Then(CloseWith(QStringLiteral("Open"), "Cancel"), exitCalculator)),
          Closes("Exit")},
         {"Resize", "Calculate", "Clear all"}},
        // The table's first frame size 64, its Fill Increament over two rows asks the step.
        {"Step Value",
         kStepValue,
         Then(Opened(calculator, kCalculator),
              [](Driver& user) {
                  journey::TypeIntoCell(user, kCalculatorTable, 1, kFrameSizeColumn, "64");
                  user.clickCell(kCalculatorTable, 1, kFrameSizeColumn);
                  user.key(kCalculatorTable, Qt::Key_Down, Qt::ShiftModifier);
                  user.rightClickCell(kCalculatorTable, 2, kFrameSizeColumn);
                  user.choosePopupEntry(QStringLiteral("Fill Increament"));
              }),
         {"OK", "Cancel"},
         {Ends("Cancel", TypeInto(kStepValue, "ctl1004", "10"), secondFrameSize, "",
               exitCalculator),
          Ends("OK", TypeInto(kStepValue, "ctl1004", "10"), secondFrameSize, "74",
               exitCalculator)}},
        // Last: its OK keeps a third connection in the list for good.
        {"Setup Tarnbox Connections (rillwy)",
         kConnections,
         connections,
         {"Add Serial...", "Add IP...", "Delete...", "Modify...", "Move Up", "Move Down", "OK",
          "Cancel"},
         {Opens("Add IP...", kIpConnection,
                Then(CloseWith(kIpConnection, "Cancel"), cancelConnections)),
          Opens("Add Serial...", kSerialConnection,
                Then(CloseWith(kSerialConnection, "Cancel"), cancelConnections)),
          Ends("Cancel", addSpare, listedAgain, chassis, cancelConnections),
          Ends("OK", addSpare, listedAgain, spare, cancelConnections)},
         {"Delete...", "Modify...", "Move Up", "Move Down"}},
    };
}

// ---- The results view's dialogs, after Frame Loss on the demo profile, on its Detail page

const Place kDetailGrid{{}, QStringLiteral("tbxui::qt::GridView")};
const Place kResultTitle{{}, QStringLiteral("ctl1022")};
const QString kFilter = QStringLiteral("Detail page filter");
const QString kGoTo = QStringLiteral("Go To");
const QString kExport = QStringLiteral("Export test results to ...");
constexpr int kExportedFiles = 10; // chart, summary, detail, port detail, stray frames, ...

Steps DetailCommand(const QString& entry) {
    return [entry](Driver& user) {
        user.rightClickCell(kDetailGrid, 1, 1);
        user.choosePopupEntry(entry);
    };
}

std::vector<DialogRow> ResultRows(const fs::path& folder) {
    // The Name column's value F1 ticked (Space on the chosen name).
    const Steps onlyF1 = [](Driver& user) {
        user.chooseItem({kFilter, QStringLiteral("ctl1052")}, QStringLiteral("Name"));
        user.chooseItem({kFilter, QStringLiteral("ctl1053")}, QStringLiteral("F1"));
        user.key({kFilter, QStringLiteral("ctl1053")}, Qt::Key_Space);
    };
    const Reading title = [](Driver& user) { return user.text(kResultTitle); };
    const Reading exported = [folder](Driver& user) {
        user.waitForCommandEnd(QStringLiteral("the export")); // it writes once the window has gone

        return fs::exists(folder / "Frame Loss_Summary.csv") ? QStringLiteral("written")
                                                             : QStringLiteral("none");
    };
    QStringList exportButtons;
    for (int i = 0; i < kExportedFiles; ++i) {
        exportButtons << QStringLiteral("...");
    }
    exportButtons << QStringLiteral("OK") << QStringLiteral("Change All Paths")
                  << QStringLiteral("Cancel");
    const Steps exportResults = Click({}, QStringLiteral("Export Results on Display"));
    return {
        {"Detail page filter",
         kFilter,
         DetailCommand(QStringLiteral("Filter")),
         {"Update SQL", "OK", "Cancel"},
         {Ends("Cancel", onlyF1, title, "Frame Loss (%)"),
          Ends("OK", onlyF1, title, "Frame Loss (%) -Filtered by Name",
               DetailCommand(QStringLiteral("Clear_All_Filters")))},
         {"Update SQL"}},
        {"Go To",
         kGoTo,
         [](Driver& user) {
             user.click({{}, QStringLiteral("ctl1045")}); // Find
             user.choosePopupEntry(QStringLiteral("Go to Page #"));
         },
         {"OK", "Cancel"},
         {Closes("OK"), Closes("Cancel")}},
        // Cancel first: OK writes the files.
        {"Export test results to ...",
         kExport,
         exportResults,
         exportButtons,
         {Opens("...", QStringLiteral("Save As"),
                Then(CloseWith(QStringLiteral("Save As"), "Cancel"), CloseWith(kExport, "Cancel"))),
          Ends("Cancel", {}, exported, "none"), Ends("OK", {}, exported, "written")},
         {"Change All Paths"}},
    };
}

TEST(DialogButtons, TheResultsViewsDialogsAfterFrameLoss) {
    const Group afterFrameLoss{.demoProfile = true, .prepare = [](Driver& user) {
                                   journey::RunTest(user, QStringLiteral("3 Frame Loss"));
                                   user.tabTo(QStringLiteral("Detail"));
                               }};
    RunGroup(afterFrameLoss, [](const auto&, const fs::path& files) { return ResultRows(files); });
}

// ---- The network pages' dialogs, on a fresh profile of the flow-test chassis

const Place kPageGrid{{}, QStringLiteral("ctl201")};
constexpr int kFirstRow = 1;
constexpr int kPortColumn = 1;
constexpr int kAddressColumn = 3; // IPv4: Network; IPv6: Interface IP Address
constexpr int kIpv4VlanColumn = 7;
constexpr int kIpv6VlanColumn = 6;

Steps Page(const QString& page) {
    return [page](Driver& user) { user.tabTo(page); };
}

Steps CellCommand(int row, int column, const QString& entry) {
    return [row, column, entry](Driver& user) {
        user.rightClickCell(kPageGrid, row, column);
        user.choosePopupEntry(entry);
    };
}

Steps ClickCells(const std::vector<std::pair<int, int>>& cells) {
    return [cells](Driver& user) {
        for (const auto& [row, column] : cells) {
            user.clickCell(kPageGrid, row, column);
        }
    };
}

// The VLAN check of the first port's first network on both network pages, so that its VLAN IDs
// can be edited.
void FirstPortVlanOn(Driver& user) {
    user.tabTo(QStringLiteral("IPv4 Networks"));
    user.clickCell(kPageGrid, kFirstRow, kIpv4VlanColumn);
    user.tabTo(QStringLiteral("IPv6"));
    user.clickCell(kPageGrid, kFirstRow, kIpv6VlanColumn);
}

// The first port's networks after the first: the address of the last one, its row expanded and
// collapsed again; "none" while the port has only its own (Expand greyed).
Reading AddedNetworks(int networks) {
    return [networks](Driver& user) {
        user.rightClickCell(kPageGrid, kFirstRow, kPortColumn);
        const std::vector<QString> entries = user.popupEntries();
        if (std::ranges::find(entries, QStringLiteral("Expand")) == entries.end()) {
            user.choosePopupEntry(QStringLiteral("Collapse All"));
            return QStringLiteral("none");
        }
        user.choosePopupEntry(QStringLiteral("Expand"));
        QString last = user.cellText(kPageGrid, kFirstRow + networks, kAddressColumn);
        user.rightClickCell(kPageGrid, kFirstRow, kPortColumn);
        user.choosePopupEntry(QStringLiteral("Collapse"));
        return last;
    };
}

std::vector<DialogRow> NetworkRows() {
    const QString wizard = QStringLiteral("Network Wizard");
    const QString ipv6Wizard = QStringLiteral("IPv6 Network Wizard");
    const QString ipv4Ids = QStringLiteral("IPv4 VLAN ID Editor");
    const QString ipv6Ids = QStringLiteral("IPv6 VLAN ID Editor");
    const QString idWizard = QStringLiteral("Multiple VLAN ID Wizard");
    const QString fill = QStringLiteral("Fill Pattern");
    const Steps ipv4 = Page(QStringLiteral("IPv4 Networks"));
    const Steps ipv6 = Page(QStringLiteral("IPv6"));
    const Steps openWizard = Then(ipv4, CellCommand(kFirstRow, kPortColumn, "Network Wizard ..."));
    const Steps openIpv6Wizard =
        Then(ipv6, CellCommand(kFirstRow, kPortColumn, "Network Wizard ..."));
    // The first port's VLAN IDs open with their cell's button (the journey switched its VLAN on).
    const Steps openIpv4Ids = Then(ipv4, ClickCells({{kFirstRow, kIpv4VlanColumn + 1}}));
    const Steps openIpv6Ids = Then(ipv6, ClickCells({{kFirstRow, kIpv6VlanColumn + 1}}));
    const Place ipv4IdList{ipv4Ids, QStringLiteral("ctl697")};
    const Steps tenAndEleven =
        Then(TypeInto(idWizard, "ctl1090", "10"), TypeInto(idWizard, "ctl1091", "2"));
    // The first two interface addresses selected, their Fill Increment asks the pattern.
    const Steps openFill = Then(ipv6, [](Driver& user) {
        user.clickCell(kPageGrid, kFirstRow, kAddressColumn);
        user.key(kPageGrid, Qt::Key_Down, Qt::ShiftModifier);
        user.rightClickCell(kPageGrid, kFirstRow + 1, kAddressColumn);
        user.choosePopupEntry(QStringLiteral("Fill Increment"));
    });
    const Reading secondInterface = [](Driver& user) {
        return user.cellText(kPageGrid, kFirstRow + 1, kAddressColumn);
    };
    return {
        {"Network Wizard",
         wizard,
         openWizard,
         {"OK", "Cancel"},
         {Ends("Cancel", {}, AddedNetworks(1), "none"),
          Ends("OK", {}, AddedNetworks(1), "010.000.001.000"),
          Ends(kReturn, {}, AddedNetworks(2), "010.000.002.000")}},
        {"IPv6 Network Wizard",
         ipv6Wizard,
         openIpv6Wizard,
         {"OK", "Cancel"},
         {Ends("Cancel", {}, AddedNetworks(1), "0:0:0:0:0:0:C055:202"),
          Ends("OK", {}, AddedNetworks(1), "A00:0:0:1:0:0:0:2"),
          Ends(kReturn, {}, AddedNetworks(2), "A00:0:0:2:0:0:0:2")}},
        {"Fill Pattern",
         fill,
         openFill,
         {"OK", "Cancel"},
         {Ends("Cancel", {}, secondInterface, "0:0:0:0:0:0:C055:202"),
          Ends("OK", {}, secondInterface, "0:0:0:0:0:0:C055:203")}},
        {"IPv4 VLAN ID Editor",
         ipv4Ids,
         openIpv4Ids,
         {"Add", "Delete", "OK", "Cancel"},
         {Opens("Add", idWizard, Then(CloseWith(idWizard, "Cancel"), CloseWith(ipv4Ids, "Cancel"))),
          Ends("Cancel", Then(Click(ipv4Ids, "Add"), Then(tenAndEleven, CloseWith(idWizard, "OK"))),
               After(openIpv4Ids, ListRows(ipv4IdList)), "1", CloseWith(ipv4Ids, "Cancel")),
          Ends("OK", Then(Click(ipv4Ids, "Add"), Then(tenAndEleven, CloseWith(idWizard, "OK"))),
               After(openIpv4Ids, ListRows(ipv4IdList)), "1 / 10 / 11",
               CloseWith(ipv4Ids, "Cancel"))},
         {"Delete"}},
        {"Multiple VLAN ID Wizard",
         idWizard,
         Then(Opened(openIpv4Ids, ipv4Ids), Click(ipv4Ids, "Add")),
         {"OK", "Cancel"},
         {Ends("Cancel", TypeInto(idWizard, "ctl1090", "20"), ListRows(ipv4IdList), "1 / 10 / 11",
               CloseWith(ipv4Ids, "Cancel")),
          Ends("OK", TypeInto(idWizard, "ctl1090", "20"), ListRows(ipv4IdList), "1 / 10 / 11 / 20",
               CloseWith(ipv4Ids, "Cancel"))}},
        {"IPv6 VLAN ID Editor",
         ipv6Ids,
         openIpv6Ids,
         {"Add", "Delete", "OK", "Cancel"},
         {Opens("Add", idWizard, Then(CloseWith(idWizard, "Cancel"), CloseWith(ipv6Ids, "Cancel"))),
          Closes("Cancel"), Closes("OK")},
         {"Delete"}},
    };
}

// The Multicast page's dialogs (its wizard makes the first group) and the MPLS LSP page's path
// dialogs, from their grids' cells.
std::vector<DialogRow> MulticastAndPathRows() {
    const QString wizard = QStringLiteral("IP Multicast Wizard");
    const QString vlan = QStringLiteral("VLAN for Multicast Group");
    const QString properties = QStringLiteral("Global Multicast Properties");
    const QString tspec = QStringLiteral("Setup TSpec");
    const QString session = QStringLiteral("Session Attribute");
    const QString hops = QStringLiteral("Setup Hop");
    constexpr int kHeadingRow = 0;
    constexpr int kGroupColumn = 0;
    constexpr int kTSpecColumn = 5;
    constexpr int kRouteColumn = 6;
    constexpr int kSessionColumn = 7;
    const Steps multicast = Page(QStringLiteral("Multicast"));
    const Steps openWizard =
        Then(multicast, CellCommand(kHeadingRow, kGroupColumn, "IP Multicast Wizard ..."));
    const Steps openVlan = Then(multicast, CellCommand(kFirstRow, kGroupColumn, "Add VLAN"));
    const Steps openProperties =
        Then(multicast, CellCommand(kHeadingRow, kGroupColumn, "Global Multicast Properties"));
    const Reading rows = [](Driver& user) { return QString::number(user.rowCount(kPageGrid)); };
    const Steps paths = Page(QStringLiteral("MPLS LSP"));
    const Steps openTSpec = Then(paths, ClickCells({{kFirstRow, kTSpecColumn}}));
    const Steps openSession = Then(paths, ClickCells({{kFirstRow, kSessionColumn}}));
    const Steps openHops = Then(paths, ClickCells({{kFirstRow, kRouteColumn}}));
    return {
        {"IP Multicast Wizard",
         wizard,
         openWizard,
         {"OK", "Cancel"},
         {Ends("Cancel", TickFirst(wizard, "ctl479"), rows, "0"),
          Ends("OK", TickFirst(wizard, "ctl479"), rows, "1")}},
        {"VLAN for Multicast Group",
         vlan,
         openVlan,
         {"OK", "Cancel"},
         {Ends("Cancel", ChooseFirst(vlan, "ctl479"), rows, "1"),
          Ends("OK", ChooseFirst(vlan, "ctl479"), rows, "3")}},
        {"Global Multicast Properties",
         properties,
         openProperties,
         {"OK", "Cancel"},
         {Ends("Cancel", TypeInto(properties, "ctl653", "2"),
               Reopened(openProperties, properties, "ctl653", CloseWith(properties, "Cancel")),
               "0"),
          Ends("OK", TypeInto(properties, "ctl653", "2"),
               Reopened(openProperties, properties, "ctl653", CloseWith(properties, "Cancel")),
               "2")}},
        {"Setup TSpec",
         tspec,
         openTSpec,
         {"Default", "OK", "Cancel"},
         {Ends("Cancel", TypeInto(tspec, "ctl451", "2000"),
               Reopened(openTSpec, tspec, "ctl451", CloseWith(tspec, "Cancel")), "1000"),
          Ends("OK", TypeInto(tspec, "ctl451", "2000"),
               Reopened(openTSpec, tspec, "ctl451", CloseWith(tspec, "Cancel")), "2000")},
         {"Default"}},
        {"Session Attribute",
         session,
         openSession,
         {"OK", "Cancel"},
         {Ends("Cancel", Choose(session, "ctl558", "3"),
               Reopened(openSession, session, "ctl558", CloseWith(session, "Cancel")),
               "7 (Lowest Priority)"),
          Ends("OK", Choose(session, "ctl558", "3"),
               Reopened(openSession, session, "ctl558", CloseWith(session, "Cancel")), "3")}},
        {"Setup Hop",
         hops,
         openHops,
         {"OK", "Cancel"},
         {Ends("Cancel", Click(hops, "ctl573"),
               ReopenedCheck(openHops, hops, "ctl573", CloseWith(hops, "Cancel")), "cleared"),
          Ends("OK", Click(hops, "ctl573"),
               ReopenedCheck(openHops, hops, "ctl573", CloseWith(hops, "Cancel")), "checked")}},
    };
}

// ---- The dialogs of the flows on the first port's networks: the question before a network that
// both flows use goes, and the route address editor of the first flow made IPv6

const Place kHeaderList{{}, QStringLiteral("ctl7409")};     // the IPv6 Ext Headers page's "List :"
const Place kRouteAddresses{{}, QStringLiteral("ctl7428")}; // its Routing header's "Addresses :"

// Types the text into the cell as a user does (digits, letters and the separators of an
// address): the first key starts the cell's editor, Return ends it.
void TypeAddressIntoCell(Driver& user, const Place& grid, int row, int column,
                         const QString& text) {
    user.clickCell(grid, row, column);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const int key = c.isDigit()    ? Qt::Key_0 + c.digitValue()
                        : c.isLetter() ? Qt::Key_A + (c.toLower().unicode() - u'a')
                                       : int(c.unicode()); // ':' and '.' are their own keys
        user.key(i == 0 ? grid : Place{}, key);
    }
    user.key({}, Qt::Key_Return);
}

// Both flows sent from the first port with a source address in its first added network (a new
// host address each time, so that the IP page takes it as a change), then that network's row
// deleted: the question names the first flow.
Steps DeleteTheFlowsNetwork() {
    auto host = std::make_shared<int>(0);
    return [host](Driver& user) {
        const QString source = QString::number(++*host);
        for (int flow = 0; flow < 2; ++flow) {
            FlowPage(QStringLiteral("IP"), flow)(user);
            const QStringList octets{"10", "0", "1", source};
            for (int f = 0; f < octets.size(); ++f) {
                user.typeInto({{}, QStringLiteral("f%1").arg(f)}, octets[f]);
            }
            user.tabTo(QStringLiteral("Traffic")); // leaving the page stores the address
        }
        user.tabTo(QStringLiteral("IPv4 Networks"));
        user.rightClickCell(kPageGrid, kFirstRow, kPortColumn);
        user.choosePopupEntry(QStringLiteral("Expand"));
        user.rightClickCell(kPageGrid, kFirstRow + 1, kPortColumn);
        user.choosePopupEntry(QStringLiteral("Delete Networks"));
    };
}

// The first flow sent between the Delta-400A's first two ports (a card that sends extension
// headers, the first port's IPv6 switched on on the Cards page) and made IPv6 on its Traffic
// page (once), given a Routing header on its IPv6 Ext Headers page (once), whose Edit ... opens
// the route address editor.
Steps EditRouteAddresses() {
    constexpr int kIpv6Row = 9;     // the Cards page's row of Delta-400A 2A1
    constexpr int kIpv6Column = 11; // its IPv6 "Enabled"
    const Place ipv6Flow{{}, QStringLiteral("IPv6 flow")};
    return [ipv6Flow](Driver& user) {
        FlowPage(QStringLiteral("Traffic"))(user);
        if (!user.isChecked(ipv6Flow)) {
            user.tabTo(QStringLiteral("Cards"));
            user.clickCell(journey::kCardsGrid, kIpv6Row, kIpv6Column);
            FlowPage(QStringLiteral("Traffic"))(user);
            journey::GiveFlowPorts(user, QStringLiteral("Delta-400A 2A1"),
                                   QStringLiteral("Delta-400A 2A2"));
            user.click(ipv6Flow);
        }
        user.tabTo(QStringLiteral("IPv6 Ext Headers"));
        const std::vector<QString> headers = user.listRows(kHeaderList);
        if (std::ranges::find(headers, QStringLiteral("Routing")) == headers.end()) {
            user.chooseItem({{}, QStringLiteral("ctl7403")}, QStringLiteral("Routing"));
            user.click({{}, QStringLiteral("Add >>")});
        }
        user.click({{}, QStringLiteral("Edit ...")});
    };
}

std::vector<DialogRow> FlowNetworkRows() {
    const QString question = QStringLiteral("Rillway");
    const QString routes = QStringLiteral("Route Address Editor");
    const Place questionText{question, QStringLiteral("ctl602")};
    const QString secondFlowAsked = QStringLiteral(
        "Subnet is used in flow \"Flow 2\".\nDeleting it will force the flow to use default "
        "network.\n\nContinue?");
    // Yes goes on: the same question comes for the second flow, which No then ends.
    const Reading askedNext = [questionText, secondFlowAsked](Driver& user) {
        user.waitForText(questionText, secondFlowAsked);
        return user.text(questionText);
    };
    // A new Routing header holds one address.
    const QString defaultRoute = QStringLiteral("2000:0000:0000:0000:0000:0000:0000:0001");
    const Steps typeRoute = [routes](Driver& user) {
        TypeAddressIntoCell(user, {routes, QStringLiteral("tbxui::qt::GridView")}, kFirstRow, 1,
                            QStringLiteral("2001::5"));
    };
    return {
        // No ends the removal at once; Yes To All answers the second flow too.
        {"Rillway (Yes, No, Yes To All)",
         question,
         DeleteTheFlowsNetwork(),
         {"Yes", "No", "Yes To All"},
         {Ends("No", {}, AddedNetworks(1), "010.000.001.000"),
          Press{
              "Yes", Effect::Stays, {}, {}, askedNext, secondFlowAsked, CloseWith(question, "No")},
          Ends("Yes To All", {}, AddedNetworks(1), "010.000.002.000")}},
        {"Route Address Editor",
         routes,
         EditRouteAddresses(),
         {"OK", "Cancel"},
         {Ends("Cancel", typeRoute, ListRows(kRouteAddresses), defaultRoute),
          Ends("OK", typeRoute, ListRows(kRouteAddresses),
               "2001:0000:0000:0000:0000:0000:0000:0005")}},
    };
}

// The first port's VLAN switched on (FirstPortVlanOn), and two flows from it to the second port.
void PrepareNetworkPages(Driver& user) {
    constexpr int kPortNameColumn = 0; // the Cards page's
    FirstPortVlanOn(user);
    user.tabTo(QStringLiteral("Cards"));
    const QString first = user.cellText(journey::kCardsGrid, kFirstRow, kPortNameColumn);
    const QString second = user.cellText(journey::kCardsGrid, kFirstRow + 1, kPortNameColumn);
    for (int flow = 0; flow < 2; ++flow) {
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, first, second);
    }
}

TEST(DialogButtons, TheNetworkPagesDialogs) {
    RunGroup({.prepare = PrepareNetworkPages}, [](const auto&, const auto&) {
        std::vector<DialogRow> rows = NetworkRows();
        std::ranges::move(MulticastAndPathRows(), std::back_inserter(rows));
        std::ranges::move(FlowNetworkRows(), std::back_inserter(rows));
        return rows;
    });
}

// ---- The set-up sheet's dialogs on the demo profile (flows F1 and F2 in group G1)

const Place kGroupList{{}, QStringLiteral("ctl202")};
constexpr int kStackingFlow = 2; // the third flow, which the journey adds
const QString kLoadsTable = QStringLiteral("Custom Test Loads Per Port (% Utilization)");
const QString kRatesTable = QStringLiteral("Custom Loads Per Flow");
const QString kFrameSizesTable = QStringLiteral("Custom Frame Sizes Per Flow (bytes with CRC)");
const QString kFrameSizesList = QStringLiteral("Custom Frame Sizes (all ports)");
const QString kFramesTable = QStringLiteral("Custom Frames Table");
const QString kRandomIfg = QStringLiteral("True Random (R) Rate Range");
const QString kRandomSizes = QStringLiteral("Random Frame Sizes (with CRC)");

Steps TestIterations() {
    return [](Driver& user) {
        user.tabTo(QStringLiteral("Test Setup"));
        user.tabTo(QStringLiteral("Test Iterations"));
    };
}

// A button of the Test Iterations page, after the choice that enables it.
Steps IterationsButton(const QString& choice, const QString& button) {
    return Then(TestIterations(), [choice, button](Driver& user) {
        if (!choice.isEmpty()) {
            user.setChecked({{}, choice}, true);
        }
        user.click({{}, button});
    });
}

// The custom frames table with a header template chosen, whose Add asks the template's fields.
Steps AddFromTemplate(const QString& templateChoice) {
    return Then(IterationsButton({}, kFramesTable), [templateChoice](Driver& user) {
        user.findWindow(kFramesTable);
        user.setChecked({kFramesTable, templateChoice}, true);
        user.click({kFramesTable, QStringLiteral("Add")});
    });
}

Reading FlowCount() {
    return [](Driver& user) { return QString::number(user.listRows(kFlowList).size()); };
}

std::vector<DialogRow> FlowRows() {
    const QString copyFlow = QStringLiteral("Copy Flow");
    const QString random = kRandomSizes;
    const QString subnet = QStringLiteral("Subnet Error");
    const QString stack = QStringLiteral("VLAN Stack Editor");
    const Steps openCopy = Then(FlowPage(QStringLiteral("Traffic")), Click({}, "Copy Flow..."));
    // OK asks "Copy the selected flow?" first.
    const Reading copied = After(
        [](Driver& user) {
            user.answerMessageBox(QStringLiteral("Yes"));
            user.waitForCommandEnd(QStringLiteral("the copy"));
        },
        FlowCount());
    const Steps openRandom = [](Driver& user) {
        user.tabTo(QStringLiteral("Rillways"));
        user.clickCell(kFlowList, 0, 0);
        user.key(kFlowList, Qt::Key_Down, Qt::ShiftModifier);
        user.rightClickCell(kFlowList, 1, 0);
        user.choosePopupEntry(QStringLiteral("Frame Length"));
        user.choosePopupEntry(QStringLiteral("Fill Random"));
    };
    // A source address outside the port's networks, then another page: the check asks.
    const Steps openSubnet = Then(FlowPage(QStringLiteral("IP")), [](Driver& user) {
        const QStringList octets{"172", "16", "1", "7"};
        for (int f = 0; f < octets.size(); ++f) {
            user.typeInto({{}, QStringLiteral("f%1").arg(f)}, octets[f]);
        }
        user.clickTab(QStringLiteral("UDP")); // the page is left only once its check has asked
    });
    // The third flow (on a card that stacks VLAN tags) sent with VLAN ID 1 of its port's network
    // (whose VLAN the journey switched on), stacked.
    const Steps openStack = Then(FlowPage(QStringLiteral("VLAN"), kStackingFlow), [](Driver& user) {
        user.chooseItem({{}, QStringLiteral("ctl6802")}, QStringLiteral("1"));
        // Checking the stacking box opens the editor; once stacked, its button does.
        const Place stacking{{}, QStringLiteral("ctl6808")};
        if (user.isChecked(stacking)) {
            user.click({{}, QStringLiteral("Editor")});
        } else {
            user.click(stacking);
        }
    });
    return {
        // First: Copy Flow adds a flow.
        {"VLAN Stack Editor", stack, openStack, {"OK", "Cancel"}, {Closes("Cancel"), Closes("OK")}},
        {"Copy Flow",
         copyFlow,
         openCopy,
         {"OK", "Cancel"},
         {Ends("Cancel", {}, FlowCount(), "3"), Ends("OK", {}, copied, "4")}},
        {"Random Frame Sizes (with CRC)",
         random,
         openRandom,
         {"OK", "Cancel"},
         {Closes("Cancel"), Closes("OK")}},
        {"Subnet Error", subnet, openSubnet, {"OK"}, {Closes("OK")}},
    };
}

std::vector<DialogRow> TestSetupRows() {
    const QString conversion = QStringLiteral("Display Rate Conversion");
    const QString copyFrame = QStringLiteral("Copy Custom Frame");
    const Steps openLoads = IterationsButton(QStringLiteral("Custom (per port)"),
                                             QStringLiteral("Custom Loads Per Port Table"));
    const Steps openRates = IterationsButton({}, QStringLiteral("Custom Loads Per Flow Table"));
    // The frame sizes iterate (the check box without text), from the per-flow table.
    const Steps openFrameSizes = Then(TestIterations(), [](Driver& user) {
        if (!user.isChecked({{}, QStringLiteral("ctl5277")})) {
            user.key({{}, QStringLiteral("ctl5277")}, Qt::Key_Space);
        }
        user.setChecked({{}, QStringLiteral("Custom frame sizes (per flow)")}, true);
        user.click({{}, QStringLiteral("Custom Frame Sizes Table")});
    });
    const Steps openFrameSizesList = Then(TestIterations(), [](Driver& user) {
        if (!user.isChecked({{}, QStringLiteral("ctl5277")})) {
            user.key({{}, QStringLiteral("ctl5277")}, Qt::Key_Space);
        }
        user.setChecked({{}, QStringLiteral("Custom (all flows, with CRC)")}, true);
        user.click({{}, QStringLiteral("Custom Frame Sizes List")});
    });
    const Steps openFrames = IterationsButton({}, kFramesTable);
    const Place ratesGrid{kRatesTable, QStringLiteral("ctl552")};
    // The first sequence given a rate, its unit changed from % to Mbps: the conversion is asked.
    const Steps openConversion = Then(Opened(openRates, kRatesTable), [ratesGrid](Driver& user) {
        journey::TypeIntoCell(user, ratesGrid, journey::kFirstIterationRow, 1, "50");
        user.chooseCellItem(ratesGrid, 1, 1, QStringLiteral("Mbps"));
    });
    // The first frame copied: Paste asks how many copies.
    const Steps copyFirstFrame = [](Driver& user) {
        user.clickCell({kFramesTable, QStringLiteral("tbxui::qt::GridView")}, 1, 1);
        user.click({kFramesTable, QStringLiteral("Copy")});
    };
    const Steps openCopyFrame =
        Then(Then(Opened(openFrames, kFramesTable), copyFirstFrame), Click(kFramesTable, "Paste"));
    const Steps closeFrames = CloseWith(kFramesTable, "OK");
    const QString ethernet = QStringLiteral("SETUP : Ethernet Protocol Header");
    const QString llcSnap = QStringLiteral("SETUP : LLC-SNAP Header");
    const QString ppp = QStringLiteral("SETUP : PPP (Point to Point Protocol) Header");
    return {
        {"Custom Test Loads Per Port (% Utilization)",
         kLoadsTable,
         openLoads,
         {"Resize", "Set Default", "OK", "Cancel"},
         {Opens("Set Default", kRandomIfg,
                Then(CloseWith(kRandomIfg, "Cancel"), CloseWith(kLoadsTable, "Cancel"))),
          Closes("Cancel"), Closes("OK")},
         {"Resize"}},
        {"Random IFG Setup", // its True Random (R) Rate Range
         kRandomIfg,
         Then(Opened(openLoads, kLoadsTable), Click(kLoadsTable, "Set Default")),
         {"OK", "Cancel"},
         {Closes("Cancel", CloseWith(kLoadsTable, "Cancel")),
          Closes("OK", CloseWith(kLoadsTable, "Cancel"))}},
        {"Custom Loads Per Flow",
         kRatesTable,
         openRates,
         {"Resize", "OK", "Cancel"},
         {Closes("Cancel"), Closes("OK")},
         {"Resize"}},
        {"Display Rate Conversion",
         conversion,
         openConversion,
         {"OK"},
         {Closes("OK", CloseWith(kRatesTable, "Cancel"))}},
        {"Custom Frame Sizes Per Flow (bytes with CRC)",
         kFrameSizesTable,
         openFrameSizes,
         {"Resize", "Set Default", "OK", "Cancel"},
         {Opens("Set Default", kRandomSizes,
                Then(CloseWith(kRandomSizes, "Cancel"), CloseWith(kFrameSizesTable, "Cancel"))),
          Closes("Cancel"), Closes("OK")},
         {"Resize"}},
        {"Custom Frame Sizes (all ports)",
         kFrameSizesList,
         openFrameSizesList,
         {"Add", "Default", "Remove", "Move Down", "Move Up", "Descending", "Ascending", "Close"},
         {Closes("Close")},
         {"Add", "Default", "Remove", "Move Down", "Move Up", "Descending", "Ascending"}},
        {"SETUP : Ethernet Protocol Header",
         ethernet,
         AddFromTemplate(QStringLiteral("Ethernet")),
         {"Default", "OK", "Cancel"},
         {Closes("Cancel", closeFrames), Closes("OK", closeFrames)},
         {"Default"}},
        {"SETUP : LLC-SNAP Header",
         llcSnap,
         AddFromTemplate(QStringLiteral("LLC-SNAP")),
         {"Default", "OK", "Cancel"},
         {Closes("Cancel", closeFrames), Closes("OK", closeFrames)},
         {"Default"}},
        {"SETUP : PPP (Point to Point Protocol) Header",
         ppp,
         AddFromTemplate(QStringLiteral("POS")),
         {"Default", "OK", "Cancel"},
         {Closes("Cancel", closeFrames), Closes("OK", closeFrames)},
         {"Default"}},
        // The table holds the frames the templates made by now.
        {"Custom Frames Table",
         kFramesTable,
         openFrames,
         {"Add", "Delete", "Copy", "Paste", "OK"},
         {{"Add",
           Effect::Opens,
           ethernet,
           [](Driver& user) {
               user.setChecked({kFramesTable, QStringLiteral("Ethernet")}, true);
           },
           {},
           {},
           Then(CloseWith(ethernet, "Cancel"), closeFrames)},
          {"Paste",
           Effect::Opens,
           copyFrame,
           copyFirstFrame,
           {},
           {},
           Then(CloseWith(copyFrame, "Cancel"), closeFrames)},
          Closes("OK")},
         {"Delete", "Copy"}},
        {"Copy Custom Frame",
         copyFrame,
         openCopyFrame,
         {"OK", "Cancel"},
         {Closes("Cancel", closeFrames), Closes("OK", closeFrames)}},
    };
}

std::vector<DialogRow> GroupRows() {
    const QString imix = QStringLiteral("IMIX Editor");
    const QString cosPort = QStringLiteral("CoS Wizard - Port");
    const QString cosVlan = QStringLiteral("CoS Wizard - VLAN");
    const QString cosRate = QStringLiteral("CoS Wizard - Rate");
    const QString steps = QStringLiteral("Rate % of Port Load Increment");
    const QString pon = QStringLiteral("PON Wizard - Flow Group");
    const QString ponRates = QStringLiteral("PON Wizard - Asymmetric Throuput");
    const QString deleteGroups = QStringLiteral("Delete Group(s)");
    const Steps groups = Page(QStringLiteral("Groups"));
    const Steps openInclude = Then(groups, [](Driver& user) {
        user.clickCell(kGroupList, 0, 0);
        user.rightDoubleClickCell(kGroupList, 0, 0);
        user.choosePopupEntry(QStringLiteral("Include other groups..."));
    });
    const Steps openCos = Then(groups, Click({}, "CoS Wizard"));
    const Place cosPorts{{}, QStringLiteral("ctl1089")};
    const Place cosRates{{}, QStringLiteral("ctl1087")};
    const Steps toCosRate = Then(Opened(openCos, cosPort), [cosPorts, cosVlan](Driver& user) {
        user.clickCell(cosPorts, 1, 1);
        user.click({{}, QStringLiteral("Next >")});
        user.findWindow(cosVlan);
        user.click({{}, QStringLiteral("Next >")});
    });
    const Steps openSteps = Then(Opened(toCosRate, cosRate), [cosRates](Driver& user) {
        user.clickCell(cosRates, 1, 2);
        user.key(cosRates, Qt::Key_Down, Qt::ShiftModifier);
        user.rightClickCell(cosRates, 2, 2);
        user.choosePopupEntry(QStringLiteral("Fill Increment"));
    });
    const Steps openDelete = Then(groups, [](Driver& user) {
        user.clickCell(kGroupList, 0, 0);
        user.click({{}, QStringLiteral("Del")});
    });
    const Reading groupNames = ListRows(kGroupList);
    return {
        {"Include other groups", // its dialog has no caption
         {},
         openInclude,
         {"OK", "Cancel"},
         {Closes("Cancel"), Closes("OK")}},
        {"IMIX Editor",
         imix,
         Then(groups, Click({}, "IMIX Editor...")),
         {"Add IMIX", "Delete IMIX", "Copy Down", "Add", "Delete", "OK"},
         {Closes("OK")},
         {"Add IMIX", "Delete IMIX", "Copy Down", "Add", "Delete"}},
        {"CoS Wizard",
         cosPort,
         openCos,
         {"Next >", "Cancel"},
         {{"Next >",
           Effect::Opens,
           cosVlan,
           [cosPorts](Driver& user) { user.clickCell(cosPorts, 1, 1); },
           {},
           {},
           CloseWith(cosVlan, "Cancel")},
          Closes("Cancel")}},
        {"Steps",
         steps,
         openSteps,
         {"OK", "Cancel"},
         {Closes("Cancel", CloseWith(cosRate, "Cancel")),
          Closes("OK", CloseWith(cosRate, "Cancel"))}},
        {"PON Wizard",
         pon,
         Then(groups, Click({}, "PON Test Wizard")),
         {"Next >", "Editor", "Editor", "Cancel"}, // an Editor for each direction's VLAN stack
         {Opens("Next >", ponRates, CloseWith(ponRates, "Cancel")),
          // The upstream group's VLAN stacking ticked, its Editor opens the stack.
          {"Editor",
           Effect::Opens,
           QStringLiteral("VLAN Stack Editor"),
           [pon](Driver& user) {
               user.setChecked({pon, QStringLiteral("ctl1462")}, true);
           },
           {},
           {},
           Then(CloseWith(QStringLiteral("VLAN Stack Editor"), "Cancel"),
                CloseWith(pon, "Cancel"))},
          Closes("Cancel")}},
        // Last: its Yes deletes the group.
        {"Delete Group(s)",
         deleteGroups,
         openDelete,
         {"Yes", "No"},
         {Ends("No", {}, groupNames, "G1 / Group 1"), Ends("Yes", {}, groupNames, "Group 1")}},
    };
}

// A third flow between the first two ports of the Delta-230A (a card that stacks VLAN tags), its
// first port network's VLAN switched on (its VLAN IDs offered on the VLAN page), and a second group
// beside G1 (the PON wizard asks for two).
void PrepareDemoSetUp(Driver& user) {
    constexpr int kStackingPortRow = 17; // the IPv4 page's row of Delta-230A 3A1
    journey::AddFlow(user);
    journey::GiveFlowPorts(user, QStringLiteral("Delta-230A 3A1"),
                           QStringLiteral("Delta-230A 3A2"));
    user.tabTo(QStringLiteral("IPv4 Networks"));
    user.clickCell(kPageGrid, kStackingPortRow, kIpv4VlanColumn);
    user.tabTo(QStringLiteral("Groups"));
    user.click({{}, QStringLiteral("Add")});
    user.key({{}, QStringLiteral("ctl451")}, Qt::Key_Return);
}

TEST(DialogButtons, TheSetUpSheetsDialogsOnTheDemoProfile) {
    RunGroup({.demoProfile = true, .prepare = PrepareDemoSetUp}, [](const auto&, const auto&) {
        std::vector<DialogRow> rows = FlowRows();
        std::ranges::move(TestSetupRows(), std::back_inserter(rows));
        std::ranges::move(GroupRows(), std::back_inserter(rows));
        return rows;
    });
}

// ---- The group wizard's pages and the pickers its Characteristics page opens

const QString kSelection = QStringLiteral("Group Wizard - Traffic Selection");
const QString kConfiguration = QStringLiteral("Group Wizard - Traffic Configuration");
const QString kCharacteristics = QStringLiteral("Group Wizard - Characteristics");
const QString kMultipleFlows = QStringLiteral("Group Wizard - Multiple Flows");

// The item of a list of the window shown that names the port (the end points' texts begin with
// their port's name).
QString ItemOfPort(Driver& user, const QString& list, const QString& port) {
    for (const QString& item : user.listRows({{}, list})) {
        if (item.trimmed().startsWith(port)) {
            return item;
        }
    }
    throw journey::StepFailed("no end point of " + port.toStdString() + " in " +
                              list.toStdString());
}

// The wizard from the Groups page, on the traffic selection's choice (a radio button's text).
Steps WizardFrom(const QString& choice = {}) {
    return [choice](Driver& user) {
        user.tabTo(QStringLiteral("Groups"));
        user.click({{}, QStringLiteral("Group Wizard...")});
        user.findWindow(kSelection);
        if (!choice.isEmpty()) {
            user.setChecked({kSelection, choice}, true);
        }
    };
}

// The pattern's end points chosen on the Traffic Configuration page, on the Delta-400A (its
// ports set rates per flow, which the pickers' rate settings ask for): the backbone from its
// first port to its second, or the waterfall of its first port to its second.
void ChooseEndPoints(Driver& user, bool waterfall) {
    const QString first = QStringLiteral("Delta-400A 2A1");
    const QString second = QStringLiteral("Delta-400A 2A2");
    if (waterfall) {
        const Place available{{}, QStringLiteral("ctl205")};
        for (const QString& port : {first, second}) {
            user.chooseItem(available, ItemOfPort(user, available.control, port));
            user.click({kConfiguration, QStringLiteral("ctl675")}); // " >>"
        }
        // One transmitter watering one receiver.
        for (const auto& [edit, count] :
             {std::pair{"ctl451", "1"}, std::pair{"ctl452", "1"}, std::pair{"ctl453", "0"}}) {
            user.typeInto({kConfiguration, QString::fromLatin1(edit)}, QString::fromLatin1(count));
        }
        return;
    }
    for (const auto& [list, port] : {std::pair{QStringLiteral("ctl236"), first},
                                     std::pair{QStringLiteral("ctl235"), second}}) {
        user.chooseItem({{}, list}, ItemOfPort(user, list, port));
        user.key({{}, list}, Qt::Key_Space);
    }
}

Steps ToCharacteristics(const QString& choice = {}, bool waterfall = false) {
    return Then(WizardFrom(choice), [waterfall](Driver& user) {
        user.click({kSelection, QStringLiteral("Next >")});
        user.findWindow(kConfiguration);
        ChooseEndPoints(user, waterfall);
        user.click({kConfiguration, QStringLiteral("Next >")});
        user.findWindow(kCharacteristics);
    });
}

// Groups by priority of a kind (its radio button's text, which opens the kind's picker; empty:
// the kind the page holds, whose Variables... opens it).
Steps Picker(const Steps& toCharacteristics, const QString& kind) {
    return Then(toCharacteristics, [kind](Driver& user) {
        user.setChecked({kCharacteristics, QStringLiteral("Generate multiple groups by")}, true);
        user.click({kCharacteristics, kind.isEmpty() ? QStringLiteral("Variables...") : kind});
    });
}

std::vector<DialogRow> GroupWizardRows() {
    const QString diffserv = QStringLiteral("Diffserv Class");
    const QString diffservRates = QStringLiteral("Rate settings for DiffServ");
    const QString tos = QStringLiteral("Tos Precedences");
    const QString tosRates = QStringLiteral("Rate Setting for ToS");
    const QString vlan = QStringLiteral("VLAN Priorities");
    const QString trafficClass = QStringLiteral("Traffic Class");
    const QString priority = QStringLiteral("Priority");
    const Steps cancelWizard = CloseWith(kCharacteristics, "Cancel");
    const Steps openDiffserv = Picker(ToCharacteristics(), {});
    const Steps openTos = Picker(ToCharacteristics(), QStringLiteral("TOS precedence"));
    // A code point added and rate setting on: Rate asks the rates.
    const Steps diffservRatesOn = [diffserv](Driver& user) {
        user.click({diffserv, QStringLiteral("Add >")});
        user.setChecked({diffserv, QStringLiteral("Enable rate setting")}, true);
    };
    // The pickers close once they hold a value: a code point added, a level ticked.
    const Steps addCodePoint = Click(diffserv, "Add >");
    const Steps closeDiffserv = Then(addCodePoint, CloseWith(diffserv, "OK"));
    const auto firstLevel = [](const QString& picker) {
        return [picker](Driver& user) {
            user.setChecked({picker, QStringLiteral("ctl362")}, true);
        };
    };
    const Steps tosRatesOn = [tos](Driver& user) {
        user.setChecked({tos, QStringLiteral("ctl362")}, true);
        user.setChecked({tos, QStringLiteral("Enable rate setting")}, true);
    };
    return {
        {"Group Wizard - Traffic Selection",
         kSelection,
         WizardFrom(),
         {"Next >", "Cancel"},
         {Opens("Next >", kConfiguration, CloseWith(kConfiguration, "Cancel")), Closes("Cancel")}},
        {"Group Wizard - Traffic Configuration",
         kConfiguration,
         Then(WizardFrom(), Click(kSelection, "Next >")),
         {"< Back", "Next >", "Cancel"},
         {Opens("< Back", kSelection, CloseWith(kSelection, "Cancel")),
          {"Next >",
           Effect::Opens,
           kCharacteristics,
           [](Driver& user) { ChooseEndPoints(user, false); },
           {},
           {},
           cancelWizard},
          Closes("Cancel")}},
        // Its VLAN stacking's Editor stays greyed: no card of the pattern stacks VLAN tags.
        {"Group Wizard - Characteristics",
         kCharacteristics,
         ToCharacteristics(),
         {"< Back", "Next >", "Variables...", "Editor", "Cancel"},
         {Opens("< Back", kConfiguration, CloseWith(kConfiguration, "Cancel")),
          Opens("Next >", kMultipleFlows, CloseWith(kMultipleFlows, "Cancel")),
          {"Variables...",
           Effect::Opens,
           diffserv,
           [](Driver& user) {
               user.setChecked({kCharacteristics, QStringLiteral("Generate multiple groups by")},
                               true);
           },
           {},
           {},
           Then(closeDiffserv, cancelWizard)},
          Closes("Cancel")},
         {"Editor"}},
        {"Diffserv Class",
         diffserv,
         openDiffserv,
         {"Rate", "Add >", "Del <", "Del All <<", "OK"},
         {{"Rate",
           Effect::Opens,
           diffservRates,
           diffservRatesOn,
           {},
           {},
           Then(CloseWith(diffservRates, "Cancel"), Then(CloseWith(diffserv, "OK"), cancelWizard))},
          {"OK", Effect::Closes, {}, addCodePoint, {}, {}, cancelWizard}},
         {"Add >", "Del <", "Del All <<"}},
        {"Rate settings for DiffServ",
         diffservRates,
         Then(Then(Opened(openDiffserv, diffserv), diffservRatesOn), Click(diffserv, "Rate")),
         {"OK", "Cancel"},
         {Closes("Cancel", Then(CloseWith(diffserv, "OK"), cancelWizard)),
          Closes("OK", Then(CloseWith(diffserv, "OK"), cancelWizard))}},
        {"Tos Precedences",
         tos,
         openTos,
         {"Rate", "OK"},
         {{"Rate",
           Effect::Opens,
           tosRates,
           tosRatesOn,
           {},
           {},
           Then(CloseWith(tosRates, "Cancel"), Then(CloseWith(tos, "OK"), cancelWizard))},
          {"OK", Effect::Closes, {}, firstLevel(tos), {}, {}, cancelWizard}}},
        {"Rate Setting for ToS",
         tosRates,
         Then(Then(Opened(openTos, tos), tosRatesOn), Click(tos, "Rate")),
         {"OK", "Cancel"},
         {Closes("Cancel", Then(CloseWith(tos, "OK"), cancelWizard)),
          Closes("OK", Then(CloseWith(tos, "OK"), cancelWizard))}},
        {"VLAN Priorities",
         vlan,
         Picker(ToCharacteristics(), QStringLiteral("VLAN priority")),
         {"OK"},
         {{"OK", Effect::Closes, {}, firstLevel(vlan), {}, {}, cancelWizard}}},
        {"Traffic Class",
         trafficClass,
         Picker(ToCharacteristics(QStringLiteral("IPv6")), {}),
         {"Rate", "OK"},
         {{"OK", Effect::Closes, {}, firstLevel(trafficClass), {}, {}, cancelWizard}},
         {"Rate"}},
        {"Priority",
         priority,
         Picker(ToCharacteristics(QStringLiteral("Waterfall"), true),
                QStringLiteral("TOS precedence")),
         {"Rate", "OK", "Cancel"},
         {Closes("OK", cancelWizard), Closes("Cancel", cancelWizard)},
         {"Rate"}},
        // Last: Finish makes the pattern's group.
        {"Group Wizard - Multiple Flows",
         kMultipleFlows,
         Then(ToCharacteristics(), Click(kCharacteristics, "Next >")),
         {"< Back", "Finish", "Cancel"},
         {Opens("< Back", kCharacteristics, cancelWizard),
          Ends("Cancel", {}, ListRows(kGroupList), "G1"),
          Ends("Finish", {}, ListRows(kGroupList), "G1 / A Group")}},
    };
}

TEST(DialogButtons, TheGroupWizardsPagesAndPickers) {
    RunGroup({.demoProfile = true}, [](const auto&, const auto&) { return GroupWizardRows(); });
}

// ---- The Cards and ATM pages' dialogs, Customize Tabs and the script export, on a fresh profile

std::vector<DialogRow> CardsAtmAndScriptRows(const fs::path& folder) {
    const QString tabs = QStringLiteral("Customize Tabs");
    const QString tpid = QStringLiteral("Rx VLAN E-Type");
    const QString idle = QStringLiteral("ATM Idle Cell Setup");
    const QString vcWizard = QStringLiteral("ATM VC wizard");
    const QString bridged = QStringLiteral("Customize Bridged Header");
    const QString saveAs = QStringLiteral("Save As");
    const QString ksc = QStringLiteral("KSC Configuration Parameters");
    constexpr int kTpidColumn = 16;
    constexpr int kTpidRow = 9;
    constexpr int kAtmRow = 21; // the Cards page's row of the ATM card's first port
    constexpr int kIdleCellColumn = 27;
    constexpr int kEncapsulationColumn = 8;
    constexpr int kBridgedColumn = 9;
    constexpr int kFirstVcRow = 2; // the ATM page's first port's VC below its own row
    const Steps cards = Page(QStringLiteral("Cards"));
    // The Delta-400A's first two ports (their card sets the EtherType it receives VLANs by).
    const Steps openTpid = Then(cards, [](Driver& user) {
        user.clickCell(kPageGrid, kTpidRow, kTpidColumn);
        user.key(kPageGrid, Qt::Key_Down, Qt::ShiftModifier);
        user.rightClickCell(kPageGrid, kTpidRow + 1, kTpidColumn);
        user.choosePopupEntry(QStringLiteral("Custom"));
    });
    const Reading firstTpid = [](Driver& user) {
        return user.cellText(kPageGrid, kTpidRow, kTpidColumn);
    };
    const Steps openIdle = Then(cards, [](Driver& user) {
        user.setChecked({{}, QStringLiteral("ATM")}, true);
        user.clickCell(kPageGrid, kAtmRow, kIdleCellColumn);
    });
    const Steps atm = Page(QStringLiteral("ATM"));
    const Steps openVcWizard = Then(atm, [](Driver& user) {
        user.clickCell(kPageGrid, kFirstRow, kPortColumn);
        user.rightClickCell(kPageGrid, kFirstRow, kPortColumn);
        user.choosePopupEntry(QStringLiteral("VC Wizard ..."));
    });
    const Reading atmRows = [](Driver& user) { return QString::number(user.rowCount(kPageGrid)); };
    // The VC the wizard made, LLC bridged: its header's Customize... button.
    const Steps openBridged = Then(atm, [](Driver& user) {
        user.chooseCellItem(kPageGrid, kFirstVcRow, kEncapsulationColumn,
                            QStringLiteral("LLC Bridged IP"));
        user.clickCell(kPageGrid, kFirstVcRow, kBridgedColumn);
    });
    const fs::path script = folder / "export.ksc";
    const Steps openExport = Menu({"File", "Export To KSC..."});
    const Steps openKsc = Then(Opened(openExport, saveAs), [script, saveAs](Driver& user) {
        user.typeInto({saveAs, QStringLiteral("fileNameEdit")},
                      QString::fromStdString(script.string()));
        user.key({saveAs, QStringLiteral("fileNameEdit")}, Qt::Key_Return);
    });
    const Reading written = [script](Driver& user) {
        user.waitForCommandEnd(QStringLiteral("the export"));
        if (user.messageBoxText()) {
            user.answerMessageBox(QStringLiteral("OK")); // "File Saved ..."
        }
        return fs::exists(script) ? QStringLiteral("written") : QStringLiteral("none");
    };
    return {
        {"Customize Tabs",
         tabs,
         Menu({"Setup", "Customize Tabs..."}),
         {"Show ->", "<- Hide", "Apply", "Cancel"},
         {Closes("Cancel"), Closes("Apply")},
         {"Show ->", "<- Hide"}},
        {"Rx VLAN E-Type",
         tpid,
         openTpid,
         {"OK", "Cancel"},
         {Ends("Cancel", TypeInto(tpid, "ctl603", "0x88A8"), firstTpid, "0x8100"),
          Ends("OK", TypeInto(tpid, "ctl603", "0x88A8"), firstTpid, "88A8")}},
        {"ATM Idle Cell Setup",
         idle,
         openIdle,
         {"Apply to all", "OK", "Cancel"},
         {Ends("Cancel", TypeInto(idle, "ctl1225", "7"),
               Reopened(openIdle, idle, "ctl1225", CloseWith(idle, "Cancel")), "106"),
          Ends("OK", TypeInto(idle, "ctl1225", "7"),
               Reopened(openIdle, idle, "ctl1225", CloseWith(idle, "Cancel")), "7")},
         {"Apply to all"}},
        {"ATM VC wizard",
         vcWizard,
         openVcWizard,
         {"OK", "Cancel"},
         {Ends("Cancel", {}, atmRows, "2"), Ends("OK", {}, atmRows, "3")}},
        {"Customize Bridged Header",
         bridged,
         openBridged,
         {"Reset", "OK", "Cancel"},
         {Closes("Cancel"), Closes("OK")},
         {"Reset"}},
        // The export's file dialog, then the tests to write.
        {"Export script",
         saveAs,
         openExport,
         {"Save", "Cancel"},
         {Closes("Cancel"),
          {"Save",
           Effect::Opens,
           ksc,
           [script, saveAs](Driver& user) {
               user.typeInto({saveAs, QStringLiteral("fileNameEdit")},
                             QString::fromStdString(script.string()));
           },
           {},
           {},
           CloseWith(ksc, "Cancel")}}},
        {"KSC Configuration Parameters",
         ksc,
         openKsc,
         {"OK", "Cancel"},
         {Ends("Cancel", {}, written, "none"), Ends(
                                                   "OK",
                                                   [ksc](Driver& user) {
                                                       user.setChecked({ksc, "Frame Loss"}, true);
                                                   },
                                                   written, "written")}},
    };
}

TEST(DialogButtons, TheCardsAtmAndScriptExportDialogs) {
    // A flow for the script to send.
    const Group withAFlow{.prepare = [](Driver& user) {
        user.tabTo(QStringLiteral("Cards"));
        const journey::WiredPorts ports = journey::WiredPortsShown(user);
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, ports.port2, ports.port3);
    }};
    RunGroup(withAFlow,
             [](const auto&, const fs::path& files) { return CardsAtmAndScriptRows(files); });
}

// ---- The POS card's dialogs on the Cards page (the script-export chassis has one)

std::vector<DialogRow> PosRows() {
    const QString ppp = QStringLiteral("PPP Setup");
    const QString pathSignal = QStringLiteral("Custom Path Signal Value");
    constexpr int kPosRow = 5; // Chi-920A 1B1
    constexpr int kPppColumn = 20;
    constexpr int kPathSignalColumn = 22;
    const Steps posColumns = Then(Page(QStringLiteral("Cards")), [](Driver& user) {
        user.setChecked({{}, QStringLiteral("POS")}, true);
    });
    const Steps openPpp = Then(posColumns, ClickCells({{kPosRow, kPppColumn}}));
    const Steps openPathSignal = Then(posColumns, [](Driver& user) {
        user.clickCell(kPageGrid, kPosRow, kPathSignalColumn);
        user.key(kPageGrid, Qt::Key_Down, Qt::ShiftModifier);
        user.rightClickCell(kPageGrid, kPosRow + 1, kPathSignalColumn);
        user.choosePopupEntry(QStringLiteral("Custom"));
    });
    const Reading shownSignal = [](Driver& user) {
        return user.cellText(kPageGrid, kPosRow, kPathSignalColumn);
    };
    return {
        {"PPP Setup",
         ppp,
         openPpp,
         {"OK", "Cancel"},
         {Ends("Cancel", TypeInto(ppp, "ctl412", "1500"),
               Reopened(openPpp, ppp, "ctl412", CloseWith(ppp, "Cancel")), "4470"),
          Ends("OK", TypeInto(ppp, "ctl412", "1500"),
               Reopened(openPpp, ppp, "ctl412", CloseWith(ppp, "Cancel")), "1500")}},
        {"Custom Path Signal Value",
         pathSignal,
         openPathSignal,
         {"OK", "Cancel"},
         {Ends("Cancel", TypeInto(pathSignal, "ctl451", "2A"), shownSignal, "0x16 PPP"),
          Ends("OK", TypeInto(pathSignal, "ctl451", "2A"), shownSignal, "0x2A Custom")}},
    };
}

TEST(DialogButtons, ThePosCardsDialogs) {
    RunGroup({.chassis = {"chassis_files/script-export.chassis"}},
             [](const auto&, const auto&) { return PosRows(); });
}

// ---- The WAN page's dialogs (a DS3 card of channelised T1 lines, a frame-relay channel)

std::vector<DialogRow> WanRows() {
    const QString addChannels = QStringLiteral("Add T1 Channels");
    const QString t1 = QStringLiteral("T1 #1 Setup");
    const QString ds0 = QStringLiteral("DS0 Configuration for Channels of T1 #1");
    const QString addPvcs = QStringLiteral("Add Frame Relay PVCs");
    const QString ppp = QStringLiteral("Common PPP Port Parameters");
    const Place channels{{}, QStringLiteral("ctl201.1")};
    const Place pvcs{{}, QStringLiteral("ctl201.1.1")};
    constexpr int kT1SetupColumn = 2;
    constexpr int kDs0Column = 4;
    constexpr int kDataLinkColumn = 6;
    constexpr int kPppSetupColumn = 11;
    const Steps expanded = Then(Page(QStringLiteral("WAN")), [](Driver& user) {
        user.rightClickCell(kPageGrid, kFirstRow, 0);
        user.choosePopupEntry(QStringLiteral("Expand All"));
    });
    const auto rowsOf = [](const Place& grid) {
        return [grid](Driver& user) { return QString::number(user.rowCount(grid)); };
    };
    const Steps openAddChannels = Then(expanded, [channels](Driver& user) {
        user.rightClickCell(channels, kFirstRow, 0);
        user.choosePopupEntry(QStringLiteral("Add Channel(s)"));
    });
    const Steps openAddPvcs = Then(expanded, [pvcs](Driver& user) {
        user.rightClickCell(pvcs, kFirstRow, 1);
        user.choosePopupEntry(QStringLiteral("Add PVCs"));
    });
    // The first channel's data link made PPP: its PPP row's Setup cell.
    const Steps openPpp = Then(expanded, [channels, pvcs](Driver& user) {
        if (user.cellText(channels, kFirstRow, kDataLinkColumn) != QStringLiteral("PPP")) {
            user.chooseCellItem(channels, kFirstRow, kDataLinkColumn, QStringLiteral("PPP"));
        }
        user.clickCell(pvcs, kFirstRow, kPppSetupColumn);
    });
    return {
        {"T1 Setup",
         t1,
         Then(expanded,
              [channels](Driver& user) { user.clickCell(channels, kFirstRow, kT1SetupColumn); }),
         {"OK", "Cancel"},
         {Closes("Cancel"), Closes("OK")}},
        // Its Help asks for the dialog's topic; the program has no help pages to show.
        {"DS0 Configuration for Channels of T1 #1",
         ds0,
         Then(expanded,
              [channels](Driver& user) { user.clickCell(channels, kFirstRow, kDs0Column); }),
         {"OK", "Cancel", "Help"},
         {Stays("Help", CloseWith(ds0, "Cancel")), Closes("Cancel"), Closes("OK")}},
        {"Add Frame Relay PVCs",
         addPvcs,
         openAddPvcs,
         {"OK", "Cancel"},
         {Ends("Cancel", {}, rowsOf(pvcs), "1"), Ends("OK", {}, rowsOf(pvcs), "2")}},
        {"Add T1 Channels",
         addChannels,
         openAddChannels,
         {"OK", "Cancel"},
         {Ends("Cancel", {}, rowsOf(channels), "1"), Ends("OK", {}, rowsOf(channels), "2")}},
        // Last: the channel's data link stays PPP.
        {"Common PPP Port Parameters",
         ppp,
         openPpp,
         {"OK", "Cancel"},
         {Closes("Cancel"), Closes("OK")}},
    };
}

TEST(DialogButtons, TheWanPagesDialogs) {
    RunGroup({.chassis = {"chassis_files/wan-ds3.chassis"}},
             [](const auto&, const auto&) { return WanRows(); });
}

// ---- Every dialog the gallery lists has its row

// The dialogs no journey above opens, each with the reason: a dialog the program has but never
// shows to a user, or one this journey does not reach.
struct Unshown {
    const char* name;
    const char* why;
};

constexpr Unshown kUnshown[] = {
    {"Please select snap-in type",
     "the program loads the one snap-in its settings name, so it never asks which"},
    {"DummyGrid", "the results import fills it with stray-frame files off screen"},
    {"Please wait... (rillwy connect)",
     "the notice of a connect pass, gone before a user could press its Cancel (the emulator "
     "answers at once)"},
    {"Please wait... (rillwy frame)", "a progress notice without buttons"},
    {"Adjustment for bps calculation",
     "it opens from an empty heading cell of a detail grid, and the detail grids have none"},
    {"Diffserv Precedence",
     "the Characteristics page opens the Diffserv precedence pickers only for IPv6, titled "
     "Traffic Class"},
    {"Flow Calculator", "the General options page keeps its Voice Flow Calculator button hidden"},
    {"CODEC", "the Characteristics page keeps its Codec box and its Variables... hidden"},
};

// The dialogs of the gallery's catalogue (`ui-gallery --list`) that the host, the snap-in and
// the controls they show register: a window that runs as a dialog, registered in host/,
// snapin/ or controls/.
std::set<std::string> CataloguedDialogs() {
    std::set<std::string> names;
    FILE* pipe = ::popen((std::string(UI_GALLERY_PROGRAM) + " --list 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return names;
    }
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        text.append(buffer, n);
    }
    ::pclose(pipe);
    for (const QString& line : QString::fromStdString(text).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() != 3 || fields[1] != QStringLiteral("dialog")) {
            continue;
        }
        // The registering file's folders: <deliverable>/qt/x.cpp or controls/<control>/qt/x.cpp.
        const fs::path source = fields[2].toStdString();
        const std::string folder = source.parent_path().parent_path().filename().string();
        const std::string above =
            source.parent_path().parent_path().parent_path().filename().string();
        if (folder == "host" || folder == "snapin" || above == "controls") {
            names.insert(fields[0].toStdString());
        }
    }
    return names;
}

TEST(DialogButtons, EveryDialogOfTheHostAndTheSnapInHasItsRow) {
    std::set<std::string> rows;
    std::vector<std::vector<DialogRow>> groups;
    groups.push_back(HostRows(0, 0));
    groups.push_back(ResultRows({}));
    groups.push_back(NetworkRows());
    groups.push_back(MulticastAndPathRows());
    groups.push_back(FlowNetworkRows());
    groups.push_back(FlowRows());
    groups.push_back(TestSetupRows());
    groups.push_back(GroupRows());
    groups.push_back(GroupWizardRows());
    groups.push_back(CardsAtmAndScriptRows({}));
    groups.push_back(PosRows());
    groups.push_back(WanRows());
    for (const std::vector<DialogRow>& group : groups) {
        for (const DialogRow& row : group) {
            EXPECT_TRUE(rows.insert(row.name).second) << "two rows of " << row.name;
        }
    }
    for (const Unshown& unshown : kUnshown) {
        EXPECT_TRUE(rows.insert(unshown.name).second) << "a row and a reason for " << unshown.name;
    }
    const std::set<std::string> catalogued = CataloguedDialogs();
    ASSERT_FALSE(catalogued.empty()) << "the gallery listed no dialog";
    for (const std::string& name : catalogued) {
        EXPECT_TRUE(rows.contains(name)) << "the dialog \"" << name << "\" has no row";
    }
    for (const std::string& name : rows) {
        EXPECT_TRUE(catalogued.contains(name))
            << "a row of \"" << name << "\", which the gallery does not list";
    }
}

TEST(DialogButtons, TheHostsDialogsWithTwoChassisConnected) {
    RunGroup({.chassis = {"flowtest.chassis", "default.chassis"}},
             [](const std::vector<uint16_t>& ports, const auto&) {
                 return HostRows(ports.at(0), ports.at(1));
             });
}

} // namespace
