#include "core/address_text.h"
#include "core/flow_data.h"
#include "core/port_data.h"
#include "flow_editor/traffic_ports.h"
#include "records/records_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

class TrafficPortLists : public wickmere_test::RecordsTest {
protected:
    CPortData& Port(int32_t n, int32_t portClass) {
        CPortData& port = AddPort({42, 1, 1, n + 1, {10, 0, uint8_t(n), 2}});
        port.engine.portType = portClass;
        const uint8_t mac[6] = {0x00, 0x20, 0x30, 0x40, 0x50, uint8_t(0x60 + n)};
        std::memcpy(port.engine.medium.ethernet.macAddress, mac, 6);
        return port;
    }
    // The MAC text a port gives its flows.
    std::string PortMac(int32_t n) {
        return Object().FormatPortMac(*Object().GetSetup().Ports().entries[size_t(n)], n, false);
    }
    static void SetSourceMac(CFlowData& flow, const std::string& text) {
        for (size_t i = 0; i < 6; ++i) {
            flow.GetMacHeader().source[i] = uint8_t(std::stoul(text.substr(2 * i, 2), nullptr, 16));
        }
    }
    static std::string SourceMac(const CFlowData& flow) {
        MacBytes mac{};
        std::memcpy(mac.data(), flow.GetMacHeader().source, 6);
        return FormatPortMac(mac, false, 0, false);
    }
};

TEST_F(TrafficPortLists, OnlyActivePortsAreListed) {
    for (int32_t n = 0; n < 4; ++n) {
        Port(n, kFlowPortEthernet);
    }
    Object().GetSetup().Ports().state = {kPortActive, kPortInactive, kPortListening};
    EXPECT_EQ(ListedPorts(Object().GetSetup()),
              (std::vector<int32_t>{0, 3})); // no state yet: active
}

TEST_F(TrafficPortLists, SourceMacFollowsUnlessTypedByHand) {
    Port(0, kFlowPortEthernet);
    Port(1, kFlowPortEthernet);
    Port(2, kFlowPortPos);
    const std::string typed = "0A0B0C0D0E0F";
    struct Case {
        std::string flowMac;
        int32_t oldPort;
        std::string result;
    };
    for (const Case& c : {Case{PortMac(0), 0, PortMac(1)}, // the old port's MAC follows
                          Case{typed, 0, typed},           // typed by hand: kept
                          Case{typed, 2, PortMac(1)}}) {   // from a POS port: the new one's
        CFlowData flow("F1", kFlowUdp, c.oldPort, 1);
        SetSourceMac(flow, c.flowMac);
        FollowPortMac(flow, Side::Transmit, c.oldPort, 1, Object().GetSetup(), Object());
        EXPECT_EQ(SourceMac(flow), c.result) << c.flowMac << " " << c.oldPort;
    }
    EXPECT_NE(PortMac(0), PortMac(1));
}

} // namespace
