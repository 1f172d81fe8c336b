// Chassis requests shared by the call set-up tests, and the call set-up capacity test.
#include "signal/sig_call_tests.h"

#include "signal/sig_values.h"

#include "api/group_command_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace benchlib {

namespace {

constexpr int32_t kBadSettings = -5;
constexpr uint8_t kUniVersion40 = ATM_UNI_VERSION_40;
constexpr uint8_t kSwitchedConnection = 1;
constexpr uint8_t kCallDistSmooth = ATM_CALL_DIST_SMOOTH;
constexpr uint8_t kCallLengthForeverFree = ATM_CALL_LENGTH_FOREVER_FREE;
constexpr uint32_t kFirstCallDelayUs = 1000;
constexpr uint32_t kCapacityGapUs = 1000;
constexpr uint64_t kMicrosecondsPerSecond = 1000000;
constexpr size_t kCallSetupBytes = 68;
constexpr size_t kConnectionBytes = 72;
constexpr int32_t kCapacityTrialSeconds = 1;
constexpr uint32_t kNothingOutstanding = 0xFFFFFFFF;

} // namespace

size_t BenchCallSetupTest::SlotOf(size_t source) const {
    return static_cast<size_t>(plan_.Sources[source].Port - 1);
}

bool BenchCallSetupTest::Failed(int32_t code) {
    if (code < 0) {
        FailWith(code);
        return true;
    }
    return Aborted();
}

bool BenchCallSetupTest::ReadCapabilities() {
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] == 0) {
            continue;
        }
        SigCardCapabilities& caps = capabilities_[entry];
        caps = {};
        const int32_t code =
            GuardedAs(Unit(), __LINE__,
                      "HTGetStructure( ATM_CARD_CAPABILITY, 0, 0, 0, (void *)pAtmCap, "
                      "sizeof(ATMCardCapabilities), i/MAX_SLOTS, i%MAX_SLOTS, 0)",
                      [&] {
                          return HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, &caps, sizeof caps,
                                                SigHub(entry), SigSlot(entry), 0);
                      });
        if (code < 0) {
            FailWith(code);
            return false;
        }
    }
    return true;
}

const SigCardCapabilities& BenchCallSetupTest::Capabilities(int16_t port) const {
    return capabilities_[static_cast<size_t>(port - 1)];
}

bool BenchCallSetupTest::Extended(size_t source) const {
    return Capabilities(plan_.Sources[source].Port).ucUniVersion == kUniVersion40;
}

bool BenchCallSetupTest::SendCallSetup(size_t source, bool extended) {
    const int16_t port = plan_.Sources[source].Port;
    ATMCallSetupParamsEx& call = AtmCall[SlotOf(source)];
    return !Failed(GuardedAs(
        Unit(), __LINE__,
        extended ? "HTSetStructure(ATM_CALL_SETUPEX, ...)" : "HTSetStructure(ATM_CALL_SETUP, ...)",
        [&] {
            return HTSetStructure(extended ? ATM_CALL_SETUPEX : ATM_CALL_SETUP, 0, 0, 0, &call,
                                  extended ? static_cast<int32_t>(sizeof call)
                                           : static_cast<int32_t>(kCallSetupBytes),
                                  PortHub(port), PortSlot(port), 0);
        }));
}

void BenchCallSetupTest::SendConnection(size_t source, bool extended) {
    const int16_t port = plan_.Sources[source].Port;
    ATMConnectionEx& conn = AtmConn[SlotOf(source)];
    GuardedAs(
        Unit(), __LINE__,
        extended ? "HTSetStructure(ATM_CONNECTIONEX, ...)" : "HTSetStructure(ATM_CONNECTION, ...)",
        [&] {
            return HTSetStructure(extended ? ATM_CONNECTIONEX : ATM_CONNECTION, 0, 0, 0, &conn,
                                  extended ? static_cast<int32_t>(sizeof conn)
                                           : static_cast<int32_t>(kConnectionBytes),
                                  PortHub(port), PortSlot(port), 0);
        });
}

bool BenchCallSetupTest::CopyConnection(size_t source, uint32_t from, uint32_t to, uint32_t count) {
    const int16_t port = plan_.Sources[source].Port;
    AtmConnCopy = {from, to, count};
    return !Failed(GuardedAs(Unit(), __LINE__, "HTSetStructure(ATM_CONN_COPY, ...)", [&] {
        return HTSetStructure(ATM_CONN_COPY, 0, 0, 0, &AtmConnCopy, sizeof AtmConnCopy,
                              PortHub(port), PortSlot(port), 0);
    }));
}

bool BenchCallSetupTest::SpreadAddresses(size_t source, uint32_t count) {
    const SigSourceEntry& entry = plan_.Sources[source];
    auto modify = std::make_unique<ATMConnectionModifyArray>();
    modify->ulSrcIndex = 1;
    modify->ulCount = count;
    modify->ulID = ATM_CALL_PARAM_CALL_ADDR_INDEX;
    modify->ulArraySize = count;
    for (uint32_t k = 0; k < count; ++k) {
        modify->ulValues[k] = static_cast<uint32_t>(entry.Destinations[k + 1] - 1);
    }
    return !Failed(GuardedAs(Unit(), __LINE__, "HTSetStructure(ATM_CONN_MODIFY_ARRAY, ...)", [&] {
        return HTSetStructure(ATM_CONN_MODIFY_ARRAY, 0, 0, 0, modify.get(), sizeof *modify,
                              PortHub(entry.Port), PortSlot(entry.Port), 0);
    }));
}

bool BenchCallSetupTest::ModifyConnections(size_t source, uint32_t from, uint32_t count,
                                           uint32_t type, int32_t delta) {
    const int16_t port = plan_.Sources[source].Port;
    ATMConnectionModify modify{from, count, type, delta};
    return !Failed(GuardedAs(Unit(), __LINE__, "HTSetStructure(ATM_CONN_MODIFY, ...)", [&] {
        return HTSetStructure(ATM_CONN_MODIFY, 0, 0, 0, &modify, sizeof modify, PortHub(port),
                              PortSlot(port), 0);
    }));
}

bool BenchCallSetupTest::CompleteParams() {
    for (const SigSourceEntry& entry : plan_.Sources) {
        if (Failed(GuardedAs(Unit(), __LINE__, "HTSetCommand(ATM_CONN_PARAMS_COMPLETE, ...)", [&] {
                return HTSetCommand(ATM_CONN_PARAMS_COMPLETE, 0, 0, 0, nullptr, PortHub(entry.Port),
                                    PortSlot(entry.Port), 0);
            }))) {
            return false;
        }
    }
    return true;
}

bool BenchCallSetupTest::SetEmulatorTeardown(uint8_t teardown) {
    SigEmulTeardown request{teardown, {}};
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] != 0 &&
            Failed(GuardedAs(Unit(), __LINE__, "HTSetStructure(ATM_SIG_EMUL_TEARDOWN, ...)", [&] {
                return HTSetStructure(ATM_SIG_EMUL_TEARDOWN, 0, 0, 0, &request, sizeof request,
                                      SigHub(entry), SigSlot(entry), 0);
            }))) {
            return false;
        }
    }
    return true;
}

int32_t BenchCallSetupTest::RunSources(int32_t mode) {
    GroupSourcePorts();
    return GuardedAs(Unit(), __LINE__, mode == HTRUN ? "HGRun(HTRUN)" : "HGRun(HTSTOP)",
                     [&] { return HGRun(mode); });
}

bool BenchCallSetupTest::ReadSummary(size_t source, int32_t count) {
    const int16_t port = plan_.Sources[source].Port;
    SigConnSummary& summary = Summaries()[source];
    const int32_t code = GuardedAs(
        Unit(), __LINE__, "HTGetStructure(ATM_CONN_64_INFO_SUMMARY, 0, count, 0, ...)", [&] {
            return HTGetStructure(ATM_CONN_64_INFO_SUMMARY, 0, count, 0, &summary, sizeof summary,
                                  PortHub(port), PortSlot(port), 0);
        });
    if (Failed(code)) {
        return false;
    }
    LogSummary(summary, source);
    SigAverageSetupLatency(summary);
    return ReadFailedConnections(source) != 0;
}

BenchCallSetupCapacityTest::BenchCallSetupCapacityTest(const SigCallbacks& callbacks,
                                                       SigTestConfig& config,
                                                       const SigTestParams& params)
    : BenchCallSetupTest(callbacks, config, params) {
    CheckRates(params);
}

BenchCallSetupCapacityTest::BenchCallSetupCapacityTest(const SigCallbacks& callbacks,
                                                       SigTestConfigEx& config,
                                                       const SigPortEntry* portEntries,
                                                       const ATMCallSetupParamsEx* callParamsEx,
                                                       const SigTestParams& params)
    : BenchCallSetupTest(callbacks, config, portEntries, callParamsEx, params) {
    CheckRates(params);
}

// The call length divides by the starting rate: a rate below one call per second, or a
// length beyond 32 bits, cannot be run.
void BenchCallSetupCapacityTest::CheckRates(const SigTestParams& params) {
    CallsPerPort = static_cast<uint32_t>(std::max(0.0, double{params.dMaxRate}));
    settings_->SetTrialDuration(kCapacityTrialSeconds);
    if (!Built()) {
        return;
    }
    const int32_t start = static_cast<int32_t>(double{params.dStartRate});
    if (start < 1) {
        Refuse(kBadSettings);
        return;
    }
    uint64_t destinations = 0;
    for (const SigSourceEntry& entry : plan_.Sources) {
        destinations += entry.Destinations.size();
    }
    const uint64_t length = destinations * kMicrosecondsPerSecond / static_cast<uint64_t>(start);
    if (length < kCapacityGapUs || length - kCapacityGapUs > std::numeric_limits<uint32_t>::max()) {
        Refuse(kBadSettings);
        return;
    }
    callLength_ = static_cast<uint32_t>(length - kCapacityGapUs);
}

bool BenchCallSetupCapacityTest::SetupSource(size_t i, uint32_t start, uint32_t gap) {
    const SigSourceEntry& entry = plan_.Sources[i];
    const uint32_t d = static_cast<uint32_t>(entry.Destinations.size());
    ATMConnectionEx& conn = AtmConn[SlotOf(i)];
    if (!SendCallSetup(i, Extended(i))) {
        return false;
    }
    conn.ulIndex = 0;
    conn.ulCallStartDelay = start;
    conn.uiAddressIndex = static_cast<uint16_t>(entry.Destinations[0] - 1);
    conn.ulCallCountLimit = (CallsPerPort + d - 1) / d;
    SendConnection(i, Extended(i));
    conn.ulIndex = 1;
    if (d >= 2) {
        const uint32_t n = std::min(d - 1, CallsPerPort - 1);
        if (!CopyConnection(i, 0, 1, n) || !SpreadAddresses(i, n)) {
            return false;
        }
    }
    if (!ModifyConnections(i, 0, d - 1, ATM_CALL_PARAM_CALL_DELAY_FROM_START,
                           static_cast<int32_t>(gap))) {
        return false;
    }
    const uint32_t r = CallsPerPort % d;
    if (r != 0) {
        if (!ModifyConnections(i, r - 1, 1, ATM_CALL_PARAM_CALL_COUNT_LIMIT, -1)) {
            return false;
        }
        if (d - r != 1 && !ModifyConnections(i, r, d - r - 1, ATM_CALL_PARAM_CALL_COUNT_LIMIT, 0)) {
            return false;
        }
    }
    plan_.Sources[i].CallCount = CallsPerPort;
    return true;
}

int32_t BenchCallSetupCapacityTest::Setup() {
    if (Rep > 0) {
        return 1;
    }
    if (RestartUni() == 0 || ResetConnections() == 0) {
        return 0;
    }
    LoadRates();
    const uint64_t current = static_cast<uint64_t>(csRate.Current);
    for (const SigSourceEntry& entry : plan_.Sources) {
        const size_t s = static_cast<size_t>(entry.Port - 1);
        ATMConnectionEx& conn = AtmConn[s];
        conn.ucType = kSwitchedConnection;
        conn.ucCallDistType = kCallDistSmooth;
        conn.ucCallLengthType = kCallLengthForeverFree;
        conn.ulCallStartDelay = kFirstCallDelayUs;
        conn.ulCallLength = callLength_;
        conn.ulInterCallGap = kCapacityGapUs;
        AtmCall[s].uiCallSetupIndex = 0;
    }
    const uint64_t perCall = kMicrosecondsPerSecond / current;
    const uint64_t gap = plan_.Sources.size() * kMicrosecondsPerSecond / current;
    if (!ReadCapabilities()) {
        return 0;
    }
    for (size_t i = 0; i < plan_.Sources.size(); ++i) {
        const uint64_t start = kFirstCallDelayUs + i * perCall;
        if (!SetupSource(i, static_cast<uint32_t>(start), static_cast<uint32_t>(gap))) {
            return 0;
        }
    }
    return CompleteParams() ? 1 : 0;
}

int32_t BenchCallSetupCapacityTest::Execute() {
    if (Rep != 0) {
        return 1;
    }
    if (!SetEmulatorTeardown(SIG_EMUL_NO_TEARDOWN)) {
        return 0;
    }
    RunSources(HTRUN);
    return 1;
}

int32_t BenchCallSetupCapacityTest::CollectResults() {
    bool finished = true;
    for (size_t i = 0; i < plan_.Sources.size(); ++i) {
        const int32_t count = static_cast<int32_t>(plan_.Sources[i].Destinations.size());
        if (!ReadSummary(i, count) || StopConditions()) {
            return 0;
        }
        finished = finished && Summaries()[i].ulFirstOutstandingIndex == kNothingOutstanding;
    }
    ComputeResults();
    if (record_.Totals != nullptr) {
        csRate.LastPassed = csRate.Current = static_cast<int32_t>(record_.Totals->dEstablished);
    }
    if (!finished) {
        return 0;
    }
    ResetConnections();
    const int32_t code = RunSources(HTSTOP);
    if (code < 0) {
        FailWith(code);
    }
    return 1;
}

void BenchCallSetupCapacityTest::WriteReport(int32_t how) {
    if (how != -1) {
        return;
    }
    OpenReport(TestName());
    WriteReportHeader(0);
    WritePortTable(0);
    CloseReport();
}

} // namespace benchlib
