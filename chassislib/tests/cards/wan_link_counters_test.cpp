// The basic counters of WAN ports on the text path: the link reads the port's information
// structure (line cards) or its frame-relay link information and takes each counter word from
// a fixed offset of it.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kFrameRelaySlot = 5;
constexpr int32_t kLineCardSlot = 6;

class WanLinkCountersTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        config.cards.push_back({0, kFrameRelaySlot, 'W', "Lambda-580", 0, 0});
        config.cards.push_back({0, kLineCardSlot, 'W', "Lambda-630A", 0, 0});
        StartEmulator(config);
        ASSERT_EQ(Link(), 1);
    }
};

TEST_F(WanLinkCountersTest, CounterWordsComeFromTheInformationStructure) {
    struct Case {
        int32_t slot;
        int32_t iType, iType3, size;
        // Byte offset of the value behind each counter word; -1: the word is 0.
        std::array<int32_t, 18> offsets;
    };
    const Case cases[] = {
        {kFrameRelaySlot,
         FR_LINK_INFO,
         0,
         280,
         {36, 140, -1, 48, 40, -1, 60, -1, -1, 120, 4, -1, -1, -1, -1, 28, 16, 8}},
        {kLineCardSlot,
         WN_PORT_INFO,
         1,
         188,
         {20, 116, -1, 32, 24, -1, -1, -1, -1, 104, 8, -1, -1, -1, -1, -1, 16, 12}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> info(static_cast<size_t>(c.size));
        ASSERT_GE(HTGetStructure(c.iType, 0, c.iType3, 0, info.data(), c.size, 0, c.slot, 0), 0);
        std::array<uint32_t, 18> counters;
        counters.fill(0xFFFFFFFF);
        ASSERT_EQ(qvtbx::CurrentLink()->GetCounters(counters.data(), 0, c.slot, 0), 0) << c.slot;
        for (size_t word = 0; word < counters.size(); ++word) {
            uint32_t expected = 0;
            if (c.offsets[word] >= 0) {
                std::memcpy(&expected, info.data() + c.offsets[word], sizeof expected);
                EXPECT_NE(expected, 0u) << "slot " << c.slot << " word " << word;
            }
            EXPECT_EQ(counters[word], expected) << "slot " << c.slot << " word " << word;
        }
    }
    // The frame-relay card takes no per-port command itself: the export reads the same way.
    std::vector<uint8_t> link_info(280);
    ASSERT_GE(HTGetStructure(FR_LINK_INFO, 0, 0, 0, link_info.data(), 280, 0, kFrameRelaySlot, 0),
              0);
    HTCountStructure exported{};
    ASSERT_EQ(HTGetCounters(&exported, 0, kFrameRelaySlot, 0), 0);
    uint32_t received = 0;
    std::memcpy(&received, link_info.data() + 36, sizeof received);
    EXPECT_EQ(exported.RcvPkt, received);
}

} // namespace
