// The signalling variant of the settings record, and the per-source results a run keeps: texts
// that follow their codes, whole entries kept and restored.
#include "signal_test_support.h"

#include "records/bench_settings_atm.h"
#include "signal/sig_values.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace signal_test;

class SignalSettingsTest : public bench_test::LibraryTest {};

TEST_F(SignalSettingsTest, CorrectionsAndTextsAsGiven) {
    SigTestParams p{};
    p.lTrialDuration = -5;
    p.iNumberOfTrials = 0;
    p.lPollInterval = 0;
    p.uiMessageBoxes = 1;
    p.dMinRate = 1;
    p.dMaxRate = 400;
    p.dStartRate = 100;
    p.lRestartWait = 3;
    p.ulIlmiRegisterMs = 250;
    std::strcpy(p.szLogFile, "~/run.log");
    std::strcpy(p.szReportFile, "report one.txt");
    auto s = BuildSignalSettings(p);
    EXPECT_EQ(s->LinkNumber, 1);
    EXPECT_EQ(s->TrialLength, 10);
    EXPECT_EQ(s->TrialSeconds, 10);
    EXPECT_EQ(s->NumberofTrials, 1);
    EXPECT_EQ(s->StatusInterval, 1u);
    EXPECT_EQ(s->AtmWord, 1);
    EXPECT_EQ(s->LogPath, "~/run.log") << "no path rule";
    EXPECT_EQ(s->ReportPath, "report one.txt");
    EXPECT_EQ(BenchReportFileName(), "report one.txt");
    EXPECT_DOUBLE_EQ(s->Signal.MaxRate, 400);
    EXPECT_EQ(s->Signal.RestartWaitSeconds, 3);
    EXPECT_EQ(s->Signal.IlmiRegisterWaitMs, 250u);
    p.uiLinkIndex = 2;
    p.lTrialDuration = 60;
    p.iNumberOfTrials = 3;
    p.lPollInterval = 5;
    s = BuildSignalSettings(p);
    EXPECT_EQ(s->LinkNumber, 2);
    EXPECT_EQ(s->TrialSeconds, 60);
    EXPECT_EQ(s->NumberofTrials, 3);
    EXPECT_EQ(s->StatusInterval, 5u);
}

TEST_F(SignalSettingsTest, VirtualConnectionVariant) {
    VcTestParams p{};
    p.iNumberOfTrials = 2;
    p.lPollInterval = -1;
    p.uiConnectionsPerPort = 512;
    p.iErrorConnection = 3;
    p.ulErrorType = 1;
    p.ucEncapsulation = 3;
    p.ucRateClass = 2;
    p.ulTotalPcr = 353207;
    std::strcpy(p.szReportFile, "vc.txt");
    const auto s = BuildVcSettings(p);
    EXPECT_EQ(s->LinkNumber, 1);
    EXPECT_EQ(s->TrialSeconds, 10);
    EXPECT_EQ(s->NumberofTrials, 2);
    EXPECT_EQ(s->StatusInterval, 1u);
    EXPECT_EQ(s->StopOnError, 0u);
    EXPECT_EQ(s->FrameSize, 40);
    EXPECT_EQ(s->Vc.ConnectionsPerPort, 512);
    EXPECT_EQ(s->Vc.ErrorConnection, 3);
    EXPECT_EQ(s->Vc.ErrorType, 1u);
    EXPECT_EQ(s->Vc.Encapsulation, 3);
    EXPECT_EQ(s->Vc.RateClass, 2);
    EXPECT_EQ(s->Vc.TotalPcr, 353207u);
    EXPECT_EQ(BenchReportFileName(), "vc.txt");
}

class ResultsTest : public BenchSignalTestEngine {
public:
    using BenchSignalTestEngine::BenchSignalTestEngine;
    SigRecordView& Record() { return record_; }
};

class SignalResultsTest : public SignalChassisTest {};

TEST_F(SignalResultsTest, TextsFollowTheirCodesAndWholeEntriesAreKept) {
    auto sig = std::make_unique<ResultsTest>(callbacks, *config, sigParams);
    ASSERT_TRUE(sig->Built());
    SigSourceResult& entry = config->SourceResults[0];
    entry.ulCause = 47;
    std::strcpy(entry.szCause, "Port 0: Resource Unavailable");
    std::strcpy(entry.szLocation, "User");
    SigConnSummary& summary = sig->Summaries()[0];
    summary.ulCallsAttempted = 100;
    summary.ulCallsEstablished = 100;
    summary.ulFirstFailedIndex = kSigNoFailedCall;
    BenchSigDoubleToU64(39830000, summary.TimeToEstablishAll);
    ASSERT_EQ(sig->ReadFailedConnections(0), 1);
    EXPECT_EQ(entry.ulCause, 0u);
    EXPECT_STREQ(entry.szCause, "") << "no failed call: no text";
    EXPECT_STREQ(entry.szLocation, "");
    EXPECT_NEAR(entry.dRate, 100 / 3.983, 1e-9);

    BenchSigResultStore store;
    std::strcpy(entry.szCause, "Port 0: User Busy");
    entry.ulCause = 17;
    config->Totals.dEstablished = 200;
    store.Keep(sig->Record(), 2);
    config->SourceResults[0] = SigSourceResult{};
    config->Totals = SigRunTotals{};
    store.Restore(sig->Record(), 2);
    EXPECT_EQ(entry.ulCause, 17u);
    EXPECT_STREQ(entry.szCause, "Port 0: User Busy");
    EXPECT_DOUBLE_EQ(config->Totals.dEstablished, 200);
    EXPECT_EQ(config->iResult, 0) << "the result word is not part of the kept block";
}

} // namespace
