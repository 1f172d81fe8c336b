// Whole section texts of set-ups made of the snap-in's own records.
#include "ksc_export_fixture.h"
#include "ksc_script_check.h"
#include "tbx/settings/app_settings.h"

#include <filesystem>
#include <numeric>
#include <sstream>

namespace wickmere_test {
namespace {

using wickmere::ksc::CKSCExport;

// The first word of every line of a section after its keyword line.
std::vector<std::string> Keys(const std::string& section) {
    std::vector<std::string> keys;
    std::istringstream lines(section);
    std::string line;
    std::getline(lines, line); // the keyword
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        if (words >> key)
            keys.push_back(key);
    }
    return keys;
}

// The value of a key's line ("" when the key has no line; "<none>" when it has none).
std::string Value(const std::string& section, const std::string& key) {
    const auto at = section.find("   " + key + " ");
    if (at == std::string::npos)
        return "<none>";
    const auto end = section.find('\n', at);
    const auto value = section.find_first_not_of(' ', at + 3 + key.size());
    return value >= end ? "" : section.substr(value, end - value);
}

class KscSections : public KscExportTest {
public:
    std::string Defaults() { return Section("\ntestdefaults\n", "\n\n").substr(1); }
};

TEST_F(KscSections, TestDefaultsWriteTheSlotsOfTheirMode) {
    Demo();
    Object().GetSetup().Parameters().options.stopOnError = 0;
    Export();
    EXPECT_EQ(Keys(Defaults()), (std::vector<std::string>{"learningrate",
                                                          "CyclicFlowArps",
                                                          "cyclicflows",
                                                          "cyclicflowsskipaddr",
                                                          "showloading",
                                                          "offeredload",
                                                          "testinteractive",
                                                          "sizewcrc",
                                                          "readbackdelay",
                                                          "socketlinkport",
                                                          "learningcount",
                                                          "statusmessagefilter",
                                                          "flowmode",
                                                          "flowcontrol",
                                                          "erroraction",
                                                          "RatePerFlowUnit",
                                                          "ResultDataSpeedUnit",
                                                          "ResultL2Adjustment",
                                                          "cyclicarpingwaittime",
                                                          "arpextrawaittime",
                                                          "EnableTimestamp",
                                                          "EnableDhcp",
                                                          "NumOfDhcpTrials",
                                                          "DhcpRate",
                                                          "DhcpResponseWaitTime",
                                                          "reducedburstscheduler",
                                                          "enableuniquearprequest"}));
    EXPECT_EQ(Value(Defaults(), "testinteractive"), "no");
    EXPECT_EQ(Value(Defaults(), "erroraction"), "IGNORE");

    SetUp();
    Demo();
    Object().GetSetup().Ports().entries[0]->engine.rsvpTeEnable = 1;
    Export();
    EXPECT_EQ(Keys(Defaults()), (std::vector<std::string>{
                                    "learningrate", "cyclicflows", "offeredload", "testinteractive",
                                    "sizewcrc", "readbackdelay", "socketlinkport", "learningcount",
                                    "flowcontrol", "mplstimeout"}));
}

TEST_F(KscSections, ThroughputLinesFollowTheSearchMode) {
    struct Case {
        int mode;
        const char* flags;
        bool scale;
        bool steps;
    };
    const Case cases[] = {
        {1, "0:0:1", true, false}, {2, "0:1:0", false, true}, {3, "0:1:1", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetUp();
        Demo();
        dialogs_.chosen[0] = "THRUPUT";
        auto& search = Object().GetSetup().Parameters().perTest.throughput.search[0];
        Object().GetSetup().Parameters().perTest.throughput.searchMode = c.mode;
        search = {10, 1, 95, 10, 0.5, 0.25, 0.5f};
        Export();
        const std::string text = Defaults();
        EXPECT_EQ(Value(text, "thruputSMMR"), "10.00000:1.00000:95.00000:0.50000");
        EXPECT_EQ(Value(text, "definethruput"), "0.25000");
        EXPECT_EQ(Value(text, "thruputRSB"), c.flags);
        EXPECT_EQ(Value(text, "thruputscale"), c.scale ? "0.50000" : "<none>");
        EXPECT_EQ(Value(text, "thruputstepload"), c.steps ? "10.00000" : "<none>");
        EXPECT_EQ(Value(text, "thruputstepcount"), c.steps ? "9" : "<none>");
    }
}

TEST_F(KscSections, ThroughputStepCounts) {
    EXPECT_EQ(CKSCExport::ThroughputStepCount(10, 100, 10), 10);
    EXPECT_EQ(CKSCExport::ThroughputStepCount(10, 95, 10), 9);
    EXPECT_EQ(CKSCExport::ThroughputStepCount(10, 95, 0), 1);
}

TEST_F(KscSections, TheUniqueArpCommentStartsTwoSpacesAfterTheWidestValue) {
    Demo();
    Object().GetSetup().Parameters().groupRateUnit =
        0; // "percentage" and its four spaces are the widest value
    Export();
    const std::string text = Defaults();
    const auto line = text.substr(text.find("   enableuniquearprequest"));
    const auto rate = text.substr(text.find("   RatePerFlowUnit"));
    const auto valueAt = rate.find("percentage");
    EXPECT_EQ(line.find("# Do not use"), valueAt + std::string("percentage    ").size() + 2);
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

TEST_F(KscSections, PortsOfThreeRunsEachWithItsHeaderAndWidths) {
    Demo();
    wickmere::CPortData& pos = Port(1, 0, 7);
    pos.engine.portType = kFlowPortPos;
    pos.engine.speed = 2;
    wickmere::CPortData& ten = Port(2, 0, 8, 66);
    ten.engine.speed = 256;
    ten.engine.medium.ethernet.lanPhyRateFlag = 1;
    ten.engine.duplex = 1;
    ten.engine.medium.ethernet.autoNegotiation = 3;
    ten.engine.randomBackground = 1;
    Object().GetSetup().Ports().state[1] = 0;
    Export();
    const std::string expected = R"(ports
   #    H:S:P  IFaceType:Idx  StrtPct   Step      Spd  Dpx  AutoNg  Burst  Rx VLAN E-Type  Fill  DUT  DIC  IPv4Addr  IPv4Gateway  IPv4Netmask  IPv6Addr       IPv6Gateway                              Media                                       Name
   eth  0:0:2                 10.00000  10.00000  100  F            1                                      10.0.0.1               10.0.0.1     255.255.255.0  0000:0000:0000:0000:0000:0000:0000:0000  0000:0000:0000:0000:0000:0000:0000:0000/64        Port0

   #    H:S:P  StrtPct   Step      Spd   Burst  SetName    Fill  IPv4Addr  IPv4Gateway  IPv4Netmask  IPv6Addr       IPv6Gateway                              Name
   pos  0:1:0  10.00000  10.00000  oc12  1      posIndex2        10.0.0.7               10.0.0.1     255.255.255.0  0000:0000:0000:0000:0000:0000:0000:0000  0000:0000:0000:0000:0000:0000:0000:0000/64  Port2

   #    H:S:P  IFaceType:Idx  StrtPct   Step      Spd  Dpx  AutoNg  Burst  Rx VLAN E-Type  Fill    DUT  DIC  IPv4Addr  IPv4Gateway  IPv4Netmask  IPv6Addr       IPv6Gateway                              Media                                       Name
   eth  0:2:0                 10.00000  10.00000  10G  H    A       1                      random       yes  10.0.0.8               10.0.0.1     255.255.255.0  0000:0000:0000:0000:0000:0000:0000:0000  0000:0000:0000:0000:0000:0000:0000:0000/64        Port3)";
    EXPECT_EQ(Section("\nports\n", "\n\n\n"), "\n" + expected);

    SetUp(); // the RSVP-TE mode writes no random fill
    Port(0, 2, 1).engine.randomBackground = 1;
    Port(0, 3, 2).engine.rsvpTeEnable = 1;
    Flow("F1", kFlowUdp, 0, 1);
    Export();
    EXPECT_EQ(Section("\nports\n", "\n\n\n").find("random"), std::string::npos);
    EXPECT_NE(Section("\nports\n", "\n\n\n").find("RSVPTE"), std::string::npos);
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

TEST_F(KscSections, EndpointLinesOfSteppedMulticastAndPlainFlows) {
    Port(0, 2, 1);
    Port(0, 3, 2);
    wickmere::CFlowData& multicast = Flow("M", kFlowUdp, 0, 1);
    multicast.SetDestinationMode(wickmere::kDestinationMulticast);
    multicast.SetMulticastGroup("225.0.0.1");
    auto group = std::make_unique<wickmere::CMulticastIPGroup>();
    group->SetAddress("225.0.0.1");
    group->SetPorts({1});
    Object().GetSetup().MulticastGroups().push_back(std::move(group));
    Flow("plain", kFlowIp, 1, 0);
    wickmere::CFlowData& stepped = Flow("S", kFlowUdp, 0, 1);
    stepped.GetFlowRecord()->variableSteps[1] = 1; // source IP
    stepped.GetFlowRecord()->variableCount = 10;
    wickmere::CFlowData& macs = Flow("MAC", kFlowUdp, 1, 0);
    macs.GetFlowRecord()->variableSteps[5] = 1; // source MAC
    macs.GetFlowRecord()->variableCount = (1 << 24) + 5;
    Group("G1", {0, 1, 2, 3});
    Export();
    // The multicast flow has its source line only; ids run on over the stepped ranges, then to
    // the receiver port's host and the group.
    EXPECT_EQ(Section("\nresolve_endpoints\n", "\n\n\n"), R"(
resolve_endpoints
#       ID              port    MACAddr             IPAddr        Gateway   port(UDP/TCP)   VLANid
   node   1   Port0   0.a.3b.0.0.1   10.0.0.1   10.0.0.1/24   0
   node   2   Port1   0.a.3b.0.0.2   10.0.0.2   10.0.0.1/24   3
   node   3   Port0   0.a.3b.0.0.1   10.0.0.1   10.0.0.1/24   3
   node   4:13   Port0   0.a.3b.0.0.1   10.0.0.1+10   10.0.0.1/24   0
   node   14   Port1   0.a.3b.0.0.2   10.0.0.2   10.0.0.1/24   0
   node   15:16777235   Port1   0.a.3b.0.0.2+5|8   10.0.0.2   10.0.0.1/24   0
   node   16777236   Port0   0.a.3b.0.0.1   10.0.0.1   10.0.0.1/24   0
   node   16777237   Port1   0.a.3b.0.0.2  10.0.0.1  10.0.0.2/24   3   
#       epid          mcgp address          Host epid's
   mcgp   16777238   225.0.0.1    16777237)");
}

TEST_F(KscSections, AMulticastFlowSteppedOverGroupsNeedsTheNextAddressesInOrder) {
    for (const bool inOrder : {true, false}) {
        SCOPED_TRACE(inOrder);
        SetUp();
        Port(0, 2, 1);
        Port(0, 3, 2);
        wickmere::CFlowData& flow = Flow("M", kFlowUdp, 0, 1);
        flow.SetDestinationMode(wickmere::kDestinationMulticast);
        flow.SetMulticastGroup("225.0.0.1");
        flow.GetFlowRecord()->variableSteps[0] = 1; // destination IP
        flow.GetFlowRecord()->variableCount = 3;
        const char* const order[] = {"225.0.0.1", inOrder ? "225.0.0.2" : "225.0.0.3",
                                     inOrder ? "225.0.0.3" : "225.0.0.2"};
        Object().GetSetup().MulticastGroups().clear();
        for (const char* address : order) {
            auto group = std::make_unique<wickmere::CMulticastIPGroup>();
            group->SetAddress(address);
            group->SetPorts({1});
            Object().GetSetup().MulticastGroups().push_back(std::move(group));
        }
        Export();
        EXPECT_EQ(Boxes().back(),
                  inOrder ? "File Saved " + dialogs_.path
                          : "Error. User is trying to send flow data to multicast groups which "
                            "don't exist in the configuration. Unable to create file.");
        EXPECT_EQ(std::filesystem::exists(dialogs_.path), inOrder);
    }
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

// The line of a flow in the flows section, spaces squeezed to one.
std::string FlowRow(const std::string& section, const std::string& name) {
    std::istringstream lines(section);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        std::string squeezed;
        bool named = false;
        while (words >> word) {
            named = named || word == name;
            squeezed += (squeezed.empty() ? "" : " ") + word;
        }
        if (named)
            return squeezed;
    }
    return "<no " + name + ">";
}

class KscFlows : public KscSections {
public:
    std::string Flows() { return Section("\ndefineflows\n", "\n\n\n"); }
};

TEST_F(KscFlows, MoreThanFiftyFlowsTakePaddedShortNames) {
    for (const int count : {50, 51}) {
        SCOPED_TRACE(count);
        SetUp();
        Port(0, 2, 1);
        Port(0, 3, 2);
        for (int i = 0; i < count; ++i)
            Flow("F", kFlowUdp, i % 2, 1 - i % 2);
        Export();
        const std::string flows = Flows();
        EXPECT_EQ(flows.find(count == 50 ? "Flow_49" : "F_50") != std::string::npos, true);
        EXPECT_EQ(flows.find(count == 50 ? "F_0" : "Flow_"), std::string::npos);
        if (count == 51) {
            EXPECT_NE(flows.find(" F_00 "), std::string::npos);
            EXPECT_NE(Section("\ndefinegroups\n", "\n\n\n").find("groupOthers  F_00 F_01"),
                      std::string::npos);
        }
    }
}

TEST_F(KscFlows, CellsOfVlanCyclicTcpRateAndExtensionHeaderFlows) {
    Port(0, 2, 1).engine.speed = 64;
    Port(0, 3, 2);
    Object().GetSetup().Parameters().groupRateUnit = 1; // Mbit/s
    wickmere::CFlowData& vlan = Flow("vlan", kFlowVlanUdp, 0, 1);
    vlan.txVlanId = 10;
    *vlan.GetVlanRecord().priority = 3;
    vlan.GetFlowRecord()->load = 50;
    wickmere::CFlowData& cyclic = Flow("cyclic", kFlowUdp, 0, 1);
    auto& r = *cyclic.GetFlowRecord();
    r.highDensity = 1;
    r.variableSteps[1] = r.variableSteps[0] = 1;
    r.variableCount = 3;
    r.secondVariableCount = 2;
    r.stutterCount = r.secondStutterCount = 4;
    Flow("tcp", kFlowTcp, 1, 0);
    for (int k = 0; k < 2; ++k) {
        auto flow = std::make_unique<wickmere::CFlowData>("v6", kFlowIPv6, 0, 1, 1, 1);
        flow->AppendChainNode(kIPv6Routing);
        flow->AppendChainNode(kIPv6Fragment);
        flow->GetFlowRecord()->tagField = 1;
        Object().GetSetup().Flows().AddFlow(std::move(flow));
    }
    Export();
    const std::string flows = Flows();
    EXPECT_EQ(FlowRow(flows, "Flow_0"),
              "VUDP 1->2 Flow_0 0:0 64 0 64 none v10:3 no:no rate = 500.00000");
    EXPECT_EQ(FlowRow(flows, "Flow_1"), "UDP 3:5->6:7 Flow_1 0:0 64 0 64 iS4IS4 v4096:0 yes:no");
    EXPECT_EQ(FlowRow(flows, "Flow_2"), "TCP 8->9 Flow_2 0:0 64 0 64 none v4096:0 no:no 0 0 0 0");
    EXPECT_NE(FlowRow(flows, "Flow_4").find("ipv6exthdr = routing1[1], frag1[1]"),
              std::string::npos);
    EXPECT_NE(FlowRow(flows, "Flow_3").find("ipv6exthdr = routing0[0], frag0[0]"),
              std::string::npos);
}

// A cyclic flow's varied VLAN fields carry their value counts on the tag they vary: the tag
// selection counts from the flow's own tag (0) outwards, the stack is written outermost first.
TEST_F(KscFlows, CyclicVlanCountsGoOnTheSelectedTag) {
    struct Case {
        const char* name;
        uint8_t firstTag, secondTag;
        int32_t firstId, firstPriority, secondId, secondPriority;
        const char* vlan;
    };
    const Case cases[] = {
        {"the second tag's id", 1, 0, 1, 0, 0, 0, "0x8100:v100:0, 0x8100:v200+4:0, 0x8100:v10:3"},
        {"the outermost tag's priority and the own tag's id", 2, 0, 0, 1, 1, 0,
         "0x8100:v100:0+4, 0x8100:v200:0, 0x8100:v10+2:3"},
        {"id and priority of one stacked tag", 1, 1, 1, 0, 0, 1,
         "0x8100:v100:0, 0x8100:v200+4:0+2, 0x8100:v10:3"},
        {"the own tag alone", 0, 0, 1, 1, 0, 0, "0x8100:v100:0, 0x8100:v200:0, 0x8100:v10+4:3+4"},
        {"no VLAN field varied", 0, 0, 0, 0, 0, 0, "0x8100:v100:0, 0x8100:v200:0, 0x8100:v10:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Port(0, 2, 1);
        Port(0, 3, 2);
        wickmere::CFlowData& flow = Flow("stacked", kFlowVlanUdp, 0, 1);
        flow.txVlanId = 10;
        const wickmere::VlanTag stack[] = {{100, 0, 0, 0x8100}, {200, 0, 0, 0x8100}};
        flow.SetVlanStack(stack, 2, 3, false);
        auto& r = *flow.GetFlowRecord();
        r.highDensity = 1;
        r.variableSteps[1] = 1; // the source address steps too, so its endpoints form a range
        r.variableCount = 4;
        r.secondVariableCount = 2;
        r.keptValue3 = c.firstTag;
        r.keptValue4 = c.secondTag;
        r.variableSteps[8] = c.firstId;
        r.variableSteps[9] = c.firstPriority;
        r.variableSteps[10] = c.secondId;
        r.variableSteps[11] = c.secondPriority;
        Export();
        EXPECT_NE(FlowRow(Flows(), "Flow_0").find(std::string(" ") + c.vlan + " yes:no"),
                  std::string::npos)
            << FlowRow(Flows(), "Flow_0");
        ExpectNoScriptProblems(Script());
    }
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

class KscGroups : public KscSections {
public:
    std::string Groups() { return Section("\ndefinegroups\n", "\n\n\n"); }
    void Flows(int count) {
        for (int i = 0; i < count; ++i)
            Flow("F", kFlowUdp, i % 2, 1 - i % 2);
    }
};

TEST_F(KscGroups, LongGroupsBreakAfterEveryFifthFlowUnderTheFirstName) {
    Port(0, 2, 1);
    Port(0, 3, 2);
    Flows(13 + 15);
    std::vector<uint32_t> first(13);
    std::iota(first.begin(), first.end(), 0);
    Group("A", first);
    Export();
    // Flows 13 to 27 are in no group: groupOthers breaks after its fourteenth.
    EXPECT_EQ(Groups(), R"(
definegroups
   group  group0  Flow_0 Flow_1 Flow_2 Flow_3 Flow_4 Flow_5 \
                  Flow_6 Flow_7 Flow_8 Flow_9 Flow_10 \
                  Flow_11 Flow_12 
   group  groupOthers  Flow_13 Flow_14 Flow_15 Flow_16 Flow_17 Flow_18 Flow_19 Flow_20 Flow_21 Flow_22 Flow_23 Flow_24 Flow_25 Flow_26 \
   Flow_27 )");
    EXPECT_NE(Script().find("   includegroups group0 groupOthers \r\n"), std::string::npos);
}

TEST_F(KscGroups, ACompactRangeAndAnImixOnlyGroupDropped) {
    Port(0, 2, 1);
    Port(0, 3, 2);
    Flows(60);
    std::vector<uint32_t> range(10);
    std::iota(range.begin(), range.end(), 0);
    Group("range", range);
    Group("imix", {10});
    Object().GetSetup().Flows().flows[10]->imixFlag = 1;
    std::vector<uint32_t> rest(49);
    std::iota(rest.begin(), rest.end(), 11);
    Group("rest", rest);
    Export();
    const std::string groups = Groups();
    EXPECT_NE(groups.find("   group  group0  F_00:F_09\n"), std::string::npos) << groups;
    EXPECT_EQ(groups.find("group1"), std::string::npos);
    EXPECT_NE(groups.find("   group  group2  F_11:F_59"), std::string::npos);
    EXPECT_NE(Script().find("   includegroups group0 group2 \r\n"), std::string::npos);
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

class KscFlowTest : public KscSections {
public:
    std::string Block(int serial) {
        return Section("\nflowtest " + std::to_string(serial) + "\n", "\nflowtest ");
    }
};

TEST_F(KscFlowTest, BlockLinesFollowTheSettings) {
    Demo();
    dialogs_.chosen = {};
    dialogs_.chosen[7] = "PATHFINCH";
    Object().GetSetup().Parameters().options.delayBeforeTransmitMs = 2500;
    Object().GetSetup().Parameters().options.skipPort = 1;
    Export();
    const std::string block = Block(1);
    EXPECT_EQ(Value(block, "reportfilename"), "pathfinchResult.csv");
    EXPECT_EQ(Value(block, "delaybeforetx"), "2.50000");
    EXPECT_NE(block.find("   StepwisePDLFTR 0:0:1:1:1:0     #KSC Export: Stepwise DHCP disabled\n"),
              std::string::npos);
    EXPECT_EQ(Value(block, "testname"), "Test_1");
    EXPECT_EQ(Value(block, "statusmessagefilename"), "RW_Test1_StatusLog.log");

    SetUp(); // the RSVP-TE mode: no delay gives 0.001
    Demo();
    Object().GetSetup().Ports().entries[0]->engine.rsvpTeEnable = 1;
    Export();
    EXPECT_EQ(Value(Block(1), "delaybeforetx"), "0.001");
    EXPECT_EQ(Value(Block(1), "statusmessagefilename"), "<none>");
}

TEST_F(KscFlowTest, SixFlowsWithoutSignatureWrapAfterTheFifth) {
    Port(0, 2, 1);
    Port(0, 3, 2);
    for (int i = 0; i < 6; ++i)
        Flow("F", kFlowUdp, 0, 1).GetFlowRecord()->tagField = 0;
    Export();
    EXPECT_NE(Block(1).find("   Tx_with_NoSignature Flow_0 Flow_1 Flow_2 Flow_3 Flow_4 \\\n" +
                            std::string(23, ' ') + "Flow_5\n"),
              std::string::npos)
        << Block(1);
}

TEST_F(KscFlowTest, ConnectLinesOfTheEnabledNetworkConnections) {
    Demo();
    tbx::settings::AppProfile profile("rillwy");
    profile.writeInt("GENERAL", "NumConnections", 2);
    profile.writeInt("GENERAL", "IPV6Connections", 1);
    const struct {
        const char* section;
        const char* address;
        int serial;
    } connections[] = {{"CONNECTION_0", "10.1.1.1", 0},
                       {"CONNECTION_1", "1", 1},
                       {"CONNECTIONV6_0", "fe80::1", -1}}; // Serial absent: 0
    for (int n = 0; n < 3; ++n) {
        const auto& c = connections[n];
        profile.writeString("GENERAL", "Section" + std::to_string(n), c.section);
        profile.writeString(c.section, "ComOrIP", c.address);
        if (c.serial >= 0)
            profile.writeInt(c.section, "Serial", c.serial);
    }
    Export();
    EXPECT_NE(Block(1).find("   testname Test_1\n   connect 10.1.1.1\n   connect fe80::1\n"
                            "   testtype FRAME_LOSS\n"),
              std::string::npos)
        << Block(1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"File Saved " + dialogs_.path}));
}

TEST_F(KscFlowTest, NoConnectionWarnsAndWritesTheCommentLine) {
    Demo();
    Export();
    EXPECT_NE(Block(1).find("   connect     #KSC Export: No connection specified!\n"),
              std::string::npos);
    ASSERT_EQ(host_.boxes.size(), 2u);
    EXPECT_EQ(host_.boxes[0].first,
              "Warning: No connection specified!\n\nExported script may contain errors.");
    EXPECT_EQ(host_.boxes[0].second, 48);
}

TEST_F(KscFlowTest, ThroughputAndLatencyGiveTwoBlocksInSlotOrder) {
    Demo();
    dialogs_.chosen = {};
    dialogs_.chosen[4] = "LATENCY";
    dialogs_.chosen[0] = "THRUPUT";
    Export();
    EXPECT_EQ(Value(Block(1), "testtype"), "THRUPUT");
    EXPECT_EQ(Value(Block(2), "testtype"), "LATENCY");
    EXPECT_EQ(Value(Block(1), "thruputtype"), "standard");
    EXPECT_EQ(Script().find("flowtest 3"), std::string::npos);
    EXPECT_EQ(Object().GetSetup().Parameters().exportTests[0], "THRUPUT");
    EXPECT_EQ(Object().GetSetup().Parameters().exportTests[4], "LATENCY");
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

TEST_F(KscFlowTest, TheCustomFlowGroupIsIncludedOnlyWhenItWasWritten) {
    for (const bool activeGroup : {true, false}) {
        SCOPED_TRACE(activeGroup);
        SetUp();
        Port(0, 2, 1);
        Port(0, 3, 2);
        auto frame = std::make_unique<wickmere::tagCustomFrameHdr>();
        frame->length = 64;
        frame->bytes.assign(64, 0);
        Object().GetSetup().Tables().customFrames.push_back(std::move(frame));
        Flow("C", kFlowCustomFrame, 0, 1);
        Group("G", {0}).active = activeGroup ? 1 : 0;
        Export();
        EXPECT_EQ(Value(Block(1), "includegroups"), activeGroup ? "group1 " : "");
        EXPECT_EQ(Section("\ndefinegroups\n", "\n\n\n").find("cflowgroup group1 cflow0") !=
                      std::string::npos,
                  activeGroup);
    }
}

} // namespace
} // namespace wickmere_test
