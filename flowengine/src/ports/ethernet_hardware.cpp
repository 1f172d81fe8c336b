// The hardware set-up of an Ethernet port before its link is negotiated: USB mode, oversized
// frames, the MAC configuration, the receive trigger, the background fill pattern, the port's
// own layer-3 and IPv6 addresses and flow control.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "ports/ethernet_port.h"
#include "ports/receive_trigger.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

namespace RillwayApi {

namespace {

struct CardSpan {
    int32_t first;
    int32_t last;
};

bool CardIn(std::initializer_list<CardSpan> spans, int32_t code) {
    return std::any_of(spans.begin(), spans.end(),
                       [code](const CardSpan& s) { return code >= s.first && code <= s.last; });
}

constexpr int32_t kUsbCard = 24;
// Cards that take oversized frames; the first two through the transmit structure, the others
// through the MAC configuration.
constexpr std::initializer_list<CardSpan> kOversizedFrameCards = {{40, 40}, {42, 42}, {47, 47},
                                                                  {49, 50}, {63, 63}, {66, 76}};
constexpr std::initializer_list<CardSpan> kJumboTransmitCards = {{40, 40}, {68, 68}};
// Background pattern by card: the fill pattern, or the 64-byte stream background.
constexpr std::initializer_list<CardSpan> kFillPatternCards = {{23, 24}, {40, 40}, {68, 68}};
constexpr std::initializer_list<CardSpan> kStreamBackgroundCards = {
    {32, 32}, {38, 38}, {42, 42}, {47, 47}, {49, 50}, {63, 63}, {66, 67}, {69, 76}, {9876, 9876}};
// Cards whose layer-3 control word carries the hub.
constexpr std::initializer_list<CardSpan> kHubControlCards = {{23, 24}, {34, 34}, {43, 44}};
constexpr std::initializer_list<CardSpan> kMacPrefixCards = {{66, 67}, {69, 76}};
constexpr std::initializer_list<CardSpan> kNoFlowControlCards = {{32, 32}, {38, 38}, {9876, 9876}};
constexpr std::initializer_list<CardSpan> kAltTransmitCards = {{42, 42}, {47, 47}, {49, 50},
                                                               {63, 63}, {66, 67}, {69, 76}};

// The receive trigger offsets (bits) of the received protocols, in the order they are taken.
struct TriggerOffset {
    int32_t protocol;
    uint16_t offsetBits;
};
constexpr TriggerOffset kTriggerOffsets[] = {
    {1002, 328}, {1004, 488}, {1003, 392}, {1005, 360}, {1007, 520},
    {1006, 424}, {1015, 488}, {1016, 648}, {1017, 552},
};

constexpr size_t kBackgroundSize = 64;
constexpr uint8_t kPreambleLength = 64;
// The layer-3 control word's bit that the IPv6 address and the MAC prefix follow.
constexpr int32_t kControlMacPrefixBit = 0x08;
// The IPv6 transmit address: MAC, prefix length, address, gateway, flags; the library's record
// is 68 bytes long.
constexpr size_t kIpv6AddressSize = sizeof(Layer3IPv6Address);
constexpr size_t kIpv6PrefixAt = 6;
constexpr size_t kIpv6AddressAt = 7;
constexpr size_t kIpv6GatewayAt = 23;
constexpr size_t kIpv6AddressBytes = 16;
constexpr size_t kIpv6FlagsAt = 40;
constexpr uint8_t kIpv6PrefixFlag = 0x02;
constexpr size_t kMacPrefixSize = 132;
constexpr uint32_t kHubControlMask = ~3U;
constexpr uint32_t kHubControlFactor = 4;

// The MAC configuration the library takes: jumbo flag at 1, then mode, restart and the link's
// auto-negotiation word from 6; it has no frame length or tag protocol field. A 10-gigabit
// card takes the port's deficit idle count from byte 12, among the record's reserved bytes.
constexpr size_t kDeficitIdleCountAt = 12;
static_assert(sizeof(GIGMacConfig) == 42 && offsetof(GIGMacConfig, ucEnableJumboFrame) == 1 &&
              offsetof(GIGMacConfig, ucMode) == 6 &&
              offsetof(GIGMacConfig, uiLinkConfiguration) == 8 &&
              offsetof(GIGMacConfig, ucReserved) < kDeficitIdleCountAt);
static_assert(sizeof(Layer3IPv6Address) == 68 &&
              offsetof(Layer3IPv6Address, IP) == kIpv6AddressAt &&
              offsetof(Layer3IPv6Address, Gateway) == kIpv6GatewayAt);
static_assert(sizeof(Layer3Address) == 44 && offsetof(Layer3Address, iControl) == 24);
static_assert(sizeof(GIGTrigger) == 42 && sizeof(L3StreamBGConfig) == kBackgroundSize);

} // namespace

void CEthernetPort::ConfigureHardware() {
    CTestCore* test = CurrentTest();
    if (IsTenGigabitCard() && FlowOptions().useFlowCoreDeficitIdleCount != 0) {
        mLanPhyRateFlag = FlowOptions().TenGigDeficitIdleCount ? 1 : 0;
    }
    if (mCardType == kUsbCard) {
        SendUsbMode();
    }
    // Only the jumbo flag and a 10-gigabit port's deficit idle count are ours to set: this
    // library's MAC configuration has no longest-frame or tag protocol field, and the bytes
    // where a longer record keeps them are the card's auto-negotiation mode, restart and link
    // word, which stay as the port reset left them.
    GIGMacConfig cm{};
    if (IsTenGigabitCard()) {
        cm.ucReserved[kDeficitIdleCountAt - offsetof(GIGMacConfig, ucReserved)] =
            mLanPhyRateFlag != 0 ? 1 : 0;
    }
    if (test != nullptr && test->AllowsOversizedFrames() &&
        CardIn(kOversizedFrameCards, mCardType)) {
        if (CardIn(kJumboTransmitCards, mCardType)) {
            SendJumboTransmit();
        } else {
            cm.ucEnableJumboFrame = 1;
        }
    }
    if (IsStreamObjectCard()) {
        ChassisCall("HTSetStructure(GIG_STRUC_MAC_CONFIG, 0,0,0, (void*)&cm, "
                    "sizeof(GIGMacConfig), mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(GIG_STRUC_MAC_CONFIG, 0, 0, 0, &cm,
                                              sizeof(GIGMacConfig), mHub, mSlot, mPort);
                    });
    }
    if (test != nullptr && test->ReceiveTriggerOption() != 0 && mRxStreamCount != 0 &&
        IsStreamObjectCard() && !mRxProtocolCodes.empty()) {
        SendReceiveTrigger();
    }
    SendBackgroundPattern();
    SendLayer3Address();
    if (HasIpv6Flow() && mIpv6Enabled && SupportsIpv6()) {
        SendIpv6Address();
    }
    SendFlowControl();
    ConfigureWanPhy();
}

void CEthernetPort::SendUsbMode() {
    if (mUseUsb) {
        ChassisCall("HTSetCommand(L3_USB_MODE_ON, 0, 0, 0, NULL, mHub, mSlot, mPort)", [&] {
            return HTSetCommand(L3_USB_MODE_ON, 0, 0, 0, nullptr, mHub, mSlot, mPort);
        });
    } else {
        ChassisCall("HTSetCommand(L3_USB_MODE_OFF, 0, 0, 0, NULL, mHub, mSlot, mPort)", [&] {
            return HTSetCommand(L3_USB_MODE_OFF, 0, 0, 0, nullptr, mHub, mSlot, mPort);
        });
    }
}

void CEthernetPort::SendJumboTransmit() {
    ETHTransmit ts{};
    ts.ucJumboFrameEnable = 1;
    ChassisCall("HTSetStructure(ETH_TRANSMIT, 0,0,0, (void*)&ts, sizeof(ETHTransmit), mHub, "
                "mSlot, mPort)",
                [&] {
                    return HTSetStructure(ETH_TRANSMIT, 0, 0, 0, &ts, sizeof(ETHTransmit), mHub,
                                          mSlot, mPort);
                });
}

void CEthernetPort::SendReceiveTrigger() {
    GIGTrigger trigger{};
    trigger.ucTrigger1Range = 1;
    trigger.ucTriggerMode = 1;
    std::copy(kReceiveTriggerPattern.begin(), kReceiveTriggerPattern.end(), trigger.ucTrigger1Data);
    int taken = 0;
    for (const TriggerOffset& row : kTriggerOffsets) {
        if (taken == 2) {
            break;
        }
        if (mRxProtocolCodes.count(row.protocol) == 0) {
            continue;
        }
        (taken == 0 ? trigger.uiTrigger1Offset : trigger.uiTrigger2Offset) = row.offsetBits;
        ++taken;
    }
    ChassisCall("HTSetStructure(GIG_STRUC_TRIGGER, 0,0,0, (void*)&trigger, sizeof(GIGTrigger), "
                "mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(GIG_STRUC_TRIGGER, 0, 0, 0, &trigger, sizeof(GIGTrigger),
                                          mHub, mSlot, mPort);
                });
}

void CEthernetPort::SendBackgroundPattern() {
    if (mBackgroundPattern.IsRandom()) {
        return;
    }
    const uint8_t* pattern = mBackgroundPattern.Bytes();
    const uint32_t size = mBackgroundPattern.Size();
    if (CardIn(kFillPatternCards, mCardType)) {
        ChassisCall("HTSetStructure(ETH_FILL_PATTERN, 0, 0, 0, (void*)pucPattern, uiSize, mHub, "
                    "mSlot, mPort)",
                    [&] {
                        return HTSetStructure(ETH_FILL_PATTERN, 0, 0, 0,
                                              const_cast<uint8_t*>(pattern),
                                              static_cast<int32_t>(size), mHub, mSlot, mPort);
                    });
        return;
    }
    if (!CardIn(kStreamBackgroundCards, mCardType)) {
        RaiseFlowError("Setting background/payload pattern is not supported at Port " + mName,
                       kSeverityError, kErrorConfiguration, true);
        return;
    }
    L3StreamBGConfig background{};
    const bool allZero =
        size <= 2 && std::all_of(pattern, pattern + size, [](uint8_t b) { return b == 0; });
    if (!allZero && size > 0) {
        for (size_t i = 0; i < kBackgroundSize; ++i) {
            background.ucPattern[i] = pattern[i % size];
        }
    }
    ChassisCall("HTSetStructure(L3_WRITE_STREAM_BG, 0, 0, 0, (void*)pcTmpArray, "
                "sizeof(L3StreamBGConfig), mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(L3_WRITE_STREAM_BG, 0, 0, 0, &background,
                                          sizeof(L3StreamBGConfig), mHub, mSlot, mPort);
                });
}

void CEthernetPort::SendLayer3Address() {
    Layer3Address addr{};
    std::memcpy(addr.szMACAddress, mMac.data(), sizeof addr.szMACAddress);
    std::memcpy(addr.IP, mIpAddress.data(), sizeof addr.IP);
    if (!AllFlowsIpv6()) {
        if (const FlowIPv4NetworkEntry* network = OwnIpv4Network()) {
            std::memcpy(addr.Netmask, network->mask, sizeof addr.Netmask);
            std::memcpy(addr.Gateway, network->gateway, sizeof addr.Gateway);
        } else {
            RaiseFlowError("IPv4 address of Port " + AddressText() +
                               " does not belong to network defined for this port",
                           kSeverityError, kErrorConfiguration, true);
        }
    }
    const int32_t control = Layer3ControlWord();
    if (CardIn(kHubControlCards, mCardType)) {
        addr.iControl = static_cast<int32_t>((mHub & kHubControlMask) * kHubControlFactor);
    } else {
        addr.iControl = control > 0 ? control : 0;
    }
    if (CardIn(kMacPrefixCards, mCardType) && control > 0 &&
        (control & kControlMacPrefixBit) != 0) {
        std::array<uint8_t, kMacPrefixSize> prefix{};
        prefix[1] = mMac[0];
        prefix[2] = mMac[1];
        HTSetStructure(BK_MAC_PREFIX_CONFIG, 0, 0, 0, prefix.data(), kMacPrefixSize, mHub, mSlot,
                       mPort);
    }
    ChassisCall("HTLayer3SetAddress(&addr, mHub, mSlot, mPort)",
                [&] { return HTLayer3SetAddress(&addr, mHub, mSlot, mPort); });
}

void CEthernetPort::SendIpv6Address() {
    std::array<uint8_t, kIpv6AddressSize> addr_ipv6{};
    std::memcpy(addr_ipv6.data(), mMac.data(), mMac.size());
    if (!mIpv6Networks.empty()) {
        const FlowIPv6NetworkEntry& network = *mIpv6Networks.front();
        addr_ipv6[kIpv6PrefixAt] = static_cast<uint8_t>(network.prefixLength);
        if (network.gateway != nullptr) {
            std::memcpy(addr_ipv6.data() + kIpv6GatewayAt, network.gateway,
                        std::min<size_t>(network.addressLength, kIpv6AddressBytes));
        }
    }
    std::memcpy(addr_ipv6.data() + kIpv6AddressAt, mIpv6Address.data(), kIpv6AddressBytes);
    if ((Layer3ControlWord() & kControlMacPrefixBit) != 0) {
        addr_ipv6[kIpv6FlagsAt] |= kIpv6PrefixFlag;
    }
    ChassisCall("HTSetStructure(L3_TX_IPV6_ADDRESS, 0, 0, 0, &addr_ipv6, "
                "sizeof(Layer3IPv6Address), mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(L3_TX_IPV6_ADDRESS, 0, 0, 0, addr_ipv6.data(),
                                          kIpv6AddressSize, mHub, mSlot, mPort);
                });
}

void CEthernetPort::SendFlowControl() {
    if (CardIn(kNoFlowControlCards, mCardType)) {
        return;
    }
    if (CardIn(kAltTransmitCards, mCardType)) {
        GIGAltTransmit m{};
        reinterpret_cast<uint8_t*>(&m)[0] = mFlowControl ? 1 : 0;
        ChassisCall("HTSetStructure(GIG_STRUC_ALT_TX, 0,0,0, (void*)&m, sizeof(GIGAltTransmit), "
                    "mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(GIG_STRUC_ALT_TX, 0, 0, 0, &m, sizeof(GIGAltTransmit),
                                              mHub, mSlot, mPort);
                    });
        return;
    }
    FSTControlAux fstCtl{};
    fstCtl.ucFlowControlPause = mFlowControl ? 1 : 0;
    fstCtl.ucPreambleLen = kPreambleLength;
    ChassisCall("HTSetStructure(FST_CONTROL_AUX, 0,0,0, (void*)&fstCtl, sizeof(FSTControlAux), "
                "mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(FST_CONTROL_AUX, 0, 0, 0, &fstCtl, sizeof(FSTControlAux),
                                          mHub, mSlot, mPort);
                });
}

bool CEthernetPort::HasIpv6Flow() const {
    const auto ipv6 = [](CFlow* flow) { return flow->IsIPv6Flow(); };
    return std::any_of(mTxFlows.begin(), mTxFlows.end(), ipv6) ||
           std::any_of(mRxFlows.begin(), mRxFlows.end(), ipv6);
}

std::string CEthernetPort::AddressText() const {
    return std::to_string(mIpAddress[0]) + "." + std::to_string(mIpAddress[1]) + "." +
           std::to_string(mIpAddress[2]) + "." + std::to_string(mIpAddress[3]);
}

} // namespace RillwayApi
