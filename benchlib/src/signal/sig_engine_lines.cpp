// The line and signalling set-up of a signalling test's ports, their tear-down, the port
// groups and the per-source results of the first failed call.
#include "signal/sig_engine.h"

#include "signal/sig_texts.h"
#include "signal/sig_values.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace benchlib {

namespace {

// Set-up flags of the record.
constexpr uint32_t kFlagNoIlmi = 1u << 0;
constexpr uint32_t kFlagsSkipSetup = 0x60000000;

// Failure codes of the set-up.
constexpr int32_t kNotEstablished = -110;
constexpr int32_t kSetupCallFailed = -112;
constexpr int32_t kSonetUnreadable = -115;
constexpr int32_t kSaalFailed = -116;
constexpr int32_t kDs1E1Failed = -121;
constexpr int32_t kDs3E3Failed = -122;
constexpr int32_t kBothSides = -5;

constexpr int32_t kSonetReads = 5;
constexpr int32_t kIlmiReads = 20;
constexpr int32_t kSaalRounds = 5;
constexpr int32_t kSaalReadsPerRound = 3;
constexpr int32_t kLedPasses = 11;
constexpr int64_t kReadIntervalMs = 1000;

// Requests of the tear-down.
constexpr uint8_t kVcdbPurgeAll = 4;
constexpr uint8_t kLogfileStop = 2;
constexpr uint32_t kLogfileEntries = 512;
constexpr int32_t kHtStop = HTSTOP;
constexpr int32_t kResetPartial = RESET_PARTIAL;

constexpr std::string_view kDs1E1Models[] = {"Zeta-470", "Zeta-480"};
constexpr std::string_view kDs3E3Models[] = {"Zeta-500", "Zeta-500B", "Zeta-510", "Zeta-510B"};

template <size_t N> bool IsOneOf(std::string_view model, const std::string_view (&models)[N]) {
    return std::find(std::begin(models), std::end(models), model) != std::end(models);
}

// Line information records: the line state or alarm bits in the first 16-bit word.
template <size_t N> struct LineInfo {
    uint16_t uiState;
    std::array<uint8_t, N - 2> Rest;
};

struct LogfileRequest {
    uint8_t ucAction;
    std::array<uint8_t, 3> Reserved;
    uint32_t ulEntries;
};
static_assert(sizeof(LogfileRequest) == 8);

} // namespace

void BenchSignalTestEngine::GroupSourcePorts() {
    Guarded(__LINE__, "HGSetGroup(NULL)", [] { return HGSetGroup(nullptr); });
    for (const SigSourceEntry& source : plan_.Sources) {
        Guarded(__LINE__, "HGAddtoGroup( SrcPorts[i].iHub,SrcPorts[i].iSlot,SrcPorts[i].iPort )",
                [&] { return HGAddtoGroup(PortHub(source.Port), PortSlot(source.Port), 0); });
    }
}

void BenchSignalTestEngine::GroupAllPorts() {
    Guarded(__LINE__, "HGSetGroup(NULL)", [] { return HGSetGroup(nullptr); });
    for (const SigSourceEntry& source : plan_.Sources) {
        Guarded(__LINE__, "HGAddtoGroup( SrcPorts[i].iHub,SrcPorts[i].iSlot,SrcPorts[i].iPort )",
                [&] { return HGAddtoGroup(PortHub(source.Port), PortSlot(source.Port), 0); });
        for (const int16_t dest : source.Destinations) {
            Guarded(__LINE__,
                    "HGAddtoGroup( (SrcPorts[i].uiDest[j]-1)/MAX_SLOTS,(SrcPorts[i].uiDest[j]-1)%"
                    "MAX_SLOTS, 0 )",
                    [&] { return HGAddtoGroup(PortHub(dest), PortSlot(dest), 0); });
        }
    }
}

int32_t BenchSignalTestEngine::ResetPorts() {
    GroupAllPorts();
    Guarded(__LINE__, "HGResetPort( RESET_PARTIAL )", [] { return HGResetPort(kResetPartial); });
    return StopConditions() ? 0 : 1;
}

int32_t BenchSignalTestEngine::StepFailed(int32_t code) {
    FailWith(code);
    return 0;
}

int32_t BenchSignalTestEngine::CheckLine(size_t entry, int32_t iType, std::string_view text,
                                         size_t size, int32_t readFailure, int32_t runStatus,
                                         const char* downFormat) {
    LineInfo<76> info{};
    lastCall_ = Guarded(__LINE__, text, [&] {
        return HTGetStructure(iType, 0, 0, 0, &info, static_cast<int32_t>(size), SigHub(entry),
                              SigSlot(entry), 0);
    });
    if (lastCall_ < 0 || aborted_) {
        return StepFailed(readFailure);
    }
    if (info.uiState != 0) {
        BenchRunStatus = runStatus;
        ShowMessage(BenchFormat(downFormat, SigNumber(entry)), kMessageNotice);
        return 0;
    }
    return 1;
}

int32_t BenchSignalTestEngine::CheckSonet(size_t entry) {
    for (int32_t read = 1; read <= kSonetReads; ++read) {
        if (StopConditions()) {
            return 0;
        }
        LineInfo<36> info{};
        lastCall_ = Guarded(__LINE__,
                            "HTGetStructure( ATM_SONET_INFO, 0, 0, 0, (void*)&SonetLineInfo, "
                            "sizeof(SonetLineInfo), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                            [&] {
                                return HTGetStructure(ATM_SONET_INFO, 0, 0, 0, &info, sizeof info,
                                                      SigHub(entry), SigSlot(entry), 0);
                            });
        if (lastCall_ < 0 || aborted_) {
            return StepFailed(kSonetUnreadable);
        }
        if (info.uiState == 0) {
            return 1;
        }
        if (read < kSonetReads) {
            Wait(kReadIntervalMs);
        }
    }
    SetResult(kNotEstablished);
    BenchRunStatus = kSonetUnreadable;
    ShowMessage(BenchFormat(kSigSonetDownFormat, SigNumber(entry)), kMessageNotice);
    return 0;
}

int32_t BenchSignalTestEngine::SetupPortLine(size_t entry) {
    char model[64] = {};
    lastCall_ = Guarded(__LINE__, "HTGetCardModel( szModel, i/MAX_SLOTS, i%MAX_SLOTS, 0)",
                        [&] { return HTGetCardModel(model, SigHub(entry), SigSlot(entry), 0); });
    const ATMDS1E1LineParams& line = config_[entry].ConfigureDUT.Line;
    int32_t up = 0;
    if (IsOneOf(model, kDs1E1Models)) {
        ATMDS1E1LineParams params = line;
        lastCall_ =
            Guarded(__LINE__,
                    "HTSetStructure( ATM_DS1_E1_LINE_PARAM, 0, 0, 0, "
                    "(void*)&(pConfigDUT[i].Line), sizeof(ATMDS1E1LineParams), "
                    "i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                    [&] {
                        return HTSetStructure(ATM_DS1_E1_LINE_PARAM, 0, 0, 0, &params,
                                              sizeof params, SigHub(entry), SigSlot(entry), 0);
                    });
        PostStatus(kSigDs1E1Status, SigNumber(entry));
        up = CheckLine(entry, ATM_DS1_E1_LINE_INFO,
                       "HTGetStructure( ATM_DS1_E1_LINE_INFO, 0, 0, 0, (void*)&DS1E1LineInfo, "
                       "sizeof(DS1E1LineInfo), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                       68, kDs1E1Failed, kDs1E1Failed, kSigDs1E1DownFormat);
    } else if (IsOneOf(model, kDs3E3Models)) {
        ATMDS3E3LineParams params{};
        std::memcpy(&params, &line, 7);
        std::memcpy(params.ucIdleCellHeader, line.ucIdleCellHeader, sizeof params.ucIdleCellHeader);
        lastCall_ =
            Guarded(__LINE__,
                    "HTSetStructure( ATM_DS3_E3_LINE_PARAM, 0, 0, 0, (void*)&(line), "
                    "sizeof(ATMDS3E3LineParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                    [&] {
                        return HTSetStructure(ATM_DS3_E3_LINE_PARAM, 0, 0, 0, &params,
                                              sizeof params, SigHub(entry), SigSlot(entry), 0);
                    });
        PostStatus(kSigDs3E3Status, SigNumber(entry));
        up = CheckLine(entry, ATM_DS3_E3_LINE_INFO,
                       "HTGetStructure( ATM_DS3_E3_LINE_INFO, 0, 0, 0, (void*)&DS3E3LineInfo, "
                       "sizeof(DS3E3LineInfo), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                       76, kDs3E3Failed, kDs3E3Failed, kSigDs3E3DownFormat);
    } else {
        ATMLineParams params{};
        std::memcpy(&params, &line, 6);
        std::memcpy(params.ucIdleCellHeader, line.ucIdleCellHeader, sizeof params.ucIdleCellHeader);
        lastCall_ = Guarded(__LINE__,
                            "HTSetStructure( ATM_LINE, 0, 0, 0, (void*)&(line), "
                            "sizeof(ATMLineParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                            [&] {
                                return HTSetStructure(ATM_LINE, 0, 0, 0, &params, sizeof params,
                                                      SigHub(entry), SigSlot(entry), 0);
                            });
        PostStatus(kSigSonetStatus, SigNumber(entry));
        up = CheckSonet(entry);
    }
    if (up == 0) {
        return 0;
    }
    if (lastCall_ < 0) {
        return StepFailed(kSetupCallFailed);
    }
    return 1;
}

// Sends a set or command to port entry `entry` and keeps its code for the ignored-failure
// checks.
#define SIG_PORT_SET(iType, data, size, text)                                                      \
    (lastCall_ = Guarded(__LINE__, text, [&] {                                                     \
         return HTSetStructure(iType, 0, 0, 0, data, size, SigHub(entry), SigSlot(entry), 0);      \
     }))
#define SIG_PORT_COMMAND(iType, data, text)                                                        \
    (lastCall_ = Guarded(__LINE__, text, [&] {                                                     \
         return HTSetCommand(iType, 0, 0, 0, data, SigHub(entry), SigSlot(entry), 0);              \
     }))

int32_t BenchSignalTestEngine::SetupIlmi() {
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] == 0) {
            continue;
        }
        const SCConfigureDUT& dut = config_[entry].ConfigureDUT;
        if (dut.iIlmiMethod == 0) {
            ATMILMIParams ilmi = dut.ILMI;
            ilmi.ucESI[sizeof ilmi.ucESI - 1] = static_cast<uint8_t>(SigNumber(entry));
            SIG_PORT_SET(ATM_ILMI, &ilmi, sizeof ilmi,
                         "HTSetStructure( ATM_ILMI, 0, 0, 0, (void*)&(pConfigDUT[i].ILMI), "
                         "sizeof(ATMILMIParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        } else {
            ATMILMIStaticParams address = dut.ILMIStatic;
            SIG_PORT_SET(ATM_ILMI_STATIC_REGISTER, &address, sizeof address,
                         "HTSetStructure( ATM_ILMI_STATIC_REGISTER, 0, 0, 0, "
                         "(void*)&(pConfigDUT[i].ILMIStatic), sizeof(ATMILMIStaticParams), "
                         "i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        }
        if (lastCall_ < 0) {
            return StepFailed(kSetupCallFailed);
        }
    }
    if (StopConditions()) {
        return 0;
    }
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] == 0 || config_[entry].ConfigureDUT.iIlmiMethod != 0) {
            continue;
        }
        PostStatus(kSigIlmiRegisterStatus, SigNumber(entry));
        SIG_PORT_COMMAND(ATM_ILMI_REGISTER, nullptr,
                         "HTSetCommand( ATM_ILMI_REGISTER, 0, 0, 0, (void*)NULL, i/MAX_SLOTS, "
                         "i%MAX_SLOTS, 0 )");
        if (lastCall_ < 0) {
            return StepFailed(kSetupCallFailed);
        }
        Wait(settings_ != nullptr ? settings_->Signal.IlmiRegisterWaitMs : 0);
    }
    if (StopConditions()) {
        return 0;
    }
    PostStatus(kSigIlmiCheckStatus);
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] == 0) {
            continue;
        }
        bool running = false;
        for (int32_t read = 0; read < kIlmiReads && !running; ++read) {
            if (StopConditions()) {
                return 0;
            }
            SigIlmiInfo info{};
            lastCall_ =
                Guarded(__LINE__,
                        "HTGetStructure( ATM_ILMI_INFO, 0, 0, 0, (void*)&ILMIInfo, "
                        "sizeof(ILMIInfo), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                        [&] {
                            return HTGetStructure(ATM_ILMI_INFO, 0, 0, 0, &info, sizeof info,
                                                  SigHub(entry), SigSlot(entry), 0);
                        });
            if (lastCall_ < 0 || aborted_) {
                SetResult(kSetupCallFailed);
                return 0;
            }
            running = info.ucState == kIlmiUmeRunning;
            if (running) {
                SigStoreRegisteredAddress(*pAtmAddrs, static_cast<uint32_t>(entry), info);
            } else {
                Wait(kReadIntervalMs);
            }
        }
        if (!running) {
            BenchRunStatus = kSetupCallFailed;
            SetResult(kNotEstablished);
            ShowMessage(BenchFormat(kSigIlmiDownFormat, SigNumber(entry)), kMessageNotice);
            return 0;
        }
    }
    return 1;
}

int32_t BenchSignalTestEngine::SetupSscopAndUni() {
    const bool noIlmi = (record_.SetupFlags & kFlagNoIlmi) != 0;
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        const uint8_t used = plan_.Used[entry];
        if (used == 0) {
            continue;
        }
        ATMSSCOPParams sscop = config_[entry].ConfigureDUT.SSCOP;
        SIG_PORT_SET(ATM_SSCOP, &sscop, sizeof sscop,
                     "HTSetStructure( ATM_SSCOP, 0, 0, 0, (void*)&(pConfigDUT[i].SSCOP), "
                     "sizeof(ATMSSCOPParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        if (lastCall_ < 0) {
            return StepFailed(kSetupCallFailed);
        }
        ATMUNIParams uni = config_[entry].ConfigureDUT.UNI;
        if (!noIlmi) {
            SIG_PORT_SET(ATM_UNI, &uni, sizeof uni,
                         "HTSetStructure( ATM_UNI, 0, 0, 0, (void*)&(pConfigDUT[i].UNI), "
                         "sizeof(ATMUNIParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        } else {
            if (used == (kSigUsedAsSource | kSigUsedAsDestination)) {
                SetResult(kBothSides);
                return 0;
            }
            if (used == kSigUsedAsDestination) {
                uni.ulVer = SigNetworkSideVersion(uni.ulVer);
            }
            SIG_PORT_SET(ATM_UNI, &uni, sizeof uni,
                         "HTSetStructure( ATM_UNI, 0, 0, 0, (void*)&(tmpUNI), "
                         "sizeof(ATMUNIParams), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        }
        if (lastCall_ < 0) {
            return StepFailed(kSetupCallFailed);
        }
    }
    return 1;
}

int32_t BenchSignalTestEngine::CheckSaal(size_t entry) {
    PostStatus(kSigSaalCheckStatus, SigNumber(entry));
    for (int32_t round = 0; round < kSaalRounds; ++round) {
        for (int32_t read = 0; read < kSaalReadsPerRound; ++read) {
            if (StopConditions()) {
                return 0;
            }
            SigSaalInfo info{};
            lastCall_ =
                Guarded(__LINE__,
                        "HTGetStructure( ATM_SAAL_INFO, 0, 0, 0, (void*)&SAALInfo, "
                        "sizeof(SAALInfo), i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
                        [&] {
                            return HTGetStructure(ATM_SAAL_INFO, 0, 0, 0, &info, sizeof info,
                                                  SigHub(entry), SigSlot(entry), 0);
                        });
            if (lastCall_ < 0 || aborted_) {
                SetResult(kSetupCallFailed);
                return 0;
            }
            if (SigSaalConnected(info)) {
                return 1;
            }
            Wait(kReadIntervalMs);
        }
        SetResult(kNotEstablished);
        if (round + 1 == kSaalRounds) {
            break; // no round follows
        }
        SIG_PORT_COMMAND(ATM_SAAL_ESTABLISH, nullptr,
                         "HTSetCommand( ATM_SAAL_ESTABLISH, 0, 0, 0, (void*)NULL, i/MAX_SLOTS, "
                         "i%MAX_SLOTS, 0 )");
        if (lastCall_ < 0 || aborted_) {
            return StepFailed(kSaalFailed);
        }
    }
    BenchRunStatus = kSaalFailed;
    ShowMessage(BenchFormat(kSigSaalDownFormat, SigNumber(entry)), kMessageNotice);
    return 0;
}

int32_t BenchSignalTestEngine::EstablishAndCheckSaal() {
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] == 0) {
            continue;
        }
        SIG_PORT_COMMAND(ATM_SAAL_ESTABLISH, nullptr,
                         "HTSetCommand( ATM_SAAL_ESTABLISH, 0, 0, 0, (void*)NULL, i/MAX_SLOTS, "
                         "i%MAX_SLOTS, 0 )");
        if (lastCall_ < 0) {
            SetResult(kSetupCallFailed);
            return 0;
        }
    }
    if (StopConditions()) {
        return 0;
    }
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] != 0 && CheckSaal(entry) == 0) {
            return 0;
        }
    }
    return 1;
}

int32_t BenchSignalTestEngine::SendAddressLists() {
    SigSetAddressListHeaders(*pAtmAddrs);
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] == 0) {
            continue;
        }
        PostStatus(kSigAddressListStatus, SigNumber(entry));
        for (SigCallAddrList& block : *pAtmAddrs) {
            SIG_PORT_SET(ATM_CALL_ADDR_LIST, &block, sizeof block,
                         "HTSetStructure( ATM_CALL_ADDR_LIST, 0, 0, 0, (void*)(&(pAtmAddrs[j])), "
                         "sizeof(pAtmAddrs[j]), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
        }
        if (lastCall_ < 0) {
            return StepFailed(kSetupCallFailed);
        }
    }
    return 1;
}

int32_t BenchSignalTestEngine::SetupLines() {
    if ((record_.SetupFlags & kFlagsSkipSetup) != 0) {
        return 1;
    }
    TearDownTrial();
    PostStatus(kSigLineStatus);
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] != 0 && SetupPortLine(entry) == 0) {
            return 0;
        }
    }
    if (StopConditions()) {
        return 0;
    }
    PostStatus(kSigIlmiStatus);
    if ((record_.SetupFlags & kFlagNoIlmi) == 0 && SetupIlmi() == 0) {
        return 0;
    }
    if (StopConditions()) {
        return 0;
    }
    PostStatus(kSigSscopStatus);
    if (SetupSscopAndUni() == 0 || StopConditions()) {
        return 0;
    }
    if (EstablishAndCheckSaal() == 0 || StopConditions()) {
        return 0;
    }
    if (SendAddressLists() == 0) {
        return 0;
    }
    return StopConditions() ? 0 : 1;
}

void BenchSignalTestEngine::ReleasePortResources(size_t entry) {
    SigCardCapabilities capability{};
    Guarded(__LINE__,
            "HTGetStructure( ATM_CARD_CAPABILITY, 0, 0, 0, (void *)pAtmCap, "
            "sizeof(ATMCardCapabilities), i/MAX_SLOTS, i%MAX_SLOTS, 0)",
            [&] {
                return HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, &capability, sizeof capability,
                                      SigHub(entry), SigSlot(entry), 0);
            });
    ATMStreamControl control{};
    control.ucAction = 0;
    control.ulStreamIndex = 0;
    control.ulStreamCount = capability.uiStreamCount;
    SIG_PORT_SET(ATM_STREAM_CONTROL, &control, sizeof control,
                 "HTSetStructure( ATM_STREAM_CONTROL, 0, 0, 0, (void*)&AtmStreamControl, "
                 "sizeof(ATMStreamControl), i/MAX_SLOTS,i%MAX_SLOTS,0)");
    ATMIncomingSVCMethod method{};
    SIG_PORT_SET(ATM_INCOMING_SVC_METHOD, &method, sizeof method,
                 "HTSetStructure( ATM_INCOMING_SVC_METHOD, 0, 0, 0, (void*)pAtmInSVCMethod, "
                 "sizeof(ATMIncomingSVCMethod), i/MAX_SLOTS, i%MAX_SLOTS, 0 )");
    uint8_t purge = kVcdbPurgeAll;
    SIG_PORT_COMMAND(ATM_VCDB_PURGE, &purge,
                     "HTSetCommand(ATM_VCDB_PURGE,0,0,0,(void*)pAtmVCDBCPurge,i/MAX_SLOTS,i%"
                     "MAX_SLOTS,0)");
    LogfileRequest logfile{kLogfileStop, {}, kLogfileEntries};
    SIG_PORT_COMMAND(ATM_LOGFILE_CONTROL, &logfile,
                     "HTSetCommand(ATM_LOGFILE_CONTROL,0,0,0,(void*)pAtmPETLogFileReq,i/MAX_"
                     "SLOTS,i%MAX_SLOTS,0)");
    // This engine registers no emulated LAN: the request names none (all zero).
    ATMELANDeregister elan{};
    SIG_PORT_COMMAND(ATM_ELAN_DEREGISTER, &elan,
                     "HTSetCommand(ATM_ELAN_DEREGISTER,0,0,0,(void*)&AtmELANDereg,i/MAX_SLOTS,"
                     "i%MAX_SLOTS,0)");
    SIG_PORT_COMMAND(ATM_CLIP_RELEASE_CLIENT, nullptr,
                     "HTSetCommand(ATM_CLIP_RELEASE_CLIENT,0,0,0,(void*)NULL,i/MAX_SLOTS,i%MAX_"
                     "SLOTS,0)");
}

void BenchSignalTestEngine::WaitForLeds() {
    std::array<bool, kSigPortTableSize> settled{};
    for (int32_t pass = 1; pass <= kLedPasses; ++pass) {
        bool all = true;
        for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
            if (plan_.Used[entry] == 0 || settled[entry]) {
                continue;
            }
            EnableBackground(true);
            const int32_t leds = Guarded(__LINE__, "HTGetLEDs(i/MAX_SLOTS,i%MAX_SLOTS,0)", [&] {
                return HTGetLEDs(SigHub(entry), SigSlot(entry), 0);
            });
            EnableBackground(false);
            settled[entry] = leds >= 0 && SigLedsSettled(static_cast<uint32_t>(leds));
            all = all && settled[entry];
        }
        if (all) {
            return;
        }
        if (pass < kLedPasses) {
            Wait(kReadIntervalMs);
        }
    }
}

int32_t BenchSignalTestEngine::ReleasePorts() {
    if (StopConditions()) {
        return 0;
    }
    PostStatus(kSigResetting);
    GroupSourcePorts();
    Guarded(__LINE__, "HGRun(HTSTOP)", [] { return HGRun(kHtStop); });
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] != 0) {
            ReleasePortResources(entry);
        }
    }
    ResetConnections();
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] != 0) {
            PostStatus(kSigIlmiDeregisterStatus, SigNumber(entry));
            SIG_PORT_COMMAND(ATM_ILMI_DEREGISTER, nullptr,
                             "HTSetCommand(ATM_ILMI_DEREGISTER,0,0,0,(void*)NULL,i/MAX_SLOTS,i%"
                             "MAX_SLOTS,0)");
        }
    }
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] != 0) {
            PostStatus(kSigSaalReleaseStatus, SigNumber(entry));
            SIG_PORT_COMMAND(ATM_SAAL_RELEASE, nullptr,
                             "HTSetCommand(ATM_SAAL_RELEASE,0,0,0,(void*)NULL,i/MAX_SLOTS,i%MAX_"
                             "SLOTS,0)");
        }
    }
    WaitForLeds();
    return 1;
}

#undef SIG_PORT_SET
#undef SIG_PORT_COMMAND

int32_t BenchSignalTestEngine::ReadFailedConnections(size_t source) {
    const SigConnSummary& summary = summaries_[source];
    SigSourceResult scratch{};
    SigSourceResult& result =
        source < record_.ResultEntries ? record_.SourceResults[source] : scratch;
    SigFillSourceResult(summary, result);
    // The texts follow the codes: none unless the first failed call says otherwise.
    std::memset(result.szCause, 0, sizeof result.szCause);
    std::memset(result.szLocation, 0, sizeof result.szLocation);
    if (summary.ulFirstFailedIndex != kSigNoFailedCall && !aborted_) {
        std::vector<uint8_t> buffer(kSigConnInfoBufferSize);
        const int16_t port = plan_.Sources[source].Port;
        const int32_t code = Guarded(
            __LINE__,
            "HTGetStructure( ATM_CONN_64_INFO, (int)pConnSmry[iSrcIndex].ulFirstFailedIndex, 1, "
            "0, (void*)pConnInfo, sizeof(ATMConnection64Info), SrcPorts[iSrcIndex].iHub, "
            "SrcPorts[iSrcIndex].iSlot, SrcPorts[iSrcIndex].iPort )",
            [&] {
                return HTGetStructure(ATM_CONN_64_INFO,
                                      static_cast<int32_t>(summary.ulFirstFailedIndex), 1, 0,
                                      buffer.data(), static_cast<int32_t>(buffer.size()),
                                      PortHub(port), PortSlot(port), 0);
            });
        if (code < 0) {
            return StepFailed(code);
        }
        SigConnInfoHead head{};
        std::memcpy(&head, buffer.data(), sizeof head);
        if (SigTakeFirstFailure(summary, head, result)) {
            if (result.ulCause != 0) {
                BenchSigFormatCause(static_cast<int32_t>(source), result.ulCause, result.szCause);
            }
            BenchSigLocationText(result.ulLocation, result.szLocation);
        }
    }
    LogConnection(result, source, result.ulFirstFailedIndex);
    return 1;
}

} // namespace benchlib
