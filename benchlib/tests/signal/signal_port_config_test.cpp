// Per-port configuration from the caller's entries and the presets of the sources' connection,
// call set-up and address records.
#include "signal/sig_port_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace benchlib;

// Loads per-port entries into the configuration and checks the preset records byte by byte. Entry
// and PlanUsing make the two inputs of the loader: the caller's entries in any order, and the
// ports in use. The loader sorts the entries by port number and refuses a port in use that has
// none. The preset tests work on values alone and share no state with the loader tests.
SigPortEntry Entry(int16_t port, uint32_t t316) {
    SigPortEntry entry{};
    entry.ConfigureDUT.iPortID = port;
    entry.ConfigureDUT.UNI.ulTmrT316 = t316;
    // A mark in the raw tail of the entry; finding it after loading proves that more than the
    // named fields was copied.
    entry.Rest[75] = 0xAB;
    return entry;
}

SigPortPlan PlanUsing(std::initializer_list<int16_t> ports) {
    SigPortPlan plan;
    for (const int16_t port : ports) {
        // Ports count from 1 and the plan from 0, so port 3 marks Used[2]. A port below 1 would
        // index outside the array.
        plan.Used[port - 1] = kSigUsedAsSource;
    }
    return plan;
}

TEST(SignalPortConfigTest, EntriesGoToTheirPortsFirstMatchWinning) {
    // Ports 0, 641 and -4 are out of range and are passed over without an error. Port 3 comes
    // twice: 100 stands first and is kept, 200 is ignored. Port 1 goes to index 0 although it
    // comes late in the list.
    const SigPortEntry entries[] = {Entry(3, 100), Entry(0, 1),   Entry(641, 2),
                                    Entry(3, 200), Entry(1, 300), Entry(-4, 3)};
    auto config = std::make_unique<SigPortConfig>();
    ASSERT_EQ(SigLoadPortConfig(entries, PlanUsing({1, 3}), *config), 0);
    EXPECT_EQ((*config)[2].ConfigureDUT.UNI.ulTmrT316, 100u);
    EXPECT_EQ((*config)[2].Rest[75], 0xAB) << "copied whole";
    EXPECT_EQ((*config)[0].ConfigureDUT.UNI.ulTmrT316, 300u);
    EXPECT_EQ((*config)[1].ConfigureDUT.iPortID, 0) << "no entry: zeroed";
    EXPECT_EQ(&SigCopySourceEntry(*config, PlanUsing({1, 3})), &(*config)[0]);
}

TEST(SignalPortConfigTest, PortInUseWithoutEntryIsRefused) {
    const SigPortEntry entries[] = {Entry(3, 100)};
    auto config = std::make_unique<SigPortConfig>();
    // One missing entry refuses the whole load: port 3 has its entry, port 7 has none, so the
    // result is -5.
    EXPECT_EQ(SigLoadPortConfig(entries, PlanUsing({3, 7}), *config), -5);
    ASSERT_EQ(SigLoadPortConfig(entries, PlanUsing({3}), *config), 0);
    EXPECT_EQ(&SigCopySourceEntry(*config, PlanUsing({3})), &(*config)[2])
        << "port 1 has no entry: the first port in use gives the copies";
}

TEST(SignalPortConfigTest, ConnectionPreset) {
    const ATMConnectionEx c = SigPresetConnection();
    EXPECT_EQ(c.ulIndex, 0u);
    EXPECT_EQ(c.ucType, 1);
    EXPECT_EQ(c.ucRateClass, 0);
    EXPECT_EQ(c.ulRatePCR, 1u);
    EXPECT_EQ(c.ulRateSCR, 1u);
    EXPECT_EQ(c.ulRateMBS, 1u);
    EXPECT_EQ(c.ucCallLengthType, 1);
    EXPECT_EQ(c.ucStopOnError, 1);
    EXPECT_EQ(c.ucLogEvents, 1);
    EXPECT_EQ(c.ucEnableCellLoadGen, 0);
    EXPECT_EQ(c.ulCallCountLimit, 1024u);
    EXPECT_EQ(c.ulCallLength, 200u);
    EXPECT_EQ(c.ulInterCallGap, 1u);
    EXPECT_EQ(c.ulBurstCount, 1000u);
    EXPECT_EQ(c.ulInterBurstGap, 1u);
    EXPECT_EQ(c.ulRateMCR, 0u);
}

TEST(SignalPortConfigTest, CallSetupTakesTheCallersBytesFromFourOn) {
    ATMCallSetupParams caller;
    // The fill pattern tells the bytes taken from the caller (0x5A) from those the preset zeroes.
    std::memset(&caller, 0x5A, sizeof caller);
    caller.uiCallSetupIndex = 9;
    const ATMCallSetupParams entry = SigPresetCallSetup(caller);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
    // The caller's index 9 is dropped; the preset entry has index 0.
    EXPECT_EQ(entry.uiCallSetupIndex, 0);
    EXPECT_EQ(bytes[2], 0) << "bytes 2 and 3 not taken";
    EXPECT_EQ(bytes[4], 0x5A);
    EXPECT_EQ(bytes[65], 0x5A);
    EXPECT_EQ(bytes[66], 0) << "beyond the used bytes";

    ATMCallSetupParamsEx callerEx;
    std::memset(&callerEx, 0x3C, sizeof callerEx);
    const ATMCallSetupParamsEx entryEx = SigPresetCallSetup(callerEx);
    const auto* bytesEx = reinterpret_cast<const uint8_t*>(&entryEx);
    EXPECT_EQ(entryEx.uiCallSetupIndex, 0);
    // The extended record is taken further than the plain one: its last used byte is 141, against
    // 65.
    EXPECT_EQ(bytesEx[141], 0x3C);
    EXPECT_EQ(bytesEx[142], 0);
}

TEST(SignalPortConfigTest, AddressBlocksBeforeTheLineSetup) {
    auto blocks = std::make_unique<SigAddressBlocks>();
    // With false the start index and count of each block are set but the addresses stay zero; with
    // true the first address byte of the ports is written too.
    SigPresetAddressBlocks(*blocks, false);
    for (const SigCallAddrList& block : *blocks) {
        EXPECT_EQ(block.uiStartAddrIndex, 0);
        EXPECT_EQ(block.uiCount, 1);
    }
    EXPECT_EQ((*blocks)[0].Addresses[0][0], 0);

    SigPresetAddressBlocks(*blocks, true);
    EXPECT_EQ((*blocks)[0].Addresses[0][0], 0x39);
    EXPECT_EQ((*blocks)[0].Addresses[0][1], 0);
    // A block holds 128 addresses, so entry 639 is 4 x 128 + 127: the last address of block 4. The
    // 640 ports fill blocks 0 to 4 exactly.
    EXPECT_EQ((*blocks)[4].Addresses[127][0], 0x39) << "port entry 639";
    EXPECT_EQ((*blocks)[5].Addresses[0][0], 0) << "block 5 holds no port";
}

} // namespace
