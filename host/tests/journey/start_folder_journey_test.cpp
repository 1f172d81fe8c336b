// The profile a user names relative to the folder the program was started in, as the README
// does from the repository folder: given on the command line (`rillwy build/flowtest-demo.flo`),
// or typed into File > Open...'s dialog, which opens in that folder; either way the profile opens
// with its flows.
#include "journey.h"
#include "journey_flows.h"
#include "journey_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using journey::Driver;

const fs::path kRelativeProfile = fs::path("build") / "flowtest-demo.flo";

// How the user names the profile: the program's arguments and the script's first steps.
struct Naming {
    const char* name;
    std::vector<std::string> args;
    std::function<void(Driver&)> open;
    friend void PrintTo(const Naming& naming, std::ostream* out) { *out << naming.name; }
};

const Naming kNamings[] = {
    {"CommandLine", {kRelativeProfile.string()}, [](Driver&) {}},
    {"FileOpen", {}, [](Driver& user) { journey::OpenProfile(user, kRelativeProfile); }},
};

class RelativeProfile : public testing::TestWithParam<Naming> {};

TEST_P(RelativeProfile, NamesTheFileInTheFolderTheProgramStartedIn) {
    const journey::Installation installation;
    const fs::path userFolder = installation.FilesDir();
    fs::create_directories(userFolder / kRelativeProfile.parent_path());
    ASSERT_TRUE(journey::WriteDemoProfile(userFolder / kRelativeProfile));
    fs::current_path(userFolder); // the installation goes back to the test's folder at its end
    journey::Journey journey(installation);
    QString title;
    std::optional<QStringList> flows;
    const int status = journey.Run(
        [&](Driver& user) {
            GetParam().open(user);
            user.tabTo(QStringLiteral("Rillways"));
            user.waitUntil(QStringLiteral("the flows list"), [&flows] {
                flows = journey::ShownFlowRows();
                return flows.has_value();
            });
            title = user.text({});
            user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        },
        GetParam().args);
    EXPECT_EQ(title, QStringLiteral("flowtest-demo.flo - Rillway"));
    EXPECT_EQ(flows, (QStringList{QStringLiteral("F1"), QStringLiteral("F2")}));
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Journeys, RelativeProfile, testing::ValuesIn(kNamings),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
