// The frame of the gigabit card tests on a text link: an emulated chassis from a description,
// a link to it, and no pauses between the structures the cards send (put back afterwards).
#pragma once

#include "catalogue/library_settings.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace gigabit_test {

class GigabitEmulatorTest : public link_test::EmulatorTest {
protected:
    void StartChassis(const char* description) {
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(description, error);
        ASSERT_TRUE(config) << error;
        StartEmulator(*config);
        ASSERT_GT(Link(), 0);
        saved_pacing = qvtbx::CurrentGigabitPacing();
        qvtbx::SetGigabitPacing({0, 30000});
    }
    void TearDown() override {
        qvtbx::SetGigabitPacing(saved_pacing);
        EmulatorTest::TearDown();
    }

    qvtbx::GigabitPacing saved_pacing{};
};

} // namespace gigabit_test
