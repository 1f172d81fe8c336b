// What the composite runners share: one engine run gives their own rows and, reshaped, those of
// the frame loss, latency and jitter tests, whose runners are reset before the run and handed the
// reshaped iteration and stray-frame reports.
#pragma once

#include "runners/test_runners.h"

#include "flowengine/report_entries.h"
#include "object/wickmere_in.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

namespace wickmere::passed {

inline constexpr int16_t kFrameLossIndex = 0;
inline constexpr int16_t kLatencyIndex = 1;
inline constexpr int16_t kJitterIndex = 2;
// The resets before a run, in their order.
inline constexpr std::array<int16_t, 3> kResetTests = {kFrameLossIndex, kJitterIndex,
                                                       kLatencyIndex};

// An engine row copied out of the report (the report's rows need not be aligned).
template <class Entry> Entry Read(const void* entry) {
    Entry e{};
    std::memcpy(&e, entry, sizeof e);
    return e;
}

// Prepares the runners of the passed tests for a run.
inline void ResetPassedTests(CWickmereIn& object) {
    for (const int16_t test : kResetTests) {
        if (TestRunner* runner = object.Runners().Find(test); runner != nullptr) {
            runner->Prepare();
        }
    }
}

// Every engine row of an iteration report: Total, the active groups and the flow entries.
template <class Entry>
std::vector<Entry> IterationEntries(CWickmereIn& object, const FlowStatusRecord& status,
                                    const uint8_t* data) {
    const size_t count =
        size_t(object.GetSetup().CountActiveGroups()) + size_t(std::max(status.number6, 0)) + 1;
    std::vector<Entry> entries(count);
    std::memcpy(entries.data(), data, count * sizeof(Entry));
    return entries;
}

// The iteration's rows reshaped by `shape` into the passed test's records, handed to its runner.
template <class Entry, class Shape>
void PassIterationTo(CWickmereIn& object, int16_t test, const FlowStatusRecord& status,
                     const std::vector<Entry>& entries, Shape shape) {
    TestRunner* runner = object.Runners().Find(test);
    if (runner == nullptr) {
        return;
    }
    std::vector<std::invoke_result_t<Shape, const Entry&>> copies;
    copies.reserve(entries.size());
    for (const auto& e : entries) {
        copies.push_back(shape(e));
    }
    runner->ReportIteration(status, reinterpret_cast<const uint8_t*>(copies.data()));
}

// The iteration report of engine rows `Entry` to the frame loss and latency tests and, when the
// report says jitter was measured, to the jitter test.
template <class Entry, class ToFrameLoss, class ToLatency, class ToJitter>
void PassIteration(CWickmereIn& object, const FlowStatusRecord& status, const uint8_t* data,
                   ToFrameLoss toFrameLoss, ToLatency toLatency, ToJitter toJitter) {
    const auto entries = IterationEntries<Entry>(object, status, data);
    PassIterationTo(object, kFrameLossIndex, status, entries, toFrameLoss);
    PassIterationTo(object, kLatencyIndex, status, entries, toLatency);
    if (status.number2 != 0) {
        PassIterationTo(object, kJitterIndex, status, entries, toJitter);
    }
}

// The stray-frame report's port entries with their stream rows `Stray` reshaped by `shape` into
// the passed test's records, handed to its runner.
template <class Stray, class Shape>
void PassStrayTo(CWickmereIn& object, int16_t test, const FlowStatusRecord& status,
                 const void* data, Shape shape) {
    TestRunner* runner = object.Runners().Find(test);
    if (runner == nullptr) {
        return;
    }
    std::vector<RillwayApi::RoguePortEntry> ports(size_t(status.number4));
    std::memcpy(ports.data(), data, ports.size() * sizeof(RillwayApi::RoguePortEntry));
    std::vector<std::vector<std::invoke_result_t<Shape, const Stray&>>> streams(ports.size());
    for (size_t p = 0; p < ports.size(); ++p) {
        const auto* row = static_cast<const uint8_t*>(ports[p].firstRow);
        for (int32_t r = 0; row != nullptr && r < ports[p].rowCount; ++r) {
            streams[p].push_back(shape(Read<Stray>(row + size_t(r) * sizeof(Stray))));
        }
        ports[p].firstRow = streams[p].empty() ? nullptr : streams[p].data();
    }
    runner->ReportStrayFrames(status, ports.data());
}

// The stray-frame report to the frame loss, latency and jitter tests.
template <class Stray, class ToFrameLoss, class ToLatency, class ToJitter>
void PassStray(CWickmereIn& object, const FlowStatusRecord& status, const void* data,
               ToFrameLoss toFrameLoss, ToLatency toLatency, ToJitter toJitter) {
    PassStrayTo<Stray>(object, kFrameLossIndex, status, data, toFrameLoss);
    PassStrayTo<Stray>(object, kLatencyIndex, status, data, toLatency);
    PassStrayTo<Stray>(object, kJitterIndex, status, data, toJitter);
}

} // namespace wickmere::passed
