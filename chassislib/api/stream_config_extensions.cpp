#include "api/stream_config_extensions.h"

#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/igmp_ipv6_structs.h"

#include <algorithm>
#include <cstring>

namespace qvtbx::stream_config {
namespace {

// Where the caller's records keep their fields.
namespace options {
constexpr size_t kNext = 0, kLength = 1, kDataLength = 2, kData = 3;
}
namespace routing {
constexpr size_t kNext = 0, kLength = 1, kSegmentsLeft = 2, kCount = 3, kAddresses = 4;
constexpr size_t kMostAddresses = 20;
} // namespace routing
namespace fragment {
constexpr size_t kNext = 0, kOffset = 2, kMoreFlag = 4, kIdentification = 8;
}
namespace authentication {
constexpr size_t kNext = 0, kLength = 1, kSpi = 4, kSequence = 8, kDataLength = 12, kData = 13;
}
namespace esp {
constexpr size_t kNext = 0, kSpi = 4, kSequence = 8, kPayloadLength = 12, kPayload = 13,
                 kPaddingLength = 268, kPadding = 269, kAuthenticationLength = 524,
                 kAuthentication = 525;
} // namespace esp
constexpr size_t kBlockBytes = 255;

template <typename T> T Host(const std::vector<uint8_t>& bytes, size_t at) {
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

template <typename Typed> ExtensionSend Send(int32_t iType, const Typed& typed) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&typed);
    return {iType, std::vector<uint8_t>(bytes, bytes + sizeof typed)};
}

// A byte block of the record: its count and at most the room of both sides.
template <size_t N>
void CopyBlock(uint8_t& count, uint8_t (&to)[N], const std::vector<uint8_t>& bytes, size_t length,
               size_t data) {
    count = bytes[length];
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(data),
                std::min<size_t>({count, N, kBlockBytes}), to);
}

template <typename Typed> ExtensionSend Options(int32_t iType, const std::vector<uint8_t>& bytes) {
    Typed typed{};
    typed.ucNextHeader = bytes[options::kNext];
    typed.ucHeaderExtensionLength = bytes[options::kLength];
    CopyBlock(typed.ucOptionDataLength, typed.ucOptionData, bytes, options::kDataLength,
              options::kData);
    return Send(iType, typed);
}

ExtensionSend Routing(const std::vector<uint8_t>& bytes) {
    BKIPv6ExtRouting typed{};
    typed.ucNextHeader = bytes[routing::kNext];
    typed.ucHeaderExtensionLength = bytes[routing::kLength];
    typed.ucSegmentsLeft = bytes[routing::kSegmentsLeft];
    typed.ucNumAddress = std::min<uint8_t>(bytes[routing::kCount], routing::kMostAddresses);
    std::memcpy(typed.IPAddress, bytes.data() + routing::kAddresses, sizeof typed.IPAddress);
    return Send(BK_MOD_IPV6_EXT_ROUTING, typed);
}

ExtensionSend Fragment(const std::vector<uint8_t>& bytes) {
    BKIPv6ExtFragment typed{};
    typed.ucNextHeader = bytes[fragment::kNext];
    typed.uiFragmentOffset = Host<uint16_t>(bytes, fragment::kOffset);
    typed.ucMFlag = bytes[fragment::kMoreFlag];
    typed.ulIdentification = Host<uint32_t>(bytes, fragment::kIdentification);
    return Send(BK_MOD_IPV6_EXT_FRAGMENT, typed);
}

ExtensionSend Authentication(const std::vector<uint8_t>& bytes) {
    BKIPv6ExtAuthentication typed{};
    typed.ucNextHeader = bytes[authentication::kNext];
    typed.ucHeaderExtensionLength = bytes[authentication::kLength];
    typed.ulSPI = Host<uint32_t>(bytes, authentication::kSpi);
    typed.ulSeqNumber = Host<uint32_t>(bytes, authentication::kSequence);
    CopyBlock(typed.ucAuthenticationDataLength, typed.ucAuthenticationData, bytes,
              authentication::kDataLength, authentication::kData);
    return Send(BK_MOD_IPV6_EXT_AUTHENTICATION, typed);
}

ExtensionSend Esp(const std::vector<uint8_t>& bytes) {
    BKIPv6ExtESP typed{};
    typed.ucNextHeader = bytes[esp::kNext];
    typed.ulSPI = Host<uint32_t>(bytes, esp::kSpi);
    typed.ulSeqNumber = Host<uint32_t>(bytes, esp::kSequence);
    CopyBlock(typed.ucPayloadDataLength, typed.ucPayloadData, bytes, esp::kPayloadLength,
              esp::kPayload);
    CopyBlock(typed.ucPaddingLength, typed.ucPadding, bytes, esp::kPaddingLength, esp::kPadding);
    CopyBlock(typed.ucAuthenticationDataLength, typed.ucAuthenticationData, bytes,
              esp::kAuthenticationLength, esp::kAuthentication);
    return Send(BK_MOD_IPV6_EXT_ESP, typed);
}

} // namespace

std::optional<ExtensionSend> ExtensionOf(const ObjectHeader& header) {
    if (!IsExtensionKind(header.kind) ||
        header.bytes.size() != static_cast<size_t>(BKStreamHeaderSize(header.kind))) {
        return std::nullopt;
    }
    switch (header.kind) {
    case BK_HEADER_IPV6_HOP_BY_HOP:
        return Options<BKIPv6ExtHopByHop>(BK_MOD_IPV6_EXT_HOP_BY_HOP, header.bytes);
    case BK_HEADER_IPV6_DESTINATION:
        return Options<BKIPv6ExtDestination>(BK_MOD_IPV6_EXT_DESTINATION, header.bytes);
    case BK_HEADER_IPV6_ROUTING:
        return Routing(header.bytes);
    case BK_HEADER_IPV6_FRAGMENT:
        return Fragment(header.bytes);
    case BK_HEADER_IPV6_AUTHENTICATION:
        return Authentication(header.bytes);
    default:
        return Esp(header.bytes);
    }
}

std::vector<ExtensionSend> ExtensionsOf(const ObjectStream& stream) {
    std::vector<ExtensionSend> sends;
    for (const ObjectHeader& header : stream.headers) {
        if (auto send = ExtensionOf(header)) {
            sends.push_back(std::move(*send));
        }
    }
    return sends;
}

} // namespace qvtbx::stream_config
