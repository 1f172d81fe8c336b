// The chassis a journey connects to: an emulator of a chassis file on a loopback port that the
// host's connection dialog accepts (2048 to 32767), for the test's life. EmulatedChassis serves
// it in this process, its traffic in virtual time: the flow engine's clock (the program's, in
// this process) is the emulator's manual clock, which the engine's waits move on, so a run of
// seconds takes no seconds. EmulatorProgram is the emulator program as a user starts it, in a
// process of its own and in real time, for what only the program does (the card programs it
// finds beside itself). Apart from journey.h as the emulator's headers use names that Qt's
// keywords take; tests include both freely.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

namespace journey {

class EmulatedChassis {
public:
    // The chassis of the file, one of sim/chassis (for instance "flowtest.chassis"); a test
    // fails when it cannot be read or served.
    explicit EmulatedChassis(const std::string& chassisFile = "flowtest.chassis");
    ~EmulatedChassis();
    EmulatedChassis(const EmulatedChassis&) = delete;
    EmulatedChassis& operator=(const EmulatedChassis&) = delete;

    bool Started() const;
    uint16_t Port() const;
    // The chassis is lost when the port (hub, slot, port) starts sending for the n-th time (1
    // the first): the emulator stops at once, closing its listening side and every link, as a
    // chassis switched off does. Set before the program connects.
    void LoseWhenPortStarts(int32_t hub, int32_t slot, int32_t port, int32_t nth);
    // Whether the chassis was lost so.
    bool Lost() const;
    // The chassis file's path.
    static std::string ChassisPath(const std::string& chassisFile);

private:
    struct Served;
    std::unique_ptr<Served> served_;
};

// "chassis-emulator --port 0 --config FILE" of the build's program folder, the chassis file one
// of sim/chassis as for EmulatedChassis; ended (SIGTERM) when the object goes. A test fails when
// the program does not start or does not say where it listens.
class EmulatorProgram {
public:
    explicit EmulatorProgram(const std::string& chassisFile);
    ~EmulatorProgram();
    EmulatorProgram(const EmulatorProgram&) = delete;
    EmulatorProgram& operator=(const EmulatorProgram&) = delete;

    bool Started() const { return port_ != 0; }
    uint16_t Port() const { return port_; }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

} // namespace journey
