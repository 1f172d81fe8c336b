// The LAN port settings record: defaults, changed flags, stored structures, gap conversions
// and what a PHY control word or a latency setting does to the shadowed transmit settings.
#include "cards/lan/lan_port_record.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/port_structs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using qvtbx::LanPortRecord;

TEST(LanPortRecord, StartsWithTheDefaultsAndNothingChanged) {
    auto record = std::make_unique<LanPortRecord>();
    EXPECT_EQ(record->IsDirty(), 0);
    EXPECT_EQ(record->tickUnit, 40U);
    EXPECT_EQ(record->fillLength, 1);
    EXPECT_EQ(record->rsmii.ucRSMIISelect, 1);
    EXPECT_EQ(record->rsmii.ucMDIOAccessSelect, 1);
    const ETHTransmit& t = record->transmit;
    EXPECT_EQ(t.uiDataLength, 60);
    EXPECT_EQ(t.ucSpeed, SPEED_100MHZ);
    EXPECT_EQ(t.ucDuplexMode, FULLDUPLEX_MODE);
    EXPECT_EQ(t.uiCollisionBackoffAggressiveness, 10);
    EXPECT_EQ(t.ulBurstCount, 100U);
    EXPECT_EQ(t.ulMultiBurstCount, 100U);
    EXPECT_EQ(t.ulInterFrameGap, 960U);
    EXPECT_EQ(t.uiInterFrameGapScale, NANO_SCALE);
    EXPECT_EQ(t.ulInterBurstGap, 960U);
    EXPECT_EQ(t.uiInterBurstGapScale, NANO_SCALE);
    EXPECT_EQ(record->alternate.uiDataLength, 60);
    EXPECT_EQ(record->control.ucPreambleLen, 64);
    EXPECT_EQ(record->vlan.uiTPID, 0x8100);
    const uint8_t dst[] = {192, 168, 98, 21};
    const uint8_t src[] = {192, 168, 98, 22};
    EXPECT_EQ(std::memcmp(record->protocol.ucDstIP, dst, 4), 0);
    EXPECT_EQ(std::memcmp(record->protocol.ucSrcIP, src, 4), 0);
    EXPECT_EQ(record->protocol.ulARPPeriod, 100U);
    EXPECT_EQ(record->protocol.ulPINGPeriod, 20U);
}

TEST(LanPortRecord, ResetSettingsKeepsChangedFlagsAndReservedBytes) {
    auto record = std::make_unique<LanPortRecord>();
    record->transmitChanged = 1;
    record->transmit.ulBurstCount = 7;
    record->transmit.ucReserved[3] = 0xAB;
    record->fillLength = 9;
    record->fillPattern[5] = 0x55;

    EXPECT_EQ(record->ResetSettings(RESET_PARTIAL), 0);
    EXPECT_EQ(record->transmit.ulBurstCount, 100U);
    EXPECT_EQ(record->transmit.ucReserved[3], 0xAB);
    EXPECT_EQ(record->fillLength, 1);
    EXPECT_EQ(record->fillPattern[5], 0);
    EXPECT_EQ(record->IsDirty(), 1);

    record->transmit.ulBurstCount = 7;
    EXPECT_EQ(record->ResetSettings(0), -5);
    EXPECT_EQ(record->ResetSettings(3), -5);
    EXPECT_EQ(record->transmit.ulBurstCount, 7U);
}

TEST(LanPortRecord, EveryChangedFlagButRsmiiMakesTheRecordDirty) {
    uint32_t LanPortRecord::*const flags[] = {
        &LanPortRecord::collisionChanged, &LanPortRecord::fillChanged,
        &LanPortRecord::latencyChanged,   &LanPortRecord::transmitChanged,
        &LanPortRecord::triggerChanged,   &LanPortRecord::alternateChanged,
        &LanPortRecord::controlChanged,   &LanPortRecord::vlanChanged,
        &LanPortRecord::protocolChanged};
    auto record = std::make_unique<LanPortRecord>();
    for (auto flag : flags) {
        (*record).*flag = 1;
        EXPECT_EQ(record->IsDirty(), 1);
        record->ClearDirty();
        EXPECT_EQ((*record).*flag, 0U);
    }
    record->rsmiiChanged = 1;
    record->explicitSpeed = 1;
    EXPECT_EQ(record->IsDirty(), 0);
    record->ClearDirty();
    EXPECT_EQ(record->rsmiiChanged, 0U);
    EXPECT_EQ(record->explicitSpeed, 0U);
}

// Gap to ticks and back, one row per scale and speed.
struct GapCase {
    uint32_t value, scale, speed;
    int32_t result;
    uint32_t ticks;
};

constexpr GapCase kGapCases[] = {
    {960, 0, SPEED_100MHZ, 0, 240}, // bit times: (960 + 3) / 4
    {961, 0, 99, 0, 241},           // bit times ignore the speed
    {960, NANO_SCALE, SPEED_100MHZ, 0, 24},
    {961, NANO_SCALE, SPEED_100MHZ, 0, 25}, // rounded up
    {9600, NANO_SCALE, SPEED_10MHZ, 0, 24},
    {9601, NANO_SCALE, SPEED_10MHZ, 0, 25},
    {1, MICRO_SCALE, SPEED_100MHZ, 0, 25},
    {1, MICRO_SCALE, SPEED_10MHZ, 0, 2}, // truncated
    {1, MILLI_SCALE, SPEED_10MHZ, 0, 2500},
    {1, MILLI_SCALE, SPEED_100MHZ, 0, 25000},
    {5000, MILLI_SCALE, SPEED_100MHZ, 0, 125000000}, // beyond 32-bit intermediates
    {4000000, MILLI_SCALE, SPEED_100MHZ, -5, 0},     // ticks beyond 32 bits
    {960, NANO_SCALE, 4, -5, 0},
    {960, MILLI_SCALE, 0, -5, 0},
    {960, 4, SPEED_100MHZ, 0, 0},
};

TEST(LanPortRecord, GapToTicksTable) {
    LanPortRecord record;
    for (const GapCase& c : kGapCases) {
        uint32_t ticks = 0xDEAD;
        EXPECT_EQ(record.GapToTicks(c.value, c.scale, c.speed, &ticks), c.result)
            << c.value << " scale " << c.scale << " speed " << c.speed;
        if (c.result == 0) {
            EXPECT_EQ(ticks, c.ticks) << c.value << " scale " << c.scale << " speed " << c.speed;
        }
    }
}

struct TickCase {
    uint32_t ticks, speed, scale;
    int32_t result;
    uint32_t gap;
};

constexpr TickCase kTickCases[] = {
    {240, SPEED_100MHZ, 0, 0, 960},
    {24, SPEED_100MHZ, NANO_SCALE, 0, 960},
    {24, SPEED_10MHZ, NANO_SCALE, 0, 9600},
    {2500, SPEED_10MHZ, MICRO_SCALE, 0, 1000},
    {2500, SPEED_10MHZ, MILLI_SCALE, 0, 1},
    {24, 3, NANO_SCALE, -5, 0},
    {24, SPEED_100MHZ, 7, 0, 0},
};

TEST(LanPortRecord, TicksToGapTable) {
    LanPortRecord record;
    for (const TickCase& c : kTickCases) {
        uint32_t gap = 0xDEAD;
        EXPECT_EQ(record.TicksToGap(c.ticks, c.speed, c.scale, &gap), c.result) << c.ticks;
        if (c.result == 0) {
            EXPECT_EQ(gap, c.gap) << c.ticks << " scale " << c.scale;
        }
    }
}

TEST(LanPortRecord, RescaleKeepsTheClockTicksOrChangesNothing) {
    LanPortRecord record;
    ETHTransmit t = record.transmit;
    t.ulInterBurstGap = 40;
    t.uiInterBurstGapScale = MICRO_SCALE;
    ASSERT_EQ(record.RescaleGapsForSpeed(&t, SPEED_10MHZ), 0);
    EXPECT_EQ(t.ulInterFrameGap, 9600U);
    EXPECT_EQ(t.ulInterBurstGap, 400U);
    EXPECT_EQ(t.ucSpeed, SPEED_100MHZ) << "the caller stores the new speed";

    ETHTransmit same = record.transmit;
    EXPECT_EQ(record.RescaleGapsForSpeed(&same, SPEED_100MHZ), 0);
    EXPECT_EQ(same.ulInterFrameGap, 960U);

    // A burst gap that cannot be converted leaves the frame gap alone too.
    ETHTransmit bad = record.transmit;
    bad.uiInterBurstGapScale = NANO_SCALE;
    bad.ucSpeed = 5;
    bad.uiInterFrameGapScale = 0;
    EXPECT_EQ(record.RescaleGapsForSpeed(&bad, SPEED_10MHZ), -5);
    EXPECT_EQ(bad.ulInterFrameGap, 960U);
    EXPECT_EQ(record.RescaleGapsForSpeed(nullptr, SPEED_10MHZ), -5);
}

struct MiiCase {
    uint16_t reg, value;
    uint32_t autoNegotiation;
    uint8_t duplex, speed;
    uint32_t frameGap;
};

constexpr MiiCase kMiiCases[] = {
    {0, 0x0000, 0, HALFDUPLEX_MODE, SPEED_10MHZ, 9600}, // 10 Mb: 24 ticks kept
    {0, 0x0100, 0, FULLDUPLEX_MODE, SPEED_10MHZ, 9600},
    {0, 0x2100, 0, FULLDUPLEX_MODE, SPEED_100MHZ, 960},
    {0, 0x2000, 0, HALFDUPLEX_MODE, SPEED_100MHZ, 960},
    {0, 0x1000, 1, FULLDUPLEX_MODE, SPEED_100MHZ, 960}, // the PHY negotiates: nothing else
    {0, 0x8000, 1, FULLDUPLEX_MODE, SPEED_100MHZ, 960},
    {0, 0x0200, 1, FULLDUPLEX_MODE, SPEED_100MHZ, 960},
    {1, 0x0000, 0, FULLDUPLEX_MODE, SPEED_100MHZ, 960}, // another register: nothing
};

TEST(LanPortRecord, PhyControlWordSetsSpeedDuplexAndMarker) {
    for (const MiiCase& c : kMiiCases) {
        auto record = std::make_unique<LanPortRecord>();
        record->UpdateFromMii(ETHMII{0, c.reg, c.value});
        EXPECT_EQ(record->autoNegotiation, c.autoNegotiation) << std::hex << c.value;
        EXPECT_EQ(record->transmit.ucDuplexMode, c.duplex) << std::hex << c.value;
        EXPECT_EQ(record->transmit.ucSpeed, c.speed) << std::hex << c.value;
        EXPECT_EQ(record->transmit.ulInterFrameGap, c.frameGap) << std::hex << c.value;
    }
}

TEST(LanPortRecord, StoreTakesOnlyStructuresOfTheirSize) {
    auto record = std::make_unique<LanPortRecord>();
    FSTControlAux control{1, 32};
    EXPECT_EQ(record->Store(FST_CONTROL_AUX, &control, 3), -5);
    EXPECT_EQ(record->control.ucPreambleLen, 64);
    EXPECT_EQ(record->Store(FST_CONTROL_AUX, &control, 2), 0);
    EXPECT_EQ(record->control.ucPreambleLen, 32);
    EXPECT_EQ(record->Store(FST_VLAN, nullptr, 8), -5);
    EXPECT_EQ(record->Store(0x1234, &control, 2), 0);

    uint8_t fill[2046];
    std::memset(fill, 0x5A, sizeof(fill));
    EXPECT_EQ(record->Store(ETH_FILL_PATTERN, fill, 2046), -5);
    EXPECT_EQ(record->fillLength, 1);
    EXPECT_EQ(record->Store(ETH_FILL_PATTERN, fill, 3), 0);
    EXPECT_EQ(record->fillLength, 3);
    EXPECT_EQ(record->fillPattern[2], 0x5A);
    EXPECT_EQ(record->fillPattern[3], 0);
}

TEST(LanPortRecord, StoredTransmitTakesCycleCountsOnlyWithoutPendingChanges) {
    auto record = std::make_unique<LanPortRecord>();
    auto transmit = std::make_unique<ETHTransmit>(record->transmit);
    transmit->uiVFD1CycleCount = 5;
    transmit->uiVFD2CycleCount = 6;
    ASSERT_EQ(record->Store(ETH_TRANSMIT, transmit.get(), sizeof(ETHTransmit)), 0);
    EXPECT_EQ(record->vfd1CycleCount, 5U);
    EXPECT_EQ(record->vfd2CycleCount, 6U);

    record->transmitChanged = 1;
    transmit->uiVFD1CycleCount = 9;
    ASSERT_EQ(record->Store(ETH_TRANSMIT, transmit.get(), sizeof(ETHTransmit)), 0);
    EXPECT_EQ(record->transmit.uiVFD1CycleCount, 9);
    EXPECT_EQ(record->vfd1CycleCount, 5U);
}

TEST(LanPortRecord, StoredTriggerConfigBecomesTheTriggerShadow) {
    auto record = std::make_unique<LanPortRecord>();
    BKTrigger config{};
    config.ucTriggerCombo = 3;
    config.ulTrigger1Offset = 0x12345;
    config.uiTrigger1Range = 4;
    config.ucTrigger1Data[0] = 0xAA;
    config.ulTrigger2Offset = 96;
    config.uiTrigger2Range = 2;
    config.ucTrigger2Data[5] = 0xBB;
    ASSERT_EQ(record->Store(BK_TRIGGER_CONFIG, &config, sizeof(config)), 0);
    EXPECT_EQ(record->trigger.ucTriggerMode, 3);
    EXPECT_EQ(record->trigger.uiTrigger1Offset, 0x2345);
    EXPECT_EQ(record->trigger.uiTrigger1Range, 4);
    EXPECT_EQ(record->trigger.ucTrigger1Pattern[0], 0xAA);
    EXPECT_EQ(record->trigger.uiTrigger2Offset, 96);
    EXPECT_EQ(record->trigger.uiTrigger2Range, 2);
    EXPECT_EQ(record->trigger.ucTrigger2Pattern[5], 0xBB);

    config.ucTriggerCombo = 5;
    ASSERT_EQ(record->Store(BK_TRIGGER_CONFIG, &config, sizeof(config)), 0);
    EXPECT_EQ(record->trigger.ucTriggerMode, 0);
}

ETHLatency Latency(uint16_t mode, uint16_t range, uint16_t offset) {
    ETHLatency latency{mode, range, offset, {}};
    for (uint8_t i = 0; i < 12; ++i) {
        latency.ucPattern[i] = static_cast<uint8_t>(0x10 + i);
    }
    return latency;
}

TEST(LanPortRecord, LatencyOfTwelveBytesSplitsOverBothTriggers) {
    auto record = std::make_unique<LanPortRecord>();
    record->transmit.ucVFD1Mode = HVFD_STATIC;
    record->transmit.ucVFD2Mode = HVFD_INCR;
    const ETHLatency latency = Latency(2, 12, 96);
    ASSERT_EQ(record->Store(ETH_LATENCY, &latency, sizeof(latency)), 0);
    const ETHTransmit& t = record->transmit;
    EXPECT_EQ(t.ucVFD1Mode, 0);
    EXPECT_EQ(t.ucVFD2Mode, 0);
    EXPECT_EQ(t.ucVFD3Mode, HVFD_ENABLED);
    EXPECT_EQ(t.uiVFD3Offset, 96);
    EXPECT_EQ(t.uiVFD3Range, 12);
    EXPECT_EQ(t.uiVFD3DataCount, 12);
    EXPECT_EQ(t.uiVFD3BlockCount, 1);
    EXPECT_EQ(std::memcmp(t.ucVFD3Buffer, latency.ucPattern, 12), 0);
    const ETHTrigger& trig = record->trigger;
    EXPECT_EQ(trig.ucTriggerMode, 4);
    EXPECT_EQ(trig.uiTrigger1Offset, 96);
    EXPECT_EQ(trig.uiTrigger1Range, 6);
    EXPECT_EQ(trig.uiTrigger2Offset, 144);
    EXPECT_EQ(trig.uiTrigger2Range, 6);
    EXPECT_EQ(std::memcmp(trig.ucTrigger1Pattern, latency.ucPattern, 6), 0);
    EXPECT_EQ(std::memcmp(trig.ucTrigger2Pattern, latency.ucPattern + 6, 6), 0);
}

TEST(LanPortRecord, LatencyModesAndRefusals) {
    auto record = std::make_unique<LanPortRecord>();
    record->transmit.ucVFD3Mode = HVFD_ENABLED;
    record->transmit.ucVFD1Mode = HVFD_STATIC;
    record->latency = Latency(0, 3, 0);
    EXPECT_EQ(record->DeriveFromLatency(), 0);
    EXPECT_EQ(record->transmit.ucVFD3Mode, 0);
    EXPECT_EQ(record->transmit.ucVFD1Mode, HVFD_STATIC) << "mode 0 only turns VFD3 off";
    EXPECT_EQ(record->trigger.ucTriggerMode, 0);

    record->latency = Latency(1, 3, 8);
    EXPECT_EQ(record->DeriveFromLatency(), 0);
    EXPECT_EQ(record->transmit.ucVFD1Mode, 0);
    EXPECT_EQ(record->transmit.ucVFD3Mode, 0);
    EXPECT_EQ(record->trigger.ucTriggerMode, 1);
    EXPECT_EQ(record->trigger.uiTrigger1Range, 3);
    EXPECT_EQ(record->trigger.ucTrigger1Pattern[2], 0x12);

    // A range beyond the twelve pattern bytes and an unknown mode change nothing.
    record->transmit.ucVFD2Mode = HVFD_STATIC;
    for (const ETHLatency& bad : {Latency(2, 13, 0), Latency(3, 2, 0), Latency(4, 0xFFFF, 0)}) {
        record->latency = bad;
        EXPECT_EQ(record->DeriveFromLatency(), -5) << bad.uiMode << " " << bad.uiRange;
        EXPECT_EQ(record->transmit.ucVFD2Mode, HVFD_STATIC);
        EXPECT_EQ(record->trigger.uiTrigger1Range, 3);
    }
}

} // namespace
