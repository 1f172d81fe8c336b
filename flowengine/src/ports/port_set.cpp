#include "ports/port_set.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "core/time_source.h"
#include "ports/ethernet_port.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kAnnounceDrainFromMs = 5000;
constexpr int32_t kStatusProgress = 2;
constexpr size_t kProgressEvery = 20;
constexpr uint32_t kRoundPauseMs = 1000;
constexpr uint32_t kIgmpSettleMs = 1000;
constexpr int32_t kQosTrackerTest = 12;
constexpr int32_t kArpDutType = 3;
constexpr uint8_t kTimestampClock40MHz = 1;
constexpr uint32_t kKeyArrangementAlternate = 2;
constexpr uint32_t kKeyArrangementDefault = 1;
constexpr uint16_t kDefaultStreamLength = 64;

constexpr char kL3ModeText[] = " ports have been set to L3 Mode";
constexpr char kAddToGroupText[] = "HGAddtoGroup((*it)->Hub(), (*it)->Slot(), (*it)->Port())";

// Cards whose ports switch to layer-3 mode one by one; cards that need the MII address first.
constexpr int32_t kPerPortL3Cards[] = {23, 24, 34, 43, 44};
constexpr int32_t kMiiCards[] = {23, 24, 40, 42, 49, 63, 68};

template <typename Codes> bool CodeIn(const Codes& codes, int32_t code) {
    return std::ranges::find(codes, code) != std::end(codes);
}

// The message log gets the text and a line end; the status callback the text as status 2.
void ReportProgress(const std::string& text) {
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusProgress, text);
}

void ThrowOnStop() {
    if (StopRequested()) {
        throw CStopByUser();
    }
}

// The message log gets a line end, the text and a line end; the status callback the text.
void Announce(const std::string& text) {
    MessageLog().WriteText("\n").WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusProgress, text);
}

// A chassis call whose failure is asked about without a stop exception; only a retry answer
// repeats it.
template <typename Call> void ChassisCallUntilAnswered(const char* callText, Call&& call) {
    for (;;) {
        int32_t result = 0;
        for (int attempt = 1; attempt <= kChassisCallTries; ++attempt) {
            result = call();
            if (result >= 0) {
                return;
            }
            if (attempt < kChassisCallTries) {
                SleepMs(kChassisRetryDelayMs);
            }
        }
        if (RaiseFlowError(ChassisCallFailureText(callText, result), kSeverityError,
                           kErrorChassisCall, false) != kAnswerRetry) {
            return;
        }
    }
}

void ResetGroup() {
    ChassisCall("HGSetGroup(NULL)", [] { return HGSetGroup(nullptr); });
}

void AddToGroup(const RW_CPort& port) {
    ChassisCall(kAddToGroupText, [&] {
        return HGAddtoGroup(static_cast<int32_t>(port.Hub()), static_cast<int32_t>(port.Slot()),
                            static_cast<int32_t>(port.Port()));
    });
}

} // namespace

// Never destroyed: a port's destructor releases its stream configuration object in the chassis
// library, whose tables may already be gone when the process's statics end. FlowClear deletes
// the ports while everything is alive.
PortSet& PortSet::Instance() {
    static PortSet* set = new PortSet;
    return *set;
}

PortSet::~PortSet() = default;

RW_CPort* PortSet::CreatePort(int32_t portType, int32_t count) {
    if (count != 1) {
        RaiseFlowError("This version supports only one port object", kSeverityError, kErrorLimit,
                       true);
    }
    return CreatePortByType(portType);
}

void PortSet::Add(RW_CPort* port) { ports_.emplace_back(port); }

// The card-family facts the ports raised go with them, so that a configuration cleared
// without a run does not colour the next one (a later run on other cards resets the latency
// counters again).
void PortSet::DeleteAll() {
    ports_.clear();
    perPortL3Mode_ = false;
    ClearPortFamilyFlags();
}

void PortSet::WaitForQuietPorts() {
    const CTestCore* test = CurrentTest();
    const int32_t waitMs = test != nullptr ? test->StopWaitingTime() : kInitialTestStopWaitingTime;
    drainBudgetMs_ = waitMs > 0 ? static_cast<uint32_t>(waitMs) : 0;
    if (drainBudgetMs_ >= kAnnounceDrainFromMs) {
        ReportProgress("Preparing to collect results from ports ...");
    }
    for (const auto& port : ports_) {
        ThrowOnStop();
        port->WaitForTransmitEnd();
    }
}

void PortSet::ConsumeDrainBudget(uint32_t milliseconds) {
    drainBudgetMs_ = milliseconds >= drainBudgetMs_ ? 0 : drainBudgetMs_ - milliseconds;
}

} // namespace RillwayApi

namespace RillwayApi {

// ----- loops over every port -----

void PortSet::ResetLoads() {
    for (const auto& port : ports_) {
        ThrowOnStop();
        port->ResetLoad();
    }
}

void PortSet::SetLoadModes(bool keep) {
    if (keep) {
        return;
    }
    for (const auto& port : ports_) {
        port->SetLoadMode(kOwnLoadMode);
    }
}

double PortSet::FirstPortRate() const {
    for (const auto& port : ports_) {
        if (port->TxStreamCount() != 0) {
            return port->Load();
        }
    }
    return 0.0;
}

void PortSet::ForEachUntilStop() {
    for (const auto& port : ports_) {
        ThrowOnStop();
        port->ClearPort();
    }
}

void PortSet::ForEachUntilStop2() {
    for (const auto& port : ports_) {
        ThrowOnStop();
        port->ClearLoadSubject();
    }
}

void PortSet::ResetStreamCounters() {
    for (const auto& port : ports_) {
        port->ResetStreamCounters();
    }
}

void PortSet::TearDownMpls() {
    for (const auto& port : ports_) {
        port->TearDownMpls();
    }
}

void PortSet::WriteStatistics(std::FILE* report) {
    if (report == nullptr) {
        return;
    }
    for (const auto& port : ports_) {
        ThrowOnStop();
        port->WriteStatisticsLine(report);
    }
}

void PortSet::RefreshFlows() {
    for (const auto& port : ports_) {
        ThrowOnStop();
        if (port->HasTxFlows()) {
            port->RepeatPerStreamSetup();
        }
    }
}

void PortSet::CheckVoiceLoads() {
    for (const auto& port : ports_) {
        ThrowOnStop();
        if (!IsVoiceCapableCard(port.get())) {
            continue;
        }
        if (auto* ethernet = dynamic_cast<CEthernetPort*>(port.get())) {
            ethernet->CheckVoiceLoads();
        }
    }
}

void PortSet::ConfigureIgmpAll() {
    bool configured = false;
    for (const auto& port : ports_) {
        configured = port->ConfigureIgmp() || configured;
    }
    if (configured) {
        SleepMs(kIgmpSettleMs);
    }
}

void PortSet::DisableArpConfig() {
    for (const auto& port : ports_) {
        if (port->DutType() == kArpDutType) {
            port->ConfigureArp(false);
        }
    }
}

// ----- group operations -----

template <typename Pick, typename Other> size_t PortSet::BuildGroup(Pick&& pick, Other&& other) {
    ResetGroup();
    size_t added = 0;
    for (const auto& port : ports_) {
        ThrowOnStop();
        if (pick(*port)) {
            AddToGroup(*port);
            ++added;
        } else {
            other(*port);
        }
    }
    return added;
}

void PortSet::ClearPorts() {
    Announce("Ports are being cleared..");
    const size_t added = BuildGroup([](const RW_CPort& port) { return port.IsGigaloftCard(); },
                                    [](RW_CPort& port) { port.ClearStreams(); });
    if (added > 0) {
        ChassisCall(
            "HGSetStructure(L3_DEFINE_IP_STREAM, 0, 0, 0, NULL, sizeof(StreamTarnbox))", [] {
                return HGSetStructure(L3_DEFINE_IP_STREAM, 0, 0, 0, nullptr, sizeof(StreamTarnbox));
            });
    }
    if (ports_.size() % kProgressEvery != 0) {
        ReportProgress(std::to_string(ports_.size()) + " ports have cleared");
    }
}

void PortSet::SetL3Mode() {
    for (size_t i = 0; i < ports_.size(); ++i) {
        ThrowOnStop();
        if (i != 0 && i % kProgressEvery == 0) {
            ReportProgress(std::to_string(i) + kL3ModeText);
        }
        if (!ports_[i]->IsGigaloftEthernetCard()) {
            ports_[i]->DefineDefaultStream();
        }
    }
    ReportProgress(std::to_string(ports_.size()) + kL3ModeText);
}

void PortSet::SetDefaultMode(int32_t flag) {
    if (flag != 1) {
        return;
    }
    size_t count = 0;
    for (const auto& port : ports_) {
        if (!port->IsDelta160FamilyCard()) {
            continue;
        }
        ThrowOnStop();
        if (count != 0 && count % kProgressEvery == 0) {
            ReportProgress(std::to_string(count) + kL3ModeText);
        }
        ++count;
        port->DefineDefaultStream();
    }
    if (count % kProgressEvery != 0) {
        ReportProgress(std::to_string(count) + kL3ModeText);
    }
}

void PortSet::SetL3ModeForFlows() {
    ResetGroup();
    ThrowOnStop();
    if (perPortL3Mode_) {
        for (const auto& port : ports_) {
            ThrowOnStop();
            port->DefineDefaultStream();
        }
    } else {
        size_t added = 0;
        for (const auto& port : ports_) {
            if (port->IsGigaloftCard()) {
                if (!StopRequested()) {
                    AddToGroup(*port);
                    ++added;
                }
            } else {
                port->DefineDefaultStream();
            }
        }
        if (added > 0) {
            // The definition goes with its size: a group command carries no record, and the
            // group's cards would be left with an empty stream table.
            StreamIP m{};
            m.ucProtocolType = STREAM_PROTOCOL_IP;
            m.uiFrameLength = kDefaultStreamLength;
            ChassisCall("HGSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &m, sizeof(StreamIP))",
                        [&] { return HGSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &m, sizeof m); });
        }
    }
    ReportProgress(std::to_string(ports_.size()) + kL3ModeText);
}

// ----- the set-up rounds -----

template <typename Operation>
void PortSet::RunRound(Operation&& operation, const char* loopText, const char* finalText) {
    for (size_t i = 0; i < ports_.size(); ++i) {
        ThrowOnStop();
        if (i != 0 && i % kProgressEvery == 0) {
            ReportProgress(std::to_string(i) + loopText);
        }
        operation(*ports_[i]);
    }
    if (ports_.size() % kProgressEvery != 0) {
        ReportProgress(std::to_string(ports_.size()) + finalText);
    }
}

void PortSet::SendQosTrackerResets(bool throwOnAbort) {
    BKAlternateKeyConfig key{};
    BKTrigger trigger{};
    const auto setKey = [&] {
        return HGSetStructure(BK_ALTERNATE_KEY_CONFIG, 0, 0, 0, &key, sizeof(BKAlternateKeyConfig));
    };
    const auto setTrigger = [&] {
        return HGSetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, &trigger, sizeof(BKTrigger));
    };
    constexpr char kKeyText[] =
        "HGSetStructure(BK_ALTERNATE_KEY_CONFIG, 0, 0, 0, &key, sizeof(BKAlternateKeyConfig))";
    constexpr char kTriggerText[] =
        "HGSetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, &trigger, sizeof(BKTrigger))";
    if (throwOnAbort) {
        ChassisCall(kKeyText, setKey);
        ChassisCall(kTriggerText, setTrigger);
        return;
    }
    ChassisCallUntilAnswered(kKeyText, setKey);
    ChassisCallUntilAnswered(kTriggerText, setTrigger);
}

void PortSet::ResetQosTrackerTriggers() {
    ResetGroup();
    for (const auto& port : ports_) {
        if (port->IsGigaloftCard()) {
            AddToGroup(*port);
        }
    }
    SendQosTrackerResets(false);
}

void PortSet::SetupPorts() {
    // 1. The 40 MHz timestamp clock of the cards that have it.
    const size_t clockPorts =
        BuildGroup([](const RW_CPort& port) { return port.UsesClock40MHz(); }, [](RW_CPort&) {});
    if (clockPorts > 0) {
        BKHWConfig hwCfg{};
        hwCfg.ucTimestampClockSource = kTimestampClock40MHz;
        ChassisCall("HGSetStructure(BK_HW_CONFIG, 0, 0, 0, &hwCfg, sizeof(BKHWConfig))", [&] {
            return HGSetStructure(BK_HW_CONFIG, 0, 0, 0, &hwCfg, sizeof(BKHWConfig));
        });
    }
    // 2. The high-speed cards get their key arrangement as a group; every other port is cleared.
    const size_t highSpeedPorts =
        BuildGroup([](const RW_CPort& port) { return port.IsGigaloftEthernetCard(); },
                   [this](RW_CPort& port) {
                       ChassisCall("HTClearPort((*it)->Hub(), (*it)->Slot(), (*it)->Port())", [&] {
                           return HTClearPort(static_cast<int32_t>(port.Hub()),
                                              static_cast<int32_t>(port.Slot()),
                                              static_cast<int32_t>(port.Port()));
                       });
                       if (CodeIn(kPerPortL3Cards, port.CardType())) {
                           perPortL3Mode_ = true;
                       }
                   });
    CTestCore* test = CurrentTest();
    if (highSpeedPorts > 0) {
        BKAlternateKeyHashConfig hashConfig{};
        hashConfig.ulKeyArrangement = test != nullptr && test->UsesAlternateKeyHash()
                                          ? kKeyArrangementAlternate
                                          : kKeyArrangementDefault;
        ChassisCall("HGSetStructure(BK_ALTERNATE_KEY_HASH_CONFIG, 0,0,0, (void *)&hashConfig, "
                    "sizeof(BKAlternateKeyHashConfig))",
                    [&] {
                        return HGSetStructure(BK_ALTERNATE_KEY_HASH_CONFIG, 0, 0, 0, &hashConfig,
                                              sizeof(BKAlternateKeyHashConfig));
                    });
    }
    // 3. The QoS tracker test starts from cleared keys and triggers.
    if (test != nullptr && test->TestType() == kQosTrackerTest) {
        SendQosTrackerResets(true);
    }
    // 4 to 7. The four rounds; each ends on every port before the next begins.
    RunRound([](RW_CPort& port) { port.ConfigureHardware(); },
             " ports have been set up in the first round",
             " ports have been set up in the first round");
    SleepMs(kRoundPauseMs);
    RunRound(
        [](RW_CPort& port) {
            if (CodeIn(kMiiCards, port.CardType())) {
                port.FindMiiAddress();
            }
            port.StartAutoNegotiation();
        },
        " ports have been set up in the second round",
        " ports have been set up in the second round");
    SleepMs(kRoundPauseMs);
    RunRound([](RW_CPort& port) { port.CheckAutoNegotiation(); },
             " ports have been set up in third round",
             " ports have been set up in the third round");
    RunRound([](RW_CPort& port) { port.WaitForLink(); }, " ports have been set up in fourth round",
             " ports have been set up in the fourth round");
}

} // namespace RillwayApi
