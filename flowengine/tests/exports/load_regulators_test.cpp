// The load regulators of a load search: validation of their record, configuration, and the step,
// binary and combo searches driven by the loss monitor's verdict.
#include "core_test_support.h"

#include "flowengine/load_search_record.h"
#include "flowtests/binary_load_regulator.h"
#include "flowtests/combo_load_regulator.h"
#include "flowtests/loss_monitor.h"
#include "flowtests/packet_loss.h"
#include "flowtests/step_load_regulator.h"
#include "testcore/load_observers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

// The lowest valid load in percent, the lowest minimum a binary search in percent accepts.
constexpr double kLowestPercent = 0.00001;

LoadSearchRecord Record(int32_t algorithm, double start, double minimum, double maximum) {
    LoadSearchRecord record{};
    std::snprintf(record.name, sizeof record.name, "C1");
    record.algorithm = algorithm;
    record.unit = kLoadUnitPercent;
    record.startLoad = start;
    record.minLoad = minimum;
    record.maxLoad = maximum;
    record.loadStep = 10.0;
    record.resolution = 1.0;
    record.backOff = 0.5F;
    return record;
}

std::unique_ptr<CLoadRegulator> MakeRegulator(int32_t algorithm) {
    switch (algorithm) {
    case kSearchBinary:
        return std::make_unique<CBinaryLoadRegulator>();
    case kSearchStep:
        return std::make_unique<CStepLoadRegulator>();
    default:
        return std::make_unique<CComboLoadRegulator>();
    }
}

class LoadRegulatorTest : public core_test::EngineCoreTest {
protected:
    // A regulator of the record's algorithm on the test load, watched by the loss monitor with an
    // acceptable loss of 1 %.
    CLoadRegulator& Configure(const LoadSearchRecord& record, double lineRate = 0.0) {
        regulator = MakeRegulator(record.algorithm);
        regulator->SetLoad(&load);
        LoadSearchRecord limits = record;
        limits.acceptableLoss = 1.0;
        monitor.Init(limits);
        loss.Attach(&monitor);
        regulator->SetLossMonitor(&monitor);
        regulator->SetLineRate(lineRate);
        EXPECT_EQ(regulator->Configure(record), 0);
        return *regulator;
    }
    // One trial at the current load: loss over the limit or not, then the next load.
    void Trial(bool lossOverLimit) {
        loss.Update(lossOverLimit ? 5.0 : 0.0, 0.0, 0.0, 0.0, 0.0);
        ASSERT_EQ(regulator->NextLoad(), 0);
    }
    // Trials against a device that passes loads up to the limit; the loads tried, in order.
    std::vector<double> SearchAgainst(double passingLimit) {
        std::vector<double> tried;
        while (tried.size() < 20) {
            tried.push_back(load.GetValue());
            Trial(load.GetValue() > passingLimit);
            if (regulator->IsDone()) {
                break;
            }
        }
        return tried;
    }

    CTestLoad load;
    CLossMonitor monitor;
    CPacketLoss loss;
    std::unique_ptr<CLoadRegulator> regulator;
};

TEST_F(LoadRegulatorTest, ValidationNamesEveryFailedCheckInOneError) {
    struct Case {
        const char* what;
        int32_t regulator; // the algorithm of the regulator that validates
        LoadSearchRecord record;
        const char* message; // null: passes
    };
    auto with = [](LoadSearchRecord r, auto change) {
        change(r);
        return r;
    };
    const LoadSearchRecord binary = Record(kSearchBinary, 50.0, kLowestPercent, 100.0);
    const LoadSearchRecord step = Record(kSearchStep, 10.0, 0.0, 100.0);
    const LoadSearchRecord combo = Record(kSearchCombo, 10.0, 0.0, 100.0);
    const Case cases[] = {
        {"binary passes", kSearchBinary, binary, nullptr},
        {"step passes", kSearchStep, step, nullptr},
        {"combo passes", kSearchCombo, combo, nullptr},
        {"wrong algorithm", kSearchBinary, with(binary, [](auto& r) { r.algorithm = kSearchStep; }),
         "Validation failed for C1: Search algorithm is not binary search algorithm."},
        {"step wrong algorithm", kSearchStep, with(step, [](auto& r) { r.algorithm = 7; }),
         "Validation failed for C1: Search algorithm is not step search algorithm."},
        {"combo wrong algorithm", kSearchCombo,
         with(combo, [](auto& r) { r.algorithm = kSearchBinary; }),
         "Validation failed for C1: Search algorithm is not combo search algorithm."},
        {"unit", kSearchBinary, with(binary, [](auto& r) { r.unit = 5; }),
         "Validation failed for C1: Unexpected measurement unit type (5)."},
        {"start", kSearchBinary, with(binary, [](auto& r) { r.startLoad = 0.0; }),
         "Validation failed for C1: Invalid start load value (0.000000)."},
        {"binary minimum", kSearchBinary, with(binary, [](auto& r) { r.minLoad = -1.0; }),
         "Validation failed for C1: Invalid minimum load value (-1.000000)."},
        {"step ignores the minimum", kSearchStep, with(step, [](auto& r) { r.minLoad = -1.0; }),
         nullptr},
        {"maximum", kSearchCombo, with(combo, [](auto& r) { r.maxLoad = 101.0; }),
         "Validation failed for C1: Invalid maximum load value (101.000000)."},
        {"start above maximum", kSearchStep, with(step, [](auto& r) { r.maxLoad = 5.0; }),
         "Validation failed for C1: Start load is larger than maximum load."},
        {"start below minimum", kSearchBinary,
         with(binary, [](auto& r) { r.startLoad = 5.0, r.minLoad = 10.0; }),
         "Validation failed for C1: Start load is less than minimum load."},
        {"step outside the unit", kSearchStep, with(step, [](auto& r) { r.loadStep = 0.0; }),
         "Validation failed for C1: Invalid load step (0.000000)."},
        {"combo step", kSearchCombo, with(combo, [](auto& r) { r.loadStep = 200.0; }),
         "Validation failed for C1: Invalid load step (200.000000)."},
        {"negative resolution", kSearchCombo, with(combo, [](auto& r) { r.resolution = -0.5; }),
         "Validation failed for C1: Invalid resolution value. (-0.500000)."},
        {"binary resolution above the range", kSearchBinary,
         with(binary, [](auto& r) { r.resolution = 101.0; }),
         "Validation failed for C1: Invalid resolution value. (101.000000)."},
        {"combo resolution may exceed the range", kSearchCombo,
         with(combo, [](auto& r) { r.resolution = 500.0; }), nullptr},
        {"back-off high", kSearchBinary, with(binary, [](auto& r) { r.backOff = 1.0F; }),
         "Validation failed for C1: Back-off is larger than 0.999999."},
        {"back-off low", kSearchCombo, with(combo, [](auto& r) { r.backOff = 0.0F; }),
         "Validation failed for C1: Back-off is less than 0.000001."},
        {"back-off at its limits", kSearchBinary,
         with(binary, [](auto& r) { r.backOff = 0.000001F; }), nullptr},
        {"one point ignores the search parameters", kSearchBinary,
         with(binary,
              [](auto& r) {
                  r.startLoad = r.minLoad = r.maxLoad = 40.0;
                  r.resolution = -3.0;
                  r.backOff = 7.0F;
              }),
         nullptr},
        {"acceptable loss 0 is not checked", kSearchBinary,
         with(binary,
              [](auto& r) {
                  r.unit = kLoadUnitBps;
                  r.startLoad = r.maxLoad = 100000.0, r.minLoad = 1000.0, r.resolution = 10.0;
              }),
         nullptr},
        {"acceptable loss out of range", kSearchStep,
         with(step, [](auto& r) { r.acceptableLoss = 150.0; }),
         "Validation failed for C1: Invalid accelptable loss value (150.000000)."},
        {"one failure of each group", kSearchBinary,
         with(binary,
              [](auto& r) {
                  r.maxLoad = 40.0;
                  r.backOff = 2.0F;
                  r.acceptableLoss = -1.0;
              }),
         "Validation failed for C1: Start load is larger than maximum load. Back-off is larger "
         "than 0.999999. Invalid accelptable loss value (-1.000000)."},
    };
    for (const Case& c : cases) {
        errors.clear();
        auto validating = MakeRegulator(c.regulator);
        EXPECT_EQ(validating->Validate(c.record), c.message == nullptr) << c.what;
        if (c.message == nullptr) {
            EXPECT_TRUE(errors.empty()) << c.what << ": " << errors[0].text;
            continue;
        }
        ASSERT_EQ(errors.size(), 1U) << c.what;
        EXPECT_EQ(errors[0].text, c.message) << c.what;
        EXPECT_EQ(errors[0].severity, kSeverityError);
        EXPECT_EQ(errors[0].code, kErrorConfiguration);
    }
}

TEST_F(LoadRegulatorTest, ALongMessageIsCutTo255Characters) {
    LoadSearchRecord record = Record(kSearchBinary, 50.0, kLowestPercent, 100.0);
    std::snprintf(record.name, sizeof record.name, "%s", std::string(79, 'n').c_str());
    record.maxLoad = 1e200;
    CBinaryLoadRegulator binary;
    EXPECT_FALSE(binary.Validate(record));
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text.size(), 255U);
    EXPECT_TRUE(errors[0].text.starts_with("Validation failed for " + std::string(79, 'n') +
                                           ": Invalid maximum load value (9999"))
        << errors[0].text;
}

TEST_F(LoadRegulatorTest, ConfigureNeedsATestLoadAndAValidRecordThenAppliesTheStart) {
    CBinaryLoadRegulator binary;
    const LoadSearchRecord record = Record(kSearchBinary, 50.0, kLowestPercent, 100.0);
    EXPECT_EQ(binary.Configure(record), -1);
    EXPECT_EQ(binary.NextLoad(), -1) << "no test load";
    EXPECT_EQ(binary.SetLoad(nullptr), -1);
    ASSERT_EQ(binary.SetLoad(&load), 0);
    EXPECT_EQ(binary.Configure(Record(kSearchStep, 50.0, 0.0, 100.0)), -2);
    EXPECT_EQ(load.GetValue(), 0.0) << "a refused record applies nothing";
    EXPECT_EQ(binary.Configure(record), 0);
    EXPECT_EQ(load.GetValue(), 50.0);
    EXPECT_EQ(binary.ReapplyLoad(), 0);
    binary.ClearLoad();
    EXPECT_EQ(binary.ReapplyLoad(), -1);
}

TEST_F(LoadRegulatorTest, StepSearchStopsAtTheMaximumOrAtLoss) {
    Configure(Record(kSearchStep, 75.0, 0.0, 100.0));
    load.SetLoad(95.0, kLoadUnitPercent);
    Trial(false);
    EXPECT_EQ(load.GetValue(), 100.0) << "95 + 10 is limited to the maximum";
    EXPECT_TRUE(regulator->IsDone());
    Trial(false);
    EXPECT_EQ(load.GetValue(), 100.0) << "done: the load is sent again";

    Configure(Record(kSearchStep, 10.0, 0.0, 100.0));
    EXPECT_EQ(SearchAgainst(35.0), (std::vector<double>{10.0, 20.0, 30.0, 40.0}));
    EXPECT_EQ(load.GetValue(), 40.0) << "loss ends the search where it was seen";
}

TEST_F(LoadRegulatorTest, StepSearchWithoutMonitorRunsToTheMaximum) {
    CStepLoadRegulator step;
    step.SetLoad(&load);
    ASSERT_EQ(step.Configure(Record(kSearchStep, 70.0, 0.0, 90.0)), 0);
    std::vector<double> tried{load.GetValue()};
    while (!step.IsDone()) {
        step.NextLoad();
        tried.push_back(load.GetValue());
    }
    EXPECT_EQ(tried, (std::vector<double>{70.0, 80.0, 90.0}));
}

TEST_F(LoadRegulatorTest, BinarySearchBacksOffWithinItsBounds) {
    const LoadSearchRecord record = Record(kSearchBinary, 50.0, kLowestPercent, 100.0);
    Configure(record);
    Trial(false);
    EXPECT_EQ(load.GetValue(), 75.0) << "no loss at 50";
    Configure(record);
    Trial(true);
    EXPECT_NEAR(load.GetValue(), 25.0, kLowestPercent) << "loss at 50";

    Configure(record);
    EXPECT_EQ(SearchAgainst(62.0),
              (std::vector<double>{50.0, 75.0, 62.5, 56.25, 59.375, 60.9375, 61.71875}));
    EXPECT_TRUE(regulator->IsDone());

    Configure(Record(kSearchBinary, 99.2, kLowestPercent, 100.0));
    Trial(false);
    EXPECT_EQ(load.GetValue(), 100.0) << "within the resolution the step goes to the bound";
}

TEST_F(LoadRegulatorTest, ExtendLimitsWidensTheRangeOnce) {
    // Binary search in bit/s ending at its maximum without loss: up to the line rate.
    LoadSearchRecord record = Record(kSearchBinary, 9000.0, 1000.0, 10000.0);
    record.unit = kLoadUnitBps;
    record.resolution = 100.0;
    Configure(record, 1000000.0);
    SearchAgainst(1e12);
    ASSERT_TRUE(regulator->IsDone());
    EXPECT_EQ(load.GetValue(), 10000.0);
    EXPECT_EQ(regulator->ExtendLimits(), 0);
    EXPECT_FALSE(regulator->IsDone()) << "the upper bound is now the line rate";
    Trial(false);
    EXPECT_EQ(load.GetValue(), 505000.0);
    SearchAgainst(1e12);
    ASSERT_TRUE(regulator->IsDone());
    EXPECT_EQ(load.GetValue(), 1000000.0);
    regulator->ExtendLimits();
    EXPECT_TRUE(regulator->IsDone()) << "a second extension changes nothing";

    // Binary search ending at its minimum with loss: down to the unit's lowest load.
    Configure(Record(kSearchBinary, 20.0, 20.0, 60.0));
    Trial(true);
    ASSERT_TRUE(regulator->IsDone());
    regulator->ExtendLimits();
    EXPECT_FALSE(regulator->IsDone());

    // Step search in Mbit/s: the maximum becomes the line rate in Mbit/s.
    LoadSearchRecord step = Record(kSearchStep, 80.0, 0.0, 100.0);
    step.unit = kLoadUnitMbps;
    step.loadStep = 20.0;
    Configure(step, 1000000000.0);
    EXPECT_EQ(SearchAgainst(1e12), std::vector<double>{80.0});
    EXPECT_EQ(load.GetValue(), 100.0) << "done at the maximum";
    regulator->ExtendLimits();
    EXPECT_FALSE(regulator->IsDone());
    Trial(false);
    EXPECT_EQ(load.GetValue(), 120.0);
}

TEST_F(LoadRegulatorTest, ComboSearchStepsThenRefinesAsABinarySearch) {
    Configure(Record(kSearchCombo, 10.0, 0.0, 100.0));
    auto& combo = static_cast<CComboLoadRegulator&>(*regulator);
    EXPECT_EQ(SearchAgainst(35.0),
              (std::vector<double>{10.0, 20.0, 30.0, 40.0, 35.0, 37.5, 36.25, 35.625}));
    EXPECT_EQ(combo.CurrentPhase(), CComboLoadRegulator::kBinaryPhase);

    Configure(Record(kSearchCombo, 10.0, 0.0, 100.0));
    loss.Update(5.0, 0.0, 0.0, 0.0, 0.0);
    EXPECT_TRUE(regulator->IsDone()) << "loss already at the start load";
    EXPECT_EQ(static_cast<CComboLoadRegulator&>(*regulator).CurrentPhase(),
              CComboLoadRegulator::kStepPhase);
}

} // namespace
