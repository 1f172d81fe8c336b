// The receiver hosts and multicast group lines at the end of resolve_endpoints.
#include "ksc_export_fixture.h"
#include "ksc_script_check.h"

namespace wickmere_test {
namespace {

using wickmere::ksc::CKSCExport;

class KscMulticastLines : public KscExportTest {
public:
    // Every script these tests write passes the grammar checker.
    void Export() {
        KscExportTest::Export();
        ExpectNoScriptProblems(Script());
    }
    wickmere::CFlowData& Multicast(const char* name, int32_t tx, const char* address) {
        wickmere::CFlowData& flow = Flow(name, kFlowUdp, tx, tx == 0 ? 1 : 0);
        flow.SetDestinationMode(wickmere::kDestinationMulticast);
        flow.SetMulticastGroup(address);
        return flow;
    }
    void McGroup(const char* address, const std::vector<int32_t>& ports,
                 const std::vector<std::vector<int32_t>>& vlanLists = {}) {
        auto group = std::make_unique<wickmere::CMulticastIPGroup>();
        group->SetAddress(address);
        group->SetPorts(ports);
        group->SetVlanLists(vlanLists);
        Object().GetSetup().MulticastGroups().push_back(std::move(group));
    }
    // The lines after the flows' own endpoint lines (their last one names `lastFlowNode`).
    std::string HostsAndGroups(const std::string& lastFlowNode) const {
        // The section up to the blank lines before the next banner, with its last line end.
        const std::string text = Section("\nresolve_endpoints\n", "\n\n\n") + "\n";
        const auto at = text.find("   node   " + lastFlowNode + "   ");
        if (at == std::string::npos)
            return "<no node " + lastFlowNode + ">";
        return text.substr(text.find('\n', at) + 1);
    }
};

TEST_F(KscMulticastLines, UnusedGroupsAndGroupsWithoutReceivers) {
    Port(0, 2, 1);
    Port(0, 3, 2);
    Multicast("M0", 0, "225.0.0.1");
    Multicast("M1", 1, "225.0.0.5");
    McGroup("225.0.0.1", {1});
    McGroup("225.0.0.9", {1}); // no flow sends to it
    McGroup("225.0.0.5", {});
    Group("G1", {0, 1});
    Export();
    // Port 1 receives 225.0.0.1 untagged: its own host (epid 3) is defined and named.
    // The group without receivers ends after its address and three spaces.
    EXPECT_EQ(HostsAndGroups("2"),
              "   node   3   Port1   0.a.3b.0.0.2  10.0.0.1  10.0.0.2/24   3   \n"
              "#       epid          mcgp address          Host epid's\n"
              "   mcgp   4   225.0.0.1    3\n"
              "   mcgp   6   225.0.0.5   \n");
}

TEST_F(KscMulticastLines, VlanHostsOncePerVlanAndTheSenderPortsOwnHost) {
    Port(0, 2, 1);
    Port(0, 3, 2);
    Multicast("MA", 0, "225.0.0.1");
    Multicast("MB", 0, "225.0.0.2");
    // Port 0 sends to and receives 225.0.0.1 untagged; port 1 receives both groups in VLANs.
    McGroup("225.0.0.1", {0, 1}, {{1, 10}});
    McGroup("225.0.0.2", {1}, {{1, 20, 10}});
    Group("G1", {0, 1});
    Export();
    EXPECT_EQ(HostsAndGroups("2"),
              "   node   3  Port1  0.a.3b.0.0.2  10.0.0.1  10.0.0.2/24   3   10\n"
              "   node   4  Port1  0.a.3b.0.0.2  10.0.0.1  10.0.0.2/24   3   20\n"
              "#       epid          mcgp address          Host epid's\n"
              "   mcgp   5   225.0.0.1    1 3\n"
              "   mcgp   6   225.0.0.2    4 3\n");
}

// A flow stepped over groups is a host only of the groups it covers, never of those before its
// base group.
TEST_F(KscMulticastLines, ASteppedFlowIsAHostOfTheGroupsItCovers) {
    Port(0, 2, 1);
    Port(0, 3, 2);
    Multicast("P", 1, "225.0.0.1");
    wickmere::CFlowData& stepped = Multicast("S", 0, "225.0.0.2");
    stepped.GetFlowRecord()->variableSteps[0] = 1; // destination IP
    stepped.GetFlowRecord()->variableCount = 2;
    McGroup("225.0.0.1", {0});
    McGroup("225.0.0.2", {0});
    McGroup("225.0.0.3", {0});
    Group("G1", {0, 1});
    Export();
    EXPECT_EQ(HostsAndGroups("2"),
              "   node   3   Port0   0.a.3b.0.0.1  10.0.0.1  10.0.0.1/24   3   \n"
              "#       epid          mcgp address          Host epid's\n"
              "   mcgp   4   225.0.0.1    3\n"
              "   mcgp   5   225.0.0.2    2\n"
              "   mcgp   6   225.0.0.3    2 3\n");
}

TEST(KscHostList, LongListsBreakAfterTheFiftiethCharacter) {
    std::string sixty; // " 101 102 ... 115": 60 characters, the space after "113" at 52
    for (int id = 101; id <= 115; ++id)
        sixty += " " + std::to_string(id);
    ASSERT_EQ(sixty.size(), 60u);
    const std::string indent(20, ' ');
    EXPECT_EQ(CKSCExport::WrapHostList(sixty, 20),
              sixty.substr(0, 52) + "\\\n " + indent + sixty.substr(53));
    EXPECT_EQ(CKSCExport::WrapHostList(sixty.substr(0, 49), 20), sixty.substr(0, 49));

    // 120 characters break twice: at the space at 50, then at the first space 51 or more
    // characters after it (105).
    std::string list;
    for (int id = 1001; id <= 1024; ++id)
        list += " " + std::to_string(id);
    EXPECT_EQ(CKSCExport::WrapHostList(list, 4), list.substr(0, 50) + "\\\n     " +
                                                     list.substr(51, 54) + "\\\n     " +
                                                     list.substr(106));

    // No space after the fiftieth character: nothing to break at.
    const std::string solid = " " + std::string(59, '7');
    EXPECT_EQ(CKSCExport::WrapHostList(solid, 8), solid);
}

} // namespace
} // namespace wickmere_test
