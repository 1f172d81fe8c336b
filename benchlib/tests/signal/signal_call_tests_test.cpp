// The three call set-up tests run through their entry point against the emulated switch
// (four "Zeta-520" ports, each port's SETUPs served at 500 a second): the capacity of pairs
// 1 -> 3 and 2 -> 4, a refusing user, the back-to-back search and the peak rate search.
#include "signal_test_support.h"

#include "api/qvtbxw32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using namespace signal_test;

class SignalCallTestsTest : public SignalChassisTest {
protected:
    std::string ChassisText() const override {
        std::string text = SignalChassisTest::ChassisText();
        for (int32_t slot = 0; slot < 4; ++slot) {
            text += "atm-switch 0 " + std::to_string(slot) + " 0 " + SwitchPort() + "\n";
        }
        return text + extraLines;
    }
    virtual std::string SwitchPort() const { return "call-rate 500"; }
    std::string extraLines;

    // The start returns the value of the link it used (the one already up).
    int32_t Start(int32_t code) {
        g_sigPosts.clear();
        const int32_t result = BKATMTestStart(code, &callbacks, config.get(), &sigParams);
        return result == QVGetLinkStatus() && result > 0 ? 1 : result;
    }
    std::string Report(const char* name) const { return bench_test::FileBytes(name); }
};

TEST_F(SignalCallTestsTest, CapacityOfTwoPairs) {
    EXPECT_EQ(Start(SIG_CALL_SETUP_CAPACITY), 1);
    EXPECT_EQ(config->iResult, 0);
    EXPECT_DOUBLE_EQ(config->Totals.dAttempted, 200);
    EXPECT_DOUBLE_EQ(config->Totals.dEstablished, 200);
    EXPECT_NEAR(config->Totals.dTimeToEstablishAll, 3.983, 1e-9);
    EXPECT_NEAR(config->Totals.dAverageLatency, 0.002, 1e-9);
    EXPECT_EQ(g_sigPosts.back().Status, 13);
    const std::string report = Report("CallSetu.000");
    EXPECT_NE(report.find("Total rate of calls established: 50.213407"), std::string::npos)
        << report;
    EXPECT_NE(report.find("        1         100           0           0"), std::string::npos)
        << report;
    EXPECT_EQ(config->SourceResults[0].ulEstablished, 100u);
    EXPECT_EQ(config->SourceResults[1].ulEstablished, 100u);
    EXPECT_EQ(Start(SIG_CALL_SETUP_CAPACITY), 1);
    EXPECT_TRUE(std::filesystem::exists("CallSetu.001"));
}

TEST_F(SignalCallTestsTest, CapacityFromTheExtendedRecord) {
    auto ex = std::make_unique<SigTestConfigEx>();
    ex->iDirection = 1;
    ex->iSrcPorts[0] = 1;
    ex->iSrcPorts[1] = 2;
    ex->iDstPorts[0] = 3;
    ex->iDstPorts[1] = 4;
    std::vector<SigPortEntry> entries(320);
    std::copy(config->PortEntries, config->PortEntries + 4, entries.begin());
    std::vector<ATMCallSetupParamsEx> calls(321);
    callbacks.ProgressEx = RecordSigPost;
    const int32_t result = BKATMTestStartEx(SIG_CALL_SETUP_CAPACITY, &callbacks, ex.get(),
                                            entries.data(), calls.data(), &sigParams);
    EXPECT_EQ(result, QVGetLinkStatus());
    EXPECT_DOUBLE_EQ(ex->Totals.dEstablished, 200);
    EXPECT_NEAR(ex->Totals.dTimeToEstablishAll, 3.983, 1e-9);
    EXPECT_EQ(ex->SourceResults[1].ulEstablished, 100u);
}

class SignalRefusingUserTest : public SignalCallTestsTest {
protected:
    void SetUp() override {
        extraLines = "refuse 0 2 0 17 0\n"; // port 3 is busy
        SignalCallTestsTest::SetUp();
    }
};

TEST_F(SignalRefusingUserTest, TheFirstFailedCallsCauseAndLocation) {
    EXPECT_EQ(Start(SIG_CALL_SETUP_CAPACITY), 1);
    const SigSourceResult& refused = config->SourceResults[0];
    EXPECT_EQ(refused.ulEstablished, 0u);
    EXPECT_EQ(refused.ulCause, 17u);
    EXPECT_EQ(refused.ulLocation, 0u);
    EXPECT_STREQ(refused.szCause, "Port 0: User Busy");
    EXPECT_STREQ(refused.szLocation, "User");
    EXPECT_EQ(config->SourceResults[1].ulEstablished, 100u);
    EXPECT_STREQ(config->SourceResults[1].szCause, "");
}

class SignalBackToBackTest : public SignalCallTestsTest {
protected:
    std::string SwitchPort() const override { return "call-rate 500 queue 40"; }
};

TEST_F(SignalBackToBackTest, SearchesTheLargestBurstEveryPortPlaces) {
    sigParams.dMinRate = 1;
    sigParams.dStartRate = 20;
    sigParams.dMaxRate = 100;
    sigParams.dResolution = 1;
    sigParams.dFactor = 0.5;
    EXPECT_EQ(Start(SIG_BACK_TO_BACK_CALL_SETUPS), 1);
    EXPECT_DOUBLE_EQ(config->Totals.dEstablished, 80) << "40 per port";
    EXPECT_EQ(config->SourceResults[0].ulEstablished, 40u);
    EXPECT_EQ(g_sigPosts.back().Status, 13);
    // the object outlives its start: a stop and a reset still reach it
    g_shown.clear();
    EXPECT_EQ(BKATMTestStop(SIG_BACK_TO_BACK_CALL_SETUPS), 0);
    EXPECT_EQ(BKATMTestReset(SIG_BACK_TO_BACK_CALL_SETUPS), 0);
    const std::vector<std::string> stopped(2, "Signaling test is already stopped or stopping.");
    EXPECT_EQ(g_shown, stopped);
    EXPECT_EQ(BKATMTestStop(SIG_CALL_SETUP_CAPACITY), 0) << "no object of that test";
    EXPECT_EQ(g_shown.size(), 2u);
}

class SignalBackToBackNonePassTest : public SignalCallTestsTest {
protected:
    void SetUp() override {
        extraLines = "refuse 0 2 0 17 0\nrefuse 0 3 0 17 0\n";
        SignalCallTestsTest::SetUp();
    }
};

TEST_F(SignalBackToBackNonePassTest, ResultsAreZeroWhenNoTrialPassed) {
    sigParams.dStartRate = 20;
    sigParams.dResolution = 1;
    sigParams.dFactor = 0.5;
    config->Totals.dEstablished = 7;
    EXPECT_EQ(Start(SIG_BACK_TO_BACK_CALL_SETUPS), 1);
    EXPECT_DOUBLE_EQ(config->Totals.dEstablished, 0);
    EXPECT_DOUBLE_EQ(config->Totals.dAttempted, 0);
    for (size_t i = 0; i < 2; ++i) { // the per-source entries are those of no trial either
        const SigSourceResult& source = config->SourceResults[i];
        EXPECT_EQ(source.ulAttempted, 0u) << i;
        EXPECT_EQ(source.ulFailed, 0u) << i;
        EXPECT_EQ(source.ulCause, 0u) << i;
        EXPECT_STREQ(source.szCause, "") << i;
    }
}

class SignalPeakRateTest : public SignalCallTestsTest {
protected:
    std::string SwitchPort() const override { return "call-rate 75.5 queue 1"; }
};

TEST_F(SignalPeakRateTest, BisectionFindsTheRateTheSwitchServes) {
    sigParams.lTrialDuration = 10;
    sigParams.dMinRate = 1;
    sigParams.dStartRate = 100;
    sigParams.dMaxRate = 400;
    sigParams.dResolution = 1;
    sigParams.dFactor = 0.5;
    EXPECT_EQ(Start(SIG_PEAK_CALL_SETUP_RATE), 1);
    EXPECT_DOUBLE_EQ(config->Totals.dEstablished, 1500);
    EXPECT_EQ(g_sigPosts.back().Status, 13);
    EXPECT_TRUE(std::filesystem::exists("PeakCall.000"));
}

} // namespace

namespace {

using namespace signal_test;

// Port 4 on a card of a third the call limit: the source that calls it forms the low group.
class SignalPeakDivisionTest : public SignalCallTestsTest {
protected:
    std::string ChassisText() const override {
        std::string text = SignalCallTestsTest::ChassisText();
        text.replace(text.find("card 0 3 S Zeta520"), 18, "card 0 3 S Zeta-490");
        return text;
    }
};

TEST_F(SignalPeakDivisionTest, TheRateIsDividedByTheCardsCallLimits) {
    sigParams.lTrialDuration = 1;
    sigParams.dMinRate = 200;
    sigParams.dStartRate = 200;
    sigParams.dMaxRate = 200;
    sigParams.dResolution = 1;
    sigParams.dFactor = 0.5;
    sigParams.ulRateDivision = 0;
    EXPECT_EQ(Start(SIG_PEAK_CALL_SETUP_RATE), 1);
    EXPECT_EQ(config->SourceResults[0].ulEstablished, 150u) << "1 -> 3: limits 300 and 300";
    EXPECT_EQ(config->SourceResults[1].ulEstablished, 50u) << "2 -> 4: limit 100";
    sigParams.ulRateDivision = 1;
    EXPECT_EQ(Start(SIG_PEAK_CALL_SETUP_RATE), 1);
    EXPECT_EQ(config->SourceResults[0].ulEstablished, 100u) << "one group: an even split";
    EXPECT_EQ(config->SourceResults[1].ulEstablished, 100u);
}

} // namespace
