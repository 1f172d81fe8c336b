// Gaps of a fast Ethernet port on the text link: every form but the plain gap in bit times
// reads the port's MII address first and stops at its failure.
#include "api/port_exports.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Slot 0 of the default chassis holds a fast Ethernet card.
class FastEthernetGapTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        ASSERT_GT(Link(), 0);
        seen = emulator->ReceivedLines().size();
    }
    std::vector<std::string> NewLines() {
        const std::vector<std::string> lines = emulator->ReceivedLines();
        std::vector<std::string> fresh(lines.begin() + static_cast<ptrdiff_t>(seen), lines.end());
        seen = lines.size();
        return fresh;
    }

    size_t seen = 0;
};

struct GapCase {
    const char* name;
    std::function<int32_t()> call;
    bool reads_mii;
    const char* gap_command; // the line that carries the gap starts with it
};

const GapCase kGapCases[] = {
    {"gap in bit times", [] { return HTGap(96, 0, 0, 0); }, false, "AH GAP 0 0 0 "},
    {"gap and scale", [] { return HTGapAndScale(2, 2, 0, 0, 0); }, true, "AH GAP 0 0 0 "},
    {"burst gap", [] { return HTBurstGap(96, 0, 0, 0); }, true, "AH IBG 0 0 0 "},
    {"burst gap and scale", [] { return HTBurstGapAndScale(5, 2, 0, 0, 0); }, true,
     "AH IBG 0 0 0 "},
};

TEST_F(FastEthernetGapTest, ScaledAndBurstGapsReadTheMiiAddressFirst) {
    for (const GapCase& c : kGapCases) {
        EXPECT_EQ(c.call(), 0) << c.name;
        const std::vector<std::string> lines = NewLines();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.front() == "AH MIF 0 0 0", c.reads_mii) << c.name << ": " << lines.front();
        EXPECT_EQ(lines.back().rfind(c.gap_command, 0), 0u) << c.name << ": " << lines.back();
    }
}

TEST_F(FastEthernetGapTest, AFlaggedMiiAddressStopsTheGapBeforeItIsSent) {
    // The controller reports an error flag with the port's MII address.
    emulator->SetReply("MIF", "mif 0 0 0 0 1 0\r\n>>");
    for (const GapCase& c : kGapCases) {
        if (!c.reads_mii) {
            continue;
        }
        EXPECT_EQ(c.call(), -20) << c.name;
        EXPECT_EQ(NewLines(), std::vector<std::string>{"AH MIF 0 0 0"}) << c.name;
    }
}

} // namespace
