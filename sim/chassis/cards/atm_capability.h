// The capability record an emulated ATM card answers: the cell rate of its line (by card
// model) and its feature word, in the card's 32-byte wire form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chassis_sim {

// The record of the card whose discovery identification is `hardware_id`: a 25 Mbit/s card
// (Zeta-490) answers 59259 cells a second, the OC-3 cards (Zeta-520 family) 353207 and the OC-12
// card (Zeta-530) 1412830; the later OC-3 card (Zeta-520S) and the OC-12 card have
// per-connection triggers.
// Each model defines up to 2048 streams (byte 4) and has its call set-up rate limits with and
// without tear-down (bytes 22 and 24), and the UNI 4.0 cards (Zeta-520S, Zeta-530) the version byte
// 40 (byte 26 of the record, 28 on the wire). Other models answer zeros. The feature flags a
// chassis file sets for the card
// (`configured_features`) join the model's own.
std::vector<uint8_t> AtmCapabilityRecord(const std::string& hardware_id,
                                         uint16_t configured_features);

} // namespace chassis_sim
