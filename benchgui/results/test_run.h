// The test run: one benchmark test carried from the run command through the benchmark library,
// one library call per step (one frame size at one load rate), into the results window. The
// run walks either the rows of the test's custom frame-size table or a range of frame sizes,
// fills the test parameters before each step, and after each successful step has the results
// window write the step's row and read the report the library wrote. The library calls the
// progress callback on this same thread while a step runs.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"
#include "benchgui/results/bench_calls.h"
#include "benchgui/results/results_face.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace benchgui {

inline constexpr char kResultsCaption[] = "Results - ";
inline constexpr char kVersionTextPrefix[] = "Benchwise V ";
inline constexpr char kStepsMustBePositive[] =
    "The frame size step and the rate step must be greater than 0.";
inline constexpr int32_t kFirstResultRow = 10;
inline constexpr int32_t kFirstPairColumn = 3;
inline constexpr int32_t kStopped = -100;
inline constexpr int32_t kStepsPerTable = 6;

// Copies the report texts into the text fields of `setup.TestParams`, each cut to its field less
// the NUL that follows it.
void FillTestParamTexts(TestSetup& setup, const ConfigFile& config);

class TestRun {
public:
    TestRun(ModuleData& data, BenchCalls calls, ResultsFace& results, RunHostFace& host,
            std::function<PortInfoList()> ports);
    ~TestRun();
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;

    // The library's entry points, bound once it is loaded.
    void setCalls(BenchCalls calls) { calls_ = calls; }
    // Runs test `data.TestType` on the pair block.
    void RunTest();
    // The stop command of the results window: asks the library to stop the running test and
    // gives it four seconds, the window's events going on meanwhile.
    void StopRunningTest();

    // The progress callback handed to the library; it acts on the run whose step is in progress.
    static int32_t TestProgressCallback(TestProgressStruct* progress);

private:
    struct StepRates {
        int16_t frameSize;
        double step, tolerance, minRate, maxRate, acceptableLoss;
    };
    bool stepsPositive() const;
    void prepare();
    void RunCustomSizeTest();
    void RunSizeRangeTest();
    // The rate loop of one frame size; `first` says the run's first step may be among them.
    void rateLoop(const StepRates& rates, double initRate, bool firstSize);
    void runStep(const StepRates& rates, double counter, bool first);
    bool frameSizesAllowed();
    void endRun();
    void progress(const TestProgressStruct& record);

    ModuleData& data_;
    BenchCalls calls_;
    ResultsFace& results_;
    RunHostFace& host_;
    std::function<PortInfoList()> ports_;
    std::array<char, kBenchPathSize + 1> reportName_{};
    int32_t sheetRow_ = kFirstResultRow;
    int32_t stepCount_ = 0;
    bool header_ = true;
    bool ended_ = false;
};

} // namespace benchgui
