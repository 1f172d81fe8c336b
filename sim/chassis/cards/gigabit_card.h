// The simulated gigabit cards: what they answer to the typed structures they are sent, as
// text structure records (classic cards) or as controller messages (stream cards). A card
// keeps every structure; the transmit structure becomes the port's traffic settings, so what
// was committed is what runs; counter, rate, version and card records come from the traffic.
#pragma once

#include "chassis_config.h"
#include "chassis_state.h"
#include "traffic.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

// The classic card's base of the receive latency count (a text controller's).
inline constexpr uint32_t kGigabitRxLatencyBase = 9;

struct GigabitTransfer {
    bool upload = false; // "EUL"
    int32_t hub = 0;
    std::vector<int32_t> slots;
    int32_t port = 0;
    int32_t code = 0;
    const std::vector<uint8_t>* data = nullptr;
};

// The answer of the gigabit cards of the transfer's slots (text structure codes); none when a
// slot holds no gigabit card.
std::optional<std::string> AnswerGigabitTransfer(const ChassisConfig& config, ChassisState& state,
                                                 TrafficSim* traffic,
                                                 const GigabitTransfer& transfer);

// True when the TBX-50 slot holds a gigabit card whose traffic the emulator carries.
bool IsGigabitSlot(const ChassisConfig& config, int32_t slot);
// True when that gigabit card also takes the message cards' stream, layer-3 and counter
// messages (the cards of identifiers 2003 and 2008), which the message cards then answer.
bool TakesMessageCardStructures(const ChassisConfig& config, int32_t slot);

// What a stream gigabit card behind a TBX-50 controller answers itself to a message for the
// port (hub 0, the slot, the lowest port of the mask): runs, clears and the counter and rate
// reads; none for a card the traffic does not know or a code the card only keeps. The transmit
// (0250), trigger (0260), fill pattern (0280) and third variable field (0290, the whole table)
// bodies also become the port's traffic settings and frame bytes, as the classic card's
// records do (and are kept like every other body). A card
// that takes the message cards' structures also answers its status word (message 0622): the
// slot's status word of the card line.
std::optional<std::vector<uint8_t>> AnswerGigabitMessage(const ChassisConfig& config,
                                                         TrafficSim* traffic, int32_t slot,
                                                         uint16_t mask, uint16_t code,
                                                         const std::vector<uint8_t>& data);

// Text structure codes of the classic card's transmit record, fill pattern and the first block
// of its third variable field's table.
inline constexpr int32_t kGigabitTransmitStructure = 17;
inline constexpr int32_t kGigabitFillPatternStructure = 33;
inline constexpr int32_t kGigabitVfd3Structure = 38;

// How a card counts the gaps of its transmit body: bit times a unit (the gigabit cards' 32; the
// processor LAN cards count bit times), and the step its frame gap runs in (a gap between two
// steps runs at the lower one).
struct GigabitGapUnits {
    uint32_t unit_bits = 32;
    uint32_t step_bits = 1;
};

// The port's transmit settings from a 106-byte transmit body; false for a shorter body.
bool ApplyGigabitTransmit(TrafficSim& traffic, const PortAddress& port,
                          const std::vector<uint8_t>& body, GigabitGapUnits units = {});
// The bytes of the port's frames from what a classic card is sent: its fill pattern (text code
// 33), the pieces of its third variable field's table (38 to 45) and the variable fields of its
// transmit body (17); false for any other code.
bool ApplyGigabitContents(TrafficSim& traffic, const PortAddress& port, int32_t code,
                          const std::vector<uint8_t>& body);
// The port's receive triggers from a 42-byte trigger body; false for a shorter body.
bool ApplyGigabitTrigger(TrafficSim& traffic, const PortAddress& port,
                         const std::vector<uint8_t>& body);
// The twenty counter words and nine rate words of a port, as the card reports them. The
// latency words (6 transmitted, 13 received) count `counts_per_tick` from their base for each
// 100 ns: the gigabit cards count two, the processor LAN cards one from 0.
std::vector<uint8_t> GigabitCounterBody(TrafficSim* traffic, const PortAddress& port,
                                        uint32_t rx_latency_base, uint32_t tx_latency_base,
                                        uint32_t counts_per_tick = 2);
std::vector<uint8_t> GigabitRateBody(TrafficSim* traffic, const PortAddress& port);
// The 44-byte image versions record of a card: the words its chassis file gives, else the
// built-in ones; empty for a card whose version read fails.
std::vector<uint8_t> GigabitImageVersions(const CardVersionsConfig& versions);
// The built-in record.
std::vector<uint8_t> GigabitImageVersions();

} // namespace chassis_sim
