// The ELAN registration dialog on temporary configuration files: opening on the port's record
// and its ELAN chosen by its exact name, Apply writing the working copy, the port's MAC and the
// catalogue at once, Delete keeping the other names in order, and the names refused before the
// file is touched.
#include "bench_fixture.h"

#include "benchgui/core/conversion_helpers.h"
#include "benchgui/wanatmsetup/frm_elan.h"

#include "tbx/settings/profile.h"

#include <cstring>

namespace benchgui {
namespace {

namespace profile = tbx::settings::profile;
using tbxui::ControlSet;

// Two ports of one card. CurrentPortIndex counts from one, so the 2 set in open() means the second
// entry here, while the same port is PortTable[1], counted from zero.
const PortInfoList kPorts = {{0, 0, 0, 9, 1, "Zeta-520"}, {0, 1, 0, 9, 1, "Zeta-520"}};

// SetUp() names a configuration file without creating it, set() fills it, and open() builds the
// form on a fresh working copy. A test must therefore write its catalogue before it calls open(),
// since load() looks the port's ELAN up in it.
class ElanDialog : public testing::BenchFixture {
protected:
    void SetUp() override {
        data.SigFilePath = path("elan.sig").string();
        const uint8_t mac[6] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
        // The form takes the MAC it shows from this table entry; the record built by open() has
        // zeros there.
        std::memcpy(data.PortTable[1].MACSourceAddr, mac, sizeof mac);
    }
    // Three registrations, LAB, LAB1 and LAB2, each with its own MTU and time-out.
    void threeElans() {
        set("Setup", "ElanNames", "LAB,LAB1,LAB2,");
        const char* names[] = {"LAB", "LAB1", "LAB2"};
        // The MTU and method codes differ per section, so a load from the wrong one shows. LAB1,
        // for example, gets MTU 2, time-out 300 and method 1.
        for (int i = 0; i < 3; ++i) {
            set(names[i], "C3Mtu", std::to_string(i + 1));
            set(names[i], "C7ControlTimeout", i == 1 ? "300" : "120");
            set(names[i], "ElanName", names[i]);
            set(names[i], "InitMethod", std::to_string(i));
        }
    }
    void set(const std::string& section, const std::string& key, const std::string& value) {
        // A failed ASSERT leaves this helper but not the test that called it; the test goes on and
        // is reported as failed.
        ASSERT_TRUE(profile::writeString(data.SigFilePath, section, key, value));
    }
    // The default text tells a key that is absent from one that is present but empty.
    std::string key(const std::string& section, const std::string& k) {
        return profile::getString(data.SigFilePath, section, k, "<missing>", 100000);
    }
    // Fills the working copy before load(), which reads it. MTU 4, time-out 10 and response time 1
    // are what the dialog shows as long as no catalogue entry replaces them. The returned controls
    // belong to the form, so a reference from an earlier call is dead after the next one.
    ControlSet& open(const char* portElan = "") {
        data.CurrentPortIndex = 2;
        ATMELANRegister& w = data.WorkElanRegister;
        w = {};
        w.ucC3Mtu = 4;
        w.uiC7ControlTimeout = 10;
        w.uiC20ArpResponseTime = 1;
        TextToFixedBytes(w.ucC5Name, portElan);
        data.DialogAccepted = kFalse;
        form = std::make_unique<FrmElan>(data.ports(), data.config(), data.prompt(),
                                         [] { return kPorts; });
        form->load();
        form->show();
        return form->controls();
    }
    // Types into the edit part of the combo box without choosing a list entry, as a user entering
    // a new name would.
    void typeName(const char* name) { form->controls().userType(IDC_ELAN_COMBOELANNAME, name); }
    std::unique_ptr<FrmElan> form;
};

TEST_F(ElanDialog, WithoutACatalogueTheDialogShowsThePortsRecordAndAnEmptyNameIsRefused) {
    ControlSet& c = open("LAB");
    EXPECT_EQ(form->caption(), "ELAN Registration  -  (01,02,01)  ( Zeta-520 )");
    EXPECT_EQ(c.itemCount(IDC_ELAN_COMBOELANNAME), 0);
    // The port's record says LAB, but without a catalogue entry of that name the box stays empty.
    EXPECT_EQ(c.text(IDC_ELAN_COMBOELANNAME), "");
    EXPECT_EQ(c.selection(IDC_ELAN_COMBOMTU), 4);
    EXPECT_EQ(c.text(IDC_ELAN_TEXTELANMACADDR), "001020304050");
    EXPECT_EQ(c.text(IDC_ELAN_TEXTADDRESS), std::string(40, '0'));
    EXPECT_FALSE(c.isEnabled(IDC_ELAN_TEXTADDRESS)); // "Normal"
    // A full copy, so the comparison below catches a change to any field of the working copy.
    const ATMELANRegister before = data.WorkElanRegister;
    c.userClick(IDC_ELAN_COMMANDAPPLY);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The ELAN name is empty!");
    EXPECT_EQ(shown[0].type, kMbCritical);
    // Apply marks the dialog accepted even when it refuses the name; open() had set this to
    // kFalse.
    EXPECT_EQ(data.DialogAccepted, kTrue);
    EXPECT_EQ(std::memcmp(&before, &data.WorkElanRegister, sizeof before), 0);
    // The refusal comes before the first write, so the file is not even created.
    EXPECT_FALSE(std::filesystem::exists(data.SigFilePath));
}

TEST_F(ElanDialog, TheLookUpSelectsThePortsNameExactlyAndLoadsOnlyThatElan) {
    threeElans();
    set("Setup", "ElanNames", "LAB,lab1,LAB1,LAB2,"); // another case first
    ControlSet& c = open("LAB1");
    EXPECT_EQ(c.text(IDC_ELAN_COMBOELANNAME), "LAB1");
    // The list is LAB, lab1, LAB1, LAB2. A look-up that ignored case would stop at lab1, entry 1;
    // the exact one reaches entry 2.
    EXPECT_EQ(c.selection(IDC_ELAN_COMBOELANNAME), 2);
    EXPECT_EQ(c.selection(IDC_ELAN_COMBOMTU), 2);
    EXPECT_EQ(c.selection(IDC_ELAN_COMBOCONTROLTIMEOUT), 2);
    EXPECT_EQ(c.selection(IDC_ELAN_COMBOELANINITMETHOD), 1);
    // Method 1 opens the address box for input; method 0, "Normal", locks it.
    EXPECT_TRUE(c.isEnabled(IDC_ELAN_TEXTADDRESS));
    // A name the list does not hold selects nothing and loads nothing.
    ControlSet& other = open("LAB11");
    // LAB11 begins with LAB1, so a look-up by prefix would wrongly select that entry.
    EXPECT_EQ(other.text(IDC_ELAN_COMBOELANNAME), "");
    // 4 is the value from open(), so the dialog still shows the port's own record.
    EXPECT_EQ(other.selection(IDC_ELAN_COMBOMTU), 4);
    EXPECT_EQ(FixedBytesToText(form->display().ucC5Name), "LAB11");
}

TEST_F(ElanDialog, ApplyOfANewNameAppendsItAndWritesItsSection) {
    threeElans();
    ControlSet& c = open();
    typeName("NEW");
    // Entry 1 of this list stands for 30 and entry 1 of the time-out list for 120, the values
    // expected in the section below.
    c.userSelect(IDC_ELAN_COMBOARPRESPONSE, 1);
    c.userSelect(IDC_ELAN_COMBOCONTROLTIMEOUT, 1);
    c.userFocus(IDC_ELAN_TEXTELANMACADDR);
    c.userType(IDC_ELAN_TEXTELANMACADDR, "A1B2C3D4E5");
    // Leaving the MAC box pads it on the left with zeros to twelve digits, turning ten typed
    // digits into 00A1B2C3D4E5.
    c.userFocus(IDC_ELAN_COMBOMTU);
    EXPECT_EQ(c.text(IDC_ELAN_TEXTELANMACADDR), "00A1B2C3D4E5");
    // The address box is locked under "Normal", so another method has to be chosen before typing
    // into it.
    c.userSelect(IDC_ELAN_COMBOELANINITMETHOD, 1);
    c.userFocus(IDC_ELAN_TEXTADDRESS);
    c.userType(IDC_ELAN_TEXTADDRESS, "47");
    c.userFocus(IDC_ELAN_COMBOMTU);
    c.userSelect(IDC_ELAN_COMBOELANINITMETHOD, 0); // "Normal" disables the box, keeps its digits
    EXPECT_FALSE(c.isEnabled(IDC_ELAN_TEXTADDRESS));
    data.ConfigModified = kFalse;
    c.userClick(IDC_ELAN_COMMANDAPPLY);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(data.ConfigModified, kTrue);
    EXPECT_EQ(key("Setup", "ElanNames"), "LAB,LAB1,LAB2,NEW,");
    EXPECT_EQ(c.itemCount(IDC_ELAN_COMBOELANNAME), 4);
    const std::string text = read(data.SigFilePath);
    // One contiguous search checks the order of the keys, the CRLF line ends and the spacing:
    // numbers follow "= ", name and address follow "=" directly. C3Mtu is 4 because the test never
    // picks an MTU and the value from open() stands.
    EXPECT_NE(text.find("[NEW]\r\nC2Type= 0\r\nC3Mtu= 4\r\nC7ControlTimeout= 120\r\n"
                        "C13ArpRetryCount= 0\r\nC20ArpResponseTime= 30\r\nInitMethod= 0\r\n"
                        "ElanName=NEW\r\nElanATMAddress=" +
                        std::string(38, '0') + "47\r\n"),
              std::string::npos)
        << text;
    const ATMELANRegister& w = data.WorkElanRegister;
    EXPECT_EQ(FixedBytesToText(w.ucC5Name), "NEW");
    EXPECT_EQ(w.uiC20ArpResponseTime, 30);
    // The two typed digits are padded on the left to 40, so they end up in the last byte of the
    // address.
    EXPECT_EQ(w.ManualAtmAddr.ucSelector, 0x47);
    const uint8_t mac[6] = {0x00, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5};
    EXPECT_EQ(std::memcmp(w.ucC6MacAddr, mac, 6), 0);
    // Apply writes the MAC to the port table as well as to the working copy.
    EXPECT_EQ(std::memcmp(data.PortTable[1].MACSourceAddr, mac, 6), 0);
    c.userClick(IDC_ELAN_COMMANDAPPLY); // the same name again: the lists stay
    EXPECT_EQ(key("Setup", "ElanNames"), "LAB,LAB1,LAB2,NEW,");
    EXPECT_EQ(c.itemCount(IDC_ELAN_COMBOELANNAME), 4);
    c.userClick(IDC_ELAN_COMMAND5); // Cancel after Apply: still accepted
    EXPECT_EQ(data.DialogAccepted, kTrue);
    EXPECT_FALSE(form->visible());
}

TEST_F(ElanDialog, DeleteKeepsTheOtherNamesInOrderAndLoadsTheFirst) {
    threeElans();
    ControlSet& c = open("LAB2");
    typeName("NONE");
    c.userClick(IDC_ELAN_COMMANDDELNAME);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The ELAN NONE does not exist!");
    // Entry 1 is LAB1, the middle name, so the names on both sides of the gap are tested.
    c.userSelect(IDC_ELAN_COMBOELANNAME, 1);
    c.userClick(IDC_ELAN_COMMANDDELNAME);
    EXPECT_EQ(key("Setup", "ElanNames"), "LAB,LAB2,");
    EXPECT_EQ(key("LAB1", "C3Mtu"), "<missing>");
    EXPECT_EQ(key("LAB2", "C3Mtu"), "3");
    ASSERT_EQ(c.itemCount(IDC_ELAN_COMBOELANNAME), 2);
    EXPECT_EQ(c.itemText(IDC_ELAN_COMBOELANNAME, 1), "LAB2");
    EXPECT_EQ(c.selection(IDC_ELAN_COMBOELANNAME), 0);
    EXPECT_EQ(c.selection(IDC_ELAN_COMBOMTU), 1); // LAB's
    // Unlike Apply, Delete does not mark the dialog accepted, although it has already changed the
    // file.
    EXPECT_EQ(data.DialogAccepted, kFalse);
}

TEST_F(ElanDialog, NamesThatCannotBeAnElanAreRefusedAndNothingIsWritten) {
    threeElans();
    set("000002001", "ElanName", "LAB1");
    // Taken after the last set(), so each refusal must leave exactly this text.
    const std::string before = read(data.SigFilePath);
    // A name becomes both a section and an item of a comma-separated list, so "Setup" in any case
    // and the characters that structure the file are out. Also refused are names starting with a
    // digit, "P" or "Port" followed by just a number, and 31 characters.
    for (const std::string& name : std::vector<std::string>{
             "Setup", "setup", "121", "12Many", "000002001", "P 2", "Port 2", "a]b", "a=b", "a,b",
             "a;b", std::string("a\tb"), std::string(31, 'x')}) {
        SCOPED_TRACE(name);
        // Delete needs the same check because it removes the section of that name; with "Setup"
        // the catalogue itself would go.
        for (const tbxui::ControlId button : {IDC_ELAN_COMMANDAPPLY, IDC_ELAN_COMMANDDELNAME}) {
            ControlSet& c = open();
            // Cleared for each click, so that one message means one message from this button.
            shown.clear();
            typeName(name.c_str());
            c.userClick(button);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, kElanNameNotValid);
            EXPECT_EQ(read(data.SigFilePath), before);
        }
    }
    // The near misses that must pass: "Port" without a number, "P 2a" with a letter behind it, and
    // 30 characters as the longest name.
    for (const std::string& name :
         std::vector<std::string>{"Port", "P 2a", "LAB 3", std::string(30, 'y')}) {
        EXPECT_TRUE(IsValidElanName(name)) << name;
    }
}

TEST_F(ElanDialog, ALongCatalogueKeepsEveryNameThroughApplyAndDelete) {
    std::string list;
    for (int i = 0; i < 40; ++i) {
        list += "ELAN-NUMBER-" + std::to_string(i) + ",";
    }
    // Ten names of 14 and thirty of 15 characters, commas included, make 590, well past the 254
    // this guard asks for.
    ASSERT_GT(list.size(), 254u);
    set("Setup", "ElanNames", list);
    ControlSet& c = open();
    typeName("ELAN-NUMBER-39"); // beyond what the list shows: not new
    c.userClick(IDC_ELAN_COMMANDAPPLY);
    EXPECT_EQ(key("Setup", "ElanNames"), list);
    typeName("EXTRA");
    c.userClick(IDC_ELAN_COMMANDAPPLY);
    // The new name goes behind the full text of the file, not behind the shorter list the box
    // shows.
    EXPECT_EQ(key("Setup", "ElanNames"), list + "EXTRA,");
    typeName("ELAN-NUMBER-0");
    c.userClick(IDC_ELAN_COMMANDDELNAME);
    // Cutting behind the first comma drops "ELAN-NUMBER-0," and leaves the other 39 names, with
    // EXTRA still last.
    EXPECT_EQ(key("Setup", "ElanNames"), list.substr(list.find(',') + 1) + "EXTRA,");
}

} // namespace
} // namespace benchgui
