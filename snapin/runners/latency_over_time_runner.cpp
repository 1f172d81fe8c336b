// The latency over time runner: each receiving port samples latency at a fixed interval and every
// sample becomes a row under the port's name; ports that received only stray frames get rows of
// their own.
#include "runners/test_runners.h"

#include "flowengine/flow_latency_over_time_records.h"
#include "flowengine/latency_over_time_rows.h"
#include "flowengine/report_entries.h"
#include "ibenchkit/latency_over_time_records.h"
#include "object/wickmere_in.h"

#include <algorithm>
#include <cstring>

namespace wickmere {

namespace {

using RillwayApi::LatencyOverTimeRowInterval;

constexpr int16_t kLatencyOverTimeIndex = 6;
constexpr int32_t kLatencyOverTimeCode = kFlowTestLatencyOverTime;
constexpr size_t kLatencyOverTimeMark = 2; // the test's place among the iteration marks
constexpr double kMilliseconds = 1000.0;
constexpr int32_t kSecondsFromMilliseconds = 1000;

template <class Entry> Entry ReadAt(const void* base, size_t index) {
    Entry e{};
    std::memcpy(&e, static_cast<const uint8_t*>(base) + index * sizeof(Entry), sizeof e);
    return e;
}

std::string Terminated(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

class LatencyOverTimeRunner final : public TestRunner {
public:
    explicit LatencyOverTimeRunner(CWickmereIn& object)
        : TestRunner(object, kLatencyOverTimeIndex, kLatencyOverTimeCode) {}

    int32_t Prepare() override {
        object_.GetSetup().Parameters().iterationMarks[kLatencyOverTimeMark] = {1, 1};
        return ResetIterationCounter();
    }

    int32_t OnStatus(FlowStatusRecord* status, void* data) override {
        if (status == nullptr) {
            return 1;
        }
        if (status->code == kStatusIteration) {
            status->text[sizeof status->text - 1] = '\0';
            if (status->text[0] != '\0') {
                object_.SetStatus(status->text);
            }
            if (IterationReportable(*status, data)) {
                ReportSamples(*status, data);
            }
            return 1;
        }
        if (status->code == kStatusStrayFrames) {
            if (status->number4 != 0 &&
                object_.GetSetup().Parameters().options.displayStrayFrames != 0 &&
                data != nullptr) {
                ReportStraySamples(*status, data);
            }
            return 1;
        }
        return TestRunner::OnStatus(status, data);
    }

private:
    size_t SetupSize() const override { return sizeof(FlowLatencyOverTimeSetupRecord); }
    void WriteTail(FlowSetupRecord& record) override {
        SelectReports(record, {});
        record.reportPortRecords = 1;
        record.offeredLoad = 0;
        auto& tail = reinterpret_cast<FlowLatencyOverTimeSetupRecord&>(record).latencyOverTime;
        tail.bucketInterval = uint32_t(
            object_.GetSetup().Parameters().perTest.latencyOverTimeInterval * kMilliseconds);
    }
    // The rows are the samples of each port, made by the reports below.
    size_t EntrySize() const override { return sizeof(RillwayApi::tagLatencyOverTimeResult); }
    void* MakeRow(const void* entry, RowContext& context) override {
        (void)entry;
        (void)context;
        return nullptr;
    }
    size_t StrayEntrySize() const override {
        return sizeof(RillwayApi::tagLatencyOverTimeRoguePortResult);
    }
    void* MakeStrayRow(const void* entry, const StrayContext& context) override {
        (void)entry;
        (void)context;
        return nullptr;
    }

    template <class Row>
    static Row* SampleRow(const LatencyOverTimeRowInterval& s, const std::string& name) {
        auto* row = new Row;
        row->rxFrames = s.rxFrames;
        row->name = name;
        row->delta = int32_t(s.endTime);
        row->minLatency = s.minimumLatency;
        row->maxLatency = s.maximumLatency;
        row->aveLatency = s.averageLatency;
        return row;
    }
    template <class Entry>
    static const LatencyOverTimeRowInterval* Sample(const Entry& entry, uint32_t i) {
        return entry.intervals + i;
    }

    void ReportSamples(const FlowStatusRecord& status, const void* data) {
        object_.GetSetup().SetCurrentIteration(status.number2, kLatencyOverTimeIndex);
        ++iteration_;
        const auto time = int32_t(object_.Clock().Now());
        TestParameters& p = object_.GetSetup().Parameters().test;
        const double load =
            p.steppedLoading != 0 ? double(status.number2 - 1) * p.stepLoad + p.startLoad : -1.0;
        int32_t frameSize = -1;
        const auto& sizes = object_.GetSetup().FrameSizeList();
        if (p.frameSizeAutomation != 0 && !sizes.empty()) {
            const auto i = size_t(std::max(status.number3 - 1, 0));
            p.currentFrameSize = sizes[std::min(i, sizes.size() - 1)];
            frameSize = int32_t(p.currentFrameSize);
        }
        if (frameSize == 0 || p.frameLenTabeling != 0) {
            frameSize = -1;
        }
        auto* block = new ibenchkit::CResultsData(TestIndex(), ibenchkit::ResultKind::Results);
        for (int32_t i = 0; i < status.number4; ++i) {
            const auto entry = ReadAt<RillwayApi::tagLatencyOverTimeResult>(data, size_t(i));
            std::string name = Terminated(entry.portName, sizeof entry.portName);
            object_.GetSetup().ApplyPortAlias(name);
            for (uint32_t s = 0; entry.intervals != nullptr && s < entry.intervalCount; ++s) {
                auto* row =
                    SampleRow<ibenchkit::LatencyOverTimeResultRecord>(*Sample(entry, s), name);
                row->id = iteration_;
                row->time = time;
                row->frameSize = frameSize;
                row->load = load;
                block->rows.push_back(row);
            }
        }
        if (block->rows.empty()) {
            delete block;
            return;
        }
        Queue(block);
    }

    void ReportStraySamples(const FlowStatusRecord& status, const void* data) {
        const auto time = int32_t(object_.Clock().Now());
        auto* block = new ibenchkit::CResultsData(TestIndex(), ibenchkit::ResultKind::StrayFrames);
        for (int32_t i = 0; i < status.number4; ++i) {
            const auto port = ReadAt<RillwayApi::RoguePortEntry>(data, size_t(i));
            std::string name = Terminated(port.portName, sizeof port.portName);
            object_.GetSetup().ApplyPortAlias(name);
            name.insert(0, "Port ");
            for (int32_t r = 0; port.firstRow != nullptr && r < port.rowCount; ++r) {
                const auto record =
                    ReadAt<RillwayApi::tagLatencyOverTimeRoguePortResult>(port.firstRow, size_t(r));
                for (uint32_t s = 0; record.intervals != nullptr && s < record.intervalCount; ++s) {
                    auto* row = SampleRow<ibenchkit::LatencyOverTimeRogueResultRecord>(
                        *Sample(record, s), name);
                    row->id = iteration_;
                    row->time = time;
                    row->delta /= kSecondsFromMilliseconds;
                    block->rows.push_back(row);
                }
            }
        }
        Queue(block);
    }
};

} // namespace

std::unique_ptr<TestRunner> MakeLatencyOverTimeRunner(CWickmereIn& object) {
    return std::make_unique<LatencyOverTimeRunner>(object);
}

} // namespace wickmere
