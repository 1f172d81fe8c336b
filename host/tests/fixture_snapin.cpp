// A test double of a snap-in: a self-registering module that answers the host as scripted.
#include "fixture_snapin.h"
#include "ibenchkit/archive.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/jitter_records.h"
#include "ibenchkit/jumbo_records.h"
#include "ibenchkit/latency_over_time_records.h"
#include "ibenchkit/latency_records.h"
#include "ibenchkit/ok_snapin.h"
#include "ibenchkit/packet_rate_records.h"
#include "ibenchkit/port_error_records.h"
#include "ibenchkit/snapshot_records.h"
#include "ibenchkit/throughput_records.h"
#include "ibenchkit/tracker_records.h"
#include "ibenchkit/voice_records.h"
#include "tbx/com/server_module.h"

#include <type_traits>

namespace host_fixture {
namespace {

namespace com = tbx::com;
using com::HRESULT;
using com::S_OK;
using namespace ibenchkit;

// Three ids differ only in the last digit of their first group: 51C0 is the script interface in
// the header, 51C1 this class and 51C2 the library. A further id in this family has to take an
// unused digit.
constexpr com::Guid kClsid = com::Guid::literal("{7A3E51C1-6B1D-4F0E-9C2A-5D8E1F203A41}");
constexpr com::Guid kLibId = com::Guid::literal("{7A3E51C2-6B1D-4F0E-9C2A-5D8E1F203A41}");

// Answers S_OK to every call it does not script.
class FixtureSnapIn final : public OkSnapIn<IFixtureSnapIn> {
public:
    // Gives back the reference Initialize took. The pointer is still null when an object is
    // created and dropped without being initialized, hence the check.
    ~FixtureSnapIn() override {
        if (host_ != nullptr) {
            host_->release();
        }
    }
    HRESULT Initialize(SNAPINPROPERTY* p) override {
        ++initializeCalls_;
        host_ = p->pLoomhall;
        // The pointer is kept after this call returns, because Run calls back through it, so the
        // fixture takes a reference of its own here.
        host_->addRef();
        p->productName = kProductName;
        p->editionName = kEditionName;
        p->oldestVersion = kOldestVersion;
        p->profileVersion = kProfileVersion;
        // Names and types pair by position, not by value: the fourth name, "Throughput", goes with
        // type 5. Run also has scripts for types 3, 4, 7 and 8, which are not announced here; a
        // test that wants them has to pass the number itself.
        p->testNames.assign(std::begin(kTestNames), std::end(kTestNames));
        p->testCount = static_cast<int16_t>(p->testNames.size());
        p->TestTypeList.assign(std::begin(kTestTypes), std::end(kTestTypes));
        p->secondTypeList.assign(std::begin(kTestTypes), std::end(kTestTypes)); // chart tests
        return S_OK;
    }
    // The scripted error travels in *bError while the call itself still answers S_OK, so a caller
    // that looks only at the HRESULT misses it. The test number is recorded whether or not an
    // error is scripted.
    HRESULT PrepareForRun(int16_t test, int32_t* bError) override {
        prepareCalls_.push_back(test);
        *bError = prepareError_;
        return S_OK;
    }
    // Runs the whole script on the calling thread and returns only when it is done. With two
    // iterations and a question the host sees: the blocks of 1, an update, the blocks of 2, an
    // update, the question, then TestComplete. With no iterations scripted it goes straight to the
    // question or the completion.
    HRESULT Run(int16_t test) override {
        for (int32_t i = 1; i <= runIterations_; ++i) {
            QueueIteration(test, i);
            // The step's iteration becomes the current one, and the host hears of it.
            for (SNAPINVARIANTINFO& v : variables_) {
                // Variables of another kind keep their value. When the list holds no iteration
                // variable nothing changes here, but the host is still notified below.
                if (v.Kind == kIterationVariable) {
                    v.Current = std::to_string(i);
                }
            }
            // Comes after the loop that rewrites Current: GetCurrentVariantInfo answers from the
            // same list, so a host that reads the variables back during this call already gets
            // iteration i.
            host_->UpdateVariantInfo(test);
        }
        if (askChoice_) {
            // Starts at 0 so that an answer the host leaves unwritten is recorded as 0 and not as
            // a random value. The answer does not steer the run: TestComplete follows whatever was
            // chosen.
            int32_t answer = 0;
            host_->ShowMessageBox("Port down", &answer, 2);
            choiceAnswers_.push_back(answer);
        }
        // Last call of the run, after every block is queued and the question is answered, so a
        // host that closes the run on it has already been handed all the results.
        host_->TestComplete(test, 0);
        return S_OK;
    }
    // Only records the request. Run does not look at stopCalls_, so a stop neither shortens the
    // iterations nor holds back TestComplete.
    HRESULT Stop(int16_t how) override {
        stopCalls_.push_back(how);
        return S_OK;
    }
    // Saving and loading use separate members: a load fills loadedText_ and leaves setupText_
    // alone, so what the next save writes depends only on SetSetupText. A test can therefore tell
    // a text that came back from the archive from the one it set.
    HRESULT Serialize(CArchive* archive, int32_t*) override {
        if (archive->IsStoring()) {
            archive->WriteString(setupText_);
        } else {
            ++serializeLoads_;
            loadedPath_ = archive->Path();
            // Cleared before reading, so that an archive without a string leaves "" and not the
            // text of the load before it.
            loadedText_.clear();
            std::string text;
            if (archive->ReadString(text)) {
                loadedText_ = text;
            }
        }
        return S_OK;
    }
    // The descriptions the result tables read: axis, flows flag, bucket labels, statistic.
    HRESULT GetChartInfo(SnapInChartInfoArray* out, int16_t test) override {
        // Tests run from 0, frame loss, to kVoice, the highest number; a new test above it has to
        // move this limit. S_FALSE counts as success to a check for failure codes, which is why
        // the list is emptied as well.
        if (test < 0 || test > kVoice) {
            out->clear();
            return tbx::com::S_FALSE; // no such test
        }
        SNAPINCHARTINFO chart;
        chart.XAxisKind = 2;
        chart.ChartSampling = 1;
        chart.YAxisLabel = test == kLatencyOverTime ? "Avg Latency (uSec)" : "";
        for (size_t b = 0; b < chart.BucketLabels.size(); ++b) {
            // Labels are upper bounds in steps of ten: bucket 0 reads "<=10 uSec", bucket 1 "<=20
            // uSec". Every label of the array is filled, whatever its size.
            chart.BucketLabels[b] = "<=" + std::to_string((b + 1) * 10) + " uSec";
        }
        out->assign(1, chart);
        return S_OK;
    }
    HRESULT GetCurrentVariantInfo(SnapInVariantInfoArray* out, int16_t) override {
        *out = variables_;
        return S_OK;
    }
    // Replaces the whole list, the same one SetVariables fills and Run steps through, so the last
    // writer wins. If the list passed in has no variable of kind 2, later iterations have nothing
    // to update.
    HRESULT SetCurrentVariantInfo(SnapInVariantInfoArray* in, int16_t) override {
        variables_ = *in;
        return S_OK;
    }
    HRESULT CreateSplash(WindowRef*) override {
        ++splashCalls_;
        return S_OK;
    }
    HRESULT Splash() override {
        ++splashCalls_;
        return S_OK;
    }
    HRESULT OnConnect() override {
        ++connectCalls_;
        return S_OK;
    }
    HRESULT GetMultiportFlowsFlag(int32_t* flag) override {
        *flag = multiportFlows_;
        return S_OK;
    }
    HRESULT OnBeforeConnect() override {
        ++beforeConnectCalls_;
        return S_OK;
    }
    // The two pointers are stored and never followed, so a test may pass the address of anything
    // and compare it later. The record does not keep what they point to alive.
    HRESULT ProcessDHCPFlows(void* results, void* status) override {
        dhcpFlowsCalls_.emplace_back(results, status);
        return S_OK;
    }

    void SetVariables(std::vector<SNAPINVARIANTINFO> variables) override {
        variables_ = std::move(variables);
    }
    void SetMultiportFlows(int32_t flag) override { multiportFlows_ = flag; }
    // Hands out the pointer without adding a reference: it is null before Initialize, and a caller
    // that wants it beyond the snap-in's life has to take its own.
    ILoomhall* Host() const override { return host_; }
    int32_t BeforeConnectCalls() const override { return beforeConnectCalls_; }
    int32_t ConnectCalls() const override { return connectCalls_; }
    int32_t InitializeCalls() const override { return initializeCalls_; }
    int32_t SplashCalls() const override { return splashCalls_; }
    std::vector<std::pair<void*, void*>> DhcpFlowsCalls() const override { return dhcpFlowsCalls_; }
    void SetRunScript(int32_t iterations, bool askChoice) override {
        runIterations_ = iterations;
        askChoice_ = askChoice;
    }
    void SetPrepareError(int32_t error) override { prepareError_ = error; }
    void SetDhcpFlowState(HRESULT answer, int32_t state) override {
        dhcpFlowAnswer_ = answer;
        dhcpFlowState_ = state;
    }
    // The state is written even when the scripted answer is a failure code, so a test can combine
    // both and see whether the caller uses a state it should ignore.
    HRESULT GetDHCPFlowState(int32_t* state) override {
        *state = dhcpFlowState_;
        return dhcpFlowAnswer_;
    }
    std::vector<int32_t> ChoiceAnswers() const override { return choiceAnswers_; }
    std::vector<int16_t> PrepareCalls() const override { return prepareCalls_; }
    std::vector<int16_t> StopCalls() const override { return stopCalls_; }
    void SetSetupText(std::string text) override { setupText_ = std::move(text); }
    std::string LoadedSetupText() const override { return loadedText_; }
    int32_t SerializeLoads() const override { return serializeLoads_; }
    std::string LoadedArchivePath() const override { return loadedPath_; }

private:
    // Test numbers as the host passes them. Frame loss is 0 and has no constant; QueueIteration
    // handles it in its default case. kIterationVariable below is a variable's Kind and not a
    // test, although it shares the value 2 with kJitter.
    static constexpr int16_t kLatency = 1;
    static constexpr int16_t kJitter = 2;
    static constexpr int16_t kSnapshot = 3;
    static constexpr int16_t kJumbo = 4;
    static constexpr int16_t kThroughput = 5;
    static constexpr int16_t kLatencyOverTime = 6;
    static constexpr int16_t kTracker = 7;
    static constexpr int16_t kVoice = 8;
    static constexpr int32_t kIterationVariable = 2;
    static constexpr const char* kRowNames[kRowsPerIteration] = {"Total", "Group 1", "Flow 1",
                                                                 "Flow 2"};
    // Pairs with kRowNames by position: 0 is the total, 1 a group, 2 a flow. ResultsOf holds its
    // own copy of both lists, so a change to the rows has to be made in both places.
    static constexpr int32_t kRowTypes[kRowsPerIteration] = {0, 1, 2, 2};

    // Each case must name the record types that belong to its test number. The blocks are made
    // with new and handed to the host; the fixture keeps no pointer to them and never deletes
    // them. One iteration gives four blocks for latency, five for tracker and two for frame loss.
    void QueueIteration(int16_t test, int32_t i) {
        switch (test) {
        case kLatency:
            host_->QueueResults(test, RowsOf<LatencyResultRecord>(test, i));
            host_->QueueResults(test, StrayOf<LatencyRogueResultRecord>(test, i));
            break;
        case kJitter:
            host_->QueueResults(test, RowsOf<JitterResultRecord>(test, i));
            host_->QueueResults(test, StrayOf<JitterStrayRecord>(test, i));
            break;
        case kSnapshot:
            host_->QueueResults(test, SnapshotOf(test, i));
            host_->QueueResults(test, StrayOf<SnapshotRogueResult>(test, i));
            break;
        case kVoice:
            host_->QueueResults(test, RowsOf<VoiceResultRecord>(test, i));
            host_->QueueResults(test, StrayOf<VoiceRogueResultRecord>(test, i));
            break;
        case kTracker:
            host_->QueueResults(test, TrackedOf(test, i));
            host_->QueueResults(test, TrackedPortOf(test, i));
            host_->QueueResults(test, StrayOf<TrackerStrayRecord>(test, i));
            break;
        case kJumbo:
            host_->QueueResults(test, RowsOf<JumboResultRecord>(test, i));
            host_->QueueResults(test, StrayOf<JumboRogueResultRecord>(test, i));
            break;
        case kThroughput:
            host_->QueueResults(test, RowsOf<ThroughputResult>(test, i));
            host_->QueueResults(test, StrayOf<ThroughputRogueResult>(test, i));
            break;
        case kLatencyOverTime:
            host_->QueueResults(test, SamplesOf(test, i));
            host_->QueueResults(test, PortSamplesOf(test, i));
            break;
        default:
            host_->QueueResults(test, ResultsOf(i));
            host_->QueueResults(test, StrayFramesOf(i));
            // Returns instead of breaking, so frame loss gets neither the port error block nor the
            // packet-rate block queued after the switch.
            return;
        }
        host_->QueueResults(test, PortErrorsOf(test));
        host_->QueueResults(test, PacketRateOf(test, i));
    }
    // The total, a group and two flows of iteration i.
    template <typename Record> static CResultsData* RowsOf(int16_t test, int32_t i) {
        auto* block = new CResultsData(test, ResultKind::Results);
        for (int32_t r = 0; r < kRowsPerIteration; ++r) {
            auto* row = new Record;
            // The record types call their iteration number either iteration or id. The test is
            // made at compile time, so only the branch whose field exists is compiled; a record
            // with neither name does not build.
            if constexpr (requires { row->iteration; }) {
                row->iteration = i;
            } else {
                row->id = i;
            }
            row->name = kRowNames[r];
            row->type = kRowTypes[r];
            row->frameSize = 64;
            row->txFrames = 1000;
            row->rxFrames = 1000;
            // Has to follow the assignment of type, which MeasuredValues reads to tell flows from
            // totals.
            MeasuredValues(*row, i, r);
            block->rows.push_back(row);
        }
        return block;
    }
    // What the runner measured on row r of iteration i, so that every test has values to show:
    // latencies, a throughput, the frames of each jitter bucket.
    template <typename Record> static void MeasuredValues(Record& row, int32_t i, int32_t r) {
        // Values rise by half a unit per iteration and per row: iteration 1, row 0 gives 0.5 and
        // an average latency of 12.5; iteration 2, row 3 gives 2.5 and 14.5. Iteration 1, row 1
        // and iteration 2, row 0 both give 1.0, so a value alone does not identify its row.
        const double step = 0.5 * (i + r);
        if constexpr (requires { row.aveLatency; }) {
            row.minLatency = 10 + step;
            row.aveLatency = 12 + step;
            row.maxLatency = 15 + step;
        }
        if constexpr (requires { row.throughput; }) {
            // Only the total and the group carry a throughput, in iteration 1 90.5 and 91; both
            // flows get -1.
            row.throughput = row.type == 2 ? -1 : 90 + step;
        }
        if constexpr (requires { row.history; }) {
            constexpr size_t kBuckets = std::extent_v<decltype(Record::history)>;
            // The shares add up to 1000, the rxFrames RowsOf sets, so the buckets account for
            // every received frame. A record with fewer than eight buckets fails to compile here;
            // one with more gets zeros in the rest.
            constexpr uint64_t kShares[kBuckets] = {500, 250, 125, 60, 30, 20, 10, 5};
            for (size_t b = 0; b < kBuckets; ++b) {
                row.history[b] = kShares[b];
            }
        }
    }
    template <typename Record> static CResultsData* StrayOf(int16_t test, int32_t i) {
        auto* block = new CResultsData(test, ResultKind::StrayFrames);
        auto* row = new Record;
        if constexpr (requires { row->iteration; }) {
            row->iteration = i;
        } else {
            row->id = i;
        }
        row->portName = "Port 1";
        // A flow that RowsOf does not list, so these three frames belong to none of the rows in
        // the results block.
        row->flowName = "Flow 9";
        row->rxFrames = 3;
        block->rows.push_back(row);
        return block;
    }
    // Two samples of each flow, half a second apart.
    static CResultsData* SamplesOf(int16_t test, int32_t i) {
        auto* block = new CResultsData(test, ResultKind::Results);
        for (const char* flow : {"Flow 1", "Flow 2"}) {
            for (int32_t s = 1; s <= 2; ++s) {
                auto* row = new LatencyOverTimeResultRecord;
                row->id = i;
                row->name = flow;
                // Gives 500 and 1000. Rows are grouped by flow and not by time, so delta falls
                // back to 500 at the third row.
                row->delta = s * 500;
                row->aveLatency = 10.5;
                block->rows.push_back(row);
            }
        }
        return block;
    }
    // The totals by two tracked values, the second with the blank continuation name.
    static CResultsData* TrackedOf(int16_t test, int32_t i) {
        auto* block = new CResultsData(test, ResultKind::Results);
        for (int32_t value = 0; value < 2; ++value) {
            auto* row = new TrackerFlowRecord;
            row->id = i;
            row->name = value == 0 ? "Totals" : " ";
            row->trackValue = value;
            // Two values of 500 frames and rate 50 make up the 1000 frames and rate 100 that
            // TrackedPortOf reports; change both together.
            row->txFrames = 500;
            row->rxFrames = 500;
            row->txRate = 50;
            row->rxRate = 50;
            block->rows.push_back(row);
        }
        return block;
    }
    // One port's tracked value and its subtotal.
    static CResultsData* TrackedPortOf(int16_t test, int32_t i) {
        auto* block = new CResultsData(test, ResultKind::TrackerPorts);
        for (const char* name : {"Port 1", "Subtotal"}) {
            auto* row = new TrackerPortRecord;
            row->id = i;
            row->name = name;
            // The port row carries 0, the first of TrackedOf's two values; the subtotal carries
            // -1, which is neither of them.
            row->trackValue = row->name == "Subtotal" ? -1 : 0;
            row->rxFrames = 1000;
            row->rxRate = 100;
            block->rows.push_back(row);
        }
        return block;
    }
    // Three latencies of each of two streams.
    static CResultsData* SnapshotOf(int16_t test, int32_t i) {
        constexpr int32_t kSamples = 3;
        auto* block = new CResultsData(test, ResultKind::Results);
        for (const char* stream : {"Flow 1", "Flow 2"}) {
            auto* row = new SnapshotResult;
            row->id = i;
            row->name = stream;
            row->frameSize = 64;
            row->sampleCount = kSamples;
            // The bare array does not carry its length, so sampleCount has to agree with it;
            // kSamples sets both. The array leaves with the row, and nothing here frees it.
            row->samples = new double[kSamples]{1.5, 2.5, 3.5};
            block->rows.push_back(row);
        }
        return block;
    }
    static CResultsData* PortSamplesOf(int16_t test, int32_t i) {
        // These port samples travel under the StrayFrames kind, which is how latency over time
        // fills its second block without a StrayOf row.
        auto* block = new CResultsData(test, ResultKind::StrayFrames);
        auto* row = new LatencyOverTimeRogueResultRecord;
        row->id = i;
        row->name = "Port 1";
        row->delta = 1;
        block->rows.push_back(row);
        return block;
    }
    // One CRC error on the first port.
    static CResultsData* PortErrorsOf(int16_t test) {
        // Takes no iteration number: every iteration queues the same single error, so a run of
        // three iterations delivers three such blocks.
        auto* block = new CResultsData(test, ResultKind::PortErrors);
        auto* row = new PortErrorRecord;
        row->portName = "Port 1";
        row->count = 1;
        block->rows.push_back(row);
        return block;
    }
    // The rates of two ports.
    static CResultsData* PacketRateOf(int16_t test, int32_t i) {
        auto* block = new CResultsData(test, ResultKind::PacketRate);
        auto* row = new PacketRateRecord;
        row->iteration = i;
        row->count = 2;
        row->entries = new PacketRatePortEntry[2];
        // The ports mirror each other, 1000 and 990 against 990 and 1000, so exchanging the two
        // figures of a port or the two port names shows up in a test.
        row->entries[0] = {"Port 1", 1000, 990};
        row->entries[1] = {"Port 2", 990, 1000};
        block->rows.push_back(row);
        return block;
    }
    // Iteration i loses i frames of every 1000 on its second flow.
    static CResultsData* ResultsOf(int32_t i) {
        auto* block = new CResultsData(0, ResultKind::Results);
        const char* names[kRowsPerIteration] = {"Total", "Group 1", "Flow 1", "Flow 2"};
        const int32_t types[kRowsPerIteration] = {0, 1, 2, 2};
        // Iteration 3 loses 3, 3, 0 and 3 frames and so receives 1997, 1997, 1000 and 997. The
        // casts are required, as braces do not allow an int32_t variable to become unsigned.
        // Iterations must not pass 1000, or the subtraction for "Flow 2" below wraps around.
        const uint64_t lost[kRowsPerIteration] = {uint64_t(i), uint64_t(i), 0, uint64_t(i)};
        const uint64_t sent[kRowsPerIteration] = {2000, 2000, 1000, 1000};
        for (int32_t r = 0; r < kRowsPerIteration; ++r) {
            auto* row = new FrameLossResult;
            row->iteration = i;
            row->name = names[r];
            row->type = types[r];
            row->txFrames = sent[r];
            row->lostFrames = lost[r];
            row->rxFrames = sent[r] - lost[r];
            // Every frame that arrived counts as in sequence, so these rows show loss without any
            // reordering. rxFrames has to be set first.
            row->inSequence = row->rxFrames;
            row->frameSize = 64;
            row->load = 100;
            block->rows.push_back(row);
        }
        return block;
    }
    static CResultsData* StrayFramesOf(int32_t i) {
        auto* block = new CResultsData(0, ResultKind::StrayFrames);
        auto* row = new FrameLossRogueResult;
        row->iteration = i;
        row->portName = "Port 1";
        row->flowName = "Flow 9";
        row->rxFrames = 3;
        block->rows.push_back(row);
        return block;
    }

    // Without a script a run queues nothing, asks nothing and completes at once.
    int32_t runIterations_ = 0;
    bool askChoice_ = false;
    int32_t prepareError_ = 0;
    HRESULT dhcpFlowAnswer_ = S_OK;
    int32_t dhcpFlowState_ = 0;
    // This list and the two after it grow over the object's whole life and are not cleared between
    // runs, so a test with several runs finds the earlier entries first.
    std::vector<int32_t> choiceAnswers_;
    std::vector<int16_t> prepareCalls_;
    std::vector<int16_t> stopCalls_;
    std::string setupText_;
    std::string loadedText_;
    std::string loadedPath_;
    int32_t serializeLoads_ = 0;
    ILoomhall* host_ = nullptr;
    SnapInVariantInfoArray variables_;
    int32_t initializeCalls_ = 0;
    int32_t splashCalls_ = 0;
    int32_t beforeConnectCalls_ = 0;
    int32_t connectCalls_ = 0;
    int32_t multiportFlows_ = 0;
    std::vector<std::pair<void*, void*>> dhcpFlowsCalls_;
};

// Registered under the name the host derives from the module's file name "wySnap.so".
const com::ClassEntry classes[] = {{{"Fixture SnapIn", kClsid, "BrannockSystems.wySnap.1",
                                     "BrannockSystems.wySnap", kLibId, "Apartment"},
                                    &com::createObjectFor<FixtureSnapIn>}};

// Stands below the class table it is built from, since objects in one source file are initialized
// from top to bottom.
com::ServerModule module(classes);

} // namespace
} // namespace host_fixture

// Placed at global scope, outside both namespaces. The unnamed namespace is still reachable
// through host_fixture because this is the same source file.
TBX_COM_SERVER_EXPORTS(host_fixture::module)
