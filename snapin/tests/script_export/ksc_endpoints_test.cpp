// Endpoint numbering: flows in order, then receiver hosts, port hosts and multicast groups.
#include "script_export/ksc_endpoints.h"

#include <gtest/gtest.h>

namespace wickmere::ksc {
namespace {

KscFlowEndpoint Flow(int tx, int rx, int sources = 0, int destinations = 0) {
    KscFlowEndpoint flow;
    flow.txPort = tx;
    flow.rxPort = rx;
    flow.sourceCount = sources;
    flow.destinationCount = destinations;
    return flow;
}

KscFlowTraits Multicast(const std::string& address, bool stepped = false) {
    return {stepped, false, true, address};
}

TEST(KscEndpointsTest, UnicastFlowsNumberedInOrder) {
    KscEndpointTables tables;
    tables.flows = {Flow(0, 1), Flow(1, 0), Flow(0, 1, 10, 5), Flow(0, 1), Flow(1, 0, 0, 0)};
    const std::vector<KscFlowTraits> traits = {
        {}, {}, {true, false, false, {}}, {false, true, false, {}}, {true, true, false, {}}};
    ASSERT_TRUE(NumberEndpoints(traits, {}, {true, true}, tables));
    const int expected[][2] = {{1, 2}, {3, 4}, {5, 15}, {0, 0}, {20, 21}};
    for (std::size_t i = 0; i < tables.flows.size(); ++i) {
        EXPECT_EQ(tables.flows[i].sourceEpid, expected[i][0]) << "flow " << i;
        EXPECT_EQ(tables.flows[i].destinationEpid, expected[i][1]) << "flow " << i;
    }
    EXPECT_TRUE(tables.groups.empty());
}

TEST(KscEndpointsTest, MulticastHostsPortHostsThenGroups) {
    // Port 1 receives both groups in VLAN 100 and group A untagged; port 2 receives group B
    // with no VLAN list; port 3 is inactive.
    const std::vector<KscMulticastGroup> groups = {
        {"225.0.0.1", {{1, true, {100, kUntaggedVlan}}}},
        {"226.0.0.1", {{1, true, {100}}, {2, false, {}}}},
        {"227.0.0.1", {}},
    };
    KscEndpointTables tables;
    tables.flows = {Flow(0, 1), Flow(0, 0), Flow(2, 0)};
    const std::vector<KscFlowTraits> traits = {{}, Multicast("225.0.0.1"), Multicast("226.0.0.1")};
    ASSERT_TRUE(NumberEndpoints(traits, groups, {true, true, true, false}, tables)) << tables.error;

    EXPECT_EQ(tables.flows[0].sourceEpid, 1);
    EXPECT_EQ(tables.flows[0].destinationEpid, 2);
    EXPECT_EQ(tables.flows[1].sourceEpid, 3);
    EXPECT_EQ(tables.flows[1].destinationEpid, 0); // a multicast flow has its source only
    EXPECT_EQ(tables.flows[2].sourceEpid, 4);

    const auto& port1 = tables.ports[1];
    EXPECT_EQ(port1.groupCount, 2);
    ASSERT_EQ(port1.hosts.size(), 3u);
    EXPECT_EQ(port1.hosts[0].epid, 5);
    EXPECT_EQ(port1.hosts[1].epid, 0); // untagged
    EXPECT_EQ(port1.hosts[2].epid, 5); // VLAN 100 again: the same host
    EXPECT_EQ(port1.hosts[2].groupAddress, "226.0.0.1");
    // Port 1 holds an untagged entry of group A: it needs its port host; port 2 has no VLANs but
    // group B's only sender is on port 2 itself.
    EXPECT_EQ(port1.portHostEpid, 6);
    EXPECT_EQ(tables.ports[2].portHostEpid, 0);
    EXPECT_EQ(tables.ports[3].groupCount, -1);
    EXPECT_EQ(tables.ports[3].portHostEpid, -1);

    ASSERT_EQ(tables.groups.size(), 3u);
    EXPECT_EQ(tables.groups[0].epid, 7);
    EXPECT_EQ(tables.groups[2].epid, 9);
    EXPECT_EQ(tables.groups[2].receivers, 0);
    EXPECT_EQ(tables.groups[0].receivers, -1);
    EXPECT_EQ(tables.flows[1].groupEpid, 7);
    EXPECT_EQ(tables.flows[2].groupEpid, 8);
    EXPECT_TRUE(tables.groups[1].used && tables.groups[1].base);
    EXPECT_FALSE(tables.groups[2].used);
}

TEST(KscEndpointsTest, SteppedGroupsMustFollowTheBase) {
    const struct {
        const char* name;
        std::vector<std::string> addresses;
        int destinations;
        const char* error;
    } cases[] = {
        {"in order", {"225.0.0.1", "225.0.0.2", "225.0.0.3"}, 3, ""},
        {"wrong order", {"225.0.0.1", "225.0.0.3", "225.0.0.2"}, 3, "which don't exist"},
        {"too few",
         {"225.0.0.1", "225.0.0.2"},
         3,
         "base multicast destination address is "
         "225.0.0.1 ,then are already declared"},
        {"unknown", {"226.0.0.1"}, 1, "which don't exist"},
    };
    for (const auto& c : cases) {
        std::vector<KscMulticastGroup> groups;
        for (const auto& address : c.addresses)
            groups.push_back({address, {{1, false, {}}}});
        KscEndpointTables tables;
        tables.flows = {Flow(0, 0, 0, c.destinations)};
        const bool ok =
            NumberEndpoints({Multicast("225.0.0.1", true)}, groups, {true, true}, tables);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.name;
        EXPECT_NE(tables.error.find(c.error), std::string::npos) << c.name << ": " << tables.error;
        if (ok) {
            EXPECT_EQ(tables.groups[0].stepCount, 3) << c.name;
            EXPECT_TRUE(tables.groups[1].used && tables.groups[2].used) << c.name;
        }
    }
}

TEST(KscEndpointsTest, ReceiverOnUnknownPortIsACorruptSetup) {
    KscEndpointTables tables;
    tables.flows = {Flow(0, 0)};
    EXPECT_FALSE(NumberEndpoints({Multicast("225.0.0.1")}, {{"225.0.0.1", {{5, false, {}}}}},
                                 {true, true}, tables));
    EXPECT_NE(tables.error.find("Configuration file may be corrupted."), std::string::npos);
}

} // namespace
} // namespace wickmere::ksc
