// The run driver's steps: frame sizes and rates walked, the parameters of every step, the merge
// and header flags of the reports, results and reports per step, stops and refusals. The
// library's entry points are recorded here; the runs through the real library against the
// emulator are in the main window's tests.
#include "benchgui/results/test_run.h"

#include "benchgui/results/progress_texts.h"

#include "bench_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace benchgui {
namespace {

using testing::BenchFixture;

struct Step {
    int16_t frameSize;
    double rate;
    uint8_t firstStep, portSetup;
    uint32_t newRun;
    uint16_t link;
};

// The library as a recorder: every step and its scripted result (1 when none is scripted).
struct Recorder {
    std::vector<Step> steps;
    std::vector<int32_t> results;
    std::vector<int32_t> stops;
    std::function<void(size_t step)> during; // runs inside a step, as the pump would
    std::string reportName = "/reports/Throughp.040";
};
Recorder* recorder = nullptr;

int32_t recordStep(int32_t, PortPairStruct*, int32_t, TestParamStruct* p, ProgressCallback cb,
                   MessageCallback) {
    Recorder& r = *recorder;
    r.steps.push_back(
        {p->FrameSize, p->TestRate, p->FirstStep, p->FrPvcSetup, p->NewHTMLReport, p->LinkNumber});
    TestProgressStruct progress{};
    progress.Status = 7;
    progress.FrameSize = p->FrameSize;
    std::strcpy(progress.Data, "Trial 1");
    cb(&progress);
    if (r.during) {
        r.during(r.steps.size());
    }
    const size_t i = r.steps.size() - 1;
    return i < r.results.size() ? r.results[i] : 1;
}
int32_t recordStop(int32_t type) {
    recorder->stops.push_back(type);
    return 0;
}
int32_t reportName(char* buffer) {
    std::strcpy(buffer, recorder->reportName.c_str());
    return 0;
}
int32_t limits(const char* model, int32_t* words) {
    words[0] = words[1] = words[2] = words[3] = 0;
    if (std::string(model) == "Delta-110") {
        words[0] = 64;
        words[1] = 1518;
    } else {
        words[0] = 1;
        words[1] = 100000;
    }
    return 0;
}

struct Report {
    std::string path;
    bool merge, header;
};

class RecordedResults : public ResultsFace {
public:
    void setCaption(const std::string& c) override { caption = c; }
    bool visible() const override { return true; }
    void ConfigSheetHeading() override { ++headings; }
    void EnableResultControls() override { ++enables; }
    void clearResults(int32_t row, int32_t col) override { cleared = {row, col}; }
    void WriteSheetParameters() override { ++parameterBlocks; }
    void WriteStepResults(int32_t row, int32_t col) override {
        rows.push_back(row);
        EXPECT_EQ(col, 3);
    }
    void ReadReport(const std::string& path, bool merge, bool header) override {
        reports.push_back({path, merge, header});
    }
    void setPanelText(int32_t panel, const std::string& text) override {
        panels.at(size_t(panel)) = text;
    }
    void WriteProgressLog(uint16_t type, std::string_view text) override {
        logs.push_back(std::to_string(type) + " " + std::string(text.substr(0, text.find('\0'))));
    }
    std::string caption;
    int32_t headings = 0, enables = 0, parameterBlocks = 0;
    std::pair<int32_t, int32_t> cleared{};
    std::vector<int32_t> rows;
    std::vector<Report> reports;
    std::array<std::string, 6> panels;
    std::vector<std::string> logs;
};

class RecordedHost : public RunHostFace {
public:
    void setLinkWatchdog(bool on) override { watchdog.push_back(on); }
    bool connected() const override { return true; }
    void SelectTestLinks() override { ++linkSelections; }
    void ReleaseAvailablePort() override { ++releases; }
    void waitSeconds(int32_t seconds) override { waits.push_back(seconds); }
    std::string GetPortCardModel(int16_t, int16_t slot, int16_t) const override {
        return slot == 0 ? model : "";
    }
    std::vector<bool> watchdog;
    std::vector<int32_t> waits;
    int32_t linkSelections = 0, releases = 0;
    std::string model;
};

class TestRunTest : public BenchFixture {
protected:
    TestRunTest() {
        recorder = &rec;
        data.Pairs = std::make_unique<PairBlock>(1);
        data.PairCount = 1;
        data.Pairs->at(0).RxPort.iSlot = 1;
        data.LinkComPorts[0] = 2;
        for (int32_t t = 1; t <= kTestTypes; ++t) {
            data.TestDuration[size_t(t)] = 2;
            data.TestNoOfTrials[size_t(t)] = 1;
            data.TestInitialRate[size_t(t)] = 10;
            data.TestStepPercent[size_t(t)] = 10;
            data.TestMaxRate[size_t(t)] = 100;
            data.TestMinRate[size_t(t)] = 1;
        }
        data.MinPacketSize = 64;
        data.MaxPacketSize = 64;
        data.StepPacketSize = 100;
        data.CustomNumberSizes = 1;
    }
    ~TestRunTest() override { recorder = nullptr; }

    void run(int32_t testType) {
        data.TestType = testType;
        TestRun driver(data, {recordStep, recordStop, reportName, limits}, results, host,
                       [] { return PortInfoList{}; });
        running = &driver;
        driver.RunTest();
        running = nullptr;
    }
    std::vector<int16_t> sizes() const {
        std::vector<int16_t> out;
        for (const Step& s : rec.steps) {
            out.push_back(s.frameSize);
        }
        return out;
    }

    Recorder rec;
    RecordedResults results;
    RecordedHost host;
    TestRun* running = nullptr;
};

TEST_F(TestRunTest, ThroughputMakesOneCallPerFrameSize) {
    data.MinPacketSize = 64;
    data.MaxPacketSize = 1518;
    run(kThroughput);
    std::vector<int16_t> expected;
    for (int16_t s = 64; s <= 1518; s += 100) {
        expected.push_back(s);
    }
    EXPECT_EQ(sizes(), expected);
    EXPECT_EQ(expected.back(), 1464);
    for (const Step& s : rec.steps) {
        EXPECT_DOUBLE_EQ(s.rate, 10.0);
        EXPECT_EQ(s.link, 2);
    }
    EXPECT_EQ(results.caption, "Results - Untitled");
    EXPECT_EQ(results.cleared, std::make_pair(10, 3));
    EXPECT_EQ(results.headings, 1);
    EXPECT_EQ(host.linkSelections, 1);
    EXPECT_EQ(host.releases, int32_t(expected.size()));
    EXPECT_EQ(host.watchdog, (std::vector<bool>{false, true}));
    EXPECT_EQ(data.TestRunning, kFalse);
    EXPECT_EQ(data.ResultsUnsaved, kTrue);
    ASSERT_EQ(results.rows.size(), expected.size());
    EXPECT_EQ(results.rows.front(), 10);
    EXPECT_EQ(results.reports.front().path, "/reports/Throughp.040");
}

TEST_F(TestRunTest, TabularReportsMergeSixStepsATable) {
    struct Case {
        int16_t tabular;
        std::vector<bool> merges;
    };
    const Case cases[] = {
        {kTrue, {false, true, true, true, true, true, false, true, true, true}},
        {kFalse, std::vector<bool>(10, false)},
    };
    for (const Case& c : cases) {
        rec = {};
        results.reports.clear();
        data.CreateTabularReport = c.tabular;
        run(kLatency);
        ASSERT_EQ(rec.steps.size(), 10u);
        std::vector<bool> merges, headers;
        for (size_t i = 0; i < rec.steps.size(); ++i) {
            EXPECT_NEAR(rec.steps[i].rate, 10.0 * double(i + 1), 1e-9);
            merges.push_back(results.reports.at(i).merge);
            headers.push_back(results.reports.at(i).header);
        }
        EXPECT_EQ(merges, c.merges);
        std::vector<bool> firstOnly(10, false);
        firstOnly[0] = true;
        EXPECT_EQ(headers, firstOnly);
    }
}

TEST_F(TestRunTest, FirstStepFlagsAndPortSetUp) {
    for (const uint8_t keep : {uint8_t(0), uint8_t(1)}) {
        rec = {};
        data.KeepFRPVCActive = keep;
        data.TestInitialRate[kFrameLoss] = 80;
        run(kFrameLoss);
        ASSERT_EQ(rec.steps.size(), 3u);
        EXPECT_EQ(rec.steps[0].firstStep, 1);
        EXPECT_EQ(rec.steps[0].portSetup, 1);
        EXPECT_EQ(rec.steps[0].newRun, 1u);
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(rec.steps[i].firstStep, 0);
            EXPECT_EQ(rec.steps[i].portSetup, keep != 0 ? 0 : 1);
            EXPECT_EQ(rec.steps[i].newRun, 0u);
        }
    }
}

TEST_F(TestRunTest, CustomRowsWithTheirOwnRates) {
    data.UseCustomSizes = kTrue;
    data.CustomNumberSizes = 3;
    CustomSizeTable& t = data.customTable(kLatency);
    t[0] = {128, 50, 1, 70, 10, 1, 0};
    t[1] = {256, 90, 1, 80, 10, 1, 0}; // starts above its maximum: no step
    t[2] = {512, 100, 1, 100, 10, 1, 0};
    run(kLatency);
    EXPECT_EQ(sizes(), (std::vector<int16_t>{128, 128, 128, 512}));
    EXPECT_EQ(rec.steps[0].firstStep, 1);
    EXPECT_EQ(rec.steps[3].firstStep, 0);
    EXPECT_DOUBLE_EQ(data.TestParams.MaxRate, 100);
    rec = {};
    t[0].InitRate = 90; // the same for throughput
    t[0].MaxRate = 80;
    data.customTable(kThroughput) = t;
    run(kThroughput);
    EXPECT_EQ(sizes(), (std::vector<int16_t>{512}));
}

TEST_F(TestRunTest, StepResultsAndReportsOnlyAfterAWrittenReport) {
    data.TestInitialRate[kLatency] = 70;
    rec.results = {1, 0, 1, -3};
    run(kLatency);
    EXPECT_EQ(rec.steps.size(), 4u);
    EXPECT_EQ(results.rows, (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(results.reports.size(), 2u);
}

TEST_F(TestRunTest, StopsEndTheRun) {
    // A stopped step ends the run; a stop asked inside a step reads no report of it.
    rec.results = {1, 1, kStopped};
    run(kLatency);
    EXPECT_EQ(rec.steps.size(), 3u);
    EXPECT_EQ(results.reports.size(), 2u);
    EXPECT_EQ(data.TestRunning, kFalse);

    rec = {};
    results.reports.clear();
    rec.during = [this](size_t step) {
        if (step == 2) {
            running->StopRunningTest();
        }
    };
    data.TestMaxRate[kLatency] = 30;
    run(kLatency);
    EXPECT_EQ(rec.steps.size(), 2u);
    EXPECT_EQ(rec.stops, (std::vector<int32_t>{kLatency}));
    EXPECT_EQ(host.waits, (std::vector<int32_t>{4}));
    EXPECT_EQ(results.reports.size(), 1u);
    EXPECT_EQ(data.TestRunning, kFalse);
    EXPECT_EQ(host.watchdog.back(), true);
}

TEST_F(TestRunTest, FrameSizesOutsideTheCardsLimits) {
    host.model = "Delta-110";
    data.MinPacketSize = 60;
    run(kThroughput);
    EXPECT_TRUE(rec.steps.empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Specified frame sizes are out of range.\r\n\r\nThe allowed frame "
                             "size for current setup ranges from 64 to 1518.");
    EXPECT_EQ(shown[0].type, kMbCritical);
    EXPECT_EQ(data.TestRunning, kFalse);
    EXPECT_EQ(host.watchdog.back(), true);
    // No listed model: every range passes.
    host.model.clear();
    run(kThroughput);
    EXPECT_EQ(rec.steps.size(), 1u);
}

TEST_F(TestRunTest, RefusedRunsCallNothing) {
    struct Case {
        const char* name;
        std::function<void(ModuleData&)> edit;
        const char* message; // nullptr: refused without a word
    };
    const Case cases[] = {
        {"zero size step", [](ModuleData& d) { d.StepPacketSize = 0; }, kStepsMustBePositive},
        {"negative rate step", [](ModuleData& d) { d.TestStepPercent[kLatency] = -10; },
         kStepsMustBePositive},
        {"zero custom step",
         [](ModuleData& d) {
             d.UseCustomSizes = kTrue;
             d.customTable(kLatency)[0].StepRate = 0;
         },
         kStepsMustBePositive},
        {"61 trials", [](ModuleData& d) { d.TestNoOfTrials[kLatency] = 61; },
         "The benchmark library runs at most 320 pairs and 60 trials."},
        {"no pair block", [](ModuleData& d) { d.Pairs.reset(); }, nullptr},
    };
    for (const Case& c : cases) {
        data.UseCustomSizes = kFalse;
        data.StepPacketSize = 100;
        data.TestStepPercent[kLatency] = 10;
        data.TestNoOfTrials[kLatency] = 1;
        data.Pairs = std::make_unique<PairBlock>(1);
        c.edit(data);
        shown.clear();
        host.watchdog.clear();
        rec = {};
        run(kLatency);
        EXPECT_TRUE(rec.steps.empty()) << c.name;
        EXPECT_TRUE(host.watchdog.empty()) << c.name;
        EXPECT_EQ(data.TestRunning, kFalse) << c.name;
        ASSERT_EQ(shown.size(), c.message ? 1u : 0u) << c.name;
        if (c.message) {
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].type, kMbCritical);
        }
    }
}

TEST_F(TestRunTest, ProgressReachesPanelsAndLog) {
    run(kThroughput);
    EXPECT_EQ(results.panels[kPanelFrameSize], "Frame size: 64");
    EXPECT_EQ(results.logs, (std::vector<std::string>{"7 Trial 1"}));
}

TEST(TestParamTexts, BoundedCopiesAtTheirOffsets) {
    ModuleData data;
    data.TestType = kLatency;
    data.ReportFilenameLatency = std::string(300, 'r');
    data.HTMLOutputPath = "/html";
    data.HTMLIndexFile = "index.htm";
    data.TestComment = std::string(300, 'c');
    data.VendorName = std::string(100, 'v');
    data.ProductName = "DUT";
    data.SigFilePath = "/cfg/rate.sig";
    std::memset(&data.TestParams, 0x55, sizeof(data.TestParams));
    FillTestParamTexts(data.setup(), data.config());
    const auto* bytes = reinterpret_cast<const char*>(&data.TestParams);
    struct Field {
        size_t offset;
        std::string text;
    };
    const Field fields[] = {
        {117, std::string(259, 'r')},
        {377, std::string(259, 'r')},
        {1576, "/html"},
        {1836, "index.htm"},
        {2096, std::string(239, 'c')},
        {1164, std::string(79, 'v')},
        {1244, "DUT"},
        {1324, "Benchwise V 3.00"},
        {1404, "/cfg/rate.sig"},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(std::string(bytes + f.offset), f.text) << f.offset;
        if (f.text.size() < 79) {
            EXPECT_EQ(bytes[f.offset + f.text.size() + 1], 0x55) << "the byte behind the NUL";
        }
    }
}

// A relative HTML folder (the configuration's default is "html") and a relative report name
// (the defaults "Throughp", "Latency", ...) lie in the reports' folder, never in the folder the
// program was started from; an absolute one, one in the home folder and an empty one stay.
TEST(TestParamTexts, RelativeReportPlacesLieInTheReportsFolder) {
    ModuleData data;
    data.TestType = kThroughput;
    data.FilesFolder = "/home/lab/.local/share/tarnbox/benchkit";
    const auto placesOf = [&data](const std::string& configured) {
        data.HTMLOutputPath = configured;
        data.ReportFilenameThroughput = configured;
        FillTestParamTexts(data.setup(), data.config());
        std::string html(data.TestParams.HTMLDirectory);
        EXPECT_EQ(std::string(data.TestParams.ReportFileName), html);
        EXPECT_EQ(std::string(data.TestParams.LogFileName), html);
        return html;
    };
    EXPECT_EQ(placesOf("html"), data.FilesFolder + "/html");
    EXPECT_EQ(placesOf("Throughp"), data.FilesFolder + "/Throughp");
    EXPECT_EQ(placesOf("/var/reports"), "/var/reports");
    EXPECT_EQ(placesOf("~/reports"), "~/reports");
    EXPECT_EQ(placesOf(""), "");
}

} // namespace
} // namespace benchgui
