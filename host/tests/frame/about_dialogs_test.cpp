// The About box and its two dialogs: what they show of the chassis the connect pass found on
// emulators, of the snap-in and of the profile, and the texts they make of port records.
#include "app_connect_fixture.h"
#include "fixture_snapin.h"
#include "host/frame/about_dialogs.h"
#include "host_fixture.h"

#include "api/qvtbxw32.h"
#include "chassis_emulator.h"
#include "ibenchkit/ok_snapin.h"
#include "link/link_clock.h"
#include "session/link_table.h"
#include "tbx/com/object.h"
#include "tbx/settings/profile.h"

#include <algorithm>
#include <cstring>

namespace host_test {
namespace {

using host::CAboutDlg;

// Takes the place of the launcher that opens links: a target is stored and answered with 0, so
// following a link from a dialog under test starts no browser.
class RecordingLauncher final : public tbx::help::UrlLauncher {
public:
    int Open(const std::string& target) override {
        opened.push_back(target);
        return 0;
    }
    std::vector<std::string> opened;
};

// A controller of the smaller family with one gigabit card in slot 3.
constexpr const char* kSmallChassis = R"(controller  TBX-40CC
firmware    A0012640
flash       01000000
serial      00040640
mode-ff     00000003
opmode      0
hubs        4
slots       20
card 0 3 G Omega-450 00000000
)";

// A controller of the larger family with a two-port card of property word 261 in slot 5.
constexpr const char* kLargeChassis = R"(controller  TBX-50CC
firmware    A0050640
flash       01000000
serial      00050001
tbx50-card 5 200C 2 00000000 00000105 00000000 Delta-310A 0002
)";

// Minimum versions, one per controller family. The dialogs show the last three digits first:
// A0010630 reads 6.30.010 and A0040640 reads 6.40.040. They differ so that a test notices when a
// chassis is compared with the other family's minimum.
constexpr const char* kMinimumSmall = "A0010630";
constexpr const char* kMinimumLarge = "A0040640";

// Starts the application with the fixture snap-in and gives that snap-in known version texts. A
// test then connects emulators, or stays offline, and opens the box last, because the sources are
// gathered from the application at that moment.
class AboutDialogs : public AppConnectTest<> {
protected:
    void SetUp() override {
        AppConnectTest::SetUp();
        // Has to come before StartApp, which is expected to find the snap-in; the check for an
        // empty list guards the front() call below.
        InstallFixtureSnapIn();
        ASSERT_NO_FATAL_FAILURE(StartApp());
        ASSERT_FALSE(app_->SnapIns().empty());
        ibenchkit::SNAPINPROPERTY& property = app_->SnapIns().front()->Property();
        property.firmwareCodeA = kMinimumSmall;
        property.firmwareCodeB = kMinimumLarge;
        property.snapInVersion = "560005";
        property.engineVersion = "2.1";
    }
    // Starts an emulator per address with its chassis description and connects.
    void Connect(const std::vector<std::pair<std::string, const char*>>& chassis) {
        for (const auto& [address, text] : chassis) {
            std::string error;
            std::optional<chassis_sim::ChassisConfig> config =
                chassis_sim::ParseChassisConfig(text, error);
            ASSERT_TRUE(config) << error;
            emulators_.push_back(std::make_unique<chassis_sim::ChassisEmulator>(*config));
            // Port 0 lets the system choose a free port, so the number can be read only after the
            // start succeeded. The connection entry below uses that number.
            ASSERT_TRUE(emulators_.back()->StartOn(address, 0, error)) << error;
            app_->Connections().push_back({address, std::to_string(emulators_.back()->Port()),
                                           "Rack " + address.substr(address.size() - 1), 0, 1, 0});
        }
        app_->ConnectChassis();
        ASSERT_TRUE(app_->Connected());
        ASSERT_EQ(app_->Links().size(), chassis.size());
    }
    std::unique_ptr<CAboutDlg> OpenAbout() {
        auto dialog = std::make_unique<CAboutDlg>(host::AboutSourcesOf(*app_), runner_, opener_);
        // Fills the box directly and not through runner_, so titlesShown lists only the dialogs
        // the box itself opens.
        dialog->begin();
        return dialog;
    }
    static std::vector<std::string> Row(const tbxui::ReportList& list, int32_t row) {
        std::vector<std::string> texts;
        texts.reserve(size_t(list.columnCount()));
        for (int32_t c = 0; c < list.columnCount(); ++c) {
            texts.push_back(list.text(row, c));
        }
        return texts;
    }

    RecordingLauncher opener_;
};

TEST_F(AboutDialogs, OneChassisShowsItsFirmwareSerialAndEveryPortOfTheScan) {
    Connect({{"127.0.0.1", kLargeChassis}});
    const auto about = OpenAbout();
    const tbxui::ControlSet& c = about->controls();
    EXPECT_EQ(about->title(), "About Rillway");
    EXPECT_EQ(c.text(host::IDC_EDITION_NAME), host_fixture::kEditionName);
    // The "560005" given in SetUp, split as 5, 60 and 005.
    EXPECT_EQ(c.text(host::IDC_SNAPIN_VERSION), "5.60.005. 1");
    EXPECT_EQ(c.text(host::IDC_API_VERSION), "2.1");
    EXPECT_EQ(c.text(host::IDC_LIBRARY_VERSION), app_->LibraryVersion());
    // Without this check two empty texts would satisfy the comparison above.
    EXPECT_FALSE(app_->LibraryVersion().empty());
    // The larger family's minimum.
    EXPECT_EQ(c.text(host::IDC_CHASSIS_VERSION), "6.40.050 (Cur) 6.40.040 (Min)");
    EXPECT_EQ(c.text(host::IDC_CHASSIS_SERIAL), "00050001");
    for (const tbxui::ControlId id :
         {host::IDC_CHASSIS_VERSION, host::IDC_SERIAL_LABEL, host::IDC_CHASSIS_SERIAL}) {
        EXPECT_TRUE(c.isVisible(id)) << id;
    }
    // The button that lists the chassis is for several links; with a single one the firmware and
    // serial lines in the box itself are shown instead.
    EXPECT_FALSE(c.isVisible(host::IDC_CHASSIS_BUTTON));
    EXPECT_FALSE(c.isVisible(host::IDC_MAIL_LINK));
    EXPECT_EQ(about->WebLink().URL(), host::kMakerWebPage);

    const tbxui::ReportList& list = about->List();
    ASSERT_EQ(list.itemCount(), 2);
    // The label counts ports from 1 while the second column counts from 0: the card in slot 5
    // gives "3B1" with port 0 here and "3B2" with port 1 in the next row.
    EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"Rack 1 3B1", "0, 5, 0", "Delta-310A", "N/A",
                                                      "N/A", "100MB Ethernet"}));
    EXPECT_EQ(Row(list, 1)[0], "Rack 1 3B2");
    EXPECT_EQ(Row(list, 1)[1], "0, 5, 1");
}

TEST_F(AboutDialogs, DoubleClickOnARowShowsTheCardsPropertiesAndBelowTheRowsNothing) {
    Connect({{"127.0.0.1", kLargeChassis}});
    const auto about = OpenAbout();
    std::string shown;
    // Must be set before the double click: the dialog opens and closes inside that call, so its
    // text has to be copied while this step runs.
    runner_.then([&shown](tbxui::Dialog& dialog) {
        shown = dialog.controls().text(host::IDC_CARD_PROPERTIES);
        dialog.pressOk();
    });
    about->List().userDoubleClick(0);
    EXPECT_EQ(runner_.titlesShown, std::vector<std::string>{"Card Properties"});
    // The card's property word is 00000105 in hexadecimal, 261 in decimal, which is 256 + 4 + 1:
    // three bits, three lines.
    EXPECT_EQ(shown, "  Signal Rate 10MB\r\n  Full Duplex\r\n  Can Route\r\n");

    // An index equal to the item count is one past the last row, and -1 means no row. Neither may
    // open a dialog, so the count of titles stays at one.
    about->List().userDoubleClick(about->List().itemCount());
    about->List().userDoubleClick(-1);
    EXPECT_EQ(runner_.titlesShown.size(), 1u);
}

TEST_F(AboutDialogs, TwoChassisHideTheControllerLinesAndChassisListsBothLinks) {
    Connect({{"127.0.0.1", kSmallChassis}, {"127.0.0.2", kLargeChassis}});
    const auto about = OpenAbout();
    const tbxui::ControlSet& c = about->controls();
    for (const tbxui::ControlId id :
         {host::IDC_CHASSIS_VERSION, host::IDC_SERIAL_LABEL, host::IDC_CHASSIS_SERIAL}) {
        EXPECT_FALSE(c.isVisible(id)) << id;
    }
    ASSERT_TRUE(c.isVisible(host::IDC_CHASSIS_BUTTON));
    EXPECT_EQ(about->List().itemCount(), int32_t(app_->Ports().size()));

    std::vector<std::vector<std::string>> rows;
    runner_.then([&rows](tbxui::Dialog& dialog) {
        // A cast to a reference throws when another kind of dialog was opened, so the test fails
        // instead of reading the wrong list.
        auto& firmware = dynamic_cast<host::CAboutFirmware&>(dialog);
        for (int32_t r = 0; r < firmware.List().itemCount(); ++r) {
            rows.push_back(Row(firmware.List(), r));
        }
        dialog.pressOk();
    });
    about->controls().userClick(host::IDC_CHASSIS_BUTTON);
    EXPECT_EQ(runner_.titlesShown, std::vector<std::string>{"About Firmware Versions"});
    // Columns are address, current version, minimum and serial. Each chassis is held against its
    // own family's minimum, 6.30.010 for the first and 6.40.040 for the second.
    const std::vector<std::vector<std::string>> expected{
        {"127.0.0.1", "6.40.012", "6.30.010", "00040640"},
        {"127.0.0.2", "6.40.050", "6.40.040", "00050001"}};
    EXPECT_EQ(rows, expected);
}

TEST_F(AboutDialogs, WithoutAConnectionTheTableAndControllerLinesAreEmpty) {
    app_->BuildOfflinePorts();
    // Offline ports exist, so the empty list checked below comes from the missing connection and
    // not from a lack of ports.
    ASSERT_FALSE(app_->Ports().empty());
    const auto about = OpenAbout();
    const tbxui::ControlSet& c = about->controls();
    EXPECT_EQ(about->List().itemCount(), 0);
    EXPECT_EQ(c.text(host::IDC_CHASSIS_VERSION), "");
    EXPECT_EQ(c.text(host::IDC_CHASSIS_SERIAL), "");
    // Offline the controller lines stay visible with empty texts, unlike with two chassis, where
    // they are hidden.
    EXPECT_TRUE(c.isVisible(host::IDC_CHASSIS_VERSION));
    EXPECT_FALSE(c.isVisible(host::IDC_CHASSIS_BUTTON));
    // No profile open: the snap-in's profile version.
    EXPECT_EQ(c.text(host::IDC_FILE_CONFIGURATION), host_fixture::kProfileVersion);
}

TEST_F(AboutDialogs, FileConfigurationIsTheOpenProfilesVersion) {
    const std::string settings = (dir_ / "profile.ini").string();
    // Differs from the snap-in's own profile version, 135011, so the result shows which of the two
    // was used. The file must be written and its path set before the box opens.
    tbx::settings::profile::writeString(settings, "GENERAL", "Version", "140002");
    app_->SnapIns().front()->SetSetupPath(settings);
    EXPECT_EQ(OpenAbout()->controls().text(host::IDC_FILE_CONFIGURATION), "140002");
}

// ---- Texts of port records

ibenchkit::VANTAPORT Port(int32_t controller, int32_t hub, int32_t slot, int32_t port) {
    ibenchkit::VANTAPORT record;
    std::strcpy(record.szLinkName, "lab");
    record.nController = controller;
    record.nHub = hub;
    record.nSlot = slot;
    record.nPort = port;
    // One fixed index for all cases: controllers without a numbering of their own, here 2 and 0,
    // fall back to it plus one, which gives "Port 12".
    record.nPortIndex = 11;
    return record;
}

TEST(AboutTexts, PortLabelFollowsTheControllersNumbering) {
    struct Case {
        int32_t controller, hub, slot, port;
        const char* label;
    };
    // Record numbers count from 0 and labels from 1: slot 19 of controller 3 reads "20", and port
    // 3 of controller 6 ends in "-4". The controller decides whether a letter, a dash or no port
    // at all follows the slot.
    for (const Case& k :
         {Case{4, 1, 5, 0, "lab 35B1"}, Case{7, 6, 4, 2, "lab 67A3"}, Case{1, 5, 2, 0, "lab 23"},
          Case{3, 0, 19, 0, "lab 20"}, Case{5, 3, 0, 0, "lab 61"}, Case{6, 1, 5, 3, "lab 38-4"},
          Case{9, 0, 0, 0, "lab 1-1"}, Case{2, 1, 5, 0, "Port 12"}, Case{0, 0, 0, 0, "Port 12"}}) {
        EXPECT_EQ(host::PortLabel(Port(k.controller, k.hub, k.slot, k.port)), k.label)
            << k.controller;
    }
}

TEST(AboutTexts, CardFirmwareForms) {
    struct Case {
        ibenchkit::CardFirmwareVersion firmware;
        const char* text;
    };
    // Three zeros in the middle mean "N/A" whatever the first number is, but a single 1 there
    // already makes a version, "0.00.001 ". 99, 99, 999 means reserved with either last number. A
    // first number of 2 adds "Beta", and the trailing blank is part of the text.
    for (const Case& k :
         {Case{{0, 0, 0, 0, 0}, "N/A"}, Case{{3, 0, 0, 0, 0}, "N/A"},
          Case{{0, 99, 99, 999, 99}, "N/A(Reserved)"}, Case{{1, 99, 99, 999, 0}, "N/A(Reserved)"},
          Case{{0, 6, 4, 50, 0}, "6.04.050 "}, Case{{2, 1, 10, 7, 0}, "1.10.007 Beta "},
          Case{{0, 0, 0, 1, 0}, "0.00.001 "}}) {
        EXPECT_EQ(host::FormatCardFirmware(k.firmware), k.text) << k.text;
    }
}

TEST(AboutTexts, PortTypeNames) {
    struct Case {
        int32_t type;
        const char* model;
        const char* name;
    };
    // Type 3 is the one case here where the model decides between 10MB and 100MB. Type 0 answers a
    // single blank and not an empty text; gaps such as 2 and 6, and numbers outside the range,
    // answer "Unknown".
    for (const Case& k :
         {Case{0, "", " "}, Case{1, "", "10MB Ethernet"}, Case{3, "Kappa-420A", "10MB Ethernet"},
          Case{3, "Kappa-420B", "100MB Ethernet"}, Case{2, "", "Unknown"}, Case{6, "", "Unknown"},
          Case{7, "", "ATM"}, Case{9, "", "ATM Signaling"}, Case{11, "", "Packet Over Sonet"},
          Case{12, "", "Unknown"}, Case{-1, "", "Unknown"}}) {
        EXPECT_EQ(host::PortTypeName(k.type, k.model), k.name) << k.type;
    }
}

TEST(AboutTexts, CardPropertiesOneLinePerBitAndAFailedReadSaysUnknown) {
    EXPECT_EQ(host::CardPropertyText(261),
              "  Signal Rate 10MB\r\n  Full Duplex\r\n  Can Route\r\n");
    EXPECT_EQ(host::CardPropertyText(1 << 28), "  Has VFD Repeat Count\r\n");
    EXPECT_EQ(host::CardPropertyText(0x60000000), ""); // bits 29 and 30 add nothing
    EXPECT_EQ(host::CardPropertyText(0), "");
    // The connect pass keeps a failed read's result in the word: never a line per bit of it.
    EXPECT_EQ(host::CardPropertyText(-5), "  Properties unknown (error -5)\r\n");
}

// The snap-in may rename the port labels of the table.
class RenamingSnapIn final : public ibenchkit::OkSnapIn<> {
public:
    // Changes the label in place; the brackets show both that the call was made and that its
    // result reached the table.
    tbx::com::HRESULT VerifyPortName(std::string* name) override {
        *name = "[" + *name + "]";
        return tbx::com::S_OK;
    }
};

TEST(AboutTexts, TheSnapInMayRenameEachPortLabel) {
    tbxui::MemoryDialogRunner runner;
    RecordingLauncher opener;
    // The array and the sources hold plain pointers to this port, the list and the snap-in. They
    // are declared before the dialog and so are destroyed after it.
    ibenchkit::VANTAPORT port = Port(4, 1, 5, 0);
    ibenchkit::VantaPortArray ports{&port};
    const tbx::com::Ref<RenamingSnapIn> snapIn = tbx::com::makeObject<RenamingSnapIn>();
    host::AboutSources sources;
    sources.ports = &ports;
    // Needed for any rows at all: without a connection the table stays empty even when ports are
    // present.
    sources.connected = true;
    sources.snapIn = snapIn.get();
    CAboutDlg about(sources, runner, opener);
    about.begin();
    ASSERT_EQ(about.List().itemCount(), 1);
    EXPECT_EQ(about.List().text(0, 0), "[lab 35B1]");
}

} // namespace
} // namespace host_test
