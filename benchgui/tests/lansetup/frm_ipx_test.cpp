// The IPX and UDP header dialog: the grid its port's protocol shows, the bounds an edit is held
// to, and the question on closing that stores the fields on Yes only.
#include "bench_fixture.h"

#include "benchgui/lansetup/frm_ipx.h"

namespace benchgui {
namespace {

using testing::BenchFixture;

constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;
constexpr int32_t kCancel = 2;

class IpxDialog : public BenchFixture {
protected:
    PortStructure& rec() { return data.PortTable[0]; }
    FrmIPX& open(int16_t protocol) {
        rec().iProtocol = protocol;
        data.CurrentPortIndex = 1;
        form = std::make_unique<FrmIPX>(data.ports(), data.config(), data.prompt());
        form->load();
        return *form;
    }
    std::string edit(int32_t row, const std::string& text) {
        form->shownGrid().userEndEdit(row, 1, text);
        return form->shownGrid().textAt(row, 1);
    }
    std::unique_ptr<FrmIPX> form;
};

TEST_F(IpxDialog, ProtocolsOtherThanIpxShowTheUdpGrid) {
    rec().uiUDPSourcePort = 0xFFFF;
    for (const int16_t protocol : {int16_t(6), int16_t(0), int16_t(4)}) {
        FrmIPX& f = open(protocol);
        EXPECT_EQ(f.caption(), "UDP Header");
        EXPECT_FALSE(f.showsIpx());
        EXPECT_EQ(f.udpGrid().textAt(kUdpSrcPort, 1), "65535");
        EXPECT_EQ(f.udpGrid().rowHeading(kUdpDstPort), "DstPort");
    }
    rec().uiIPXDestSocket = 0xFFFF;
    rec().ucIPXPacketType = 4;
    FrmIPX& f = open(7);
    EXPECT_EQ(f.caption(), "IPX Header");
    EXPECT_EQ(f.ipxGrid().textAt(kIpxDstSocket, 1), "FFFF");
    EXPECT_EQ(f.ipxGrid().textAt(kIpxType, 1), "4");
    EXPECT_EQ(f.ipxGrid().colHeading(1), "IPX");
}

TEST_F(IpxDialog, IpxEditsAreHeldToTheirFieldsAndStoredOnYes) {
    open(7);
    const std::tuple<int32_t, const char*, const char*> edits[] = {{kIpxHop, "300", "255"},
                                                                   {kIpxHop, "-4", "0"},
                                                                   {kIpxHop, "xyz", "0"},
                                                                   {kIpxType, "17", "17"},
                                                                   {kIpxDstSocket, "1ffff", "ffff"},
                                                                   {kIpxDstSocket, "zz", "0"},
                                                                   {kIpxSrcSocket, "8000", "8000"}};
    for (const auto& [row, typed, shows] : edits) {
        EXPECT_EQ(edit(row, typed), shows) << typed;
    }
    edit(kIpxDstSocket, "1ffff");
    answers = {kYes};
    EXPECT_TRUE(form->unload(tbxui::UnloadMode::CloseBox));
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Update IPX header?");
    EXPECT_EQ(rec().ucIPXTransportCtl, 0);
    EXPECT_EQ(rec().ucIPXPacketType, 17);
    EXPECT_EQ(rec().uiIPXDestSocket, 0xFFFF);
    EXPECT_EQ(rec().uiIPXSourceSocket, 0x8000);
    EXPECT_EQ(data.ConfigModified, kTrue);
}

TEST_F(IpxDialog, UdpPortsClampAndOnlyYesStores) {
    open(6);
    EXPECT_EQ(edit(kUdpSrcPort, "70000"), "65535");
    EXPECT_EQ(edit(kUdpDstPort, "-1"), "0");
    answers = {kCancel, kNo};
    EXPECT_FALSE(form->unload(tbxui::UnloadMode::CloseBox));
    EXPECT_TRUE(form->unload(tbxui::UnloadMode::CloseBox));
    EXPECT_EQ(rec().uiUDPSourcePort, 0);
    EXPECT_EQ(shown.back().text, "Update UDP header?");
    open(6);
    edit(kUdpSrcPort, "65535");
    answers = {kYes};
    EXPECT_TRUE(form->unload(tbxui::UnloadMode::CloseBox));
    EXPECT_EQ(rec().uiUDPSourcePort, 0xFFFF);
}

TEST_F(IpxDialog, ClosingWithoutAnEditAsksNothingAndAnUnchangedEditStillAsks) {
    rec().uiUDPDestPort = 5000;
    open(6);
    EXPECT_TRUE(form->unload(tbxui::UnloadMode::CloseBox));
    EXPECT_TRUE(shown.empty());
    open(6);
    edit(kUdpDstPort, "5000");
    answers = {kYes};
    EXPECT_TRUE(form->unload(tbxui::UnloadMode::CloseBox));
    EXPECT_EQ(shown.size(), 1U);
    EXPECT_EQ(data.ConfigModified, kFalse); // nothing changed
}

} // namespace
} // namespace benchgui
