// Helpers of the emulator's own tests: a client connection to an emulator, and the binary
// requests a host sends a TBX-50 controller.
#pragma once

#include "tbx50_controller.h"

#include <cstdint>
#include <initializer_list>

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

// The body of a typed stream message: the 16-bit words (index, count, ...) high byte first, then
// the record.
chassis_sim::Bytes Indexed(std::initializer_list<uint16_t> words, const chassis_sim::Bytes& record);

} // namespace sim_test
