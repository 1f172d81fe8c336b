// The per-stream histograms of the layer-3 engine of a multi-layer card ("MDL" class 1): the
// set-up (item 3: the histogram kind and its 16 bucket bounds in ticks) and start (item 4), and,
// while it is set up for the sequence (kind 1), the latency per stream (kind 7) or the jitter
// combination (kind 0E), the active test it reports (item 9: kind and record count) and the
// records it uploads (item 5). A record stands for each stream id that arrived since the start:
// in the sequence histogram the id and the frames received, in sequence, duplicated and lost
// (20 bytes); otherwise the id, the latency sum (64 bits, high word first), minimum and maximum in
// ticks of 100 ns, the frames received, the frames in sequence (in the jitter combination the
// jitter sum, 64 bits, high word first) and the 16 bucket counts; each word big-endian. The ids
// and frames follow from the senders' stream tables as the stream cards of a TBX-50 chassis
// share them.
#pragma once

#include "chassis_config.h"
#include "chassis_state.h"
#include "traffic.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace chassis_sim {

// The table an upload gives for the port's numbers, or none when the histogram leaves them to
// the card (a set-up or start is noted and left to it too).
std::optional<std::vector<uint8_t>>
AnswerLayer3StreamHistogram(const ChassisConfig& config, ChassisState& state, TrafficSim* traffic,
                            const PortAddress& port, const std::vector<uint32_t>& numbers);

} // namespace chassis_sim
