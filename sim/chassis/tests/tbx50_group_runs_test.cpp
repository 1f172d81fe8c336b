// The runs of a TBX-50 controller's port group: the group's own start and stop messages and the
// synchronised start and stop that the controller, as the in/out master of its chassis set, takes
// for its group.
#include "chassis_emulator.h"
#include "sim_test_support.h"
#include "tbx50_controller.h"

#include <gtest/gtest.h>

#include <string>

using namespace chassis_sim;

namespace {

constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
tbx50-card 2 2011 2 00000000 00000100 00BC614E Delta-360A
tbx50-card 5 2011 2 00000000 00000100 00BC614E Delta-360A
wire 0 2 0  0 5 0
)";

constexpr uint16_t kGroupMembers = 0x8601;

class Tbx50GroupRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        std::optional<ChassisConfig> config = ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<ChassisEmulator>(std::move(*config));
        session = std::make_unique<Tbx50Session>(emulator->Tbx50());
    }

    // The error flag of the controller's reply to the message.
    uint8_t Send(uint16_t code, const Bytes& data = {}) {
        const Bytes request =
            sim_test::HostRequest(sim_test::kToController, 0, 0, code, ++id_, data);
        const Bytes reply = session->Receive(request.data(), request.size());
        EXPECT_GE(reply.size(), 34u) << std::hex << code;
        return reply.size() >= 34u ? reply[23] : 0xFF;
    }
    bool Running(int32_t slot, int32_t port) {
        return emulator->Traffic().IsRunning(PortAddress{0, slot, port});
    }

    std::unique_ptr<ChassisEmulator> emulator;
    std::unique_ptr<Tbx50Session> session;

private:
    uint16_t id_ = 0;
};

TEST_F(Tbx50GroupRunsTest, GroupAndSynchronisedRunsStartAndStopTheGroupsPorts) {
    // The group: ports 0 and 1 of slot 2 (a count, then slot and port mask per entry).
    ASSERT_EQ(Send(kGroupMembers, {0, 1, 0, 2, 0, 3}), 0);
    struct Case {
        uint16_t code;
        bool running;
    };
    const Case cases[] = {
        {0x8607, true},                                   // synchronised start
        {0x8608, false},                                  // synchronised stop
        {0x8604, true},                                   // group start
        {0x8608, false}, {0x8607, true}, {0x8605, false}, // group stop
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Send(c.code), 0) << std::hex << c.code;
        EXPECT_EQ(Running(2, 0), c.running) << std::hex << c.code;
        EXPECT_EQ(Running(2, 1), c.running) << std::hex << c.code;
        EXPECT_FALSE(Running(5, 0)) << "not a member";
    }
}

} // namespace
