// The emulated frame-relay WAN cards: they answer the information requests of their structure
// transfers (version, link and PVC counters and status, line and LMI information, streams,
// histograms, PPP session statistics and status) from what was downloaded to the port before
// and from counters of their own.
#pragma once

#include "chassis_config.h"
#include "chassis_state.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace chassis_sim {

class TrafficSim;

// Version words of the emulated frame-relay cards.
inline constexpr uint16_t kWanVersionWords[3] = {0x0102, 0x0304, 0x0506};
// Elements in every histogram and summary reply.
inline constexpr uint32_t kWanHistogramElements = 3;

// True for a card whose identification names a frame-relay WAN model (the line cards answer
// through the same entry).
bool IsWanCard(const CardConfig& card);
// True for a channelised WAN line card (Lambda-630A, -620A, -610A).
bool IsWanLineCard(const CardConfig& card);

// The reply record of an upload request with that code and body on a WAN card's port; none
// when the card is not a WAN card or the code names no information the card reports. With the
// traffic, the link information counts the frames, bytes and trigger matches of a port whose
// counters were cleared.
std::optional<std::vector<uint8_t>> AnswerWanUpload(const ChassisConfig& config,
                                                    const ChassisState& state, int32_t hub,
                                                    int32_t slot, int32_t port, int32_t code,
                                                    const std::vector<uint8_t>& request,
                                                    const TrafficSim* traffic = nullptr);

} // namespace chassis_sim
