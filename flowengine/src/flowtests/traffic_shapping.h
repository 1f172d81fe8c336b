// The traffic shaping test (test type 9): while the test core transmits, the shaping ports are
// switched off after the run time and on again after the pause time, in turn, and every half
// second the transmit rate of the transmit ports and the receive rate of the receive ports are
// read, posted with status code 4 and written as a line of the report file.
#pragma once

#include "core/time_source.h"
#include "flowengine/flow_traffic_shaping_records.h"
#include "testcore/test_core.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RillwayApi {

class CTrafficShapping : public CTestCore {
public:
    CTextLog& Describe(CTextLog& log) override { return log; }
    void Setup(FlowSetupRecord* record) override;
    // Resolves the names of the set-up to the test's ports.
    void CheckIterations() override;
    // Starts the engine clock the samples are timed by.
    void PromptBeforeTransmit() override;
    // The sampling and switching while the ports transmit.
    void WaitTransmit() override;
    void SetupWanHistograms(RW_CPort* port) override;
    void CollectRxRecords(RW_CPort* /*port*/) override {}
    void HistogramInfoHook(RW_CPort* /*port*/) override {}
    void WriteReportHeader() override {}

    void StartShapingPorts();
    void StopShapingPorts();

    const ShapingSampleRecord& SampleRecord() const { return mSample; }

private:
    // Each name of the list looked up, a miss raised; the ports (null for a miss) in order.
    static std::vector<RW_CPort*> ResolvePorts(const std::vector<std::string>& names,
                                               const char* missText);
    // The port's basic counters read into the slot: the transmit or the receive rate.
    static void SampleRate(RW_CPort* port, ShapingPortSlot& slot, bool transmit);
    void WriteHeading();
    void WriteSample();
    int64_t ElapsedMs() const { return static_cast<int64_t>(ClockMs() - mClock.startMs); }

    double mRunTime = 0.0;
    double mPauseTime = 0.0;
    std::vector<RW_CPort*> mTxPorts;
    std::vector<RW_CPort*> mRxPorts;
    std::vector<std::string> mShapingPortNames;
    std::vector<RW_CPort*> mShapingPorts;
    ShapingSampleRecord mSample{};
    std::vector<ShapingPortSlot> mTxSlots;
    std::vector<ShapingPortSlot> mRxSlots;
    CClock mClock;
};

} // namespace RillwayApi
