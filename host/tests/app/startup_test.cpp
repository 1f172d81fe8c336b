// Host start-up and shut-down: the settings file and its repairs, the snap-in found by the
// program's name, loaded, registered and made a prototype, the command line's product name,
// the installation checks, the placeholder ports and the version texts.
#include "fixture_snapin.h"
#include "host/base/version_texts.h"
#include "host_fixture.h"

#include "tbx/settings/profile.h"
#include "test_paths.h"
#include "ui/core/application.h"

#include <cerrno>

namespace host_test {
namespace {

namespace profile = tbx::settings::profile;
using host::CLoomhallApp;

using StartUp = HostInstallationTest;

// The first four characters go and "Snap.so" is appended: "rillwy" leaves "wy", and a name of
// exactly four characters leaves nothing, so the module is then plain "Snap.so".
TEST_F(StartUp, DefaultSnapInDropsFourCharactersOfTheProgramName) {
    struct Case {
        const char* baseName;
        const char* snapIn;
    };
    for (const Case c :
         {Case{"rillwy", "wySnap.so"}, Case{"Zq9_ab", "abSnap.so"}, Case{"abcd", "Snap.so"}}) {
        CLoomhallApp app(
            Installation(c.baseName), {}, [] { return true; }, runner_);
        prompt_.answer(tbxui::IDOK); // the module is not installed under every name
        ASSERT_TRUE(app.InitInstance()) << c.baseName;
        EXPECT_EQ(app.SnapInName(), c.snapIn) << c.baseName;
    }
}

TEST_F(StartUp, LoadsRegistersAndInitialisesTheSnapInPrototype) {
    // The module has to be in the installation before InitInstance, which looks for it, loads it
    // and makes the prototype in one go.
    InstallFixtureSnapIn();
    CLoomhallApp app(
        Installation(), {}, [] { return true; }, runner_);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(prompt_.asked.empty());
    ASSERT_EQ(app.SnapIns().size(), 1u);
    host::CBenchkit& prototype = *app.SnapIns().front();
    EXPECT_EQ(prototype.ProgID(), "BrannockSystems.wySnap");
    EXPECT_EQ(prototype.PrototypeFlag(), 1);
    EXPECT_EQ(prototype.Property().productName, host_fixture::kProductName);
    // Compared by address: the prototype points at the application's own port array and holds no
    // copy of it, so the application must keep that array for as long as the prototype is used.
    EXPECT_EQ(prototype.Property().pPorts, &app.Ports());
    EXPECT_EQ(prototype.helpFile, (dir_ / "bin" / "wySnap.hlp").string());
    // Asks the loaded snap-in for the fixture's own interface, which carries the call counters.
    // The assertion below stops the test if the module does not offer it, before the reference is
    // used.
    auto fixture = tbx::com::Ref<ibenchkit::IVantaSnapIn>(&prototype.SnapIn())
                       .as<host_fixture::IFixtureSnapIn>();
    ASSERT_TRUE(fixture);
    EXPECT_EQ(fixture->InitializeCalls(), 1);
    EXPECT_EQ(fixture->SplashCalls(), 1); // made; it stays up until the program's window is
    // Taking the splash down is a second call to the snap-in, so the counter goes from 1 to 2.
    app.EndSplash();
    EXPECT_EQ(fixture->SplashCalls(), 2);
    EXPECT_EQ(fixture->Host(), prototype.Loomhall());
}

// Absent and "-1" both become 30, and the repair is written to the file. "0" is a value in its own
// right: it is used as 0 and stays "0".
TEST_F(StartUp, ConnectionTimeOutIsRepairedOnlyWhenAbsentOrMinusOne) {
    struct Case {
        const char* stored; // nullptr: no key
        int32_t used;
        const char* afterwards;
    };
    for (const Case c :
         {Case{nullptr, 30, "30"}, Case{"-1", 30, "30"}, Case{"0", 0, "0"}, Case{"45", 45, "45"}}) {
        // Starts each case without a settings file, so that a value written or repaired in the
        // case before cannot be read again.
        std::filesystem::remove(SettingsFile());
        if (c.stored != nullptr) {
            profile::writeString(SettingsFile(), "GENERAL", "ConnectionTimeOut(Seconds)", c.stored);
        }
        // No module is installed in this test, so start-up shows one box about the failed load;
        // its answer must be queued before InitInstance.
        prompt_.answer(tbxui::IDOK);
        CLoomhallApp app(
            Installation(), {}, [] { return true; }, runner_);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.ConnectionTimeOut(), c.used);
        // Read from the file and not from the application, to show that the repair was stored. The
        // fallback "missing" would appear if the key had not been written.
        EXPECT_EQ(profile::getString(SettingsFile(), "GENERAL", "ConnectionTimeOut(Seconds)",
                                     "missing", 20),
                  c.afterwards);
    }
}

TEST_F(StartUp, SettingsFileKeysAndTheirDefaults) {
    // A SnapIn key takes the place of the name made from the program's name. This module is not
    // installed, hence the queued answer for the load box.
    profile::writeString(SettingsFile(), "GENERAL", "SnapIn", "Other.so");
    profile::writeString(SettingsFile(), "GENERAL", "QueueCommands", "1");
    prompt_.answer(tbxui::IDOK);
    CLoomhallApp app(
        Installation(), {}, [] { return true; }, runner_);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.SnapInName(), "Other.so");
    EXPECT_EQ(app.QueueCommands(), 1);
    // The test writes neither this key nor ConnectOnStart, so both show their defaults.
    EXPECT_EQ(app.FilterExt(), ".flo");
    EXPECT_EQ(app.ConnectOnStart(), 0);
}

TEST_F(StartUp, ProductNameOfTheCommandLinePicksThatSnapIn) {
    InstallFixtureSnapIn();
    struct Case {
        std::vector<std::string> args;
        bool chooseType;
        const char* signature;
    };
    // The product name may be joined to the switch or follow as an argument of its own, with "-"
    // or "/". A profile's file name alone names no product, so the type is still to be chosen.
    for (const Case& c :
         {Case{{"-SRillway"}, false, "Rillway"}, Case{{"/S", "Rillway"}, false, "Rillway"},
          Case{{}, true, ""}, Case{{"profile.flo"}, true, ""}}) {
        CLoomhallApp app(
            Installation(), c.args, [] { return true; }, runner_);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.ChooseType(), c.chooseType);
        EXPECT_EQ(app.Signature(), c.signature);
    }
    CLoomhallApp app(
        Installation(), {}, [] { return true; }, runner_);
    ASSERT_TRUE(app.InitInstance());
    // When no snap-in matches, the out argument keeps its old content; this starting text tells
    // that apart from an empty answer.
    std::string progID = "unchanged";
    app.GetSnapInProgID("rillway", progID); // the product name compares with case
    EXPECT_EQ(progID, "unchanged");
    app.GetSnapInProgID("Rillway", progID);
    EXPECT_EQ(progID, "BrannockSystems.wySnap");
}

TEST_F(StartUp, ASnapInThatDoesNotLoadIsReportedAndStartUpGoesOn) {
    prompt_.answer(tbxui::IDOK);
    CLoomhallApp app(
        Installation(), {}, [] { return true; }, runner_);
    // The failed load is not fatal: InitInstance still answers true, only with an empty snap-in
    // list.
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(prompt_.asked.size(), 1u);
    // The code in the text is the system's error number for the absent file; ENOENT is 2 on Linux,
    // so the box reads "returning code 2,".
    EXPECT_EQ(prompt_.asked[0].text, "Load Library failed, returning code " +
                                         std::to_string(ENOENT) +
                                         ",\ncheck all DLLs installed and check build versions.");
    EXPECT_TRUE(app.SnapIns().empty());
}

TEST_F(StartUp, AModuleWithoutRegistrationGivesNoPrototypeAndNoMessage) {
    // This module does load, so there is no load error to report; as it registers nothing, no
    // prototype is made from it either.
    InstallModule(MODULE_WITHOUT_REGISTRATION);
    CLoomhallApp app(
        Installation(), {}, [] { return true; }, runner_);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(prompt_.asked.empty());
    EXPECT_TRUE(app.SnapIns().empty());
}

TEST_F(StartUp, InstallationChecksEndTheProgram) {
    // The third argument is the check for the installed component; answering false makes
    // InitInstance stop with the box below.
    CLoomhallApp noContainer(
        Installation(), {}, [] { return false; }, runner_);
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(noContainer.InitInstance());
    // No snap-in is installed here either, so a single box also shows that start-up ended before
    // it tried to load one.
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text,
              "Fatal Error: Missing component in installed directory: Cabarc.exe");
    EXPECT_EQ(prompt_.asked[0].type, tbxui::MB_ICONSTOP);

    // These facts are shared by the whole process, so they are kept here to be put back.
    const tbxui::PlatformFacts saved = tbxui::platformFacts();
    tbxui::PlatformFacts old = saved;
    // 4.71 is one step below the required 4.72, so the major number alone would not refuse it.
    old.commonControlsMajor = 4;
    old.commonControlsMinor = 71;
    tbxui::setPlatformFacts(old);
    CLoomhallApp oldControls(
        Installation(), {}, [] { return true; }, runner_);
    prompt_.answer(tbxui::IDOK);
    const bool started = oldControls.InitInstance();
    // Put back before the checks: a failing ASSERT leaves the test at once, and later tests would
    // then run with the old version.
    tbxui::setPlatformFacts(saved);
    EXPECT_FALSE(started);
    // Both applications use the same prompt, whose list keeps growing, so the second box is at
    // index 1.
    ASSERT_EQ(prompt_.asked.size(), 2u);
    EXPECT_EQ(prompt_.asked[1].text, "Fatal Error: Application requires Windows Common "
                                     "Controls\r\nMinimum Version 4.72!");
}

TEST_F(StartUp, PlaceholderPortsWhileNotConnected) {
    InstallFixtureSnapIn();
    CLoomhallApp app(
        Installation(), {}, [] { return true; }, runner_);
    ASSERT_TRUE(app.InitInstance());
    const ibenchkit::VantaPortArray& ports = app.Ports();
    // Four slots of eight ports. Index 13, for example, is slot 13 / 8 = 1 and port 16 + 13 % 8 =
    // 21; the last, index 31, is slot 3 and port 23.
    ASSERT_EQ(ports.size(), 32u);
    for (size_t i = 0; i < ports.size(); ++i) {
        const ibenchkit::VANTAPORT& p = *ports[i];
        EXPECT_EQ(p.nHub, 0x10000);
        EXPECT_EQ(p.nSlot, int32_t(i / 8));
        EXPECT_EQ(p.nPort, 16 + int32_t(i % 8));
        EXPECT_EQ(p.nPortIndex, int32_t(i));
        EXPECT_EQ(p.nCardModel, -1);
        EXPECT_EQ(p.ReqFirmware.nPreRelease, 3);
        EXPECT_EQ(p.bReservedByMe, 0);
        EXPECT_STREQ(p.szLinkName, "");
    }
    // Building again starts the numbering afresh.
    app.BuildOfflinePorts();
    // Adding to the old list would give 64 ports, and counting on would end at index 63.
    EXPECT_EQ(app.Ports().size(), 32u);
    EXPECT_EQ(app.Ports().back()->nPortIndex, 31);
}

TEST_F(StartUp, ExitWritesTheUserSettingsBack) {
    InstallFixtureSnapIn();
    CLoomhallApp app(
        Installation(), {}, [] { return true; }, runner_);
    ASSERT_TRUE(app.InitInstance());
    // Changed after InitInstance, because that call may itself set the current folder;
    // ExitInstance stores the folder that is current when it runs.
    tbxui::setCurrentDirectory(dir_.string());
    app.ExitInstance();
    EXPECT_TRUE(app.SnapIns().empty());
    EXPECT_TRUE(app.Ports().empty());
    // The fallback -5 would show a missing key, which a fallback of 0 would hide.
    EXPECT_EQ(app.Profile().getInt("GENERAL", "ConnectOnStart", -5), 0);
    EXPECT_EQ(app.Profile().getString("GENERAL", "Directory", ""), dir_.string());
}

// A program started from a shell stays in the user's folder, where its file dialogs open and a
// relative path of its command line lies; a folder the settings kept from the last run wins.
TEST_F(StartUp, TheCurrentFolderIsTheStartFolderUnlessTheSettingsKeepOne) {
    InstallFixtureSnapIn();
    // The current folder belongs to the process, so it is restored at the end for the tests that
    // follow.
    const std::string before = tbxui::currentDirectory();
    const std::filesystem::path user = dir_ / "user";
    const std::filesystem::path kept = dir_ / "kept";
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(kept);
    // The pass without a kept folder comes first, since the key written in the second pass would
    // stay in the installation's settings.
    for (const bool keeps : {false, true}) {
        CLoomhallApp app(
            Installation(), {}, [] { return true; }, runner_);
        if (keeps) {
            app.Profile().writeString("GENERAL", "Directory", kept.string());
        }
        // Set again in each pass, as the last InitInstance may have moved it. It differs from the
        // kept folder, so the result shows which of the two won.
        tbxui::setCurrentDirectory(user.string());
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(tbxui::currentDirectory(), (keeps ? kept : user).string()) << keeps;
    }
    tbxui::setCurrentDirectory(before);
}

TEST(VersionTexts, ProfileAndFirmwareVersions) {
    // The last three digits are the build, the two before them the minor number and the rest the
    // major: 560005 splits into 5, 60 and 005. Without a major part, as in 40012, a 0 is shown.
    EXPECT_EQ(host::FormatProfileVersion(560005), "5.60.005. 1");
    EXPECT_EQ(host::FormatProfileVersion(40012), "0.40.012. 1");
    EXPECT_EQ(host::FormatFirmwareVersion(""), "");
    // The last three digits hold the version and those before them the build: 640 becomes 6.40 and
    // 0050 becomes 050.
    EXPECT_EQ(host::FormatFirmwareVersion("A0050640"), "6.40.050");
    EXPECT_EQ(host::FormatFirmwareVersion("A0050650"), "6.50.050");
    // The key is the last three digits times 1000 plus the digits before them: 670 with none
    // before gives 670000, while "A1001" splits into 1 and 001 and gives 1000 + 1.
    EXPECT_EQ(host::FirmwareCodeKey("A670"), 670000);
    EXPECT_EQ(host::FirmwareCodeKey("A1001"), 1001);
    // The build number weighs least: 6.40 of build 50 comes before 6.50 of build 50.
    EXPECT_LT(host::FirmwareCodeKey("A0050640"), host::FirmwareCodeKey("A0050650"));
}

} // namespace
} // namespace host_test
