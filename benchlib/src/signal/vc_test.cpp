// The VC tests' parameters, tear-down, start and stop, line set-up, line checks and error
// injection.
#include "signal/vc_test.h"

#include "records/bench_settings_atm.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"

#include <algorithm>
#include <cstring>

namespace benchlib {

namespace {

constexpr uint32_t kFlagsSkipSetup = 0x60000000;
constexpr int16_t kEverySource = 3;

constexpr int32_t kSonetDown = -115;
constexpr int32_t kDs1E1Down = -121;
constexpr int32_t kDs3E3Down = -122;

constexpr int32_t kSonetReads = 5;
constexpr int64_t kReadIntervalMs = 1000;

constexpr std::string_view kDs1E1Models[] = {"Zeta-470", "Zeta-480"};
constexpr std::string_view kDs3E3Models[] = {"Zeta-500", "Zeta-500B", "Zeta-510", "Zeta-510B"};
// SONET models that keep their own name as the interface type; the others read "Zeta-530".
constexpr std::string_view kNamedSonetModels[] = {"Zeta-490", "Zeta-520"};
constexpr std::string_view kErrorInjectingModel = "Zeta-530";
constexpr std::string_view kOtherSonetText = "Zeta-530";

constexpr const char* kDs1E1DownFormat = "(%d, %d, %d): DS1/E1 Line state down!";
constexpr const char* kDs3E3DownFormat = "(%d, %d, %d): DS3/E3 Line state down!";
constexpr const char* kSonetNotUpFormat = "SONET state is not established on Port# %d!";
constexpr const char* kSonetDownFormat = "(%d, %d, %d): SONET state not established!";
constexpr std::string_view kSonetLogLine = "SONET not established";

constexpr std::string_view kErrorTexts[] = {"No Errors Injected", "CRC-32 Error", "Length Error"};

template <size_t N> bool IsOneOf(std::string_view model, const std::string_view (&models)[N]) {
    return std::find(std::begin(models), std::end(models), model) != std::end(models);
}

const SigTestParams& NoEngineParams() {
    static const SigTestParams zero{};
    return zero;
}

// Line information records: the line state in the first 16-bit word (0: up).
template <size_t N> struct LineInfo {
    uint16_t uiState;
    std::array<uint8_t, N - 2> Rest;
};

} // namespace

BenchVcTest::BenchVcTest(const SigCallbacks& callbacks, SigTestConfig& config,
                         const VcTestParams& params)
    : BenchSignalTestEngine(callbacks, config, NoEngineParams()), config_record_(config) {
    settings_ = BuildVcSettings(params);
    settings_->Signal.ResetRepetitions = settings_->Vc.ResetRepetitions;
    options_.MessageBoxes = settings_->AtmWord != 0;
    LoadRunLimits();
    const BenchVcOptions& vc = settings_->Vc;
    connectionCount_ = vc.ConnectionsPerPort;
    errorConnection_ = vc.ErrorConnection;
    errorType_ = vc.ErrorType;
    errorText_ = errorType_ < std::size(kErrorTexts) ? kErrorTexts[errorType_] : "";
}

size_t BenchVcTest::ReportedSources() const {
    const size_t sources = plan_.Sources.size();
    return record_.Direction == kEverySource ? sources : std::min<size_t>(sources, 1);
}

size_t BenchVcTest::TxEntry(size_t source) const {
    // A source transmits from its own hub and slot.
    return static_cast<size_t>(plan_.Sources[source].Port - 1);
}

size_t BenchVcTest::RxEntry(size_t source) const {
    const std::vector<int16_t>& destinations = plan_.Sources[source].Destinations;
    return destinations.empty() ? TxEntry(source) : static_cast<size_t>(destinations.back() - 1);
}

void BenchVcTest::GroupTransmission() {
    if (record_.Direction == kEverySource) {
        GroupAllPorts();
    } else {
        GroupSourcePorts();
    }
}

uint32_t BenchVcTest::FrameFlags(size_t entry, uint32_t connection) const {
    if (entry >= kVcPorts || models_[entry] != kErrorInjectingModel) {
        return 0;
    }
    if (errorConnection_ == 0) {
        return errorType_;
    }
    if (errorConnection_ > 0 && (errorType_ == kVcCrcError || errorType_ == kVcLengthError)) {
        return connection == static_cast<uint32_t>(errorConnection_ - 1) ? errorType_ : 0;
    }
    return 0;
}

bool BenchVcTest::ReadCapability(size_t entry, VcCardCapabilities& capability) {
    capability = {};
    const int32_t code =
        Call(__LINE__,
             "HTGetStructure( ATM_CARD_CAPABILITY, 0, 0, 0, (void *)pAtmCap, "
             "sizeof(ATMCardCapabilities), i/MAX_SLOTS, i%MAX_SLOTS, 0)",
             [&] {
                 return HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, &capability, sizeof capability,
                                       SigHub(entry), SigSlot(entry), 0);
             });
    if (code < 0 || Aborted()) {
        capability = {};
        return false;
    }
    return true;
}

VcConnectionResult BenchVcTest::ResultEntry(size_t connection) const {
    VcConnectionResult result{};
    if (connection < kVcMostStreams) {
        std::memcpy(&result, config_record_.VcResults + connection * sizeof result, sizeof result);
    }
    return result;
}

void BenchVcTest::StoreResult(size_t connection, const VcConnectionResult& result) {
    if (connection < kVcMostStreams) {
        std::memcpy(config_record_.VcResults + connection * sizeof result, &result, sizeof result);
    }
}

int32_t BenchVcTest::Execute() {
    GroupTransmission();
    const int32_t code = Call(__LINE__, "HGRun(HTRUN)", [] { return HGRun(HTRUN); });
    if (code < 0) {
        FailWith(code);
    }
    return 1;
}

int32_t BenchVcTest::CollectResults() {
    GroupTransmission();
    const int32_t code = Call(__LINE__, "HGRun(HTSTOP)", [] { return HGRun(HTSTOP); });
    if (code < 0) {
        FailWith(code);
    }
    return 1;
}

void BenchVcTest::TearDownTrial() {
    PostStatus(kSigResetting);
    GroupTransmission();
    int32_t code =
        Call(__LINE__, "HGResetPort( RESET_FULL )", [] { return HGResetPort(RESET_FULL); });
    if (code >= 0) {
        code = Call(__LINE__, "HGClearPort()", [] { return HGClearPort(); });
    }
    if (code >= 0) {
        GroupTransmission();
        code = Call(__LINE__, "HGRun(HTSTOP)", [] { return HGRun(HTSTOP); });
    }
    if (code < 0) {
        SetResult(code);
        return;
    }
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (!InUse(entry)) {
            continue;
        }
        VcCardCapabilities capability{};
        const bool read = ReadCapability(entry, capability);
        ATMStreamControl control{};
        control.ucAction = ATM_STR_ACTION_RESET;
        control.ulStreamIndex = 0;
        control.ulStreamCount = connectionCount_;
        code = Call(__LINE__,
                    "HTSetStructure( ATM_STREAM_CONTROL, 0, 0, 0, (void*)&AtmStreamControl, "
                    "sizeof(ATMStreamControl), i/MAX_SLOTS,i%MAX_SLOTS,0)",
                    [&] {
                        return HTSetStructure(ATM_STREAM_CONTROL, 0, 0, 0, &control, sizeof control,
                                              SigHub(entry), SigSlot(entry), 0);
                    });
        if (code < 0) {
            FailWith(kVcStreamControlFailed);
            return;
        }
        TearDownPort(entry, capability, read);
    }
    Wait(TearDownWaitMs());
    AfterTearDown();
}

void BenchVcTest::SetLineParams(size_t entry) {
    char model[64] = {};
    Call(__LINE__, "HTGetCardModel( szModel, i/MAX_SLOTS, i%MAX_SLOTS, 0)",
         [&] { return HTGetCardModel(model, SigHub(entry), SigSlot(entry), 0); });
    models_[entry] = model;
    const ATMDS1E1LineParams& line = config_[entry].ConfigureDUT.Line;
    if (IsOneOf(model, kDs1E1Models)) {
        ATMDS1E1LineParams params = line;
        Call(__LINE__,
             "HTSetStructure( ATM_DS1_E1_LINE_PARAM, 0, 0, 0, (void*)&(pConfigDUT[i].Line), "
             "sizeof(ATMDS1E1LineParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
             [&] {
                 return HTSetStructure(ATM_DS1_E1_LINE_PARAM, 0, 0, 0, &params, sizeof params,
                                       SigHub(entry), SigSlot(entry), 0);
             });
        interfaceType_ = model;
    } else if (IsOneOf(model, kDs3E3Models)) {
        ATMDS3E3LineParams params{};
        std::memcpy(&params, &line, 7); // the six line fields and the line build-out
        std::memcpy(params.ucIdleCellHeader, line.ucIdleCellHeader, sizeof params.ucIdleCellHeader);
        Call(__LINE__,
             "HTSetStructure( ATM_DS3_E3_LINE_PARAM, 0, 0, 0, (void*)&(line), "
             "sizeof(ATMDS3E3LineParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
             [&] {
                 return HTSetStructure(ATM_DS3_E3_LINE_PARAM, 0, 0, 0, &params, sizeof params,
                                       SigHub(entry), SigSlot(entry), 0);
             });
        interfaceType_ = model;
    } else {
        ATMLineParams params{};
        std::memcpy(&params, &line, 6); // the six line fields
        std::memcpy(params.ucIdleCellHeader, line.ucIdleCellHeader, sizeof params.ucIdleCellHeader);
        Call(__LINE__,
             "HTSetStructure( ATM_LINE, 0, 0, 0, (void*)&(line), sizeof(ATMLineParams), "
             "i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
             [&] {
                 return HTSetStructure(ATM_LINE, 0, 0, 0, &params, sizeof params, SigHub(entry),
                                       SigSlot(entry), 0);
             });
        interfaceType_ = IsOneOf(model, kNamedSonetModels) ? model : kOtherSonetText;
    }
}

int32_t BenchVcTest::LineDown(size_t entry, int32_t code, const char* format) {
    FailWith(code);
    if (!StopWasRequested()) {
        ShowMessage(BenchFormat(format, SigHub(entry), SigSlot(entry), 0), kMessageNotice);
    }
    return 0;
}

int32_t BenchVcTest::CheckSonet(size_t entry) {
    PostStatus(kSigSonetStatus, static_cast<int32_t>(entry));
    for (int32_t read = 1; read <= kSonetReads; ++read) {
        if (StopConditions()) {
            return 0;
        }
        LineInfo<36> info{};
        const int32_t code =
            Call(__LINE__,
                 "HTGetStructure( ATM_SONET_INFO, 0, 0, 0, (void*)&SonetLineInfo, "
                 "sizeof(SonetLineInfo), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                 [&] {
                     return HTGetStructure(ATM_SONET_INFO, 0, 0, 0, &info, sizeof info,
                                           SigHub(entry), SigSlot(entry), 0);
                 });
        if (code < 0 || Aborted()) {
            break;
        }
        if (info.uiState == 0) {
            return 1;
        }
        if (read < kSonetReads) {
            Wait(kReadIntervalMs);
        }
    }
    if (PvcTest()) {
        LogTextIfOpen(std::string(kSonetLogLine));
        FailWith(kSonetDown);
        return 0;
    }
    FailWith(kSonetDown);
    if (!StopWasRequested()) {
        ShowMessage(BenchFormat(kSonetNotUpFormat, static_cast<int32_t>(entry) + 1),
                    kMessageNotice);
        ShowMessage(BenchFormat(kSonetDownFormat, SigHub(entry), SigSlot(entry), 0),
                    kMessageNotice);
    }
    return 0;
}

int32_t BenchVcTest::CheckLine(size_t entry) {
    const std::string& model = models_[entry];
    const bool ds1 = IsOneOf(model, kDs1E1Models);
    if (!ds1 && !IsOneOf(model, kDs3E3Models)) {
        return CheckSonet(entry);
    }
    PostStatus(ds1 ? kSigDs1E1Status : kSigDs3E3Status, static_cast<int32_t>(entry));
    LineInfo<76> info{};
    const int32_t iType = ds1 ? ATM_DS1_E1_LINE_INFO : ATM_DS3_E3_LINE_INFO;
    const int32_t size = ds1 ? 68 : 76;
    const int32_t failure = ds1 ? kDs1E1Down : kDs3E3Down;
    const int32_t code = Call(
        __LINE__,
        ds1 ? "HTGetStructure( ATM_DS1_E1_LINE_INFO, 0, 0, 0, (void*)&DS1E1LineInfo, "
              "sizeof(DS1E1LineInfo), i/MAX_SLOTS, i%MAX_SLOTS, 0 )"
            : "HTGetStructure( ATM_DS3_E3_LINE_INFO, 0, 0, 0, (void*)&DS3E3LineInfo, "
              "sizeof(DS3E3LineInfo), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
        [&] {
            return HTGetStructure(iType, 0, 0, 0, &info, size, SigHub(entry), SigSlot(entry), 0);
        });
    if (code < 0 || Aborted()) {
        FailWith(failure);
        return 0;
    }
    if (info.uiState != 0) {
        return LineDown(entry, failure, ds1 ? kDs1E1DownFormat : kDs3E3DownFormat);
    }
    return 1;
}

int32_t BenchVcTest::SetupLines() {
    if ((record_.SetupFlags & kFlagsSkipSetup) != 0) {
        return 1;
    }
    TearDownTrial();
    if (StopConditions() || BeforeLines() == 0 || StopConditions()) {
        return 0;
    }
    PostStatus(kSigLineStatus);
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (InUse(entry)) {
            SetLineParams(entry);
        }
    }
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (StopConditions()) {
            return 0;
        }
        if (InUse(entry) && CheckLine(entry) == 0) {
            return 0;
        }
    }
    if (StopConditions()) {
        return 0;
    }
    return SetupConnections() != 0 && !StopConditions() ? 1 : 0;
}

int32_t BenchVcTest::LogTrial() {
    GetProgress(ProgressRecord());
    return LogText(
        BenchFormat("\nNumber of Connections successfully established: %d\n", connectionCount_));
}

} // namespace benchlib
