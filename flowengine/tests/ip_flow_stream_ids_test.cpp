// The stream ids a card puts into its frames against the ids the flows register: the engine
// addresses the chassis with the card's own slot and port, so a flow from a port that is not
// port 0 of slot 0 finds every id the card sends under that address.
#include "ip_flow_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr chassis_sim::PortAddress kDelta110Second{0, 0, 1};

class IpFlowStreamIdsTest : public IpFlowTest {};

TEST_F(IpFlowStreamIdsTest, TheCardsSendTheIdsTheFlowsMadeFromTheirOwnSlotAndPort) {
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

        const RW_CPort* port = FindPortByName(c.tx);
        std::vector<uint32_t> made;
        for (uint32_t index = 1; index <= 3; ++index) {
            made.push_back(
                MakeStreamId(port->Hub(), port->Slot(), port->Port(), index, port->CardType()));
        }
        EXPECT_EQ(flow->StreamIds(), made);
        const std::vector<uint32_t> sent = EmulatedIds(c.place);
        EXPECT_EQ(sent, made);
        for (const uint32_t id : sent) {
            EXPECT_EQ(FlowList::Instance().FindById(id), flow) << std::hex << id;
        }
    }
}

} // namespace
