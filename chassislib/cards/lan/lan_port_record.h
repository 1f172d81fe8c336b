// What a LAN card was last given for one port. Several card messages carry settings of different
// structures at once, so the driver rebuilds them from this copy whenever one of those settings
// changes. The per-port HT commands change single fields here and mark their structure changed;
// the card's commit later sends the marked structures as typed structures.
#pragma once

#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/fst_structs.h"

#include <cstdint>

namespace qvtbx {

class LanPortRecord {
public:
    static constexpr int32_t kFillPatternBytes = 2046;
    static constexpr int32_t kMaxStoredFillLength = 2045;
    static constexpr uint32_t kTickUnit = 40; // card clock period in ns at 100 Mb

    LanPortRecord() { Reset(); }
    virtual ~LanPortRecord() { Reset(); }
    LanPortRecord(const LanPortRecord&) = delete;
    LanPortRecord& operator=(const LanPortRecord&) = delete;

    // Tick unit 40, latency modes, auto-negotiation marker and every changed flag 0, then the
    // defaults of a full reset.
    virtual void Reset();
    // Gap value in the given scale (0 bit times, 1 ns, 2 us, 3 ms) to card clock ticks at the
    // given speed (2 = 10 Mb, 8 = 100 Mb); 0, or -5 for scales 1 to 3 with another speed and
    // for a tick count that does not fit 32 bits. Other scales give 0 ticks.
    virtual int32_t GapToTicks(uint32_t value, uint32_t scale, uint32_t speed,
                               uint32_t* ticks) const;
    // The inverse: ticks at the given speed to a gap value in the given scale; 0 or -5.
    virtual int32_t TicksToGap(uint32_t ticks, uint32_t speed, uint32_t scale, uint32_t* gap) const;
    // Rewrites both gaps of the record so that they keep their number of clock ticks at the new
    // speed. 0, or -5 (null record, failed conversion); on failure neither gap changes. The
    // caller stores the new speed.
    virtual int32_t RescaleGapsForSpeed(ETHTransmit* transmit, uint32_t newSpeed) const;

    // Writes the defaults for RESET_FULL or RESET_PARTIAL (both the same) and answers 0; any
    // other type answers -5 and changes nothing. Changed flags are left alone.
    int32_t ResetSettings(int32_t type);
    // 1 when a structure is marked for the next commit (the RSMII flag does not count).
    int32_t IsDirty() const;
    // Every changed flag and the explicit-speed flag become 0.
    void ClearDirty();
    // Copies a structure that reached the card into its shadow; 0, or -5 when the length is not
    // the structure's size (fill patterns: 0 to 2045 bytes). An iType without a shadow: 0.
    int32_t Store(int32_t iType, const void* data, int32_t length);
    // Rewrites the transmit VFDs and the trigger from the latency shadow; 0 or -5.
    int32_t DeriveFromLatency();
    // Follows a PHY control word (register 0) into the auto-negotiation marker, duplex and
    // speed; a speed change rescales the gaps.
    void UpdateFromMii(const ETHMII& mii);

    int16_t latencyMode = 0;
    int16_t previousLatencyMode = 0;
    uint32_t autoNegotiation = 0;
    uint32_t collisionChanged = 0;
    ETHCollision collision{};
    uint32_t fillChanged = 0;
    uint16_t fillLength = 0;
    uint8_t fillPattern[kFillPatternBytes]{};
    uint32_t latencyChanged = 0;
    ETHLatency latency{};
    uint32_t rsmiiChanged = 0;
    ETHRSMII rsmii{};
    uint32_t transmitChanged = 0;
    ETHTransmit transmit{};
    uint32_t explicitSpeed = 0;
    uint32_t vfd1CycleCount = 0;
    uint32_t vfd2CycleCount = 0;
    uint32_t triggerChanged = 0;
    ETHTrigger trigger{};
    uint32_t alternateChanged = 0;
    FSTAlternateTx alternate{};
    uint32_t controlChanged = 0;
    FSTControlAux control{};
    uint32_t vlanChanged = 0;
    FSTVLAN vlan{};
    uint32_t protocolChanged = 0;
    FSTProtocolParameters protocol{};
    uint32_t tickUnit = kTickUnit;

private:
    void DeriveTriggerFromLatency();
};

} // namespace qvtbx
