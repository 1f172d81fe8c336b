// The header pages in the flow sheet: their tabs in the sheet's order, a flow loaded into all
// of them and stored back through the sheet.
#include "flow_editor/header_pages.h"
#include "header_pages_fixture.h"

#include <cstring>

namespace wickmere_test {
namespace {

using wickmere::CFlowData;

TEST_F(HeaderPagesTest, TheSheetLoadsAndStoresAFlowThroughEveryHeaderPage) {
    AddPort({66, 0, 1, 0, {10, 1, 1, 1}});
    AddPort({66, 0, 1, 1, {10, 1, 2, 1}});
    HeaderPages headers(Object().Context(), Object());
    FlowPages pages;
    pages.traffic = &traffic;
    headers.AddTo(pages);
    sheet = std::make_unique<CFlowSheet>(selection, pages);
    std::vector<std::string> tabs;
    for (const int32_t p : sheet->tabOrder()) {
        tabs.push_back(sheet->page(p).caption());
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{"Traffic", "Ethernet II", "VLAN", "MPLS", "IP", "TCP",
                                              "UDP", "ICMP"}));
    sheet->realiseAll();
    CFlowData& flow = NewFlow(1006);
    flow.txVlanId = 4096;
    const uint8_t src[4] = {10, 1, 1, 7};
    const uint8_t dst[4] = {10, 1, 2, 9};
    std::memcpy(flow.GetIPv4Header().source, src, 4);
    std::memcpy(flow.GetIPv4Header().destination, dst, 4);
    *flow.GetIPv4Header().typeOfService = 0xB8;
    std::memset(flow.GetMacHeader().source, 0x0C, 6);
    sheet->LoadFlow(flow);
    EXPECT_EQ(headers.ip.controls().text(IDC_IP_HEX), "b8");
    EXPECT_EQ(headers.ethernet.controls().text(IDC_ETH_SRC_MAC), "0C-0C-0C-0C-0C-0C");
    headers.ip.controls().setIpAddress(IDC_IP_DST_ADDR, {10, 1, 2, 10});
    headers.ethernet.controls().setText(IDC_ETH_DST_MAC, "00-AA-00-AA-00-AA");
    EXPECT_EQ(sheet->SaveFlow(flow), 1);
    EXPECT_EQ(flow.GetIPv4Header().destination[3], 10);
    EXPECT_EQ(flow.GetMacHeader().destination[1], 0xAA);
    EXPECT_EQ(*flow.GetIPv4Header().typeOfService, 0xB8);
    sheet.reset();
}

} // namespace
} // namespace wickmere_test
