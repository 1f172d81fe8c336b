// The network checks of the IPv4 flows (addresses and ranges against the ports' networks and
// gateways), the source network taken into the header, and the receiving records.
#include "flow_test_support.h"

namespace {

using namespace flow_test;

class NetworkCheckTest : public FlowFixture {
protected:
    NetworkCheckTest() {
        tx.SetNetworks({&txNetwork});
        rx.SetNetworks({&rxNetwork});
    }

    // A flow from source to destination with the Tx port's network in its header.
    TestIpFlow& Flow(uint32_t source, uint32_t destination) {
        records.push_back(std::make_unique<FlowFlowRecord>(MakeIpRecord("F", destination)));
        FlowFlowRecord& record = *records.back();
        PutAddress(record.protocol.ethernetIPv4.sourceIp, source);
        TestIpFlow& flow = MakeFlow(record);
        flow.ValidateNetworks();
        return flow;
    }

    Network txNetwork{Ip(10, 0, 0, 0), Ip(255, 255, 255, 0), Ip(10, 0, 0, 20)};
    Network rxNetwork{Ip(20, 0, 0, 0), Ip(255, 255, 255, 0), Ip(20, 0, 0, 1)};
    std::vector<std::unique_ptr<FlowFlowRecord>> records;
};

struct RangeCase {
    const char* what;
    uint32_t source;
    int32_t sourceStep;
    uint32_t destination;
    int32_t destinationStep;
    uint32_t count;
    std::vector<std::string> texts;
};

TEST_F(NetworkCheckTest, AddressRangesStayInsideTheirNetworks) {
    const RangeCase cases[] = {
        {"last source address 10.0.0.255", Ip(10, 0, 0, 1), 1, Ip(20, 0, 0, 9), 0, 254, {}},
        {"one source address too many",
         Ip(10, 0, 0, 1),
         1,
         Ip(20, 0, 0, 9),
         0,
         255,
         {"Some IP addresses in Flow: F are outside the source network"}},
        {"source base all ones",
         Ip(10, 0, 0, 255),
         0,
         Ip(20, 0, 0, 9),
         0,
         0,
         {"Flow: F has an invalid source base IP address"}},
        {"destination base zero",
         Ip(10, 0, 0, 1),
         0,
         Ip(20, 0, 0, 0),
         0,
         0,
         {"Flow: F has a invalid destination base IP address"}},
        {"destination outside every network",
         Ip(10, 0, 0, 1),
         0,
         Ip(30, 0, 0, 1),
         0,
         0,
         {"Destination IP of Flow: F does not belong to any network defined for Port: Rx"}},
        // A 32-bit product would wrap back into the network.
        {"source range wrapping at 2^32",
         Ip(10, 0, 0, 1),
         0x01000000,
         Ip(20, 0, 0, 9),
         0,
         256,
         {"Some IP addresses in Flow: F are outside the source network"}},
        {"destination range running below the network",
         Ip(10, 0, 0, 1),
         0,
         Ip(20, 0, 0, 3),
         -1,
         5,
         {"Some IP addresses in Flow: F are outside the destination network"}},
    };
    for (const RangeCase& c : cases) {
        errors.Clear();
        TestIpFlow& flow = Flow(c.source, c.destination);
        flow.mSteps[CFlow::kStepSourceIp] = c.sourceStep;
        flow.mSteps[CFlow::kStepDestinationIp] = c.destinationStep;
        flow.mVariableCount = c.count;
        flow.mSecondVariableCount = c.count;
        flow.CheckNetworks(flow.header);
        EXPECT_EQ(errors.Texts(), c.texts) << c.what;
    }
}

TEST_F(NetworkCheckTest, TheDestinationCountFollowsTheReceivingCard) {
    TestIpFlow& flow = Flow(Ip(10, 0, 0, 1), Ip(20, 0, 0, 250));
    flow.mSteps[CFlow::kStepDestinationIp] = 1;
    flow.mVariableCount = 10;
    flow.mSecondVariableCount = 2;
    rx.SetCard(66); // group G: the second count
    flow.CheckNetworks(flow.header);
    EXPECT_TRUE(errors.Texts().empty());
    rx.SetCard(30);
    flow.CheckNetworks(flow.header);
    EXPECT_EQ(errors.Texts(),
              std::vector<std::string>{"Some IP addresses in Flow: F are outside the destination "
                                       "network"});
}

TEST_F(NetworkCheckTest, AWanTxPortGetsNoSourceChecksAndMulticastNoDestinationChecks) {
    tx.wan = true;
    TestIpFlow& flow = Flow(Ip(10, 0, 0, 255), Ip(30, 0, 0, 1));
    flow.CheckNetworks(flow.header);
    EXPECT_EQ(errors.Texts(),
              std::vector<std::string>{"Destination IP of Flow: F does not belong to any network "
                                       "defined for Port: Rx"});
    tx.wan = false;
    errors.Clear();
    TestIpFlow& multicast = Flow(Ip(10, 0, 0, 1), Ip(239, 0, 0, 1));
    multicast.CheckNetworks(multicast.header);
    EXPECT_TRUE(errors.Texts().empty());
}

struct GatewayCase {
    const char* what;
    uint32_t gateway;
    uint32_t bitOffset;
    uint8_t sourceBitMask;
    std::vector<std::string> texts;
};

TEST_F(NetworkCheckTest, SourceRangesMustMissTheGateway) {
    const std::string same = "For Flow:F source IP address is same as the source gateway address.";
    const std::string hit = "One of the source IP addresses in the range for flow:F is same as "
                            "source gateway address.\nPlease check the range of source IP address "
                            "for this flow.\n";
    const GatewayCase cases[] = {
        {"gateway on the range", Ip(10, 0, 0, 20), 0, 0, {hit}},
        {"gateway between two addresses", Ip(10, 0, 0, 15), 0, 0, {}},
        {"gateway beyond the range", Ip(10, 0, 0, 22), 0, 0, {}},
        {"gateway on the base", Ip(10, 0, 0, 10), 0, 0, {same, hit}},
        {"gateway below the base", Ip(10, 0, 0, 2), 0, 0, {}},
        {"bit offset 3: step 16", Ip(10, 0, 0, 58), 3, 0, {hit}},
        {"bit mask 30 limits the span to 4", Ip(10, 0, 0, 20), 0, 30, {}},
        {"bit mask 24 leaves the span", Ip(10, 0, 0, 20), 0, 24, {hit}},
    };
    for (const GatewayCase& c : cases) {
        errors.Clear();
        TestIpFlow& flow = Flow(Ip(10, 0, 0, 10), Ip(20, 0, 0, 9));
        WriteBigEndian32(flow.header.Gateway, c.gateway);
        flow.mSteps[CFlow::kStepSourceIp] = 2;
        flow.mVariableCount = 5;
        flow.mBitOffset = c.bitOffset;
        flow.mSourceBitMask = c.sourceBitMask;
        flow.CheckGatewayRange(flow.header);
        EXPECT_EQ(errors.Texts(), c.texts) << c.what;
    }
}

TEST_F(NetworkCheckTest, TheDestinationGatewayIsCheckedOnlyWithAStep) {
    TestIpFlow& flow = Flow(Ip(10, 0, 0, 10), Ip(20, 0, 0, 1));
    flow.CheckGatewayRange(flow.header);
    EXPECT_TRUE(errors.Texts().empty()) << "no destination step";
    flow.mSteps[CFlow::kStepDestinationIp] = 1;
    flow.mSecondVariableCount = 1;
    flow.CheckGatewayRange(flow.header);
    EXPECT_EQ(errors.Texts().front(),
              "For Flow:F destination IP address is same as the destination gateway address.");
}

TEST_F(NetworkCheckTest, TheSourceNetworkEntersTheHeader) {
    TestIpFlow& flow = Flow(Ip(10, 0, 0, 10), Ip(20, 0, 0, 9));
    EXPECT_EQ(ReadBigEndian32(flow.header.Gateway), Ip(10, 0, 0, 20));
    EXPECT_EQ(ReadBigEndian32(flow.header.Netmask), Ip(255, 255, 255, 0));
    EXPECT_TRUE(errors.Texts().empty());
    Flow(Ip(11, 0, 0, 10), Ip(20, 0, 0, 9));
    EXPECT_EQ(errors.Texts(), std::vector<std::string>{
                                  "Source IP of Flow: F does not belong to any network defined "
                                  "for this port"});
}

RxFlowRecord SizedRecord() {
    RxFlowRecord record;
    for (auto* field : {&record.gateway, &record.mask, &record.peerIp, &record.ownIp}) {
        field->assign(4, 0xEE);
    }
    record.ownMac.assign(6, 0xEE);
    record.peerMac.assign(6, 0xEE);
    record.vlanId = 7;
    return record;
}

TEST_F(NetworkCheckTest, ReceivingRecordsClearAGatewayInsideOneSubnet) {
    rxNetwork = Network{Ip(10, 1, 1, 0), Ip(255, 255, 255, 0), Ip(10, 1, 1, 254)};
    struct Case {
        uint32_t peer;
        int32_t dutType;
        uint32_t gateway;
    };
    const Case cases[] = {
        {Ip(10, 1, 1, 3), 3, 0},
        {Ip(10, 1, 2, 3), 3, Ip(10, 1, 1, 254)},
        {Ip(10, 1, 1, 3), 2, Ip(10, 1, 1, 254)},
    };
    for (const Case& c : cases) {
        txNetwork = Network{c.peer & Ip(255, 255, 255, 0), Ip(255, 255, 255, 0), Ip(1, 1, 1, 1)};
        TestIpFlow& flow = Flow(c.peer, Ip(10, 1, 1, 2));
        RxFlowRecord record = SizedRecord();
        flow.FormRxFlow(record, c.dutType);
        EXPECT_EQ(ReadBigEndian32(record.gateway.data()), c.gateway) << c.peer;
        EXPECT_EQ(ReadBigEndian32(record.ownIp.data()), Ip(10, 1, 1, 2));
        EXPECT_EQ(ReadBigEndian32(record.peerIp.data()), c.peer);
        EXPECT_EQ(record.vlanId, 7) << "the caller sets it";
    }
    EXPECT_TRUE(errors.Texts().empty());
}

TEST_F(NetworkCheckTest, AnUnknownDutTypeFillsNothing) {
    TestIpFlow& flow = Flow(Ip(10, 0, 0, 10), Ip(20, 0, 0, 9));
    RxFlowRecord record = SizedRecord();
    flow.FormReverseRxFlow(record, 4);
    EXPECT_EQ(errors.Texts(), std::vector<std::string>{"DUT type: 4 is not currently supported"});
    RxFlowRecord untouched = SizedRecord();
    EXPECT_EQ(record.gateway, untouched.gateway);
    EXPECT_EQ(record.ownMac, untouched.ownMac);
    EXPECT_EQ(record.vlanId, kFlowNoVlanId) << "written before the type is checked";

    errors.Clear();
    record = SizedRecord();
    flow.FormReverseRxFlow(record, 2);
    EXPECT_EQ(ReadBigEndian32(record.ownIp.data()), Ip(10, 0, 0, 10));
    EXPECT_EQ(ReadBigEndian32(record.gateway.data()), Ip(10, 0, 0, 20));
    EXPECT_TRUE(errors.Texts().empty());
}

TEST_F(NetworkCheckTest, AnAtmRecordOfALayer2DeviceTakesOnlyTheMacs) {
    TestIpFlow& flow = Flow(Ip(10, 0, 0, 10), Ip(20, 0, 0, 9));
    flow.header.SourceMAC[5] = 0x11;
    RxFlowRecord record = SizedRecord();
    FillAtmRxFlow(record, flow.header, 2, rx.Networks());
    const RxFlowRecord untouched = SizedRecord();
    EXPECT_EQ(record.gateway, untouched.gateway);
    EXPECT_EQ(record.ownIp, untouched.ownIp);
    EXPECT_EQ(record.peerMac[5], 0x11);
}

} // namespace
