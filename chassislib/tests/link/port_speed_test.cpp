// Port speed set-up and verification through the PHY registers of the emulator's 10/100 port.
#include "api/error_exports.h"
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "link/link_port.h"
#include "link/port_speed.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kHub = 0, kSlot = 4, kPort = 0;

chassis_sim::ChassisConfig ChassisWithMiiPort() {
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    config.cards.push_back({0, kSlot, 'F', "Eta660", 0x113, 0});
    return config;
}

ETHLink Record(int32_t speed, int32_t duplex, int32_t mode, int32_t decision = 0) {
    ETHLink link{};
    link.iSpeed = static_cast<int16_t>(speed);
    link.iDuplex = static_cast<int16_t>(duplex);
    link.iMode = static_cast<int16_t>(mode);
    link.iTimeout = 3;
    link.iRetryDecision = static_cast<int16_t>(decision);
    return link;
}

class PortSpeedTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        StartEmulator(ChassisWithMiiPort());
        qvtbx::SetLinkClock(&idle_clock_);
        ASSERT_EQ(Link(), 1);
    }
    link_test::TestThreadAdvancingClock idle_clock_;
    int32_t Init(ETHLink link) {
        return HTSetStructure(ETH_LINK_INIT, 0, 0, 0, &link, sizeof link, kHub, kSlot, kPort);
    }
    int32_t Verify(ETHLink link) {
        return HTSetStructure(ETH_LINK_VERIFY, 0, 0, 0, &link, sizeof link, kHub, kSlot, kPort);
    }
    uint16_t Register(int32_t reg) {
        uint16_t value = 0;
        EXPECT_EQ(HTReadMII(kPort, reg, &value, kHub, kSlot, kPort), 0);
        return value;
    }
};

TEST_F(PortSpeedTest, ConfigurationWritesTheControlWordAndVerifies) {
    struct Case {
        int16_t speed, duplex, mode;
        uint16_t control;
    };
    const Case cases[] = {
        {8, 0, AN_DISABLE_AUTONEGOTIATION, 0x2100},
        {2, 1, AN_DISABLE_AUTONEGOTIATION, 0x0000},
        {2, 1, AN_FORCE_AUTONEGOTIATION, 0x1000}, // 0x1200; the restart bit clears itself
        {8, 0, AN_FORCE_AUTONEGOTIATION, 0x3100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_EQ(HTWriteMII(kPort, 0, 0, kHub, kSlot, kPort), 0);
        EXPECT_EQ(Init(Record(c.speed, c.duplex, c.mode)), 0);
        EXPECT_EQ(Register(0), c.control);
        EXPECT_EQ(Verify(Record(c.speed, c.duplex, c.mode)), 0);
    }
    EXPECT_EQ(CountReceived("AH MIW 0 4 0 0 0 1200"), 1u);
    int32_t speed = 0, duplex = 0;
    EXPECT_EQ(qvtbx::CurrentLink()->GetPortSpeedConfig(&speed, &duplex, kHub, kSlot, kPort), 0);
    EXPECT_EQ(speed, 8);
    EXPECT_EQ(duplex, 0);
}

TEST_F(PortSpeedTest, PartnerWithoutTheAbilityFailsWithTheMiiCodes) {
    ASSERT_EQ(HTWriteMII(kPort, 5, 0x0021, kHub, kSlot, kPort), 0); // 10 Mb/s half only
    EXPECT_EQ(Init(Record(8, 0, AN_FORCE_AUTONEGOTIATION)), 0);
    EXPECT_EQ(Verify(Record(8, 0, AN_FORCE_AUTONEGOTIATION)), AN_LINK_NOT_NEGOTIATED);
    // Forced to 100 Mb/s, the port runs at it; a record that says otherwise is not verified.
    EXPECT_EQ(Init(Record(8, 0, AN_DISABLE_AUTONEGOTIATION)), 0);
    EXPECT_EQ(Verify(Record(2, 1, AN_REGISTERS_UNTOUCHED)), AN_SETTINGS_NOT_VERIFIED);
    EXPECT_EQ(Verify(Record(2, 1, AN_REGISTERS_UNTOUCHED, 2)), 0);
    // A partner that cannot negotiate.
    ASSERT_EQ(HTWriteMII(kPort, 6, 0, kHub, kSlot, kPort), 0);
    EXPECT_EQ(Init(Record(8, 0, AN_FORCE_AUTONEGOTIATION)), AN_LINK_PARTNER_INCAPABLE);
    // A PHY without extended capability: ignored (decision 2) the registers are written.
    ASSERT_EQ(HTWriteMII(kPort, 1, 0x7828, kHub, kSlot, kPort), 0);
    EXPECT_EQ(Init(Record(2, 0, AN_FORCE_AUTONEGOTIATION)), AN_NO_EXTENDED_CAPABILITY);
    EXPECT_EQ(Init(Record(2, 0, AN_FORCE_AUTONEGOTIATION, 2)), 0);
    EXPECT_EQ(Register(4) & 0x05E0, 0x0040);
}

TEST_F(PortSpeedTest, BadRecordsAndUntouchedRegisters) {
    EXPECT_EQ(Init(Record(100, 0, AN_DISABLE_AUTONEGOTIATION)), -5);
    const size_t before = emulator->ReceivedLines().size();
    EXPECT_EQ(Init(Record(8, 0, AN_REGISTERS_UNTOUCHED)), 0);
    EXPECT_EQ(emulator->ReceivedLines().size(), before);
    // A port without an MII PHY is not configurable here.
    ETHLink link = Record(8, 0, AN_DISABLE_AUTONEGOTIATION);
    EXPECT_EQ(qvtbx::CurrentLink()->ConfigurePortSpeed(&link, 0, 0, 0), -13);
}

// The error callback of decision 3: answers what the test set and notes what it was asked.
struct AskedDecision {
    int32_t code;
    std::string text;
};
int32_t g_answer = 0;
std::vector<AskedDecision> g_asked;
int32_t AnswerDecision(int32_t code, const char* text) {
    g_asked.push_back({code, text});
    return g_answer;
}

TEST_F(PortSpeedTest, DecisionThreeTakesTheErrorCallbacksAnswer) {
    ASSERT_EQ(HTWriteMII(kPort, 1, 0x7828, kHub, kSlot, kPort), 0); // no extended capability
    ASSERT_EQ(Init(Record(8, 0, AN_DISABLE_AUTONEGOTIATION)), 0);   // the port runs 100/full
    struct Case {
        int32_t answer;
        int32_t init;   // configuring with the capability missing
        int32_t verify; // verifying 10/half against the forced 100/full
    };
    constexpr Case kCases[] = {
        {0, AN_NO_EXTENDED_CAPABILITY, AN_SETTINGS_NOT_VERIFIED}, // the default: fail
        {1, AN_NO_EXTENDED_CAPABILITY, AN_SETTINGS_NOT_VERIFIED}, // retry: misses again
        {2, 0, 0},                                                // ignore
        {7, AN_NO_EXTENDED_CAPABILITY, AN_SETTINGS_NOT_VERIFIED}, // any other answer fails
    };
    ASSERT_EQ(BKSetErrorCallback(AnswerDecision), 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answer);
        g_answer = c.answer;
        g_asked.clear();
        ASSERT_EQ(HTWriteMII(kPort, 4, 0, kHub, kSlot, kPort), 0);
        EXPECT_EQ(Init(Record(2, 0, AN_FORCE_AUTONEGOTIATION, 3)), c.init);
        // Asked once: a retried step that fails again gives the code without asking.
        ASSERT_EQ(g_asked.size(), 1u);
        EXPECT_EQ(g_asked[0].code, AN_NO_EXTENDED_CAPABILITY);
        EXPECT_EQ(g_asked[0].text, "MII extended capability not supported");
        // Only an ignored miss goes on to advertise 10 Mb/s full duplex.
        EXPECT_EQ(Register(4) & 0x05E0, c.init == 0 ? 0x0040 : 0);
        ASSERT_EQ(HTWriteMII(kPort, 0, 0x2100, kHub, kSlot, kPort), 0);
        // Speed and duplex both differ: each is a decision of its own, so an ignored speed
        // asks again for the duplex.
        g_asked.clear();
        EXPECT_EQ(Verify(Record(2, 1, AN_REGISTERS_UNTOUCHED, 3)), c.verify);
        ASSERT_EQ(g_asked.size(), c.answer == 2 ? 2u : 1u);
        for (const AskedDecision& asked : g_asked) {
            EXPECT_EQ(asked.code, AN_SETTINGS_NOT_VERIFIED);
        }
        // Only the duplex differs: one decision.
        g_asked.clear();
        EXPECT_EQ(Verify(Record(8, 1, AN_REGISTERS_UNTOUCHED, 3)), c.verify);
        EXPECT_EQ(g_asked.size(), 1u);
    }
    // Without a callback decision 3 fails.
    ASSERT_EQ(BKSetErrorCallback(nullptr), 0);
    EXPECT_EQ(Init(Record(2, 0, AN_FORCE_AUTONEGOTIATION, 3)), AN_NO_EXTENDED_CAPABILITY);
}

TEST(MiiErrorText, IsCutToTheBufferAndAlwaysTerminated) {
    char text[10] = {'x'};
    qvtbx::GetMIIErrorText(AN_LINK_PARTNER_INCAPABLE, text, sizeof text);
    EXPECT_STREQ(text, "Link part");
    qvtbx::GetMIIErrorText(-1, text, sizeof text);
    EXPECT_STREQ(text, "");
    qvtbx::GetMIIErrorText(AN_LINK_NOT_NEGOTIATED, text, 0);
    EXPECT_STREQ(text, "");
}

} // namespace
