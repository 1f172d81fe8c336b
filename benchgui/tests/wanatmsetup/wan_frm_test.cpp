// The WAN port dialog: every control loaded from the working copy and stored back by "OK" (one
// table of cases), the enabling rules, the checks and corrections of its boxes, the address
// boxes that write at once, and the tabs and frames each line and protocol shows.
#include "bench_fixture.h"

#include "benchgui/wanatmsetup/wan_frm.h"

#include <array>
#include <cstring>
#include <functional>

namespace benchgui {
namespace {

using tbxui::ControlId;
using testing::BenchFixture;

// The line types the dialog tells apart; open() turns each into a port number and the two line
// flags of the form.
enum class Line { V35, T1, E1 };

// One port per line type behind a first one that is not opened here. Port numbers count from one,
// so V35 opens number 2, Lambda-580, T1 number 3 and E1 number 4.
const PortInfoList kPorts = {{0, 0, 0, 3, 1, "Delta-110A"},
                             {0, 1, 0, 10, 1, "Lambda-580"},
                             {0, 2, 0, 10, 1, "Lambda-590"},
                             {0, 3, 0, 10, 1, "Lambda-600"}};

// Turns a record into an array that compares with == and prints byte by byte on failure. The
// record must be trivially copyable, and any padding takes part in the comparison.
template <typename Record> std::array<uint8_t, sizeof(Record)> Bytes(const Record& record) {
    std::array<uint8_t, sizeof(Record)> bytes{};
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// Holds one form at a time and wraps the user's actions on it. The members are public because the
// lambdas of the case table reach them through a WanDialog reference, which protected access from
// a derived test class would not allow.
class WanDialog : public BenchFixture {
public:
    // Sets the working copy and the port before load(), which reads both. The previous form is
    // destroyed here, so references to its controls must not be used after another open().
    WanFrm& open(Line line, const SCFrameRelay& record = {}) {
        data.WorkFrameRelay = record;
        data.CurrentPortIndex = int16_t(line == Line::V35 ? 2 : (line == Line::T1 ? 3 : 4));
        WanFrmHost host;
        host.ports = [] { return kPorts; };
        host.runner = &runner;
        // The two flags stand for T1 and E1; with both false the form opens as V.35.
        form = std::make_unique<WanFrm>(data.ports(), data.config(), data.prompt(), host,
                                        line == Line::T1, line == Line::E1);
        form->load();
        form->show();
        return *form;
    }
    // The dialog keeps its controls in several sets, so the id is needed twice: here to find the
    // set and then again in the call on that set.
    tbxui::ControlSet& at(ControlId id) { return form->set(id); }
    void click(ControlId id) { at(id).userClick(id); }
    void type(ControlId id, std::string_view text) { at(id).userType(id, text); }
    void pick(ControlId id, std::string_view text) {
        // A wrong text fails here with its name in the message, instead of selecting entry -1 and
        // failing somewhere later.
        ASSERT_GE(at(id).findExact(id, text), 0) << text;
        at(id).userSelect(id, at(id).findExact(id, text));
    }
    // The box takes the focus, gets the text and gives the focus away.
    void enter(ControlId id, std::string_view text) {
        // Some boxes check their text when they lose the focus. type() alone does not trigger
        // that, so tests of those checks must use enter().
        at(id).userFocus(id);
        type(id, text);
        at(id).userFocusAway();
    }
    // Returns the working copy itself, not a copy. It belongs to data, so it stays readable after
    // OK has unloaded the form.
    const SCFrameRelay& ok() {
        click(IDC_WAN_COMMANDOK);
        return data.WorkFrameRelay;
    }
    std::string text(ControlId id) { return at(id).text(id); }
    std::string shownEntry(ControlId id) {
        const int32_t i = at(id).selection(id);
        // A combo box without a selection reports a negative index; the marker keeps such a code
        // apart from a real entry.
        return i < 0 ? "<none>" : at(id).itemText(id, i);
    }
    bool on(ControlId id) { return at(id).check(id) != 0; }

    // The form holds a pointer to the runner. Members are destroyed in reverse order, so the
    // runner has to be declared before the form to outlive it.
    tbxui::MemoryFormRunner runner;
    std::unique_ptr<WanFrm> form;
};

TEST_F(WanDialog, OkStoresEveryControlByItsConversion) {
    // stored prepares a zeroed record before the dialog opens, act works the controls or checks
    // what loaded, and expect gets the working copy after OK.
    struct Case {
        const char* name;
        Line line;
        std::function<void(SCFrameRelay&)> stored;
        std::function<void(WanDialog&)> act;
        std::function<void(const SCFrameRelay&)> expect;
    } cases[] = {
        {"protocol stack 0 opens PPP and stores 2", Line::V35, [](SCFrameRelay&) {},
         [](WanDialog& t) { EXPECT_TRUE(t.on(IDC_WAN_OPTIONPPP)); },
         [](const SCFrameRelay& r) { EXPECT_EQ(r.CardPrCfg.ucProtoStack, 2); }},
        {"third T1 buildout stores 4", Line::T1, [](SCFrameRelay&) {},
         [](WanDialog& t) { t.pick(IDC_WAN_COMBOBUILDOUT, "> 266, <= 399 Feet"); },
         [](const SCFrameRelay& r) { EXPECT_EQ(r.T1E1Line.ucLineBuildout, 4); }},
        {"third E1 buildout stores 3", Line::E1, [](SCFrameRelay&) {},
         [](WanDialog& t) { t.pick(IDC_WAN_COMBOBUILDOUT, "CAT-5 Normal 120 ohm"); },
         [](const SCFrameRelay& r) { EXPECT_EQ(r.T1E1Line.ucLineBuildout, 3); }},
        {"Routed stores 2 twice", Line::V35, [](SCFrameRelay&) {},
         [](WanDialog& t) { t.pick(IDC_WAN_COMBOENCAPTYPE, "Routed"); },
         [](const SCFrameRelay& r) {
             // The encapsulation is kept in two places, and OK writes the same code to both.
             EXPECT_EQ(r.Card.ucEncapType, 2);
             EXPECT_EQ(r.CardPrCfg.ucEncapType, 2);
         }},
        {"bridged shows None and stores 0", Line::V35,
         [](SCFrameRelay& r) { r.Card.ucEncapType = r.CardPrCfg.ucEncapType = 1; },
         [](WanDialog& t) { EXPECT_EQ(t.shownEntry(IDC_WAN_COMBOENCAPTYPE), "None"); },
         [](const SCFrameRelay& r) {
             // Code 1 loads as None and is therefore stored as 0, unlike an unknown code such as
             // 9, which a later case expects to be kept.
             EXPECT_EQ(r.Card.ucEncapType, 0);
             EXPECT_EQ(r.CardPrCfg.ucEncapType, 0);
         }},
        {"48.4 stores 48400", Line::V35, [](SCFrameRelay& r) { r.Line.ulSpeed = 1024000; },
         [](WanDialog& t) {
             // The list shows the rate in thousands: 1024000 appears as 1024.0, and 48.4 times
             // 1000 is stored as 48400.
             EXPECT_EQ(t.shownEntry(IDC_WAN_COMBOLINERATE), "1024.0");
             t.pick(IDC_WAN_COMBOLINERATE, "48.4");
         },
         [](const SCFrameRelay& r) { EXPECT_EQ(r.Line.ulSpeed, 48400u); }},
        {"19.2 stores 19200", Line::V35, [](SCFrameRelay&) {},
         [](WanDialog& t) { t.pick(IDC_WAN_COMBOLINERATE, "19.2"); },
         [](const SCFrameRelay& r) { EXPECT_EQ(r.Line.ulSpeed, 19200u); }},
        {"CRC and zero insertion off store 1", Line::T1, [](SCFrameRelay&) {},
         [](WanDialog& t) {
             // The fields count the other way round from the boxes: a stored 0 shows as checked,
             // so one click unchecks the box and stores 1.
             t.click(IDC_WAN_CHECKCRCT1E1);
             t.click(IDC_WAN_CHECKZEROINSDELT1E1);
             EXPECT_FALSE(t.at(IDC_WAN_OPTIONCRC16T1E1).isEnabled(IDC_WAN_OPTIONCRC16T1E1));
         },
         [](const SCFrameRelay& r) {
             EXPECT_EQ(r.T1E1Line.ucCrcOff, 1);
             EXPECT_EQ(r.T1E1Line.ucDataUnchanged, 1);
             EXPECT_EQ(r.Line.ucCrcOff, 0) << "the V.35 line keeps its values";
         }},
        {"DCE with receive Internal stores 1 and 0", Line::V35,
         [](SCFrameRelay& r) { r.Line.ucRxClocking = 1; },
         [](WanDialog& t) {
             // DCE has to come first, because the zeroed record opens as DTE and under DTE the
             // receive clock cannot be set to Internal.
             t.click(IDC_WAN_OPTIONDCE);
             t.click(IDC_WAN_OPTIONRXINTERNAL);
         },
         [](const SCFrameRelay& r) {
             EXPECT_EQ(r.Line.ucLineMode, 1);
             // Not clicked by the test: DCE by itself switches the transmit clock to internal.
             EXPECT_EQ(r.Line.ucClocking, 1);
             EXPECT_EQ(r.Line.ucRxClocking, 0);
         }},
        {"DTE stores 0 and 1", Line::V35,
         [](SCFrameRelay& r) {
             // Starts from DCE with an internal receive clock, so both clock fields have to change
             // when DTE is clicked.
             r.Line.ucLineMode = 1;
             r.Line.ucClocking = 1;
         },
         [](WanDialog& t) { t.click(IDC_WAN_OPTIONDTE); },
         [](const SCFrameRelay& r) {
             EXPECT_EQ(r.Line.ucClocking, 0);
             EXPECT_EQ(r.Line.ucRxClocking, 1);
         }},
        {"ping period 300 leaves the field", Line::V35,
         [](SCFrameRelay& r) {
             // 300 does not fit into one byte. The old 7 must survive, where a plain cast would
             // store 300 - 256 = 44.
             r.Card.ucPingPeriod = 7;
             r.Card.ucPingFrames = 1;
         },
         [](WanDialog& t) { t.type(IDC_WAN_TEXTONEPING, "300"); },
         [](const SCFrameRelay& r) { EXPECT_EQ(r.Card.ucPingPeriod, 7); }},
        {"2.5 stores 2, 3.5 stores 4", Line::V35,
         [](SCFrameRelay& r) { r.Card.ucPingFrames = r.Card.ucSnmpFrames = 1; },
         [](WanDialog& t) {
             // Halves are rounded to the even neighbour, so 2.5 goes down to 2 and 3.5 goes up to
             // 4.
             t.type(IDC_WAN_TEXTONEPING, "2.5");
             t.type(IDC_WAN_TEXTONESNMP, "3.5");
         },
         [](const SCFrameRelay& r) {
             EXPECT_EQ(r.Card.ucPingPeriod, 2);
             EXPECT_EQ(r.Card.ucSnmpPeriod, 4);
         }},
        {"MAC text into its six bytes", Line::E1, [](SCFrameRelay&) {},
         [](WanDialog& t) { t.type(IDC_WAN_TEXTMAC, "00A0F10203FF"); },
         [](const SCFrameRelay& r) {
             // Twelve hex digits, two per byte, in the order typed.
             const uint8_t mac[6] = {0x00, 0xA0, 0xF1, 0x02, 0x03, 0xFF};
             EXPECT_EQ(std::memcmp(r.Card.ucMACAddress, mac, 6), 0);
         }},
        {"MRU 70000 leaves the field", Line::V35,
         [](SCFrameRelay& r) { r.PPPPaCfg.uipppMRU = 1500; },
         [](WanDialog& t) {
             // 70000 is above the 65535 a 16-bit field can hold, so 1500 stays. The magic number
             // has 32 bits and accepts -1 as 0xFFFFFFFF.
             t.type(IDC_WAN_TEXTMRU, "70000");
             t.type(IDC_WAN_TEXTMAGICNUM, "-1");
         },
         [](const SCFrameRelay& r) {
             EXPECT_EQ(r.PPPPaCfg.uipppMRU, 1500);
             EXPECT_EQ(r.PPPPaCfg.ulpppMagicNumber, 0xFFFFFFFFu);
         }},
        {"codes no list entry shows are kept", Line::T1,
         [](SCFrameRelay& r) {
             // Codes without a list entry leave their combo boxes empty. OK must take an empty
             // selection as "leave the field", or opening and closing the dialog would alter the
             // port.
             r.Lmi.ucLinkManagement = 7;
             r.Lmi.ucUNIMode = 5;
             r.T1E1Line.ucLineBuildout = 12;
             r.T1E1Line.ucDataEncoding = 9;
             r.T1E1Line.ucLoopbackEnable = 4;
             r.Card.ucEncapType = 9;
         },
         [](WanDialog& t) { EXPECT_EQ(t.shownEntry(IDC_WAN_COMBOPROTOCOL), "<none>"); },
         [](const SCFrameRelay& r) {
             EXPECT_EQ(r.Lmi.ucLinkManagement, 7);
             EXPECT_EQ(r.Lmi.ucUNIMode, 5);
             EXPECT_EQ(r.T1E1Line.ucLineBuildout, 12);
             EXPECT_EQ(r.T1E1Line.ucDataEncoding, 9);
             EXPECT_EQ(r.T1E1Line.ucLoopbackEnable, 4);
             EXPECT_EQ(r.Card.ucEncapType, 9);
             // Card alone was given the 9, so the kept code is still copied to the second place.
             EXPECT_EQ(r.CardPrCfg.ucEncapType, 9);
         }},
        {"an E1 buildout or V.35 encoding outside the list is kept", Line::E1,
         [](SCFrameRelay& r) { r.T1E1Line.ucLineBuildout = 0; }, [](WanDialog&) {},
         [](const SCFrameRelay& r) { EXPECT_EQ(r.T1E1Line.ucLineBuildout, 0); }},
        {"a line rate of no entry is kept", Line::V35,
         [](SCFrameRelay& r) {
             // 12345 is no entry of the rate list and 3 none of the encoding list; both fields
             // must come through OK unchanged.
             r.Line.ulSpeed = 12345;
             r.Line.ucEncoding = 3;
         },
         [](WanDialog&) {},
         [](const SCFrameRelay& r) {
             EXPECT_EQ(r.Line.ulSpeed, 12345u);
             EXPECT_EQ(r.Line.ucEncoding, 3);
         }},
        {"link management by its text", Line::V35, [](SCFrameRelay&) {},
         [](WanDialog& t) {
             // The order matters: the zeroed record opens as PPP, which hides the link management
             // tab, and while its protocol is Disabled the port type and polling boxes are locked.
             t.click(IDC_WAN_OPTIONFRAMERELAY);
             t.pick(IDC_WAN_COMBOPROTOCOL, "Q.933 Annex A");
             t.pick(IDC_WAN_COMBOPORTTYPE, "UNI DCE");
             t.type(IDC_WAN_TEXTDCEPOLLING, "20");
         },
         [](const SCFrameRelay& r) {
             EXPECT_EQ(r.Lmi.ucLinkManagement, 3);
             EXPECT_EQ(r.Lmi.ucUNIMode, 1);
             EXPECT_EQ(r.Lmi.ucNT2, 20);
             EXPECT_EQ(r.CardPrCfg.ucProtoStack, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, so nothing one case stores can reach the next.
        SCFrameRelay record{};
        c.stored(record);
        open(c.line, record);
        c.act(*this);
        c.expect(ok());
        EXPECT_EQ(data.DialogAccepted, kTrue);
        EXPECT_EQ(data.ConfigModified, kTrue);
        // OK unloads the form, not just hides it.
        EXPECT_FALSE(form->loaded());
        // Reset here so that the kTrue checked in the next round is set by that round's own OK.
        data.ConfigModified = kFalse;
    }
}

// Opens an empty record and presses OK at once: values the dialog has to show as something other
// than zero are stored, and the rest must stay zero.
TEST_F(WanDialog, AnAllZeroV35RecordStoresItsThreeNonZeroFields) {
    open(Line::V35);
    EXPECT_TRUE(on(IDC_WAN_OPTIONDTE));
    EXPECT_TRUE(on(IDC_WAN_OPTIONTXEXTERNAL));
    // The record's 0 would mean an internal receive clock, but DTE forces it to External, which OK
    // stores as 1.
    EXPECT_TRUE(on(IDC_WAN_OPTIONRXEXTERNAL));
    EXPECT_TRUE(on(IDC_WAN_OPTIONTXRISING));
    // Rate 0 has no entry, so the box stays empty and OK leaves the 0 alone.
    EXPECT_EQ(shownEntry(IDC_WAN_COMBOLINERATE), "<none>");
    EXPECT_EQ(shownEntry(IDC_WAN_COMBOENCODING35), "<none>");
    // The flag count starts at 1, so a stored 0 is raised on loading and written back as 1.
    EXPECT_EQ(text(IDC_WAN_TEXTINTERFLAGS35), "1");
    // A stored 0 means the CRC is not switched off, hence the checked box.
    EXPECT_TRUE(on(IDC_WAN_CHECKCRC35));
    EXPECT_TRUE(on(IDC_WAN_OPTIONCRC1635));
    EXPECT_TRUE(on(IDC_WAN_CHECKZEROINSDEL35));
    for (int32_t i = 0; i < kWanLeadCount; ++i) {
        // Each lead has three consecutive ids and the third is "Off". Lead 4, for example, has its
        // Off button at IDC_WAN_LEADS + 14.
        EXPECT_TRUE(on(ControlId(IDC_WAN_LEADS + 3 * i + 2))) << "lead " << i << " Off";
    }
    EXPECT_EQ(shownEntry(IDC_WAN_COMBOPROTOCOL), "Disabled");
    EXPECT_EQ(shownEntry(IDC_WAN_COMBOPORTTYPE), "UNI DTE");
    EXPECT_EQ(shownEntry(IDC_WAN_COMBOENCAPTYPE), "None");
    EXPECT_TRUE(on(IDC_WAN_OPTIONPPP));
    // Lists the three fields that differ from zero. Comparing the whole record also catches a
    // write to a field nobody thought of.
    SCFrameRelay expected{};
    expected.Line.ucRxClocking = 1;
    expected.Line.ucGapCtl = 1;
    expected.CardPrCfg.ucProtoStack = 2;
    EXPECT_EQ(Bytes(ok()), Bytes(expected));
}

TEST_F(WanDialog, LoadAndOkLeaveTheFieldsItDoesNotShow) {
    SCFrameRelay record{};
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) {
        // Gives neighbouring bytes different values, 3, 10, 17 and so on, repeating only after 256
        // bytes, so a cleared, shifted or swapped field shows up.
        bytes[i] = uint8_t(i * 7 + 3);
    }
    for (const Line line : {Line::V35, Line::T1}) {
        open(line, record);
        // r is the working copy after OK, while record still holds the pattern it was opened with.
        const SCFrameRelay& r = ok();
        EXPECT_EQ(r.Line.ulProgBits, record.Line.ulProgBits);
        EXPECT_EQ(r.Line.ucLoopbackOn, record.Line.ucLoopbackOn);
        EXPECT_EQ(r.Card.ulBurstCnt, record.Card.ulBurstCnt);
        EXPECT_EQ(r.Card.ucLmiOn, record.Card.ucLmiOn);
        EXPECT_EQ(r.Lmi.ucNN2, record.Lmi.ucNN2);
        EXPECT_EQ(Bytes(r.Pvc), Bytes(record.Pvc));
        EXPECT_EQ(Bytes(r.IPSubnet), Bytes(record.IPSubnet));
        // The channels belong to the channel dialog, just as the wish word and the password below
        // belong to the authentication dialog; OK here must not overwrite what those stored.
        EXPECT_EQ(std::memcmp(r.T1E1Line.ucChannels, record.T1E1Line.ucChannels, 32), 0);
        EXPECT_EQ(r.PPPPaCfg.ucpppNegotiateIPAddr, record.PPPPaCfg.ucpppNegotiateIPAddr);
        EXPECT_EQ(r.PPPPaCfg.uipppWeWish, record.PPPPaCfg.uipppWeWish);
        EXPECT_EQ(std::memcmp(r.PPPPaCfg.ucpppOurPW, record.PPPPaCfg.ucpppOurPW, 32), 0);
        EXPECT_EQ(r.PPPCtCfg.ulpppInterConnDelay, record.PPPCtCfg.ulpppInterConnDelay);
        EXPECT_EQ(std::memcmp(r.reserved, record.reserved, sizeof r.reserved), 0);
    }
}

TEST_F(WanDialog, TheCaptionNamesThePortAndCancelLeavesItUnaccepted) {
    // Set to kTrue beforehand, so the kFalse at the end proves that the flag was really reset.
    data.DialogAccepted = kTrue;
    open(Line::V35);
    EXPECT_EQ(form->caption(), "WAN Port Setup  -  (01,02,01)  ( Lambda-580 )");
    EXPECT_TRUE(form->centredOnScreen());
    // An ordinary box reaches the working copy through OK; after Escape the MRU must still be 0.
    type(IDC_WAN_TEXTMRU, "99");
    EXPECT_TRUE(at(IDC_WAN_COMMANDCANCEL).userEscape());
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(data.DialogAccepted, kFalse);
    EXPECT_EQ(data.WorkFrameRelay.PPPPaCfg.uipppMRU, 0);
}

TEST_F(WanDialog, TheLineAndProtocolChooseTabsAndFrames) {
    open(Line::T1);
    tbxui::ControlSet& c = form->controls();
    // Tabs are items of the tab control, so their visibility is read from its item list and not
    // through isVisible(). The lambda is tied to the controls of this first form.
    const auto tabShown = [&c](int32_t tab) {
        return c.state(IDC_WAN_SSTAB1).items[size_t(tab)].visible;
    };
    EXPECT_FALSE(tabShown(kPageLeads));
    // With the leads tab gone on a T1 line, the dialog opens on the encapsulation tab.
    EXPECT_EQ(c.selection(IDC_WAN_SSTAB1), kPageEncap);
    EXPECT_TRUE(at(IDC_WAN_COMBOBUILDOUT).isVisible(IDC_WAN_COMBOBUILDOUT));
    EXPECT_FALSE(at(IDC_WAN_OPTIONDTE).isVisible(IDC_WAN_OPTIONDTE));
    // The second entry is the one that tells the line types apart: B8ZS for T1 and HDB3 for E1,
    // checked below.
    EXPECT_EQ(at(IDC_WAN_COMBOLINECODING).itemText(IDC_WAN_COMBOLINECODING, 1), "B8ZS");
    // PPP (the empty record's stack): the PPP frame shows and L&MP is hidden.
    EXPECT_TRUE(at(IDC_WAN_TEXTMRU).isVisible(IDC_WAN_TEXTMRU));
    EXPECT_FALSE(tabShown(kPageLmp));
    // The change of protocol swaps the frames and tabs at once, without OK or a new load.
    click(IDC_WAN_OPTIONFRAMERELAY);
    EXPECT_FALSE(at(IDC_WAN_TEXTMRU).isVisible(IDC_WAN_TEXTMRU));
    EXPECT_FALSE(at(IDC_WAN_COMMANDAUTHENTICATE).isVisible(IDC_WAN_COMMANDAUTHENTICATE));
    EXPECT_TRUE(tabShown(kPageLmp));
    EXPECT_FALSE(at(IDC_WAN_COMMANDOPENLCP).isEnabled(IDC_WAN_COMMANDOPENLCP));
    EXPECT_FALSE(at(IDC_WAN_COMMANDCLOSELCP).isEnabled(IDC_WAN_COMMANDCLOSELCP));

    open(Line::E1);
    EXPECT_EQ(at(IDC_WAN_COMBOLINECODING).itemText(IDC_WAN_COMBOLINECODING, 1), "HDB3");
    EXPECT_EQ(at(IDC_WAN_COMBOFRAMING).itemText(IDC_WAN_COMBOFRAMING, 0), "CRC4 Disable");
    open(Line::V35);
    // Read through the current form, because tabShown still refers to the first one, which open()
    // has destroyed.
    EXPECT_TRUE(form->controls().state(IDC_WAN_SSTAB1).items[kPageLeads].visible);
    EXPECT_TRUE(at(IDC_WAN_OPTIONDTE).isVisible(IDC_WAN_OPTIONDTE));
    EXPECT_FALSE(at(IDC_WAN_COMBOBUILDOUT).isVisible(IDC_WAN_COMBOBUILDOUT));
}

TEST_F(WanDialog, TheClockRuleFollowsTheLineMode) {
    SCFrameRelay record{};
    record.Line.ucLineMode = 1;
    record.Line.ucRxClocking = 1;
    open(Line::V35, record);
    EXPECT_TRUE(on(IDC_WAN_OPTIONTXINTERNAL));
    EXPECT_TRUE(on(IDC_WAN_OPTIONRXEXTERNAL));
    // Under DCE the transmit clock is fixed to Internal and the other choice is locked; the
    // receive clock stays free.
    EXPECT_FALSE(at(IDC_WAN_OPTIONTXEXTERNAL).isEnabled(IDC_WAN_OPTIONTXEXTERNAL));
    click(IDC_WAN_OPTIONDTE);
    EXPECT_TRUE(on(IDC_WAN_OPTIONTXEXTERNAL));
    EXPECT_TRUE(on(IDC_WAN_OPTIONRXEXTERNAL));
    // DTE is stricter: both clocks become External and both Internal buttons are locked.
    EXPECT_FALSE(at(IDC_WAN_OPTIONTXINTERNAL).isEnabled(IDC_WAN_OPTIONTXINTERNAL));
    EXPECT_FALSE(at(IDC_WAN_OPTIONRXINTERNAL).isEnabled(IDC_WAN_OPTIONRXINTERNAL));
    EXPECT_TRUE(at(IDC_WAN_OPTIONRXEXTERNAL).isEnabled(IDC_WAN_OPTIONRXEXTERNAL));
    // Changes the working copy behind the open dialog. The next click on DCE shows Internal, so
    // the receive clock is taken from the record again and not from what DTE had forced.
    data.WorkFrameRelay.Line.ucRxClocking = 0;
    click(IDC_WAN_OPTIONDCE);
    EXPECT_TRUE(on(IDC_WAN_OPTIONTXINTERNAL));
    EXPECT_TRUE(on(IDC_WAN_OPTIONRXINTERNAL));
}

TEST_F(WanDialog, BoxesCorrectTheirValues) {
    open(Line::T1);
    // The box corrects itself while typing, without losing the focus: 200 is cut to the upper
    // limit 127 and an empty text becomes 1.
    type(IDC_WAN_TEXTINTERFLAGST1E1, "200");
    EXPECT_EQ(text(IDC_WAN_TEXTINTERFLAGST1E1), "127");
    type(IDC_WAN_TEXTINTERFLAGST1E1, "");
    EXPECT_EQ(text(IDC_WAN_TEXTINTERFLAGST1E1), "1");

    SCFrameRelay record{};
    // The same limit applies on loading, so the dialog never shows the stored 200.
    record.Line.ucGapCtl = 200;
    // Frame Relay with an active protocol, so that the boxes are enabled and the Default button
    // has something to lock.
    record.CardPrCfg.ucProtoStack = 1;
    record.Lmi.ucLinkManagement = 1;
    record.Card.ucProtocolFrames = 1;
    open(Line::V35, record);
    EXPECT_EQ(text(IDC_WAN_TEXTINTERFLAGS35), "127");
    EXPECT_TRUE(at(IDC_WAN_TEXTDTEFULL).isEnabled(IDC_WAN_TEXTDTEFULL));
    click(IDC_WAN_BUTTONLMPDEFAULT);
    EXPECT_EQ(shownEntry(IDC_WAN_COMBOPROTOCOL), "Disabled");
    EXPECT_EQ(shownEntry(IDC_WAN_COMBOPORTTYPE), "UNI DTE");
    // The values the Default button puts in. They are shown although "Disabled" locks their boxes.
    const std::pair<ControlId, const char*> defaults[] = {{IDC_WAN_TEXTDTEFULL, "6"},
                                                          {IDC_WAN_TEXTMONITORED, "4"},
                                                          {IDC_WAN_TEXTDTELINK, "10"},
                                                          {IDC_WAN_TEXTDCEPOLLING, "15"}};
    for (const auto& [id, value] : defaults) {
        EXPECT_EQ(text(id), value);
        EXPECT_FALSE(at(id).isEnabled(id));
    }
    EXPECT_FALSE(at(IDC_WAN_COMBOPORTTYPE).isEnabled(IDC_WAN_COMBOPORTTYPE));
    // The spin button is not locked with its box and still counts the text from 10 to 11.
    EXPECT_TRUE(at(IDC_WAN_SPINBUTTONDTE).isEnabled(IDC_WAN_SPINBUTTONDTE));
    at(IDC_WAN_SPINBUTTONDTE).userSpin(IDC_WAN_SPINBUTTONDTE, 1);
    EXPECT_EQ(text(IDC_WAN_TEXTDTELINK), "11");
    pick(IDC_WAN_COMBOPROTOCOL, "LMI");
    EXPECT_TRUE(at(IDC_WAN_TEXTDTELINK).isEnabled(IDC_WAN_TEXTDTELINK));

    type(IDC_WAN_TEXTDTELINK, "0");
    // Spinning down stops at 0.
    at(IDC_WAN_SPINBUTTONDTE).userSpin(IDC_WAN_SPINBUTTONDTE, -1);
    EXPECT_EQ(text(IDC_WAN_TEXTDTELINK), "0");
    type(IDC_WAN_TEXTDCEPOLLING, "");
    // An empty box counts as 0, so one step up gives 1.
    at(IDC_WAN_SPINBUTTONDCE).userSpin(IDC_WAN_SPINBUTTONDCE, 1);
    EXPECT_EQ(text(IDC_WAN_TEXTDCEPOLLING), "1");
    type(IDC_WAN_TEXTDCEPOLLING, "8.5");
    // A step adds one to the number as typed and keeps its fraction.
    at(IDC_WAN_SPINBUTTONDCE).userSpin(IDC_WAN_SPINBUTTONDCE, 1);
    EXPECT_EQ(text(IDC_WAN_TEXTDCEPOLLING), "9.5");

    // The minimum is checked on leaving the box: the message appears, the text becomes 0 and the
    // focus comes back, although enter() had given it away.
    enter(IDC_WAN_TEXTONERIP, "-3");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kMinimumValueIsZero);
    EXPECT_EQ(text(IDC_WAN_TEXTONERIP), "0");
    EXPECT_EQ(at(IDC_WAN_TEXTONERIP).focus(), IDC_WAN_TEXTONERIP);

    data.ConfigModified = kFalse;
    // A single key in the MAC box already marks the configuration as changed, before OK is
    // pressed.
    at(IDC_WAN_TEXTMAC).userKey(IDC_WAN_TEXTMAC, {'A', 'A'});
    EXPECT_EQ(data.ConfigModified, kTrue);
    // On leaving, the four digits are padded on the left to the twelve of a full address.
    enter(IDC_WAN_TEXTMAC, "1A2B");
    EXPECT_EQ(text(IDC_WAN_TEXTMAC), "000000001A2B");
}

TEST_F(WanDialog, AddressBoxesWriteTheWorkingCopyWhenLeft) {
    SCFrameRelay record{};
    // A recognisable old address, so a write from a refused text would be noticed.
    const uint8_t before[4] = {9, 9, 9, 9};
    std::memcpy(record.Card.ucIPAddress, before, 4);
    record.PPPPaCfg.ucpppIPEnable = 1;
    open(Line::V35, record);
    // One text lacks the fourth part, the other has an empty part in the middle; both are refused.
    for (const char* wrong : {"10.1.1", "10..1.1"}) {
        shown.clear();
        enter(IDC_WAN_TEXTIP, wrong);
        ASSERT_EQ(shown.size(), 1u) << wrong;
        EXPECT_EQ(shown[0].text, "Wrong IP address format! (255.255.255.255)");
        EXPECT_EQ(shown[0].type, kMbCritical);
        // The refused text stays as typed and the focus returns to the box, so the user can
        // correct it. The working copy keeps the old address.
        EXPECT_EQ(text(IDC_WAN_TEXTIP), wrong);
        EXPECT_EQ(at(IDC_WAN_TEXTIP).focus(), IDC_WAN_TEXTIP);
        EXPECT_EQ(std::memcmp(data.WorkFrameRelay.Card.ucIPAddress, before, 4), 0);
    }
    // Unlike the two above, these texts are repaired. 300 is cut to 255, of 1234 the last three
    // digits remain, an empty last part counts as 0 and a fifth part is dropped. The field
    // pointers lead into the working copy, so each check sees what leaving the box has written.
    const struct {
        ControlId box;
        const char* typed;
        const char* shownText;
        std::array<uint8_t, 4> bytes;
        uint8_t* field;
    } cases[] = {
        {IDC_WAN_TEXTIP,
         "300.1.2.3",
         "255.001.002.003",
         {255, 1, 2, 3},
         data.WorkFrameRelay.Card.ucIPAddress},
        {IDC_WAN_TEXTNETMASK,
         "1234.5.6.7",
         "234.005.006.007",
         {234, 5, 6, 7},
         data.WorkFrameRelay.Card.ucNetmask},
        {IDC_WAN_TEXTGATEWAY,
         "1.2.3.",
         "001.002.003.000",
         {1, 2, 3, 0},
         data.WorkFrameRelay.Card.ucDefaultGateway},
        {IDC_WAN_TEXTPEERIP,
         "10.0.0.2.5",
         "010.000.000.002",
         {10, 0, 0, 2},
         data.WorkFrameRelay.PPPPaCfg.ucpppPeerIPAddr},
    };
    // OK is never pressed in this loop; leaving the box both rewrites its text with three digits
    // per part and stores the four bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(c.box, c.typed);
        EXPECT_EQ(text(c.box), c.shownText);
        EXPECT_EQ(std::memcmp(c.field, c.bytes.data(), 4), 0);
    }
    click(IDC_WAN_COMMANDCANCEL);
    // Cancel does not take the addresses back: 255 is the first byte of the repaired 300.1.2.3.
    EXPECT_EQ(data.WorkFrameRelay.Card.ucIPAddress[0], 255) << "written before Cancel";
}

TEST_F(WanDialog, TheEchoStateChangesAtOnceAndSurvivesCancel) {
    data.EchoRequest = 1;
    open(Line::V35);
    EXPECT_TRUE(on(IDC_WAN_CHECKECHOREQUEST));
    EXPECT_TRUE(at(IDC_WAN_TEXTFREQ).isEnabled(IDC_WAN_TEXTFREQ));
    // The echo state is kept in data, outside the port's record, and the click changes it
    // directly; it also locks the fields that belong to it.
    click(IDC_WAN_CHECKECHOREQUEST);
    EXPECT_EQ(data.EchoRequest, 0);
    EXPECT_FALSE(at(IDC_WAN_LABELERROR).isEnabled(IDC_WAN_LABELERROR));
    click(IDC_WAN_COMMANDCANCEL);
    // Opened on another port, which shows that the state is shared by the ports and that loading
    // does not set it again.
    open(Line::T1);
    EXPECT_FALSE(on(IDC_WAN_CHECKECHOREQUEST));
    EXPECT_FALSE(at(IDC_WAN_TEXTFREQ).isEnabled(IDC_WAN_TEXTFREQ));
    EXPECT_EQ(data.EchoRequest, 0);
}

} // namespace
} // namespace benchgui
