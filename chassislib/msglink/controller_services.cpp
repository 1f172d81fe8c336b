// Services of the TBX-50 controller beyond ports and structures: its NTP client, its network
// configuration, IP addresses and forwarding for card ports, and a card's debug console.
#include "base/byte_order.h"
#include "base/result_codes.h"
#include "msglink/message_link_port.h"
#include "msglink/ntp_status_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qvtbx {
namespace {

constexpr uint16_t kNtpRequest = 0x860C;
constexpr uint16_t kNtpEnterMode = 0x8831;
constexpr uint16_t kNtpExitMode = 0x8832;
constexpr uint16_t kSaveConfiguration = 0x880F;
constexpr uint16_t kWriteIpTable = 0x8824;
constexpr uint16_t kReadIpTable = 0x8825;
constexpr uint16_t kCardSetIp = 0x6020;
constexpr uint16_t kCardGetIp = 0x6021;
constexpr uint16_t kDebugConsole = 0x0A09;

// The text the controller expects before it enters NTP mode.
constexpr char kNtpGuardText[8] = {'N', 'T', 'P', '-', 'M', 'O', 'D', 'E'};

constexpr uint16_t kNtpGetClientMode = 16, kNtpClientStatus = 18, kNtpGetFom = 19,
                   kNtpGetPeerList = 36, kNtpPeerStatus = 37;
constexpr int32_t kStatusTextSize = 32768;
constexpr int32_t kIpTableReplySize = 1160;
constexpr int32_t kConsoleReplySize = 5120;

// One IP entry of the controller's table and of a card.
struct IpEntry {
    uint8_t mac[6];
    uint8_t reserved[2];
    uint8_t address[4];
    uint8_t netmask[4];
    uint8_t gateway[4];
    uint8_t zero[4];
    uint16_t slot;
    uint16_t enable;
    uint16_t zero2;
    uint16_t flag;
    uint16_t zero3;
    uint8_t one;
    uint8_t last;
};
static_assert(sizeof(IpEntry) == 36);
static_assert(offsetof(IpEntry, slot) == 24 && offsetof(IpEntry, one) == 34);

constexpr int32_t kIpTableSize = 4 + static_cast<int32_t>(sizeof(IpEntry));

// The one-entry table for the controller: a count byte, three zero bytes, the entry with its five
// 16-bit fields big-endian.
std::array<uint8_t, kIpTableSize> ControllerTable(const IpEntry& entry) {
    std::array<uint8_t, kIpTableSize> table{};
    table[0] = 1;
    std::memcpy(table.data() + 4, &entry, sizeof entry);
    const uint16_t words[] = {entry.slot, entry.enable, entry.zero2, entry.flag, entry.zero3};
    for (size_t i = 0; i < std::size(words); ++i) {
        WriteU16BE(table.data(), 4 + 24 + static_cast<int32_t>(2 * i), words[i]);
    }
    return table;
}

// The four numbers of a dotted address with exactly three dots; false otherwise.
bool ParseDotted(const char* text, uint8_t* address) {
    if (text == nullptr || std::count(text, text + std::strlen(text), '.') != 3) {
        return false;
    }
    unsigned parts[4] = {};
    char tail = 0;
    if (std::sscanf(text, "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) !=
        4) {
        return false;
    }
    for (int32_t i = 0; i < 4; ++i) {
        if (parts[i] > 255) {
            return false;
        }
        address[i] = static_cast<uint8_t>(parts[i]);
    }
    return true;
}

} // namespace

// --- NTP -----------------------------------------------------------------------------------

int32_t MessageLinkPort::NtpSet(uint16_t sub_command, uint32_t value) {
    uint8_t request[8] = {};
    WriteU16BE(request, 0, sub_command);
    WriteU32BE(request, 4, value);
    const int32_t length = sub_command == 35 ? 4 : 8;
    const int32_t result =
        ControllerFunction(kNtpRequest, kRouteController, 0, 0, 0, request, length, nullptr, 0);
    return result < 0 ? result : 0;
}

namespace {

// Asks the controller's NTP client by sub-command: the reply's length, -28 when it is shorter
// than `least`.
int32_t NtpQuery(MessageLinkPort& link, uint16_t sub_command, uint8_t* reply, int32_t size,
                 int32_t least) {
    uint8_t request[4] = {};
    WriteU16BE(request, 0, sub_command);
    const int32_t result = link.ControllerFunction(kNtpRequest, kRouteController, 0, 0, 0, request,
                                                   sizeof request, reply, size);
    return result >= 0 && result < least ? rc::kCommandResponse : result;
}

} // namespace

int32_t MessageLinkPort::NtpGetClientMode(int32_t* mode) {
    if (mode == nullptr) {
        return rc::kBadArgument;
    }
    uint8_t reply[8] = {};
    const int32_t result = NtpQuery(*this, kNtpGetClientMode, reply, sizeof reply, 8);
    if (result < 0) {
        return result;
    }
    *mode = static_cast<int32_t>(ReadU32BE(reply, 4));
    return 4;
}

int32_t MessageLinkPort::NtpGetFom(uint32_t* figures) {
    if (figures == nullptr) {
        return rc::kBadArgument;
    }
    uint8_t reply[24] = {};
    const int32_t result = NtpQuery(*this, kNtpGetFom, reply, sizeof reply, 24);
    if (result < 0) {
        return result;
    }
    for (int32_t i = 0; i < 5; ++i) {
        figures[i] = ReadU32BE(reply, 4 + 4 * i);
    }
    return 24;
}

int32_t MessageLinkPort::NtpGetPeerList(void* list) {
    if (list == nullptr) {
        return rc::kBadArgument;
    }
    uint8_t reply[28] = {};
    const int32_t result = NtpQuery(*this, kNtpGetPeerList, reply, sizeof reply, 8);
    if (result < 0) {
        return result;
    }
    const uint32_t count = std::min<uint32_t>(ReadU32BE(reply, 4), 5);
    auto* out = static_cast<uint8_t*>(list);
    std::memset(out, 0, 24);
    std::memcpy(out, &count, 4);
    const int32_t addresses = std::min<int32_t>(static_cast<int32_t>(count), (result - 8) / 4);
    std::memcpy(out + 4, reply + 8, static_cast<size_t>(std::max(addresses, 0) * 4));
    return static_cast<int32_t>(count) * 4 + 4;
}

int32_t MessageLinkPort::NtpStatus(const uint8_t* peer, void* records, int32_t count) {
    const bool peer_status = peer != nullptr;
    uint8_t request[8] = {};
    WriteU16BE(request, 0, peer_status ? kNtpPeerStatus : kNtpClientStatus);
    if (peer_status) {
        std::memcpy(request + 4, peer, 4);
    }
    std::vector<char> reply;
    try {
        reply.resize(kStatusTextSize + 8);
    } catch (const std::bad_alloc&) {
        return rc::kNoMemory;
    }
    const int32_t result =
        ControllerFunction(kNtpRequest, kRouteController, 0, 0, 0, request, peer_status ? 8 : 4,
                           reply.data(), static_cast<int32_t>(reply.size()));
    if (result < 0) {
        return result;
    }
    const int32_t text_start = peer_status ? 8 : 4;
    const int32_t length = std::min(result, static_cast<int32_t>(reply.size())) - text_start;
    if (length <= 0) {
        return rc::kBadArgument;
    }
    return ParseNtpStatusText(reply.data() + text_start, length, records, count);
}

int32_t MessageLinkPort::NtpEnterMode() {
    return ControllerFunction(kNtpEnterMode, kRouteController, 0, 0, 0, kNtpGuardText,
                              sizeof kNtpGuardText, nullptr, 0);
}

int32_t MessageLinkPort::NtpExitMode() {
    return ControllerFunction(kNtpExitMode, kRouteController, 0, 0, 0, nullptr, 0, nullptr, 0);
}

int32_t MessageLinkPort::SaveControllerConfiguration() {
    return ControllerFunction(kSaveConfiguration, kRouteController, 0, 0, 0, nullptr, 0, nullptr,
                              0);
}

int32_t MessageLinkPort::SetControllerAddress(uint16_t code, const uint8_t* address) {
    if (address == nullptr) {
        return rc::kBadArgument;
    }
    return ControllerFunction(code, kRouteController, 0, 0, 0, address, 4, nullptr, 0);
}

// --- IP set-up -----------------------------------------------------------------------------

int32_t MessageLinkPort::IPForwardLinkByAddress(const char* address, int32_t hub, int32_t slot,
                                                int32_t port) {
    IpEntry entry{};
    if (!ParseDotted(address, entry.address)) {
        return rc::kNoLink;
    }
    HostRecord controller{};
    int32_t result =
        Exchange(tbx50::kReadControllerData, nullptr, 0, controller.data(), kHostRecordSize);
    if (result < 0) {
        return result;
    }
    std::memcpy(entry.mac, controller.data() + host::kMacAddress, sizeof entry.mac);
    const uint8_t netmask[4] = {255, 255, 0, 0};
    std::memcpy(entry.netmask, netmask, 4);
    const uint8_t gateway[4] = {entry.address[0], entry.address[1], 0, 1};
    std::memcpy(entry.gateway, gateway, 4);
    entry.slot = static_cast<uint16_t>(slot);
    entry.enable = 1;
    entry.one = 1;
    const auto table = ControllerTable(entry);
    result = ControllerFunction(kWriteIpTable, kRouteController, hub, slot, 0, table.data(),
                                kIpTableSize, nullptr, 0);
    if (result < 0) {
        return result;
    }
    return ControllerFunction(kCardSetIp, kRouteCard, hub, slot, port, &entry, sizeof entry,
                              nullptr, 0);
}

int32_t MessageLinkPort::IPForwardLink(const uint8_t* record, int32_t hub, int32_t slot) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    HostRecord controller{};
    int32_t result =
        Exchange(tbx50::kReadControllerData, nullptr, 0, controller.data(), kHostRecordSize);
    if (result < 0) {
        return result;
    }
    std::vector<uint8_t> table(kIpTableReplySize);
    result = ControllerFunction(kReadIpTable, kRouteController, hub, slot, 0, nullptr, 0,
                                table.data(), kIpTableReplySize);
    if (result < 0) {
        return result;
    }
    IpEntry entry{};
    std::memcpy(entry.mac, controller.data() + host::kMacAddress, sizeof entry.mac);
    std::memcpy(entry.address, record, 4);
    std::memcpy(entry.netmask, record + 4, 4);
    std::memcpy(entry.gateway, record + 8, 4);
    entry.slot = static_cast<uint16_t>(slot);
    entry.enable = 1;
    entry.flag = 1;
    entry.one = 1;
    const auto controller_table = ControllerTable(entry);
    result = ControllerFunction(kWriteIpTable, kRouteController, hub, slot, 0,
                                controller_table.data(), kIpTableSize, nullptr, 0);
    if (result < 0) {
        return result;
    }
    entry.flag = 0;
    return ControllerFunction(kCardSetIp, kRouteCard, hub, slot, 0, &entry, sizeof entry, nullptr,
                              0);
}

int32_t MessageLinkPort::IPForwardUnLink(int32_t hub, int32_t slot) {
    std::vector<uint8_t> table(kIpTableReplySize);
    int32_t result = ControllerFunction(kReadIpTable, kRouteController, hub, slot, 0, nullptr, 0,
                                        table.data(), kIpTableReplySize);
    if (result < 0) {
        return result;
    }
    IpEntry entry{};
    result =
        ControllerFunction(kCardGetIp, kRouteCard, hub, slot, 0, nullptr, 0, &entry, sizeof entry);
    if (result < 0) {
        return result;
    }
    entry.slot = static_cast<uint16_t>(slot);
    entry.enable = 0xFFFF;
    entry.one = 0;
    const auto controller_table = ControllerTable(entry);
    result = ControllerFunction(kWriteIpTable, kRouteController, hub, slot, 0,
                                controller_table.data(), kIpTableSize, nullptr, 0);
    if (result < 0) {
        return result;
    }
    return ControllerFunction(kCardSetIp, kRouteCard, hub, slot, 0, &entry, sizeof entry, nullptr,
                              0);
}

// --- Debug console ---------------------------------------------------------------------------

int32_t MessageLinkPort::DebugConsole(const char* text, int32_t hub, int32_t slot, int32_t port) {
    if (text == nullptr) {
        return rc::kBadArgument;
    }
    std::vector<char> reply;
    try {
        reply.resize(kConsoleReplySize);
    } catch (const std::bad_alloc&) {
        return rc::kNoMemory;
    }
    const auto exchange = [&](const void* data, int32_t length) {
        const int32_t got = ControllerFunction(kDebugConsole, kRouteCard, hub, slot, port, data,
                                               length, reply.data(), kConsoleReplySize - 1);
        if (got > 0) {
            std::fwrite(reply.data(), 1, static_cast<size_t>(std::min(got, kConsoleReplySize - 1)),
                        stdout);
        }
        return got;
    };
    const uint8_t escape = 27, carriage_return = 13;
    int32_t result = 0;
    if (debug_console_fresh_) {
        debug_console_fresh_ = false;
        result = exchange(&escape, 1);
        for (int32_t i = 0; i < 5; ++i) {
            result = exchange(nullptr, 0);
        }
        result = exchange(&carriage_return, 1);
    }
    result = exchange(text, static_cast<int32_t>(std::strlen(text)));
    result = exchange(&carriage_return, 1);
    for (int32_t i = 0; i < 5; ++i) {
        result = exchange(nullptr, 0);
    }
    std::fflush(stdout);
    return result;
}

} // namespace qvtbx
