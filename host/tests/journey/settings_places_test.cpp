// Where the program keeps its settings, and what it does when it cannot keep them: a user whose
// home cannot take the settings store (a full disk) is told so and works on in the real
// windows, and the program ends as usual.
#include "journey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using journey::Driver;

// The user's configuration folder is a plain file: nothing can be made below it, as on a full
// disk. The snap-in loads all the same, for this run alone.
TEST(SettingsPlaces, AStoreThatCannotBeWrittenIsSaidAndTheProgramStartsWithoutIt) {
    const journey::Installation installation;
    const fs::path blocked = installation.Folder() / "home/full";
    std::ofstream(blocked) << "no room";
    ::setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
    journey::Journey journey(installation);
    QString said;
    QString title;
    std::vector<QString> shortcuts;
    const int status = journey.Run([&](Driver& user) {
        said = user.answerMessageBox(QStringLiteral("OK"));
        title = user.text({});
        shortcuts = user.listRows({{}, "dock103"});
        user.chooseMenuEntry({"File", "Exit"});
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(said.toStdString(), "The settings cannot be written to " +
                                      (blocked / "BrannockSystems/settings.store").string() +
                                      ". The program starts without them; what is changed in "
                                      "this session is not kept.");
    EXPECT_EQ(title.toStdString(), "Untitled - Rillway");
    ASSERT_FALSE(shortcuts.empty());
    EXPECT_EQ(shortcuts.front().toStdString(), "Throughput");
}

} // namespace
