// Loading the set-up into the flow engine before a run: the common part of the set-up record,
// its tables, every flow, port and active group, and the two callbacks through which the engine
// reports errors and progress while it loads.
#include "cards/card_tables.h"
#include "core/atm_port.h"
#include "core/group_data.h"
#include "core/message_box.h"
#include "core/multicast_group.h"
#include "core/wan_port.h"
#include "core/wickmere_in.h"
#include "groups/rate_rules.h"
#include "runners/test_runners.h"

#include "flowengine/flow_exports.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <set>

namespace wickmere {

namespace {

constexpr uint32_t kMsPerSecond = 1000;
constexpr int32_t kDefaultErrorAnswer = 1; // go on
constexpr uint8_t kPacketRateAll = 7;
constexpr int32_t kFlapOff = 1;
constexpr int32_t kFlapOnce = 2;
constexpr int32_t kFlapRepeated = 3;
constexpr int32_t kTenGigWanPhyType = 5;
constexpr uint8_t kSchedulerAdvanced = 3;
constexpr uint8_t kSchedulerPlain = 1;
constexpr int32_t kListeningPort = 2;
constexpr int32_t kPortClassWan = 3;
constexpr int32_t kPortClassAtm = 4;
constexpr int32_t kPortClassEthernet = 1;
constexpr float kMarkerBase = -10.0f;
constexpr int32_t kCrcBytes = 4;
constexpr double kPercent = 100.0;
constexpr double kPercentFactor = 0.01;
constexpr double kFrameExtraBits = 192; // CRC, preamble and gap
constexpr double kBitsPerByte = 8;
constexpr const char* kLogFile = "log.txt";
constexpr const char* kReportFile = "report.csv";
constexpr const char* kFpsWithAutomation =
    "You cannot use FPS units in the Custom Loads per Flow Table together with Frame Size "
    "Automation.\n Use the Custom Frame Sizes Table instead.";

// Copies a text into a fixed field, cut to the field with its terminator.
template <size_t N> void CopyName(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

int32_t FlapMode(int32_t enabled, int32_t count) {
    if (enabled == 0) {
        return kFlapOff;
    }
    return count == 1 ? kFlapOnce : kFlapRepeated;
}

// The multipliers of the rate units to bit/s; percent and frames/s take none.
double UnitMultiplier(int32_t unit) {
    switch (unit) {
    case kUnitMbps:
        return 1e6;
    case kUnitKbps:
        return 1e3;
    case kUnitBps:
        return 1;
    default:
        return 0;
    }
}

// The rate lists of a run, kept until the set-up is freed; one process keeps the flows'
// original markers between the two.
struct RateListStore {
    std::vector<std::vector<float>> lists;
    std::vector<FlowRateList> descriptors;
};
RateListStore& RateLists() {
    static RateListStore store;
    return store;
}
std::vector<double>& SavedMarkers() {
    static std::vector<double> markers;
    return markers;
}

// Seconds as the engine's 32-bit milliseconds: the product in 64 bits, held to the record's range.
uint32_t MillisecondsOf(uint32_t seconds) {
    return uint32_t(
        std::min<uint64_t>(uint64_t(seconds) * kMsPerSecond, std::numeric_limits<uint32_t>::max()));
}

} // namespace

void CWickmereIn::FillCommonSetup(FlowSetupRecord& record) const {
    const TestParameters& p = setup_.Parameters().test;
    record.Duration = p.frameCountOrDuration == 1 ? 0 : MillisecondsOf(p.duration);
    SelectReports(record, {.overall = 1, .groupRecords = 1, .flowRecords = 1});
    CopyName(record.LogFileName, m_settings.general.log != 0 ? kLogFile : "");
    CopyName(record.LogReportFileName, m_settings.general.report != 0 ? kReportFile : "");
    CopyName(record.resultsDirectory, FilesDirectory());
    record.stepCount = uint32_t(RunStepCount());
    record.customLoadTableInUse = p.steppedLoading == 1 ? 0 : 1;
    record.customFrameSizeTableInUse = p.frameLenTabeling != 0 ? 1 : 0;
    record.TrainingCount = uint32_t(setup_.Parameters().learning.count);
    record.TrainingRate = setup_.Parameters().learning.delta;
    record.TrainingMethod = uint32_t(setup_.Parameters().learning.mode);
    record.trainingCustomLength = setup_.Parameters().learning.useCustomized;
    record.trainingFrameLength = uint32_t(setup_.Parameters().learning.frameLength);
    record.addressResolutionOptions = setup_.Parameters().learning.arpFrequency;
    record.learningFlag = uint32_t(setup_.Parameters().learning.cyclicArp);
    record.testStopWaitingTime = setup_.Parameters().options.txToCounterDelayMs;
    record.beforeTransmitWaitingTime = uint32_t(setup_.Parameters().options.delayBeforeTransmitMs);
    record.snapinValue = uint32_t(setup_.Parameters().options.respondToArp);
    record.errorCallbackMode = uint32_t(setup_.Parameters().options.stopOnError);
    record.presetErrorAnswer = kDefaultErrorAnswer;
    record.offeredLoad = uint32_t(p.offeredLoadFlag);
    record.continuousMode = uint32_t(p.continuous);
    record.mplsSetupWait = uint32_t(setup_.Parameters().options.mplsSetupTimerMs);
    record.mplsAllowRetry = uint32_t(setup_.Parameters().options.mplsRetry);
    record.receiveTriggerOption = setup_.Parameters().options.dataIntegrity == 1 ? 1 : 0;
    record.allowOversizedFrames = p.allowJumboFrame == 1 ? 1 : 0;
    record.staggerStart = uint32_t(setup_.Parameters().options.staggerStartMs);
    record.transmitByFrameCount = p.frameCountOrDuration == 1 ? 1 : 0;
    record.ArpExtraWaitTime = MillisecondsOf(setup_.Parameters().learning.arpDelay);
    record.CyclicArpingWaitTime = MillisecondsOf(setup_.Parameters().learning.cyclicArpDelay);
    record.AlternateKeyHash = setup_.Parameters().options.alternateKey == 0 ? 1 : 0;
    record.PreLearningPhaseDelay = MillisecondsOf(setup_.Parameters().learning.preLearningDelay);
    record.noCyclicArpOption = setup_.Parameters().learning.fastArp != 0 ? 1 : 0;
}

void CWickmereIn::FillBgpBlock(BgpSetupRecord& block) const {
    const BgpSettings& b = m_settings.bgp;
    block = b.block;
    block.routeFlapMode = FlapMode(b.routeFlappingEnabled, b.routeFlapCount);
    block.routeFlapDelay = b.routeFlapDelay;
    block.routeUnflapDelay = b.routeUnFlapDelay;
    block.additionalFlapMode =
        FlapMode(b.additionalRouteFlappingEnabled, b.additionalRouteFlapCount);
    block.additionalFlapDelay = b.additionalRouteFlapDelay;
    block.additionalUnflapDelay = b.additionalRouteUnFlapDelay;
}

void CWickmereIn::FillSampleFields(FlowSetupRecord& record) const {
    const SampleIteration& s = setup_.Parameters().sampleIteration;
    record.sampleIterationEnabled = s.enabled;
    record.confirmPacketReceipt = s.confirmReceipt;
    record.sampleIterationPortLoad = s.load;
    record.sampleIterationDuration = MillisecondsOf(s.duration);
    record.igmpJoinDelay = s.delayAfterIgmpJoin;
    record.igmpPacing = uint32_t(s.delayBetweenIgmpEvents);
    record.keepIgmpMemberships = s.noLastIgmpLeave;
    record.packetRateSamplingMode = s.packetRateEnabled != 0 ? kPacketRateAll : 0;
    record.packetRateSamplingInterval = uint32_t(s.packetRateInterval);
    record.sampleIterationBetweenIterations = uint32_t(s.betweenIterations);
}

bool CWickmereIn::BuildEngineSetup(FlowSetupRecord& record,
                                   std::vector<FlowGroupRecord>& groupBlock, bool clear) {
    if (clear) {
        FlowClear();
    }
    std::memset(&record, 0, sizeof record);
    FillCommonSetup(record);
    FlowStepTables& tables = record.stepTables;
    if (!FillFrameSizeTable(tables) || !SetupCustomLoadTable(tables) ||
        !SetupFrameLenTable(tables) || !CheckRateTables(tables)) {
        return false;
    }
    if (!BuildCustomFrameTable(record.customFrames)) {
        return false;
    }
    record.callerContext = reinterpret_cast<uintptr_t>(this);
    FillBgpBlock(record.bgp);
    for (auto& port : setup_.Ports().entries) {
        port->engine.startLoad = setup_.Parameters().test.startLoad;
        port->engine.loadStep = setup_.Parameters().test.stepLoad;
        port->engine.burstSize = setup_.Parameters().test.burst;
    }
    std::map<size_t, uint16_t> usedPorts;
    if (AddFlowsToEngine(usedPorts) == 0) {
        return false;
    }
    AddMulticastRxInfo();
    FlowSetErrorCallBack(OnEngineError);
    FlowSetStatusCallBack(OnEngineStatus);
    if (!AddPortsToEngine(usedPorts)) {
        return false;
    }
    groupBlock.assign(setup_.Groups().size(), FlowGroupRecord{});
    size_t next = 0;
    for (auto& group : setup_.Groups()) {
        if (group->active != 0) {
            group->FillEngineGroup(setup_.Flows(), groupBlock[next]);
            FlowAddGroup(&groupBlock[next]);
            ++next;
        }
    }
    FillSampleFields(record);
    return true;
}

bool CWickmereIn::AddPortsToEngine(const std::map<size_t, uint16_t>& usedPorts) {
    for (size_t i = 0; i < setup_.Ports().entries.size(); ++i) {
        CPortData& port = *setup_.Ports().entries[i];
        const bool listening =
            i < setup_.Ports().state.size() && setup_.Ports().state[i] == kListeningPort;
        if (m_settings.general.collectAllPorts != 1 && !usedPorts.contains(i) && !listening) {
            continue;
        }
        FlowPortRecord& r = port.engine;
        if (r.portType == kPortClassWan) {
            if (const CWANPort* wan = FindWanPort(&port)) {
                wan->FillEngineWanPort(&port);
            }
        } else if (r.portType == kPortClassAtm) {
            if (const CATMPort* atm = FindAtmPort(port)) {
                atm->FillEngineAtmPort(&port);
            }
        }
        r.randomSeed = uint32_t(setup_.Parameters().options.randomSeed);
        r.latencyOption = int16_t(setup_.Parameters().test.latencyResultType);
        r.optionBit = setup_.Parameters().learning.uniqueMacInArp != 0 ? 1 : 0;
        r.timestampMode = m_settings.advancedScheduler != 0 ? kSchedulerAdvanced : kSchedulerPlain;
        r.burstCount = setup_.Parameters().test.frameCountOrDuration == 1
                           ? setup_.Parameters().test.burstCount
                           : 0;
        if (r.portType == kPortClassEthernet) {
            // The voice frames of the port's codec, as its RTP flows are laid out.
            auto& ethernet = r.medium.ethernet;
            ethernet.codecFrames = cards::CodecFramesPerPacket(ethernet.codecType);
        }
        const bool wanPhy = r.portType == kPortClassEthernet && port.IsWanPhy();
        if (wanPhy) {
            r.portType = kTenGigWanPhyType;
        }
        const int32_t answer = FlowAddPort(&r);
        if (wanPhy) {
            r.portType = kPortClassEthernet;
        }
        if (answer == -1) {
            return false;
        }
    }
    return true;
}

int32_t CWickmereIn::AddFlowsToEngine(std::map<size_t, uint16_t>& usedPorts) {
    m_engineFlows.clear();
    // A path that failed in an earlier load is offered again.
    for (auto& lsp : setup_.Paths()) {
        lsp->addedToEngine = 0;
        lsp->engineLspReference = 0;
    }
    const bool noOwnRates = RatesNotApplicable(*this);
    for (size_t f = 0; f < setup_.Flows().size(); ++f) {
        CFlowData& flow = *setup_.Flows().at(f);
        if (flow.active == 0 || !setup_.IsFlowInActiveGroup(int32_t(f))) {
            continue;
        }
        FlowFlowRecord& r = *flow.GetFlowRecord();
        CPortData* tx = setup_.GetPort(flow.txPort);
        if (tx != nullptr) {
            CopyName(r.txPortName, tx->engine.portName);
        }
        if (flow.IsMulticast()) {
            std::set<int32_t> receivers;
            for (const int32_t port :
                 setup_.FindMulticastGroup(flow.GetMulticastGroupName()).GetPortList()) {
                if (port >= 0 && size_t(port) < setup_.Ports().state.size() &&
                    setup_.Ports().state[size_t(port)] != 0) {
                    receivers.insert(port);
                    usedPorts[size_t(port)] = uint16_t(port);
                }
            }
            flow.receiverCount = int32_t(receivers.size());
        } else if (CPortData* rx = setup_.GetPort(flow.rxPort); rx != nullptr) {
            CopyName(flow.receiverNameBuffer, rx->engine.portName);
            usedPorts[size_t(flow.rxPort)] = uint16_t(flow.rxPort);
        }
        if (tx != nullptr) {
            usedPorts[size_t(flow.txPort)] = uint16_t(flow.txPort);
        }
        if (!flow.IsCustomFrame() &&
            std::all_of(std::begin(r.variableSteps), std::end(r.variableSteps),
                        [](int32_t w) { return w == 0; })) {
            r.variableCount = 0;
            r.secondVariableCount = 0;
        }
        r.automationMode = 1;
        if (flow.imixFlag != 0 && flow.imixStep != nullptr) {
            const int32_t size = flow.imixStep->frameSize;
            r.automationMode = size != 0 ? 1 : 0;
            r.frameLength = int16_t(size != 0 ? size - kCrcBytes : 0);
        }
        if (setup_.Parameters().test.frameLenTabeling != 0 &&
            IsEmptyFrameSequence(flow.frameTableRow)) {
            r.automationMode = 0;
        }
        if (flow.IsAtmFlow()) {
            flow.StoreAtmVc();
        }
        if (noOwnRates) {
            r.load = -1.0f;
        }
        if (VlanView vlan = flow.GetVlanRecord()) {
            *vlan.id = uint16_t(flow.txVlanId);
        }
        r.vlanId = uint16_t(flow.rxVlanId);
        if (!AddMplsLsps(flow)) {
            return 0; // a label would carry the path's failure code
        }
        if (FlowAddFlow(&r) == -1) {
            return 0;
        }
        // The engine numbers the flows from 0 after FlowClear; rows carry that number.
        m_engineFlows.push_back(&r);
    }
    return 1;
}

bool CWickmereIn::IsEmptyFrameSequence(int32_t row) const {
    const auto& sequences = setup_.Tables().frameLengths.sequences;
    if (row < 0 || size_t(row) >= sequences.size()) {
        return false;
    }
    return std::all_of(
        sequences[size_t(row)].begin(), sequences[size_t(row)].end(),
        [](const tagFrameLenData& cell) { return cell.frameSize == tagFrameLenData::kEmptySize; });
}

CFlowData* CWickmereIn::FlowOfEngineId(uint32_t id) const {
    if (id >= m_engineFlows.size()) {
        return nullptr;
    }
    return setup_.Flows().FindByEngineRecord(reinterpret_cast<uintptr_t>(m_engineFlows[id]));
}

bool CWickmereIn::CheckRateTables(FlowStepTables& tables) {
    RateListStore& store = RateLists();
    store.lists.clear();
    store.descriptors.clear();
    std::vector<double>& saved = SavedMarkers();
    saved.assign(setup_.Flows().size(), -1.0);
    UpdateMaxFrameLength(*this);
    std::vector<double> lineRates;
    for (const auto& port : setup_.Ports().entries) {
        lineRates.push_back(LineRateOfSpeed(port->engine.speed));
    }
    const int32_t iterations = GetIterationCount(*this);
    const bool throughput = m_currentTest == kThroughputIndex;
    bool fpsError = false;
    float nextMarker = kMarkerBase;
    for (size_t f = 0; f < setup_.Flows().size(); ++f) {
        CFlowData& flow = *setup_.Flows().at(f);
        FlowFlowRecord& r = *flow.GetFlowRecord();
        if (r.load > kMarkerBase) {
            continue;
        }
        saved[f] = r.load;
        const auto table = size_t(-(double(r.load) - double(kMarkerBase)));
        if (table >= setup_.Tables().rateRows.sequences.size() ||
            setup_.Tables().rateRows.sequences[table].size() < 2) {
            // No list for it: the flow runs without a rate of its own and gets its marker back.
            r.load = -1.0f;
            continue;
        }
        const std::vector<double>& values = setup_.Tables().rateRows.sequences[table];
        const auto m = int32_t(values.size() - 1);
        const int32_t entries = throughput ? m : iterations;
        const int32_t lastColumn = throughput ? m : std::min(m, iterations);
        r.load = nextMarker;
        nextMarker -= 1.0f;
        const int32_t unit = int32_t(values[0]);
        std::vector<float> list;
        for (int32_t j = 0; j < entries; ++j) {
            const double value = values[size_t(std::max(1, std::min(lastColumn, j + 1)))];
            double bits = value * UnitMultiplier(unit);
            if (unit == kUnitFps) {
                bits =
                    (double(GetFlowFrameLength(*this, &flow, j)) * kBitsPerByte + kFrameExtraBits) *
                    value;
                fpsError = fpsError || setup_.Parameters().test.frameSizeAutomation != 0;
            }
            double result = value;
            if (unit >= kUnitMbps && unit <= kUnitFps) {
                const double line = flow.txPort >= 0 && size_t(flow.txPort) < lineRates.size()
                                        ? lineRates[size_t(flow.txPort)]
                                        : 0;
                const double portBits = GetFlowLoad(*this, flow.txPort, j) * line * kPercentFactor;
                result = portBits > 0 ? bits * kPercent / portBits : value;
            }
            list.push_back(float(result));
        }
        store.lists.push_back(std::move(list));
    }
    for (const auto& list : store.lists) {
        store.descriptors.push_back(FlowRateList{uint16_t(list.size()), {}, list.data()});
    }
    tables.rateListCount = uint32_t(store.descriptors.size());
    tables.rateLists = store.descriptors.empty() ? nullptr : store.descriptors.data();
    if (fpsError) {
        tbxui::prompts().messageBox(kFpsWithAutomation, {}, tbxui::MB_OK);
        return false;
    }
    return true;
}

void CWickmereIn::FreeRateTables(FlowStepTables& tables) {
    RateListStore& store = RateLists();
    store.lists.clear();
    store.descriptors.clear();
    tables.rateListCount = 0;
    tables.rateLists = nullptr;
    const std::vector<double>& saved = SavedMarkers();
    for (size_t f = 0; f < setup_.Flows().size() && f < saved.size(); ++f) {
        if (saved[f] <= double(kMarkerBase)) {
            setup_.Flows().at(f)->GetFlowRecord()->load = float(saved[f]);
        }
    }
}

int32_t CWickmereIn::OnEngineError(FlowErrorRecord* error) {
    if (error == nullptr) {
        return 1;
    }
    CWickmereIn* self = FromContext(error->callerContext);
    if (self == nullptr) {
        return 1;
    }
    int32_t type = kBoxOk;
    if (error->severity >= 1 && error->severity <= 3) {
        type = kBoxError;
    } else if (error->severity == 4 || error->severity == 5) {
        type = kBoxAbortRetryIgnore;
    } else if (error->severity == 6) {
        type = kBoxYesNoWarning;
    }
    error->text[sizeof error->text - 1] = '\0';
    const int32_t answer = self->Ask(error->text, type);
    if (answer == kAnswerOk || answer == kAnswerAbort || answer == kAnswerNo) {
        self->m_runError = 1;
        return -2;
    }
    return answer == kAnswerRetry ? -1 : 1;
}

CWickmereIn* CWickmereIn::FromContext(uintptr_t context) {
    // The set-up record's context is the object that loaded it; the engine hands it back, and
    // keeps handing back the last one it was given, also after that object is gone.
    auto* object = reinterpret_cast<CWickmereIn*>(context); // NOLINT(performance-no-int-to-ptr)
    return object != nullptr && IsLive(object) ? object : Current();
}

int32_t CWickmereIn::OnEngineStatus(FlowStatusRecord* status, void*) {
    if (status == nullptr) {
        return 1;
    }
    CWickmereIn* self = FromContext(status->callerContext);
    status->text[sizeof status->text - 1] = '\0';
    if (self != nullptr && status->text[0] != '\0') {
        self->SetStatus(status->text);
    }
    return 1;
}

} // namespace wickmere
