// The port configuration dialog on the working copy: the line lists by card family and what OK
// stores from them, the idle-cell and ARP boxes, the SSCOP check with its tab and focus, the
// timers in milliseconds, the defaults, the ILMI frames and what OK keeps of codes no list shows.
#include "bench_fixture.h"

#include "benchgui/wanatmsetup/adv_frm.h"

#include <cstring>

namespace benchgui {
namespace {

using tbxui::ControlId;
using tbxui::ControlSet;

// Drives the real AdvFrm over the fixture's shared data and checks what its controls show and what
// a click on OK leaves in its record. A test fills an SCConfigureDUT; open() copies it into the
// shared working configuration, then builds, loads and shows the dialog on it, and the test acts
// through the page accessors as a user would. ok() clicks OK, expects the dialog to close and
// returns the stored record. Tests that expect a refusal click the button themselves and read the
// fixture's list of shown messages. The row chosen from the table below decides which lists and
// controls the line page offers.
const PortInfoList kPorts = {
    {0, 0, 0, 9, 1, "Zeta-520"}, {0, 1, 0, 9, 1, "Zeta-490"}, {0, 2, 0, 9, 1, "Iota-550A"},
    {0, 3, 0, 9, 1, "Zeta-480"}, {0, 4, 0, 9, 1, "Zeta-470"}, {0, 5, 0, 9, 1, "Zeta-510"},
};
// One-based positions in kPorts, so the two must keep the same order: k490 is 2 and means the
// second row, {0, 1, 0, ...}, which the caption prints as (01,02,01).
enum Port : int16_t { k520 = 1, k490, kOther, k480, k470, k510 };

// A record that OK accepts as it stands, so a test fails only through the field it changes. The
// first five SSCOP values are counts, four of them at their upper limit (25, 67, 16, 32); the
// timers are kept in units of 10 ms, so 400 appears as 4000.
SCConfigureDUT validRecord() {
    SCConfigureDUT r{};
    r.SSCOP = {4, 25, 67, 16, 32, 100, 200, 700, 75, 1500};
    r.UNI = {0x31, 400, 3000, 1000, 400, 400, 400, 1400, 1000, 12000, 18000, 1};
    r.ILMI = {500, 500, {1, 2, 3, 4, 5, 0x66}};
    r.ClassicalIP.ulInterArpGap = 5000;
    r.ClassicalIP.ulInterCallGap = 4000;
    r.ClassicalIP.uiArpRetries = 3;
    return r;
}

class PortConfig : public testing::BenchFixture {
protected:
    // May be called several times in one test. The new dialog is built before the assignment
    // destroys the previous one, so a ControlSet reference taken from line() or its siblings must
    // not be used after the next open().
    AdvFrm& open(Port port, const SCConfigureDUT& r) {
        data.CurrentPortIndex = port;
        std::memcpy(data.WorkAtmConfig.data(), &r, sizeof r);
        // The port index and the record have to be in the shared data before this point, because
        // the dialog is built on that data and load() fills the controls from it.
        form = std::make_unique<AdvFrm>(data.ports(), data.config(), data.prompt(),
                                        [] { return kPorts; });
        form->load();
        form->show();
        return *form;
    }
    ControlSet& line() { return form->page(kPageLineParams); }
    ControlSet& sscop() { return form->page(kPageSscop); }
    ControlSet& ilmi() { return form->page(kPageIlmi); }
    ControlSet& arp() { return form->page(kPageAtmArp); }
    std::vector<std::string> items(ControlSet& c, ControlId id) {
        std::vector<std::string> out;
        out.reserve(size_t(c.itemCount(id)));
        for (int32_t i = 0; i < c.itemCount(id); ++i) {
            out.push_back(c.itemText(id, i));
        }
        return out;
    }
    // OK; the record the dialog stored (the dialog must have closed).
    SCConfigureDUT ok() {
        // The expectation below does not stop the test: if the dialog stays open, the last message
        // shown is added to the failure and the record is still returned.
        form->controls().userClick(IDC_ADV_COMMAND1);
        EXPECT_FALSE(form->visible()) << (shown.empty() ? "" : shown.back().text);
        return form->record();
    }
    static ControlId esi(int32_t i) { return ControlId(IDC_ADV_TEXTESI + i); }
    std::unique_ptr<AdvFrm> form;
};

TEST_F(PortConfig, FamiliesGetTheirListsAndOkStoresTheirCodes) {
    SCConfigureDUT r = validRecord();
    // On this port code 1 shows as entry 0 and is stored as 0, while code 2 further down shows as
    // entry 1 and comes back as 2. An entry's position is therefore not its code.
    r.Line.ucRxErroredCells = 1;
    r.Line.ucFramingMode = 4;
    r.Line.ucCellScrambling = 7;
    r.Line.ucTxClockSource = 1;
    open(k490, r);
    EXPECT_EQ(form->caption(), "Port Configuration  -  (01,02,01)  ( Zeta-490 )");
    EXPECT_EQ(items(line(), IDC_ADV_COMBOERROREDCELL),
              (std::vector<std::string>{"Drop Errored Cells", "Receive Errored Cells"}));
    EXPECT_EQ(line().selection(IDC_ADV_COMBOERROREDCELL), 0);
    EXPECT_FALSE(line().isEnabled(IDC_ADV_COMBOCLOCK));
    EXPECT_FALSE(line().isEnabled(IDC_ADV_CHECKCELLSCRAMBLING));
    EXPECT_FALSE(line().isVisible(IDC_ADV_COMBOBUILDOUT));
    SCConfigureDUT s = ok();
    EXPECT_EQ(s.Line.ucRxErroredCells, 0);
    EXPECT_EQ(s.Line.ucTxClockSource, 1); // stored from the disabled list
    EXPECT_EQ(s.Line.ucCellScrambling, 7);
    r.Line.ucRxErroredCells = 2;
    open(k490, r);
    EXPECT_EQ(line().selection(IDC_ADV_COMBOERROREDCELL), 1);
    EXPECT_EQ(ok().Line.ucRxErroredCells, 2);

    r = validRecord();
    // Code 1 has no entry of its own here but falls on OC-3, and OK writes that entry's code 0.
    // Compare code 7 in the next test, which selects nothing and is kept.
    r.Line.ucFramingMode = 1;
    open(kOther, r);
    EXPECT_EQ(items(line(), IDC_ADV_COMBOFRAMING), (std::vector<std::string>{"OC-3", "STM-1"}));
    EXPECT_EQ(line().selection(IDC_ADV_COMBOFRAMING), 0);
    EXPECT_EQ(ok().Line.ucFramingMode, 0);

    // The record is not reset between these ports, so framing mode 1 from the previous step is
    // still in it.
    r.Line.ucLineCoding = 3;
    open(k480, r);
    EXPECT_TRUE(line().isVisible(IDC_ADV_COMBOLINEENCODING));
    EXPECT_EQ(
        line().itemText(IDC_ADV_COMBOLINEENCODING, line().selection(IDC_ADV_COMBOLINEENCODING)),
        "HDB3");
    // Entry 0 of the encoding list stores 2 and entry 1 of the framing list stores 12 on this
    // port; both differ from the positions chosen.
    line().userSelect(IDC_ADV_COMBOLINEENCODING, 0);
    line().userSelect(IDC_ADV_COMBOFRAMING, 1);
    s = ok();
    EXPECT_EQ(s.Line.ucLineCoding, 2);
    EXPECT_EQ(s.Line.ucFramingMode, 12);

    // On this port a build-out code is its entry plus 2: code 9 selects entry 7, and choosing
    // entry 0 stores 2. Framing code 10 is entry 1 and survives OK untouched.
    r.Line.ucLineBuildout = 9;
    r.Line.ucLineCoding = 1;
    r.Line.ucFramingMode = 10;
    open(k470, r);
    EXPECT_EQ(line().selection(IDC_ADV_COMBOBUILDOUT), 7);
    EXPECT_EQ(line().itemText(IDC_ADV_COMBOBUILDOUT, 7), "-22.5 dB");
    EXPECT_EQ(line().selection(IDC_ADV_COMBOFRAMING), 1);
    EXPECT_TRUE(line().isVisible(IDC_ADV_COMBOLINEFRAMING));
    line().userSelect(IDC_ADV_COMBOBUILDOUT, 0);
    s = ok();
    EXPECT_EQ(s.Line.ucLineBuildout, 2);
    EXPECT_EQ(s.Line.ucFramingMode, 10);
}

// A code without an entry leaves the list at selection -1, and OK must then leave the field alone
// instead of storing a code for an entry that was never chosen.
TEST_F(PortConfig, ACodeNoListShowsKeepsItsValueThroughOk) {
    SCConfigureDUT r = validRecord();
    r.Line.ucFramingMode = 7;    // no OC-3 entry
    r.Line.ucRxErroredCells = 5; // beyond the list
    // The low byte equals the version in validRecord(), but the high bit makes it a different
    // code, so the match has to be on the whole value.
    r.UNI.ulVer = 0x80000031;    // network side
    r.iIlmiMethod = 3;
    open(k520, r);
    EXPECT_EQ(line().selection(IDC_ADV_COMBOFRAMING), -1);
    EXPECT_EQ(form->page(kPageUni).selection(IDC_ADV_COMBOVERSION), -1);
    SCConfigureDUT s = ok();
    EXPECT_EQ(s.Line.ucFramingMode, 7);
    EXPECT_EQ(s.Line.ucRxErroredCells, 5);
    EXPECT_EQ(s.UNI.ulVer, 0x80000031u);
    EXPECT_EQ(s.iIlmiMethod, 3);
    r = validRecord();
    r.Line.ucLineBuildout = 0; // a DS3 code on a DS1 port
    r.Line.ucLineCoding = 3;
    open(k470, r);
    s = ok();
    EXPECT_EQ(s.Line.ucLineBuildout, 0);
    EXPECT_EQ(s.Line.ucLineCoding, 3);
}

TEST_F(PortConfig, IdleCellAndArpBoxes) {
    SCConfigureDUT r = validRecord();
    r.Line.ucIdleCellHeader[1] = 0x0A;
    open(k510, r);
    EXPECT_EQ(line().text(IDC_ADV_TEXTIDLECELL + 1), "0A");
    // One digit is enough: "B" is read as the low digit and stored as 0x0B.
    line().userType(IDC_ADV_TEXTIDLECELL + 1, "B");
    EXPECT_EQ(arp().text(IDC_ADV_TEXTADDRESS), std::string(40, '0'));
    arp().userFocus(IDC_ADV_TEXTADDRESS);
    arp().userType(IDC_ADV_TEXTADDRESS, "1");
    // Moving the focus away is what completes the address. It is filled with zeros on the left to
    // 40 digits, so the single "1" ends up in the last of the 20 bytes.
    arp().userFocus(IDC_ADV_TEXTARPGAP);
    EXPECT_EQ(arp().text(IDC_ADV_TEXTADDRESS), std::string(39, '0') + "1");
    // This number is not taken over: the record keeps the 3 it was opened with, and OK still
    // closes the dialog.
    arp().userType(IDC_ADV_TEXTARPRETRIES, "70000");
    arp().userType(IDC_ADV_TEXTARPGAP, "1234.5");
    // Cleared after the typing, so that the flag found below can only have been set by OK.
    data.ConfigModified = kFalse;
    const SCConfigureDUT s = ok();
    EXPECT_EQ(data.ConfigModified, kTrue); // the record changed
    EXPECT_EQ(s.Line.ucIdleCellHeader[1], 0x0B);
    uint8_t address[20] = {};
    address[19] = 1;
    EXPECT_EQ(std::memcmp(s.ClassicalIP.ucArpServerAtmAddr, address, 20), 0);
    EXPECT_EQ(s.ClassicalIP.uiArpRetries, 3);
    EXPECT_EQ(s.ClassicalIP.ulInterArpGap, 1234u); // halves to even
}

TEST_F(PortConfig, IdleCellKeysAndTheAdvanceToTheNextBox) {
    open(k520, validRecord());
    ControlSet& c = line();
    // A refused key returns false and locks the box; the lock stays until the next accepted key
    // lifts it.
    EXPECT_FALSE(c.userKey(IDC_ADV_TEXTIDLECELL, {'G', 'G'}));
    EXPECT_TRUE(c.isLocked(IDC_ADV_TEXTIDLECELL));
    EXPECT_TRUE(c.userKey(IDC_ADV_TEXTIDLECELL, {'A', 'A'}));
    EXPECT_FALSE(c.isLocked(IDC_ADV_TEXTIDLECELL));
    // The box needs the focus first, since the test is about where the focus goes once the second
    // digit is in.
    c.userFocus(IDC_ADV_TEXTIDLECELL + 2);
    c.userType(IDC_ADV_TEXTIDLECELL + 2, "1F");
    EXPECT_EQ(c.focus(), ControlId(IDC_ADV_TEXTIDLECELL + 3));
    // The fourth box is the last one, so a full value leaves the focus where it is.
    c.userType(IDC_ADV_TEXTIDLECELL + 3, "2F");
    EXPECT_EQ(c.focus(), ControlId(IDC_ADV_TEXTIDLECELL + 3));
}

TEST_F(PortConfig, OkWithoutChangesKeepsTheRecordAndTheModifiedFlag) {
    SCConfigureDUT r = validRecord();
    r.iIlmiMethod = 1;
    // The 20 bytes are split over the static frame: bytes 0 to 12 are the prefix (26 digits,
    // ending in 10), 13 to 18 the ESI boxes and byte 19 the selector, here 99.
    const uint8_t address[20] = {0x05, 0x0A, 0xFF, 0,    0,    0,    0,    0,    0,    0,
                                 0,    0,    0x10, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0x99};
    std::memcpy(&r.ILMIStatic.atmAddress, address, sizeof address);
    open(k520, r);
    EXPECT_FALSE(ilmi().isVisible(IDC_ADV_TEXT3));
    EXPECT_TRUE(ilmi().isVisible(IDC_ADV_TEXTPREFIX));
    EXPECT_EQ(ilmi().text(IDC_ADV_TEXTPREFIX), "050AFF000000000000000000"
                                               "10");
    EXPECT_EQ(ilmi().text(IDC_ADV_TEXTSEL), "99");
    EXPECT_FALSE(ilmi().isEnabled(IDC_ADV_TEXTSEL));
    EXPECT_FALSE(ilmi().isEnabled(esi(5)));
    data.ConfigModified = kFalse;
    // Taken after load(), so the comparison covers what OK itself writes to the whole working
    // copy, including the dynamic ILMI values whose frame is hidden under method 1.
    const auto stored = data.WorkAtmConfig;
    ok();
    EXPECT_EQ(data.WorkAtmConfig, stored); // the dynamic values survive too
    EXPECT_EQ(data.ConfigModified, kFalse);
    // Accepted and modified are separate answers: OK sets the first even when nothing has changed.
    EXPECT_EQ(data.DialogAccepted, kTrue);
}

// Each case changes one count of a valid record. The limits are tried on both sides: 67 and 3
// pass, 69 is too large, and 4 lies in range but is even. An empty box fails like a zero.
TEST_F(PortConfig, TheSscopCheckReportsTheFirstFailingCountOnItsTab) {
    struct Case {
        int32_t box;
        const char* text;
        const char* message; // empty: passes
    } cases[] = {
        {2, "4", "MAX_STAT must be odd number between 3 and 67!"},
        {2, "69", "MAX_STAT must be odd number between 3 and 67!"},
        {2, "67", ""},
        {2, "3", ""},
        {4, "33", "RX_WINDOW must be greater than 0 and less than 33!"},
        {4, "32", ""},
        {0, "", "MAX_CC must be greater than 0!"},
        {1, "26", "MAX_PD must be greater than 0 and less than 26!"},
        {3, "0", "MAX_RESEQ must be greater than 0 and less than 17!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.box) + "=" + k.text);
        open(k520, validRecord());
        const ControlId box = ControlId(IDC_ADV_TEXT1 + k.box);
        sscop().userType(box, k.text);
        // The message list grows for as long as the fixture lives, so it is emptied before the
        // click to count only what this OK reports.
        shown.clear();
        form->controls().userClick(IDC_ADV_COMMAND1);
        if (*k.message == '\0') {
            EXPECT_TRUE(shown.empty());
            EXPECT_FALSE(form->visible());
            continue;
        }
        // Stops the test here if there is no message, because the next lines read the first
        // element.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, k.message);
        EXPECT_EQ(shown[0].type, kMbCritical);
        EXPECT_EQ(form->controls().selection(IDC_ADV_SSTAB1), kPageSscop);
        EXPECT_EQ(sscop().focus(), box);
        EXPECT_TRUE(form->visible());
        // The cases share one data object and some before this one were accepted, so this also
        // requires that an earlier acceptance does not carry over to a new dialog.
        EXPECT_EQ(data.DialogAccepted, kFalse);
    }
    open(k520, validRecord()); // several failing: the first in order only
    // Typed in the reverse of the checking order: the message must name MAX_PD (box 1) and not
    // RX_WINDOW (box 4), which was filled in first.
    sscop().userType(IDC_ADV_TEXT1 + 4, "40");
    sscop().userType(IDC_ADV_TEXT1 + 1, "0");
    shown.clear();
    form->controls().userClick(IDC_ADV_COMMAND1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "MAX_PD must be greater than 0 and less than 26!");
}

TEST_F(PortConfig, TimersInMillisecondsWithTheirMinimumAndDefaults) {
    open(k520, validRecord());
    ControlSet& uni = form->page(kPageUni);
    EXPECT_EQ(uni.text(IDC_ADV_TEXT2), "4000");
    uni.userFocus(IDC_ADV_TEXT2);
    uni.userType(IDC_ADV_TEXT2, "5");
    // The minimum is enforced on leaving the box: the 5 is replaced by 10, which is one stored
    // unit, and the focus is put back on the box.
    uni.userFocus(IDC_ADV_TEXT2 + 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Minimum value is 10");
    EXPECT_EQ(shown[0].type, kMbOk);
    EXPECT_EQ(uni.text(IDC_ADV_TEXT2), "10");
    EXPECT_EQ(uni.focus(), ControlId(IDC_ADV_TEXT2));
    shown.clear();
    sscop().userFocus(IDC_ADV_TEXT1 + 1);
    sscop().userType(IDC_ADV_TEXT1 + 1, "0");
    sscop().userFocus(IDC_ADV_TEXT1 + 5);
    EXPECT_TRUE(shown.empty()); // a count is checked on OK only
    // Puts the count back in range; with 0 left in it the SSCOP check would refuse an OK.
    sscop().userType(IDC_ADV_TEXT1 + 1, "25");
    sscop().userType(IDC_ADV_TEXT1 + 5, "1234");
    uni.userClick(IDC_ADV_COMMANDDEFUNI);
    EXPECT_EQ(uni.text(IDC_ADV_TEXT2 + 7), "120000");
    EXPECT_EQ(uni.text(IDC_ADV_TEXT2 + 8), "180000");
    // Moves the version off its default, so the second click shows that the button resets the list
    // as well as the timers.
    uni.userSelect(IDC_ADV_COMBOVERSION, 0);
    uni.userClick(IDC_ADV_COMMANDDEFUNI);
    EXPECT_EQ(uni.selection(IDC_ADV_COMBOVERSION), 1);
    sscop().userClick(IDC_ADV_COMMAND4);
    EXPECT_EQ(sscop().text(IDC_ADV_TEXT1 + 9), "750");
    // Typed again because the SSCOP defaults have just overwritten the first 1234. The stored
    // value is 1234 / 10 = 123, and the dialog opened on that record shows 1230: the last digit is
    // lost.
    sscop().userType(IDC_ADV_TEXT1 + 5, "1234");
    const SCConfigureDUT s = ok();
    EXPECT_EQ(s.SSCOP.ulTmrCC, 123u);
    EXPECT_EQ(s.SSCOP.ulMaxStat, 67u);
    EXPECT_EQ(s.UNI.ulTmrT316, 12000u);
    EXPECT_EQ(s.UNI.ulTmrTeardown, 1u);
    open(k520, s);
    EXPECT_EQ(sscop().text(IDC_ADV_TEXT1 + 5), "1230");
}

TEST_F(PortConfig, IlmiFramesDefaultsAndTheEsiAdvance) {
    // validRecord() leaves iIlmiMethod at 0, which shows the dynamic frame with its timers and its
    // six ESI boxes.
    SCConfigureDUT r = validRecord();
    open(k520, r);
    EXPECT_TRUE(ilmi().isVisible(IDC_ADV_TEXT3));
    EXPECT_FALSE(ilmi().isVisible(IDC_ADV_TEXTPREFIX));
    EXPECT_EQ(ilmi().text(IDC_ADV_TEXT3), "5000");
    EXPECT_EQ(ilmi().text(esi(5)), "66");
    ilmi().userFocus(esi(3));
    ilmi().userType(esi(3), "AB");
    EXPECT_EQ(ilmi().focus(), esi(4));
    // The advance stops at box 4, because box 5 takes no input; the value it shows is kept through
    // the defaults and through OK.
    ilmi().userType(esi(4), "CD");
    EXPECT_EQ(ilmi().focus(), esi(4));
    ilmi().userClick(IDC_ADV_COMMAND3);
    EXPECT_EQ(ilmi().text(esi(3)), "00");
    EXPECT_EQ(ilmi().text(IDC_ADV_TEXT4), "5000");
    ilmi().userSelect(IDC_ADV_COMBOILMIMETHOD, 1);
    EXPECT_FALSE(ilmi().isVisible(IDC_ADV_TEXT3));
    EXPECT_TRUE(ilmi().isVisible(IDC_ADV_TEXTPREFIX));
    // Boxes 6 to 11 belong to the static frame, so box 9 is the fourth ESI byte and lands in
    // address byte 13 + 3 = 16.
    ilmi().userFocus(esi(9));
    ilmi().userType(esi(9), "12");
    EXPECT_EQ(ilmi().focus(), esi(10));
    // A short prefix is filled up on the right: "47" becomes byte 0 and the bytes after it are
    // zero. The ARP address is filled on the left instead.
    ilmi().userType(IDC_ADV_TEXTPREFIX, "47");
    const SCConfigureDUT s = ok();
    EXPECT_EQ(s.iIlmiMethod, 1);
    EXPECT_EQ(s.ILMI.ucESI[3], 0);
    EXPECT_EQ(s.ILMI.ucESI[5], 0x66); // read-only
    const auto* address = reinterpret_cast<const uint8_t*>(&s.ILMIStatic.atmAddress);
    EXPECT_EQ(address[0], 0x47);
    EXPECT_EQ(address[1], 0);
    EXPECT_EQ(address[16], 0x12);
}

// The key handler sets the flag in the shared data at once, before OK or Cancel is chosen. A set
// flag after Cancel therefore does not mean that a record was stored.
TEST_F(PortConfig, AKeyInTheArpAddressMarksTheConfigurationEvenOnCancel) {
    open(k520, validRecord());
    data.ConfigModified = kFalse;
    arp().userFocus(IDC_ADV_TEXTADDRESS);
    arp().userKey(IDC_ADV_TEXTADDRESS, {'A', 'A'});
    form->controls().userClick(IDC_ADV_COMMAND2);
    EXPECT_FALSE(form->visible());
    EXPECT_EQ(data.ConfigModified, kTrue);
    EXPECT_EQ(data.DialogAccepted, kFalse);
}

} // namespace
} // namespace benchgui
