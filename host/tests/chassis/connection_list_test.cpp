// The chassis connection list: loading and saving in the per-user settings, default names,
// and the three dialogs that edit it, their checks and refusals.
#include "host/chassis/connection_dialog.h"
#include "host_fixture.h"

#include "tbx/settings/profile.h"
#include "ui/core/application.h"

namespace host_test {
namespace {

using host::CConnection;
using host::ChassisConnectionStruct;
using tbxui::Dialog;

// Drives the connection dialog without a screen and checks the list rows, the saved settings and
// the messages it shows. A test queues a closure on the modal runner, and DoModal hands the open
// dialog to it, so the closure plays the user. A dialog opened from within another works the same
// way, which is why its closure is queued before the click that opens it. Message boxes take their
// answers from prompt_, which also records what was asked. The profile, the settings file and the
// dialog object last for the whole test, so a second Run starts from what the first one left.
class ConnectionList : public HostInstallationTest {
protected:
    // The dialog is built from *profile_, so the profile has to exist first; the base class goes
    // before both.
    void SetUp() override {
        HostInstallationTest::SetUp();
        profile_ = std::make_unique<tbx::settings::AppProfile>("rillwy");
        dialog_ = std::make_unique<CConnection>(*profile_, SettingsFile(), runner_);
    }
    // Releases in the reverse order of SetUp, so the dialog goes while the profile it was built
    // from still exists.
    void TearDown() override {
        dialog_.reset();
        profile_.reset();
        HostInstallationTest::TearDown();
    }
    // Opens the dialog, lets `user` act, and presses OK (the dialog may stay open).
    int32_t Run(std::function<void(CConnection&)> user) {
        // Only queued here; it runs inside the DoModal call below. The downcast holds because the
        // next dialog to run is dialog_ itself.
        runner_.then([user = std::move(user)](Dialog& d) {
            auto& c = static_cast<CConnection&>(d);
            user(c);
            // The closure may have closed the dialog itself, for example with Cancel; OK is then
            // not pressed as well.
            if (c.isOpen()) {
                c.pressOk();
            }
            // A refused OK leaves the dialog open. Cancel ends it, so that DoModal returns and the
            // test can go on to look at the messages.
            if (c.isOpen()) {
                c.pressCancel();
            }
        });
        return dialog_->DoModal();
    }
    // Static, so that closures which capture nothing can call it too.
    static std::vector<std::string> Row(const tbxui::ReportList& list, int32_t row) {
        return list.item(row).texts;
    }
    // Adds a connection through its dialog, typed as the user types it.
    void AddIp(CConnection& c, std::string address, std::string port, std::string name,
               bool ipv6 = false) {
        // Queued before the click at the end, since that click opens the dialog. The arguments are
        // captured by value, so the closure owns its copies.
        runner_.then([=](Dialog& d) {
            tbxui::ControlSet& s = d.controls();
            if (ipv6) {
                s.userClick(host::IDC_IPV6);
            }
            s.setText(host::IDC_IP_ADDRESS, address);
            s.setText(host::IDC_TCP_PORT, port);
            s.setText(host::IDC_CONNECTION_NAME, name);
            d.pressOk();
            // A refused entry leaves this inner dialog open; cancelling it gives control back to
            // the connection list, with no row added.
            if (d.isOpen()) {
                d.pressCancel();
            }
        });
        c.controls().userClick(host::IDC_ADD_IP);
    }
    // Works as AddIp does, but picks the port and baud rate by their exact list texts. The port is
    // the bare number, so "4" here gives a row that shows "COM-4".
    void AddSerial(CConnection& c, std::string port, std::string baud, std::string name) {
        runner_.then([=](Dialog& d) {
            tbxui::ControlSet& s = d.controls();
            s.userSelect(host::IDC_COM_PORT, s.findExact(host::IDC_COM_PORT, port));
            s.userSelect(host::IDC_BAUD_RATE, s.findExact(host::IDC_BAUD_RATE, baud));
            s.setText(host::IDC_CONNECTION_NAME, name);
            d.pressOk();
            if (d.isOpen()) {
                d.pressCancel();
            }
        });
        c.controls().userClick(host::IDC_ADD_SERIAL);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& p : prompt_.asked) {
            texts.push_back(p.text);
        }
        return texts;
    }

    std::unique_ptr<tbx::settings::AppProfile> profile_;
    std::unique_ptr<CConnection> dialog_;
};

TEST_F(ConnectionList, EmptySettingsGiveAnEmptyList) {
    Run([](CConnection& c) { EXPECT_EQ(c.List().itemCount(), 0); });
    EXPECT_TRUE(dialog_->Connections().empty());
    // The default of -1 tells a missing key from a stored zero: pressing OK on an empty list does
    // write the count.
    EXPECT_EQ(profile_->getInt("GENERAL", "NumConnections", -1), 0);
}

TEST_F(ConnectionList, SavingNumbersSectionsPerKindAndLoadingNamesTheNameless) {
    // The fields run: COM number or address, baud rate or TCP port, name, Serial, Check,
    // IPV6_Addr. The IPv6 entry stands between two others on purpose, to show that sections are
    // numbered per kind while the order is kept.
    dialog_->Connections() = {{"1", "9600", "", 1, 1, 0},
                              {"10.0.0.1", "16385", "", 0, 0, 0},
                              {"fe80::1", "16385", "V6", 0, 1, 1},
                              {"10.0.0.2", "16385", "TBX 2", 0, 1, 0}};
    dialog_->SaveConnections();
    struct Key {
        const char* section;
        const char* key;
        std::string value;
    };
    // Each kind has its own counter, and the SectionN keys hold the common order. The last entry
    // is fourth in the list but third of its kind, so Section3 names CONNECTION_2. The first
    // nameless entry takes "TBX 1" from its position.
    for (const Key& k :
         {Key{"GENERAL", "Section0", "CONNECTION_0"}, Key{"GENERAL", "Section1", "CONNECTION_1"},
          Key{"GENERAL", "Section2", "CONNECTIONV6_0"}, Key{"GENERAL", "Section3", "CONNECTION_2"},
          Key{"CONNECTION_0", "ComOrIP", "1"}, Key{"CONNECTIONV6_0", "ComOrIP", "fe80::1"},
          // The second nameless entry skips "TBX 2", which the last one shows.
          Key{"CONNECTION_0", "ConName", "TBX 1"}, Key{"CONNECTION_1", "ConName", "TBX 3"}}) {
        EXPECT_EQ(profile_->getString(k.section, k.key, ""), k.value) << k.section << k.key;
    }
    // NumConnections leaves out the IPv6 entries, which have a count of their own: 3 + 1 for the
    // four entries here.
    EXPECT_EQ(profile_->getInt("GENERAL", "NumConnections", 0), 3);
    EXPECT_EQ(profile_->getInt("GENERAL", "IPV6Connections", 0), 1);
    EXPECT_EQ(profile_->getInt("CONNECTION_1", "Check", -1), 0);
    EXPECT_EQ(profile_->getInt("CONNECTIONV6_0", "IPV6_Addr", -1), 1);
    // The name given while saving is put into the array as well, not just into the file.
    EXPECT_EQ(dialog_->Connections()[1].ConName, "TBX 3");

    dialog_->LoadConnections();
    // The IPv6 entry comes back in third place, between the others, so loading follows the common
    // order and does not append one kind after the other.
    ASSERT_EQ(dialog_->Connections().size(), 4u);
    EXPECT_EQ(dialog_->Connections()[2].ComOrIP, "fe80::1");
    EXPECT_EQ(dialog_->Connections()[3].ComOrIP, "10.0.0.2");
    EXPECT_EQ(dialog_->Connections()[0].GetDisplayName(), "TBX 1");
    // The label is built from the stored "1"; the prefix is not part of the saved value.
    EXPECT_EQ(dialog_->Connections()[0].GetLinkLabel(), "COM-1");
}

TEST_F(ConnectionList, DefaultNamesOnLoadingAreComparedAgainFromTheFirst) {
    // Nameless entry 2 tries "TBX 3" (taken by entry 1), then "TBX 4", which entry 0, already
    // passed over, shows: the comparison starts again from the first entry.
    profile_->writeInt("GENERAL", "NumConnections", 4);
    // No SectionN keys are written here, so this also covers entries found just by counting
    // CONNECTION_0 up to NumConnections - 1.
    profile_->writeString("CONNECTION_0", "ConName", "TBX 4");
    profile_->writeString("CONNECTION_1", "ConName", "TBX 3");
    profile_->writeString("CONNECTION_2", "ComOrIP", "10.0.0.9");
    profile_->writeString("CONNECTION_3", "ComOrIP", "10.0.0.8");
    dialog_->LoadConnections();
    const host::ConnectionArray& list = dialog_->Connections();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2].ConName, "TBX 5");
    // Entry 3 starts at "TBX 4", which entry 0 has, and then meets "TBX 5", given to entry 2 a
    // moment ago. Names handed out during the same load count as taken.
    EXPECT_EQ(list[3].ConName, "TBX 6");
    EXPECT_EQ(list[2].Check, 1); // Check defaults to 1, Serial to 0
    EXPECT_EQ(list[2].Serial, 0);
}

TEST_F(ConnectionList, OpeningShowsOneRowPerEntry) {
    dialog_->Connections() = {{"3", "38400", "Lab", 1, 1, 0},
                              {"::1", "16385", "V6", 0, 0, 1},
                              {"10.1.1.1", "16385", "Rack", 0, 1, 0}};
    dialog_->SaveConnections();
    Run([](CConnection& c) {
        const tbxui::ReportList& list = c.List();
        // A failed ASSERT leaves only this closure; Run still closes the dialog afterwards.
        ASSERT_EQ(list.itemCount(), 3);
        EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"Com", "COM-3", "38400", "Lab"}));
        EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"IPV6", "::1", "16385", "V6"}));
        EXPECT_EQ(Row(list, 2), (std::vector<std::string>{"IPV4", "10.1.1.1", "16385", "Rack"}));
        // This entry was saved with Check 0, and the row's check box follows that field.
        EXPECT_FALSE(list.item(1).checked);
        EXPECT_EQ(list.column(1).heading, "COM Port/IP");
        c.pressCancel();
    });
}

TEST_F(ConnectionList, AddingRefusesDuplicatesAndBadPortsAndAddresses) {
    struct Case {
        const char* address;
        const char* port;
        const char* name;
        bool ipv6;
        const char* refusal; // nullptr: added
    };
    const Case cases[] = {
        {"10.0.0.1", "16385", "A", false, nullptr},
        {"10.0.0.1", "16386", "B", false, nullptr}, // same address, other TCP port
        {"10.0.0.1", "16385", "C", false, "Error: Cannot add duplicate connection!"},
        {"10.0.0.9", "16385", "A", false, "Error: Cannot add duplicate connection!"},
        {"10.0.0.2", "2047", "D", false, "Please enter a port value between 2048 and 32767."},
        {"10.0.0.2", "32768", "D", false, "Please enter a port value between 2048 and 32767."},
        {"10.0.0.2", "2048", "D", false, nullptr},
        {"10.0.0.3", "32767", "E", false, nullptr},
        {"", "16385", "F", false, "Invalid IP address"},
        {"1.2.3.4.5", "16385", "F", false, "Invalid IPV4 address"},
        {"1::2::3", "16385", "F", true, "Invalid IPV6 address"},
        {"10.0.0.4", "16385", "   ", false, "Invalid connection name"},
        {"fe80::1", "16385", "  G  ", true, nullptr},
    };
    Run([&](CConnection& c) {
        for (const Case& k : cases) {
            const size_t asked = prompt_.asked.size();
            const int32_t rows = c.List().itemCount();
            // An answer is queued only where a message is due, so none is left over to answer a
            // later one.
            if (k.refusal != nullptr) {
                prompt_.answer(tbxui::IDOK);
            }
            AddIp(c, k.address, k.port, k.name, k.ipv6);
            if (k.refusal == nullptr) {
                EXPECT_EQ(c.List().itemCount(), rows + 1) << k.address << " " << k.port;
                EXPECT_EQ(prompt_.asked.size(), asked) << k.address;
            } else {
                EXPECT_EQ(c.List().itemCount(), rows) << k.address << " " << k.port;
                // Exactly one message per refusal; the text is read only once it is known to
                // exist.
                ASSERT_EQ(prompt_.asked.size(), asked + 1) << k.address;
                EXPECT_EQ(prompt_.asked.back().text, k.refusal);
            }
        }
        const int32_t last = c.List().itemCount() - 1;
        // The name was typed as "  G  ": blanks around it are cut off, which is also why a name of
        // blanks alone is refused.
        EXPECT_EQ(Row(c.List(), last), (std::vector<std::string>{"IPV6", "fe80::1", "16385", "G"}));
        EXPECT_TRUE(c.List().item(last).checked);

        // A serial connection on a port another row uses is refused whatever the baud rate.
        AddSerial(c, "4", "9600", "S1");
        // Queued after the first serial row, which is accepted without a message, and used up by
        // the second.
        prompt_.answer(tbxui::IDOK);
        AddSerial(c, "4", "115200", "S2");
        EXPECT_EQ(prompt_.asked.back().text, "Error: Cannot add duplicate connection!");
        // The row still shows 9600, so the refused entry has not changed the one it clashed with.
        EXPECT_EQ(Row(c.List(), last + 1),
                  (std::vector<std::string>{"Com", "COM-4", "9600", "S1"}));
        EXPECT_EQ(c.List().itemCount(), last + 2);
    });
    const host::ConnectionArray& saved = dialog_->Connections();
    // Five accepted IP rows (A, B, D, E, G) and the serial one, in the order they were added.
    // Run's OK carried them from the list into the array.
    ASSERT_EQ(saved.size(), 6u);
    EXPECT_EQ(saved[4].IPV6_Addr, 1);
    EXPECT_EQ(saved[4].ConName, "G");
    EXPECT_EQ(saved[5].Serial, 1);
    EXPECT_EQ(saved[5].ComOrIP, "4");
    EXPECT_EQ(profile_->getInt("GENERAL", "IPV6Connections", 0), 1);
}

TEST_F(ConnectionList, TooManyCheckedRowsKeepTheDialogOpen) {
    // Puts checked rows straight into the list, without the add dialog and its checks, as only
    // their number matters here.
    const auto fill = [](tbxui::ReportList& list, int32_t rows) {
        for (int32_t i = 0; i < rows; ++i) {
            const int32_t row = list.insertItem("IPV4");
            list.setText(row, host::kColumnAddress, "10.0.0." + std::to_string(i));
            list.setChecked(row, true);
        }
    };
    prompt_.answer(tbxui::IDOK);
    Run([&](CConnection& c) {
        // One more than the limit of 512 that holds while the settings name none.
        fill(c.List(), 513);
        c.pressOk();
        EXPECT_TRUE(c.isOpen());
        // Without this, Run would press OK again and a second message would appear, while the test
        // expects exactly one.
        c.pressCancel();
    });
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Error: Only 512 system connections allowed!");
    EXPECT_EQ(prompt_.asked[0].type, tbxui::MB_ICONEXCLAMATION);

    // This key replaces the limit. It is written between the two runs, and the second one already
    // obeys it.
    tbx::settings::profile::writeString(SettingsFile(), "GENERAL", "QVMAXCOM", "2");
    prompt_.answer(tbxui::IDOK);
    Run([&](CConnection& c) {
        fill(c.List(), 3);
        c.pressOk();
        EXPECT_TRUE(c.isOpen());
        // The limit counts checked rows, not all rows. Three are refused; with row 1 unchecked two
        // remain, and the OK that Run presses goes through. The unchecked row is still saved, with
        // Check 0.
        c.List().userCheck(1, false); // two checked rows pass
    });
    EXPECT_EQ(prompt_.asked.back().text, "Error: Only 2 system connections allowed!");
    ASSERT_EQ(dialog_->Connections().size(), 3u);
    EXPECT_EQ(dialog_->Connections()[1].Check, 0);
}

TEST_F(ConnectionList, ModifyDeleteMoveAndCancel) {
    dialog_->Connections() = {{"1", "9600", "First", 1, 0, 0},
                              {"10.0.0.1", "16385", "Second", 0, 1, 0},
                              {"::2", "16385", "Third", 0, 1, 1}};
    dialog_->SaveConnections();
    Run([&](CConnection& c) {
        tbxui::ReportList& list = c.List();
        // Modify of an unchecked serial row: the dialog opens with its values and the row ends
        // up checked.
        list.userSelect({0});
        // The double click below opens this dialog, so its closure has to be waiting by then.
        runner_.then([](Dialog& d) {
            const tbxui::ControlSet& s = d.controls();
            EXPECT_EQ(d.title(), "Serial Connection");
            EXPECT_EQ(s.itemText(host::IDC_COM_PORT, s.selection(host::IDC_COM_PORT)), "1");
            EXPECT_EQ(s.itemText(host::IDC_BAUD_RATE, s.selection(host::IDC_BAUD_RATE)), "9600");
            EXPECT_EQ(s.text(host::IDC_CONNECTION_NAME), "First"); // its own name is no duplicate
            d.pressOk();
        });
        list.userDoubleClick(0);
        EXPECT_TRUE(list.item(0).checked);
        // An IPv6 row opens the IP dialog in IPv6 mode.
        list.userSelect({2});
        runner_.then([](Dialog& d) {
            EXPECT_EQ(d.title(), "IP Connection");
            // Index 1 is the second button of the group that starts at IDC_IPV4, which is IPv6.
            EXPECT_EQ(d.controls().radioIndex(host::IDC_IPV4), 1);
            // The longest plain IPv6 text: eight groups of four digits and seven colons, 32 + 7 =
            // 39.
            EXPECT_EQ(d.controls().state(host::IDC_IP_ADDRESS).maxLength, 39u);
            d.pressCancel();
        });
        c.controls().userClick(host::IDC_MODIFY);
        // Move the third row up, twice: it stays first the second time round.
        c.controls().userClick(host::IDC_MOVE_UP);
        // From First, Second, Third, the clicks give First, Third, Second, then Third, First,
        // Second; the last one finds no row above and changes nothing.
        c.controls().userClick(host::IDC_MOVE_UP);
        c.controls().userClick(host::IDC_MOVE_UP);
        EXPECT_EQ(list.text(0, 3), "Third");
        // The selection travels with the moved row, so the deletion that follows hits "Third".
        EXPECT_EQ(list.selectedItems(), std::vector<int32_t>{0});
        // Delete asks first; No keeps the row.
        prompt_.answer(tbxui::IDNO).answer(tbxui::IDYES);
        // The two queued answers are used in order: this click gets No and the next one Yes.
        c.controls().userClick(host::IDC_DELETE);
        EXPECT_EQ(list.itemCount(), 3);
        c.controls().userClick(host::IDC_DELETE);
        EXPECT_EQ(list.itemCount(), 2);
        EXPECT_EQ(prompt_.asked.back().text, "Delete selected connection?");
    });
    ASSERT_EQ(dialog_->Connections().size(), 2u);
    EXPECT_EQ(dialog_->Connections()[0].ConName, "First");
    // It was loaded unchecked; the OK in the modify dialog checked it, and closing the list with
    // OK saved that.
    EXPECT_EQ(dialog_->Connections()[0].Check, 1);

    // Cancel drops the changes: the array keeps what was loaded.
    Run([](CConnection& c) {
        // Changes the list control alone. The array is filled from the list on OK, which Cancel
        // skips.
        c.List().removeItem(0);
        c.pressCancel();
    });
    EXPECT_EQ(dialog_->Connections().size(), 2u);
}

TEST_F(ConnectionList, IpDialogModesAndTheIpv4OnlySystem) {
    tbxui::ReportList empty;
    host::CIPConnection dialog(empty, -1);
    // Opens the dialog without a modal loop, so the test can act on its controls step by step with
    // no closure queued.
    dialog.begin();
    tbxui::ControlSet& s = dialog.controls();
    EXPECT_EQ(s.text(host::IDC_IP_ADDRESS), "0.0.0.0");
    EXPECT_EQ(s.text(host::IDC_TCP_PORT), "16385");
    EXPECT_EQ(dialog.ipv6, -1);
    EXPECT_EQ(s.radioIndex(host::IDC_IPV4), 0) << "the undecided choice counts and shows as IPv4";
    s.setText(host::IDC_IP_ADDRESS, "10.1.1.1");
    s.userClick(host::IDC_IPV6);
    // Changing the mode converts the typed address: "::" is put in front for IPv6 and taken off
    // again on the way back.
    EXPECT_EQ(s.text(host::IDC_IP_ADDRESS), "::10.1.1.1");
    s.userClick(host::IDC_IPV4);
    EXPECT_EQ(s.text(host::IDC_IP_ADDRESS), "10.1.1.1");
    EXPECT_FALSE(s.isVisible(host::IDC_IPV4_ONLY_NOTE));
    dialog.pressCancel();

    // The platform facts are shared by the whole process, so the real ones are kept and put back
    // for the tests that follow.
    const tbxui::PlatformFacts saved = tbxui::platformFacts();
    tbxui::PlatformFacts old = saved;
    old.systemMajor = 5;
    old.systemMinor = 0;
    tbxui::setPlatformFacts(old);
    host::CIPConnection oldSystem(empty, -1);
    // Asks for IPv6 outright, to show that the old system overrides even an explicit choice.
    oldSystem.ipv6 = 1;
    oldSystem.begin();
    // Restored as soon as the dialog has begun: the mode and the visible controls are settled by
    // then, and the checks below read only the dialog.
    tbxui::setPlatformFacts(saved);
    EXPECT_EQ(oldSystem.ipv6, 0);
    EXPECT_FALSE(oldSystem.controls().isVisible(host::IDC_IPV6));
    EXPECT_TRUE(oldSystem.controls().isVisible(host::IDC_IPV4_ONLY_NOTE));
    EXPECT_EQ(oldSystem.controls().text(host::IDC_IP_ADDRESS), "0.0.0.0");
    oldSystem.pressCancel();
}

} // namespace
} // namespace host_test
