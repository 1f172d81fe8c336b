// The text translation of the ETH_ structures: each field becomes the link's port command that
// sets it, in a fixed order; the first refused command ends the translation.
#include "base/result_codes.h"
#include "cards/ethernet/ethernet_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/port_structs.h"
#include "link/link_port.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace qvtbx {
namespace {

// Trigger 1 and trigger 2 configurations of each ETH trigger mode (1 to 4); any other mode
// switches both off.
constexpr std::array<std::array<int32_t, 2>, 5> kTriggerModes = {{
    {HTTRIGGER_OFF, HTTRIGGER_OFF},
    {HTTRIGGER_INDEPENDENT, HTTRIGGER_OFF},
    {HTTRIGGER_OFF, HTTRIGGER_INDEPENDENT},
    {HTTRIGGER_INDEPENDENT, HTTRIGGER_INDEPENDENT},
    {HTTRIGGER_INDEPENDENT, HTTRIGGER_DEPENDENT},
}};

constexpr int32_t kMaxVfd3Bytes = 2044;
constexpr int32_t kMaxPatternBytes = 6;
// Bit of a port's property word: the card takes the block counts of its variable fields.
constexpr uint32_t kBlockCountProperty = 0x10000000;
// A latency set-up is for one port; a group structure call cannot carry it.
constexpr int32_t kLatencyInGroup = -24;

template <typename Record> Record Load(const void* data) {
    Record record;
    std::memcpy(&record, data, sizeof record);
    return record;
}

// The first n pattern bytes, last byte first, one in each word.
template <size_t N>
void ReversePattern(const uint8_t* pattern, int32_t n, std::array<int32_t, N>& words) {
    words.fill(0);
    for (int32_t i = 0; i < n; ++i) {
        words[static_cast<size_t>(i)] = pattern[n - 1 - i];
    }
}

int32_t PatternBytes(int32_t range) { return std::clamp(range, 0, kMaxPatternBytes); }

} // namespace

int32_t EthernetCardDriver::SendStructure(int32_t iType1, int32_t, int32_t, int32_t,
                                          const void* record, int32_t size, int32_t port) {
    switch (iType1) {
    case ETH_TRANSMIT:
        return SendTransmit(record, size, port);
    case ETH_TRIGGER:
    case BK_TRIGGER_CONFIG: {
        const bool wide = iType1 == BK_TRIGGER_CONFIG;
        const int32_t needed = wide ? static_cast<int32_t>(sizeof(BKTrigger))
                                    : static_cast<int32_t>(sizeof(ETHTrigger));
        if (record == nullptr || size < needed) {
            return rc::kBadArgument;
        }
        const auto* bytes = static_cast<const uint8_t*>(record);
        return SendTrigger(bytes[0], bytes, wide, port);
    }
    case ETH_LATENCY:
        return SendLatency(record, size, port);
    case ETH_COLLISION:
        if (record == nullptr || size < static_cast<int32_t>(sizeof(ETHCollision))) {
            return rc::kBadArgument;
        }
        return PortCollision(record, port);
    case ETH_FILL_PATTERN:
        return SendFillPattern(record, size, port);
    case ETH_SET_SPEED:
        if (record == nullptr || size < static_cast<int32_t>(sizeof(uint32_t))) {
            return rc::kBadArgument;
        }
        return PortSetSpeed(Load<int32_t>(record), port);
    default:
        return rc::kBadArgument;
    }
}

int32_t EthernetCardDriver::SendTransmit(const void* data, int32_t size, int32_t port) {
    if (data == nullptr || size < static_cast<int32_t>(sizeof(ETHTransmit))) {
        return rc::kBadArgument;
    }
    const auto t = Load<ETHTransmit>(data);
    // Each step runs only while every earlier one succeeded.
    int32_t result = PortTransmitMode(t.ucTransmitMode, port);
    const auto then = [&result](auto step) {
        if (result >= 0) {
            result = step();
        }
    };
    then([&] { return PortDataLength(t.uiDataLength, port); });
    if (t.ucDuplexMode != 255 && t.ucSpeed != 255) {
        then([&] { return PortDuplexMode(t.ucDuplexMode, port); });
        then([&] { return PortSetSpeed(t.ucSpeed, port); });
    }
    then([&] { return PortCollisionBackoffAggr(t.uiCollisionBackoffAggressiveness, port); });
    then([&] { return PortBurstCount(static_cast<int32_t>(t.ulBurstCount), port); });
    then([&] { return PortMultiBurstCount(static_cast<int32_t>(t.ulMultiBurstCount), port); });
    then([&] {
        return PortGap(static_cast<int32_t>(t.ulInterFrameGap), t.uiInterFrameGapScale, port);
    });
    then([&] {
        return PortBurstGap(static_cast<int32_t>(t.ulInterBurstGap), t.uiInterBurstGapScale, port);
    });
    then([&] { return PortRandomBackground(t.ucRandomBackground, port); });
    then([&] { return PortCrc(t.ucCRCErrors, port); });
    then([&] { return PortAlign(t.ucAlignErrors, port); });
    then([&] { return PortDribble(t.uiDribbleBits, port); });
    if (GetCardType() == CT_FASTX) {
        then([&] { return PortSymbol(t.ucSymbolErrors, port); });
    }
    std::array<int32_t, kMaxPatternBytes> pattern1{}, pattern2{};
    ReversePattern(t.ucVFD1Pattern, PatternBytes(t.iVFD1Range), pattern1);
    ReversePattern(t.ucVFD2Pattern, PatternBytes(t.iVFD2Range), pattern2);
    const HTVfdArgs vfd1{t.ucVFD1Mode, t.iVFD1Range, t.uiVFD1Offset,
                         t.iVFD1Range > 0 ? pattern1.data() : nullptr, t.uiVFD1CycleCount};
    const HTVfdArgs vfd2{t.ucVFD2Mode, t.iVFD2Range, t.uiVFD2Offset,
                         t.iVFD2Range > 0 ? pattern2.data() : nullptr, t.uiVFD2CycleCount};
    then([&] { return PortVfd(1, vfd1, port); });
    then([&] { return PortVfd(2, vfd2, port); });
    const int32_t count = std::min<int32_t>(t.uiVFD3DataCount, kMaxVfd3Bytes);
    std::vector<int32_t> buffer(t.ucVFD3Buffer, t.ucVFD3Buffer + count);
    const HTVfdArgs vfd3{t.ucVFD3Mode, t.uiVFD3Range, t.uiVFD3Offset, buffer.data(), count};
    then([&] { return PortVfd(3, vfd3, port); });
    if (result < 0) {
        return result;
    }
    if ((static_cast<uint64_t>(GetPortProperty(port)) & kBlockCountProperty) == 0) {
        return 0;
    }
    if (InGroupCall()) {
        return rc::kBadArgument;
    }
    result = GetLink()->SendCommand(
        GetLink()->GetCommandCheckMode() != 0 ? kClassChecked : kClassUnchecked,
        "MDL %X %X %X 0 0 8 %X %X %X", static_cast<uint32_t>(GetHub()),
        static_cast<uint32_t>(GetSlot()), static_cast<uint32_t>(port),
        static_cast<uint32_t>(t.uiVFD1BlockCount), static_cast<uint32_t>(t.uiVFD2BlockCount),
        static_cast<uint32_t>(t.uiVFD3BlockCount));
    return result < 0 ? result : 0;
}

int32_t EthernetCardDriver::SendTrigger(int32_t combo, const uint8_t* record, bool wide,
                                        int32_t port) {
    const std::array<int32_t, 2> modes =
        combo >= 1 && combo <= 4 ? kTriggerModes[static_cast<size_t>(combo)] : kTriggerModes[0];
    HTTriggerArgs triggers[2] = {};
    if (wide) {
        const auto t = Load<BKTrigger>(record);
        triggers[0].offset = static_cast<int32_t>(t.ulTrigger1Offset);
        triggers[0].range = t.uiTrigger1Range;
        triggers[1].offset = static_cast<int32_t>(t.ulTrigger2Offset);
        triggers[1].range = t.uiTrigger2Range;
        std::array<int32_t, 6> words{};
        ReversePattern(t.ucTrigger1Data, PatternBytes(t.uiTrigger1Range), words);
        std::copy(words.begin(), words.end(), triggers[0].pattern);
        ReversePattern(t.ucTrigger2Data, PatternBytes(t.uiTrigger2Range), words);
        std::copy(words.begin(), words.end(), triggers[1].pattern);
    } else {
        const auto t = Load<ETHTrigger>(record);
        triggers[0].offset = t.uiTrigger1Offset;
        triggers[0].range = t.uiTrigger1Range;
        triggers[1].offset = t.uiTrigger2Offset;
        triggers[1].range = t.uiTrigger2Range;
        std::array<int32_t, 6> words{};
        ReversePattern(t.ucTrigger1Pattern, PatternBytes(t.uiTrigger1Range), words);
        std::copy(words.begin(), words.end(), triggers[0].pattern);
        ReversePattern(t.ucTrigger2Pattern, PatternBytes(t.uiTrigger2Range), words);
        std::copy(words.begin(), words.end(), triggers[1].pattern);
    }
    const int32_t first = PortTrigger(1, modes[0], triggers[0], port);
    if (first < 0) {
        return first;
    }
    return PortTrigger(2, modes[1], triggers[1], port);
}

int32_t EthernetCardDriver::SendLatency(const void* data, int32_t size, int32_t port) {
    if (data == nullptr || size < static_cast<int32_t>(sizeof(ETHLatency))) {
        return rc::kBadArgument;
    }
    const auto l = Load<ETHLatency>(data);
    if (l.uiMode == 3) {
        return rc::kBadArgument;
    }
    if (InGroupCall()) {
        return kLatencyInGroup;
    }
    HTLatencyArgs latency{};
    latency.range = l.uiRange;
    latency.offset = l.uiOffset;
    std::array<int32_t, 12> words{};
    ReversePattern(l.ucPattern, 12, words);
    std::copy(words.begin(), words.end(), latency.pattern);
    return PortLatency(l.uiMode, &latency, port);
}

int32_t EthernetCardDriver::SendFillPattern(const void* data, int32_t size, int32_t port) {
    if (data == nullptr && size > 0) {
        return rc::kBadArgument;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<int32_t> words(bytes, bytes + std::max(size, 0));
    return PortFillPattern(size, words.data(), port);
}

} // namespace qvtbx
