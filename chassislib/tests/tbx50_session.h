// Fixtures for the tests that talk to an emulated TBX-50 chassis: the emulator started on a
// loopback port from the test's chassis text, and a reserving message link to it that runs on
// the test clock.
#pragma once

#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "tbx50_test_chassis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tbx50_test {

// What the emulator's traffic runs on: real time, or the fixture's `traffic_clock`.
enum class TrafficClock { kReal, kManual };

// The emulator alone, for the tests that link to it through the exported functions.
class EmulatorTest : public ::testing::Test {
protected:
    // Starts the emulator on `chassis`. Call it under ASSERT_NO_FATAL_FAILURE: a step that fails
    // ends the set-up.
    void StartEmulator(const char* chassis, TrafficClock traffic = TrafficClock::kReal);
    // Closes every exported link, then stops the emulator.
    void TearDown() override;

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    chassis_sim::ManualSimClock traffic_clock;
};

// The emulator and a message link of the test's own.
class SessionTest : public EmulatorTest {
protected:
    // Starts the emulator on `chassis` and connects the link to it, under
    // ASSERT_NO_FATAL_FAILURE as StartEmulator.
    void OpenSession(const char* chassis, TrafficClock traffic = TrafficClock::kReal);
    // Closes the link, then as EmulatorTest.
    void TearDown() override;

    // The driver the link made for the card in hub 0 at `slot`; null when it is of another class.
    template <typename Card> Card* CardAt(int32_t slot) {
        return dynamic_cast<Card*>(link->Cards().FindCard(0, slot));
    }
    // The requests the emulator received since the last call.
    std::vector<std::vector<uint8_t>> NewRequests();

    msglink_test::ManualClock clock;
    std::unique_ptr<qvtbx::MessageLinkPort> link;

private:
    size_t seen_ = 0;
};

// The session with the card messages in view: the requests addressed to a card.
class CardMessageTest : public SessionTest {
protected:
    struct Message {
        int32_t slot;
        uint16_t code;
        std::vector<uint8_t> body;
    };
    // The messages the cards received since the last call.
    std::vector<Message> Received();
    // Their codes alone.
    std::vector<uint16_t> Codes();
};

} // namespace tbx50_test
