// CFlowData: the snap-in's record of one flow. It owns the flow's engine record of its type's
// layout and every buffer the record points at (VLAN stack, IPv6 addresses and header chain,
// multicast receiver names), and gives typed access to the record's parts.
#pragma once

#include "archive/archive_codec.h"
#include "core/flow_types.h"
#include "flowengine/dhcp_result_records.h"
#include "flowengine/flow_records.h"
#include "ibenchkit/snapin_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

class CPortData;
class ImixStep;
using ibenchkit::VANTAPORT;

inline constexpr int kMplsStackSize = 16;
inline constexpr int kFlowNameLimit = 79; // characters of a name in an 80-byte field
inline constexpr int kReceiverNameSize = kFlowPortNameSize;
inline constexpr uint16_t kUntagged = kFlowNoVlanId;
inline constexpr int32_t kDestinationUnicast = 1;
inline constexpr int32_t kDestinationMulticast = 2;
inline constexpr uint16_t kRtpPort = 5004;
inline constexpr uint8_t kDefaultTtl = 64;
inline constexpr int16_t kDefaultFrameLength = 124;
inline constexpr int16_t kCellFrameLength = 128; // WAN and ATM
inline constexpr float kNoRate = -1.0f;
inline constexpr uint16_t kDefaultVlanEtype = 0x8100;
inline constexpr const char* kDefaultAddressText = "192085084003";

// One entry of a flow's own MPLS label stack; a negative label -n-1 names the set-up's LSP n.
struct MplsLabelEntry {
    int32_t label = 0;
    uint8_t experimental = 0;
    uint8_t timeToLive = kDefaultTtl;
    uint8_t bottomOfStack = 0;
};
static_assert(sizeof(MplsLabelEntry) == 8); // the last byte is not used
static_assert(offsetof(MplsLabelEntry, experimental) == 4 &&
              offsetof(MplsLabelEntry, timeToLive) == 5 &&
              offsetof(MplsLabelEntry, bottomOfStack) == 6);

// One VLAN tag of a stack as the snap-in edits it; it crosses as the engine's 8-byte entry.
struct VlanTag {
    uint16_t id = 0;
    uint16_t priority = 0;
    uint16_t unused = 0;
    uint16_t etype = kDefaultVlanEtype;
};
static_assert(sizeof(VlanTag) == sizeof(FlowStackedVlanEntry));
static_assert(offsetof(VlanTag, priority) == 2 && offsetof(VlanTag, etype) == 6);

// The payload buffers of the IPv6 header chain, by code.
inline constexpr size_t kOptionsPayload = 274;
inline constexpr size_t kTcpPayload = 20;
inline constexpr size_t kUdpPayload = 6;
inline constexpr size_t kRoutingPayload = 340;
inline constexpr size_t kFragmentPayload = 28;
inline constexpr size_t kEspPayload = 796;
inline constexpr size_t kAuthPayload = 284;
size_t ChainPayloadSize(uint8_t code);
// Where the variable parts of the chain payloads keep their lengths and counts.
inline constexpr size_t kOptionsLengthAt = 2; // then the option bytes
inline constexpr size_t kRoutingCountAt = 3;  // then the 16-byte addresses
inline constexpr size_t kRoutingMaxAddresses = (kRoutingPayload - kRoutingCountAt - 1) / 16;
// Addresses a routing record holds ahead of its reserved block.
inline constexpr size_t kRoutingRecordAddresses = 20;
inline constexpr size_t kFragmentWordAt = 2;
inline constexpr size_t kFragmentByteAt = 4;
inline constexpr size_t kFragmentValueAt = 8;
inline constexpr size_t kAuthValuesAt = 4;               // two 32-bit values
inline constexpr size_t kAuthLengthAt = 12;              // then the data
inline constexpr size_t kEspValuesAt = 4;                // two 32-bit values
inline constexpr size_t kEspBlockAt[3] = {12, 268, 524}; // length byte, then the data

// The short head of an IPv6 flow whose source is an IPv4 address.
struct IPv6ShortHead {
    uint8_t typeOfService = 0;
    uint8_t timeToLive = kDefaultTtl;
    uint16_t protocol = 0;
};
static_assert(sizeof(IPv6ShortHead) == 4);

// Views of the parts of the engine record: pointers at the record's own fields.
struct MacView {
    uint8_t* destination = nullptr; // 6 bytes
    uint8_t* source = nullptr;
    explicit operator bool() const { return destination != nullptr; }
};
struct Ipv4View {
    uint8_t* typeOfService = nullptr;
    uint8_t* timeToLive = nullptr;
    uint8_t* protocol = nullptr;
    uint8_t* source = nullptr; // 4 bytes, network order
    uint8_t* destination = nullptr;
    explicit operator bool() const { return source != nullptr; }
};
// UDP or TCP ports: in the record's fields, or in the chain payload of an IPv6 flow.
struct PortsView {
    uint16_t* source = nullptr;
    uint16_t* destination = nullptr;
    explicit operator bool() const { return source != nullptr; }
};
struct IcmpView {
    uint8_t* type = nullptr;
    uint8_t* code = nullptr;
    explicit operator bool() const { return type != nullptr; }
};
struct VlanView {
    uint16_t* id = nullptr;
    uint16_t* priority = nullptr;
    uint16_t* cfi = nullptr;
    explicit operator bool() const { return id != nullptr; }
};
struct Ipv6View {
    int32_t* txIndex = nullptr;
    int32_t* rxIndex = nullptr;
    explicit operator bool() const { return txIndex != nullptr; }
};

class CFlowData : public Persistent {
public:
    static constexpr const char* kClassName = "CFlowData";
    static constexpr uint16_t kSchema = 1;

    // For loading: no record and no type yet.
    CFlowData();
    CFlowData(const std::string& name, int32_t typeCode, int32_t txPort, int32_t rxPort,
              int32_t txIPv6 = 0, int32_t rxIPv6 = 0, int32_t txAddressIndex = 0,
              int32_t rxAddressIndex = 0);
    ~CFlowData() override;
    CFlowData(const CFlowData&) = delete;
    CFlowData& operator=(const CFlowData&) = delete;

    void SetFlowType(int32_t typeCode);
    int32_t GetFlowType() const { return m_type; }
    void CopyFrom(const CFlowData& source, const std::string& newName);
    void Serialize(ArchiveCodec& codec) override;

    // The record and its parts; null (or an empty view) where the type has no such part.
    FlowFlowRecord* GetFlowRecord() const { return m_record.get(); }
    FlowFlowRecord* GetApiRecord() const { return m_record.get(); }
    char* GetFlowRecordName() const;
    MacView GetMacHeader() const;
    Ipv4View GetIPv4Header() const;
    Ipv6View GetIPv6Header() const;
    PortsView GetUdpHeader() const;
    PortsView GetTcpHeader() const;
    int32_t* GetRtpHeader() const;
    IcmpView GetIcmpHeader() const;
    FlowWanCircuit* GetWanHeader() const;
    VlanView GetVlanRecord() const;
    FlowAtmCircuit* GetAtmRecord() const;
    FlowCustomPart* GetCustomFrameRecord() const;
    FlowMplsLabelStack* GetMplsRecord() const;

    bool IsRtpFlow() const { return IsRtpType(m_type); }
    bool IsIPv6() const { return IsIPv6Type(m_type); }
    bool IsWanFlow() const { return FlowTypeMedium(m_type) == Medium::Wan; }
    bool IsAtmFlow() const { return FlowTypeMedium(m_type) == Medium::Atm; }
    bool IsMplsFlow() const { return IsMplsType(m_type); }
    bool IsCustomFrame() const { return m_type == kFlowCustomFrame; }
    bool IsMulticast() const { return m_destinationMode == kDestinationMulticast; }
    bool HasStepTable() const;
    Medium GetMedium() const { return FlowTypeMedium(m_type); }

    // Ports (through the current snap-in object); null outside the port list. The host's record
    // and the index come along when asked for.
    CPortData* GetTxPort(VANTAPORT** vanta = nullptr, int32_t* index = nullptr) const;
    CPortData* GetRxPort(VANTAPORT** vanta = nullptr, int32_t* index = nullptr) const;
    CPortData* GetTxPortData() const;
    CPortData* GetRxPortData() const;

    void SetAtmVc(int32_t vpi, int32_t vci, int32_t side);
    void GetAtmVc(int32_t* vpi, int32_t* vci, int32_t side) const;
    void StoreAtmVc();

    void SetMulticastGroup(const std::string& name);
    const std::string& GetMulticastGroupName() const { return m_multicastGroup; }
    int32_t GetReceiverCount() const;
    // Two or more receiver names for a multicast record; one keeps the flow's own buffer.
    void SetReceiverNames(const std::vector<std::string>& names);
    void FreeReceiverNames();

    bool SetIpProtocol(int32_t protocol);
    int32_t GetIpProtocol() const;

    void SetVlanStack(const VlanTag* entries, uint32_t count, uint16_t priority, bool warn);
    const VlanTag* GetVlanStack(uint32_t* count) const;
    void ClearVlanStack();
    bool UsesVlan() const;

    // IPv6.
    void SetIPv6TrafficClass(uint8_t value);
    bool SetIPv6UpperProtocol(int32_t protocol);
    bool IPv6HasTcp() const;
    bool IPv6HasUdp() const;
    bool LoadIPv6AddressFromPort(int32_t side);
    // The chain codes in order, ending with 59; empty for a short head.
    std::vector<uint8_t> ChainCodes() const;
    // Appends a node before the terminator, with a payload of its code's size.
    uint8_t* AppendChainNode(uint8_t code);
    // Empties the chain: its first node becomes the terminator 59.
    void FreeExtHeaderChain();
    uint8_t* ChainPayload(size_t node) const;
    // Edits of the chain by node index (the terminator stays last); each gives a new node a
    // zero-filled payload of its code's size. False, and nothing changed, without a full head
    // or where the index does not exist.
    bool InsertChainNode(size_t index, uint8_t code);
    bool RemoveChainNode(size_t index);
    bool SwapChainNodes(size_t a, size_t b);
    const uint8_t* IPv6Source() const { return m_ipv6Source.data(); }
    const uint8_t* IPv6Destination() const { return m_ipv6Destination.data(); }
    uint8_t IPv6SourceLength() const { return m_ipv6SourceLength; }
    uint8_t IPv6DestinationLength() const { return m_ipv6DestinationLength; }
    IPv6HeaderBlock* IPv6FullHead() const { return m_fullHead.get(); }
    IPv6ShortHead* IPv6ShortHeadRecord() const { return m_shortHead.get(); }
    void SetIPv6Address(int32_t side, const uint8_t* bytes, uint8_t length);

    // RTP stream ids.
    uint32_t AllocateStreamId();
    void AddStreamId(uint32_t id);
    bool ReleaseStreamId(uint32_t id);
    static bool IsStreamIdUsed(const CPortData& port, uint32_t id);

    // DHCP.
    bool SetDhcpAddressing(int32_t side, bool on);
    int32_t GetDhcpBindState() const;
    // Takes what DHCP learned for the flow, an Ethernet IPv4 flow only: each address learned
    // becomes the flow's own, is marked learned and its network registered with its port. True
    // when it took one.
    bool UpdateAddresses(const RillwayApi::FlowDhcpResultEntry& learned);
    // The network of a learned address on the port: the port's entry of that network takes a
    // learned gateway, or the port gains the network (its address .3 in it). 1 when the port's
    // networks changed, else 0.
    static int32_t RegisterLearnedNetwork(int32_t portIndex, const uint8_t (&address)[4],
                                          const uint8_t (&mask)[4], const uint8_t (&gateway)[4],
                                          int32_t vlanId);

    void LoadMacsFromPorts(int32_t txEntry = 0, int32_t rxEntry = 0);
    void LoadIPv4FromPorts(int32_t txEntry = 0, int32_t rxEntry = 0);

    // Frame overhead and card checks.
    int32_t GetFrameOverhead(int32_t protocol) const;
    int32_t GetIPv6HeaderLength() const;
    int32_t GetIntegrityOverhead(bool tcp, bool vlan) const;
    int32_t GetVlanIpOverhead(bool vlan, bool integrity) const;
    int32_t GetAtmOverhead(int32_t protocol) const;
    bool HasLongPosHeader() const;
    bool CheckPortMedium(const CPortData& port, std::string* portText, std::string* flowText) const;
    // Whether an RTP flow may leave from the port; the text, when asked for, names the kind.
    bool CheckVoicePort(const CPortData& port, std::string* text) const;
    bool TxCardSupportsVoice() const;
    bool TxCardKindCheck() const;

    // Snap-in fields.
    int32_t baseType = 0;
    int32_t lastIPv4Type = 0;
    std::string name;
    char receiverNameBuffer[kReceiverNameSize] = {};
    int32_t crcLength = -1;
    int32_t tosStyle = 0;
    int32_t extraValue1 = 0;
    int32_t extraValue2 = 0;
    int32_t active = 1;
    int32_t txAddressIndex = 0;
    int32_t rxAddressIndex = 0;
    int32_t addressOffset = 0;
    int32_t offsetSource = 0;
    int32_t offsetDestination = 0;
    uint8_t labelCount = 1;
    std::array<MplsLabelEntry, kMplsStackSize> labels{};
    // What the MPLS page keeps of the top label when its binding is switched; empty at first.
    std::string savedStaticLabel;
    std::string savedPathName;
    int32_t txIPv6 = 0;
    int32_t rxIPv6 = 0;
    uint8_t imixFlag = 0;
    ImixStep* imixStep = nullptr; // not owned
    int32_t txPort = 0;
    int32_t rxPort = 1;
    int32_t flowId = 0;
    int32_t txVpi = -1, txVci = -1, rxVpi = -1, rxVci = -1;
    uint16_t cellLossPriority = 0;
    int32_t txVlanId = kUntagged;
    int32_t rxVlanId = kUntagged;
    int32_t receiverCount = 0;
    int32_t sourceLearned = 0;
    int32_t destinationLearned = 0;
    // Common-part values the engine record has no field for.
    int32_t mplsFlag = 0;
    int32_t frameTableRow = 0;
    uint16_t customFurtherValue = 0; // the custom part's further 16-bit value

    void SetDestinationMode(int32_t mode) { m_destinationMode = mode; }
    int32_t DestinationMode() const { return m_destinationMode; }

private:
    struct ChainNode {
        uint8_t code = kIPv6NoNextHeader;
        std::vector<uint8_t> payload;
    };

    void FreeFlowRecord();
    void FillCommonPart();
    void InitIPv6Header();
    void RelinkChain();
    void ApplyAddressOffset();
    bool IPv6SourceIsFull() const { return m_fullHead != nullptr; }
    void CopyName(const std::string& text);
    void Store(ArchiveCodec& codec);
    void Load(ArchiveCodec& codec);
    void StoreIPv6Block(ArchiveCodec& codec);
    void LoadIPv6Block(ArchiveCodec& codec);
    void StoreIPv4Block(ArchiveCodec& codec);
    void LoadIPv4Block(ArchiveCodec& codec);
    void StoreTail(ArchiveCodec& codec);
    void LoadTail(ArchiveCodec& codec);
    static void StorePayload(ArchiveCodec& codec, const ChainNode& node);
    static void LoadPayload(ArchiveCodec& codec, ChainNode& node);
    bool HasIPv6Block() const;
    bool HasIPv4Block() const;
    bool HasStackRow() const;
    bool dropRtpId_ = false; // loading: the flow edition reads an RTP id and drops it

    int32_t m_type = -1;
    int32_t m_destinationMode = kDestinationUnicast;
    std::unique_ptr<FlowFlowRecord> m_record;
    std::string m_multicastGroup;
    std::vector<VlanTag> m_vlanStack;
    std::vector<std::array<char, kReceiverNameSize>> m_receiverNames;
    // IPv6: the address buffers, the head and the chain behind it.
    std::vector<uint8_t> m_ipv6Source;
    std::vector<uint8_t> m_ipv6Destination;
    uint8_t m_ipv6SourceLength = 0;
    uint8_t m_ipv6DestinationLength = 0;
    std::unique_ptr<IPv6HeaderBlock> m_fullHead;
    std::unique_ptr<IPv6ShortHead> m_shortHead;
    std::unique_ptr<IPv6HeaderBlock> m_posHeadBlock; // a POS record's block for a short head
    std::vector<ChainNode> m_chain;                  // ends with 59
    std::vector<std::unique_ptr<IPv6HeaderNode>> m_chainLinks;
};

// Each 16-bit word high byte first; the byte count.
size_t CopySwappedWords(uint8_t* destination, const uint16_t* words, size_t byteLength);
// Adds to a big-endian byte string from its last byte, with carry.
void AddToBigEndian(uint64_t number, uint8_t* bytes, size_t length);
// Adds to the host part of a big-endian IPv4 address: a host value above 2^(32-p)-2 wraps
// modulo 2^(32-p)-2 and the network part is kept; prefixes of 31 and more leave the address.
void AddToIpHost(uint64_t number, uint8_t* address, int32_t prefixLength);

} // namespace wickmere
