// The result blocks every runner makes alike: the stray frames a port received, the port error
// counters and the packet-rate samples, with the texts of their ports and addresses.
#include "runners/test_runners.h"

#include "object/wickmere_in.h"

#include "flowengine/report_entries.h"
#include "ibenchkit/packet_rate_records.h"
#include "ibenchkit/port_error_records.h"

#include <cstdio>
#include <cstring>

namespace wickmere {

namespace {

constexpr int32_t kIpv6AddressKind = 16;
constexpr size_t kPortErrorCounterAt = offsetof(RillwayApi::PortErrorCounts, crcErrors);
constexpr int32_t kFrameSizeShift = 16;
constexpr int32_t kIterationMask = 0xFFFF;
constexpr size_t kSampleNameSize = 88; // the port's name and place

// One entry of a packet-rate report and one sample of it, as the engine lays them out.
using SampleBlock = RillwayApi::PacketRateSampleBlock;
struct RateSample {
    char name[kSampleNameSize];
    uint32_t first;
    uint32_t second;
};
static_assert(sizeof(RateSample) == sizeof(RillwayApi::PacketRateSample) &&
              offsetof(RateSample, first) == offsetof(RillwayApi::PacketRateSample, txRate));

template <class T> T ReadAt(const void* base, size_t index) {
    T value{};
    std::memcpy(&value, static_cast<const uint8_t*>(base) + index * sizeof(T), sizeof value);
    return value;
}

} // namespace

std::string TestRunner::AddressText(const uint8_t* a, uint16_t kind) {
    char text[64];
    if (kind == kIpv6AddressKind) {
        std::snprintf(text, sizeof text,
                      "%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X",
                      a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                      a[12], a[13], a[14], a[15]);
    } else {
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    }
    return text;
}

void TestRunner::ReportStrayFrames(const FlowStatusRecord& status, const void* data) {
    StrayContext context;
    context.iteration = iteration_;
    context.time = int32_t(object_.Clock().Now());
    const TestParameters& p = object_.GetSetup().Parameters().test;
    context.load =
        p.steppedLoading != 0 ? double(status.number2 - 1) * p.stepLoad + p.startLoad : -1.0;
    auto* block = new ibenchkit::CResultsData(testIndex_, ibenchkit::ResultKind::StrayFrames);
    for (int32_t i = 0; i < status.number4; ++i) {
        auto entry = ReadAt<RillwayApi::RoguePortEntry>(data, size_t(i));
        entry.portName[sizeof entry.portName - 1] = '\0';
        std::string name = entry.portName;
        object_.GetSetup().ApplyPortAlias(name);
        context.portName = "Port " + name;
        const auto* row = static_cast<const uint8_t*>(entry.firstRow);
        for (int32_t r = 0; row != nullptr && r < entry.rowCount; ++r) {
            block->rows.push_back(MakeStrayRow(row + size_t(r) * StrayEntrySize(), context));
        }
    }
    Queue(block);
}

std::string TestRunner::PortErrorName(int32_t hub, int32_t slot, int32_t port) const {
    VANTAPORT* vanta = nullptr;
    int32_t index = -1;
    std::string name;
    if (object_.GetSetup().FindPort(hub, slot, port, &vanta, &index) != nullptr &&
        vanta != nullptr) {
        name = vanta->FormatName();
    } else {
        // A port the set-up does not know is named by its place.
        name =
            "Port " + std::to_string(hub) + "/" + std::to_string(slot) + "/" + std::to_string(port);
    }
    object_.GetSetup().ApplyPortAlias(name);
    return name;
}

int32_t TestRunner::ReportPortErrors(const FlowStatusRecord& status, const void* data) {
    const auto time = int32_t(object_.Clock().Now());
    auto* block = new ibenchkit::CResultsData(testIndex_, ibenchkit::ResultKind::PortErrors);
    for (int32_t i = 0; i < status.number4; ++i) {
        const auto entry = ReadAt<RillwayApi::PortErrorCounts>(data, size_t(i));
        const std::string name = PortErrorName(entry.hub, entry.slot, entry.port);
        const auto* counters = reinterpret_cast<const uint8_t*>(&entry) + kPortErrorCounterAt;
        for (int32_t c = 0; c < ibenchkit::kPortErrorCounters; ++c) {
            const auto count = ReadAt<uint32_t>(counters, size_t(c));
            if (count == 0) {
                continue;
            }
            auto* row = new ibenchkit::PortErrorRecord;
            row->time = time;
            row->portName = name;
            row->errorIndex = c;
            row->count = int32_t(count);
            block->rows.push_back(row);
        }
    }
    Queue(block);
    return 1;
}

void TestRunner::PostResultsToHost(const FlowStatusRecord& status, const void* data) {
    const auto time = int32_t(object_.Clock().Now());
    auto* block = new ibenchkit::CResultsData(testIndex_, ibenchkit::ResultKind::PacketRate);
    int32_t iteration = status.number2;
    int32_t frameSize = -1;
    const TestParameters& p = object_.GetSetup().Parameters().test;
    const auto& sizes = object_.GetSetup().FrameSizeList();
    if (p.frameSizeAutomation != 0 && !sizes.empty()) {
        const auto at = size_t(std::max(status.number3 - 1, 0));
        frameSize = int32_t(sizes[std::min(at, sizes.size() - 1)]);
        iteration = (status.number3 << kFrameSizeShift) | (status.number2 & kIterationMask);
    }
    for (int32_t i = 0; i < status.number4; ++i) {
        const auto entry = ReadAt<SampleBlock>(data, size_t(i));
        auto* row = new ibenchkit::PacketRateRecord;
        row->time = time;
        row->frameSize = frameSize;
        row->iteration = iteration;
        row->elapse = int32_t(entry.elapsedSeconds);
        row->count = int32_t(entry.portCount);
        row->entries = new ibenchkit::PacketRatePortEntry[entry.portCount];
        for (uint32_t s = 0; s < entry.portCount && entry.buffer != nullptr; ++s) {
            auto sample = ReadAt<RateSample>(entry.buffer, s);
            sample.name[sizeof sample.name - 1] = '\0';
            row->entries[s].portName = sample.name;
            row->entries[s].txRate = sample.first;
            row->entries[s].rxRate = sample.second;
        }
        block->rows.push_back(row);
    }
    Queue(block);
}

} // namespace wickmere
