// The stream ids a card puts into its frames against the ids the flows register: the engine
// addresses the chassis with the card's own slot and port, so a flow from a port that is not
// port 0 of slot 0 finds every id the card sends under that address, typed or as stream objects.
#include "ip_flow_fixture.h"

#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ip_flow_test;

constexpr chassis_sim::PortAddress kDelta110Second{0, 0, 1};
constexpr chassis_sim::PortAddress kDelta400Second{0, 2, 1};

class IpFlowStreamIdsTest : public IpFlowTest {
protected:
    // The ids made from the flow's Tx port place for its streams from index 1 on; the card sends
    // the same ones, and each leads back to the flow.
    void ExpectCardSendsTheMadeIds(const CFlow* flow, const chassis_sim::PortAddress& place) {
        const RW_CPort* port = flow->TxPort();
        std::vector<uint32_t> made;
        for (uint32_t index = 1; index <= flow->StreamCount(); ++index) {
            made.push_back(
                MakeStreamId(port->Hub(), port->Slot(), port->Port(), index, port->CardType()));
        }
        EXPECT_EQ(flow->StreamIds(), made);
        const std::vector<uint32_t> sent = EmulatedIds(place);
        EXPECT_EQ(sent, made);
        for (const uint32_t id : sent) {
            EXPECT_EQ(FlowList::Instance().FindById(id), flow) << std::hex << id;
        }
    }
};

TEST_F(IpFlowStreamIdsTest, TypedStreamsCarryTheIdsMadeFromTheCardsOwnSlotAndPort) {
    AddPort("D350", 1, 0);
    AddPort("D350R", 1, 1);
    struct Case {
        const char* tx;
        const char* rx;
        chassis_sim::PortAddress place;
    };
    const Case cases[] = {{"D110R", "D110", kDelta110Second}, {"D350", "D350R", kDelta350}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tx);
        IpFlowRecord record{c.tx, c.tx, c.rx, Ip(10, 0, 0, 1), 3};
        CIPFlow* flow = AddFlow(record);
        ASSERT_NE(flow, nullptr);
        flow->DefineStreams(1);
        EXPECT_TRUE(errors.empty()) << errors.front().text;
        ExpectCardSendsTheMadeIds(flow, c.place);
    }
}

TEST_F(IpFlowStreamIdsTest, StreamObjectsCommittedFromASecondPortCarryTheMadeIds) {
    IpFlowRecord record{"O1", "D400R", "D400", Ip(10, 0, 0, 1), 3};
    CIPFlow* flow = AddFlow(record);
    ASSERT_NE(flow, nullptr);
    flow->DefineStreamObjects(1);
    auto* port = dynamic_cast<CEthernetPort*>(FindPortByName("D400R"));
    ASSERT_NE(port, nullptr);
    BKStreamConfigCommit commit{};
    commit.ulHandle = port->StreamObject();
    commit.iHub = static_cast<int32_t>(port->Hub());
    commit.iSlot = static_cast<int32_t>(port->Slot());
    commit.iPort = static_cast<int32_t>(port->Port());
    ASSERT_GE(BKCommitStreamConfigObject(&commit), 0);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    ExpectCardSendsTheMadeIds(flow, kDelta400Second);
}

} // namespace
