// Card, slot and port information exports on a text link to the emulator.
#include "api/info_exports.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <array>
#include <cstring>

namespace {

chassis_sim::ChassisConfig ChassisWithHighAttribute() {
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    config.cards.push_back({0, 4, 'F', "Eta660", 0x80000001, 0});
    return config;
}

class InfoExportsTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        StartEmulator(ChassisWithHighAttribute());
        ASSERT_EQ(Link(), 1);
    }
};

TEST_F(InfoExportsTest, PortTypesLettersAndAttributes) {
    EXPECT_EQ(HTPortType(0, 2, 0), 8);
    char letter = 0;
    EXPECT_EQ(HTPortTypeChar(&letter, 0, 2, 0), 0);
    EXPECT_EQ(letter, 'G');
    EXPECT_EQ(HTPortTypeChar(&letter, 0, 9, 0), -17);
    EXPECT_EQ(letter, 'N');
    // Attribute 32 is the top bit of the first property word, 33 the first bit of the second.
    EXPECT_EQ(HTPortAttribute(1, 0, 4, 0), 1);
    EXPECT_EQ(HTPortAttribute(32, 0, 4, 0), 1);
    EXPECT_EQ(HTPortAttribute(33, 0, 4, 0), 0);
    EXPECT_EQ(HTPortAttribute(0, 0, 4, 0), 0);
    uint32_t word = 0;
    EXPECT_EQ(HTPortProperty(&word, 0, 4, 0), 3);
    EXPECT_EQ(word, 0x80000001u);
    // The text link keeps one property word per port.
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    uint32_t words[3] = {0, 7, 7};
    EXPECT_EQ(link->PortProperties(words, 3, 0, 4, 0), 1);
    EXPECT_EQ(words[0], 0x80000001u);
    EXPECT_EQ(words[1], 7u);
    EXPECT_EQ(link->PortProperties(words, 0, 0, 4, 0), 0);
    EXPECT_EQ(link->PortProperties(words, -1, 0, 4, 0), 0);
    EXPECT_EQ(link->PortProperties(nullptr, 1, 0, 4, 0), -5);
}

TEST_F(InfoExportsTest, ModelAndTypeArraysCoverEveryHubAndSlot) {
    std::array<int32_t, 80> models{};
    ASSERT_EQ(HTCardModels(models.data()), 0);
    EXPECT_GT(models[2], 0);
    EXPECT_LE(models[20], 0); // hub 1 slot 0 holds no card
    std::array<int32_t, 320> types{};
    ASSERT_EQ(HTHubSlotPorts(types.data()), 0);
    EXPECT_EQ(types[2 * 4], 8);
    EXPECT_EQ(types[80], 0);
}

TEST_F(InfoExportsTest, CardVersionRecordIsAlwaysTwentyFourBytes) {
    std::array<uint8_t, 24> record;
    record.fill(0xAA);
    HTGetCardFWVersion(record.data(), 0, 9, 0); // no card: the read fails
    for (size_t i = 0; i < record.size(); ++i) {
        EXPECT_EQ(record[i], 0) << i;
    }
}

TEST_F(InfoExportsTest, TextLinkSlotServicesAndTables) {
    EXPECT_EQ(HTSlotReboot(0, 2), -30);
    std::array<uint8_t, 300> info{};
    EXPECT_EQ(HTSlotSharingInfo(info.data(), 0, 2), -1001);
    EXPECT_EQ(HTGetSlotUserInfo(info.data(), 0, 2), -1001);
    EXPECT_EQ(HTTcpRecordCount(28680, 0, 0, 1, 0, 2, 0), -5);
    int32_t hub = -1, slot = -1, port = -1;
    EXPECT_EQ(HTMapUserToNative(0, 2, 0, &hub, &slot, &port), 0);
    EXPECT_EQ(hub, 0);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(HTMapNativeToUser(0, 3, 0, &hub, &slot, &port), 0);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(HTMinAcceptableLength(0, 9, 0), -17);
}

} // namespace
