// The checker over the demo script and copies of it with one fault each, and its ports against
// the flow-test chassis emulator.
#include "chassis_emulator.h"
#include "ksc_check.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps each CR LF as it stands in the file, which the line-end checks depend on. A
// file that can't be opened gives an empty string and no failure here; the callers notice it
// through their own expectations.
std::string FileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes the first match only, in its own copy, so several cases can start from one script. It
// uses EXPECT and not ASSERT because a gtest ASSERT returns without a value and can't stand in a
// function that returns a string.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // With the text not found, replace at npos would throw std::out_of_range. The failure is
    // already recorded, so the text goes back unchanged.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(KscCheck, TheDemoScriptHasNoProblem) {
    const auto report = kscread::CheckScript(FileText(KSC_DEMO_SCRIPT));
    // The streamed front() is evaluated only when the expectation fails, hence never on an empty
    // list.
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    // ASSERT, since the lines below index both rows.
    ASSERT_EQ(report.ports.size(), 2u);
    EXPECT_EQ(report.ports[0].classWord, "eth");
    EXPECT_EQ(report.ports[0].speedWord, "100");
    EXPECT_EQ(report.ports[1].port, 3);
    EXPECT_EQ(report.connects, (std::vector<std::string>{"127.0.0.1"}));
}

// Each case makes one replacement in the demo script and compares only the first problem reported.
// A fault may cause further problems, but the expected one has to come first.
TEST(KscCheck, EachFaultIsFound) {
    const std::string demo = FileText(KSC_DEMO_SCRIPT);
    // The texts are built while the array is initialised, so an anchor that no longer occurs in
    // the demo script is reported by Replaced before the loop starts.
    struct Case {
        const char* what;
        std::string text;
        std::string problem;
    };
    // The anchors carry the exact column spacing of the demo script and must follow it when it
    // changes. In the VLAN cases, v4096:0 is what the clean demo holds and passes, though the 12
    // bits of a VLAN id end at 4095, while v5000:0 is refused. The last case also sets the cyclic
    // cell to yes, so that the rule on flows that are not cyclic doesn't apply and the empty
    // variation v7+0 is what gets reported.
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
        {"a VLAN id beyond the tag's", Replaced(demo, "v4096:0       no:no", "v5000:0  no:no"),
         "v5000:0 has no VLAN id of a tag"},
        {"a VLAN tag out of form", Replaced(demo, "v4096:0       no:no", "v10:3:1  no:no"),
         "v10:3:1 is no VLAN tag"},
        {"a varied tag on a flow that is not cyclic",
         Replaced(demo, "v4096:0       no:no", "0x8100:v7:0, 0x8100:v10+4:3  no:no"),
         "a flow that is not cyclic varies a VLAN tag"},
        {"a varied tag without values",
         Replaced(demo, "v4096:0       no:no", "0x8100:v7+0:0, 0x8100:v10:3  yes:no"),
         "0x8100:v7+0:0 varies a field by no value"},
    };
    for (const Case& c : cases) {
        const auto report = kscread::CheckScript(c.text);
        // ASSERT guards the front() below, which is undefined on an empty vector. It also ends the
        // whole test at the first fault that goes unnoticed, whereas a wrong message lets the
        // later cases run.
        ASSERT_FALSE(report.problems.empty()) << c.what;
        EXPECT_NE(report.problems.front().find(c.problem), std::string::npos)
            << c.what << ": " << report.problems.front();
    }
}

// The demo script with an index of every kind of table and lines that name each of them.
std::string WithIndex(std::string text) {
    // The rows differ on purpose in indent, blank lines and comments: the FlowRates row wraps
    // after a backslash with its sixth rate on the next line, and one IMIX row ends in a #
    // comment. The xr1 route is named from inside the index, by the lspset row, and the other
    // references are put in below.
    const std::string index = "\r\n\r\n#########\r\n# index #\r\n#########\r\n\r\nindex\r\n"
                              "   fill   fillPort2  00 11 \r\n"
                              "   loads   ldPort2    50.00000   \r\n\r\n"
                              "#   Name  Iter1\r\n"
                              "   framesizes   fz1    64   \r\n\r\n"
                              "FlowRates   rate1     10 Mbps     20 Mbps     30 Mbps     40 Mbps"
                              "     50 Mbps \\\r\n                      60 Mbps\r\n\r\n"
                              "  IMIX      IMIX0       64:100.0000000\r\n\r\n"
                              "  IMIX      imix_2      64:100.0000000   #Total = 100.0000000%\r\n"
                              "   wanidx   wanidx3   Sonet   off         No\r\n"
                              "  #   Name  Hop_1    \r\n"
                              "  xr  xr1  10.1.1.1/32:1\r\n"
                              "  lspset  lspIdx1  xr1   no   no     10.0.0.3   \r\n"
                              "   atmNode   atmNdIdx3_0_100   vcm_ip   UBR   0   0   1   yes   yes"
                              "\r\n";
    // The anchor is the ports banner together with the blank line before it. The replacement puts
    // that banner back after the index, so the ports section keeps its own.
    text =
        Replaced(text, "\r\n\r\n#########\r\n# ports #", index + "\r\n\r\n#########\r\n# ports #");
    // One port row takes a fill and a load name as bare words, the other takes its name behind the
    // prefix Wan:, so both ways of naming a table are covered.
    text = Replaced(text, "   eth  0:0:2 ", "   eth  0:0:2 fillPort2 ldPort2 ");
    text = Replaced(text, "   eth  0:0:3 ", "   eth  0:0:3 Wan:wanidx3 ");
    // The anchor runs on into the node 3 row to pick the node row directly before it. The VC name
    // becomes an extra last cell of that row.
    text = Replaced(text, "192.85.4.1/24   0\r\n   node   3",
                    "192.85.4.1/24   0   atmNdIdx3_0_100\r\n   node   3");
    // The frame size 124 gives way to the list name fz1, and the cell before it, blank in the
    // demo, now names the path set lspIdx1.
    text = Replaced(text, "Flow_0  0:0              124", "Flow_0  0:0  lspIdx1  fz1");
    // The anchor starts at the flow name so that a like row of another flow can't match. The rate
    // list is named in a trailer after the last cell, not in a column.
    text = Replaced(text,
                    "Flow_1  0:0              124    0       64             none"
                    "                   v4096:0       no:no",
                    "Flow_1  0:0  124  0  64  none  v4096:0  no:no  rate = rate1");
    // The word IMIX in the new group row makes the next word an index name and not a flow, and the
    // # comment at its end must not be read as more flows.
    return Replaced(text, "   group  group0  Flow_0 Flow_1 \r\n",
                    "   group  group0  Flow_0 Flow_1 \r\n"
                    "   group  g_imix_2   IMIX imix_2   Flow_1   #IMIX flows on Port2 = 1\r\n");
}

// First the script with all its names resolved must pass, then each case breaks one name. The
// anchors include neighbouring cells because a name stands both where it is defined and where it
// is used, and Replaced takes the first match: "lspIdx1  fz1" hits the flow row, a bare fz1 would
// hit the index.
TEST(KscCheck, EveryIndexNameThatALineNamesIsDefinedOnce) {
    const std::string script = WithIndex(FileText(KSC_DEMO_SCRIPT));
    const auto report = kscread::CheckScript(script);
    for (const auto& p : report.problems)
        ADD_FAILURE() << p;
    // Two flows of one path set: its route twice, the same.
    const auto routes =
        kscread::CheckScript(Replaced(script, "  xr  xr1  10.1.1.1/32:1\r\n",
                                      "  xr  xr1  10.1.1.1/32:1\r\n  xr  xr1  10.1.1.1/32:1\r\n"));
    EXPECT_EQ(routes.problems, std::vector<std::string>{});
    struct Case {
        const char* what;
        std::string text;
        std::string problem;
    };
    // The last two cases spoil a defining row, which also leaves the port's reference to it
    // without a table. The index problem must still be the first one. In "loads fz2" both words
    // are of a known form, but the name doesn't belong to that kind of row.
    const Case cases[] = {
        {"a fill line the index lacks", Replaced(script, " fillPort2 ldPort2 ", " fillPort3 "),
         "fillPort3 is no table of the index"},
        {"a load list the index lacks",
         Replaced(script, "fillPort2 ldPort2 ", "fillPort2 ldPort7 "),
         "ldPort7 is no table of the index"},
        {"a SONET line the index lacks", Replaced(script, "Wan:wanidx3", "Wan:wanidx4"),
         "wanidx4 is no table of the index"},
        {"a frame-size list", Replaced(script, "lspIdx1  fz1", "lspIdx1  fz9"),
         "fz9 is no table of the index"},
        {"a rate list", Replaced(script, "rate = rate1", "rate = rate4"),
         "rate4 is no table of the index"},
        {"a path set", Replaced(script, "0:0  lspIdx1", "0:0  lspIdx2"),
         "lspIdx2 is no table of the index"},
        {"an explicit route", Replaced(script, "lspIdx1  xr1", "lspIdx1  xr5"),
         "xr5 is no table of the index"},
        {"an IMIX share list", Replaced(script, "IMIX imix_2", "IMIX imix_4"),
         "imix_4 is no table of the index"},
        {"a VC", Replaced(script, "0   atmNdIdx3_0_100", "0   atmNdIdx3_0_101"),
         "atmNdIdx3_0_101 is no table of the index"},
        {"a name twice",
         Replaced(script, "   fill   fillPort2  00 11 \r\n",
                  "   fill   fillPort2  00 11 \r\n   fill   fillPort2  22 \r\n"),
         "the index defines fillPort2 twice"},
        {"a route twice, another one",
         Replaced(script, "  xr  xr1  10.1.1.1/32:1\r\n",
                  "  xr  xr1  10.1.1.1/32:1\r\n  xr  xr1  10.1.1.2/32:1\r\n"),
         "the index defines xr1 twice"},
        {"a line of no table", Replaced(script, "   fill   fillPort2", "   fills   fillPort2"),
         "index has no line fills fillPort2"},
        {"a name of another table", Replaced(script, "   loads   ldPort2", "   loads   fz2"),
         "index has no line loads fz2"},
    };
    for (const Case& c : cases) {
        const auto found = kscread::CheckScript(c.text);
        ASSERT_FALSE(found.problems.empty()) << c.what;
        EXPECT_NE(found.problems.front().find(c.problem), std::string::npos)
            << c.what << ": " << found.problems.front();
    }
}

// The demo script grown by a custom flows section, an extension header cell, multicast hosts
// and groups (one host list wrapped) and a frame-loss filter that ends the script.
std::string GrownDemo() {
    std::string text = FileText(KSC_DEMO_SCRIPT);
    // The bytes of c0 wrap: 00 to 0f are 16, and 10 11 on the next row make the 18 of its Length
    // cell. A reference carries the idx in brackets, so atm2[2] is the row with idx 2. The
    // authentication header is defined as auth0 although flows name it authentication0[0]; the two
    // spellings are both required.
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
    // The first flow row that ends right after no:no gets the trailer, which names both extension
    // headers defined above.
    text = Replaced(text, "no:no\r\n", "no:no   ipv6exthdr = routing0[0], authentication0[0]\r\n");
    // Adds the hosts 5 and 6 before the groups that use them. Group 7 repeats its hosts to get a
    // line long enough to wrap, with the backslash directly after a host id, and group 8 has no
    // host at all. Repeats and an empty list are both accepted.
    text = Replaced(text, "   node   4   Port2   0.0.3.0.0.1   192.85.3.3   192.85.3.1/24   0\r\n",
                    "   node   4   Port2   0.0.3.0.0.1   192.85.3.3   192.85.3.1/24   0\r\n"
                    "   node   5  Port3  0.0.4.0.0.1  192.85.4.1  192.85.4.2/24   3   100\r\n"
                    "   node   6   Port2   0.0.3.0.0.1  192.85.3.1  192.85.3.2/24   3   \r\n"
                    "#       epid          mcgp address          Host epid's\r\n"
                    "   mcgp   7   225.0.0.1    1 5 6 1 5 6 1 5 6 1 5 6 1 5 6 1 5 6 1 5 6 1 5 6 1"
                    "\\\r\n                          5 6\r\n"
                    "   mcgp   8   225.0.0.2   \r\n");
    // The script ends without CR LF here, which is allowed for this last line only; a DurationUnit
    // line in its place is a problem.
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
    // Dropping the byte 11 from c0 leaves 16 + 1 = 17 bytes against a Length of 18. Host 16 on the
    // wrapped row shows that continuation rows are resolved like the first one.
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

// The demo rows must match the emulated chassis, then one row at a time is made wrong. One
// emulator serves the three checks and lives until the test returns.
TEST(KscCheck, PortsRowsAreCheckedAgainstTheChassis) {
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(FileText(FLOWTEST_CHASSIS), error);
    ASSERT_TRUE(config) << error;
    chassis_sim::ChassisEmulator emulator(*config);
    // Port 0 with Port() read back afterwards avoids a fixed number that another process may hold.
    ASSERT_TRUE(emulator.StartOn("127.0.0.1", 0, error)) << error;
    const std::string demo = FileText(KSC_DEMO_SCRIPT);
    auto report = kscread::CheckScript(demo);
    kscread::CheckChassis(report, "127.0.0.1", emulator.Port());
    for (const auto& p : report.problems)
        ADD_FAILURE() << p;

    // The script grammar accepts the speed 1000; only the chassis can tell that port 0:0:3 doesn't
    // offer it.
    auto fast = kscread::CheckScript(
        Replaced(demo, "   eth  0:0:3                 10.00000  10.00000  100 ",
                 "   eth  0:0:3                 10.00000  10.00000  1000"));
    kscread::CheckChassis(fast, "127.0.0.1", emulator.Port());
    // Exactly one problem: the untouched row stays good, and the size must be known before the
    // element is read.
    ASSERT_EQ(fast.problems.size(), 1u);
    EXPECT_NE(fast.problems[0].find("does not run at 1000"), std::string::npos) << fast.problems[0];

    // Slot 9 doesn't exist, and the missing port gives a single problem, without further ones for
    // its class or speed.
    auto missing = kscread::CheckScript(Replaced(demo, "eth  0:0:3", "eth  0:9:3"));
    kscread::CheckChassis(missing, "127.0.0.1", emulator.Port());
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_NE(missing.problems[0].find("is no port of the chassis"), std::string::npos)
        << missing.problems[0];
}

} // namespace
