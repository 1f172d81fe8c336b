// The ATM signalling tests' public interface: the configuration records (plain and extended),
// the per-port and per-source entries inside them, the signalling parameter record, the
// callback array, and the ATM entry points. Packed to 4, little-endian, as the program fills
// them.
#pragma once

#include "benchkit.h"
#include "port_record.h"

#include <cstddef>
#include <cstdint>

extern "C" {

#pragma pack(push, 4)

// A caller's per-port configuration entry: the port record's ATM link settings, then bytes the
// engine copies without reading.
struct SigPortEntry {
    SCConfigureDUT ConfigureDUT;
    uint8_t Rest[76];
};

// The results of one source entry of a run.
struct SigSourceResult {
    uint8_t Unused[4];
    uint32_t ulAttempted;
    uint32_t ulEstablished;
    double dRate;
    uint32_t ulFailed;
    uint32_t ulReleased;
    uint32_t ulFirstFailedIndex;
    uint32_t ulLocation;
    uint32_t ulCause;
    char szLocation[40];
    char szCause[40];
    double dMinSetupTime;
    double dMaxSetupTime;
    double dAvgSetupTime;
};

// The totals of a run, as the configuration records hold them after the result word.
struct SigRunTotals {
    double dTimeToEstablishAll;
    double dAverageLatency;
    double dAttempted;
    double dEstablished;
    double dRate;
    uint8_t Cleared[8];
};

inline constexpr size_t kSigPlainListLength = 40;
inline constexpr size_t kSigExtendedListLength = 320;
inline constexpr size_t kSigVcResultBytes = 32768;

// Configuration record of BKATMTestStart and BKATMVCTestStart: ports 1 to 80.
struct SigTestConfig {
    int16_t iDirection;
    int16_t iTopology;
    int16_t iSrcPorts[kSigPlainListLength];
    int16_t iDstPorts[kSigPlainListLength];
    ATMCallSetupParams CallSetup[kSigPlainListLength]; // by slot index of the source port
    int16_t iResult;
    SigRunTotals Totals;
    SigSourceResult SourceResults[kSigPlainListLength];
    SigPortEntry PortEntries[kSigPlainListLength];
    uint32_t ulSetupFlags;
    uint8_t VcResults[kSigVcResultBytes];
};

// Extended configuration record of BKATMTestStartEx: ports 1 to 640.
struct SigTestConfigEx {
    int16_t iDirection;
    int16_t iTopology;
    int16_t iSrcPorts[kSigExtendedListLength];
    int16_t iDstPorts[kSigExtendedListLength];
    int16_t iResult;
    SigRunTotals Totals;
    SigSourceResult SourceResults[kSigExtendedListLength];
    uint32_t ulSetupFlags;
};

inline constexpr size_t kSigPathField = 260;

// Signalling parameter record of BKATMTestStart and BKATMTestStartEx.
struct SigTestParams {
    uint16_t uiLinkIndex;
    uint32_t ulResetRepetitions;
    int32_t lTrialDuration;  // seconds; below 1 means 10
    int16_t iNumberOfTrials; // below 1 means 1
    uint16_t uiMessageBoxes; // 0: every question takes its default answer
    double dRateStep;
    double dResolution;
    double dMinRate;
    double dMaxRate; // the capacity test's calls per port
    double dStartRate;
    double dFactor;
    int32_t lPollInterval; // seconds; below 1 means 1
    char szLogFile[kSigPathField];
    char szReportFile[kSigPathField];
    char szText[kSigPathField];
    uint32_t ulSearchMode;     // 0 bisection, else linear steps
    uint32_t ulCallProfile;    // peak rate test: nonzero tears each call down
    uint32_t ulRateDivision;   // peak rate test: 0 two groups by card limit
    int32_t lRestartWait;      // seconds after each UNI restart
    uint32_t ulIlmiRegisterMs; // wait after each ILMI registration
};

#pragma pack(pop)

// Progress of a signalling test: the progress record and a copy of the whole configuration
// record as it stands. The result is ignored.
typedef int32_t (*SigProgressCallback)(TestProgressStruct* progress, void* record);

// The callback array of every ATM start.
struct SigCallbacks {
    void* Unused;
    SigProgressCallback Progress;   // BKATMTestStart and BKATMVCTestStart, or null
    MessageCallback Message;        // answers with message-box values, or null
    SigProgressCallback ProgressEx; // BKATMTestStartEx, or null
};

// Test codes of the ATM starts.
enum SigTestType : int32_t {
    SIG_CALL_SETUP_CAPACITY = 1,
    SIG_BACK_TO_BACK_CALL_SETUPS = 2,
    SIG_PEAK_CALL_SETUP_RATE = 3,
    SIG_PVC_LOAD = 10,
    SIG_INCOMING_SVC = 16,
};

// Runs a call set-up test to its end. The positive link value when all went well, else -101
// (unknown code), -5 (a null record), a link failure, -100 (stopped) or the record's negative
// result word. The test object stays until the next signalling start.
int32_t BKATMTestStart(int32_t testType, SigCallbacks* callbacks, SigTestConfig* config,
                       SigTestParams* params);
// The same on the extended record with its 320 port entries and its call set-up entries
// (entry s + 1 for slot index s); codes 1 and 3 only.
int32_t BKATMTestStartEx(int32_t testType, SigCallbacks* callbacks, SigTestConfigEx* config,
                         SigPortEntry* portEntries, ATMCallSetupParamsEx* callParamsEx,
                         SigTestParams* params);
int32_t BKATMTestStartVB(int32_t testType, SigCallbacks* callbacks, SigTestConfig* config,
                         SigTestParams* params);
// Reset and stop of the object of a call set-up test; -101 for codes other than 1 to 3.
int32_t BKATMTestReset(int32_t testType);
int32_t BKATMTestStop(int32_t testType);

// The virtual-connection tests (codes 10 and 16).
int32_t BKATMVCTestStart(int32_t testType, SigCallbacks* callbacks, SigTestConfig* config,
                         void* params);
int32_t BKATMVCTestStartVB(int32_t testType, SigCallbacks* callbacks, SigTestConfig* config,
                           void* params);
int32_t BKATMVCTestReset(int32_t testType);
int32_t BKATMVCTestStop(int32_t testType);

// Copies the whole report into `buffer` ("Report Failed!" when it cannot be read); -5 for a
// null buffer, else 0.
int32_t BKATMTestReport(int32_t testType, char* buffer);
int32_t BKATMVCTestReport(int32_t testType, char* buffer);
// The same into `size` bytes: at most size - 1 characters and a terminator; returns the length
// of the whole text (a result of size or more means it was cut), -5 for a null buffer.
int32_t BKATMTestReportBounded(int32_t testType, char* buffer, int32_t size);
int32_t BKATMVCTestReportBounded(int32_t testType, char* buffer, int32_t size);
// Copies the report file name (at least 260 bytes); -5 for a null buffer, else 0.
int32_t BKATMGetReportFilename(char* buffer);
int32_t BKATMVCGetReportFilename(char* buffer);

} // extern "C"

static_assert(sizeof(SigPortEntry) == 264);
static_assert(offsetof(SigPortEntry, ConfigureDUT.UNI) == 60);
static_assert(offsetof(SigPortEntry, ConfigureDUT.ILMIStatic) == 124);
static_assert(offsetof(SigPortEntry, Rest) == 188);

static_assert(sizeof(SigSourceResult) == 144);
static_assert(offsetof(SigSourceResult, ulAttempted) == 4);
static_assert(offsetof(SigSourceResult, dRate) == 12);
static_assert(offsetof(SigSourceResult, ulFailed) == 20);
static_assert(offsetof(SigSourceResult, ulFirstFailedIndex) == 28);
static_assert(offsetof(SigSourceResult, ulCause) == 36);
static_assert(offsetof(SigSourceResult, szLocation) == 40);
static_assert(offsetof(SigSourceResult, szCause) == 80);
static_assert(offsetof(SigSourceResult, dMinSetupTime) == 120);
static_assert(offsetof(SigSourceResult, dAvgSetupTime) == 136);

static_assert(sizeof(SigRunTotals) == 48);

static_assert(sizeof(SigTestConfig) == 52028);
static_assert(offsetof(SigTestConfig, iSrcPorts) == 4);
static_assert(offsetof(SigTestConfig, iDstPorts) == 84);
static_assert(offsetof(SigTestConfig, CallSetup) == 164);
static_assert(offsetof(SigTestConfig, iResult) == 2884);
static_assert(offsetof(SigTestConfig, Totals) == 2888);
static_assert(offsetof(SigTestConfig, Totals.dEstablished) == 2912);
static_assert(offsetof(SigTestConfig, SourceResults) == 2936);
static_assert(offsetof(SigTestConfig, PortEntries) == 8696);
static_assert(offsetof(SigTestConfig, ulSetupFlags) == 19256);
static_assert(offsetof(SigTestConfig, VcResults) == 19260);

static_assert(sizeof(SigTestConfigEx) == 47420);
static_assert(offsetof(SigTestConfigEx, iDstPorts) == 644);
static_assert(offsetof(SigTestConfigEx, iResult) == 1284);
static_assert(offsetof(SigTestConfigEx, Totals) == 1288);
static_assert(offsetof(SigTestConfigEx, Totals.dEstablished) == 1312);
static_assert(offsetof(SigTestConfigEx, SourceResults) == 1336);
static_assert(offsetof(SigTestConfigEx, ulSetupFlags) == 47416);

static_assert(sizeof(SigTestParams) == 868);
static_assert(offsetof(SigTestParams, ulResetRepetitions) == 4);
static_assert(offsetof(SigTestParams, lTrialDuration) == 8);
static_assert(offsetof(SigTestParams, iNumberOfTrials) == 12);
static_assert(offsetof(SigTestParams, uiMessageBoxes) == 14);
static_assert(offsetof(SigTestParams, dRateStep) == 16);
static_assert(offsetof(SigTestParams, dMinRate) == 32);
static_assert(offsetof(SigTestParams, dMaxRate) == 40);
static_assert(offsetof(SigTestParams, dStartRate) == 48);
static_assert(offsetof(SigTestParams, dFactor) == 56);
static_assert(offsetof(SigTestParams, lPollInterval) == 64);
static_assert(offsetof(SigTestParams, szLogFile) == 68);
static_assert(offsetof(SigTestParams, szReportFile) == 328);
static_assert(offsetof(SigTestParams, szText) == 588);
static_assert(offsetof(SigTestParams, ulSearchMode) == 848);
static_assert(offsetof(SigTestParams, ulRateDivision) == 856);
static_assert(offsetof(SigTestParams, lRestartWait) == 860);
static_assert(offsetof(SigTestParams, ulIlmiRegisterMs) == 864);
