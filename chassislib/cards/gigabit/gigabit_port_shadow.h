// What a gigabit card was last given for one port, and what it is still to be given. Gigabit
// ports take no per-port text commands: the HT commands change this copy and mark parts of it
// pending, and the card's commit sends each pending part as one typed structure. Structures
// that callers send themselves are copied here after the card took them, so the copy always
// holds what the card runs.
#pragma once

#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/gig_structs.h"
#include "catalogue/structs/port_structs.h"

#include <array>
#include <cstdint>

namespace qvtbx {

// HT transmit, echo and VFD modes to the card's values.
uint8_t MapTransmitMode(int32_t mode);
uint8_t MapEchoMode(int32_t mode);
uint8_t MapVfdMode(int32_t mode);

struct GigabitPortShadow {
    static constexpr int32_t kAutoNegotiateRoom = 42; // the largest of the three records
    static constexpr int32_t kCaptureInfoBytes = 1920;
    static constexpr int32_t kCaptureDataBytes = 2052;

    GIGTransmit transmit{};
    GIGAltTransmit altTransmit{};
    std::array<uint8_t, kAutoNegotiateRoom> autoNegotiate{};
    GIGTrigger trigger{};
    BKTrigger triggerConfig{};
    std::array<uint32_t, 20> counters{};
    std::array<uint32_t, 9> rates{};
    std::array<uint8_t, 8> cardInfo{};
    std::array<uint8_t, 8> captureInfoRequest{};
    std::array<uint8_t, kCaptureInfoBytes> captureInfo{};
    uint32_t captureCount = 0;
    std::array<uint8_t, kCaptureDataBytes> captureData{};
    std::array<uint8_t, 9> captureSetupCopy{};
    ETHMII mii{};
    uint32_t defaultSpeed = 0;
    uint32_t fillLength = 0;
    uint32_t vfd3Length = 0;
    std::array<uint8_t, 16384> vfd3Data{};
    std::array<uint8_t, 2044> fillPattern{};
    std::array<uint8_t, 2044> bg1Pattern{};
    std::array<uint8_t, 2044> bg2Pattern{};
    int32_t transmitPending = 0;
    int32_t triggerPending = 0;
    int32_t triggerFromConfig = 0;
    int32_t altTransmitPending = 0;
    int32_t vfd3Pending = 0;
    int32_t fillPending = 0;
    int32_t miiWritePending = 0;

    // A fresh shadow: the defaults of mode 1 at 1000 Mb, nothing pending.
    GigabitPortShadow() { Reset(1, 64); }

    // Writes the defaults for reset mode 1 or 2 and the speed class; another mode changes
    // nothing. Pending flags are left as they are.
    void Reset(int32_t mode, uint32_t speed);
    // Keeps a copy of a structure the card took; the bytes copied, 0 when the iType or length
    // does not qualify. Never changes a pending flag or a length.
    int32_t Store(int32_t iType, const void* data, int32_t length);
    bool IsPending() const;
    void ClearPending();
    // Both triggers off: trigger mode 4, both trigger modes 4 and both ranges 0.
    void TriggersOff();
};

} // namespace qvtbx
