// The whole script of the demo set-up, and the driver's path through the dialogs.
#include "ksc_export_fixture.h"
#include "tbx/settings/app_settings.h"
#include "test_paths.h"

#include <filesystem>

namespace wickmere_test {
namespace {

// Exports the two-port demo set-up and compares the script byte for byte with the stored one that
// this function reads; SetUp writes a connection to the application profile and adds a second test
// to the fixture's choice before the export runs.
std::string Golden() {
    std::ifstream in(KSC_UDP_PAIR_SCRIPT, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class KscDemo : public KscExportTest {
protected:
    void SetUp() override {
        KscExportTest::SetUp();
        tbx::settings::AppProfile profile("rillwy");
        profile.writeInt("GENERAL", "NumConnections", 1);
        profile.writeString("GENERAL", "Section0", "CONNECTION_0");
        profile.writeString("CONNECTION_0", "ComOrIP", "127.0.0.1");
        profile.writeInt("CONNECTION_0", "Check", 1);
        profile.writeInt("CONNECTION_0", "Serial", 0);
        // Joins the FRAME_LOSS that the base fixture puts in slot 2.
        dialogs_.chosen[4] = "LATENCY";
    }
};

TEST_F(KscDemo, TheDemoSetUpGivesTheWholeScript) {
    Demo();
    Export();
    // With KSC_PRINT set, the script goes to the output whether or not the comparison holds.
    if (std::getenv("KSC_PRINT") != nullptr)
        std::cout << Script();
    EXPECT_EQ(Script(), Golden());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"File Saved " + dialogs_.path}));
    EXPECT_EQ(host_.boxes.back().second, 64); // information icon
}

} // namespace
} // namespace wickmere_test
