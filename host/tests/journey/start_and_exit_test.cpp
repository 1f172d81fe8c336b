// The program as a user first meets it, in each edition as the build lays it out (the settings
// file beside the program names the snap-in): it starts with the flow-test snap-in's set-up tabs
// and its tests in the shortcut bar, a new profile replaces the first one, and it ends through
// File > Exit with status 0 (and, in the address-sanitizer build, with a sound heap: no window
// outlives what it shows).
#include "journey.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using journey::Driver;

struct EditionCase {
    const char* name;
    journey::Edition edition;
    QString title;
    std::vector<QString> tests;
    friend void PrintTo(const EditionCase& shown, std::ostream* out) { *out << shown.name; }
};

class StartAndExit : public ::testing::TestWithParam<EditionCase> {};

TEST_P(StartAndExit, ShowsTheSnapInsTabsAndTestsAndEndsWithStatusZeroThroughFileExit) {
    const journey::Installation installation(GetParam().edition);
    journey::Journey journey(installation);
    QString title;
    std::vector<QString> tabs;
    std::vector<QString> tabsOfNew;
    std::vector<QString> shortcuts;
    const int status = journey.Run([&](Driver& user) {
        title = user.text({});
        tabs = user.tabCaptions();
        user.chooseMenuEntry({"File", "New"});
        tabsOfNew = user.tabCaptions();
        shortcuts = user.listRows({{}, "dock103"});
        user.chooseMenuEntry({"File", "Exit"});
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(title, GetParam().title);
    // The thirteen pages; "User Info" has no tab until the user lists it.
    const std::vector<QString> shown = {"Cards",      "IPv4 Networks", "IPv6",     "WAN",
                                        "ATM",        "Multicast",     "Groups",   "Rillways",
                                        "Test Setup", "BGP",           "MPLS LSP", "Options"};
    EXPECT_EQ(tabs, shown);
    EXPECT_EQ(tabsOfNew, shown);
    EXPECT_EQ(shortcuts, GetParam().tests);
}

INSTANTIATE_TEST_SUITE_P(Editions, StartAndExit,
                         ::testing::Values(EditionCase{"Flow",
                                                       journey::Edition::Flow,
                                                       "Untitled - Rillway",
                                                       {"Throughput", "Jumbo", "Frame Loss",
                                                        "Latency", "Latency Distribution",
                                                        "Latency Over Time", "Latency Snap Shot",
                                                        "Pathfinch"}},
                                           EditionCase{"Voice",
                                                       journey::Edition::Voice,
                                                       "Untitled - Parlance",
                                                       {"Voice QoS", "Frame Loss", "Latency",
                                                        "Latency Distribution", "Throughput"}}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
