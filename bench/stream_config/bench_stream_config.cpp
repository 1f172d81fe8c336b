// 2047 IPv4 streams of one port of an emulated TBX-50 chassis, defined three ways in the same run:
// through a stream configuration object (one stream, 2046 stepped copies, one commit), through
// L3_DEFINE_IP_STREAM with every stream's record, and through L3_DEFINE_IP_STREAM for the first
// stream and L3_DEFINE_MULTI_IP_STREAM for its copies. The object path should stay within 1.5
// times the typed structures.
#include "api/link_table.h"
#include "api/qvtbxw32.h"
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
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

class Chassis {
public:
    Chassis() {
        std::string error;
        emulator_ = std::make_unique<chassis_sim::ChassisEmulator>(
            *chassis_sim::ParseChassisConfig(kChassis, error));
        ok_ = emulator_->Start(0, error) && QVSocketLink("127.0.0.1", emulator_->Port()) == 1;
    }
    ~Chassis() {
        qvtbx::CloseAllLinks();
        emulator_->Stop();
    }
    bool Ok() const { return ok_; }

private:
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator_;
    bool ok_ = false;
};

StreamIP FirstStream() {
    StreamIP stream{};
    stream.ucActive = 1;
    stream.ucProtocolType = STREAM_PROTOCOL_IP;
    stream.uiFrameLength = 128;
    stream.TimeToLive = 64;
    const uint8_t source[4] = {10, 1, 0, 1};
    const uint8_t destination[4] = {10, 2, 0, 1};
    std::memcpy(stream.SourceIP, source, 4);
    std::memcpy(stream.DestinationIP, destination, 4);
    return stream;
}

// The flows' object calls for one stream with Ethernet and IPv4 headers and its copies.
bool DefineThroughObject(uint32_t handle) {
    const StreamIP first = FirstStream();
    BKStreamRequest stream{};
    stream.ulHandle = handle;
    stream.uiCount = 1;
    BKProtocolHeaderRequest header{};
    header.ulHandle = handle;
    header.uiStreamIndex = 1;
    header.uiCount = 1;
    header.uiHeaderKind = BK_HEADER_ETHERNET;
    BKEthernetHeader ethernet{};
    BKIPv4Header ip{};
    ip.ucTimeToLive = first.TimeToLive;
    std::memcpy(ip.ucSourceIP, first.SourceIP, 4);
    std::memcpy(ip.ucDestinationIP, first.DestinationIP, 4);
    BKTxConfigRequest update{};
    update.ulHandle = handle;
    update.uiStreamIndex = 1;
    update.uiCount = 1;
    BKTxConfig tx{};
    tx.ucMode = 1;
    tx.ulFrameLength = first.uiFrameLength;
    BKStreamRequest copy{};
    copy.ulHandle = handle;
    copy.ulStreamIndex = 1;
    copy.uiCount = kCopies;
    BKProtocolHeaderCopy step_copy{};
    step_copy.ulHandle = handle;
    step_copy.uiStreamIndex = 1;
    step_copy.uiHeaderNumber = 1;
    step_copy.uiCount = kCopies;
    step_copy.uiHeaderKind = BK_HEADER_IPV4;
    BKIPv4Header step{};
    step.ucSourceIP[3] = 1;
    BKStreamConfigCommit commit{};
    commit.ulHandle = handle;
    if (BKCreateStream(&stream) < 0 || BKCreateProtocolHeader(&header, &ethernet, 28) < 0) {
        return false;
    }
    header.uiHeaderKind = BK_HEADER_IPV4;
    return BKCreateProtocolHeader(&header, &ip, sizeof ip) >= 0 &&
           BKUpdateTxConfig(&update, &tx, sizeof tx) >= 0 && BKCopyStream(&copy) >= 0 &&
           BKCopyProtocolHeader(&step_copy, &step) >= 0 && BKCommitStreamConfigObject(&commit) >= 0;
}

void ObjectPath(benchmark::State& state) {
    Chassis chassis;
    if (!chassis.Ok()) {
        state.SkipWithError("the emulated chassis did not open");
        return;
    }
    for (auto _ : state) {
        const auto handle = static_cast<uint32_t>(BKCreateStreamConfigObject());
        if (!DefineThroughObject(handle)) {
            state.SkipWithError("an object call failed");
        }
        BKDestroyStreamConfigObject(handle);
    }
    state.SetItemsProcessed(state.iterations() * kStreams);
}
BENCHMARK(ObjectPath)->Unit(benchmark::kMillisecond);

void DefineEveryStream(benchmark::State& state) {
    Chassis chassis;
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
    Chassis chassis;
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
