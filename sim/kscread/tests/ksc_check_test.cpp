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
