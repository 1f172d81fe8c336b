// The wait for an Ethernet port's link (or, in USB mode, its USB link), the USB information read
// once the USB link is up, and the learning of the next hop's MAC address for a device under
// test that routes: the card resolves it with ARP from a stream of its own.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "ports/ethernet_port.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

namespace RillwayApi {

namespace {

// Cards whose link state is in the enhanced status word; the others report it through their LEDs.
constexpr int32_t kEnhancedStatusCards[] = {23, 24, 40, 68};
constexpr int32_t kUsbCard = 24;

constexpr uint32_t kLinkUp = 0x200;
constexpr uint32_t kUsbLinkUp = 0x800000;

// One pass reads the status six times, sleeping attempt x 500 ms before each read.
constexpr int32_t kLastAttempt = 5;
constexpr uint32_t kAttemptStepMs = 500;

// The DUT type whose next hop is learnt.
constexpr int32_t kNextHopDutType = 4;

// The learning stream: an IP stream to a placeholder destination that the card's ARP replaces.
constexpr uint8_t kPlaceholderMacByte = 0x02;
constexpr uint8_t kProtocolIp = 2;
constexpr uint16_t kLearningFrameLength = 80;
constexpr uint8_t kLearningTtl = 10;
constexpr uint32_t kLearningFrameRate = 100;
constexpr uint32_t kLearningTxMode = 3;
constexpr uint32_t kLearningStartOffset = 10;
constexpr uint32_t kLearningStream = 1;
constexpr uint32_t kLearningPollMs = 200;
// A device that never answers is asked about after 10 s of polling.
constexpr int32_t kLearningPollsBeforeQuestion = 50;

// Where the stream read back carries the destination MAC address.
constexpr size_t kReadBackDestinationMac = 44;
static_assert(sizeof(StreamTarnbox128) == 172);
static_assert(offsetof(StreamIP, DestinationMAC) == 44 && offsetof(StreamIP, Gateway) == 72);

} // namespace

uint32_t CEthernetPort::ReadLinkStatus() {
    if (std::find(std::begin(kEnhancedStatusCards), std::end(kEnhancedStatusCards), mCardType) !=
        std::end(kEnhancedStatusCards)) {
        uint32_t status = 0;
        ChassisCall("HTGetEnhancedStatus(&status, mHub, mSlot, mPort)",
                    [&] { return HTGetEnhancedStatus(&status, mHub, mSlot, mPort); });
        return status;
    }
    const int32_t status = ChassisCall("status=HTGetLEDs(mHub, mSlot, mPort)",
                                       [&] { return HTGetLEDs(mHub, mSlot, mPort); });
    return status < 0 ? 0 : static_cast<uint32_t>(status);
}

void CEthernetPort::WaitForLink() {
    const bool usb = mCardType == kUsbCard && mUseUsb;
    int32_t attempt = 0;
    for (;;) {
        if (attempt != 0) {
            SleepMs(static_cast<uint32_t>(attempt) * kAttemptStepMs);
        }
        const uint32_t status = ReadLinkStatus();
        if (usb && (status & kUsbLinkUp) != 0) {
            HandUsbInfoToFlows();
            break;
        }
        if (!usb && (status & kLinkUp) != 0) {
            break;
        }
        if (attempt < kLastAttempt) {
            ++attempt;
            continue;
        }
        const int32_t answer = RaiseFlowError(
            std::string(usb ? "USB link is not up for Port " : "Link is not up for Port ") + mName +
                "\nCheck the status again?",
            kSeverityWarning, kErrorWarning, true);
        if (answer != kAnswerRetry) {
            break;
        }
        attempt = 0;
    }
    if (mDutType == kNextHopDutType) {
        LearnNextHopMac();
    }
}

void CEthernetPort::HandUsbInfoToFlows() {
    USBInfo tmpUsbInfo{};
    ChassisCall("HTGetStructure(L3_USB_GET_USB_INFO, 0, 0, 0, &tmpUsbInfo, sizeof(USBInfo), "
                "mHub, mSlot, mPort)",
                [&] {
                    return HTGetStructure(L3_USB_GET_USB_INFO, 0, 0, 0, &tmpUsbInfo,
                                          sizeof(USBInfo), mHub, mSlot, mPort);
                });
    for (CFlow* flow : mTxFlows) {
        flow->TakeUsbInfo(tmpUsbInfo);
    }
}

// The network of the port that contains its IPv4 address; null when there is none.
const FlowIPv4NetworkEntry* CEthernetPort::OwnIpv4Network() const {
    for (const FlowIPv4NetworkEntry* entry : mNetworks) {
        bool inside = true;
        for (size_t i = 0; i < mIpAddress.size(); ++i) {
            inside =
                inside && (mIpAddress[i] & entry->mask[i]) == (entry->network[i] & entry->mask[i]);
        }
        if (inside) {
            return entry;
        }
    }
    return nullptr;
}

void CEthernetPort::LearnNextHopMac() {
    StreamIP s{};
    s.ucActive = 1;
    s.ucProtocolType = kProtocolIp;
    s.uiFrameLength = kLearningFrameLength;
    std::memset(s.DestinationMAC, kPlaceholderMacByte, sizeof s.DestinationMAC);
    std::memcpy(s.SourceMAC, mMac.data(), sizeof s.SourceMAC);
    s.TimeToLive = kLearningTtl;
    std::memcpy(s.SourceIP, mIpAddress.data(), sizeof s.SourceIP);
    if (const FlowIPv4NetworkEntry* network = OwnIpv4Network()) {
        std::memcpy(s.DestinationIP, network->gateway, sizeof s.DestinationIP);
        std::memcpy(s.Netmask, network->mask, sizeof s.Netmask);
        std::memcpy(s.Gateway, network->gateway, sizeof s.Gateway);
    }
    ChassisCall("HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, (void*)&s, sizeof(StreamIP), "
                "p.Hub(), p.Slot(), p.Port())",
                [&] {
                    return HTSetStructure(L3_DEFINE_IP_STREAM, kLearningStream, 0, 0, &s,
                                          sizeof(StreamIP), mHub, mSlot, mPort);
                });
    L3StreamExtension extension{};
    extension.ulFrameRate = kLearningFrameRate;
    extension.ulTxMode = kLearningTxMode;
    extension.ulStartOffset = kLearningStartOffset;
    ChassisCall("HTSetStructure(L3_DEFINE_STREAM_EXTENSION, 1, 0, 0, &extension, "
                "sizeof(L3StreamExtension), p.Hub(), p.Slot(), p.Port())",
                [&] {
                    return HTSetStructure(L3_DEFINE_STREAM_EXTENSION, kLearningStream, 0, 0,
                                          &extension, sizeof(L3StreamExtension), mHub, mSlot,
                                          mPort);
                });
    SleepMs(kLearningPollMs);
    ChassisCall("HTSetCommand(L3_START_ARPS, 0, 0, 0, NULL, p.Hub(), p.Slot(), p.Port())",
                [&] { return HTSetCommand(L3_START_ARPS, 0, 0, 0, nullptr, mHub, mSlot, mPort); });
    int32_t polls = 0;
    for (;;) {
        SleepMs(kLearningPollMs);
        std::array<uint8_t, sizeof(StreamTarnbox128)> st{};
        ChassisCall("HTGetStructure(L3_STREAM_128_INFO, 1, 0, 0, &st, sizeof(StreamTarnbox128), "
                    "p.Hub(), p.Slot(), p.Port())",
                    [&] {
                        return HTGetStructure(L3_STREAM_128_INFO, kLearningStream, 0, 0, st.data(),
                                              sizeof(StreamTarnbox128), mHub, mSlot, mPort);
                    });
        const auto mac = st.begin() + kReadBackDestinationMac;
        if (std::any_of(mac, mac + 6, [](uint8_t b) { return b != kPlaceholderMacByte; })) {
            std::copy(mac, mac + 6, mNextHopMac.begin());
            return;
        }
        if (++polls < kLearningPollsBeforeQuestion) {
            continue;
        }
        const int32_t answer =
            RaiseFlowError("Next hop MAC address cannot be learned for Port " + mName,
                           kSeverityWarning, kErrorWarning, true);
        if (answer != kAnswerRetry) {
            mNextHopMac.fill(0);
            return;
        }
        polls = 0;
    }
}

} // namespace RillwayApi
