// Who shares and who holds a slot of a TBX-50 chassis: the controller's sharing list of a slot
// and the owner's address from the user data record.
#include "base/byte_order.h"
#include "base/result_codes.h"
#include "link/slot_services.h"
#include "msglink/message_link_port.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstring>

namespace qvtbx {
namespace {

// Reply of the sharing query: the slot, the number of entries, then the 4-byte entries.
constexpr int32_t kSharingReplySize = 30;
constexpr int32_t kSharingSlot = 0;
constexpr int32_t kSharingCount = 1;
constexpr int32_t kSharingEntries = 2;
constexpr int32_t kUsers = 15;

// The host name of an IPv4 address by reverse look-up, cut to the buffer and terminated;
// empty when the address has no name.
void ReverseLookup(const uint8_t* address, char* name, size_t size) {
    name[0] = '\0';
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    std::memcpy(&peer.sin_addr, address, 4);
    std::array<char, NI_MAXHOST> found{};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&peer), sizeof peer, found.data(),
                    found.size(), nullptr, 0, NI_NAMEREQD) != 0) {
        return;
    }
    found.back() = '\0';
    const size_t length = std::min(std::strlen(found.data()), size - 1);
    std::memcpy(name, found.data(), length);
    name[length] = '\0';
}

} // namespace

int32_t MessageLinkPort::GetSlotSharingInfo(void* info, int32_t hub, int32_t slot, int32_t port) {
    if (info == nullptr) {
        return rc::kBadArgument;
    }
    const uint8_t request[] = {1, static_cast<uint8_t>(slot)};
    std::array<uint8_t, kSharingReplySize> reply{};
    const int32_t result =
        ControllerFunction(tbx50::kSlotSharing, kRouteController, hub, slot, port, request,
                           sizeof request, reply.data(), kSharingReplySize);
    if (result < 0) {
        return result;
    }
    const int32_t count = reply[kSharingCount];
    if (reply[kSharingSlot] != slot || count > kMaxSharingEntries) {
        return rc::kCommandResponse;
    }
    auto* entries = static_cast<uint32_t*>(info);
    for (int32_t i = 0; i < count; ++i) {
        entries[i] = ReadU32BE(reply.data(), kSharingEntries + 4 * i);
    }
    return count;
}

int32_t MessageLinkPort::GetSlotUserInfo(int32_t /*hub*/, int32_t slot, void* info) {
    if (info == nullptr || slot < 0 || slot >= kTbx50Slots) {
        return rc::kBadArgument;
    }
    HostRecord record{};
    const int32_t result =
        Exchange(tbx50::kReadUserData, nullptr, 0, record.data(), kHostRecordSize);
    if (result < 0) {
        return result;
    }
    const uint16_t owners = HostU16(record.data(), host::kOwnerMasks + 2 * slot);
    int32_t user = 0;
    while (user < kUsers && (owners & (1U << user)) == 0) {
        ++user;
    }
    if (user == kUsers) {
        return 0;
    }
    auto* out = static_cast<SlotUserInfo*>(info);
    std::memcpy(out->address, record.data() + host::kUserAddresses + 4 * user, 4);
    out->port = HostU16(record.data(), host::kUserPorts + 2 * user);
    ReverseLookup(out->address, out->host_name, sizeof out->host_name);
    return 0;
}

} // namespace qvtbx
