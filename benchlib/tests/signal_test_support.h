// Signalling tests on four emulated "Zeta-520" ports (1 to 4: hub 0, slots 0 to 3), with a
// configuration record whose port entries carry T303 400, T310 1000 and T316 12000, the
// parameter record of a test, and the progress posts and messages a run gives.
#pragma once

#include "engine_test_support.h"

#include "atm_link.h"
#include "atm_signalling.h"
#include "benchkit_atm.h"
#include "signal/sig_call_tests.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace signal_test {

using namespace engine_test;

struct Post {
    int32_t Status;
    std::string Text;
    int32_t Trial;
    int32_t Rep;
};

inline std::vector<Post> g_sigPosts;

inline int32_t RecordSigPost(TestProgressStruct* progress, void*) {
    g_sigPosts.push_back({progress->Status, progress->Text, progress->Trial, progress->Repetition});
    return 0;
}

// The statuses posted, in order.
inline std::vector<int32_t> Statuses(size_t from = 0) {
    std::vector<int32_t> codes;
    for (size_t i = from; i < g_sigPosts.size(); ++i) {
        codes.push_back(g_sigPosts[i].Status);
    }
    return codes;
}

class SignalChassisTest : public WiredChassisTest {
protected:
    std::unique_ptr<SigTestConfig> config = std::make_unique<SigTestConfig>();
    SigTestParams sigParams{};
    SigCallbacks callbacks{nullptr, RecordSigPost, ScriptedAnswer, nullptr};

    void SetUp() override {
        WiredChassisTest::SetUp();
        ASSERT_EQ(HTSlotReserve(0, 3), 0);
        g_sigPosts.clear();
        // pairs 1 -> 3 and 2 -> 4
        config->iDirection = 1;
        config->iTopology = 0;
        config->iSrcPorts[0] = 1;
        config->iSrcPorts[1] = 2;
        config->iDstPorts[0] = 3;
        config->iDstPorts[1] = 4;
        for (int16_t k = 0; k < 4; ++k) {
            SCConfigureDUT& dut = config->PortEntries[k].ConfigureDUT;
            dut.iPortID = static_cast<int16_t>(k + 1);
            dut.UNI.ulVer = 0x40;
            dut.UNI.ulTmrT303 = 400;
            dut.UNI.ulTmrT310 = 1000;
            dut.UNI.ulTmrT316 = 12000;
        }
        sigParams.uiLinkIndex = 1;
        sigParams.lTrialDuration = 1;
        sigParams.iNumberOfTrials = 1;
        sigParams.lPollInterval = 1;
        sigParams.dMinRate = 1;
        sigParams.dMaxRate = 100;
        sigParams.dStartRate = 50;
        // A run that never ends would hang the test: fail it after a long virtual while.
        InstallPump([this] {
            if (clock.NowMs() > kGiveUpMs) {
                BenchRunStatus = -100;
            }
        });
        std::snprintf(sigParams.szLogFile, sizeof sigParams.szLogFile, "%s",
                      (files / "signal.log").c_str());
    }
    std::string ChassisText() const override {
        return "controller TBX-40CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
               "card 0 0 S Zeta520 00000000\ncard 0 1 S Zeta520 00000000\n"
               "card 0 2 S Zeta520 00000000\ncard 0 3 S Zeta520 00000000\n";
    }
    void Hold(int16_t slot, const chassis_sim::AtmLinkHolds& holds) {
        chassis_sim::HoldAtmLink(emulator->State(), 0, slot, holds);
    }
    std::string LogText() const { return bench_test::FileBytes(files / "signal.log"); }
};

} // namespace signal_test
