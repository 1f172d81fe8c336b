// Where a cyclic flow's fields sit behind the link header of its Tx card: Ethernet, the 4-byte
// headers of the packet cards, and on the ATM cards the encapsulation of the flow's VC.
#include "flow_test_support.h"

#include "ports/atm_port.h"

namespace {

using namespace flow_test;

// An ATM port of a card type with one VC of an encapsulation, without a chassis.
class VcPort : public CAtmPort {
public:
    VcPort(int32_t card, uint8_t encapsulation) {
        mCardType = card;
        auto vc = std::make_unique<AtmVc>();
        vc->entry.encapsulation = encapsulation;
        mVcs.push_back(std::move(vc));
    }
};

TEST(CyclicLinkHeaderTest, TheTxCardAndTheFlowsVcGiveTheLinkHeader) {
    struct Case {
        const char* what;
        int32_t card;
        uint8_t encapsulation; // of the VC; 0 on a card without VCs
        uint32_t length, macBits;
    };
    const Case cases[] = {
        {"Ethernet", 47, 0, 14, 0},           {"packet card", 41, 0, 4, 0},
        {"LLC routed VC", 60, 8, 8, 0},       {"LLC bridged VC", 60, 9, 24, 80},
        {"VC-mux bridged VC", 62, 4, 16, 16}, {"VC-mux routed VC", 59, 1, 0, 0},
    };
    flowkit::MinimalTest::InstallFor(kFlowTestThroughput);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 1));
        TestIpFlow flow;
        flow.SetRecord(&record);
        flow.Configure(&record);
        VcPort atm(c.card, c.encapsulation);
        NetworkPort plain;
        if (c.encapsulation == 0) {
            plain.SetCard(c.card);
        }
        flow.SetTxPort(c.encapsulation != 0 ? static_cast<RW_CPort*>(&atm) : &plain);
        const CFlow::LinkHeader link = flow.LinkHeaderLength();
        EXPECT_EQ(link.length, c.length);
        EXPECT_EQ(link.macBits, c.macBits);
    }
    flowkit::MinimalTest::UninstallFor(kFlowTestThroughput);
}

} // namespace
