// The checker over the demo script and copies of it with one fault each, and its ports against
// the flow-test chassis emulator.
#include "chassis_emulator.h"
#include "ksc_check.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string FileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(KscCheck, TheDemoScriptHasNoProblem) {
    const auto report = kscread::CheckScript(FileText(KSC_DEMO_SCRIPT));
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    ASSERT_EQ(report.ports.size(), 2u);
    EXPECT_EQ(report.ports[0].classWord, "eth");
    EXPECT_EQ(report.ports[0].speedWord, "100");
    EXPECT_EQ(report.ports[1].port, 3);
    EXPECT_EQ(report.connects, (std::vector<std::string>{"127.0.0.1"}));
}

TEST(KscCheck, EachFaultIsFound) {
    const std::string demo = FileText(KSC_DEMO_SCRIPT);
    struct Case {
        const char* what;
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        {"a bare line feed", Replaced(demo, "ksc rillway\r\n", "ksc rillway\n"),
         "line 4: the line does not end with CR LF"},
        {"an unknown default", Replaced(demo, "   flowmode ", "   flowmood "),
         "testdefaults has no key flowmood"},
        {"an unknown block line", Replaced(demo, "   capfilename ", "   capfile "),
         "a flowtest block has no line capfile"},
        {"an endpoint never defined", Replaced(demo, "UDP  3->4", "UDP  3->9"),
         "endpoint 9 is not defined"},
        {"an endpoint defined twice", Replaced(demo, "   node   4   ", "   node   3   "),
         "endpoint 3 is defined twice"},
        {"a port never defined", Replaced(demo, "   node   1   Port2", "   node   1   Port7"),
         "Port7 is no port of the ports section"},
        {"a flow never defined", Replaced(demo, "group0  Flow_0 Flow_1", "group0  Flow_0 Flow_9"),
         "Flow_9 is no flow of the flows sections"},
        {"a group never defined", Replaced(demo, "includegroups group0", "includegroups group4"),
         "group4 is no group of definegroups"},
        {"a lost banner", Replaced(demo, "# defineflows #", "# defineflow #"),
         "section defineflows lacks its banner"},
    };
    for (const Case& c : cases) {
        const auto report = kscread::CheckScript(c.text);
        ASSERT_FALSE(report.problems.empty()) << c.what;
        EXPECT_NE(report.problems.front().find(c.problem), std::string::npos)
            << c.what << ": " << report.problems.front();
    }
}

// The demo script grown by a custom flows section, an extension header cell, multicast hosts
// and groups (one host list wrapped) and a frame-loss filter that ends the script.
std::string GrownDemo() {
    std::string text = FileText(KSC_DEMO_SCRIPT);
    const std::string custom =
        "\r\n\r\n#####################\r\n# defineCustomFlows #\r\n#####################\r\n\r\n"
        "defineCustomFlows\r\n"
        "   #header       idx   Name   Length   Content\r\n"
        "   CustomHeader   0     c0     18     00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \r\n"
        "                                      10 11 \r\n"
        "\r\n"
        "\r\n   #header     idx     Name     VPI   VCI   CLP\r\n"
        "   ATMHeader   2       atm2     1     40     0\r\n"
        "   # IPv6 extension header\r\n"
        "   Ipv6RoutingHeader 0 routing0 0 1 2000:0000:0000:0000:0000:0000:0000:0001\r\n"
        "   Ipv6AuthenticationHeader 0 auth0 1 2 00000000\r\n"
        "\r\n   #Header   TxPort RxPort*   name     rate*   frmsz     VFD1*     VFD2*     cyclic*"
        "   HeaderList\r\n"
        "   CFlow     Port2->Port3     cflow2   128       none   none   no     atm2[2],c0[0]\r\n";
    text = Replaced(text, "\r\n\r\n###############\r\n# defineflows #",
                    custom + "\r\n\r\n###############\r\n"
                             "# defineflows #");
    text = Replaced(text, "no:no\r\n", "no:no   ipv6exthdr = routing0[0], authentication0[0]\r\n");
    text = Replaced(text, "   node   4   Port2   0.0.3.0.0.1   192.85.3.3   192.85.3.1/24   0\r\n",
                    "   node   4   Port2   0.0.3.0.0.1   192.85.3.3   192.85.3.1/24   0\r\n"
                    "   node   5  Port3  0.0.4.0.0.1  192.85.4.1  192.85.4.2/24   3   100\r\n"
                    "   node   6   Port2   0.0.3.0.0.1  192.85.3.1  192.85.3.2/24   3   \r\n"
                    "#       epid          mcgp address          Host epid's\r\n"
                    "   mcgp   7   225.0.0.1    1 5 6 1 5 6 1 5 6 1 5 6 1 5 6 1 5 6 1 5 6 1 5 6 1"
                    "\\\r\n                          5 6\r\n"
                    "   mcgp   8   225.0.0.2   \r\n");
    return text + "   FrameLossFilter   5";
}

TEST(KscCheck, CustomFlowsMulticastGroupsAndTrailersResolve) {
    const auto report = kscread::CheckScript(GrownDemo());
    for (const auto& p : report.problems)
        ADD_FAILURE() << p;
}

TEST(KscCheck, UnresolvedCustomFlowAndGroupReferencesAreFound) {
    const std::string grown = GrownDemo();
    struct Case {
        const char* what;
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        {"a header shorter than its length", Replaced(grown, "  10 11 \r\n", "  10 \r\n"),
         "CustomHeader c0 holds 17 bytes, not 18"},
        {"a custom header never defined", Replaced(grown, "atm2[2],c0[0]", "atm2[2],c1[1]"),
         "c1 is no custom header of defineCustomFlows"},
        {"an ATM header never defined", Replaced(grown, "atm2[2],c0[0]", "atm3[3],c0[0]"),
         "atm3 is no ATM header of defineCustomFlows"},
        {"a custom flow's port",
         Replaced(grown, "Port2->Port3     cflow2", "Port2->Port9     cflow2"),
         "Port9 is no port of the ports section"},
        {"an extension header never defined",
         Replaced(grown, "routing0[0], authentication0[0]", "routing0[0], frag0[0]"),
         "frag0 is no extension header of defineCustomFlows"},
        {"an extension header misnamed", Replaced(grown, "auth0 1 2", "authentication0 1 2"),
         "an extension header line not named auth0"},
        {"a group host never defined",
         Replaced(grown, "   225.0.0.1    1 5 6", "   225.0.0.1    1 9 6"),
         "endpoint 9 is not defined"},
        {"a wrapped group host never defined",
         Replaced(grown, "                          5 6\r\n", "                          5 16\r\n"),
         "endpoint 16 is not defined"},
        {"an open last line other than the loss filter",
         Replaced(grown, "   FrameLossFilter   5", "   DurationUnit seconds"),
         "the last line does not end with CR LF"},
    };
    for (const Case& c : cases) {
        const auto report = kscread::CheckScript(c.text);
        ASSERT_FALSE(report.problems.empty()) << c.what;
        EXPECT_NE(report.problems.front().find(c.problem), std::string::npos)
            << c.what << ": " << report.problems.front();
    }
}

TEST(KscCheck, PortsRowsAreCheckedAgainstTheChassis) {
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(FileText(FLOWTEST_CHASSIS), error);
    ASSERT_TRUE(config) << error;
    chassis_sim::ChassisEmulator emulator(*config);
    ASSERT_TRUE(emulator.StartOn("127.0.0.1", 0, error)) << error;
    const std::string demo = FileText(KSC_DEMO_SCRIPT);
    auto report = kscread::CheckScript(demo);
    kscread::CheckChassis(report, "127.0.0.1", emulator.Port());
    for (const auto& p : report.problems)
        ADD_FAILURE() << p;

    auto fast = kscread::CheckScript(
        Replaced(demo, "   eth  0:0:3                 10.00000  10.00000  100 ",
                 "   eth  0:0:3                 10.00000  10.00000  1000"));
    kscread::CheckChassis(fast, "127.0.0.1", emulator.Port());
    ASSERT_EQ(fast.problems.size(), 1u);
    EXPECT_NE(fast.problems[0].find("does not run at 1000"), std::string::npos) << fast.problems[0];

    auto missing = kscread::CheckScript(Replaced(demo, "eth  0:0:3", "eth  0:9:3"));
    kscread::CheckChassis(missing, "127.0.0.1", emulator.Port());
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_NE(missing.problems[0].find("is no port of the chassis"), std::string::npos)
        << missing.problems[0];
}

} // namespace
