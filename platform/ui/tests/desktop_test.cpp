/*
 * Checks the desktop services that sit beside the controls: beeps and wait cursors recorded by an
 * installed MemoryDesktop, program starts from a list of arguments, twip conversion and the choice
 * of a sound player. The first test installs a pointer to its own local desktop, so it has to
 * install nullptr before that object goes out of scope.
 */
#include "temp_dir.h"
#include "ui/core/control_set.h"
#include "ui/core/desktop.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace tbxui;

TEST(Desktop, RefusedKeysBeepAndAreNotTaken) {
    MemoryDesktop d;
    installDesktop(&d);
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Edit);
    // Digits (main row and keypad) and Backspace only.
    c.setKeyFilter(1, [](ControlId, const KeyPress& k) {
        // The rule goes by key code, not by character: 101 lies in 96 to 105 and passes, while 71
        // lies in neither range and is refused with one default beep.
        return (k.vk >= 48 && k.vk <= 57) || (k.vk >= 96 && k.vk <= 105) || k.vk == 8;
    });
    EXPECT_TRUE(c.userKey(1, {101, '5'}));
    EXPECT_FALSE(c.userKey(1, {71, 'g'}));
    EXPECT_EQ(d.beeps, std::vector<BeepKind>{BeepKind::Default});
    c.add(2, ControlKind::Edit);
    EXPECT_TRUE(c.userKey(2, {71, 'g'})); // no filter: every key is taken
    {
        // Wait cursors nest by counting, so the depth is back at 0 only after both destructors
        // have run.
        WaitCursor outer;
        WaitCursor inner;
        EXPECT_EQ(d.waitDepth, 2);
    }
    EXPECT_EQ(d.waitDepth, 0);
    installDesktop(nullptr);
}

TEST(Desktop, ProgramsStartWithoutAShell) {
    EXPECT_TRUE(startProgram({"true"}));
    EXPECT_FALSE(startProgram({"/nonexistent/viewer", "log.txt"}));
    EXPECT_FALSE(startProgram({}));
    EXPECT_FALSE(startProgram({"true; false"})); // a name, not a command line
}

TEST(Desktop, TwipsAtTheScreensDpi) {
    EXPECT_EQ(twipsToPixels(1440, 96), 96);
    // An inch has 1440 twips, so at 96 dpi a pixel is 15 twips: 10515 / 15 = 701, and back 448 *
    // 15 = 6720.
    EXPECT_EQ(twipsToPixels(10515, 96), 701);
    EXPECT_EQ(pixelsToTwips(1, 96), 15);
    EXPECT_EQ(pixelsToTwips(448, 96), 6720);
}

TEST(Desktop, SoundsGoToTheFirstPlayerOnThePathAndMissingFilesAreSilence) {
    uitest::TempDir dir;
    const std::string bin = dir.file("bin");
    std::filesystem::create_directory(bin);
    const std::string sound = dir.file("Start.wav");
    std::ofstream(sound) << "RIFF";
    auto makeProgram = [&](const char* name) {
        const std::string p = bin + "/" + name;
        std::ofstream(p) << "#!/bin/sh\n";
        std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    };
    std::vector<std::vector<std::string>> started;
    auto starter = [&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    };
    // The first entry does not exist, so the search has to pass over it to reach bin.
    const std::string path = "/nonexistent:" + bin;

    EXPECT_FALSE(playSoundFile(sound, starter, path)); // no player
    makeProgram("aplay");
    EXPECT_TRUE(playSoundFile(sound, starter, path));
    // With both players in the same folder paplay wins over aplay, and it gets no -q argument.
    makeProgram("paplay");
    EXPECT_TRUE(playSoundFile(sound, starter, path));
    EXPECT_FALSE(playSoundFile("ding.wav", starter, path)); // no such file
    EXPECT_FALSE(playSoundFile("", starter, path));
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{bin + "/aplay", "-q", sound},
                                                              {bin + "/paplay", sound}}));
    // Empty entries in the path are passed over and do not end the search.
    EXPECT_EQ(findProgram("paplay", "::" + bin), bin + "/paplay");
    EXPECT_EQ(findProgram("Start.wav", dir.file("")), std::nullopt); // not executable
}
