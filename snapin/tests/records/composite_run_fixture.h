// A run of a composite test, one engine run of which also fills the frame loss, latency and
// jitter tables: the status reports posted to its runner, the tests that got blocks, and the
// passed tests' rows freed after each case.
#pragma once

#include "runner_fixture.h"

#include "flowengine/flow_status_records.h"
#include "flowengine/report_entries.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/jitter_records.h"
#include "ibenchkit/latency_records.h"
#include "runners/test_runners.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    // One stray stream row received on port D110-3, posted as the stray-frame report.
    void PostStrayStream(void* stream) {
        RillwayApi::RoguePortEntry port{};
        std::snprintf(port.portName, sizeof port.portName, "D110-3");
        port.firstRow = stream;
        port.rowCount = 1;
        Post(wickmere::kStatusStrayFrames, &port, 1);
    }
    // The latency test's one stray row: minimum 10, maximum 30 and average 20 as the stream
    // gave them, the store-and-forward figures 0.
    void ExpectStrayLatency() const {
        const auto latency = Blocks<ibenchkit::LatencyRogueResultRecord>(
            kLatency, ibenchkit::ResultKind::StrayFrames);
        ASSERT_EQ(latency.size(), 1u);
        ASSERT_EQ(latency[0].size(), 1u);
        const auto* l = latency[0][0];
        EXPECT_DOUBLE_EQ(l->minLatency, 10.0);
        EXPECT_DOUBLE_EQ(l->maxLatency, 30.0);
        EXPECT_DOUBLE_EQ(l->aveLatency, 20.0);
        EXPECT_DOUBLE_EQ(l->sfMinLatency, 0.0);
        EXPECT_DOUBLE_EQ(l->sfAveLatency, 0.0);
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
