// The variable field definitions of high-density flows: which fields the steps vary, their places
// in the frame, start values, steps and the number of values the card steps through, for the
// flow's own frames and for the learning frames of cyclic ARP requests.
#include "ip_flow_fixture.h"

#include "cyclic_fields.h"
#include "flows/udp_flow.h"
#include "flows/vlan_ip_flow.h"
#include "kit/minimal_test.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace ip_flow_test;

// A /24 network of a port, in the layout of the port record.
FlowIPv4NetworkEntry Network24(uint32_t network, uint32_t address) {
    FlowIPv4NetworkEntry entry{};
    WriteBigEndian32(entry.mask, 0xFFFFFF00U);
    WriteBigEndian32(entry.network, network);
    WriteBigEndian32(entry.address, address);
    return entry;
}

// Both networks on every port: sources in 10.1.0.0/24, destinations in 10.0.0.0/24.
const FlowIPv4NetworkEntry kNetworks[] = {Network24(Ip(10, 1, 0, 0), Ip(10, 1, 0, 254)),
                                          Network24(Ip(10, 0, 0, 0), Ip(10, 0, 0, 254))};

struct Definitions {
    BKVFD vfd[2]{};
    uint8_t inUse[2]{};
};

class CyclicFieldDefinitionsTest : public IpFlowTest {
protected:
    void SetUp() override {
        IpFlowTest::SetUp();
        // Ports with networks: a Delta-350A pair (outside group G), a Delta-400A pair.
        for (auto [name, slot, port] : {std::tuple{"CTx", 1U, 0U}, std::tuple{"CRx", 1U, 1U},
                                        std::tuple{"GTx", 2U, 2U}, std::tuple{"GRx", 2U, 3U}}) {
            AddNetworkPort(name, slot, port);
        }
    }
    // A port with both networks.
    void AddNetworkPort(const char* name, uint32_t slot, uint32_t port) {
        FlowPortRecord record = PortRecord(name, slot, port);
        record.ipv4Networks = kNetworks;
        record.ipv4NetworkCount = 2;
        const auto ready = ApiReadyFlag().exchange(kApiIdle);
        EXPECT_EQ(FlowAddPort(&record), 1) << name;
        ApiReadyFlag().store(ready);
    }
    void TearDown() override {
        SetCurrentTest(nullptr);
        IpFlowTest::TearDown();
    }

    // A high-density record from `tx` to `rx`: source 10.1.0.1, destination 10.0.0.1, 9 and 5
    // values (the record counts the base stream), stutters 2 and 3, no step yet.
    FlowFlowRecord& CyclicRecord(const char* tx, const char* rx, int32_t type = kFlowIp) {
        records.emplace_back("C", tx, rx, Ip(10, 0, 0, 1), 9);
        FlowFlowRecord& record = records.back().record;
        record.flowType = type;
        record.highDensity = 1;
        record.secondVariableCount = 5;
        record.stutterCount = 2;
        record.secondStutterCount = 3;
        record.variableSteps[CFlow::kStepDestinationIp] = 0;
        return record;
    }
    CFlow* Make(FlowFlowRecord& record) {
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(record.flowType, 1);
        CFlow* made = flow.get();
        made->SetRecord(&record);
        made->Configure(&record);
        made->SetTxPort(FindPortByName(record.txPortName));
        made->AddRxPort(FindPortByName(records.back().rxNames[0]));
        FlowList::Instance().Add(std::move(flow));
        return made;
    }
    static Definitions Build(CFlow* flow) {
        Definitions d;
        flow->BuildCyclicVfds(&d.vfd[0], &d.inUse[0], &d.vfd[1], &d.inUse[1]);
        return d;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& e : errors) {
            texts.push_back(e.text);
        }
        return texts;
    }

    std::list<IpFlowRecord> records;
    flowkit::MinimalTest test;
};

uint32_t PatternWord(const BKVFD& vfd) { return ReadBigEndian32(vfd.ucPattern); }

// One varied field on each kind of card: its place, start, step and count.
TEST_F(CyclicFieldDefinitionsTest, OneFieldByCardAndSkipSpecialAddress) {
    struct Case {
        const char* what;
        const char* tx;
        const char* rx;
        int word;
        int32_t step;
        uint32_t source; // the start address
        bool skipSpecial;
        uint16_t offset;
        uint32_t pattern;
        uint32_t cycle;
        uint16_t block;
    };
    const Case cases[] = {
        {"source near the host part's end", "CTx", "CRx", CFlow::kStepSourceIp, 1,
         Ip(10, 1, 0, 250), false, 208, Ip(10, 1, 0, 250), 6, 2},
        {"the all-ones host part skipped", "CTx", "CRx", CFlow::kStepSourceIp, 1, Ip(10, 1, 0, 250),
         true, 208, Ip(10, 1, 0, 250), 5, 2},
        {"room for every value", "CTx", "CRx", CFlow::kStepSourceIp, 2, Ip(10, 1, 0, 1), false, 208,
         Ip(10, 1, 0, 1), 9, 2},
        {"down steps count by magnitude", "CTx", "CRx", CFlow::kStepSourceIp, -3, Ip(10, 1, 0, 100),
         false, 208, Ip(10, 1, 0, 100), 9, 2},
        {"group G takes the variation's count", "GTx", "GRx", CFlow::kStepSourceIp, 1,
         Ip(10, 1, 0, 1), false, 208, Ip(10, 1, 0, 1), 9, 2},
        {"a destination field takes the second count and stutter", "GTx", "GRx",
         CFlow::kStepDestinationIp, 1, Ip(10, 1, 0, 1), false, 240, Ip(10, 0, 0, 1), 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowFlowRecord& record = CyclicRecord(c.tx, c.rx);
        record.variableSteps[c.word] = c.step;
        record.skipSpecialAddress = c.skipSpecial ? 1 : 0;
        WriteBigEndian32(record.protocol.ethernetIPv4.sourceIp, c.source);
        const Definitions d = Build(Make(record));
        EXPECT_EQ(Texts(), std::vector<std::string>{});
        ASSERT_EQ(d.inUse[0], 1);
        EXPECT_EQ(d.inUse[1], 0);
        EXPECT_EQ(d.vfd[0].ucType, 1);
        EXPECT_EQ(d.vfd[0].ucMode, 1);
        EXPECT_EQ(d.vfd[0].uiOffset, c.offset);
        EXPECT_EQ(d.vfd[0].uiRange, 4);
        EXPECT_EQ(PatternWord(d.vfd[0]), c.pattern);
        EXPECT_EQ(d.vfd[0].ucStepValue, static_cast<uint8_t>(std::abs(c.step)));
        EXPECT_EQ(d.vfd[0].ulCycleCount, c.cycle);
        EXPECT_EQ(d.vfd[0].uiBlockCount, c.block);
        EXPECT_EQ(d.vfd[0].ucSubnetAware, c.skipSpecial ? 1 : 0);
        EXPECT_EQ(d.vfd[0].ucSubnetMaskLength, c.skipSpecial ? 24 : 0);
        errors.clear();
    }
}

TEST_F(CyclicFieldDefinitionsTest, AThirdFieldIsRefusedAndTheFirstTwoKept) {
    FlowFlowRecord& record = CyclicRecord("CTx", "CRx");
    record.variableSteps[CFlow::kStepDestinationIp] = 1;
    record.variableSteps[CFlow::kStepSourceIp] = 1;
    record.variableSteps[CFlow::kStepDestinationMac] = 1;
    const Definitions d = Build(Make(record));
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Illegal IP/MAC address combination for cyclic flow was found on flow "
                           "C\nOnly 2 fields can be varied at the same time\n"});
    ASSERT_EQ(d.inUse[0] + d.inUse[1], 2);
    EXPECT_EQ(d.vfd[0].uiOffset, 240) << "destination IP first";
    EXPECT_EQ(d.vfd[1].uiOffset, 208);
    EXPECT_EQ(d.vfd[1].ucType, 2);
}

TEST_F(CyclicFieldDefinitionsTest, StepChecksAfterTheBitOffset) {
    struct Case {
        const char* what;
        int word;
        uint8_t bitOffset;
        int32_t step;
        uint8_t bitMask;
        std::vector<std::string> texts;
        uint8_t stepValue;
        uint8_t stepShift;
        uint8_t inUse;
    };
    const Case cases[] = {
        {"bit offset 3 with step 40",
         CFlow::kStepSourceMac,
         3,
         40,
         0,
         {"Cyclic flows: Variable step of Flow C is larger than 255\n"},
         64,
         0,
         1},
        {"bit offset 9 moves a whole byte", CFlow::kStepSourceMac, 9, 3, 0, {}, 6, 1, 1},
        {"a step past what the netmask and bit offset leave",
         CFlow::kStepSourceIp,
         3,
         40,
         0,
         {"Cyclic flows: Variable step of Flow C is too large with the current settings of bit "
          "mask and bit offset\n",
          "Cyclic flows: Variable step of Flow C is larger than 255\n"},
         64,
         0,
         1},
        {"a bit mask leaving no host bit",
         CFlow::kStepSourceIp,
         0,
         1,
         32,
         {"Cyclic flows: Bit mask or bit offset of Flow Cor netmask defined on its Tx port CTx is "
          "too large \n"},
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowFlowRecord& record = CyclicRecord("CTx", "CRx");
        record.variableSteps[c.word] = c.step;
        record.stepBitOffset = c.bitOffset;
        record.keptValue1 = c.bitMask;
        const Definitions d = Build(Make(record));
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_EQ(d.inUse[0], c.inUse);
        EXPECT_EQ(d.vfd[0].ucStepValue, c.stepValue);
        EXPECT_EQ(d.vfd[0].ucStepShift, c.stepShift);
        errors.clear();
    }
}

TEST_F(CyclicFieldDefinitionsTest, AnAddressOutsideEveryNetworkIsAnInternalError) {
    FlowFlowRecord& record = CyclicRecord("CTx", "CRx");
    record.variableSteps[CFlow::kStepSourceIp] = 1;
    WriteBigEndian32(record.protocol.ethernetIPv4.sourceIp, Ip(192, 168, 1, 1));
    const Definitions d = Build(Make(record));
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Internal Error: Cyclic flow support");
    EXPECT_EQ(errors[0].code, -502);
    EXPECT_EQ(d.inUse[0], 0);
}

TEST_F(CyclicFieldDefinitionsTest, PortsMacsAndVlanFieldsTakeTheirPlaces) {
    {
        SCOPED_TRACE("UDP source port and source MAC");
        FlowFlowRecord& record = CyclicRecord("GTx", "GRx", kFlowUdp);
        FlowUdpTcpRtpFields& ports = record.protocol.ethernetIPv4.l4.ports;
        ports.sourcePort = 5000;
        ports.destinationPort = 7000;
        ports.udpLength = 94;
        record.variableSteps[CFlow::kStepSourcePort] = 2;
        record.variableSteps[CFlow::kStepSourceMac] = 1;
        const Definitions d = Build(Make(record));
        EXPECT_EQ(Texts(), std::vector<std::string>{});
        ASSERT_EQ(d.inUse[0] + d.inUse[1], 2);
        EXPECT_EQ(d.vfd[0].uiOffset, 48) << "source MAC (bit 64) before the port (bit 1024)";
        EXPECT_EQ(d.vfd[0].uiRange, 6);
        EXPECT_EQ(Mac(d.vfd[0].ucPattern), Mac(kSourceMac));
        EXPECT_EQ(d.vfd[1].uiOffset, 8 * 14 + 160);
        EXPECT_EQ(d.vfd[1].uiRange, 2);
        EXPECT_EQ(ReadBigEndian16(d.vfd[1].ucPattern), 5000);
        EXPECT_EQ(d.vfd[1].ucStepValue, 2);
        EXPECT_EQ(d.vfd[1].ulCycleCount, 9U);
    }
    {
        SCOPED_TRACE("the priority of the flow's own tag");
        FlowFlowRecord& record = CyclicRecord("GTx", "GRx", kFlowVlanIp);
        record.protocol = {};
        FlowVlanIPv4Part& part = record.protocol.vlanIPv4;
        part.vlanId = 300;
        part.vlanPriority = 2;
        part.timeToLive = 64;
        WriteBigEndian32(part.sourceIp, Ip(10, 1, 0, 1));
        WriteBigEndian32(part.destinationIp, Ip(10, 0, 0, 1));
        record.variableSteps[CFlow::kStepVlanPriority] = 1;
        const Definitions d = Build(Make(record));
        EXPECT_EQ(Texts(), std::vector<std::string>{});
        ASSERT_EQ(d.inUse[0], 1);
        EXPECT_EQ(d.vfd[0].uiOffset, 8 * 12 + 16) << "the tag control field behind the TPID";
        EXPECT_EQ(d.vfd[0].uiRange, 1);
        EXPECT_EQ(d.vfd[0].ucPattern[0], 2 * 32 + 300 / 256);
    }
}

TEST_F(CyclicFieldDefinitionsTest, CyclicArpNeedsPlainAddressSteps) {
    test.SetCyclicArp(true);
    SetCurrentTest(&test);
    FlowFlowRecord& record = CyclicRecord("GTx", "GRx", kFlowUdp);
    record.variableSteps[CFlow::kStepDestinationIp] = 1;
    record.variableSteps[CFlow::kStepSourcePort] = 2;
    record.variableSteps[CFlow::kStepVlanId] = 1;
    CFlow* flow = Make(record);
    errors.clear();
    EXPECT_FALSE(flow->CanRunCyclicArp(true));
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Flow C can not have varied vlan id/priority to run cyclic arp.",
                           "Flow C can not have varied port to run cyclic arp."}));
}

TEST_F(CyclicFieldDefinitionsTest, LearningFramesOfBothSides) {
    test.SetCyclicArp(true);
    SetCurrentTest(&test);
    FlowFlowRecord& record = CyclicRecord("GTx", "GRx");
    record.variableSteps[CFlow::kStepDestinationIp] = 1;
    record.variableSteps[CFlow::kStepSourceIp] = 2;
    CFlow* flow = Make(record);
    // The reverse learning frame: the flow's destination is the frame's source.
    StreamIP reverse{};
    WriteBigEndian32(reverse.SourceIP, Ip(10, 0, 0, 1));
    WriteBigEndian32(reverse.DestinationIP, Ip(10, 1, 0, 1));
    Definitions d;
    flow->BuildCyclicArpVfds(&d.vfd[0], &d.inUse[0], &d.vfd[1], &d.inUse[1], true, &reverse,
                             nullptr);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    ASSERT_EQ(d.inUse[0] + d.inUse[1], 2);
    EXPECT_EQ(d.vfd[0].uiOffset, 208) << "destination IP at the frame's source place";
    EXPECT_EQ(PatternWord(d.vfd[0]), Ip(10, 0, 0, 1));
    EXPECT_EQ(d.vfd[0].ulCycleCount, 5U) << "second count on the destination side";
    EXPECT_EQ(d.vfd[1].uiOffset, 240);
    EXPECT_EQ(PatternWord(d.vfd[1]), Ip(10, 1, 0, 1));
    EXPECT_EQ(d.vfd[1].ucStepValue, 2);
    EXPECT_EQ(d.vfd[1].ulCycleCount, 9U);
    EXPECT_EQ(d.vfd[1].uiBlockCount, 1);

    // The forward frame: each address at its own place.
    StreamIP forward{};
    WriteBigEndian32(forward.SourceIP, Ip(10, 1, 0, 1));
    WriteBigEndian32(forward.DestinationIP, Ip(10, 0, 0, 1));
    d = {};
    flow->BuildCyclicArpVfds(&d.vfd[0], &d.inUse[0], &d.vfd[1], &d.inUse[1], false, &forward,
                             nullptr);
    ASSERT_EQ(d.inUse[0] + d.inUse[1], 2);
    EXPECT_EQ(d.vfd[0].uiOffset, 240);
    EXPECT_EQ(d.vfd[1].uiOffset, 208);
}

// What the learning code asks of a flow's VLAN variations.
TEST_F(CyclicFieldDefinitionsTest, VlanVariationsSeenByTheLearningCode) {
    struct Case {
        const char* what;
        bool highDensity;
        int32_t firstIdStep, secondPriorityStep;
        uint8_t firstTag, secondTag;
        uint32_t firstOffset, secondOffset;
        bool ownTag;
    };
    const Case cases[] = {
        {"the first variation's id", true, 1, 0, 0, 0, 8 * 14, 0, true},
        {"the second variation's priority", true, 0, 1, 0, 0, 0, 8 * 14, true},
        {"a stacked tag is not the flow's own", true, 1, 0, 1, 0, 8 * 14, 0, false},
        {"a flow of copies varies nothing on the card", false, 1, 1, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowFlowRecord& record = CyclicRecord("CTx", "CRx");
        record.highDensity = c.highDensity ? 1 : 0;
        record.variableSteps[CFlow::kStepVlanId] = c.firstIdStep;
        record.variableSteps[CFlow::kStepSecondVlanPriority] = c.secondPriorityStep;
        record.keptValue3 = c.firstTag;
        record.keptValue4 = c.secondTag;
        CFlow* flow = Make(record);
        EXPECT_EQ(flow->VlanFieldBitOffset(0), c.firstOffset);
        EXPECT_EQ(flow->VlanFieldBitOffset(1), c.secondOffset);
        EXPECT_EQ(flow->VariesOwnVlanTag(), c.ownTag);
    }
}

TEST_F(CyclicFieldDefinitionsTest, LearningStepsOfTheReverseDirection) {
    struct Case {
        uint8_t firstTag, secondTag;
        int32_t vlanStep;
    };
    // Source MAC step 3, id steps 5 (first variation) and 7 (second).
    const Case cases[] = {{0, 1, 5}, {1, 0, 7}, {1, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vlanStep);
        FlowFlowRecord& record = CyclicRecord("CTx", "CRx");
        record.variableSteps[CFlow::kStepSourceMac] = 3;
        record.variableSteps[CFlow::kStepVlanId] = 5;
        record.variableSteps[CFlow::kStepSecondVlanId] = 7;
        record.keptValue3 = c.firstTag;
        record.keptValue4 = c.secondTag;
        int32_t mac = 0, vlan = -1;
        EXPECT_EQ(Make(record)->LearningSteps(mac, vlan), 3 + c.vlanStep);
        EXPECT_EQ(mac, 3);
        EXPECT_EQ(vlan, c.vlanStep);
    }
}

// The emulated cards step the fields frame by frame as the flows define them.
TEST_F(CyclicFieldDefinitionsTest, TheDelta400AStepsAUdpFlowsVariableFieldsFrameByFrame) {
    FlowFlowRecord& record = CyclicRecord("GTx", "GRx", kFlowUdp);
    FlowUdpTcpRtpFields& ports = record.protocol.ethernetIPv4.l4.ports;
    ports.sourcePort = 5000;
    ports.destinationPort = 7000;
    ports.udpLength = 94;
    WriteBigEndian32(record.protocol.ethernetIPv4.sourceIp, Ip(10, 1, 0, 250));
    record.variableSteps[CFlow::kStepSourceIp] = 1;
    record.variableSteps[CFlow::kStepSourcePort] = 2;
    CFlow* flow = Make(record);
    auto* port = dynamic_cast<CEthernetPort*>(FindPortByName("GTx"));
    ASSERT_NE(port, nullptr);
    port->AddTxFlow(flow);
    port->CheckTxStreamCount();
    port->DefineStreams();
    EXPECT_EQ(Texts(), std::vector<std::string>{});

    const std::vector<chassis_sim::StreamEntry> streams = Streams({0, 2, 2});
    ASSERT_EQ(streams.size(), 1U);
    // Two frames a value (the stutter); the address stops at the host part's end (6 values),
    // the port takes all 9.
    for (uint64_t n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        const chassis_sim::StreamEntry frame = chassis_sim::FrameOf(streams[0], n);
        EXPECT_EQ(frame.source_ip, Ip(10, 1, 0, 250) + (n / 2) % 6);
        EXPECT_EQ(frame.frame.source_port, 5000 + 2 * ((n / 2) % 9));
        EXPECT_EQ(frame.destination_ip, Ip(10, 0, 0, 1));
        EXPECT_EQ(frame.frame.destination_port, 7000);
    }
}

// The edge cases of the counts, read back frame by frame from a Delta-230A: the all-ones host
// part skipped, and a priority that would pass 7.
TEST_F(CyclicFieldDefinitionsTest, TheCardStopsWhereTheFieldsEnd) {
    constexpr uint32_t kDelta230Slot = 4;
    struct Case {
        const char* what;
        uint32_t port; // of the Delta-230A
        int32_t type;
        bool skipSpecial;
        int word;
        uint32_t values;
    };
    const Case cases[] = {
        {"source addresses up to 10.1.0.254", 0, kFlowIp, true, CFlow::kStepSourceIp, 5},
        {"priorities 6 and 7", 1, kFlowVlanIp, false, CFlow::kStepVlanPriority, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tx = "S" + std::to_string(c.port);
        AddNetworkPort(tx.c_str(), kDelta230Slot, c.port);
        FlowFlowRecord& record = CyclicRecord(tx.c_str(), "GRx", c.type);
        if (c.type == kFlowVlanIp) {
            record.protocol = {};
            FlowVlanIPv4Part& part = record.protocol.vlanIPv4;
            part.vlanId = 100;
            part.vlanPriority = 6;
            part.timeToLive = 64;
            WriteBigEndian32(part.sourceIp, Ip(10, 1, 0, 1));
            WriteBigEndian32(part.destinationIp, Ip(10, 0, 0, 1));
        } else {
            WriteBigEndian32(record.protocol.ethernetIPv4.sourceIp, Ip(10, 1, 0, 250));
        }
        record.skipSpecialAddress = c.skipSpecial ? 1 : 0;
        record.variableSteps[c.word] = 1;
        CFlow* flow = Make(record);
        auto* port = dynamic_cast<CEthernetPort*>(flow->TxPort());
        ASSERT_NE(port, nullptr);
        port->AddTxFlow(flow);
        port->CheckTxStreamCount();
        port->DefineStreams();
        EXPECT_EQ(Texts(), std::vector<std::string>{});
        const std::vector<chassis_sim::StreamEntry> streams =
            Streams({0, static_cast<int32_t>(kDelta230Slot), static_cast<int32_t>(c.port)});
        ASSERT_EQ(streams.size(), 1U);
        for (uint64_t n = 0; n < 24; ++n) {
            SCOPED_TRACE(n);
            const chassis_sim::StreamEntry frame = chassis_sim::FrameOf(streams[0], n);
            const auto k = static_cast<uint32_t>((n / 2) % c.values);
            if (c.type == kFlowVlanIp) {
                EXPECT_EQ(frame.frame.vlan_tag >> 13, 6 + k);
                EXPECT_EQ(frame.frame.vlan_tag & 0x0FFF, 100);
            } else {
                EXPECT_EQ(frame.source_ip, Ip(10, 1, 0, 250) + k);
            }
        }
    }
}

TEST_F(CyclicFieldDefinitionsTest, TheDelta110StepsAddressesByItsExtensionsManipulation) {
    struct Case {
        const char* what;
        int32_t port; // a port of the Delta-110 of its own
        int32_t destinationStep;
        int32_t sourceStep;
        // value index of frame n: (n / block) % values
        uint32_t destinationBlock, destinationValues;
        uint32_t sourceBlock, sourceValues;
    };
    const Case cases[] = {
        {"destination alone takes the second variation's values", 0, 1, 0, 3, 5, 1, 1},
        {"source alone", 2, 0, 1, 1, 1, 2, 9},
        {"both: source first, destination second", 3, 2, 1, 3, 5, 2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Z" + std::to_string(c.port);
        if (c.port != 0) {
            AddPort(name.c_str(), 0, static_cast<uint32_t>(c.port));
        }
        FlowFlowRecord& record = CyclicRecord(c.port == 0 ? "D110" : name.c_str(), "D110R");
        record.variableSteps[CFlow::kStepDestinationIp] = c.destinationStep;
        record.variableSteps[CFlow::kStepSourceIp] = c.sourceStep;
        CFlow* flow = Make(record);
        auto* port = dynamic_cast<CEthernetPort*>(flow->TxPort());
        ASSERT_NE(port, nullptr);
        port->AddTxFlow(flow);
        port->CheckTxStreamCount();
        port->DefineStreams(); // the port writes the cyclic flows' extensions
        EXPECT_EQ(Texts(), std::vector<std::string>{});
        const std::vector<chassis_sim::StreamEntry> streams = Streams({0, 0, c.port});
        ASSERT_EQ(streams.size(), 1U);
        for (uint64_t n = 0; n < 50; ++n) {
            SCOPED_TRACE(n);
            const chassis_sim::StreamEntry frame = chassis_sim::FrameOf(streams[0], n);
            EXPECT_EQ(frame.destination_ip,
                      Ip(10, 0, 0, 1) +
                          c.destinationStep * ((n / c.destinationBlock) % c.destinationValues));
            EXPECT_EQ(frame.source_ip,
                      Ip(10, 1, 0, 1) + c.sourceStep * ((n / c.sourceBlock) % c.sourceValues));
        }
    }
}

// The Delta-350A takes the manipulation with the load's extension: one step for the destination
// address and MAC together.
TEST_F(CyclicFieldDefinitionsTest, TheDelta350AStepsAddressAndMacTogether) {
    FlowFlowRecord& record = CyclicRecord("CTx", "CRx");
    record.variableSteps[CFlow::kStepDestinationIp] = 1;
    record.variableSteps[CFlow::kStepDestinationMac] = 1;
    CFlow* flow = Make(record);
    flow->DefineStreams(1);
    flow->ApplyLoad(1000, 1, 100.0, 1, 32);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta350);
    ASSERT_EQ(streams.size(), 1U);
    for (uint64_t n = 0; n < 30; ++n) {
        SCOPED_TRACE(n);
        const chassis_sim::StreamEntry frame = chassis_sim::FrameOf(streams[0], n);
        const uint32_t k = static_cast<uint32_t>((n / 2) % 9);
        EXPECT_EQ(frame.destination_ip, Ip(10, 0, 0, 1) + k);
        EXPECT_EQ(frame.frame.destination_mac, Mac(kDestinationMac) + k);
        EXPECT_EQ(frame.source_ip, Ip(10, 1, 0, 1));
    }
}

} // namespace
