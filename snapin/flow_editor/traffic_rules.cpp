#include "flow_editor/traffic_rules.h"

#include "core/card_models.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <span>

namespace wickmere::flow_editor {
namespace {

using cards::In;

enum class Proto : uint8_t { Any, Tcp, Udp, Icmp, Other };
enum class Tri : uint8_t { Any, Yes, No };
inline constexpr int32_t kAnyClass = -1;

// One row of the type table: the first row whose conditions all hold gives the type.
struct TypeRow {
    bool ipv6;
    Proto proto;
    int32_t txClass;
    Tri vlan;
    Tri rtp;
    Tri mpls;
    Tri noIcmp;
    int32_t type;
};

constexpr Tri A = Tri::Any;
constexpr Tri Y = Tri::Yes;
constexpr Tri N = Tri::No;
constexpr int32_t kEth = kFlowPortEthernet;
constexpr int32_t kPos = kFlowPortPos;
constexpr int32_t kWan = kFlowPortWan;
constexpr int32_t kAtm = kFlowPortAtm;

// clang-format off
constexpr std::array<TypeRow, 31> kTypeTable = {{
    // IPv6 flows follow the transmit class alone.
    {true,  Proto::Any,   kPos,      A, A, A, A, kFlowPosIPv6},
    {true,  Proto::Any,   kAnyClass, A, A, A, A, kFlowIPv6},
    {false, Proto::Tcp,   kAnyClass, Y, A, A, A, kFlowVlanTcp},
    {false, Proto::Tcp,   kPos,      A, A, A, A, kFlowPosTcp},
    {false, Proto::Tcp,   kWan,      A, A, A, A, kFlowWanIp},
    {false, Proto::Tcp,   kAtm,      A, A, A, A, kFlowAtmTcp},
    {false, Proto::Tcp,   kAnyClass, A, A, A, A, kFlowTcp},
    {false, Proto::Udp,   kAnyClass, Y, Y, A, A, kFlowVlanRtp},
    {false, Proto::Udp,   kAnyClass, Y, A, A, A, kFlowVlanUdp},
    {false, Proto::Udp,   kPos,      A, A, Y, A, kFlowPosMplsUdp},
    {false, Proto::Udp,   kPos,      A, A, A, A, kFlowPosUdp},
    {false, Proto::Udp,   kWan,      A, A, A, A, kFlowWanUdp},
    {false, Proto::Udp,   kAtm,      A, A, A, A, kFlowAtmUdp},
    {false, Proto::Udp,   kAnyClass, A, Y, A, A, kFlowRtp},
    {false, Proto::Udp,   kAnyClass, A, A, Y, A, kFlowMplsUdp},
    {false, Proto::Udp,   kAnyClass, A, A, A, A, kFlowUdp},
    {false, Proto::Icmp,  kPos,      A, A, A, Y, kFlowPosIp},
    {false, Proto::Icmp,  kPos,      A, A, A, A, kFlowPosIcmp},
    {false, Proto::Icmp,  kAtm,      A, A, A, Y, kFlowAtmIp},
    {false, Proto::Icmp,  kAtm,      A, A, A, A, kFlowAtmIcmp},
    {false, Proto::Icmp,  kWan,      A, A, A, A, kFlowWanIp},
    {false, Proto::Icmp,  kAnyClass, Y, A, A, Y, kFlowVlanIp},
    {false, Proto::Icmp,  kAnyClass, A, A, A, Y, kFlowIp},
    {false, Proto::Icmp,  kAnyClass, A, A, A, A, kFlowIcmp},
    {false, Proto::Other, kAnyClass, Y, A, A, A, kFlowVlanIp},
    {false, Proto::Other, kPos,      A, A, Y, A, kFlowPosMplsIp},
    {false, Proto::Other, kPos,      A, A, A, A, kFlowPosIp},
    {false, Proto::Other, kWan,      A, A, A, A, kFlowWanIp},
    {false, Proto::Other, kAtm,      A, A, A, A, kFlowAtmIp},
    {false, Proto::Other, kAnyClass, A, A, Y, A, kFlowMplsIp},
    {false, Proto::Other, kAnyClass, A, A, A, A, kFlowIp},
}};
// clang-format on

constexpr Proto ProtoOf(int32_t protocol) {
    switch (protocol) {
    case kProtocolTcp:
        return Proto::Tcp;
    case kProtocolUdp:
        return Proto::Udp;
    case kProtocolIcmp:
        return Proto::Icmp;
    default:
        return Proto::Other;
    }
}

constexpr bool Holds(Tri want, bool value) {
    return want == Tri::Any || (want == Tri::Yes) == value;
}

bool Matches(const TypeRow& row, const TypeChoices& c) {
    return row.ipv6 == c.ipv6Flow &&
           (row.proto == Proto::Any || row.proto == ProtoOf(c.protocol)) &&
           (row.txClass == kAnyClass || row.txClass == c.txClass) &&
           Holds(row.vlan, c.vlanNetwork) && Holds(row.rtp, c.rtp) && Holds(row.mpls, c.mpls) &&
           Holds(row.noIcmp, cards::IsIcmpAsIpCard(c.txModel));
}

constexpr std::array<int32_t, 13> kTcpUdpTypes = {
    kFlowUdp,     kFlowTcp,     kFlowVlanUdp, kFlowVlanTcp, kFlowRtp,
    kFlowVlanRtp, kFlowMplsUdp, kFlowPosUdp,  kFlowPosTcp,  kFlowPosMplsUdp,
    kFlowWanUdp,  kFlowAtmUdp,  kFlowAtmTcp};

struct TaggedTwin {
    int32_t plain;
    int32_t tagged;
};
constexpr std::array<TaggedTwin, 4> kTaggedTwins = {{{kFlowIp, kFlowVlanIp},
                                                     {kFlowUdp, kFlowVlanUdp},
                                                     {kFlowTcp, kFlowVlanTcp},
                                                     {kFlowRtp, kFlowVlanRtp}}};

constexpr int32_t kEthernetCrc = 4;

// The largest frame by transmit class and card models; an empty model set is the class's
// fallback row.
struct MaxLengthRow {
    int32_t portClass;
    std::span<const int32_t> models;
    int32_t jumbo;
    int32_t plain;
    int32_t tagged;
};
constexpr std::array<int32_t, 2> kOldFastModels = {23, 24};
constexpr std::array<int32_t, 3> kOldGigabitModels = {32, 38, 9876};
constexpr std::array<int32_t, 2> kFastVlanModels = {40, 68};
constexpr std::array<int32_t, 15> kGigabitVlanModels = {42, 47, 49, 50, 63, 66, 67, 69,
                                                        70, 71, 72, 73, 74, 75, 76};
constexpr std::array<int32_t, 2> kNewFastModels = {120, 130};
constexpr std::array<MaxLengthRow, 10> kMaxLengths = {{
    {kWan, {}, 8192, 8192, 8192},
    {kPos, cards::kNewPosModels, 16380, 16380, 16380},
    {kPos, {}, 65534, 65534, 65534},
    {kAtm, {}, 32767, 32767, 32767},
    {kEth, kOldFastModels, 1604, 1518, 1518},
    {kEth, kOldGigabitModels, 65536, 1518, 1518},
    {kEth, kFastVlanModels, 16004, 1518, 1522},
    {kEth, kGigabitVlanModels, 16388, 1518, 1522},
    {kEth, kNewFastModels, 16004, 1518, 1518},
    {kEth, {}, 1518, 1518, 1518},
}};

constexpr int32_t kWanStep = 16;

struct CountRow {
    CountEdit edit;
    uint32_t typingMaximum;
    uint32_t cyclicTypingMaximum;
    uint32_t minimum;
    const char* name;
};
constexpr uint32_t kCountMaximum = 65535;
constexpr uint32_t kCyclicStutterMaximum = 4095;
constexpr std::array<CountRow, 5> kCountRows = {{
    {CountEdit::Variable, kCountMaximum, kCountMaximum, 2, "Variable count"},
    {CountEdit::SourceVariable, kCountMaximum, kCountMaximum, 2, "SRC variable count"},
    {CountEdit::DestinationVariable, kCountMaximum, kCountMaximum, 2, "DST variable count"},
    {CountEdit::SourceStutter, kCountMaximum, kCyclicStutterMaximum, 1, "SRC stutter count"},
    {CountEdit::DestinationStutter, kCountMaximum, kCyclicStutterMaximum, 1, "DST stutter count"},
}};

const CountRow& RowOf(CountEdit edit) { return kCountRows.at(size_t(edit)); }

std::string Format(const char* format, int32_t a, int32_t b) {
    std::array<char, 256> text{};
    std::snprintf(text.data(), text.size(), format, a, b);
    return text.data();
}

} // namespace

int32_t FlowTypeFromChoices(const TypeChoices& choices) {
    for (const TypeRow& row : kTypeTable) {
        if (Matches(row, choices)) {
            return row.type;
        }
    }
    return kFlowIp;
}

bool IsTcpUdpType(int32_t type, int32_t protocol) {
    if (type == kFlowIPv6 || type == kFlowPosIPv6) {
        return protocol == kProtocolTcp || protocol == kProtocolUdp;
    }
    return In(kTcpUdpTypes, type);
}

int32_t KeepUntaggedType(int32_t currentType, int32_t selectedType, uint16_t txVlanId) {
    if (txVlanId != kFlowNoVlanId) {
        return selectedType;
    }
    for (const TaggedTwin& twin : kTaggedTwins) {
        if (twin.tagged == selectedType && twin.plain == currentType) {
            return currentType;
        }
    }
    return selectedType;
}

int32_t LineCrcSize(int32_t txClass, int32_t posCrcSize, std::optional<int32_t> channelCrcSize) {
    switch (txClass) {
    case kFlowPortPos:
        return posCrcSize;
    case kFlowPortWan:
        return channelCrcSize.value_or(0);
    case kFlowPortAtm:
        return 0;
    default:
        return kEthernetCrc;
    }
}

int32_t MaxFrameLengthFor(int32_t portClass, int32_t model, bool vlan, bool jumbo) {
    for (const MaxLengthRow& row : kMaxLengths) {
        if (row.portClass == portClass && (row.models.empty() || In(row.models, model))) {
            return jumbo ? row.jumbo : (vlan ? row.tagged : row.plain);
        }
    }
    return kNoPortMaxFrameLength;
}

bool FrameLengthPasses(int32_t length, int32_t smallest, int32_t largest) {
    return length == kMarkerFrameLength || (length >= smallest && length <= largest);
}

bool FrameLengthMarked(int32_t length, int32_t smallest, int32_t largest) {
    return length < smallest || length > largest;
}

int32_t TypedFrameLength(int32_t length, int32_t largest) {
    return length > largest ? largest : length;
}

std::optional<LengthReset> CheckFrameLength(int32_t length, int32_t smallest, int32_t largest) {
    if (FrameLengthPasses(length, smallest, largest)) {
        return std::nullopt;
    }
    if (length < smallest) {
        return LengthReset{smallest,
                           Format("Frame size value of %d bytes is less than the allowed minimum "
                                  "of %d bytes (with CRC).\nIt will be reset to minimum.",
                                  length, smallest)};
    }
    return LengthReset{largest, Format("Frame size value of %d bytes is greater than the allowed "
                                       "maximum of %d bytes (with CRC).\nIt will be reset to "
                                       "maximum.",
                                       length, largest)};
}

std::optional<LengthReset> WanFrameLength(int32_t length, int32_t crcSize, int32_t smallest,
                                          int32_t largest) {
    const int32_t payload = length - crcSize;
    const int32_t rest = payload % kWanStep;
    if (rest == 0) {
        return std::nullopt;
    }
    int32_t proposed = payload - rest;
    if (proposed < smallest) {
        proposed += kWanStep;
    }
    if (proposed > largest) {
        proposed -= kWanStep;
    }
    const int32_t withCrc = proposed + crcSize;
    std::array<char, 256> text{};
    std::snprintf(text.data(), text.size(),
                  "WAN Frame Length must be equal to a multiple of 16 bytes, \nplus any CRC "
                  "imposed upon the channel.\nNew Frame Length will be %d bytes ",
                  withCrc);
    return LengthReset{withCrc, text.data()};
}

uint32_t CountTypingMaximum(CountEdit edit, bool cardAllowsCyclic) {
    const CountRow& row = RowOf(edit);
    return cardAllowsCyclic ? row.cyclicTypingMaximum : row.typingMaximum;
}

uint32_t CountMinimum(CountEdit edit) { return RowOf(edit).minimum; }

const char* CountName(CountEdit edit) { return RowOf(edit).name; }

std::optional<CountLimit> LimitCountText(const std::string& text, uint32_t bound, bool maximum,
                                         const char* name) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    if (parsed.ec == std::errc::result_out_of_range) {
        value = UINT64_MAX;
    }
    const bool outside = maximum ? value > bound : value < bound;
    if (!outside) {
        return std::nullopt;
    }
    CountLimit limit{std::to_string(bound), {}};
    if (name != nullptr) {
        std::array<char, 160> message{};
        std::snprintf(message.data(), message.size(),
                      maximum ? "Maximum \"%s\" is %u." : "Minimum \"%s\" is %u.", name, bound);
        limit.message = message.data();
    }
    return limit;
}

} // namespace wickmere::flow_editor
