// Compiled into every test program that starts chassis emulators in-process: a test fails when
// an emulator it started ends having met commands or message codes it did not understand,
// unless the test called ExpectUnknownCommands on that emulator.
#include "chassis_emulator.h"

#include <gtest/gtest.h>

namespace {

const bool g_check_installed = [] {
    chassis_sim::ChassisEmulator::SetUnknownCommandCheck(
        [](const std::vector<chassis_sim::UnknownCommand>& unknown) {
            ADD_FAILURE() << "the chassis emulator did not understand:\n"
                          << chassis_sim::DescribeUnknownCommands(unknown)
                          << "(a test that sends these on purpose calls ExpectUnknownCommands)";
        });
    return true;
}();

} // namespace
