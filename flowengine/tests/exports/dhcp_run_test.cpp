// Flows that take their source address from DHCP, through the exports on the emulated flow-test
// chassis: the run asks the device under test's DHCP server for the addresses before it defines
// the streams, the streams carry them, the DHCP log lists them and the end of the run releases
// them.
#include "two_port_run_fixture.h"

#include "pretest/dhcp_manager.h"
#include "stream_table.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using namespace RillwayApi;

constexpr uint32_t kPoolFirst = 0x0A010064; // 10.1.0.100, the flow-test chassis's pool
const chassis_sim::PortAddress kTxPort{0, 0, 2};

// Ports P1 and P2 through the device under test that serves DHCP, three IPv4 flows from P1 to
// P2 whose source address comes from DHCP.
class DhcpRunTest : public run_test::TwoPortRunTest {
protected:
    void SetUp() override {
        SetUpWith(&run_test::EngineRunTest::Create);
        std::snprintf(setup->TestName, sizeof setup->TestName, "DHCP run");
        setup->Duration = 1000;
        setup->TrainingRate = 100;
        std::snprintf(setup->resultsDirectory, sizeof setup->resultsDirectory, "%s",
                      directory.c_str());
        setup->dhcpEnabled = 1;
        setup->dhcp.acquireFirst = 1;
        for (auto& dhcpFlow : flows) {
            FlowFlowRecord& record = dhcpFlow.record;
            record.automationMode = 1;
            record.sourceByDhcp = 1;
        }
    }
    void TearDown() override {
        TwoPortRunTest::TearDown();
        // The DHCP phase stays on until a set-up turns it off; later tests start without it.
        Session().dhcpPhase = false;
        CDhcpManager::Current()->CloseLog();
    }
    void ConfigureDhcp(uint32_t slot = 0) {
        FillPorts(2, slot);
        ASSERT_EQ(FlowAddPort(&ports[0]), 1);
        ASSERT_EQ(FlowAddPort(&ports[1]), 1);
        for (auto& flowRecord : flows) {
            ASSERT_EQ(FlowAddFlow(&flowRecord.record), 1);
        }
        ASSERT_EQ(FlowAddSetup(setup.get()), 1);
    }
    std::string Log() const { return ReadFile(directory / kDhcpLogName); }

    ip_flow_test::IpFlowRecord flows[3] = {
        {"F1", "P1", "P2", ip_flow_test::Ip(10, 0, 0, 2), 0},
        {"F2", "P1", "P2", ip_flow_test::Ip(10, 0, 0, 2), 0},
        {"F3", "P1", "P2", ip_flow_test::Ip(10, 0, 0, 2), 0},
    };
};

TEST_F(DhcpRunTest, FlowsTakeThePoolsAddressesIntoTheirStreamsAndTheLog) {
    ConfigureDhcp();
    ASSERT_EQ(FlowRunTest(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    std::vector<uint32_t> sources;
    for (const chassis_sim::StreamEntry& stream :
         emulator->Tbx50().StreamTraffic().Streams(kTxPort)) {
        sources.push_back(stream.source_ip);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NE(std::ranges::find(sources, kPoolFirst + i), sources.end()) << i;
    }
    const std::string log = Log();
    const char* lines[] = {
        ("Flow: F1\tSource IP Address: 10.1.0.100\tNetmask: 255.0.0.0\tGateway: 10.0.0.254\tPort: "
         "P1\r\n"),
        "Flow: F2\tSource IP Address: 10.1.0.101\t",
        "Flow: F3\tSource IP Address: 10.1.0.102\t",
    };
    for (const char* line : lines) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
    }
    const auto result = std::ranges::find(statuses, kStatusDhcp, &core_test::StatusCall::code);
    ASSERT_NE(result, statuses.end());
    EXPECT_EQ(result->number1, 3);
    EXPECT_EQ(result->number2, 3);
    EXPECT_EQ(result->text, "DHCP: 3 of 3 addresses acquired");
    // The end of the run gave the addresses back.
    EXPECT_EQ(emulator->Tbx50().Dhcp().LeasedAddress(kTxPort, 1), 0U);
}

TEST_F(DhcpRunTest, DhcpOnlyAcquiresAndLogsWithoutTouchingTheFlows) {
    ConfigureDhcp();
    ASSERT_EQ(FlowDhcpTest(), 1);
    // The result names each flow by its number with what it learned and the pool's lease.
    const auto result = std::ranges::find(statuses, kStatusDhcp, &core_test::StatusCall::code);
    ASSERT_NE(result, statuses.end());
    ASSERT_EQ(result->number4, 3);
    EXPECT_EQ(result->number5, 3600);
    ASSERT_NE(result->attachment, nullptr);
    const auto* entries = static_cast<const FlowDhcpResultEntry*>(result->attachment);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].flowNumber, FindFlowByName("F" + std::to_string(i + 1))->FlowId());
        EXPECT_EQ(ReadBigEndian32(entries[i].sourceIp), kPoolFirst + i) << i;
        EXPECT_EQ(ReadBigEndian32(entries[i].destinationIp), 0u) << i;
        EXPECT_EQ(ReadBigEndian32(entries[i].netmask), 0xFF000000u) << i;
        EXPECT_EQ(ReadBigEndian32(entries[i].gateway), 0x0A0000FEu) << i;
    }
    // The reports after it do not carry the results.
    for (auto later = std::next(result); later != statuses.end(); ++later) {
        EXPECT_EQ(later->attachment, nullptr) << later->code;
    }
    EXPECT_EQ(emulator->Tbx50().Dhcp().LeasedAddress(kTxPort, 3), kPoolFirst + 2);
    EXPECT_NE(Log().find("Flow: F3\tSource IP Address: 10.1.0.102\t"), std::string::npos);
    FlowEndpointAddresses source{};
    FindFlowByName("F3")->EndpointAddresses(&source, false);
    EXPECT_EQ(ReadBigEndian32(source.ip), ip_flow_test::Ip(10, 1, 0, 1));
    ASSERT_EQ(FlowDhcpRelease(), 1);
    EXPECT_EQ(emulator->Tbx50().Dhcp().LeasedAddress(kTxPort, 3), 0U);
    EXPECT_NE(Log().find("Released the DHCP addresses of port P1\r\n"), std::string::npos);
}

TEST_F(DhcpRunTest, DhcpOnASteppedSourceIsRefused) {
    flows[1].record.variableCount = 4;
    flows[1].record.variableSteps[CFlow::kStepSourceIp] = 1;
    ConfigureDhcp();
    FlowRunTest();
    const auto refused = std::ranges::find_if(errors, [](const core_test::ErrorCall& error) {
        return error.code == -501 && error.text.starts_with("Flow:F2 has DHCP turned on for the "
                                                            "IP address which has variable count");
    });
    EXPECT_NE(refused, errors.end());
}

// The card in slot 1 has no DHCP hosts: the manager names the port and asks it nothing.
TEST_F(DhcpRunTest, APortWhoseCardHasNoDhcpIsRefused) {
    ConfigureDhcp(1);
    FlowDhcpTest();
    const auto refused = std::ranges::find_if(errors, [](const core_test::ErrorCall& error) {
        return error.code == -504 && error.text == "Port P1 does not support DHCP.";
    });
    EXPECT_NE(refused, errors.end());
    EXPECT_EQ(Log().find("Flow: F1"), std::string::npos) << Log();
}

TEST_F(DhcpRunTest, ANegativeRequestRateIsRefusedBeforeAnyHostAsks) {
    setup->dhcp.value3 = -1;
    ConfigureDhcp();
    FlowDhcpTest();
    const auto refused = std::ranges::find_if(errors, [](const core_test::ErrorCall& error) {
        return error.code == -506 && error.text == "Illegal DHCP Rate";
    });
    EXPECT_NE(refused, errors.end());
    EXPECT_EQ(emulator->Tbx50().Dhcp().LeasedAddress(kTxPort, 1), 0U);
}

} // namespace

// Ports wired back to back meet no DHCP server: the flow keeps its own address and the log says
// so.
TEST_F(DhcpRunTest, AFlowWithoutServerKeepsItsAddress) {
    flow.record.sourceByDhcp = 1;
    Configure();
    ASSERT_EQ(FlowDhcpTest(), 1);
    EXPECT_NE(Log().find("Flow: F1\tSource IP Address: not acquired\tPort: P1\r\n"),
              std::string::npos)
        << Log();
    const auto result = std::ranges::find(statuses, kStatusDhcp, &core_test::StatusCall::code);
    ASSERT_NE(result, statuses.end());
    EXPECT_EQ(result->text, "DHCP: 0 of 1 addresses acquired");
    FlowEndpointAddresses source{};
    FindFlowByName("F1")->EndpointAddresses(&source, false);
    EXPECT_EQ(ReadBigEndian32(source.ip), ip_flow_test::Ip(10, 1, 0, 1));
}

// A flow that takes its destination from DHCP asks through its Rx port; the destination side
// gives it only the address.
TEST_F(DhcpRunTest, TheDestinationComesThroughTheRxPort) {
    flows[1].record.sourceByDhcp = 0;
    flows[1].record.destinationByDhcp = 1;
    ConfigureDhcp();
    ASSERT_EQ(FlowRunTest(), 1);
    const std::string log = Log();
    EXPECT_NE(log.find("Flow: F2\tDestination IP Address: 10.1.0.102\tNetmask: 255.0.0.0\tGateway: "
                       "10.0.0.254\tPort: P2\r\n"),
              std::string::npos)
        << log;
    uint32_t destination = 0;
    for (const chassis_sim::StreamEntry& stream :
         emulator->Tbx50().StreamTraffic().Streams(kTxPort)) {
        if (stream.source_ip == ip_flow_test::Ip(10, 1, 0, 1)) {
            destination = stream.destination_ip;
        }
    }
    EXPECT_EQ(destination, kPoolFirst + 2);
}
