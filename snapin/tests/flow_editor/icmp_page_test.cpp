// The ICMP page driven through its controls: the type and code lists follow the numbers, the
// numbers follow the picks, and the store writes both bytes.
#include "flow_editor/icmp_page.h"
#include "flow_editor/icmp_tables.h"

#include "protocol_page_fixture.h"

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

constexpr int32_t kGigabitCard = 42;

class IcmpPage : public wickmere_test::ProtocolPageTest {
protected:
    CFlowData& OpenIcmp(uint8_t type = 8, uint8_t code = 0) {
        Port(kGigabitCard);
        Port(kGigabitCard);
        CFlowData& flow = Flow(kFlowIcmp);
        flow.SetIpProtocol(1);
        *flow.GetIcmpHeader().type = type;
        *flow.GetIcmpHeader().code = code;
        Open(flow, PageKind::Icmp);
        return flow;
    }
};

TEST(IcmpTables, ListsKeepTheirOrderAndEndInUnknown) {
    EXPECT_EQ(IcmpMessageTable.front().name, "ADDRESS MASK REPLY");
    EXPECT_EQ(IcmpMessageTable.back().name, "TRACEROUTE");
    for (uint32_t type = 0; type <= 255; ++type) {
        EXPECT_EQ(IcmpCodesOf(type).back(), "UNKNOWN") << type;
    }
    EXPECT_EQ(IcmpCodesOf(3).size(), 17U);
    EXPECT_EQ(IcmpCodesOf(7).size(), 1U);
    EXPECT_EQ(IcmpCodesOf(18).front(), "NO CODE");
    EXPECT_EQ(IcmpCodesOf(19).size(), 1U);
}

TEST_F(IcmpPage, LoadedTypeAndCodeSelectTheirNames) {
    struct Case {
        uint8_t type;
        uint8_t code;
        const char* typeName;
        const char* codeName;
    };
    const Case cases[] = {
        {3, 13, "DESTINATION UNREACHABLE", "COMM ADMIN PROHIBITED"},
        {12, 9, "PARAMETER PROBLEM", "UNKNOWN"},
        {30, 5, "TRACEROUTE", "UNKNOWN"},
        {8, 0, "ECHO", "NO CODE"},
        {8, 4, "ECHO", "UNKNOWN"},
    };
    OpenIcmp();
    const size_t marks = loomhall_.modifiedCalls.size();
    for (const Case& c : cases) {
        CFlowData& flow = *host_.selected;
        *flow.GetIcmpHeader().type = c.type;
        *flow.GetIcmpHeader().code = c.code;
        page_->LoadFromFlow(flow);
        EXPECT_EQ(Selected(IDC_ICMP_TYPE_LIST), c.typeName) << int(c.type);
        EXPECT_EQ(Selected(IDC_ICMP_CODE_LIST), c.codeName) << int(c.type) << "/" << int(c.code);
        EXPECT_EQ(C().text(IDC_ICMP_CODE), std::to_string(c.code));
    }
    EXPECT_EQ(loomhall_.modifiedCalls.size(), marks); // loading leaves the document as it was
}

TEST_F(IcmpPage, TypedNumbersAreLimitedAndAnUnlistedTypeSelectsRowZero) {
    CFlowData& flow = OpenIcmp();
    const size_t marks = loomhall_.modifiedCalls.size();
    Type(IDC_ICMP_TYPE, "19");
    EXPECT_EQ(C().selection(IDC_ICMP_TYPE_LIST), 0);
    EXPECT_EQ(C().text(IDC_ICMP_TYPE), "19");
    Type(IDC_ICMP_TYPE, "300");
    EXPECT_EQ(C().text(IDC_ICMP_TYPE), "255");
    Type(IDC_ICMP_CODE, "300");
    EXPECT_EQ(C().text(IDC_ICMP_CODE), "255");
    EXPECT_GT(loomhall_.modifiedCalls.size(), marks);
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(*flow.GetIcmpHeader().type, 255);
    EXPECT_EQ(*flow.GetIcmpHeader().code, 255);
}

TEST_F(IcmpPage, PicksWriteTheNumbersAndTheCodeListFollowsTheType) {
    CFlowData& flow = OpenIcmp();
    C().userSelect(IDC_ICMP_TYPE_LIST, C().findExact(IDC_ICMP_TYPE_LIST, "TIME EXCEEDED"));
    EXPECT_EQ(C().text(IDC_ICMP_TYPE), "11");
    ASSERT_EQ(C().itemCount(IDC_ICMP_CODE_LIST), 3);
    C().userSelect(IDC_ICMP_CODE_LIST, 1);
    EXPECT_EQ(C().text(IDC_ICMP_CODE), "1");
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(*flow.GetIcmpHeader().type, 11);
    EXPECT_EQ(*flow.GetIcmpHeader().code, 1);
}

TEST_F(IcmpPage, EnableMplsKeepsTheListsDisabledAndOtherTypesDisableThePage) {
    OpenIcmp();
    EXPECT_TRUE(C().isEnabled(IDC_ICMP_TYPE_LIST));
    Traffic().setCheck(IDC_TR_MPLS, 1);
    page_->EnableControls();
    EXPECT_FALSE(C().isEnabled(IDC_ICMP_TYPE_LIST));
    EXPECT_FALSE(C().isEnabled(IDC_ICMP_CODE_LIST));
    EXPECT_TRUE(C().isEnabled(IDC_ICMP_TYPE));

    CFlowData& udp = Flow(kFlowUdp);
    udp.SetIpProtocol(17);
    Open(udp, PageKind::Icmp);
    EXPECT_FALSE(C().isEnabled(IDC_ICMP_TYPE));
    EXPECT_EQ(Store(), 1);
}

} // namespace
