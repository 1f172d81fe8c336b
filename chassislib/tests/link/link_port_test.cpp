// The link object against the emulator: its settings, time-outs and buffers, and what card
// discovery makes of the cards a chassis reports.
#include "catalogue/structure_defaults.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"
#include "test_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

using namespace link_test;

namespace {

class LinkPortTest : public EmulatorTest {
protected:
    qvtbx::LinkPort* LinkedPort() {
        EXPECT_EQ(Link(), 1);
        return qvtbx::CurrentLink();
    }
};

TEST_F(LinkPortTest, TcpLinkTimeoutsWithoutSettingsFile) {
    qvtbx::LinkPort* link = LinkedPort();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetTransmitTimeout(), 15000);
    EXPECT_EQ(link->GetReceiveTimeout(), 15000);
    EXPECT_EQ(link->GetKeepAliveInterval(), 900);
    EXPECT_EQ(link->SetTimeouts(0), 0);
    EXPECT_EQ(link->GetTransmitTimeout(), 2147483647);
    EXPECT_EQ(link->GetReceiveTimeout(), 2147483647);
    // Scaling starts from the time-outs at 9600 baud: 2000 and 12000 ms.
    link->ScaleTimeouts(2400);
    EXPECT_EQ(link->GetTransmitTimeout(), 8000);
    EXPECT_EQ(link->GetReceiveTimeout(), 48000);
    link->ScaleTimeouts(38400);
    EXPECT_EQ(link->GetTransmitTimeout(), 500);
    EXPECT_EQ(link->GetReceiveTimeout(), 3000);
}

TEST_F(LinkPortTest, SettingsFileWithoutTimeoutSectionGivesTcpDefaults) {
    const std::string directory =
        ::testing::TempDir() + "link_settings_" + std::to_string(getpid()) + "/";
    ASSERT_EQ(std::system(("mkdir -p '" + directory + "'").c_str()), 0);
    std::ofstream(directory + "BKPrgLib.INI") << "[Gigabit]\r\nDelay=250\r\n";
    setenv("TBX_SYSTEM_DIR", directory.c_str(), 1);
    qvtbx::LinkPort* link = LinkedPort();
    unsetenv("TBX_SYSTEM_DIR");
    std::system(("rm -rf '" + directory + "'").c_str());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetTransmitTimeout(), 2000);
    EXPECT_EQ(link->GetReceiveTimeout(), 15000);
    EXPECT_EQ(link->GetKeepAliveInterval(), 900);
}

TEST_F(LinkPortTest, IoBuffersAreLentOnceAndAllocatedBeyond) {
    qvtbx::LinkPort* link = LinkedPort();
    ASSERT_NE(link, nullptr);
    int32_t embedded = -1;
    char* first = link->GetIoBuffer(qvtbx::kIoBufferSize, 1, &embedded);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(embedded, 1);
    int32_t second_embedded = -1;
    char* second = link->GetIoBuffer(100, 1, &second_embedded);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second_embedded, 0); // the embedded buffer is lent out
    second[149] = 'x';             // length + 50 bytes are there
    link->ReleaseIoBuffer(second, 1, second_embedded);
    link->ReleaseIoBuffer(first, 1, embedded);
    char* large = link->GetIoBuffer(qvtbx::kIoBufferSize + 1, 0, &embedded);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(embedded, 0);
    link->ReleaseIoBuffer(large, 0, embedded);
    EXPECT_EQ(link->GetIoBuffer(10, 2, &embedded), nullptr);
}

TEST_F(LinkPortTest, DiscoveryRefinesAndCountsTheCards) {
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    config.cards = {
        {0, 0, 'G', "Omega-450", 0x100, 0x6000}, // status bits 0x2000 and 0x4000: Omega-460B
        {0, 1, 'A', "Theta-750", 0, 0x80000},    // bit 0x80000: Theta-760
        {1, 4, 'W', "Lambda-620A", 0x22, 0},     // four ports
        {2, 7, 'F', "Frobnitz", 0, 0},           // a card the table does not know
    };
    StartEmulator(config);
    qvtbx::LinkPort* link = LinkedPort();
    ASSERT_NE(link, nullptr);
    qvtbx::CardTable& cards = link->Cards();
    EXPECT_EQ(cards.CardCount(), 3);
    EXPECT_EQ(cards.GetCardModel(0, 0), 37);
    EXPECT_EQ(cards.GetCardModel(0, 1), 21);
    EXPECT_EQ(cards.GetCardModel(1, 4), 43);
    EXPECT_EQ(cards.GetCardModel(2, 7), 0);
    EXPECT_EQ(link->GetNumPorts(1, 4), 4);
    EXPECT_EQ(cards.GetPortProperty(1, 4, 3), 0x22);
    uint32_t word = 0;
    cards.PortInfo().GetPropertyWord(&word, 0, 1, 0, 0, 0);
    EXPECT_EQ(word, 0x100B0236u); // the fixed word of model 37
    EXPECT_EQ(link->PortSet()->Contains(1, 4, 3), 1);
    EXPECT_EQ(link->PortSet()->Contains(2, 7, 0), 0);
    EXPECT_EQ(link->CardsIdentified(), 1);
    EXPECT_EQ(link->GetDiscoveryState(), 2);
}

TEST_F(LinkPortTest, ControllerInLocalOperationIsNotRecognised) {
    emulator->SetStartInLocalMode(true);
    // The version probe and "ver" both meet the banner; "sr" then brings the controller to
    // remote operation, but the link stays without log-in.
    EXPECT_EQ(Link(), 0);
    EXPECT_EQ(QVGetTotalLinks(), 1);
    EXPECT_EQ(qvtbx::CurrentLink()->GetLastError(), -21);
    EXPECT_EQ(QVGetController(), 0);
    EXPECT_EQ(QVGetLinkStatus(), 0); // not logged in: the status query refuses
    EXPECT_EQ(QVUnLink(), 0);        // nothing to log out of
    EXPECT_EQ(QVGetTotalLinks(), 0);
}

TEST_F(LinkPortTest, FirmwareBelowTheSyncReleaseAsksNoSyncMode) {
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    config.firmware = "A0050611";
    StartEmulator(config);
    qvtbx::LinkPort* link = LinkedPort();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetFirmwareNumber(), 611);
    EXPECT_EQ(link->GetSyncCapability(), 0);
    EXPECT_EQ(CountReceived("GPS MODE"), 0u);
    EXPECT_EQ(QVIsSyncCapable(), 0);
}

TEST_F(LinkPortTest, DefaultsFileIsChosenPerLink) {
    qvtbx::LinkPort* link = LinkedPort();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(BKSetDefaultsFile(nullptr), -5);
    EXPECT_EQ(BKSetDefaultsFile("no-such-defaults.dft"), -36);
    const std::string sample = std::string(TBX_TEST_DATA_DIR) + "/../../catalogue/toolvane.dft";
    EXPECT_EQ(BKSetDefaultsFile(sample.c_str()), 0);
    EXPECT_TRUE(link->Defaults().HasFile());
}

} // namespace
