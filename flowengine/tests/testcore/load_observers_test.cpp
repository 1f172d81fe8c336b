// The observer objects of a load search: subjects and their observers, the offered test load, the
// port's load monitor and the loss monitor.
#include "port_test_support.h"

#include "flowengine/load_search_record.h"
#include "flowtests/loss_monitor.h"
#include "flowtests/packet_loss.h"
#include "testcore/load_observers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace RillwayApi;

class RecordingObserver : public CObserver {
public:
    int32_t Update(CObservedSubject* subject) override {
        auto* load = dynamic_cast<CTestLoad*>(subject);
        loads.push_back(load != nullptr ? load->GetValue() : -1.0);
        return 0;
    }
    std::vector<double> loads;
};

TEST(ObservedSubjectTest, EachObserverIsHeldOnceUntilDetached) {
    CTestLoad load;
    RecordingObserver first;
    RecordingObserver second;
    EXPECT_EQ(load.Attach(nullptr), -1);
    EXPECT_EQ(load.Attach(&first), 0);
    EXPECT_EQ(load.Attach(&first), 0);
    EXPECT_EQ(load.Attach(&second), 0);
    EXPECT_EQ(load.Notify(), 2);
    EXPECT_EQ(first.loads.size(), 1U) << "attached twice, told once";
    EXPECT_EQ(load.Detach(nullptr), -1);
    EXPECT_EQ(load.Detach(&first), 0);
    EXPECT_EQ(load.Detach(&first), 0) << "no longer attached: still 0";
    EXPECT_EQ(load.Notify(), 1);
    EXPECT_EQ(load.DetachAll(), 0);
    EXPECT_EQ(load.Notify(), 0);
    EXPECT_EQ(first.loads.size(), 1U);
    EXPECT_EQ(second.loads.size(), 2U);
}

TEST(TestLoadTest, SetAndAddReachEveryObserverAndRefuseBadInput) {
    CTestLoad load;
    RecordingObserver observer;
    load.Attach(&observer);
    EXPECT_EQ(load.SetLoad(40.0, kLoadUnitMbps), 0);
    EXPECT_EQ(load.SetLoad(70.0, 5), -1) << "unit 5 is invalid";
    EXPECT_EQ(load.GetValue(), 40.0);
    EXPECT_EQ(load.GetUnit(), kLoadUnitMbps);
    EXPECT_EQ(load.AddLoad(-0.5), -1);
    EXPECT_EQ(load.AddLoad(0.0), 0) << "sends the unchanged load again";
    EXPECT_EQ(load.AddLoad(2.5), 0);
    EXPECT_EQ(observer.loads, (std::vector<double>{40.0, 40.0, 42.5}));
    double value = 0.0;
    uint16_t unit = 9;
    EXPECT_EQ(load.GetLoad(value, unit), 0);
    EXPECT_EQ(value, 42.5);
    EXPECT_EQ(unit, kLoadUnitMbps);
}

TEST(TestLoadTest, LimitsFollowTheUnit) {
    struct Case {
        uint16_t unit;
        double lowest;
        double highest;
    };
    const Case cases[] = {{0, 0.00001, 100.0},
                          {1, 1.0, 10000.0},
                          {2, 1.0, 10000000.0},
                          {3, 672.0, 10000000000.0},
                          {4, 1.0, 14880952.0}};
    for (const Case& c : cases) {
        CTestLoad load;
        ASSERT_EQ(load.SetLoad(1.0, c.unit), 0);
        EXPECT_EQ(load.MinLoad(), c.lowest) << c.unit;
        EXPECT_EQ(load.MaxLoad(), c.highest) << c.unit;
        EXPECT_TRUE(IsValidLoadValue(c.lowest, c.unit) && IsValidLoadValue(c.highest, c.unit));
        EXPECT_FALSE(IsValidLoadValue(c.highest * 1.0001, c.unit));
    }
    EXPECT_EQ(LowestValidLoad(5), 0.0);
    EXPECT_EQ(HighestValidLoad(5), 0.0);
    EXPECT_FALSE(IsValidLoadValue(1.0, 5));
}

// A port whose conversion the test chooses: the load itself, or a refusal.
class ConvertingPort : public port_test::TestPort {
public:
    double ConvertLoad(double value, int32_t /*unit*/) override { return answer ? *answer : value; }
    std::optional<double> answer;
};

TEST(PortLoadMonitorTest, TheLoadReachesThePortWithinZeroToHundredPercent) {
    ConvertingPort port;
    CPortLoadMonitor monitor;
    CTestLoad load;
    CPacketLoss notALoad;
    EXPECT_EQ(monitor.Update(nullptr), -1);
    EXPECT_EQ(monitor.Update(&load), -2) << "no port yet";
    EXPECT_EQ(monitor.SetPort(nullptr), -1);
    EXPECT_EQ(monitor.SetPort(&port), 0);
    EXPECT_EQ(monitor.SetPort(&port), -2);
    EXPECT_EQ(monitor.Update(&notALoad), -3);
    load.Attach(&monitor);
    const std::pair<double, double> cases[] = {{55.5, 55.5}, {120.0, 100.0}, {-3.0, 0.0}};
    for (const auto& [offered, applied] : cases) {
        load.SetLoad(offered, kLoadUnitPercent);
        EXPECT_EQ(port.Load(), applied) << offered;
    }
    for (const double refusal : {-1.0, -2.0}) {
        port.answer = refusal;
        EXPECT_EQ(monitor.Update(&load), -4);
        EXPECT_EQ(port.Load(), 0.0) << "a refused conversion leaves the port alone";
    }
    monitor.Clear();
    EXPECT_EQ(monitor.Update(&load), -2);
}

LoadSearchRecord LossRecord(uint16_t unit, double acceptableLoss) {
    LoadSearchRecord record{};
    record.unit = unit;
    record.acceptableLoss = acceptableLoss;
    return record;
}

TEST(LossMonitorTest, FlagsASubjectOnlyAboveTheThresholdInTheUnitsBitRate) {
    CLossMonitor monitor;
    EXPECT_EQ(monitor.Init(LossRecord(5, 1.0)), -1);
    ASSERT_EQ(monitor.Init(LossRecord(kLoadUnitMbps, 2.0)), 0);
    EXPECT_FALSE(monitor.AnyExceeded()) << "no subject seen yet";
    EXPECT_FALSE(monitor.HasSubjects());
    CPacketLoss first;
    CPacketLoss second;
    first.Attach(&monitor);
    second.Attach(&monitor);
    // Lost bit rate = transmit less receive bit rate.
    first.Update(0.0, 0.0, 0.0, 3000000.0, 1000000.0);
    second.Update(0.0, 0.0, 0.0, 2000000.0, 0.0);
    EXPECT_TRUE(monitor.HasSubjects());
    EXPECT_FALSE(monitor.AnyExceeded()) << "two million bit/s is within a 2 Mbit/s limit";
    second.Update(0.0, 0.0, 0.0, 2000001.0, 0.0);
    EXPECT_TRUE(monitor.AnyExceeded()) << "one bit/s over";
    second.Update(0.0, 0.0, 0.0, 2000001.0, 1.0);
    EXPECT_FALSE(monitor.AnyExceeded()) << "a later reading replaces the subject's flag";
}

TEST(LossMonitorTest, ReadsTheLossInItsOwnUnit) {
    struct Case {
        uint16_t unit;
        double limit;
        bool exceeded;
    };
    // Loss 0.5 %, lost frame rate 120 - 100 = 20, lost bit rate 1500 bit/s.
    const Case cases[] = {{kLoadUnitPercent, 0.5, false}, {kLoadUnitPercent, 0.4, true},
                          {kLoadUnitKbps, 1.5, false},    {kLoadUnitKbps, 1.4, true},
                          {kLoadUnitBps, 1500.0, false},  {kLoadUnitFramesPerSecond, 19.0, true}};
    for (const Case& c : cases) {
        CLossMonitor monitor;
        ASSERT_EQ(monitor.Init(LossRecord(c.unit, c.limit)), 0);
        CPacketLoss loss;
        loss.Update(0.5, 120.0, 100.0, 2500.0, 1000.0);
        EXPECT_EQ(monitor.Update(&loss), 0);
        EXPECT_EQ(monitor.AnyExceeded(), c.exceeded) << c.unit << " " << c.limit;
    }
    CLossMonitor monitor;
    CTestLoad notALoss;
    EXPECT_EQ(monitor.Update(nullptr), -1);
    EXPECT_EQ(monitor.Update(&notALoss), -2);
    double value = 0.0;
    EXPECT_EQ(CPacketLoss().GetLoss(value, 5), -1);
}

} // namespace
