// A run of a composite test, one engine run of which also fills the frame loss, latency and
// jitter tables: the status reports posted to its runner, the tests that got blocks, and the
// passed tests' rows freed after each case.
#pragma once

#include "runner_fixture.h"

#include "flowengine/flow_status_records.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/jitter_records.h"
#include "ibenchkit/latency_records.h"
#include "runners/test_runners.h"

#include <vector>

namespace wickmere_test {

inline constexpr int16_t kFrameLoss = 0;
inline constexpr int16_t kLatency = 1;
inline constexpr int16_t kJitter = 2;

class CompositeRunTest : public RunnerTest {
protected:
    explicit CompositeRunTest(int16_t test) : test_(test) {}

    // Frees the rows the passed tests received.
    void FreePassedRows() {
        using ibenchkit::ResultKind;
        FreeRows<ibenchkit::FrameLossResult>(kFrameLoss, ResultKind::Results);
        FreeRows<ibenchkit::FrameLossRogueResult>(kFrameLoss, ResultKind::StrayFrames);
        FreeRows<ibenchkit::LatencyResultRecord>(kLatency, ResultKind::Results);
        FreeRows<ibenchkit::LatencyRogueResultRecord>(kLatency, ResultKind::StrayFrames);
        FreeRows<ibenchkit::JitterResultRecord>(kJitter, ResultKind::Results);
        FreeRows<ibenchkit::JitterStrayRecord>(kJitter, ResultKind::StrayFrames);
    }
    // A status report of the code to the composite test's runner, jitter measured.
    void Post(int32_t code, const void* data, int32_t entries, int32_t flowEntries = 0) {
        Object().m_currentTest = test_;
        FlowStatusRecord status{};
        status.code = code;
        status.number2 = 1;
        status.number3 = 1;
        status.number4 = entries;
        status.number6 = flowEntries;
        Object().Runners().Find(test_)->OnStatus(&status, const_cast<void*>(data));
    }
    // The tests of the blocks of the kind, in the order they came.
    std::vector<int32_t> TestsOf(ibenchkit::ResultKind kind) const {
        std::vector<int32_t> tests;
        for (const auto& block : host_.blocks) {
            if (block->kind == int32_t(kind)) {
                tests.push_back(block->test);
            }
        }
        return tests;
    }

private:
    int16_t test_;
};

} // namespace wickmere_test
