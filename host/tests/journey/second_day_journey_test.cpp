// A user's second day: a test run, then back to the set-up tabs to change one load and run again.
// After Frame Loss on the demo profile (and Voice QoS in the voice edition, on two voice flows
// made in the windows), each way back to the set-up (the shortcut bar's "Setup and Run", View >
// Setup and Run, the shortcut bar's "Results" and then "Setup and Run") brings the set-up sheet
// back on screen, with View > Setup and Run checked only while it is shown; the first load typed
// anew on the Test Setup page is the first load of the second run's rows.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_results.h"
#include "journey_steps.h"
#include "journey_test_setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using journey::Driver;

// The results grids' load column (the intended load of the iteration), in both tests.
constexpr int kLoadColumn = 3;
const QString kSetupAndRun = QStringLiteral("Setup and Run");
const QString kNewMinimumLoad = QStringLiteral("25");

bool SetupAndRunChecked(Driver& user) {
    return journey::MenuEntryChecked(user, QStringLiteral("View"), kSetupAndRun);
}

// The loads of the shown results rows of flows, each once, in the order they first show.
std::vector<std::string> ShownLoads(Driver& user) {
    std::vector<std::string> loads;
    for (const journey::ShownRow& row : journey::ShownResultRows(user, {kLoadColumn})) {
        const std::string load = row.at(kLoadColumn).toStdString();
        if (load != "N/A" && std::find(loads.begin(), loads.end(), load) == loads.end()) {
            loads.push_back(load);
        }
    }
    return loads;
}

// A way back from the results to the set-up tabs.
struct WayBack {
    const char* name;
    std::function<void(Driver&)> take;
    friend void PrintTo(const WayBack& way, std::ostream* out) { *out << way.name; }
};

const WayBack kWaysBack[] = {
    {"ShortcutBar",
     [](Driver& user) {
         user.click({{}, kSetupAndRun});
     }},
    {"ViewMenu",
     [](Driver& user) {
         user.chooseMenuEntry({QStringLiteral("View"), kSetupAndRun});
     }},
    {"ResultsThenShortcutBar",
     [](Driver& user) {
         user.click({{}, QStringLiteral("Results")});
         user.click({{}, kSetupAndRun});
     }},
};

// What a second day saw.
struct SecondDay {
    QString firstEnded;
    std::vector<std::string> firstLoads;
    bool checkedOverResults = true;
    bool checkedOverSetup = false;
    QString overwrite;
    QString secondEnded;
    std::vector<std::string> secondLoads;
    int status = -1;
};

// Runs the test, goes back to the set-up, types the new minimum load on the Test Setup page and
// runs the test again.
void RunTwice(Driver& user, const WayBack& way, const QString& test, SecondDay& day) {
    day.firstEnded = journey::RunTest(user, test);
    day.firstLoads = ShownLoads(user);
    day.checkedOverResults = SetupAndRunChecked(user);
    way.take(user);
    user.tabTo(QStringLiteral("Test Setup"));
    day.checkedOverSetup = SetupAndRunChecked(user);
    user.typeInto(journey::kMinLoad, kNewMinimumLoad);
    day.secondEnded = journey::RunTestAgain(user, test, &day.overwrite);
    day.secondLoads = ShownLoads(user);
    journey::QuitUnsaved(user); // the runs' profile is not saved
}

class SecondDayJourney : public testing::TestWithParam<WayBack> {};

TEST_P(SecondDayJourney, FrameLossRunsAgainOnALoadChangedInTheSetUp) {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    const fs::path demo = installation.FilesDir() / "demo.flo";
    ASSERT_TRUE(journey::WriteDemoProfile(demo));
    journey::Journey journey(installation);
    SecondDay day;
    day.status = journey.Run([&](Driver& user) {
        journey::AddAndConnect(user, chassis.Port());
        journey::OpenProfile(user, demo);
        RunTwice(user, GetParam(), QStringLiteral("3 Frame Loss"), day);
    });
    EXPECT_EQ(day.firstEnded, QStringLiteral("Test Completed Successfully."));
    EXPECT_EQ(day.firstLoads, (std::vector<std::string>{"50.00000", "75.00000", "100.00000"}));
    EXPECT_FALSE(day.checkedOverResults);
    EXPECT_TRUE(day.checkedOverSetup);
    EXPECT_EQ(day.overwrite, QStringLiteral("Overwrite current results?"));
    EXPECT_EQ(day.secondEnded, QStringLiteral("Test Completed Successfully."));
    EXPECT_EQ(day.secondLoads,
              (std::vector<std::string>{"25.00000", "50.00000", "75.00000", "100.00000"}));
    EXPECT_EQ(day.status, 0);
}

// A G.711 voice flow's load of a 100 Mbit/s line.
constexpr const char* kVoiceFlowLoad = "0.08720";

// The voice edition, on two voice flows made in the windows, one each way between the wired
// ports: Voice QoS runs at the Test Setup page's loads too.
TEST(SecondDayVoiceJourney, VoiceQosRunsAgainOnALoadChangedInTheSetUp) {
    const journey::Installation installation(journey::Edition::Voice);
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    journey::Journey journey(installation);
    SecondDay day;
    day.status = journey.Run([&](Driver& user) {
        journey::AddAndConnect(user, chassis.Port());
        const journey::WiredPorts ports = journey::WiredPortsShown(user);
        journey::AddVoiceFlow(user, ports.port2, ports.port3);
        journey::AddVoiceFlow(user, ports.port3, ports.port2);
        RunTwice(user, kWaysBack[0], QStringLiteral("1 Voice QoS"), day);
    });
    EXPECT_EQ(day.firstEnded, QStringLiteral("Test Completed Successfully."));
    EXPECT_FALSE(day.checkedOverResults);
    EXPECT_TRUE(day.checkedOverSetup);
    EXPECT_EQ(day.overwrite, QStringLiteral("Overwrite current results?"));
    EXPECT_EQ(day.secondEnded, QStringLiteral("Test Completed Successfully."));
    // Each iteration's total row shows its load, the voice flows' rows the flows' own load.
    EXPECT_EQ(day.firstLoads,
              (std::vector<std::string>{"10.00000", kVoiceFlowLoad, "20.00000", "30.00000",
                                        "40.00000", "50.00000", "60.00000", "70.00000", "80.00000",
                                        "90.00000", "100.00000"}));
    EXPECT_EQ(day.secondLoads, (std::vector<std::string>{"25.00000", kVoiceFlowLoad, "35.00000",
                                                         "45.00000", "55.00000", "65.00000",
                                                         "75.00000", "85.00000", "95.00000"}));
    EXPECT_EQ(day.status, 0);
}

INSTANTIATE_TEST_SUITE_P(WaysBack, SecondDayJourney, testing::ValuesIn(kWaysBack),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
