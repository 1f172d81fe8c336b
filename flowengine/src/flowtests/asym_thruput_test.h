// The asymmetric throughput test (test type 13): two directions, each a group of flows with its
// own load search. Per direction a load regulator (binary, step or combo) moves the direction's
// test load, which its ports follow, and a loss monitor judges the losses of the groups the
// direction watches; the trials repeat until both searches are done. The trials themselves
// (load, transmission, collection, rows) are the throughput test's.
#pragma once

#include "flowengine/asym_throughput_records.h"
#include "flowtests/load_regulator.h"
#include "flowtests/loss_monitor.h"
#include "flowtests/packet_loss.h"
#include "flowtests/throughput_test.h"
#include "testcore/load_observers.h"

#include <memory>
#include <string>
#include <vector>

namespace RillwayApi {

class CGroup;

// One direction of the test: its search objects and what it found. Its subjects hold their
// observers by address, so a direction stays where it was made.
struct AsymDirection {
    LoadSearchRecord search{};
    uint16_t method = kAsymFixedLoad;
    CGroup* group = nullptr;
    std::vector<CGroup*> lossGroups;
    std::unique_ptr<CLoadRegulator> regulator;
    CTestLoad load;
    CLossMonitor monitor;
    std::vector<std::unique_ptr<CPortLoadMonitor>> portMonitors;
    std::vector<std::unique_ptr<CPacketLoss>> losses;
    bool done = false;
    // The loads of the trials, in order, and the latest load within the acceptable loss
    // (negative before one passed).
    std::vector<double> trialLoads;
    double found = -1.0;

    std::string Name() const;
};

class CAsymThruputTest : public CFlowThroughputTest {
public:
    CAsymThruputTest() = default;
    ~CAsymThruputTest() override;

    // The throughput test's checks, the voice limits of the voice-capable ports, then the
    // highest load of every transmitting ATM port against its line and its VCs.
    void Validate() override;
    // Reset, result objects, the tail, the test core's set-up; then each direction's search.
    void Setup(FlowSetupRecord* record) override;
    // Trials until both directions' searches are done, then the end of the run.
    void Run() override;
    void Reset() override;
    // The port keeps the load its direction (or the background load) gave it.
    void SetupVoiceTest(RW_CPort* port) override;

    const std::vector<std::unique_ptr<AsymDirection>>& Directions() const { return mDirections; }
    double BackgroundLoad() const { return mBackgroundLoad; }

private:
    void ReadTail(const FlowAsymThroughputBlock& tail);
    // The direction's port monitors, regulator set-up, loss monitor and line rate; false when
    // its record is refused.
    bool PrepareDirection(AsymDirection& direction);
    std::unique_ptr<CLoadRegulator> MakeRegulator(const AsymDirection& direction) const;
    void ApplyBackgroundLoad();
    // After a trial: the watched groups' losses reach the monitor; then the next load.
    void JudgeDirection(AsymDirection& direction);
    double LineRate(const CGroup& group) const;

    double mBackgroundLoad = 0.0;
    uint16_t mTailFlags = 0;
    // Every direction was prepared by the set-up.
    bool mReady = false;
    std::vector<std::unique_ptr<AsymDirection>> mDirections;
};

} // namespace RillwayApi
