// The info structures of the 10 Mb family, read through the link's query commands. Every
// reader checks that the caller's record holds the whole structure before it writes.
#include "base/result_codes.h"
#include "cards/ethernet/ethernet_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "link/link_port.h"

#include <array>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kCardInfoSize = 172, kCounterSize = 72, kEnhancedCounterSize = 272,
                  kExtendedCounterSize = 128;
constexpr int32_t kTransmitWords = 154, kLeastTransmitWords = 153;
// Counter values of the extended counter record read through the enhanced counter read: the
// second mask, and (record offset, enhanced record offset) of each value.
constexpr uint32_t kExtendedMask = 0x4FFF;
constexpr std::array<std::array<int32_t, 2>, 8> kExtendedCounterMap = {{
    {20, 200},
    {24, 176},
    {28, 180},
    {32, 172},
    {40, 184},
    {48, 188},
    {52, 192},
    {76, 160},
}};

// Models whose hardware version is read from their own card information.
bool VersionFromCardInfo(int32_t model) { return model == 28 || model == 40 || model == 68; }

bool Holds(const void* record, int32_t size, int32_t needed) {
    return record != nullptr && size >= needed;
}

} // namespace

bool EthernetCardDriver::IsEthernetInfo(int32_t iType) {
    return (iType >= ETH_CARD_INFO && iType <= ETH_LATENCY_INFO) ||
           iType == ETH_EXTENDED_COUNTER_INFO || iType == ETH_TRANSMIT_INFO;
}

bool EthernetCardDriver::IsEthernetRead(int32_t iType) {
    return IsEthernetInfo(iType) || iType == ETH_FIND_MII_ADDR_INFO || iType == ETH_READ_MII_INFO;
}

bool EthernetCardDriver::IsEthernetReadOrCommand(int32_t iType) {
    return IsEthernetRead(iType) || (iType >= ETH_CLEAR_PORT && iType <= ETH_SELECT_TRANSMIT);
}

int32_t EthernetCardDriver::ReceiveStructure(int32_t iType1, int32_t, int32_t, int32_t,
                                             void* record, int32_t size, int32_t port) {
    return ReceiveEthernetInfo(iType1, record, size, port);
}

int32_t EthernetCardDriver::ReceiveEthernetInfo(int32_t iType, void* record, int32_t size,
                                                int32_t port) {
    LinkPort* link = GetLink();
    const int32_t hub = GetHub(), slot = GetSlot();
    switch (iType) {
    case ETH_CARD_INFO:
        return Holds(record, size, kCardInfoSize)
                   ? ReadCardInfoRecord(static_cast<uint8_t*>(record), port)
                   : rc::kBadArgument;
    case ETH_COUNTER_INFO:
        return Holds(record, size, kCounterSize)
                   ? link->GetCounters(static_cast<uint32_t*>(record), hub, slot, port)
                   : rc::kBadArgument;
    case ETH_ENHANCED_COUNTER_INFO:
        return Holds(record, size, kEnhancedCounterSize)
                   ? link->GetEnhancedCounters(static_cast<uint32_t*>(record), hub, slot, port)
                   : rc::kBadArgument;
    case ETH_ENHANCED_STATUS_INFO:
        return Holds(record, size, 4)
                   ? link->GetEnhancedStatus(static_cast<uint32_t*>(record), hub, slot, port)
                   : rc::kBadArgument;
    case ETH_LATENCY_INFO: {
        if (!Holds(record, size, 4)) {
            return rc::kBadArgument;
        }
        HTLatencyArgs work{};
        const int32_t result = PortLatency(3, &work, port);
        if (result < 0) {
            return result;
        }
        std::memcpy(record, &work.latency, sizeof work.latency);
        return result;
    }
    case ETH_EXTENDED_COUNTER_INFO:
        return ReadExtendedCounters(record, size, port);
    case ETH_TRANSMIT_INFO:
        return Holds(record, size, static_cast<int32_t>(sizeof(ETHTransmit)))
                   ? ReadTransmitInfo(record, port)
                   : rc::kBadArgument;
    default:
        return rc::kUnsupported;
    }
}

int32_t EthernetCardDriver::ReadCardInfoRecord(uint8_t* record, int32_t port) {
    LinkPort* link = GetLink();
    const int32_t hub = GetHub(), slot = GetSlot();
    std::memset(record, 0, kCardInfoSize);
    const auto model = static_cast<uint16_t>(GetModelCode());
    std::memcpy(record, &model, sizeof model);
    char name[32] = {};
    link->GetCardModel(name, hub, slot, port);
    std::memcpy(record + 2, name, 31);
    record[34] = static_cast<uint8_t>(GetPortTypeChar(port));
    const int32_t type = link->PortType(hub, slot, port);
    const auto type16 = static_cast<uint16_t>(type < 0 ? 0 : type);
    std::memcpy(record + 36, &type16, sizeof type16);
    const auto property = static_cast<uint32_t>(GetPortProperty(port));
    std::memcpy(record + 40, &property, sizeof property);
    // The models that take their hardware version from this record leave it empty here: asking
    // them for it would read this record again without end.
    if (VersionFromCardInfo(GetModelCode())) {
        return 0;
    }
    const int32_t version = link->GetHWVersion(record + 44, hub, slot, port);
    return version < 0 ? version : 0;
}

int32_t EthernetCardDriver::ReadExtendedCounters(void* record, int32_t size, int32_t port) {
    if (record == nullptr || size != kExtendedCounterSize) {
        return rc::kBadArgument;
    }
    std::array<uint32_t, kEnhancedCounterSize / 4> work{};
    work[3] = kExtendedMask;
    const int32_t result = GetLink()->GetEnhancedCounters(work.data(), GetHub(), GetSlot(), port);
    if (result < 0) {
        return result;
    }
    auto* bytes = static_cast<uint8_t*>(record);
    std::memset(bytes, 0, kExtendedCounterSize);
    for (const auto& [to, from] : kExtendedCounterMap) {
        std::memcpy(bytes + to, &work[static_cast<size_t>(from / 4)], sizeof(uint32_t));
    }
    return result;
}

int32_t EthernetCardDriver::ReadTransmitInfo(void* record, int32_t port) {
    std::array<uint32_t, kTransmitWords> words{};
    const int32_t read = ReadTransmitWords(words.data(), kTransmitWords, port);
    if (read < 0) {
        return read;
    }
    if (read < kLeastTransmitWords) {
        return rc::kCommandResponse;
    }
    return DecodeTransmitWords(words.data(), record, port);
}

} // namespace qvtbx
