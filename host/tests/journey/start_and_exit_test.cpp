// The program as a user first meets it: it starts with the flow-test snap-in's set-up tabs and
// ends through File > Exit with status 0 (and, in the address-sanitizer build, with a sound
// heap: no window outlives what it shows).
#include "journey.h"

#include <gtest/gtest.h>

namespace {

using journey::Driver;

TEST(StartAndExit, ShowsTheSnapInsTabsAndEndsWithStatusZeroThroughFileExit) {
    const journey::Installation installation;
    journey::Journey journey(installation);
    std::vector<QString> tabs;
    const int status = journey.Run([&tabs](Driver& user) {
        tabs = user.tabCaptions();
        user.chooseMenuEntry({"File", "Exit"});
    });
    EXPECT_EQ(status, 0);
    // The thirteen pages; "User Info" has no tab until the user lists it.
    const std::vector<QString> shown = {"Cards",      "IPv4 Networks", "IPv6",     "WAN",
                                        "ATM",        "Multicast",     "Groups",   "Rillways",
                                        "Test Setup", "BGP",           "MPLS LSP", "Options"};
    EXPECT_EQ(tabs, shown);
}

} // namespace
