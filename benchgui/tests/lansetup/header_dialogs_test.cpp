// The IP parameters and next-hop networks dialogs of one port: what they show on opening, what
// each edit stores, and what OK, Cancel and the close box leave in the record or working copy.
#include "bench_fixture.h"

#include "benchgui/core/card_types.h"
#include "benchgui/lansetup/frm_ip.h"
#include "benchgui/lansetup/net_ip_frm.h"

namespace benchgui {
namespace {

using testing::BenchFixture;

const PortInfoList kPorts = {{0, 1, 1, kCtFastX, 1, "Delta-110", 0}};

class IPDialog : public BenchFixture {
protected:
    PortStructure& rec() { return data.PortTable[0]; }
    FrmIP& open() {
        data.CurrentPortIndex = 1;
        form = std::make_unique<FrmIP>(data.ports(), data.config(), [] { return kPorts; });
        form->load();
        form->show();
        return *form;
    }
    void typeTtl(const std::string& text) {
        tbxui::ControlSet& c = form->controls();
        c.userFocus(IDC_IP_TEXTTIMETOLIVE);
        c.userType(IDC_IP_TEXTTIMETOLIVE, text);
        c.userFocus(IDC_IP_COMMANDOK);
    }
    std::unique_ptr<FrmIP> form;
};

TEST_F(IPDialog, AZeroTimeToLiveOpensAs64AndStaysAfterCancel) {
    rec().ucDelay = 0;
    FrmIP& f = open();
    EXPECT_EQ(f.caption(), "IP Parameters  -  (01,02,02)");
    EXPECT_EQ(f.controls().text(IDC_IP_TEXTTIMETOLIVE), "64");
    f.controls().userSelect(IDC_IP_COMBODELAY, 1);
    EXPECT_EQ(rec().ucDelay, 1); // at once
    typeTtl("12");
    EXPECT_EQ(rec().ucTimeToLive, 12);
    f.CommandCancel();
    EXPECT_EQ(rec().ucTimeToLive, 64);
    EXPECT_EQ(rec().ucDelay, 0);
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(data.ConfigModified, kFalse);
}

TEST_F(IPDialog, TimeToLiveTextsOutsideTheByteOrNotNumbersAreIgnored) {
    rec().ucTimeToLive = 30;
    open();
    const std::pair<const char*, uint8_t> typed[] = {{"300", 30},  {"abc", 30}, {"", 30},
                                                     {"64.6", 65}, {"0", 0},    {"-1", 0}};
    for (const auto& [text, stored] : typed) {
        typeTtl(text);
        EXPECT_EQ(rec().ucTimeToLive, stored) << text;
    }
}

TEST_F(IPDialog, AStoredValueBeyondItsListShowsTheFirstEntryAndStays) {
    rec().ucTimeToLive = 20;
    rec().ucPrecedence = 9;
    rec().ucReliability = 1;
    FrmIP& f = open();
    EXPECT_EQ(f.controls().selection(IDC_IP_COMBOPRECEDENCE), 0);
    EXPECT_EQ(f.controls().selection(IDC_IP_COMBORELIABILITY), 1);
    EXPECT_EQ(rec().ucPrecedence, 9);
    f.controls().userSelect(IDC_IP_COMBOPRECEDENCE, 7);
    f.unload(tbxui::UnloadMode::CloseBox); // keeps the edits, as OK does
    EXPECT_EQ(rec().ucPrecedence, 7);
    EXPECT_EQ(data.ConfigModified, kTrue);
}

class NetIPDialog : public BenchFixture {
protected:
    NetIPFrm& open() {
        data.CurrentPortIndex = 1;
        form = std::make_unique<NetIPFrm>(data.ports(), [] { return kPorts; });
        form->load();
        return *form;
    }
    std::unique_ptr<NetIPFrm> form;
};

TEST_F(NetIPDialog, EntriesShowAsOctetsAndEditsAreHeldToAByte) {
    data.WorkNetsIPs[0] = 0xC0A80100; // 192.168.1.0
    data.DialogAccepted = kTrue;
    NetIPFrm& f = open();
    EXPECT_EQ(data.DialogAccepted, kFalse);
    EXPECT_EQ(f.caption(), "Nets' IPs  -  (01,02,02)  ( Delta-110 )");
    tbxui::Workbook& b = f.book();
    EXPECT_EQ(b.cornerText(), "Net IP");
    EXPECT_EQ(b.colHeading(4), "000");
    EXPECT_EQ(b.textAt(1, 1), "192");
    EXPECT_EQ(b.textAt(1, 3), "001");
    EXPECT_EQ(b.textAt(1, 4), "000");
    EXPECT_EQ(b.textAt(2, 1), "");
    const std::tuple<int32_t, const char*, const char*> edits[] = {
        {1, "300", "255"}, {2, "-5", "000"}, {3, "abc", "000"}, {4, "7", "000"}, {2, "07", "007"}};
    for (const auto& [col, typed, shows] : edits) {
        b.userEndEdit(2, col, typed);
        EXPECT_EQ(b.textAt(2, col), shows) << typed;
    }
}

TEST_F(NetIPDialog, OkWritesTheFifteenRowsAndKeepsTheRest) {
    data.WorkNetsIPs[0] = 0x0A000001; // a fourth octet from a file
    data.WorkNetsIPs[1] = 0x0B000000;
    data.WorkNetsIPs[16] = 0x0C000000;
    NetIPFrm& f = open();
    f.book().userEndEdit(1, 2, "5");
    f.book().userEndEdit(3, 1, "172");
    f.book().clearRange(2, 1, 2, 4, 3);
    f.Command4();
    EXPECT_EQ(data.DialogAccepted, kTrue);
    EXPECT_EQ(data.WorkNetsIPs[0], 0x0A050001u);
    EXPECT_EQ(data.WorkNetsIPs[1], 0u);
    EXPECT_EQ(data.WorkNetsIPs[2], 0xAC000000u);
    EXPECT_EQ(data.WorkNetsIPs[16], 0x0C000000u);
}

TEST_F(NetIPDialog, CancelAcceptsNothing) {
    data.WorkNetsIPs[0] = 0x0A000000;
    NetIPFrm& f = open();
    f.book().userEndEdit(1, 1, "11");
    f.Command5();
    EXPECT_EQ(data.DialogAccepted, kFalse);
    EXPECT_EQ(data.WorkNetsIPs[0], 0x0A000000u);
}

} // namespace
} // namespace benchgui
