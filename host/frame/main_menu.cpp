/*
 * Builds the main menu as a plain data template, one function per top-level popup, with no
 * handlers attached. MainMenu joins the popups and then greys the entries whose command the given
 * table lacks. The menu and the table are linked by command ids alone, so the commands have to be
 * in the table before MainMenu is called.
 */
#include "host/frame/main_menu.h"

#include "host/document/loomhall_doc.h"
#include "host/frame/main_frame.h"
#include "host/frame/run_view.h"
#include "ui/core/frame.h"
#include "ui/core/recent_files.h"

namespace host {

namespace {

using tbxui::menuCommand;
using tbxui::menuPopup;
using tbxui::menuSeparator;

// The first item of a range stands for all of its items until the menu shows.
constexpr const char* kRecentFilePlaceholder = "Recent File";
// Used by both the Results popup and the Run menu, each with the first id of its own range.
constexpr const char* kTestsPlaceholder = "(tests)";

// In these texts "&" marks the access key, and what follows "\t" is the shortcut shown at the
// right. The recent files sit between two separators of their own, so the list can take the
// placeholder's place without touching its neighbours.
tbxui::MenuTemplate FileMenu() {
    return {menuCommand(ID_FILE_NEW, "&New\tCtrl+N"),
            menuCommand(ID_FILE_OPEN, "&Open...\tCtrl+O"),
            menuCommand(ID_FILE_SAVE, "&Save"),
            menuCommand(ID_FILE_SAVE_AS, "Save &As..."),
            menuSeparator(),
            menuCommand(ID_FILE_PRINT, "&Print...\tCtrl+P"),
            menuCommand(ID_FILE_PRINT_PREVIEW, "Print Pre&view"),
            menuSeparator(),
            menuPopup("&Email", {menuCommand(ID_MAIL_PROFILE, "FLO File"),
                                 menuCommand(ID_MAIL_RAW_VIEW, "Raw Data View"),
                                 menuCommand(ID_MAIL_RAW_TEST, "Raw Data Test"),
                                 menuCommand(ID_MAIL_RAW_ALL_TESTS, "Raw Data All Tests"),
                                 menuCommand(ID_MAIL_HTML_TEST, "HTML Test Report"),
                                 menuCommand(ID_MAIL_HTML_ALL_TESTS, "HTML All Tests Report")}),
            menuCommand(ID_EXPORT_TO_KSC, "Export To KSC..."),
            menuSeparator(),
            menuCommand(tbxui::ID_FILE_MRU_FIRST, kRecentFilePlaceholder),
            menuSeparator(),
            menuCommand(ID_APP_EXIT, "E&xit")};
}

// The frame's handler for this id passes Copy on to the shown results view, and the item is
// enabled only while such a view is shown.
tbxui::MenuTemplate EditMenu() { return {menuCommand(ID_COPY_RESULTS, "&Copy Results\tCtrl+C")}; }

// The Results popup holds just the placeholder here. It must not be left empty, because
// GreyUnhandled takes an item with an empty submenu for a plain command.
tbxui::MenuTemplate ViewMenu() {
    return {menuCommand(ID_SETUP_AND_RUN, "Setup and Run"),
            menuPopup("Results", {menuCommand(kViewResultsFirst, kTestsPlaceholder)}),
            menuSeparator(),
            menuCommand(tbxui::kCmdShortcutBar, "Short&cut Bar"),
            menuCommand(ID_VIEW_MARQUEE, "&Status Bar As Marquee"),
            menuCommand(tbxui::kCmdFullScreen, "&Full Screen"),
            menuSeparator(),
            menuCommand(ID_VIEW_DHCP_LOG, "View &DHCP log file...")};
}

// The shortcut text repeats the one CMainFrame gives the command in AddChassisCommands; change
// both together. The same holds for Connect and Disconnect in the Action menu.
tbxui::MenuTemplate SetupMenu() {
    return {menuCommand(ID_CHASSIS_CONNECTIONS, "C&hassis Connections...\tCtrl+F8"),
            menuCommand(ID_CONNECT_ON_STARTUP, "&Connect on Startup"), menuSeparator(),
            menuCommand(ID_CUSTOMIZE_TABS, "Customize Tabs...")};
}

// The DHCP commands sit with the links they work on.
tbxui::MenuTemplate ActionMenu() {
    return {menuCommand(ID_CONNECT, "&Connect\tF8"),
            menuCommand(ID_DISCONNECT, "&Disconnect\tShift+F8"),
            menuSeparator(),
            menuCommand(ID_DHCP_REQUEST, "DHCP Request"),
            menuCommand(ID_DHCP_RELEASE, "DHCP Release"),
            menuCommand(ID_DHCP_STATUS, "DHCP Status")};
}

// Stop Test has a fixed item of its own, apart from the range of tests above it.
tbxui::MenuTemplate RunMenu() {
    return {menuCommand(kRunTestFirst, kTestsPlaceholder), menuSeparator(),
            menuCommand(ID_STOP_TEST, "Stop Test\tShift+F5")};
}

// Both popups use the same two labels, so only the ids tell a CSV export from an HTML one. The
// leading "3." and "6." are fixed text, not computed positions.
tbxui::MenuTemplate ResultsMenu() {
    return {menuPopup("3. Export All Tests to Files...",
                      {menuCommand(ID_EXPORT_ALL_CSV, "Detail Results on Display Only"),
                       menuCommand(ID_EXPORT_ALL_CSV_FULL, "All Detail Results")}),
            menuPopup("6. Export All Tests to HTML...",
                      {menuCommand(ID_EXPORT_ALL_HTML, "Detail Results on Display Only"),
                       menuCommand(ID_EXPORT_ALL_HTML_FULL, "All Detail Results")})};
}

// Shares its id with the tool bar's calculator button, so both run the same handler.
tbxui::MenuTemplate ToolsMenu() {
    return {menuCommand(ID_FLOW_RATE_CALCULATOR, "&Flow Rate Calculator")};
}

tbxui::MenuTemplate HelpMenu() {
    return {menuCommand(ID_HELP_FINDER, "&Help Topics"), menuSeparator(),
            menuCommand(ID_PRODUCT_ON_THE_WEB, "Rillway on the &Web"), menuSeparator(),
            menuCommand(ID_APP_ABOUT, "&About Rillway...")};
}

// Walks the template in place and calls itself for popups, so nested ones such as Email inside
// File are covered too. Popups themselves are never greyed, even when all their items are.
void GreyUnhandled(tbxui::MenuTemplate& menu, const tbxui::CommandTable& commands) {
    for (tbxui::MenuItem& item : menu) {
        if (!item.submenu.empty()) {
            GreyUnhandled(item.submenu, commands);
        } else if (item.id != 0 && !commands.has(item.id)) {
            item.greyed = true;
        }
    }
}

} // namespace

// Builds a fresh template on each call and only reads the table. A command added later stays grey
// in a template already returned, so the menu has to be built again to pick it up.
tbxui::MenuTemplate MainMenu(const tbxui::CommandTable& commands) {
    tbxui::MenuTemplate menu{menuPopup("&File", FileMenu()),       menuPopup("&Edit", EditMenu()),
                             menuPopup("&View", ViewMenu()),       menuPopup("&Setup", SetupMenu()),
                             menuPopup("&Action", ActionMenu()),   menuPopup("&Run", RunMenu()),
                             menuPopup("&Results", ResultsMenu()), menuPopup("&Tools", ToolsMenu()),
                             menuPopup("&Help", HelpMenu())};
    // Runs once over the finished menu, so a new popup added to the list above is covered without
    // further code.
    GreyUnhandled(menu, commands);
    return menu;
}

} // namespace host
