// Small operations of the port base: receive protocol codes, networks learned from leases, flow
// lists by cast type and multicast group.
#include "core_test_support.h"
#include "port_test_support.h"

#include "kit/recording_flow.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

using port_test::TestPort;
using namespace RillwayApi;

class PortBaseTest : public core_test::EngineCoreTest {};

TEST_F(PortBaseTest, ReceiveProtocolCodesOfTheThreeRangesUpToEleven) {
    const int32_t signatureCodes[] = {1002, 1003, 1004, 1005, 1006, 1007,
                                      1015, 1016, 1017, 2002, 2003, 2004};
    TestPort port;
    std::vector<std::unique_ptr<flowkit::RecordingFlow>> flows;
    std::vector<FlowFlowRecord> records;
    records.reserve(16);
    const auto add = [&](int32_t code) {
        records.push_back(flowkit::MakeFlowRecord(code, "F", "P"));
        flows.push_back(std::make_unique<flowkit::RecordingFlow>());
        flows.back()->Configure(&records.back());
        port.AddRxProtocolCode(flows.back().get());
    };
    add(1008); // outside the ranges: never recorded
    add(kFlowCustomFrame);
    EXPECT_TRUE(port.RxProtocolCodes().empty());
    for (const int32_t code : signatureCodes) {
        add(code);
    }
    add(1002); // already there
    EXPECT_EQ(port.RxProtocolCodes().size(), 11u);
    EXPECT_EQ(port.RxProtocolCodes().count(2004), 0u); // the twelfth is ignored
}

TEST_F(PortBaseTest, LeaseAddsANetworkOnlyOutsideTheKnownOnes) {
    TestPort port;
    FlowIPv4NetworkEntry known{};
    const uint8_t mask[4] = {255, 255, 255, 0};
    const uint8_t network[4] = {10, 0, 0, 0};
    std::memcpy(known.mask, mask, 4);
    std::memcpy(known.network, network, 4);
    FlowPortRecord record{};
    record.portType = kFlowPortEthernet;
    record.ipv4Networks = &known;
    record.ipv4NetworkCount = 1;
    port.LoadNetworks(record);

    PortLease lease{};
    lease.source = {{10, 0, 0, 9}, {10, 0, 0, 1}, {255, 255, 255, 0}};
    lease.destination = {{20, 1, 2, 9}, {20, 1, 2, 1}, {255, 255, 0, 0}};
    port.AddNetworkFromLease(lease, 4096, false);
    EXPECT_EQ(port.Networks().size(), 1u);

    port.AddNetworkFromLease(lease, 4096, true);
    ASSERT_EQ(port.Networks().size(), 2u);
    const FlowIPv4NetworkEntry& added = *port.Networks()[1];
    EXPECT_EQ(added.network[0], 20);
    EXPECT_EQ(added.network[1], 1);
    EXPECT_EQ(added.network[2], 0);
    EXPECT_EQ(added.gateway[3], 1);
    EXPECT_EQ(added.vlanListPresent, 0);

    lease.destination = {{30, 0, 0, 9}, {30, 0, 0, 1}, {255, 0, 0, 0}};
    port.AddNetworkFromLease(lease, 12, true);
    ASSERT_EQ(port.Networks().size(), 3u);
    const FlowIPv4NetworkEntry& tagged = *port.Networks()[2];
    EXPECT_EQ(tagged.vlanListPresent, 1);
    EXPECT_EQ(tagged.vlanIdCount, 1);
    EXPECT_EQ(tagged.vlanIds[0], 12);
}

TEST_F(PortBaseTest, MulticastFlowsJoinTheirOwnLists) {
    TestPort port;
    auto unicastRecord = flowkit::MakeFlowRecord(kFlowIp, "U", "P");
    auto multicastRecord = flowkit::MakeFlowRecord(kFlowIp, "M", "P");
    flowkit::RecordingFlow unicast;
    flowkit::RecordingFlow multicast;
    unicast.Configure(&unicastRecord);
    multicast.Configure(&multicastRecord);
    unicast.SetCastType(kFlowCastUnicast);
    multicast.SetCastType(kFlowCastMulticast);
    port.AddTxFlow(&unicast);
    port.AddTxFlow(&multicast);
    port.AddRxFlow(&multicast);
    // Flows that give no destination address count as 0.0.0.0.
    EXPECT_EQ(port.FindTxMulticastFlows(0), std::vector<CFlow*>{&multicast});
    EXPECT_EQ(port.FindRxMulticastFlows(0), std::vector<CFlow*>{&multicast});
    EXPECT_TRUE(port.FindTxMulticastFlows(0xE0000001U).empty());
}

TEST_F(PortBaseTest, TableSizedFlowsFollowTheCustomFrameSizeTable) {
    // The record's automation mode 1 gives the flow its own length; IMIX turns random sizes on.
    struct Sizing {
        uint8_t fixedLength;
        uint8_t imix;
    };
    constexpr uint8_t kOwn = 1, kTable = 0, kNoImix = 0, kImix = 1;
    struct Case {
        std::vector<Sizing> flows;
        bool tableSized;
        bool firstNotImix;
    };
    const Case cases[] = {
        {{}, false, false},
        {{{kOwn, kNoImix}}, false, false},
        {{{kOwn, kImix}, {kTable, kNoImix}}, true, true},
        // Only the first table-sized flow counts: an IMIX flow there answers false.
        {{{kOwn, kNoImix}, {kTable, kImix}, {kTable, kNoImix}}, true, false},
        {{{kTable, kNoImix}, {kTable, kImix}}, true, true},
    };
    for (const Case& c : cases) {
        TestPort port;
        std::vector<FlowFlowRecord> records;
        records.reserve(c.flows.size());
        std::vector<std::unique_ptr<flowkit::RecordingFlow>> flows;
        for (const Sizing& sizing : c.flows) {
            records.push_back(flowkit::MakeFlowRecord(kFlowIp, "F", "P"));
            records.back().automationMode = sizing.fixedLength;
            records.back().imixEnabled = sizing.imix;
            flows.push_back(std::make_unique<flowkit::RecordingFlow>());
            flows.back()->ConfigureCommon(&records.back());
            port.AddTxFlow(flows.back().get());
        }
        EXPECT_EQ(port.HasTableSizedTxFlow(), c.tableSized) << c.flows.size();
        EXPECT_EQ(port.FirstTableSizedTxFlowNotImix(), c.firstNotImix) << c.flows.size();
    }
}

} // namespace
