// The link partners of a processor LAN card's ports as a chassis file gives them: a port wired to
// another port or through a device under test negotiates with it, unless the file says that its
// negotiation never completes or that its partner lacks the abilities the port advertises; and
// a PHY that was never written advertises 1000 Mb/s, as a gigabit PHY does after its reset.
#include "cards/big_endian.h"
#include "chassis_config.h"
#include "tbx50_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace chassis_sim;

namespace {

// A Delta-230A in slot 4: ports 0 and 1 wired back to back, 2 and 3 through a device under
// test; port 1 never completes a negotiation, port 3's partner offers only 10 Mb/s half duplex.
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
tbx50-card 4 2026 4 00000000 00020100 0394396E Delta-230A
tbx50-card 5 2026 4 00000000 00020100 0394396E Delta-230A
wire 0 4 0  0 4 1
dut 0 4 2  0 4 3  capacity 100000
no-negotiation 0 4 1
partner 0 4 3 0021
)";

constexpr int32_t kSlot = 4;
constexpr int32_t kUnwiredSlot = 5;
constexpr uint16_t kWriteMii = 0x02A1, kReadMii = 0x06A1;
constexpr uint32_t kPhyAddress = 1;
constexpr uint16_t kControl = 0, kStatus = 1, kAdvertise = 4, kGigabitControl = 9,
                   kGigabitStatus = 10;
// Auto-negotiation restarted; 100 Mb/s full and half duplex advertised.
constexpr uint16_t kRestartNegotiation = 0x1200, kAdvertise100 = 0x0181;
constexpr uint16_t kNegotiated = 0x0020;

class ProcessorLanPartnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        config = ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        state.emplace(*config);
    }
    std::optional<ProcessorLanCardSim::Bytes> Send(const PortAddress& port, uint16_t code,
                                                   const ProcessorLanCardSim::Bytes& body) {
        bool error = false;
        auto reply = state->ProcessorLanCards().Answer(port, code, body, error);
        EXPECT_FALSE(error);
        return reply;
    }
    void Write(const PortAddress& port, uint16_t reg, uint16_t value) {
        ProcessorLanCardSim::Bytes body(6);
        PutBE32(body, 0, kPhyAddress << 16 | reg);
        PutBE16(body, 4, value);
        Send(port, kWriteMii, body);
    }
    uint16_t Read(const PortAddress& port, uint16_t reg) {
        ProcessorLanCardSim::Bytes body(4);
        PutBE32(body, 0, kPhyAddress << 16 | reg);
        const auto reply = Send(port, kReadMii, body);
        return reply ? static_cast<uint16_t>(GetBE16(*reply, 4)) : 0;
    }
    // Advertises 100 Mb/s only, restarts the negotiation and answers whether it completed.
    bool Negotiates(const PortAddress& port) {
        Write(port, kAdvertise, kAdvertise100);
        Write(port, kGigabitControl, 0);
        Write(port, kControl, kRestartNegotiation);
        return (Read(port, kStatus) & kNegotiated) != 0;
    }

    std::optional<ChassisConfig> config;
    std::optional<Tbx50State> state;
};

TEST_F(ProcessorLanPartnerTest, WiredPortsNegotiateAsTheChassisFileSays) {
    struct Case {
        int32_t slot;
        int32_t port;
        bool negotiates;
        const char* why;
    };
    const Case cases[] = {
        {kSlot, 0, true, "wired to port 1"},
        {kSlot, 2, true, "wired through the device under test"},
        {kSlot, 1, false, "its negotiation never completes"},
        {kSlot, 3, false, "its partner offers no 100 Mb/s"},
        {kUnwiredSlot, 0, false, "nothing is wired to it: the PHY reads back what was written"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Negotiates({0, c.slot, c.port}), c.negotiates)
            << "slot " << c.slot << " port " << c.port << ": " << c.why;
    }
}

TEST_F(ProcessorLanPartnerTest, AnUnwrittenPhyAdvertisesGigabitAsItsPartnerDoes) {
    constexpr uint16_t kGigabitFullAndHalf = 0x0300;
    const PortAddress wired{0, kSlot, 0};
    EXPECT_EQ(Read(wired, kGigabitControl), kGigabitFullAndHalf);
    EXPECT_EQ(Read(wired, kGigabitStatus) >> 2 & kGigabitFullAndHalf, kGigabitFullAndHalf)
        << "the partner offers 1000 Mb/s full and half duplex";
    EXPECT_NE(Read(wired, kStatus) & kNegotiated, 0) << "the reset advertisement negotiates";
    EXPECT_EQ(Read({0, kUnwiredSlot, 0}, kGigabitControl), kGigabitFullAndHalf);
    Write(wired, kGigabitControl, 0);
    EXPECT_EQ(Read(wired, kGigabitControl), 0) << "a written register reads back";
}

} // namespace
