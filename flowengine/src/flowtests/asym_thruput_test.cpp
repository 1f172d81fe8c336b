#include "flowtests/asym_thruput_test.h"

#include "core/flow_errors.h"
#include "flows/flow.h"
#include "flowtests/atm_load_boundaries.h"
#include "flowtests/binary_load_regulator.h"
#include "flowtests/combo_load_regulator.h"
#include "flowtests/step_load_regulator.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace RillwayApi {

namespace {

std::unique_ptr<CTestCore> CreateAsymThruputTest() { return std::make_unique<CAsymThruputTest>(); }
const TestClassRegistration kAsymThruputTestClass{"CAsymThruputTest", CreateAsymThruputTest};

constexpr int32_t kIterationTransmit = 0;
constexpr size_t kMessageSize = 256;

// A name field of the caller's, never read past its size.
std::string FieldText(const char* field, size_t size) {
    return field == nullptr ? std::string() : std::string(field, strnlen(field, size));
}

uint16_t DirectionMethod(const LoadSearchRecord& search) {
    uint16_t method = 0;
    std::memcpy(&method, search.componentData, sizeof method);
    return method;
}

size_t LossGroupCount(uint16_t method) {
    switch (method) {
    case kAsymOwnGroupLoss:
        return 1;
    case kAsymBothGroupsLoss:
        return kAsymDirectionCount;
    default:
        return 0;
    }
}

// The transmit ports of the group's flows, each once, in flow order.
std::vector<RW_CPort*> TransmitPorts(const CGroup& group) {
    std::vector<RW_CPort*> ports;
    for (const std::string& name : group.FlowNames()) {
        CFlow* flow = FindFlowByName(name);
        if (flow == nullptr) {
            continue;
        }
        // Before the run binds the flows the port is known by its name only.
        RW_CPort* port =
            flow->TxPort() != nullptr ? flow->TxPort() : FindPortByName(flow->TxPortName());
        if (port != nullptr && std::find(ports.begin(), ports.end(), port) == ports.end()) {
            ports.push_back(port);
        }
    }
    return ports;
}

void RaiseSetupError(const std::string& text) {
    RaiseFlowError(text, kSeverityError, kErrorConfiguration, true);
}

} // namespace

std::string AsymDirection::Name() const { return FieldText(search.name, sizeof search.name); }

CAsymThruputTest::~CAsymThruputTest() = default;

void CAsymThruputTest::Reset() {
    mDirections.clear();
    CFlowThroughputTest::Reset();
}

void CAsymThruputTest::Validate() {
    CFlowThroughputTest::Validate();
    PortSet::Instance().CheckVoiceLoads();
    std::vector<RW_CPort*> ports;
    for (const auto& port : PortSet::Instance().Ports()) {
        ports.push_back(port.get());
    }
    CheckAtmLoadBoundaries(ports, mStepCount);
}

void CAsymThruputTest::Setup(FlowSetupRecord* record) {
    CTestCore::Reset();
    mDirections.clear();
    mReady = false;
    CreateResultObjects();
    ReadTail(reinterpret_cast<const FlowAsymThroughputSetupRecord*>(record)->asymmetric);
    CTestCore::Setup(record);
    // Every group's result is made each trial: the directions judge their own groups.
    mLossFlags = kGroupLossLimits;
    // Every direction's group and algorithm are checked before any port takes a load.
    for (auto& direction : mDirections) {
        direction->group = GroupList::Instance().FindByName(direction->Name());
        if (direction->group == nullptr) {
            RaiseSetupError("Group " + direction->Name() + " is not defined.");
            return;
        }
        direction->regulator = MakeRegulator(*direction);
        if (!direction->regulator) {
            return;
        }
    }
    for (auto& direction : mDirections) {
        if (!PrepareDirection(*direction)) {
            return;
        }
    }
    ApplyBackgroundLoad();
    mReady = !mDirections.empty();
}

void CAsymThruputTest::ReadTail(const FlowAsymThroughputBlock& tail) {
    mBackgroundLoad = tail.backgroundLoad;
    mTailFlags = tail.flags;
    if (tail.directions == nullptr) {
        return;
    }
    for (uint16_t i = 0; i < tail.directionCount; ++i) {
        auto direction = std::make_unique<AsymDirection>();
        const AsymDirectionBlock& block = tail.directions[i];
        direction->search = block.search;
        direction->search.name[kLoadSearchNameSize - 1] = '\0';
        direction->method = DirectionMethod(block.search);
        for (size_t g = 0; g < LossGroupCount(direction->method) && block.lossGroups != nullptr;
             ++g) {
            const std::string name =
                FieldText(block.lossGroups + g * kAsymGroupNameSize, kAsymGroupNameSize);
            CGroup* group = GroupList::Instance().FindByName(name);
            if (group == nullptr) {
                RaiseSetupError("Group " + name + " is not defined.");
                return;
            }
            direction->lossGroups.push_back(group);
        }
        mDirections.push_back(std::move(direction));
    }
}

std::unique_ptr<CLoadRegulator>
CAsymThruputTest::MakeRegulator(const AsymDirection& direction) const {
    switch (direction.search.algorithm) {
    case kSearchBinary:
        return std::make_unique<CBinaryLoadRegulator>();
    case kSearchStep:
        return std::make_unique<CStepLoadRegulator>();
    case kSearchCombo:
        return std::make_unique<CComboLoadRegulator>();
    default: {
        char text[kMessageSize];
        std::snprintf(text, sizeof text, "%s has invalid search mode %d.", direction.Name().c_str(),
                      direction.search.algorithm);
        RaiseSetupError(text);
        return nullptr;
    }
    }
}

double CAsymThruputTest::LineRate(const CGroup& group) const {
    const std::vector<RW_CPort*> ports = TransmitPorts(group);
    return ports.empty() ? 0.0 : ports.front()->GetLineRate();
}

bool CAsymThruputTest::PrepareDirection(AsymDirection& direction) {
    for (RW_CPort* port : TransmitPorts(*direction.group)) {
        auto monitor = std::make_unique<CPortLoadMonitor>();
        monitor->SetPort(port);
        direction.load.Attach(monitor.get());
        direction.portMonitors.push_back(std::move(monitor));
    }
    direction.regulator->SetLoad(&direction.load);
    if (direction.regulator->Configure(direction.search) != 0) {
        return false;
    }
    direction.monitor.Init(direction.search);
    for (size_t i = 0; i < direction.lossGroups.size(); ++i) {
        auto loss = std::make_unique<CPacketLoss>();
        loss->Attach(&direction.monitor);
        direction.losses.push_back(std::move(loss));
    }
    direction.regulator->SetLossMonitor(&direction.monitor);
    direction.regulator->SetLineRate(LineRate(*direction.group));
    return true;
}

void CAsymThruputTest::ApplyBackgroundLoad() {
    std::set<RW_CPort*> searched;
    for (const auto& direction : mDirections) {
        for (RW_CPort* port : TransmitPorts(*direction->group)) {
            searched.insert(port);
        }
    }
    for (const auto& port : PortSet::Instance().Ports()) {
        if (port->TxStreamCount() != 0 && !searched.contains(port.get())) {
            port->SetLoad(mBackgroundLoad);
        }
    }
}

void CAsymThruputTest::SetupVoiceTest(RW_CPort* port) {
    ApplyPaddingMode(port);
    port->SetIdleInStep(false);
    port->SetupTransmit(kIterationTransmit);
    SendVoiceTestSetup(port);
}

void CAsymThruputTest::Run() {
    CheckIterations();
    // The cards of a new run have no per-stream histogram yet.
    mIterationTransmitted = 0;
    mIteration = 0;
    mRunCounter = 0;
    mTrialCount = 0;
    mFirstTrial = true;
    // A refused set-up runs no trial.
    const bool ready = mReady;
    if (ready) {
        // The run's preparation set every port's own load: the searches' loads go out again.
        for (auto& direction : mDirections) {
            direction->regulator->ReapplyLoad();
        }
        ApplyBackgroundLoad();
    }
    while (ready) {
        for (auto& direction : mDirections) {
            direction->trialLoads.push_back(direction->load.GetValue());
        }
        mCurrentLoad = mDirections.front()->load.GetValue();
        RunTrial();
        ThrowIfStopRequested();
        WriteTrialRows();
        // A continuous run posts no trial's results.
        if (!RunsContinuously()) {
            FinishTrial();
        }
        bool allDone = true;
        for (auto& direction : mDirections) {
            if (!direction->done) {
                JudgeDirection(*direction);
            }
            allDone = allDone && direction->done;
        }
        if (allDone) {
            break;
        }
    }
    EndRun();
}

void CAsymThruputTest::JudgeDirection(AsymDirection& direction) {
    for (size_t i = 0; i < direction.lossGroups.size(); ++i) {
        const CThroughputTestResult* result = mTrial.GroupResult(direction.lossGroups[i]);
        if (result != nullptr) {
            direction.losses[i]->Update(result->mLossPercent, result->mTxFrameRate,
                                        result->mRxFrameRate, result->mTxBitRate,
                                        result->mRxBitRate);
        }
    }
    if (!direction.monitor.AnyExceeded()) {
        direction.found = direction.load.GetValue();
    }
    if (direction.regulator->IsDone()) {
        direction.done = true;
        return;
    }
    direction.regulator->NextLoad();
}

} // namespace RillwayApi
