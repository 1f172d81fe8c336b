// Helpers of the emulator's own tests: a client connection to an emulator, and the binary
// requests a host sends a TBX-50 controller.
#pragma once

#include "tbx50_controller.h"

#include <cstdint>

namespace sim_test {

// Routing kinds of a request's destination.
inline constexpr uint8_t kToCard = 1;
inline constexpr uint8_t kToController = 2;

// A socket connected to the emulator that listens on the loopback port.
int Connect(uint16_t port);

// A binary request from the host to one destination (the controller, or the ports in `mask` of
// the card in `slot`) with its message code, identifier and data, sent as one piece.
chassis_sim::Bytes HostRequest(uint8_t kind, uint16_t slot, uint16_t mask, uint16_t code,
                               uint16_t id = 0, const chassis_sim::Bytes& data = {});

} // namespace sim_test
