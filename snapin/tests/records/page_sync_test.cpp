// Page synchronisation: the change codes' flow refreshes and page reloads, the next subnet
// address with its process-wide skip count, VLAN fixes with their one Yes / Yes To All box, and
// MAC addresses taken from the ports.
#include "controls/tab_controls.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "ui/core/dialog.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::CFlowData;
using wickmere::CWickmereIn;

class PageSync : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
        Object().Sheet().SetDialogRunner(&runner_);
    }
    void TearDown() override {
        Object().Sheet().SetDialogRunner(nullptr);
        RecordsTest::TearDown();
    }
    CFlowData& Flow(const std::string& name, int32_t type) {
        Object().m_flows.AddFlow(std::make_unique<CFlowData>(name, type, 0, 1));
        return *Object().m_flows.flows.back();
    }
    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::MemoryDialogRunner runner_;
};

TEST_F(PageSync, NextSubnetAddressSkipsReservedHostsWithOneSharedCount) {
    const uint8_t mask[4] = {255, 255, 255, 0};
    for (const auto& [offset, last] : {std::pair{0, 3}, {1, 4}, {2, 5}}) {
        uint8_t address[4] = {10, 0, 0, 3};
        CWickmereIn::NextSubnetAddress(offset, address, mask);
        EXPECT_EQ(address[3], last) << offset;
    }
    uint8_t address[4] = {10, 0, 0, 3};
    CWickmereIn::NextSubnetAddress(0, address, mask);
    uint8_t high[4] = {10, 0, 0, 3};
    CWickmereIn::NextSubnetAddress(252, high, mask); // host number 255: skips 255, 0, 1, 2
    EXPECT_EQ(high[2], 0);
    EXPECT_EQ(high[3], 3);
    uint8_t next[4] = {10, 0, 0, 3};
    CWickmereIn::NextSubnetAddress(253, next, mask); // the four skips carry over
    EXPECT_EQ(next[3], 4);                           // 3 + 253 + 4 skips, in the host part
    const uint8_t narrow[4] = {255, 255, 255, 252};
    uint8_t host[4] = {10, 0, 0, 1};
    CWickmereIn::NextSubnetAddress(0, host, narrow);
    EXPECT_EQ(host[3], 1); // no skips in a /30
}

TEST_F(PageSync, AVlanGoneFromTheSubnetIsReplacedWithOneBoxUntilYesToAll) {
    wickmere::CPortData& tx = AddPort({40, 0, 0, 0, {10, 0, 0, 2}});
    AddPort({40, 0, 0, 1, {10, 0, 1, 2}});
    tx.ipv4Networks.SetVlanIds(0, {20, 30});
    tx.ipv4Networks[0].vlanListPresent = 1;
    for (const char* name : {"A", "B", "C"}) {
        Flow(name, 1006).txVlanId = 10;
    }
    std::string first;
    runner_.then([&first](tbxui::Dialog& d) {
        first = d.controls().text(wickmere::customMsgBox::IDC_MESSAGE);
        d.controls().userClick(wickmere::customMsgBox::IDC_YES);
    });
    runner_.then(
        [](tbxui::Dialog& d) { d.controls().userClick(wickmere::customMsgBox::IDC_YES_TO_ALL); });
    EXPECT_EQ(Object().MarkPagesDirty(20008), 1);
    ASSERT_EQ(runner_.titlesShown.size(), 2u);
    EXPECT_EQ(first, "TX VLAN ID \"10\" used in flow \"A\" does not exist anymore. \nIt will be "
                     "changed to \"20\" instead.");
    for (const auto& flow : Object().m_flows.flows) {
        EXPECT_EQ(flow->txVlanId, 20) << flow->name;
    }

    // VLAN off under the Tx side of a VLAN UDP flow: UDP and untagged.
    tx.ipv4Networks[0].vlanListPresent = 0;
    Object().m_flows.flows.resize(1);
    std::string shown;
    runner_.then([&shown](tbxui::Dialog& d) {
        shown = d.controls().text(wickmere::customMsgBox::IDC_MESSAGE);
        d.controls().userClick(wickmere::customMsgBox::IDC_YES);
    });
    Object().MarkPagesDirty(20008);
    EXPECT_EQ(shown, "VLAN has been disabled on TX subnet in flow\n \"A\".\nThe flow will be "
                     "changed to VLAN untagged.");
    EXPECT_EQ(Object().m_flows.flows[0]->GetFlowType(), 1003);
    EXPECT_EQ(Object().m_flows.flows[0]->txVlanId, 4096);
}

TEST_F(PageSync, MacRefreshKeepsTheHeadersFourthAndFifthBytes) {
    wickmere::CPortData& tx = AddPort({40, 0, 0, 0, {10, 0, 0, 2}});
    AddPort({40, 0, 0, 1, {10, 0, 1, 2}});
    const uint8_t own[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::copy(own, own + 6, tx.engine.medium.ethernet.macAddress);
    CFlowData& flow = Flow("M", 1003);
    const wickmere::MacView mac = flow.GetMacHeader();
    ASSERT_TRUE(mac);
    const uint8_t header[6] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    std::copy(header, header + 6, mac.source);
    Object().MarkPagesDirty(20005);
    EXPECT_EQ(std::vector<uint8_t>(mac.source, mac.source + 6),
              (std::vector<uint8_t>{0x00, 0x11, 0x22, 0xDD, 0xEE, 0x55}));
}

TEST_F(PageSync, EveryCodeAnswersOneAndReachesThePagesThatFollowIt) {
    std::vector<int32_t> reloads;
    Object().FollowChangeCode(20003, [&] { reloads.push_back(3); });
    Object().FollowChangeCode(20007, [&] { reloads.push_back(7); });
    for (int32_t code = 19999; code <= 20010; ++code) {
        EXPECT_EQ(Object().MarkPagesDirty(code), 1) << code;
    }
    EXPECT_EQ(reloads, (std::vector<int32_t>{3, 7}));
}

TEST_F(PageSync, VlanListsAndBitFields) {
    wickmere::CPortData& port = AddPort({40, 0, 0, 0, {10, 0, 0, 2}});
    port.ipv4Networks.SetVlanIds(0, {5, 9, 30});
    EXPECT_TRUE(CWickmereIn::FindVlanInList(9, port, 0, false));
    EXPECT_FALSE(CWickmereIn::FindVlanInList(10, port, 0, false));
    EXPECT_EQ(wickmere::CompareVlanIds(3, 3), 0);
    EXPECT_LT(wickmere::CompareVlanIds(3, 7), 0);
    uint8_t destination[3] = {0x00, 0x0F, 0xFF};
    const uint8_t source[3] = {0xAB, 0xF0, 0x00};
    wickmere::CopyBitField(destination, source, 12);
    EXPECT_EQ(destination[0], 0xAB);
    EXPECT_EQ(destination[1], 0xFF);
    EXPECT_EQ(destination[2], 0xFF);
}

} // namespace
} // namespace wickmere_test
