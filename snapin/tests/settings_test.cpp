// The snap-in's settings in the host program's settings file: edition by program name, the MAC
// rule written when missing, the BGP block with its ranges, the user information and what the
// end of the object writes back.
#include "snapin_fixture.h"
#include "ui/core/owner_windows.h"

#include <fstream>

namespace wickmere_test {
namespace {

namespace profile = tbx::settings::profile;
using SnapInSettings = SnapInTest;

// Letter case does not matter, but the whole name has to match: Parlance starts with Parlan and is
// still not the voice edition.
TEST_F(SnapInSettings, EditionFollowsTheHostProgramName) {
    for (const auto& [name, voice] :
         {std::pair{"Parlan", true}, std::pair{"PARLAN", true}, std::pair{"parlan", true},
          std::pair{"rillwy", false}, std::pair{"Parlance", false}}) {
        EXPECT_EQ(Host(name).voiceEdition, voice) << name;
        // The settings file keeps the spelling of the program name, whatever its case.
        EXPECT_EQ(Host(name).settingsFile, (dir_ / "bin" / (std::string(name) + ".ini")).string());
    }
}

TEST_F(SnapInSettings, MissingMacRuleIsWrittenAsOneAtConstruction) {
    {
        const auto object = MakeObject();
        EXPECT_EQ(object->Settings().general.forceOverwriteMac, 1);
        // Read while the object is still alive, so the 1 comes from construction and not from what
        // the object writes at its end.
        EXPECT_EQ(Read("GENERAL", "ForceOverwriteMACBytes4and5"), "1");
    }
    // The first object is gone by now, so its closing write cannot replace this 0. A stored value
    // is kept; the rule fills in a missing one.
    profile::writeString(SettingsFile(), "GENERAL", "ForceOverwriteMACBytes4and5", "0");
    const auto object = MakeObject();
    EXPECT_EQ(object->Settings().general.forceOverwriteMac, 0);
    EXPECT_EQ(Read("GENERAL", "ForceOverwriteMACBytes4and5"), "0");
}

TEST_F(SnapInSettings, BaseSubnetMaskIsHeldAsPrefixAndWrittenBackDotted) {
    profile::writeString(SettingsFile(), "BGP", "BaseSubnetMask", "255.255.240.000");
    profile::writeString(SettingsFile(), "BGP", "RouterIPAddress", "10.1.2.3");
    profile::writeString(SettingsFile(), "BGP", "AdvertiseRoutes", "1");
    {
        const auto object = MakeObject();
        const BgpSetupRecord& b = object->Settings().bgp.block;
        // 255 and 255 give 8 bits each and 240 gives 4, so the prefix length is 20.
        EXPECT_EQ(b.prefixLength, 20);
        EXPECT_EQ(b.enabled, 1); // the advertise flag takes AdvertiseRoutes
        EXPECT_EQ(b.routerAddress[0], 10);
        EXPECT_EQ(b.routerAddress[3], 3);
        EXPECT_EQ(b.baseNetwork[0], 10); // default 010.000.000.000
        // None of these three keys was stored, so the block holds their defaults.
        EXPECT_EQ(b.HoldTime, 180);
        EXPECT_EQ(b.ASId, 100);
        EXPECT_EQ(b.RouterTcpPort, 179);
    }
    // The write back happens when the object ends, hence the scope above. The mask is rebuilt from
    // the prefix without padding, while the addresses below get three digits per part.
    EXPECT_EQ(Read("BGP", "BaseSubnetMask"), "255.255.240.0");
    EXPECT_EQ(Read("BGP", "RouterIPAddress"), "010.001.002.003");
    EXPECT_EQ(Read("BGP", "BaseNetAddress"), "010.000.000.000");
    // Defaults are written out too, not just the keys that the file already had.
    EXPECT_EQ(Read("BGP", "HoldTime"), "180");
}

TEST_F(SnapInSettings, BgpValuesOutsideThePageRangesTakeTheirDefaults) {
    struct Case {
        const char* key;
        const char* stored;
        int32_t held;
    };
    // The pairs sit on the edges. HoldTime keeps 0, and 3 up to 65535, but 2 falls back to 180.
    // ASId keeps 1 to 65535 and otherwise becomes 100.
    const Case cases[] = {
        {"HoldTime", "0", 0},       {"HoldTime", "3", 3},
        {"HoldTime", "2", 180},     {"HoldTime", "65535", 65535},
        {"HoldTime", "65536", 180}, {"HoldTime", "-5", 180},
        {"ASId", "1", 1},           {"ASId", "0", 100},
        {"ASId", "65535", 65535},   {"ASId", "70000", 100},
        {"ASId", "-1", 100},
    };
    for (const Case& c : cases) {
        // The object of the previous round wrote its whole BGP block at its end. Removing the file
        // keeps those values out of this round.
        std::filesystem::remove(SettingsFile());
        profile::writeString(SettingsFile(), "BGP", c.key, c.stored);
        const auto object = MakeObject();
        const BgpSetupRecord& b = object->Settings().bgp.block;
        EXPECT_EQ(std::string(c.key) == "HoldTime" ? b.HoldTime : b.ASId, c.held)
            << c.key << "=" << c.stored;
    }
}

TEST_F(SnapInSettings, UserInformationKeepsTwoHundredDepartmentCharacters) {
    // 203 characters are stored and 200 are held, so the three extra ones are cut on reading.
    const std::string department(200, 'd');
    profile::writeString(SettingsFile(), "ABSTRACT", "Department", department + "xyz");
    profile::writeString(SettingsFile(), "ABSTRACT", "Username", "Ann");
    profile::writeString(SettingsFile(), "ABSTRACT", "Comments", "kept");
    {
        const auto object = MakeObject();
        EXPECT_EQ(object->Settings().userInfo[wickmere::kDepartment], department);
        EXPECT_EQ(object->Settings().userInfo[wickmere::kUserName], "Ann");
        // Changed in memory so that the file's unchanged text below means something.
        object->Settings().userInfo[wickmere::kComments] = "changed";
        object->Settings().userInfo[wickmere::kUserName] = "Bea";
    }
    // The shortened text has replaced the longer one in the file.
    EXPECT_EQ(Read("ABSTRACT", "Department"), department);
    EXPECT_EQ(Read("ABSTRACT", "Username"), "Bea");
    EXPECT_EQ(Read("ABSTRACT", "Comments"), "kept"); // never written back
}

TEST_F(SnapInSettings, NothingIsWrittenWhileTheMainWindowIsDisabled) {
    tbxui::MemoryOwnerWindows windows;
    windows.windows[7].enabled = false;
    tbxui::installOwnerWindows(&windows);
    {
        const auto object = MakeObject();
        ibenchkit::SNAPINPROPERTY property;
        // Initialize tells the object which window is the main one; this number picks the entry
        // disabled above.
        property.hMainWnd = ibenchkit::WindowRef(7);
        object->Initialize(&property);
        object->Settings().advancedScheduler = 1;
    }
    // Removed after the object's end, which still has to see the disabled window, and before the
    // local windows object goes out of scope.
    tbxui::installOwnerWindows(nullptr);
    EXPECT_EQ(Read("COMMON", "AdvancedScheduler"), "<missing>");
    EXPECT_EQ(Read("BGP", "HoldTime"), "<missing>");
    {
        const auto object = MakeObject(); // no window known: counts as enabled
        object->Settings().advancedScheduler = 1;
    }
    EXPECT_EQ(Read("COMMON", "AdvancedScheduler"), "1");
}

TEST_F(SnapInSettings, RunSwitchesAreReadAgainBeforeEveryRun) {
    const auto object = MakeObject();
    EXPECT_EQ(object->Settings().general.log, 0);
    // The file changes behind the living object's back, and its settings follow when
    // RereadRunSwitches is called.
    profile::writeString(SettingsFile(), "GENERAL", "Log", "1");
    object->RereadRunSwitches();
    EXPECT_EQ(object->Settings().general.log, 1);
}

TEST_F(SnapInSettings, TheNamedHostProgramGivesTheFilesAndTheRouteProxy) {
    const fs::path program = dir_ / "bin" / "Parlan";
    setenv("TBX_HOST_PROGRAM", program.c_str(), 1);
    const wickmere::HostProgram host = wickmere::locateHostProgram();
    // Unset at once so that later tests in this process do not inherit the program path.
    unsetenv("TBX_HOST_PROGRAM");
    EXPECT_EQ(host.directory, (dir_ / "bin").string());
    EXPECT_EQ(host.settingsFile, (dir_ / "bin" / "Parlan.ini").string());
    EXPECT_TRUE(host.voiceEdition);
    EXPECT_EQ(wickmere::CWickmereIn(host, LibraryDir()).GetSetup().Parameters().bgpProxyPresent, 0);
    // The temporary stream creates an empty file and closes it at the end of this statement,
    // before the next object looks for it. Its presence is enough.
    std::ofstream(dir_ / "bin" / "rtproxy") << "";
    const wickmere::CWickmereIn object(host, LibraryDir());
    EXPECT_EQ(object.GetSetup().Parameters().bgpProxyPresent, 1);
    EXPECT_EQ(object.FilesDirectory(), (dir_ / "bin").string()); // the engine's configuration
    EXPECT_TRUE(object.VoiceEdition());
}

} // namespace
} // namespace wickmere_test
