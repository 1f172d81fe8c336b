// The frame every runner shares: the run sequence, the status callback's dispatch and the
// iteration report that turns one engine report into a block of main rows for the host.
#include "runners/test_runners.h"

#include "core/sounds.h"
#include "object/wickmere_in.h"
#include "runners/run_load.h"

#include "flowengine/flow_exports.h"

#include <cstdio>
#include <cstring>

namespace wickmere {

namespace {

constexpr uint64_t kPercentScale = 10000;
constexpr double kPercentStep = 0.01;

} // namespace

TestRunner::TestRunner(CWickmereIn& object, int16_t testIndex, int32_t testType)
    : object_(object), testIndex_(testIndex), testType_(testType) {}

int32_t TestRunner::Run() {
    std::vector<uint8_t> storage(SetupSize(), 0);
    auto& record = *reinterpret_cast<FlowSetupRecord*>(storage.data());
    RunLoad load(object_.GetSetup(), object_, testIndex_);
    const auto freeSetup = [&] {
        load.FreeGroups();
        for (auto& group : object_.GetSetup().Groups()) {
            group->FreeFlowIndexArray();
        }
        record.stepTables.automationValues = nullptr;
        record.stepTables.automationValueCount = 0;
        load.FreeRateLists(record.stepTables);
        object_.FreeFrameLenTable(record.stepTables);
        object_.FreeCustomLoadTable(record.stepTables);
        object_.FreeCustomFrameTable(record.customFrames);
        EndRun();
    };
    if (!object_.BuildEngineSetup(record, load, true)) {
        freeSetup();
        return 0;
    }
    record.TestType = TestCode();
    WriteTail(record);
    if (callbackBeforeSetup_) {
        FlowSetStatusCallBack(StatusThunk);
    }
    if (FlowAddSetup(&record) == -1) {
        object_.m_runError = 1;
        freeSetup();
        return 0;
    }
    FlowSetStatusCallBack(StatusThunk);
    const GlobalOptions& o = object_.GetSetup().Parameters().options;
    if (o.skipPort == 0 && o.skipLearn == 0 && o.skipSetup == 0) {
        FlowRunTest();
    } else {
        if (o.skipPort == 0) {
            FlowSetupPort();
        }
        if (o.skipLearn == 0) {
            FlowLearnTest();
        }
        if (o.skipSetup == 0) {
            FlowSetupFlow();
        }
        FlowRerunTest();
    }
    freeSetup();
    return 1;
}

int32_t TestRunner::StatusThunk(FlowStatusRecord* status, void* data) {
    if (status == nullptr) {
        return 1;
    }
    CWickmereIn* object = CWickmereIn::FromContext(status->callerContext);
    if (object == nullptr) {
        return 1;
    }
    TestRunner* runner = object->Runners().Find(object->m_currentTest);
    return runner != nullptr ? runner->OnStatus(status, data) : 1;
}

int32_t TestRunner::OnStatus(FlowStatusRecord* status, void* data) {
    status->text[sizeof status->text - 1] = '\0';
    if (status->text[0] != '\0') {
        object_.SetStatus(status->text);
    }
    switch (status->code) {
    case kStatusErrors:
        object_.m_runWarning = 1;
        return 1;
    case kStatusStrayFrames:
        if (status->number4 != 0 &&
            object_.GetSetup().Parameters().options.displayStrayFrames != 0 && data != nullptr) {
            ReportStrayFrames(*status, data);
        }
        return 1;
    case kStatusPortErrors:
        return data != nullptr ? ReportPortErrors(*status, data) : 1;
    case kStatusPacketRate:
        if (data != nullptr) {
            PostResultsToHost(*status, data);
        }
        return 1;
    case kStatusStartSound:
        CSounds().Play(CSounds::TestStarted);
        return 1;
    case kStatusIteration:
        if (IterationReportable(*status, data)) {
            return ReportIteration(*status, static_cast<const uint8_t*>(data));
        }
        return 1;
    default:
        return 1;
    }
}

bool TestRunner::IterationReportable(const FlowStatusRecord& status, const void* data) const {
    return data != nullptr && object_.m_runError == 0 && object_.m_userStop == 0 &&
           status.number2 != 0;
}

double TestRunner::StepLoad(int32_t iteration) const {
    const TestParameters& p = object_.GetSetup().Parameters().test;
    return double(iteration - 1) * p.stepLoad + p.startLoad;
}

bool TestRunner::PassesLossFilter(uint64_t rx, uint64_t lost) const {
    const FrameLossFilter& filter = object_.GetSetup().Parameters().frameLossFilter;
    if (filter.enabled == 0) {
        return true;
    }
    if (filter.byPercent != 0) {
        const uint64_t all = rx + lost;
        return all == 0 || double(lost * kPercentScale / all) * kPercentStep >= filter.percent;
    }
    return lost >= uint64_t(int64_t(int32_t(filter.frames)));
}

int32_t TestRunner::FlowFrameSize(const CFlowData& flow, const RillwayApi::RxResultRowHead& head,
                                  int32_t iteration) const {
    (void)head;
    const TestParameters& p = object_.GetSetup().Parameters().test;
    int32_t size = -1;
    if (p.frameSizeAutomation != 0) {
        size = int32_t(p.currentFrameSize);
    } else {
        const int32_t length = flow.GetFlowRecord()->frameLength;
        size = length == 0 ? -1 : length + flow.crcLength;
    }
    if (readsRunSwitches_ && p.frameLenTabeling != 0) {
        const auto& rows = object_.GetSetup().Tables().frameLengths.sequences;
        const int32_t row = flow.frameTableRow;
        // Both the sequence and the iteration must lie within the table.
        if (row >= 0 && size_t(row) < rows.size() && iteration >= 1 &&
            size_t(iteration - 1) < rows[size_t(row)].size()) {
            size = int32_t(rows[size_t(row)][size_t(iteration - 1)].frameSize);
        }
    }
    return size == 0 ? -1 : size;
}

int32_t TestRunner::ReportIteration(const FlowStatusRecord& status, const uint8_t* data) {
    BeginReport(status);
    ++iteration_;
    RowContext context;
    context.iteration = iteration_;
    context.time = int32_t(object_.Clock().Now());
    context.name = "Total";
    currentLoad_ = StepLoad(status.number2);
    context.frameSize = -1;
    TestParameters& p = object_.GetSetup().Parameters().test;
    const auto& sizes = object_.GetSetup().FrameSizeList();
    const bool automation = p.frameSizeAutomation != 0 && !sizes.empty();
    const auto automationSize = [&] {
        const auto i = size_t(std::max(status.number3 - 1, 0));
        p.currentFrameSize = sizes[std::min(i, sizes.size() - 1)];
        context.frameSize = int32_t(p.currentFrameSize);
    };
    if (automation) {
        automationSize();
        if (updatesVariantInfo_ && object_.Loomhall() != nullptr) {
            object_.Loomhall()->UpdateVariantInfo(testIndex_);
        }
    }
    if (readsRunSwitches_ && p.steppedLoading == 0) {
        currentLoad_ = -1.0;
    }
    if (context.frameSize == 0 || (readsRunSwitches_ && p.frameLenTabeling != 0)) {
        context.frameSize = -1;
    }
    auto* block = new ibenchkit::CResultsData(testIndex_, ibenchkit::ResultKind::Results);
    const int32_t flowCount = std::max(status.number6, 0);
    block->rows.reserve(size_t(object_.GetSetup().CountActiveGroups() + flowCount + 1));
    const size_t entrySize = EntrySize();
    // The engine lists the active groups first and its own total of all flows after them; the
    // block begins with the Total all the same.
    const uint8_t* entry = data + size_t(object_.GetSetup().CountActiveGroups()) * entrySize;
    context.type = kRowTotal;
    context.load = currentLoad_;
    block->rows.push_back(MakeRow(entry, context));
    const uint8_t* const flowEntries = entry + entrySize;
    entry = data;
    for (const auto& group : object_.GetSetup().Groups()) {
        if (group->active == 0) {
            continue;
        }
        context.type = kRowGroup;
        context.name = group->name;
        block->rows.push_back(MakeRow(entry, context));
        entry += entrySize;
    }
    if (automation) {
        automationSize();
    }
    entry = flowEntries;
    for (int32_t i = 0; i < flowCount; ++i, entry += entrySize) {
        RillwayApi::RxResultRowHead head{};
        std::memcpy(&head, entry, sizeof head);
        head.name[sizeof head.name - 1] = '\0';
        const CFlowData* flow = object_.FlowOfEngineId(head.flowId);
        if (flow == nullptr || flow->active == 0 ||
            (object_.GetSetup().Parameters().fastMode != 0 && !object_.IsDetailSampleFlow(i))) {
            continue;
        }
        context.type = kRowFlow;
        context.name = head.name;
        context.frameSize = FlowFrameSize(*flow, head, status.number2);
        if (void* row = MakeRow(entry, context); row != nullptr || keepsEmptySlots_) {
            block->rows.push_back(row);
        }
    }
    Queue(block);
    return 1;
}

void TestRunner::Queue(ibenchkit::CResultsData* block) const {
    if (object_.Loomhall() != nullptr) {
        object_.Loomhall()->QueueResults(testIndex_, block);
    } else {
        delete block;
    }
}

} // namespace wickmere
