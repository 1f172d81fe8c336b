#include "records/bench_settings_atm.h"

#include "util/bench_state.h"

namespace benchlib {
namespace {

constexpr uint16_t kDefaultLinkNumber = 1;
constexpr int32_t kDefaultTrialSeconds = 10;
constexpr int16_t kDefaultTrials = 1;
constexpr uint32_t kLeastPollInterval = 1;
constexpr int16_t kVcFrameSize = 40;

template <size_t N> std::string Field(const char (&field)[N]) {
    return BenchFieldText(field, N, kPathMax);
}

// The fields both parameter records share.
template <typename Params> std::unique_ptr<BenchSettings> CommonSettings(const Params& p) {
    auto s = std::make_unique<BenchSettings>();
    s->LinkNumber = p.uiLinkIndex != 0 ? p.uiLinkIndex : kDefaultLinkNumber;
    const int32_t seconds = p.lTrialDuration > 0 ? p.lTrialDuration : kDefaultTrialSeconds;
    s->TrialLength = static_cast<int16_t>(seconds);
    s->TrialSeconds = seconds;
    s->NumberofTrials = p.iNumberOfTrials > 0 ? p.iNumberOfTrials : kDefaultTrials;
    s->AtmWord = static_cast<int16_t>(p.uiMessageBoxes);
    s->StatusInterval =
        p.lPollInterval >= 1 ? static_cast<uint32_t>(p.lPollInterval) : kLeastPollInterval;
    s->LogPath = Field(p.szLogFile);
    s->ReportPath = Field(p.szReportFile);
    s->SparePath = Field(p.szText);
    BenchReportFileName() = s->ReportPath;
    return s;
}

} // namespace

std::unique_ptr<BenchSettings> BuildSignalSettings(const SigTestParams& p) {
    auto s = CommonSettings(p);
    BenchSignalOptions& o = s->Signal;
    o.ResetRepetitions = p.ulResetRepetitions;
    o.RateStep = p.dRateStep;
    o.Resolution = p.dResolution;
    o.MinRate = p.dMinRate;
    o.MaxRate = p.dMaxRate;
    o.StartRate = p.dStartRate;
    o.Factor = p.dFactor;
    o.SearchMode = p.ulSearchMode;
    o.CallProfile = p.ulCallProfile;
    o.RateDivision = p.ulRateDivision;
    o.RestartWaitSeconds = p.lRestartWait;
    o.IlmiRegisterWaitMs = p.ulIlmiRegisterMs;
    return s;
}

std::unique_ptr<BenchSettings> BuildVcSettings(const VcTestParams& p) {
    auto s = CommonSettings(p);
    s->StopOnError = 0;
    s->FrameSize = kVcFrameSize;
    BenchVcOptions& o = s->Vc;
    o.ResetRepetitions = p.ulResetRepetitions;
    o.ConnectionsPerPort = p.uiConnectionsPerPort;
    o.ErrorConnection = p.iErrorConnection;
    o.ErrorType = p.ulErrorType;
    o.Encapsulation = p.ucEncapsulation;
    o.RateClass = p.ucRateClass;
    o.TotalPcr = p.ulTotalPcr;
    return s;
}

} // namespace benchlib
