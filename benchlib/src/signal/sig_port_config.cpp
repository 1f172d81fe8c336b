// Per-port configuration and presets of an ATM signalling test.
#include "signal/sig_port_config.h"

#include <cstring>
#include <type_traits>

namespace benchlib {

namespace {

constexpr int32_t kBadPortList = -5;
// Bytes of a call set-up entry the engine takes from the caller (from byte 4 on).
constexpr size_t kCallSetupFrom = 4;
constexpr size_t kCallSetupEnd = 66;
constexpr size_t kCallSetupExEnd = 142;
constexpr uint8_t kAddressAuthority = 0x39;

// Connection presets.
constexpr uint8_t kConnTypeSwitched = 1;
constexpr uint8_t kCallLengthFixed = 1;
constexpr uint32_t kPresetCallCountLimit = 1024;
constexpr uint32_t kPresetCallLength = 200;
constexpr uint32_t kPresetBurstCount = 1000;

template <typename Record> Record CopyCallSetup(const Record& caller, size_t end) {
    static_assert(std::is_trivially_copyable_v<Record>);
    Record entry{};
    std::memcpy(reinterpret_cast<uint8_t*>(&entry) + kCallSetupFrom,
                reinterpret_cast<const uint8_t*>(&caller) + kCallSetupFrom, end - kCallSetupFrom);
    entry.uiCallSetupIndex = 0;
    return entry;
}

bool HasEntry(const SigPortEntry& entry) { return entry.ConfigureDUT.iPortID != 0; }

} // namespace

int32_t SigLoadPortConfig(std::span<const SigPortEntry> entries, const SigPortPlan& plan,
                          SigPortConfig& config) {
    config = {};
    for (const SigPortEntry& entry : entries) {
        const int16_t port = entry.ConfigureDUT.iPortID;
        if (port >= 1 && static_cast<size_t>(port) <= kSigPortTableSize &&
            !HasEntry(config[port - 1])) { // the first match wins
            config[port - 1] = entry;
        }
    }
    for (size_t i = 0; i < kSigPortTableSize; ++i) {
        if (plan.Used[i] != 0 && !HasEntry(config[i])) {
            return kBadPortList;
        }
    }
    return 0;
}

ATMConnectionEx SigPresetConnection() {
    ATMConnectionEx connection{};
    connection.ucType = kConnTypeSwitched;
    connection.ulRatePCR = 1;
    connection.ulRateSCR = 1;
    connection.ulRateMBS = 1;
    connection.ucCallLengthType = kCallLengthFixed;
    connection.ucStopOnError = 1;
    connection.ucLogEvents = 1;
    connection.ulCallCountLimit = kPresetCallCountLimit;
    connection.ulCallLength = kPresetCallLength;
    connection.ulInterCallGap = 1;
    connection.ulBurstCount = kPresetBurstCount;
    connection.ulInterBurstGap = 1;
    return connection;
}

ATMCallSetupParams SigPresetCallSetup(const ATMCallSetupParams& caller) {
    return CopyCallSetup(caller, kCallSetupEnd);
}

ATMCallSetupParamsEx SigPresetCallSetup(const ATMCallSetupParamsEx& caller) {
    return CopyCallSetup(caller, kCallSetupExEnd);
}

void SigPresetAddressBlocks(SigAddressBlocks& blocks, bool extended) {
    blocks = {};
    for (SigCallAddrList& block : blocks) {
        block.uiStartAddrIndex = 0;
        block.uiCount = 1;
    }
    if (extended) {
        for (uint32_t entry = 0; entry < kSigPortEntries; ++entry) {
            blocks[entry / kSigAddressesPerBlock].Addresses[entry % kSigAddressesPerBlock][0] =
                kAddressAuthority;
        }
    }
}

const SigPortEntry& SigCopySourceEntry(const SigPortConfig& config, const SigPortPlan& plan) {
    if (!HasEntry(config[0])) {
        for (size_t i = 0; i < kSigPortTableSize; ++i) {
            if (plan.Used[i] != 0) {
                return config[i];
            }
        }
    }
    return config[0];
}

} // namespace benchlib
