// 2047 IPv4 streams of one port of an emulated TBX-50 chassis, defined three ways in the same run:
// through a stream configuration object (one stream, 2046 stepped copies, one commit), through
// L3_DEFINE_IP_STREAM with every stream's record, and through L3_DEFINE_IP_STREAM for the first
// stream and L3_DEFINE_MULTI_IP_STREAM for its copies. The object path should stay within 1.5
// times the typed structures.
#include "../common/linked_chassis.h"
#include "api/qvtbxw32.h"
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "stream_object_calls.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kCopies = 2046;
constexpr int32_t kStreams = kCopies + 1;

// Native slot 2 holds a card that builds its streams as objects; its port 0 is user port 0 0 0.
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2026 2 00000000 00020100 00BC614E Delta-230A
)";

// The flows' stream as a typed structure.
StreamIP FirstStream() {
    StreamIP stream{};
    stream.ucActive = 1;
    stream.ucProtocolType = STREAM_PROTOCOL_IP;
    stream.uiFrameLength = stream_object::kFlowFrameLength;
    stream.TimeToLive = stream_object::kFlowTimeToLive;
    std::memcpy(stream.SourceIP, stream_object::kFlowSourceIp, 4);
    std::memcpy(stream.DestinationIP, stream_object::kFlowDestinationIp, 4);
    return stream;
}

void ObjectPath(benchmark::State& state) {
    tbx_bench::LinkedChassis chassis(kChassis);
    if (!chassis.Ok()) {
        state.SkipWithError("the emulated chassis did not open");
        return;
    }
    for (auto _ : state) {
        const auto handle = static_cast<uint32_t>(BKCreateStreamConfigObject());
        const std::string failed = stream_object::DefineFlow(handle, {kCopies});
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
        } else if (stream_object::Commit(handle, 0) < 0) {
            state.SkipWithError("the commit failed");
        }
        BKDestroyStreamConfigObject(handle);
    }
    state.SetItemsProcessed(state.iterations() * kStreams);
}
BENCHMARK(ObjectPath)->Unit(benchmark::kMillisecond);

void DefineEveryStream(benchmark::State& state) {
    tbx_bench::LinkedChassis chassis(kChassis);
    if (!chassis.Ok()) {
        state.SkipWithError("the emulated chassis did not open");
        return;
    }
    std::vector<StreamIP> streams(kStreams, FirstStream());
    for (int32_t i = 0; i < kStreams; ++i) {
        streams[static_cast<size_t>(i)].SourceIP[2] = static_cast<uint8_t>((1 + i) >> 8);
        streams[static_cast<size_t>(i)].SourceIP[3] = static_cast<uint8_t>(1 + i);
    }
    const auto size = static_cast<int32_t>(streams.size() * sizeof(StreamIP));
    for (auto _ : state) {
        if (HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(), size, 0, 0, 0) < 0) {
            state.SkipWithError("L3_DEFINE_IP_STREAM failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kStreams);
}
BENCHMARK(DefineEveryStream)->Unit(benchmark::kMillisecond);

void DefineFirstAndCopies(benchmark::State& state) {
    tbx_bench::LinkedChassis chassis(kChassis);
    if (!chassis.Ok()) {
        state.SkipWithError("the emulated chassis did not open");
        return;
    }
    StreamIP first = FirstStream();
    StreamIP step{};
    step.SourceIP[3] = 1;
    for (auto _ : state) {
        if (HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &first, sizeof first, 0, 0, 0) < 0 ||
            HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, 1, kCopies, 0, &step, sizeof step, 0, 0, 0) <
                0) {
            state.SkipWithError("the typed structures failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kStreams);
}
BENCHMARK(DefineFirstAndCopies)->Unit(benchmark::kMillisecond);

} // namespace
