// The result records of the voice-quality test: one per step for the total, each flow and each
// flow group (kind 1), and one per stray stream a port received (kind 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

struct VoiceResultRecord {
    uint64_t txFrames = 0;
    uint64_t rxFrames = 0;
    uint64_t lostFrames = 0;
    int32_t id = 0;   // step
    int32_t time = 0; // seconds since 1970
    std::string name;
    int32_t type = 0; // 0 total, 1 flow group, 2 flow
    int32_t frameSize = 0;
    double load = 0;
    double stdDeviation = 0;
    double lostPercent = 0;
    double minLatency = 0;
    double maxLatency = 0;
    double aveLatency = 0;
    // The voice-quality estimate's minimum, average, maximum and deviation.
    double minPsqm = 0;
    double avePsqm = 0;
    double maxPsqm = 0;
    double psqmDeviation = 0;
};
static_assert(offsetof(VoiceResultRecord, id) == 24 && offsetof(VoiceResultRecord, time) == 28 &&
              offsetof(VoiceResultRecord, name) == 32 &&
              offsetof(VoiceResultRecord, load) == 32 + sizeof(std::string) + 8 &&
              offsetof(VoiceResultRecord, aveLatency) == offsetof(VoiceResultRecord, load) + 40 &&
              offsetof(VoiceResultRecord, minPsqm) == offsetof(VoiceResultRecord, aveLatency) + 8 &&
              offsetof(VoiceResultRecord, psqmDeviation) ==
                  offsetof(VoiceResultRecord, minPsqm) + 24);

struct VoiceRogueResultRecord {
    uint64_t rxFrames = 0;
    int32_t id = 0;   // step
    int32_t time = 0; // seconds since 1970
    std::string portName;
    std::string flowName;
    std::string sourceAddress;
    std::string destAddress;
    double load = -1;       // negative: not known
    int32_t frameSize = -1; // negative: not known
    double stdDeviation = 0;
    double minLatency = 0;
    double maxLatency = 0;
    double aveLatency = 0;
};
static_assert(offsetof(VoiceRogueResultRecord, id) == 8 &&
              offsetof(VoiceRogueResultRecord, portName) == 16 &&
              offsetof(VoiceRogueResultRecord, load) == 16 + 4 * sizeof(std::string) &&
              offsetof(VoiceRogueResultRecord, stdDeviation) ==
                  offsetof(VoiceRogueResultRecord, load) + 16 &&
              offsetof(VoiceRogueResultRecord, aveLatency) ==
                  offsetof(VoiceRogueResultRecord, stdDeviation) + 24);

} // namespace ibenchkit
