// The ATM virtual-connection tests on two emulated ports (1 and 2: hub 0, slots 0 and 1) of a
// card model a test chooses, cross-connected by the switch for their permanent connections;
// pair 1 -> 2 forward, ten-second trials, the report and ".log" in the test's own folder (the
// current directory while the test runs).
#pragma once

#include "signal_test_support.h"

#include "signal/vc_wire.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace vc_test {

using namespace signal_test;

class VcChassisTest : public SignalChassisTest {
protected:
    VcTestParams vcParams{};

    void SetUp() override {
        SignalChassisTest::SetUp();
        config->iSrcPorts[1] = 0;
        config->iDstPorts[0] = 2;
        config->iDstPorts[1] = 0;
        vcParams.uiLinkIndex = 1;
        vcParams.lTrialDuration = 10;
        vcParams.iNumberOfTrials = 1;
        vcParams.lPollInterval = 1;
        vcParams.uiConnectionsPerPort = 4;
        kept_ = std::filesystem::current_path();
        std::filesystem::current_path(files.path());
    }
    void TearDown() override {
        std::filesystem::current_path(kept_);
        SignalChassisTest::TearDown();
    }
    // The discovery identification of both cards ("Zeta-520S" reads as the "Zeta-520C").
    virtual std::string Model() const { return "Zeta-520S"; }
    std::string ChassisText() const override {
        return "controller TBX-40CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
               "card 0 0 S " +
               Model() + " 00000000\ncard 0 1 S " + Model() +
               " 00000000\ncard 0 2 S Zeta520 00000000\ncard 0 3 S Zeta520 00000000\n"
               "atm-pvc 0 0 0 0 1 0\n";
    }
    int32_t RunPvc() { return BKATMVCTestStart(SIG_PVC_LOAD, &callbacks, config.get(), &vcParams); }
    std::string File(const std::string& name) const { return bench_test::FileBytes(files / name); }
    // Per-connection result c of the record: frames sent, received, triggered.
    benchlib::VcConnectionResult Result(size_t c) const {
        benchlib::VcConnectionResult view{};
        std::memcpy(&view, config->VcResults + 16 * c, sizeof view);
        return view;
    }

private:
    std::filesystem::path kept_;
};

} // namespace vc_test
