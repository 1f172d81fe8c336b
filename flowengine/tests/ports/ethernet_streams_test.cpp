// Stream definition of Ethernet ports on the emulated flow-test chassis: the flows' streams through
// the stream configuration object on the Gigaloft cards and through typed structures on the
// others, the variable fields and extensions that follow, the commit, and express mode.
#include "ethernet_test_support.h"
#include "port_emulator_fixture.h"

#include "api/stream_config_exports.h"
#include "api/stream_config_object.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_settings.h"
#include "flowengine/flow_exports.h"
#include "ports/ethernet_port.h"
#include "stream_table.h"
#include "stream_traffic.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using ethernet_test::TestFlow;
using port_test::PortEmulatorTest;
using namespace RillwayApi;

// A flow that defines its streams in its port's stream configuration object (an Ethernet and an
// IPv4 header each); its typed definition is only recorded, the test defines the card's streams.
class ChassisFlow : public TestFlow {
public:
    // The length leaves out the four bytes of the frame check sequence, which are added when the
    // streams are configured.
    explicit ChassisFlow(CEthernetPort& port, uint32_t frameLength = 60)
        : TestFlow(kFlowIp, frameLength), port_(port) {}

    void DefineStreamObjects(uint32_t first) override {
        // Makes the entry in the list of calls, such as "object 1", that the tests compare.
        TestFlow::DefineStreamObjects(first);
        const uint32_t handle = port_.StreamObject();
        BKStreamRequest create{};
        create.ulHandle = handle;
        // The request has a count but is given no index, so streams are added behind those already
        // there. Flows must therefore define themselves in the order of their first indices, or
        // the requests below would address the wrong streams.
        create.uiCount = static_cast<uint16_t>(StreamCount());
        // The streams must exist before headers and settings can name them by index. A failing
        // assertion leaves just this function, so the test itself goes on.
        ASSERT_GE(BKCreateStream(&create), 0);
        BKProtocolHeaderRequest header{};
        header.ulHandle = handle;
        header.uiStreamIndex = static_cast<uint16_t>(first);
        header.uiCount = static_cast<uint16_t>(StreamCount());
        header.uiHeaderKind = BK_HEADER_ETHERNET;
        // One zeroed header for each stream, since the size passed below covers the whole array.
        std::vector<BKEthernetHeader> ethernet(StreamCount());
        ASSERT_GE(BKCreateProtocolHeader(
                      &header, ethernet.data(),
                      static_cast<int32_t>(ethernet.size() * sizeof(BKEthernetHeader))),
                  0);
        // The same request is used again with another kind. The IPv4 header comes second, as it
        // follows the Ethernet header in the frame.
        header.uiHeaderKind = BK_HEADER_IPV4;
        std::vector<BKIPv4Header> ipv4(StreamCount());
        ASSERT_GE(BKCreateProtocolHeader(&header, ipv4.data(),
                                         static_cast<int32_t>(ipv4.size() * sizeof(BKIPv4Header))),
                  0);
        BKTxConfigRequest request{};
        request.ulHandle = handle;
        request.uiStreamIndex = static_cast<uint16_t>(first);
        request.uiCount = static_cast<uint16_t>(StreamCount());
        BKTxConfig config{};
        // The card's length includes the frame check sequence, so the default of 60 becomes 64.
        // This one structure is applied to all the flow's streams through the count in the
        // request.
        config.ulFrameLength = length + 4;
        ASSERT_GE(BKUpdateTxConfig(&request, &config, sizeof config), 0);
    }

private:
    // Not owned. The handle is read from the port when the streams are defined, so the port must
    // still exist then.
    CEthernetPort& port_;
};

class EthernetStreamsTest : public PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        ApiReadyFlag().store(kApiBusy);
    }
    void TearDown() override {
        // A test may switch the cyclic extensions off, and the options are shared by the process.
        FlowOptions() = FlowCoreOptions{};
        ApiReadyFlag().store(kApiIdle);
        // The ports go while the flows and records are still there, because those are members of
        // the fixture and are destroyed after TearDown.
        FlowClear();
        PortEmulatorTest::TearDown();
    }
    CEthernetPort* AddPort(const char* name, uint32_t slot, uint32_t port = 0) {
        // The record is kept for the whole test instead of being a local variable of this helper.
        records.push_back(std::make_unique<FlowPortRecord>(PortRecord(name, slot, port)));
        ApiReadyFlag().store(kApiIdle);
        EXPECT_EQ(FlowAddPort(records.back().get()), 1) << name;
        ApiReadyFlag().store(kApiBusy);
        return dynamic_cast<CEthernetPort*>(FindPortByName(name));
    }
    // Flows of 1, 5 and 1 (high-density) streams.
    std::vector<ChassisFlow*> AddThreeFlows(CEthernetPort& port) {
        std::vector<ChassisFlow*> added;
        for (const auto& [variable, dense] : {std::pair{0U, false}, {4U, false}, {9U, true}}) {
            flows.push_back(std::make_unique<ChassisFlow>(port));
            flows.back()->Streams(variable, dense);
            port.AddTxFlow(flows.back().get());
            added.push_back(flows.back().get());
        }
        // Called once after the last flow, so that the total and the first index of each flow are
        // settled before any streams are defined.
        port.CheckTxStreamCount();
        return added;
    }
    // The port's streams as the card has them, once it answered everything sent before.
    std::vector<chassis_sim::StreamEntry> CardStreams(const CEthernetPort& port) {
        uint32_t count = 0;
        EXPECT_GE(HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count,
                                 static_cast<int32_t>(port.Hub()),
                                 static_cast<int32_t>(port.Slot()),
                                 static_cast<int32_t>(port.Port())),
                  0);
        return emulator->Tbx50().StreamTraffic().Streams({static_cast<int32_t>(port.Hub()),
                                                          static_cast<int32_t>(port.Slot()),
                                                          static_cast<int32_t>(port.Port())});
    }
    // Typed IP streams on a card that is not a stream-object card, as its flows would define.
    static void DefineCardStreams(const CEthernetPort& port, uint32_t count) {
        std::vector<StreamIP> streams(count);
        for (StreamIP& stream : streams) {
            stream.ucActive = 1;
            stream.ucProtocolType = STREAM_PROTOCOL_IP;
            stream.uiFrameLength = 64;
        }
        // The first index is 1, and the number of streams follows from the size of the array.
        ASSERT_EQ(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(),
                                 static_cast<int32_t>(streams.size() * sizeof(StreamIP)),
                                 static_cast<int32_t>(port.Hub()),
                                 static_cast<int32_t>(port.Slot()),
                                 static_cast<int32_t>(port.Port())),
                  0);
    }

    // Both lists hold pointers, so the addresses handed to the export and to the port stay the
    // same when the lists grow.
    std::vector<std::unique_ptr<FlowPortRecord>> records;
    std::vector<std::unique_ptr<ChassisFlow>> flows;
};

TEST_F(EthernetStreamsTest, FlowsDefineTheirStreamsFromTheirFirstIndexByCardFamily) {
    struct Case {
        const char* name;
        uint32_t slot;
        const char* how;
    };
    const Case cases[] = {
        {"Delta110", 0, "classic"},
        {"Delta160", 1, "classic"},
        {"Gigaloft400", 2, "object"},
        {"Gigaloft230", 4, "object"},
    };
    for (const Case& c : cases) {
        CEthernetPort* port = AddPort(c.name, c.slot);
        ASSERT_NE(port, nullptr);
        const auto three = AddThreeFlows(*port);
        EXPECT_EQ(port->TxStreamCount(), 7U);
        port->DefineStreams();
        const std::string how = c.how;
        EXPECT_EQ(three[0]->calls, std::vector<std::string>{how + " 1"}) << c.name;
        EXPECT_EQ(three[1]->calls, std::vector<std::string>{how + " 2"}) << c.name;
        EXPECT_EQ(three[2]->calls, std::vector<std::string>{how + " 7"}) << c.name;
        // On the other cards the flows only record the call, so there are no streams on the card
        // to count.
        if (how == "object") {
            EXPECT_EQ(CardStreams(*port).size(), 7U) << c.name << ": the object is committed";
        }
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetStreamsTest, CyclicFlowsOfADelta110WriteTheirExtensionToEachOfTheirStreams) {
    CEthernetPort* port = AddPort("Delta110", 0);
    ASSERT_NE(port, nullptr);
    const auto three = AddThreeFlows(*port);
    three[1]->extensionFrameRate = 5000; // 5 streams
    three[2]->extensionFrameRate = 0;    // variable, but an all-zero extension
    // Done before DefineStreams, which writes the extensions into streams that must already exist.
    DefineCardStreams(*port, 7);
    port->DefineStreams();
    std::vector<uint32_t> rates;
    for (const auto& stream : CardStreams(*port)) {
        rates.push_back(stream.rate);
    }
    // The second flow has streams 2 to 6, so its rate stands in places 1 to 5 of the list. The
    // single stream of the first flow and the empty extension of the third leave 0 at both ends.
    EXPECT_EQ(rates, (std::vector<uint32_t>{0, 5000, 5000, 5000, 5000, 5000, 0}));

    FlowOptions().CyclicSupportAll = false;
    // A rate that would be written if extensions were allowed, so the 0 found in stream 7 comes
    // from the setting.
    three[2]->extensionFrameRate = 700;
    port->DefineStreams();
    EXPECT_EQ(CardStreams(*port)[6].rate, 0U) << "the setting keeps the extensions back";
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetStreamsTest, ADelta160PortClearsTheFrameRateOfEveryStreamExtension) {
    CEthernetPort* port = AddPort("Delta160", 1);
    ASSERT_NE(port, nullptr);
    AddThreeFlows(*port);
    DefineCardStreams(*port, 7);
    // Two fields are given values so that the test can tell clearing the rate from overwriting the
    // whole extension.
    L3StreamExtension extension{};
    extension.ulFrameRate = 1234;
    extension.ulBurstCount = 77;
    for (int32_t i = 1; i <= 7; ++i) {
        ASSERT_EQ(
            HTSetStructure(L3_MOD_STREAM_EXTENSION, i, 0, 0, &extension, sizeof extension, 0, 1, 0),
            0);
    }
    // True means that this card needs the update; the Delta110 port below returns false.
    EXPECT_TRUE(port->UpdateStreamExtensions());
    for (const auto& stream : CardStreams(*port)) {
        EXPECT_EQ(stream.rate, 0U);
        EXPECT_EQ(stream.extension.burst_count, 77U) << "the rest of the extension stays";
    }
    CEthernetPort* other = AddPort("Delta110", 0);
    EXPECT_FALSE(other->UpdateStreamExtensions());
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetStreamsTest, GigaloftFlowsWithVariableFieldsSetThemInTheObjectBeforeTheCommit) {
    CEthernetPort* port = AddPort("Gigaloft400", 2);
    ASSERT_NE(port, nullptr);
    const auto three = AddThreeFlows(*port);
    // The first flow keeps its default and the third is set to have no fields, so only the middle
    // flow may leave fields in the object.
    three[1]->vfdPresent = {true, true};
    three[2]->vfdPresent = {false, false};
    port->DefineStreams();
    EXPECT_EQ(CardStreams(*port).size(), 7U);
    // The first flow has no variable field, yet its stream counts: the 5-stream flow's fields
    // go to its first stream, 2.
    std::vector<qvtbx::stream_config::ObjectStream> streams;
    ASSERT_EQ(qvtbx::stream_config::StreamConfigTable::Instance().With(
                  port->StreamObject(),
                  [&](const qvtbx::stream_config::StreamConfigObject& object) {
                      // Streams in the object are numbered from 1, so entry i of the copied list
                      // is stream i + 1. The copies let the checks run after the object has been
                      // released.
                      for (uint32_t n = 1; n <= object.Size(); ++n) {
                          streams.push_back(object.StreamAt(n));
                      }
                      return 0;
                  }),
              0);
    ASSERT_EQ(streams.size(), 7U);
    for (size_t i = 0; i < streams.size(); ++i) {
        // Entry 1 is stream 2, the first of the five. Streams 3 to 6 belong to the same flow but
        // must stay without fields.
        const bool second = i == 1;
        EXPECT_EQ(streams[i].vfd_used[0], second) << "stream " << i + 1;
        EXPECT_EQ(streams[i].vfd_used[1], second) << "stream " << i + 1;
    }
    EXPECT_EQ(streams[1].vfd[0].ucMode, 1);
    EXPECT_EQ(streams[1].vfd[0].uiRange, 4);
    EXPECT_EQ(streams[1].vfd[1].ucMode, 2);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace
