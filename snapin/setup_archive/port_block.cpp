/*
 * Writes and reads the block of one port in the set-up archive. Writing knows a single layout;
 * reading follows the same order but asks the codec's version at each field, since older layouts
 * lack some fields, store others in another width or hold values that must be read and dropped.
 * Fields are told apart by order and width alone, so one wrong read shifts everything behind it.
 * The card type comes early because the port's class later picks the Ethernet, POS or WAN tail.
 * What an old layout lacks is given a default or derived from the IPv4 data, which therefore has
 * to be read before the IPv6 subnets.
 */
#include "setup_archive/port_block.h"

#include "core/address_text.h"
#include "core/credentials.h"
#include "core/setup.h"
#include "setup_archive/setup_versions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace wickmere {

namespace {

namespace v = setup_versions;

// Old port classes in the card type's place, and the card types they stand for.
struct ClassCard {
    int32_t portClass;
    int32_t cardType;
};
constexpr std::array<ClassCard, 3> kClassCards = {{{2, 36}, {3, 34}, {4, 60}}};
// Stands for every old class outside the table: class 3 becomes card type 34, class 1 becomes 23.
constexpr int32_t kOtherClassCard = 23;

constexpr int32_t kLayer2Switch = 2;
constexpr int32_t kLayer3Switch = 3;
constexpr int32_t kOldResolutionOn = 1;
constexpr const char* kOldPattern = "0000";
// Only "All Ones" ever wrote this pattern, meaning all ones.
constexpr const char* kOldAllOnes = "1111";
constexpr const char* kAllOnes = "FFFF";
// One above 4095, the largest value a 12-bit VLAN id can hold, so it cannot be mistaken for a real
// id.
constexpr int32_t kUntaggedVlan = 4096;
// The flag given to subnets from layouts that stored none.
constexpr uint8_t kDerivedWizard = 1;
constexpr size_t kIpv4Bytes = 4;
constexpr size_t kNeighbourBytes = 6;
constexpr size_t kIpv4CompatiblePrefix = 12;

// POS tail.
constexpr uint8_t kSonet = 0;
constexpr uint8_t kHdlcLabel = 207;
constexpr uint8_t kInternalClock = 0;
constexpr uint16_t kVlanEtherType = 0x8100;
constexpr uint8_t kDefaultCodec = 1;

// The fewest bytes a stored IPv4 subnet (three texts and a VLAN id) or IPv6 subnet (prefix,
// length, VLAN count and flag) takes.
constexpr uint64_t kMinIpv4SubnetBytes = 3 + 4;
constexpr uint64_t kMinIpv6SubnetBytes = 2 + 1 + 2 + 1;
constexpr uint64_t kVlanIdBytes = 2;

// IPv4 addresses are stored as text, while the IPv6 ones go out as raw bytes. ReadIpv4 is the
// counterpart and has to be used wherever this was.
void WriteIpv4(ArchiveCodec& codec, const uint8_t (&address)[4]) {
    Ipv4Bytes bytes{};
    std::copy(std::begin(address), std::end(address), bytes.begin());
    codec.WriteText(ipv4Text(bytes, false));
}

void ReadIpv4(ArchiveCodec& codec, uint8_t (&address)[4]) {
    const Ipv4Bytes bytes = ipv4FromDigits(codec.ReadText());
    std::copy(bytes.begin(), bytes.end(), address);
}

IPv6Bytes Ipv4Compatible(const uint8_t (&address)[4]) {
    IPv6Bytes bytes{};
    std::copy(std::begin(address), std::end(address), bytes.begin() + kIpv4CompatiblePrefix);
    return bytes;
}

// A block written with its length first: at most `size` bytes of it are kept.
void ReadSizedBlock(ArchiveCodec& codec, uint8_t* field, size_t size) {
    const int32_t stored = codec.Read<int32_t>();
    // Tested before the cast to an unsigned type, which would turn -1 into a huge length.
    if (stored < 0) {
        throw ArchiveError("The set-up archive holds a block of negative length.");
    }
    const uint32_t length = codec.CheckCount(uint64_t(stored), UINT32_MAX, 1);
    // The stored length is read in full even when it exceeds the field, so that the next read
    // starts in the right place: of 20 stored bytes for a field of 16, all 20 are consumed and 16
    // kept.
    std::vector<uint8_t> bytes(length);
    codec.ReadBytes(bytes.data(), length);
    // Clearing first leaves zeros behind a block shorter than the field.
    std::memset(field, 0, size);
    // An empty vector may answer a null pointer, which `memcpy` must not get even for zero bytes.
    if (length > 0) {
        std::memcpy(field, bytes.data(), std::min<size_t>(length, size));
    }
}

void WriteSizedBlock(ArchiveCodec& codec, const uint8_t* field, size_t size) {
    codec.Write(int32_t(size));
    codec.WriteBytes(field, size);
}

std::vector<uint16_t> ReadVlanIds(ArchiveCodec& codec, uint32_t count) {
    // The count passes through CheckCount before the vector is sized by it.
    std::vector<uint16_t> ids(codec.CheckCount(count, UINT16_MAX, kVlanIdBytes));
    for (uint16_t& id : ids) {
        id = codec.Read<uint16_t>();
    }
    return ids;
}

// The order here must match the newest branches of ReadIpv4Subnets: gateway, network, mask, number
// of VLAN ids, list flag, ids, address, wizard flag.
void WriteIpv4Subnets(ArchiveCodec& codec, const CPortData& port) {
    codec.Write(int32_t(port.ipv4Networks.size()));
    for (size_t i = 0; i < port.ipv4Networks.size(); ++i) {
        const FlowIPv4NetworkEntry& e = port.ipv4Networks[i];
        WriteIpv4(codec, e.gateway);
        WriteIpv4(codec, e.network);
        WriteIpv4(codec, e.mask);
        const std::vector<uint16_t>& ids = port.ipv4Networks.VlanIds(i);
        codec.Write(uint16_t(ids.size()));
        // Written as exactly 1 or 0, because the reader takes only 1 as set.
        codec.Write(int16_t(e.vlanListPresent != 0 ? 1 : 0));
        for (const uint16_t id : ids) {
            codec.Write(id);
        }
        WriteIpv4(codec, e.address);
        // The flags run parallel to the subnets by index; a subnet beyond the end of the flag list
        // is written with 0.
        codec.Write(uint8_t(i < port.networkFlags.size() ? port.networkFlags[i] : 0));
    }
}

void ReadIpv4Subnets(ArchiveCodec& codec, CPortData& port) {
    const int32_t version = codec.Version();
    // Both lists are emptied together and grow together below, one flag for each subnet, which
    // keeps their indexes in step.
    port.ipv4Networks.Clear();
    port.networkFlags.clear();
    // This layout holds exactly one subnet with no count before it: a gateway and a mask. It is
    // appended with the default VLAN id, and `vlanListPresent` stays 0.
    if (version < v::k0101006) {
        FlowIPv4NetworkEntry e{};
        ReadIpv4(codec, e.gateway);
        ReadIpv4(codec, e.mask);
        std::copy(std::begin(e.gateway), std::end(e.gateway), e.network);
        e.network[kIpv4Bytes - 1] = 0;
        port.ipv4Networks.Append(e, {kDefaultVlanId});
        port.networkFlags.push_back(kDerivedWizard);
        return;
    }
    const int32_t stored = codec.Read<int32_t>();
    // A count of zero or below means no subnets; only a positive one is converted to unsigned and
    // checked.
    const uint32_t count =
        stored <= 0 ? 0 : codec.CheckCount(uint64_t(stored), UINT16_MAX, kMinIpv4SubnetBytes);
    for (uint32_t i = 0; i < count; ++i) {
        FlowIPv4NetworkEntry e{};
        ReadIpv4(codec, e.gateway);
        if (version >= v::k0115004) {
            ReadIpv4(codec, e.network);
        } else {
            std::copy(std::begin(e.gateway), std::end(e.gateway), e.network);
            e.network[kIpv4Bytes - 1] = 0;
        }
        ReadIpv4(codec, e.mask);
        std::vector<uint16_t> ids;
        // Newer layouts hold a list whose flag sits between the count and the ids, so the count is
        // kept until the ids are read. Older ones hold a single 32-bit id: 100 becomes the list
        // {100} with the flag set, 4096 becomes the default id with the flag clear.
        if (version >= v::k0300066) {
            const uint16_t n = codec.Read<uint16_t>();
            e.vlanListPresent = codec.Read<int16_t>() == 1 ? 1 : 0;
            ids = ReadVlanIds(codec, n);
        } else {
            const int32_t id = codec.Read<int32_t>();
            e.vlanListPresent = id == kUntaggedVlan ? 0 : 1;
            ids = {id == kUntaggedVlan ? kDefaultVlanId : uint16_t(id)};
        }
        uint8_t derived = kDerivedWizard;
        // Before this version neither the address nor the flag is present: the address stays zero
        // and the flag keeps its preset value.
        if (version >= v::k0110012) {
            ReadIpv4(codec, e.address);
            derived = codec.Read<uint8_t>();
        }
        port.ipv4Networks.Append(e, std::move(ids));
        port.networkFlags.push_back(derived);
    }
}

// The two 32-bit casts and the order are what ReadEthernetTail expects; a field added here needs a
// version test there.
void WriteEthernetTail(ArchiveCodec& codec, const FlowEthernetPortPart& e) {
    codec.WriteText(macText(e.macAddress));
    codec.Write(int32_t(e.sequenceMode));
    codec.Write(int32_t(e.startStream));
    codec.Write(e.autoNegotiation);
    codec.Write(e.codecType);
    codec.Write(e.vlanTpid);
    codec.Write(e.wanPhySetting);
    codec.Write(e.wanPhyMode);
    codec.Write(e.wanPhyScramble);
    codec.Write(e.wanPhyInterface);
    codec.Write(e.lanPhyRateFlag);
}

// Answers the legacy IPv6 VLAN value when the layout held one.
std::optional<int16_t> ReadEthernetTail(ArchiveCodec& codec, FlowEthernetPortPart& e,
                                        bool voiceEdition) {
    const int32_t version = codec.Version();
    const MacBytes mac = macFromText(codec.ReadText());
    std::copy(mac.begin(), mac.end(), e.macAddress);
    e.sequenceMode = codec.Read<uint32_t>();
    e.startStream = codec.Read<uint32_t>();
    e.autoNegotiation = codec.Read<uint8_t>();
    // The codec byte arrived at different versions in the two editions. ReadPortBlock's
    // `strayByte` covers the ranges in which a byte stood before the tail instead.
    const int32_t codecFrom = voiceEdition ? v::k0130000 : v::k0130014;
    e.codecType = version >= codecFrom ? codec.Read<uint8_t>() : kDefaultCodec;
    std::optional<int16_t> legacyVlan;
    // Only layouts in this range hold the value. It cannot be used yet, because the IPv6 subnets
    // come later in the block, so it is handed back for ReadIpv6Subnets.
    if (version >= v::k0200017 && version < v::k0350002) {
        legacyVlan = codec.Read<int16_t>();
    }
    // Layouts without the field get 0x8100, the usual 802.1Q tag type.
    e.vlanTpid = version >= v::k0400062 ? codec.Read<uint16_t>() : kVlanEtherType;
    // For older layouts these fields are not touched and keep what the new port record holds.
    if (version >= v::k0450011) {
        e.wanPhySetting = codec.Read<int32_t>();
        e.wanPhyMode = codec.Read<uint8_t>();
        e.wanPhyScramble = codec.Read<uint8_t>();
        e.wanPhyInterface = codec.Read<uint8_t>();
    }
    if (version >= v::k0470000) {
        e.lanPhyRateFlag = codec.Read<uint8_t>() != 0 ? 1 : 0;
    }
    return legacyVlan;
}

// The PPP option word of the block, kept in the record's spare bytes after the counts.
void PutOptionWord(FlowPppSettings& ppp, uint16_t word) {
    // Low byte first, whatever the machine's byte order: 0x1234 is kept as 0x34, 0x12. The two
    // shifts by 4 make one by 8, and OptionWord puts the bytes together the same way.
    ppp.reserved2[0] = uint8_t(word & 0xFF);
    ppp.reserved2[1] = uint8_t(word >> 4 >> 4);
}
uint16_t OptionWord(const FlowPppSettings& ppp) {
    return uint16_t(ppp.reserved2[0] | ppp.reserved2[1] << 4 << 4);
}

// The record is not const because SerializeTextField takes its text fields by modifiable
// reference; ReadPppBlock calls the same function, so the codec decides the direction.
void WritePosTail(ArchiveCodec& codec, FlowPosPortPart& p) {
    codec.Write(int32_t(p.crcSize));
    codec.Write(int32_t(p.encapsulation));
    codec.Write(int32_t(p.scramble));
    codec.Write(p.framingMode);
    codec.Write(p.payloadType);
    codec.Write(p.posMode);
    FlowPppSettings& ppp = p.ppp;
    codec.Write(int16_t(ppp.ownAuthentication));
    codec.Write(int16_t(ppp.peerAuthentication));
    codec.Write(ppp.chapAlgorithm);
    codec.Write(ppp.reserved1);
    codec.Write(ppp.reserved3);
    SerializeTextField(codec, ppp.ownUserName);
    codec.WriteBytes(ppp.ownIpAddress, sizeof ppp.ownIpAddress);
    // Passwords go through the sealed form, not through SerializeTextField like the user names, so
    // ReadPppBlock has to read them with ReadSealedField at the same places.
    WriteSealedField(codec, ppp.ownPassword);
    SerializeTextField(codec, ppp.peerUserName);
    codec.WriteBytes(ppp.peerIpAddress, sizeof ppp.peerIpAddress);
    WriteSealedField(codec, ppp.peerPassword);
    codec.Write(OptionWord(ppp));
    codec.Write(ppp.maxConfigureRequests);
    codec.Write(ppp.maxFailures);
    codec.Write(ppp.maxTerminateRequests);
    codec.Write(ppp.mru);
    codec.Write(ppp.restartTimer);
    codec.Write(int16_t(ppp.negotiateIpAddress));
    codec.Write(int32_t(ppp.magicNumber));
    codec.Write(int32_t(ppp.retryCount));
}

void ReadPppBlock(ArchiveCodec& codec, FlowPppSettings& ppp) {
    const int32_t version = codec.Version();
    ppp.ownAuthentication = codec.Read<uint16_t>();
    ppp.peerAuthentication = codec.Read<uint16_t>();
    ppp.chapAlgorithm = codec.Read<uint8_t>();
    ppp.reserved1 = codec.Read<uint8_t>();
    ppp.reserved3 = codec.Read<uint8_t>();
    SerializeTextField(codec, ppp.ownUserName);
    codec.ReadBytes(ppp.ownIpAddress, sizeof ppp.ownIpAddress);
    ReadSealedField(codec, ppp.ownPassword);
    SerializeTextField(codec, ppp.peerUserName);
    codec.ReadBytes(ppp.peerIpAddress, sizeof ppp.peerIpAddress);
    ReadSealedField(codec, ppp.peerPassword);
    PutOptionWord(ppp, codec.Read<uint16_t>());
    ppp.maxConfigureRequests = codec.Read<uint16_t>();
    ppp.maxFailures = codec.Read<uint16_t>();
    ppp.maxTerminateRequests = codec.Read<uint16_t>();
    ppp.mru = codec.Read<uint16_t>();
    ppp.restartTimer = codec.Read<uint16_t>();
    // Stored in 16 bits but kept in 8, so only the low byte survives.
    ppp.negotiateIpAddress = uint8_t(codec.Read<int16_t>());
    ppp.magicNumber = codec.Read<uint32_t>();
    // The stored width changed from two to four bytes at this version while the record keeps 16
    // bits. Reading the wrong width would misplace all the fields after the tail.
    ppp.retryCount =
        uint16_t(version >= v::k0140000 ? codec.Read<int32_t>() : codec.Read<int16_t>());
}

void ReadPosTail(ArchiveCodec& codec, FlowPortRecord& record) {
    const int32_t version = codec.Version();
    // Such old layouts have no POS tail at all, so nothing is read and the record stays as it was
    // built.
    if (version < v::k0101000) {
        return;
    }
    FlowPosPortPart& p = record.medium.pos;
    p.crcSize = codec.Read<uint32_t>();
    p.encapsulation = codec.Read<uint32_t>();
    p.scramble = codec.Read<uint32_t>();
    // Here the tail ends after one more 32-bit value, which is read and dropped. No PPP block
    // follows, so its settings are filled with initial values and ReadPppBlock must not run.
    if (version < v::k0112001) {
        codec.Read<int32_t>();
        p.framingMode = kSonet;
        p.payloadType = kHdlcLabel;
        p.posMode = kInternalClock;
        Setup::InitPppParameters(p.ppp);
        return;
    }
    // Below k0116000 only k0112002 holds these fields; the other versions in that range go
    // straight to the PPP block and get fixed values.
    if (version >= v::k0116000 || version == v::k0112002) {
        // The framing mode takes two bytes before k0140000 and one byte from then on.
        p.framingMode =
            version >= v::k0140000 ? codec.Read<uint8_t>() : uint8_t(codec.Read<int16_t>());
        p.payloadType = codec.Read<uint8_t>();
        p.posMode = version >= v::k0140001 ? codec.Read<uint8_t>() : kInternalClock;
    } else {
        p.framingMode = kSonet;
        p.payloadType = 0;
        p.posMode = kInternalClock;
    }
    ReadPppBlock(codec, p.ppp);
}

void WriteIpv6Subnets(ArchiveCodec& codec, const CPortData& port) {
    const Ipv6NetworkList& list = port.ipv6Networks;
    codec.Write(int32_t(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& a = list.AddressesOf(i);
        codec.Write(list[i].prefixLength);
        // One length is written for the entry and applies to its three addresses; the reader
        // passes it to each ReadAddress call.
        codec.Write(uint8_t(kIPv6AddressSize));
        codec.WriteBytes(a.routerAddress.data(), kIPv6AddressSize);
        const std::vector<uint16_t>& ids = list.VlanIds(i);
        codec.Write(uint16_t(ids.size()));
        codec.Write(uint8_t(list[i].vlanListPresent != 0 ? 1 : 0));
        for (const uint16_t id : ids) {
            codec.Write(id);
        }
        codec.WriteBytes(a.interfaceAddress.data(), kIPv6AddressSize);
        codec.WriteBytes(a.wizardAddress.data(), kIPv6AddressSize);
    }
}

// An address of `length` bytes: at most 16 of them kept, the rest of the buffer zero.
IPv6Bytes ReadAddress(ArchiveCodec& codec, uint8_t length) {
    // The buffer has room for 255 bytes, the largest length a byte can state, so the read cannot
    // run past it. A length of 20 consumes 20 bytes and keeps the first 16.
    std::array<uint8_t, UINT8_MAX> bytes{};
    codec.ReadBytes(bytes.data(), length);
    IPv6Bytes address{};
    std::copy_n(bytes.begin(), std::min<size_t>(length, kIPv6AddressSize), address.begin());
    return address;
}

// Three ways to fill the list: from the stored subnets, from the port's single address and the old
// VLAN value, or from the IPv4 data. The last two use fields that ReadPortBlock has to set before
// this call.
void ReadIpv6Subnets(ArchiveCodec& codec, CPortData& port, std::optional<int16_t> legacyVlan) {
    const int32_t version = codec.Version();
    FlowPortRecord& r = port.engine;
    Ipv6NetworkList& list = port.ipv6Networks;
    if (version >= v::k0350002) {
        list.Clear();
        const int32_t stored = codec.Read<int32_t>();
        const uint32_t count =
            stored <= 0 ? 0 : codec.CheckCount(uint64_t(stored), UINT16_MAX, kMinIpv6SubnetBytes);
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t prefix = codec.Read<uint16_t>();
            const uint8_t length = codec.Read<uint8_t>();
            Ipv6NetworkList::Addresses a;
            a.routerAddress = ReadAddress(codec, length);
            // The number of ids comes before the flag and the ids after it, as WriteIpv6Subnets
            // lays them out.
            const uint16_t n = codec.Read<uint16_t>();
            const bool vlanOn = codec.Read<uint8_t>() == 1;
            std::vector<uint16_t> ids = ReadVlanIds(codec, n);
            // Without stored port and wizard addresses they stay zero-filled.
            if (length != 0 && version >= v::k0400004) {
                a.interfaceAddress = ReadAddress(codec, length);
                a.wizardAddress = ReadAddress(codec, length);
            }
            list.Append(prefix, a, std::move(ids), vlanOn);
        }
        return;
    }
    IPv6Bytes gateway{};
    std::copy(std::begin(r.ipv6RouterAddress), std::end(r.ipv6RouterAddress), gateway.begin());
    IPv6Bytes address{};
    std::copy(std::begin(r.ipv6Address), std::end(r.ipv6Address), address.begin());
    // A value is present only if an Ethernet tail of the right version was read, so a POS port of
    // the same version goes on to the IPv4 case below.
    if (version >= v::k0200017 && legacyVlan) {
        list.Clear();
        Ipv6NetworkList::Addresses a;
        a.routerAddress = gateway;
        a.interfaceAddress = address;
        // Ids 0 to 4095 count as tagged. With 4096 or a negative value the subnet gets the default
        // id and is marked as untagged.
        const bool tagged = *legacyVlan >= 0 && *legacyVlan < kUntaggedVlan;
        list.Append(kDefaultIPv6Prefix, a, {tagged ? uint16_t(*legacyVlan) : kDefaultVlanId},
                    tagged);
        return;
    }
    // This case changes the first subnet already in the list and never adds one, so an empty list
    // stays empty.
    if (list.empty()) {
        return;
    }
    auto& a = list.AddressesOf(0);
    const bool anyIpv4 = !port.ipv4Networks.empty();
    // Without an IPv4 subnet the router and wizard addresses become zero, while the interface
    // address still comes from the port's own IPv4 address.
    a.routerAddress = anyIpv4 ? Ipv4Compatible(port.ipv4Networks[0].gateway) : IPv6Bytes{};
    a.interfaceAddress = Ipv4Compatible(r.ipAddress);
    a.wizardAddress = anyIpv4 ? Ipv4Compatible(port.ipv4Networks[0].address) : IPv6Bytes{};
}

int32_t CardTypeOfClass(int32_t portClass) {
    for (const ClassCard& c : kClassCards) {
        if (c.portClass == portClass) {
            return c.cardType;
        }
    }
    return kOtherClassCard;
}

} // namespace

// The key and the state come from the caller, not from the port. Every field goes out without a
// version test, in the order in which ReadPortBlock takes the newest layout, so the two must be
// changed together.
void WritePortBlock(ArchiveCodec& codec, CPortData& port, const std::string& key, int32_t state) {
    FlowPortRecord& r = port.engine;
    codec.WriteText(key);
    codec.Write(port.CardModel());
    codec.Write(r.speed);
    codec.Write(r.duplex);
    codec.Write(r.recordWord2);
    codec.Write(r.recordFlag);
    codec.Write(r.usbMode);
    codec.Write(r.dutType);
    codec.Write(r.flowControl);
    codec.Write(r.loadMode);
    codec.WriteText(port.BackgroundPattern());
    codec.Write(r.randomBackground);
    WriteIpv4(codec, r.ipAddress);
    codec.Write(r.mplsSetting2);
    codec.Write(r.rsvpTeEnable);
    WriteIpv4(codec, r.mplsPeerAddress);
    WriteIpv4Subnets(codec, port);
    switch (port.GetPortClass()) {
    case kFlowPortPos:
        WritePosTail(codec, r.medium.pos);
        break;
    // A WAN port has no tail of its own; the common fields follow at once.
    case kFlowPortWan:
        break;
    default:
        WriteEthernetTail(codec, r.medium.ethernet);
        break;
    }
    codec.Write(r.ipv6Enable);
    codec.Write(state);
    // These three blocks carry their length in front, which lets ReadSizedBlock cope with a size
    // other than its own.
    WriteSizedBlock(codec, r.ipv6RouterAddress, kIPv6AddressSize);
    WriteSizedBlock(codec, r.reserved9, kNeighbourBytes);
    WriteSizedBlock(codec, r.ipv6Address, kIPv6AddressSize);
    codec.Write(r.igmpVersion);
    codec.Write(r.recordWord);
    WriteIpv6Subnets(codec, port);
}

// `position` counts from 0 and matters only for layouts that lack the record word. The caller
// receives the new port through the block, and `state` keeps its initial value if the layout has
// none.
LoadedPortBlock ReadPortBlock(ArchiveCodec& codec, int32_t position, bool voiceEdition) {
    const int32_t version = codec.Version();
    LoadedPortBlock block;
    block.key = codec.ReadText();
    // The default card type remains in force for layouts before k0101000, which store no card. If
    // a later read throws, the block's owning pointer frees the port.
    block.port = std::make_unique<CPortData>(kArchiveDefaultCardType);
    CPortData& port = *block.port;
    FlowPortRecord& r = port.engine;
    if (version >= v::k0101000) {
        const int32_t stored = codec.Read<int32_t>();
        // Before k0101006 this place held a port class, so a stored 2 means card type 36; later
        // layouts store the card type itself.
        port.SetCardType(version < v::k0101006 ? CardTypeOfClass(stored) : stored);
    }
    r.speed = codec.Read<int32_t>();
    r.duplex = codec.Read<int32_t>();
    if (version >= v::k0116000) {
        r.recordWord2 = codec.Read<int16_t>();
        r.recordFlag = codec.Read<int32_t>() > 0 ? 1 : 0;
    } else {
        // Older layouts number the ports by their place in the archive, starting at 1: position 0
        // gives 1.
        r.recordWord2 = int16_t(position + 1);
        r.recordFlag = 1;
    }
    if (version >= v::k0115003) {
        r.usbMode = codec.Read<int32_t>() >= 1 ? 1 : 0;
    }
    r.dutType = codec.Read<int32_t>();
    // Up to and including k0101000 the field was an on/off value: 1 becomes layer 2, anything else
    // layer 3.
    if (version <= v::k0101000) {
        r.dutType = r.dutType == kOldResolutionOn ? kLayer2Switch : kLayer3Switch;
    }
    // Values with no place in the record are still read, to bring the codec to the next field. The
    // extra byte exists only from k0100013 on.
    if (version < v::k0101000) {
        codec.Read<int32_t>();
        codec.Read<int32_t>();
        if (version >= v::k0100013) {
            codec.Read<uint8_t>();
        }
    }
    r.flowControl = version >= v::k0100013 ? codec.Read<uint8_t>() : 0;
    r.loadMode = version >= v::k0140001 ? codec.Read<int32_t>() : 0;
    std::string pattern = kOldPattern;
    r.randomBackground = 0;
    if (version >= v::k0120006) {
        pattern = codec.ReadText();
        r.randomBackground = codec.Read<int32_t>();
    }
    // The old "1111" is turned into "FFFF"; a layout without a pattern passes "0000", with the
    // random background off.
    port.SetBackgroundPattern(pattern == kOldAllOnes ? kAllOnes : pattern.c_str());
    if (version < v::k0101000) {
        codec.ReadText();
    }
    ReadIpv4(codec, r.ipAddress);
    if (version >= v::k0140002) {
        r.mplsSetting2 = codec.Read<int32_t>();
        r.rsvpTeEnable = codec.Read<int32_t>();
        ReadIpv4(codec, r.mplsPeerAddress);
    }
    ReadIpv4Subnets(codec, port);
    // One byte stood before the tail: in the voice edition up to k0130000, in the other from
    // k0130000 until k0130014. These are versions for which ReadEthernetTail reads no codec byte,
    // and the byte is dropped whatever the port's class.
    const bool strayByte =
        voiceEdition ? version < v::k0130000 : version >= v::k0130000 && version < v::k0130014;
    if (strayByte) {
        codec.Read<uint8_t>();
    }
    std::optional<int16_t> legacyVlan;
    // The class is asked only now, after SetCardType, because a wrong class would read the wrong
    // tail.
    switch (port.GetPortClass()) {
    case kFlowPortPos:
        ReadPosTail(codec, r);
        break;
    case kFlowPortWan:
        if (version >= v::k0140001) {
            // Nothing is read for a WAN port; only the record's tail is cleared.
            Setup::ClearWanEngineTail(r);
        }
        break;
    default:
        legacyVlan = ReadEthernetTail(codec, r.medium.ethernet, voiceEdition);
        break;
    }
    r.ipv6Enable = version >= v::k0200012 ? codec.Read<uint8_t>() : 0;
    if (version >= v::k0130015) {
        block.state = codec.Read<int32_t>();
    }
    if (version >= v::k0200014) {
        ReadSizedBlock(codec, r.ipv6RouterAddress, kIPv6AddressSize);
        ReadSizedBlock(codec, r.reserved9, kNeighbourBytes);
    } else {
        const IPv6Bytes gateway =
            port.ipv4Networks.empty() ? IPv6Bytes{} : Ipv4Compatible(port.ipv4Networks[0].gateway);
        std::copy(gateway.begin(), gateway.end(), r.ipv6RouterAddress);
        std::memset(r.reserved9, 0, kNeighbourBytes);
    }
    if (version >= v::k0200015) {
        ReadSizedBlock(codec, r.ipv6Address, kIPv6AddressSize);
    } else {
        // Derived from the port's own IPv4 address, which every layout stores.
        const IPv6Bytes address = Ipv4Compatible(r.ipAddress);
        std::copy(address.begin(), address.end(), r.ipv6Address);
    }
    if (version >= v::k0300004) {
        r.igmpVersion = codec.Read<uint8_t>();
    }
    if (version >= v::k0300047) {
        r.recordWord = codec.Read<int16_t>();
    }
    // Has to come last: the stored list ends the block, and for older layouts the call uses the
    // router and interface addresses, the IPv4 subnets and the VLAN value gathered above.
    ReadIpv6Subnets(codec, port, legacyVlan);
    return block;
}

} // namespace wickmere
