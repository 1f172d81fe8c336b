// A flow test of the snap-in run by the real host: the host's application object and document
// (an in-memory user interface) connect to the emulated flow-test chassis, the host makes the
// snap-in object, and a Run goes through the host's run thread, the object and the real flow
// engine in virtual time; the result blocks are committed into the host's result database and
// shown by the test's results view, its summary and detail grids.
#include "chassis_emulator.h"
#include "core/group_data.h"
#include "core/time_source.h"
#include "flows/groups_page.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "host/document/results_view_link.h"
#include "host/results/dao_frame_loss.h"
#include "host/views/detail_view.h"
#include "host/views/summary_view.h"
#include "host_fixture.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/jitter_records.h"
#include "ibenchkit/latency_records.h"
#include "object/wickmere_in.h"
#include "support/device_network.h"
#include "support/wizard_demo.h"
#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "test_paths.h"
#include "traffic.h"
#include "ui/core/dispatch.h"
#include "ui/core/owner_windows.h"

#include "api/qvtbxw32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>
#include <utility>

namespace wickmere_test {
namespace {

namespace com = tbx::com;

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the snap-in objects the host asks for and keeps them for the test to look into.
class KeepingFactory final : public com::Object<com::IClassFactory> {
public:
    explicit KeepingFactory(std::string libraryDir) : libraryDir_(std::move(libraryDir)) {}
    com::HRESULT createInstance(com::IUnknownLike* outer, const com::Guid& riid,
                                void** out) override {
        if (outer != nullptr) {
            return com::CLASS_E_NOAGGREGATION;
        }
        auto object = com::Ref<wickmere::CWickmereIn>::adopt(
            new wickmere::CWickmereIn(wickmere::locateHostProgram(), libraryDir_));
        made.push_back(object.get());
        return object->queryInterface(riid, out);
    }
    com::HRESULT lockServer(bool) override { return com::S_OK; }
    std::vector<wickmere::CWickmereIn*> made;

private:
    std::string libraryDir_;
};

// The engine's waits on the emulator's clock: every wait moves virtual time on.
class VirtualTime final : public RillwayApi::TimeSource {
public:
    explicit VirtualTime(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    uint32_t NowMs() override { return static_cast<uint32_t>(clock_.NowNs() / 1000000); }
    void SleepMs(uint32_t milliseconds) override { clock_.AdvanceMs(milliseconds); }

private:
    chassis_sim::ManualSimClock& clock_;
};

// A frame-loss test of the snap-in run by the host on its run thread against the emulated
// flow-test chassis in virtual time: flows F1 (slot 0 port 2 to 3) and F2 (back) in group G1,
// 64-byte frames at 50, 75 and 100 % for 2 s each, through a device that forwards 62 % of the
// port's frame rate; the results committed into the host's result database.
class FlowTestThroughTheHost : public host_test::HostInstallationTest {
protected:
    void SetUp() override {
        HostInstallationTest::SetUp();
        outerFolder_ = std::filesystem::current_path();
        setenv("TBX_HOST_PROGRAM", (dir_ / "bin" / "rillwy").c_str(), 1);
        InstallModule(WICKMERE_MODULE, "Wickmere.so");
        tbx::settings::profile::writeString(SettingsFile(), "GENERAL", "SnapIn", "Wickmere.so");
        std::filesystem::copy_file(RESULT_TEMPLATE, dir_ / "bin" / host::kDatabaseName);
        factory_ = com::Ref<KeepingFactory>::adopt(new KeepingFactory((dir_ / "lib").string()));
        cookie_ = com::registerClassObject(wickmere::CLSID_WickmereIn, factory_.get());
        app_ = std::make_unique<host::CLoomhallApp>(
            Installation(), std::vector<std::string>{}, [] { return true; }, runner_);
        ASSERT_TRUE(app_->InitInstance());
        host::ConnectServices connect;
        connect.boxes = &boxes_;
        connect.timers = &uiClock_;
        app_->SetConnectServices(connect);
        host::DocumentServices services;
        services.connect = [] { return true; };
        services.dispatcher = &dispatcher_;
        services.viewFactory = [this](int32_t index) {
            auto link = std::make_unique<host::ResultsViewLink>(
                *document_, index, host::ResultsViewServices{nullptr, nullptr, &dispatcher_});
            views_[index] = link.get();
            return link;
        };
        document_ = std::make_unique<host::CLoomhallDoc>(*app_, frame_, std::move(services));
        ASSERT_TRUE(document_->OnNewDocument());
        app_->SetActiveDocumentKit([this] { return document_->HostObject(); });
        RillwayApi::InstallTimeSource(&time_);
    }
    void TearDown() override {
        if (app_) {
            app_->SetActiveDocumentKit([] { return nullptr; });
        }
        dispatcher_.runPending();
        document_.reset();
        if (app_) {
            app_->ExitInstance();
        }
        app_.reset();
        QVUnLinkAll();
        emulator_.reset();
        RillwayApi::InstallTimeSource(nullptr);
        com::revokeClassObject(cookie_);
        factory_.reset();
        unsetenv("TBX_HOST_PROGRAM");
        // The host works in its own folders; the next test starts where this one did.
        std::filesystem::current_path(outerFolder_);
        HostInstallationTest::TearDown();
    }
    void Connect() {
        app_->ConnectChassis();
        ASSERT_TRUE(app_->Connected());
    }
    void StartVirtualEmulator(const std::string& device) {
        std::string text = FileText(FLOWTEST_CHASSIS);
        const std::string shipped = "dut 0 0 2  0 0 3  capacity 100000 latency-us 40";
        text.replace(text.find(shipped), shipped.size(), device);
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(text, error);
        ASSERT_TRUE(config) << error;
        emulator_ = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator_->Traffic().SetClock(&clock_);
        ASSERT_TRUE(emulator_->StartOn("127.0.0.1", 0, error)) << error;
        app_->Connections().clear();
        app_->Connections().push_back(
            {"127.0.0.1", std::to_string(emulator_->Port()), "Lab", 0, 1, 0});
    }
    // Port `number` of slot 0 on 10/8 through the device's gateway 10.0.0.254.
    int32_t PreparePort(int32_t number, uint8_t lastOctet) {
        wickmere::CWickmereIn& object = Object();
        int32_t index = -1;
        wickmere::CPortData* port = object.GetSetup().FindPort(0, 0, number, nullptr, &index);
        EXPECT_NE(port, nullptr);
        if (port == nullptr) {
            return -1;
        }
        tbx_examples::PutDeviceNetwork(*port, lastOctet);
        port->engine.loadMode = -1;
        return index;
    }
    void BuildFlows() {
        wickmere::CWickmereIn& object = Object();
        const int32_t a = PreparePort(2, 1);
        const int32_t b = PreparePort(3, 2);
        for (const auto& [name, tx, rx] : {std::tuple{"F1", a, b}, std::tuple{"F2", b, a}}) {
            auto flow = std::make_unique<wickmere::CFlowData>(name, kFlowIp, tx, rx);
            flow->GetFlowRecord()->frameLength = 60;
            flow->crcLength = 4;
            flow->LoadMacsFromPorts();
            flow->LoadIPv4FromPorts();
            object.GetSetup().Flows().AddFlow(std::move(flow));
        }
        auto group = std::make_unique<wickmere::CGroupData>("G1");
        group->AddFlow(0, true);
        group->AddFlow(1, true);
        object.GetSetup().Groups().push_back(std::move(group));
        auto& p = object.GetSetup().Parameters().test;
        p.steppedLoading = 1;
        p.numberOfLoads = 3;
        p.startLoad = 50;
        p.stepLoad = 25;
        p.duration = 2;
        object.GetSetup().Parameters().fastMode = 0;
    }
    wickmere::CWickmereIn& Object() { return *factory_->made.back(); }
    int32_t TestIndexNamed(const std::string& name) const {
        for (int32_t i = 0; i < 16; ++i) {
            if (document_->GetTestName(i) == name) {
                return i;
            }
        }
        return -1;
    }
    // Runs the test through the host and commits what it queued, each block of main rows first
    // handed to `look` (the host frees the rows as it commits them); then the views refresh on
    // the user-interface thread.
    using BlockLook = std::function<void(const ibenchkit::CResultsData&)>;
    void RunAndCommit(const std::string& test, const BlockLook& look) {
        const int32_t index = TestIndexNamed(test);
        ASSERT_GE(index, 0);
        document_->RunTest(host::kRunTestFirst + index);
        document_->JoinRunThread();
        dispatcher_.runPending();
        for (ibenchkit::CResultsData* block : std::exchange(frame_.posted, {})) {
            if (block->kind == int32_t(ibenchkit::ResultKind::Results)) {
                look(*block);
            }
            document_->CommitResults(block);
        }
        dispatcher_.runPending();
    }
    // Each block's row names, and its Total Tx less its flows' Tx.
    template <class Row> void NoteRows(const ibenchkit::CResultsData& block) {
        names_.emplace_back();
        uint64_t flowsTx = 0;
        uint64_t totalTx = 0;
        for (void* slot : block.rows) {
            const auto* row = static_cast<const Row*>(slot);
            names_.back().push_back(row->name);
            if (row->type == 0) {
                totalTx = row->txFrames;
            } else if (row->type == 2) {
                flowsTx += row->txFrames;
            }
        }
        totalLessFlows_.push_back(int64_t(totalTx) - int64_t(flowsTx));
    }
    std::vector<std::vector<std::string>> names_;
    std::vector<int64_t> totalLessFlows_;
    // Three iterations of rows Total, G1, F1 and F2, each Total's Tx its flows' Tx.
    void ExpectThreeIterationsOfEveryRow() {
        const std::vector<std::string> rows = {"Total", "G1", "F1", "F2"};
        EXPECT_EQ(names_, std::vector<std::vector<std::string>>(3, rows));
        EXPECT_EQ(totalLessFlows_, std::vector<int64_t>(3, 0));
    }

    static std::vector<std::vector<std::string>> Cells(const tbxui::GridModel& grid) {
        std::vector<std::vector<std::string>> cells;
        for (int32_t r = 0; r <= grid.rowCount(); ++r) {
            cells.emplace_back();
            for (int32_t c = 0; c <= grid.colCount(); ++c) {
                cells.back().push_back(grid.value(r, c));
            }
        }
        return cells;
    }
    // The results view of the test the host runs under that name.
    host::CResultsView& View(const std::string& test) {
        const int32_t index = TestIndexNamed(test);
        EXPECT_TRUE(views_.contains(index)) << test;
        return views_.at(index)->View();
    }
    // The cells of the test's summary grid as its results view shows it, row by row.
    std::vector<std::vector<std::string>> Summary(const std::string& test) {
        return Cells(View(test).SummaryView()->Table());
    }
    // The records of the test's detail grid as its results view shows them (heading row 0).
    std::vector<std::vector<std::string>> Detail(const std::string& test) {
        auto cells = Cells(View(test).DetailView()->Table());
        while (cells.size() > 1 && cells.back()[0].empty()) {
            cells.pop_back();
        }
        return cells;
    }
    // The detail's rows in order of the records, and each iteration's Total Tx against its
    // flows' Tx, read from the column headed "TxFrames".
    void ExpectDetailOfEveryRow(const std::string& test) {
        const auto cells = Detail(test);
        ASSERT_EQ(cells.size(), 13u);
        const auto& heading = cells[0];
        const auto tx =
            size_t(std::find(heading.begin(), heading.end(), "TxFrames") - heading.begin());
        ASSERT_LT(tx, heading.size());
        const char* names[] = {"Total", "G1", "F1", "F2"};
        for (size_t i = 0; i < 3; ++i) {
            const auto* at = &cells[1 + 4 * i];
            for (size_t r = 0; r < 4; ++r) {
                EXPECT_EQ(at[r][0], names[r]) << "iteration " << i + 1;
            }
            EXPECT_EQ(std::stod(at[0][tx]), std::stod(at[2][tx]) + std::stod(at[3][tx]))
                << "iteration " << i + 1;
        }
    }

    std::filesystem::path outerFolder_;
    com::Ref<KeepingFactory> factory_;
    uint32_t cookie_ = 0;
    std::unique_ptr<host::CLoomhallApp> app_;
    std::unique_ptr<host::CLoomhallDoc> document_;
    host_test::FakeFrame frame_;
    tbxui::MemoryModelessDialogs boxes_;
    tbxui::FakeClock uiClock_;
    tbxui::QueueDispatcher dispatcher_;
    std::map<int32_t, host::ResultsViewLink*> views_;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator_;
    chassis_sim::ManualSimClock clock_;
    VirtualTime time_{clock_};
};

TEST_F(FlowTestThroughTheHost, FrameLossCommitsAnIterationPerLoadAndTheViewsShowIt) {
    StartVirtualEmulator("dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40");
    Connect();
    BuildFlows();
    std::map<std::string, std::vector<double>> loss;
    RunAndCommit("Frame Loss", [&](const ibenchkit::CResultsData& block) {
        NoteRows<ibenchkit::FrameLossResult>(block);
        for (void* slot : block.rows) {
            const auto* row = static_cast<const ibenchkit::FrameLossResult*>(slot);
            if (row->type == 2) {
                loss[row->name].push_back(100.0 * double(row->lostFrames) /
                                          double(std::max<uint64_t>(row->txFrames, 1)));
            }
        }
    });
    EXPECT_TRUE(frame_.boxes.empty());
    ExpectThreeIterationsOfEveryRow();
    const double expected[] = {0.0, 17.33, 38.0};
    for (const char* flow : {"F1", "F2"}) {
        ASSERT_EQ(loss[flow].size(), 3u) << flow;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(loss[flow][i], expected[i], 0.1) << flow << " at iteration " << i + 1;
        }
    }
    // The summary grid from the result database: a column per load, the loss of the Total and
    // group rows.
    const auto grid = Summary("Frame Loss");
    ASSERT_GE(grid.size(), 3u);
    EXPECT_EQ(grid[0], (std::vector<std::string>{"Name/Load", "50.000%", "75.000%", "100.000%"}));
    for (size_t r = 1; r < 3; ++r) {
        ASSERT_EQ(grid[r].size(), 4u);
        EXPECT_EQ(grid[r][0], r == 1 ? "Total" : "G1");
        for (size_t c = 1; c < 4; ++c) {
            EXPECT_NEAR(std::stod(grid[r][c]), expected[c - 1], 0.1) << grid[r][0];
        }
    }
    ExpectDetailOfEveryRow("Frame Loss");
}

TEST_F(FlowTestThroughTheHost, TheGroupWizardsPairCrossesTheDeviceWithoutLoss) {
    StartVirtualEmulator(tbx_examples::kShippedDevice);
    Connect();
    const int32_t a = PreparePort(2, 1);
    const int32_t b = PreparePort(3, 2);
    ASSERT_EQ(tbx_examples::RunDemoWizard(Object(), a, b), 1);
    wickmere::CWickmereIn& object = Object();
    ASSERT_EQ(object.GetSetup().Groups().size(), 1u);
    EXPECT_EQ(object.GetSetup().Groups()[0]->name, "A Group");
    ASSERT_EQ(object.GetSetup().Groups()[0]->flowIndexes, (std::vector<uint32_t>{0, 1}));
    const std::pair<int32_t, int32_t> ends[] = {{a, b}, {b, a}};
    for (size_t k = 0; k < 2; ++k) {
        const wickmere::CFlowData& flow = *object.GetSetup().Flows().at(k);
        EXPECT_EQ(flow.GetFlowType(), kFlowUdp);
        EXPECT_EQ(std::pair(flow.txPort, flow.rxPort), ends[k]);
        EXPECT_EQ(flow.GetFlowRecord()->frameLength + flow.crcLength, 128);
    }
    tbx_examples::SetWizardLoad(object);
    std::map<std::string, std::pair<uint64_t, uint64_t>> frames; // sent, received
    RunAndCommit("Frame Loss", [&](const ibenchkit::CResultsData& block) {
        for (void* slot : block.rows) {
            const auto* row = static_cast<const ibenchkit::FrameLossResult*>(slot);
            if (row->type == 2) {
                frames[row->name] = {row->txFrames, row->rxFrames};
                EXPECT_EQ(row->lostFrames, 0u) << row->name;
            }
        }
    });
    EXPECT_TRUE(frame_.boxes.empty());
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& [name, counts] : frames) {
        EXPECT_GT(counts.first, 0u) << name;
        EXPECT_EQ(counts.second, counts.first) << name;
    }
}

// Yes to "No Flows have been defined!" runs the group wizard; the run goes on with its flows.
TEST_F(FlowTestThroughTheHost, AYesToTheNoFlowsQuestionRunsTheGroupWizardThenTheTest) {
    StartVirtualEmulator(tbx_examples::kShippedDevice);
    Connect();
    const int32_t a = PreparePort(2, 1);
    const int32_t b = PreparePort(3, 2);
    wickmere::CWickmereIn& object = Object();
    ASSERT_EQ(object.GetSetup().Flows().size(), 0u);
    auto* groups = dynamic_cast<wickmere::CGroup*>(object.Sheet().GetPage(wickmere::kGroupsPage));
    ASSERT_NE(groups, nullptr);
    tbxui::MemoryDialogRunner runner;
    runner.then([a, b](tbxui::Dialog& d) { tbx_examples::AnswerDemoWizard(d, a, b); });
    groups->SetDialogRunner(&runner);
    tbx_examples::SetWizardLoad(object);
    frame_.answer = 6; // Yes
    size_t flowRows = 0;
    RunAndCommit("Frame Loss", [&](const ibenchkit::CResultsData& block) {
        for (void* slot : block.rows) {
            flowRows += static_cast<const ibenchkit::FrameLossResult*>(slot)->type == 2 ? 1 : 0;
        }
    });
    groups->SetDialogRunner(nullptr);
    ASSERT_EQ(object.GetSetup().Groups().size(), 1u);
    EXPECT_EQ(object.GetSetup().Groups()[0]->name, "A Group");
    EXPECT_EQ(object.GetSetup().Flows().size(), 2u);
    EXPECT_EQ(flowRows, 2u);
}

TEST_F(FlowTestThroughTheHost, LatencyShowsTheDevicesDelayForEveryFlow) {
    StartVirtualEmulator("dut 0 0 2  0 0 3  capacity 100000 latency-us 40 jitter-us 4");
    Connect();
    BuildFlows();
    std::map<std::string, std::vector<double>> average;
    RunAndCommit("Latency", [&](const ibenchkit::CResultsData& block) {
        NoteRows<ibenchkit::LatencyResultRecord>(block);
        for (void* slot : block.rows) {
            const auto* row = static_cast<const ibenchkit::LatencyResultRecord*>(slot);
            if (row->type == 2) {
                average[row->name].push_back(row->aveLatency);
            }
        }
    });
    EXPECT_TRUE(frame_.boxes.empty());
    ExpectThreeIterationsOfEveryRow();
    for (const char* flow : {"F1", "F2"}) {
        ASSERT_EQ(average[flow].size(), 3u) << flow;
        for (const double us : average[flow]) {
            EXPECT_NEAR(us, 40.0, 0.5) << flow;
        }
    }
    ExpectDetailOfEveryRow("Latency");
    const auto detail = Detail("Latency");
    const auto& heading = detail[0];
    const auto column =
        size_t(std::find(heading.begin(), heading.end(), "AveLatency") - heading.begin());
    ASSERT_LT(column, heading.size());
    for (size_t r = 1; r < detail.size(); ++r) {
        if (detail[r][0] == "F1" || detail[r][0] == "F2") {
            EXPECT_NEAR(std::stod(detail[r][column]), 40.0, 0.5) << detail[r][0];
        }
    }
    // The run's latency type is the maximum (type 0), so the summary shows each load's maximum:
    // the device's 40 us and its 4 us of jitter.
    const auto grid = Summary("Latency");
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[0], (std::vector<std::string>{"Name/Load", "50.000%", "75.000%", "100.000%"}));
    for (size_t r = 1; r < 3; ++r) {
        ASSERT_EQ(grid[r].size(), 4u);
        EXPECT_EQ(grid[r][0], r == 1 ? "Total" : "G1");
        for (size_t c = 1; c < 4; ++c) {
            EXPECT_NEAR(std::stod(grid[r][c]), 44.0, 0.5) << grid[r][0];
        }
    }
}

TEST_F(FlowTestThroughTheHost, JitterBucketsAddUpToEachFlowsReceivedFrames) {
    StartVirtualEmulator("dut 0 0 2  0 0 3  capacity 100000 latency-us 40 jitter-us 4");
    Connect();
    BuildFlows();
    std::map<std::string, uint64_t> received;
    uint64_t lastTotalRx = 0;
    RunAndCommit("Latency Distribution", [&](const ibenchkit::CResultsData& block) {
        NoteRows<ibenchkit::JitterResultRecord>(block);
        for (void* slot : block.rows) {
            const auto* row = static_cast<const ibenchkit::JitterResultRecord*>(slot);
            if (row->type == 0) {
                lastTotalRx = row->rxFrames;
            }
            if (row->type != 2) {
                continue;
            }
            uint64_t sum = 0;
            for (const uint64_t h : row->history) {
                sum += h;
            }
            EXPECT_EQ(sum, row->rxFrames) << row->name;
            received[row->name] += row->rxFrames;
        }
    });
    EXPECT_TRUE(frame_.boxes.empty());
    ExpectThreeIterationsOfEveryRow();
    EXPECT_GT(received["F1"], 0u);
    EXPECT_GT(received["F2"], 0u);
    ExpectDetailOfEveryRow("Latency Distribution");
    // The summary shows the last iteration's buckets: the device's 40 us +/- 4 puts every frame
    // of the Total and the group under "<=50 uSec".
    const auto grid = Summary("Latency Distribution");
    ASSERT_EQ(grid.size(), 3u);
    ASSERT_EQ(grid[0].size(), 11u);
    EXPECT_EQ(grid[0][7], "<=50 uSec");
    for (size_t r = 1; r < 3; ++r) {
        EXPECT_EQ(grid[r][0], r == 1 ? "Total" : "G1");
        EXPECT_EQ(grid[r][2], "100");
        for (size_t c = 3; c < 11; ++c) {
            EXPECT_EQ(std::stod(grid[r][c]), c == 7 ? double(lastTotalRx) : 0.0) << grid[0][c];
        }
    }
    // In the detail the eight bucket columns after the received frames, headed by the
    // snap-in's bucket labels, add up to a row's received frames.
    const auto detail = Detail("Latency Distribution");
    const auto& heading = detail[0];
    const auto rx = size_t(std::find(heading.begin(), heading.end(), "RxFrames") - heading.begin());
    const size_t first = rx + 1;
    ASSERT_LE(first + 8, heading.size());
    EXPECT_EQ(heading[first], "<=5 uSec");
    EXPECT_EQ(heading[first + 7], "<=300 uSec");
    for (size_t r = 1; r < detail.size(); ++r) {
        double sum = 0;
        for (size_t h = first; h < first + 8; ++h) {
            sum += std::stod(detail[r][h]);
        }
        EXPECT_EQ(sum, std::stod(detail[r][rx])) << detail[r][0];
    }
}

// The check before a run through the real host: each refusal is the host's box of the Part's
// text and type, answered No, and no run starts.
TEST_F(FlowTestThroughTheHost, ARefusedCheckShowsTheHostsBoxAndRunsNothing) {
    StartVirtualEmulator("dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40");
    Connect();
    BuildFlows();
    wickmere::CWickmereIn& object = Object();
    const auto ttl = [&object](uint8_t value) {
        for (auto& f : object.GetSetup().Flows().flows) {
            *f->GetIPv4Header().timeToLive = value;
        }
    };
    const auto active = [&object](int32_t value) {
        for (auto& f : object.GetSetup().Flows().flows) {
            f->active = value;
        }
    };
    struct Case {
        const char* what;
        std::function<void()> change, undo;
        const char* text;
        int32_t type;
    };
    const int32_t model = object.GetSetup().Ports().records.front()->nCardModel;
    const Case cases[] = {
        {"placeholder first port",
         [&] { object.GetSetup().Ports().records.front()->nCardModel = -1; },
         [&] { object.GetSetup().Ports().records.front()->nCardModel = model; },
         "Error: No valid Tarnbox connections!", 48},
        {"no active flow", [&] { active(0); }, [&] { active(1); },
         "Error: No Flows have been defined!\nWould you like to run the Group Wizard to generate "
         "flows?",
         36},
        {"empty group",
         [&] {
             object.GetSetup().Groups().push_back(std::make_unique<wickmere::CGroupData>("G2"));
         },
         [&] { object.GetSetup().Groups().pop_back(); }, "Error: Group G2 does not have any flows!",
         48},
        {"two flows of TTL 1", [&] { ttl(1); }, [&] { ttl(64); },
         "Warning: TTL value for flow F1 = 1\nTTL values must be > 1\n\nContinue?", 52},
        {"unresolved DHCP flow",
         [&] { object.GetSetup().Flows().at(0)->GetFlowRecord()->sourceByDhcp = 1; },
         [&] { object.GetSetup().Flows().at(0)->GetFlowRecord()->sourceByDhcp = 0; },
         "Some flows have not resolved their DHCP requests", 16},
    };
    frame_.answer = 7; // No
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame_.boxes.clear();
        c.change();
        document_->RunTest(host::kRunTestFirst + TestIndexNamed("Frame Loss"));
        document_->JoinRunThread();
        c.undo();
        ASSERT_EQ(frame_.boxes.size(), 1u);
        EXPECT_EQ(frame_.boxes[0], std::make_pair(std::string(c.text), c.type));
        EXPECT_TRUE(frame_.posted.empty());
    }
}

} // namespace
} // namespace wickmere_test
