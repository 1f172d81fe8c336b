// Run and save with a chassis connected, through the windows: the Run menu and the shortcut bar
// run a test of the open demo profile, and Save As writes the profile whether a chassis is
// connected or not.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using journey::Driver;

class RunAndSave : public ::testing::Test {
protected:
    // The demo profile the main job makes.
    fs::path DemoProfile() {
        fs::path profile = installation_.FilesDir() / "demo.flo";
        EXPECT_TRUE(journey::WriteDemoProfile(profile));
        return profile;
    }

    journey::Installation installation_;
    journey::EmulatedChassis chassis_;
};

// How a user starts a test: from the Run menu or from the shortcut bar's set-up group.
struct RunCommand {
    const char* name;
    std::function<void(Driver&)> start;
    friend void PrintTo(const RunCommand& command, std::ostream* out) { *out << command.name; }
};

class RunTheDemoProfile : public RunAndSave, public ::testing::WithParamInterface<RunCommand> {};

TEST_P(RunTheDemoProfile, RunsFrameLossToItsEndWithTheChassisConnected) {
    const fs::path demo = DemoProfile();
    journey::Journey journey(installation_);
    QString ended;
    const int status = journey.Run([&](Driver& user) {
        journey::ConnectAndOpen(user, chassis_.Port(), demo);
        GetParam().start(user);
        ended = user.waitForOneOf(journey::kStatusMessage,
                                  {"Test Completed Successfully.", "Test Aborted due to Error!",
                                   "Test Completed with Warning(s)"});
        user.chooseMenuEntry({"File", "Exit"});
        // The run's results are left unsaved: asked once, the program ends.
        EXPECT_EQ(user.answerMessageBox("No"), "Save changes to demo.flo?");
    });
    EXPECT_EQ(ended, "Test Completed Successfully.");
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, RunTheDemoProfile,
    ::testing::Values(RunCommand{"RunMenu",
                                 [](Driver& user) {
                                     user.chooseMenuEntry({"Run", "3 Frame Loss"});
                                 }},
                      RunCommand{"ShortcutBar",
                                 [](Driver& user) {
                                     user.chooseItem({{}, "dock103"}, "Frame Loss");
                                 }}),
    [](const auto& param) { return std::string(param.param.name); });

class SaveAs : public RunAndSave, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveAs, WritesTheProfileWhetherAChassisIsConnectedOrNot) {
    const bool connected = GetParam();
    const fs::path saved = installation_.FilesDir() / "saved.flo";
    journey::Journey journey(installation_);
    QString titleAfterSave;
    const int status = journey.Run([&](Driver& user) {
        if (connected) {
            journey::AddChassisConnection(user, chassis_.Port());
            journey::Connect(user);
        }
        journey::SaveProfileAs(user, saved);
        user.waitUntil("the profile " + QString::fromStdString(saved.string()) + " written",
                       [saved] { return fs::exists(saved); });
        titleAfterSave = user.text({});
        user.chooseMenuEntry({"File", "Exit"});
    });
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(titleAfterSave, QStringLiteral("saved.flo - Rillway"));
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Journeys, SaveAs, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Connected" : "Offline"; });

} // namespace
