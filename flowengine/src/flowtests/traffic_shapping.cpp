#include "flowtests/traffic_shapping.h"

#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace RillwayApi {

namespace {

constexpr int64_t kSampleSpacingMs = 500;
constexpr double kMsPerSecond = 1000.0;
constexpr double kSecondsPerMs = 0.001;
constexpr char kSampleStatusText[] = "Getting receiving port data ...";
constexpr char kCounterCallText[] = "HTGetCounters(&c, (*it)->Hub(), (*it)->Slot(), (*it)->Port())";
// The columns of the sample lines: the blanks below "Tx Port" and "Rx Port" of the heading.
constexpr char kSectionBlanks[] = "       ";

// The names of the record's array; none when it has no array.
std::vector<std::string> NamesOf(const ShapingPortName* names, uint32_t count) {
    std::vector<std::string> out;
    for (uint32_t i = 0; names != nullptr && i < count; ++i) {
        out.emplace_back(names[i], ::strnlen(names[i], kShapingPortNameSize - 1));
    }
    return out;
}

std::vector<ShapingPortSlot> SlotsOf(const std::vector<std::string>& names) {
    std::vector<ShapingPortSlot> slots(names.size(), ShapingPortSlot{});
    for (size_t i = 0; i < names.size(); ++i) {
        names[i].copy(slots[i].portName, kShapingPortNameSize - 1);
    }
    return slots;
}

std::vector<std::string> SlotNames(const std::vector<ShapingPortSlot>& slots) {
    std::vector<std::string> names;
    names.reserve(slots.size());
    for (const ShapingPortSlot& slot : slots) {
        names.emplace_back(slot.portName);
    }
    return names;
}

int64_t SecondsToMs(double seconds) { return static_cast<int64_t>(seconds * kMsPerSecond); }

void RunPorts(const std::vector<RW_CPort*>& ports, int32_t mode) {
    for (RW_CPort* port : ports) {
        if (port != nullptr) {
            HTRun(mode, static_cast<int32_t>(port->Hub()), static_cast<int32_t>(port->Slot()),
                  static_cast<int32_t>(port->Port()));
        }
    }
}

std::unique_ptr<CTestCore> CreateTrafficShapping() { return std::make_unique<CTrafficShapping>(); }
const TestClassRegistration kTrafficShappingClass{"CTrafficShapping", CreateTrafficShapping};

} // namespace

void CTrafficShapping::Setup(FlowSetupRecord* record) {
    const FlowTrafficShapingBlock& block =
        reinterpret_cast<const FlowTrafficShapingSetupRecord*>(record)->shaping;
    mRunTime = block.runTime;
    mPauseTime = block.pauseTime;
    mTxSlots = SlotsOf(NamesOf(block.txPortNames, block.txPortCount));
    mRxSlots = SlotsOf(NamesOf(block.rxPortNames, block.rxPortCount));
    mShapingPortNames = NamesOf(block.shapingPortNames, block.shapingPortCount);
    CTestCore::Setup(record);
}

std::vector<RW_CPort*> CTrafficShapping::ResolvePorts(const std::vector<std::string>& names,
                                                      const char* missText) {
    std::vector<RW_CPort*> ports;
    for (const std::string& name : names) {
        RW_CPort* port = FindPortByName(name);
        if (port == nullptr) {
            RaiseFlowError(missText, kSeverityError, kErrorLimit, true);
        }
        ports.push_back(port);
    }
    return ports;
}

void CTrafficShapping::CheckIterations() {
    const size_t portCount = PortSet::Instance().Ports().size();
    if (mTxSlots.size() > portCount) {
        RaiseFlowError("Tx port count can not be larger than total port count", kSeverityError,
                       kErrorOutOfRange, true);
    }
    mTxPorts =
        ResolvePorts(SlotNames(mTxSlots), "Tx port name does not match the given test port name");
    if (mRxSlots.size() > portCount) {
        RaiseFlowError("Rx port count can not be larger than total port count", kSeverityError,
                       kErrorOutOfRange, true);
    }
    mRxPorts =
        ResolvePorts(SlotNames(mRxSlots), "Rx port name does not match the given test port name");
    if (mShapingPortNames.size() > portCount) {
        RaiseFlowError("Traffic shapping port count can not more than total port count",
                       kSeverityError, kErrorLimit, true);
    }
    mShapingPorts = ResolvePorts(mShapingPortNames,
                                 "Traffic shapping port name does not match the given test port "
                                 "name");
    SetStatusAttachment(&mSample);
}

void CTrafficShapping::PromptBeforeTransmit() { mClock.Start(); }

void CTrafficShapping::SetupWanHistograms(RW_CPort* port) {
    CTestCore::SetupWanHistograms(port);
    if (port->IsGigaloftCard()) {
        SetLatencyOption(port);
    }
}

void CTrafficShapping::StartShapingPorts() { RunPorts(mShapingPorts, HTRUN); }

void CTrafficShapping::StopShapingPorts() { RunPorts(mShapingPorts, HTSTOP); }

void CTrafficShapping::SampleRate(RW_CPort* port, ShapingPortSlot& slot, bool transmit) {
    if (port == nullptr || StopRequested()) {
        return;
    }
    HTCountStructure counters{};
    const int32_t hub = static_cast<int32_t>(port->Hub());
    const int32_t slotNumber = static_cast<int32_t>(port->Slot());
    const int32_t number = static_cast<int32_t>(port->Port());
    if (ChassisCall(kCounterCallText,
                    [&] { return HTGetCounters(&counters, hub, slotNumber, number); }) >= 0) {
        slot.value = transmit ? counters.XmtPktRate : counters.RcvPktRate;
    }
}

void CTrafficShapping::WriteHeading() {
    std::FILE* file = mResultReportFile;
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "%-8s,", "Time");
    std::fputs("Tx Port", file);
    for (const ShapingPortSlot& slot : mTxSlots) {
        std::fprintf(file, "%-10s,", slot.portName);
    }
    std::fputs("Rx Port", file);
    for (const ShapingPortSlot& slot : mRxSlots) {
        std::fprintf(file, "%-10s,", slot.portName);
    }
    std::fputs("\n", file);
}

void CTrafficShapping::WriteSample() {
    std::FILE* file = mResultReportFile;
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "%-8.1f,", mSample.sampleTime);
    std::fputs(kSectionBlanks, file);
    for (const ShapingPortSlot& slot : mTxSlots) {
        std::fprintf(file, "%-10lu,", static_cast<unsigned long>(slot.value));
    }
    std::fputs(kSectionBlanks, file);
    for (const ShapingPortSlot& slot : mRxSlots) {
        std::fprintf(file, "%-10lu,", static_cast<unsigned long>(slot.value));
    }
    std::fputs("\n", file);
}

// Times are whole milliseconds of the engine clock, so that a toggle falls due exactly when the
// clock reaches it. A stop request ends the sampling at the next sample.
void CTrafficShapping::WaitTransmit() {
    WriteHeading();
    const int64_t start = ElapsedMs();
    const int64_t duration = mDuration;
    const int64_t runMs = SecondsToMs(mRunTime);
    const int64_t pauseMs = SecondsToMs(mPauseTime);
    int64_t nextToggle = start + runMs;
    bool running = true;
    int64_t sleepMs = 0;
    int64_t previous = start;
    int64_t now = start;
    while (now - start < duration && !StopRequested()) {
        mSample.sampleTime = static_cast<double>(now) * kSecondsPerMs;
        const int64_t sinceLast = now - previous;
        for (size_t i = 0; i < mTxPorts.size(); ++i) {
            SampleRate(mTxPorts[i], mTxSlots[i], true);
        }
        for (size_t i = 0; i < mRxPorts.size(); ++i) {
            SampleRate(mRxPorts[i], mRxSlots[i], false);
        }
        mSample.txCount = static_cast<uint32_t>(mTxSlots.size());
        mSample.txSlots = mTxSlots.data();
        mSample.rxCount = static_cast<uint32_t>(mRxSlots.size());
        mSample.rxSlots = mRxSlots.data();
        SetStatusAttachment(&mSample);
        PostStatusMessage(kStatusReceivePortData, kSampleStatusText);
        if (nextToggle - now <= 0) {
            running = !running;
            if (running) {
                StartShapingPorts();
                nextToggle = now + runMs;
            } else {
                StopShapingPorts();
                nextToggle = now + pauseMs;
            }
        }
        WriteSample();
        // Samples closer together than the spacing lengthen the sleep for good.
        if (sinceLast < kSampleSpacingMs) {
            sleepMs += kSampleSpacingMs - sinceLast;
        }
        SleepMs(static_cast<uint32_t>(sleepMs));
        previous = now;
        now = ElapsedMs();
    }
    if (running) {
        StopShapingPorts();
    }
}

} // namespace RillwayApi
