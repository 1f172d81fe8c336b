// The runs of a TBX-50 controller's port group: the group's own start and stop messages, the
// synchronised start and stop that the controller, as the in/out master of its chassis set, takes
// for its group, and the timed runs its GPS clock carries out on the traffic's clock.
#include "chassis_emulator.h"
#include "sim_test_support.h"
#include "tbx50_controller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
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
constexpr uint16_t kGpsText = 0x860A;
constexpr uint16_t kTimedActionPending = 0x8610;
constexpr int64_t kSecondNs = 1000000000;

class Tbx50GroupRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        std::optional<ChassisConfig> config = ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<ChassisEmulator>(std::move(*config));
        session = std::make_unique<Tbx50Session>(emulator->Tbx50());
    }

    // The controller's whole reply to the message: the head, then the data.
    Bytes Reply(uint16_t code, const Bytes& data = {}) {
        const Bytes request =
            sim_test::HostRequest(sim_test::kToController, 0, 0, code, ++id_, data);
        return session->Receive(request.data(), request.size());
    }
    // The error flag of the controller's reply to the message.
    uint8_t Send(uint16_t code, const Bytes& data = {}) {
        const Bytes reply = Reply(code, data);
        EXPECT_GE(reply.size(), 34u) << std::hex << code;
        return reply.size() >= 34u ? reply[23] : 0xFF;
    }
    std::string GpsText(const std::string& text) {
        const Bytes reply = Reply(kGpsText, Bytes(text.begin(), text.end()));
        return reply.size() > 34u ? std::string(reply.begin() + 34, reply.end()) : std::string();
    }
    // The controller's GPS date and time as UTC seconds.
    int64_t GpsNow() {
        std::tm when{};
        EXPECT_EQ(std::sscanf(GpsText("DATE").c_str(), "%d/%d/%d", &when.tm_mon, &when.tm_mday,
                              &when.tm_year),
                  3);
        EXPECT_EQ(std::sscanf(GpsText("TIME").c_str(), "%d:%d:%d", &when.tm_hour, &when.tm_min,
                              &when.tm_sec),
                  3);
        when.tm_mon -= 1;
        when.tm_year -= 1900;
        return timegm(&when);
    }
    // Arms a timed action of the group ("START", "STEP" or "STOP") for the UTC seconds.
    void Arm(const std::string& action, int64_t utc) {
        const auto seconds = static_cast<std::time_t>(utc);
        std::tm when{};
        gmtime_r(&seconds, &when);
        char text[64];
        std::snprintf(text, sizeof text, "SYNC %s %02d/%02d/%04d %02d:%02d:%02d\r\n",
                      action.c_str(), when.tm_mon + 1, when.tm_mday, when.tm_year + 1900,
                      when.tm_hour, when.tm_min, when.tm_sec);
        GpsText(text);
    }
    // The first word of the pending flag's reply: 1 while an armed action waits for its time.
    uint32_t Pending() {
        const Bytes reply = Reply(kTimedActionPending);
        EXPECT_GE(reply.size(), 38u);
        return reply.size() >= 38u ? uint32_t{reply[34]} << 24 | uint32_t{reply[35]} << 16 |
                                         uint32_t{reply[36]} << 8 | reply[37]
                                   : 0xFFFFFFFF;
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

TEST_F(Tbx50GroupRunsTest, TheGpsClockRunsTheGroupAtTheArmedTimeOnTheTrafficsClock) {
    ManualSimClock clock;
    emulator->Traffic().SetClock(&clock);
    ASSERT_EQ(Send(kGroupMembers, {0, 1, 0, 2, 0, 1}), 0);
    const int64_t now = GpsNow();
    clock.Advance(kSecondNs);
    EXPECT_EQ(GpsNow(), now + 1) << "the GPS clock runs on the traffic's clock";

    Arm("START", now + 11);
    EXPECT_EQ(Pending(), 1u);
    EXPECT_FALSE(Running(2, 0));
    clock.Advance(9 * kSecondNs); // one second before the time
    EXPECT_EQ(Pending(), 1u);
    EXPECT_FALSE(Running(2, 0));
    clock.Advance(kSecondNs);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_TRUE(Running(2, 0));
    EXPECT_FALSE(Running(2, 1)) << "not a member";

    // A stop armed anew takes the place of the one armed before it.
    Arm("STOP", now + 12);
    Arm("STOP", now + 14);
    clock.Advance(2 * kSecondNs);
    EXPECT_EQ(Pending(), 1u);
    EXPECT_TRUE(Running(2, 0));
    clock.Advance(kSecondNs);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_FALSE(Running(2, 0));
    emulator->Traffic().SetClock(nullptr);
}

} // namespace
