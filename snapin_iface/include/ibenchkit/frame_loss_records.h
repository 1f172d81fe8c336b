// The result records of the frame-loss test: one per flow, group and iteration total (kind 1),
// and one per stray stream a port received (kind 2). The snap-in's runner fills them; the host
// turns each into a row of its result table and frees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

// The in-sequence count of a record that did not measure it.
inline constexpr uint64_t kInSequenceNotMeasured = ~uint64_t{0};

struct FrameLossResult {
    uint64_t txFrames = 0;
    uint64_t rxFrames = 0;
    uint64_t reserved1 = 0; // the runner's own, not read by the host
    uint64_t lostFrames = 0;
    uint64_t inSequence = 0;
    int32_t reserved2 = 0; // the runner's own, not read by the host
    int32_t iteration = 0;
    int32_t time = 0; // seconds since 1970
    std::string name;
    int32_t type = 0;       // 0 iteration total, 1 group, 2 flow
    int32_t frameSize = -1; // -1 when not applicable
    double load = 0;        // offered load in percent
    double txFps = 0;
    double txBps = 0;
    double rxFps = 0;
    double rxBps = 0;
};
static_assert(offsetof(FrameLossResult, rxFrames) == 8 &&
              offsetof(FrameLossResult, lostFrames) == 24 &&
              offsetof(FrameLossResult, inSequence) == 32 &&
              offsetof(FrameLossResult, iteration) == 44 && offsetof(FrameLossResult, time) == 48 &&
              offsetof(FrameLossResult, name) == 56 && offsetof(FrameLossResult, type) == 88 &&
              offsetof(FrameLossResult, load) == 96 && offsetof(FrameLossResult, rxBps) == 128);
static_assert(sizeof(FrameLossResult) == 136);

struct FrameLossRogueResult {
    uint64_t rxFrames = 0;
    int32_t reserved = 0; // the runner's own, not read by the host
    int32_t iteration = 0;
    int32_t time = 0; // seconds since 1970
    std::string portName;
    std::string flowName;
    std::string sourceAddress;
    std::string destAddress;
    int32_t frameSize = -1; // negative: not known
    double load = -1;       // negative: not known
};
static_assert(offsetof(FrameLossRogueResult, reserved) == 8 &&
              offsetof(FrameLossRogueResult, iteration) == 12 &&
              offsetof(FrameLossRogueResult, time) == 16 &&
              offsetof(FrameLossRogueResult, portName) == 24 &&
              offsetof(FrameLossRogueResult, frameSize) == 152 &&
              offsetof(FrameLossRogueResult, load) == 160);
static_assert(sizeof(FrameLossRogueResult) == 168);

} // namespace ibenchkit
