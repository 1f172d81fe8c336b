#include "api/stream_config_commit.h"

#include "api/stream_config_extensions.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/atm_hd/atm_high_density_card_driver.h"
#include "cards/pos/pos_card_driver.h"
#include "cards/processor/card_processor_driver.h"
#include "cards/processor/processor_message_map.h"
#include "cards/processor/stream_extensions.h"
#include "cards/processor_lan/processor_lan_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace qvtbx::stream_config {
namespace {

using namespace stream_definition;

// Stream table sizes of the cards that take objects, by model code.
struct CardLimit {
    int32_t first_model;
    int32_t last_model;
    int32_t streams;
};
constexpr CardLimit kCardLimits[] = {
    {CM_Chi_830A, CM_Chi_830A, 8000},         {CM_Delta_180A, CM_Delta_180A, 511},
    {CM_Delta_220A, CM_Delta_220A, 511},      {CM_Chi_820A, CM_Chi_820A, 8000},
    {CM_Delta_170A, CM_Delta_210A, 511},      {CM_Chi_870A, CM_Chi_850A, 8000},
    {CM_Iota_540A, CM_Iota_570A, 8191},       {CM_Delta_190A, CM_Delta_190A, 511},
    {CM_Chi_860A, CM_Chi_860A, 8000},         {CM_Psi_930A, CM_Psi_940A, 511},
    {CM_Delta_230A, CM_Delta_230A + 7, 2047},
};

// The bytes one stacked VLAN tag takes in a frame: its TPID and its tag control word.
constexpr size_t kStackedTagBytes = 4;

// One frame header on its way into block 6.
struct WireHeader {
    uint16_t code;
    std::vector<uint8_t> bytes;
};

template <typename Header> WireHeader Wire(uint16_t code, const Header& header) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
    return {code, std::vector<uint8_t>(bytes, bytes + sizeof header)};
}

template <typename Record> Record As(const ObjectHeader& header) {
    Record record{};
    std::memcpy(&record, header.bytes.data(), sizeof record);
    return record;
}

uint16_t TagControlWord(const BKVLANTag& tag) {
    return static_cast<uint16_t>((tag.ucPRI & 7u) << 13 | (tag.ucCFI & 1u) << 12 |
                                 (tag.uiVID & 0xFFFu));
}

// A stream's VLAN tags as the card carries them. The card's Ethernet header has one tag word: it
// holds the innermost tag (the flow's own). The tags stacked outside it go as header bytes of
// the frame, a raw data header right behind the Ethernet header, each tag its TPID and its tag
// control word, outermost first: the card sends them between the source address and its own
// tag. A tag count beyond a list's room, or more stacked tags than the raw header holds, is
// refused.
struct VlanTags {
    bool refused = false;
    std::optional<uint16_t> word;      // the innermost tag, none without tags
    std::optional<WireHeader> stacked; // the tags outside it, none without any
};

VlanTags StreamVlanTags(const ObjectStream& stream) {
    VlanTags tags;
    std::vector<BKVLANTag> all; // outermost first
    for (const ObjectHeader& header : stream.headers) {
        if (header.kind != BK_HEADER_VLAN_LIST) {
            continue;
        }
        const auto list = As<BKVLANHeaderList>(header);
        if (list.uiNumTags > std::size(list.Tags)) {
            tags.refused = true;
            return tags;
        }
        all.insert(all.end(), list.Tags, list.Tags + list.uiNumTags);
    }
    if (all.empty()) {
        return tags;
    }
    tags.word = TagControlWord(all.back());
    const size_t outer = all.size() - 1;
    RawDataHeader raw{};
    if (outer * kStackedTagBytes > sizeof raw.data) {
        tags.refused = true;
        return tags;
    }
    if (outer == 0) {
        return tags;
    }
    Put(raw.count, static_cast<uint16_t>(outer * kStackedTagBytes));
    for (size_t i = 0; i < outer; ++i) {
        uint8_t* at = raw.data + i * kStackedTagBytes;
        const uint16_t words[] = {all[i].uiTPID, TagControlWord(all[i])};
        for (size_t w = 0; w < std::size(words); ++w) {
            at[2 * w] = static_cast<uint8_t>(words[w] >> 8);
            at[2 * w + 1] = static_cast<uint8_t>(words[w]);
        }
    }
    tags.stacked = Wire(kHeaderRawData, raw);
    return tags;
}

WireHeader EthernetWire(const ObjectHeader& header, std::optional<uint16_t> tag) {
    const auto ethernet = As<BKEthernetHeader>(header);
    EthernetHeader wire{};
    std::memcpy(wire.source_mac, ethernet.ucSourceMAC, 6);
    std::memcpy(wire.destination_mac, ethernet.ucDestinationMAC, 6);
    if (tag) {
        Put(wire.vlan_tag, *tag);
        wire.vlan_flag = 1;
    }
    return Wire(kHeaderEthernet, wire);
}

WireHeader Ipv4Wire(const ObjectHeader& header) {
    const auto ip = As<BKIPv4Header>(header);
    Ipv4Header wire{};
    wire.type_of_service = ip.ucTypeOfService;
    wire.time_to_live = ip.ucTimeToLive;
    Put(wire.initial_sequence_number, ip.uiInitialSequenceNumber);
    std::memcpy(wire.destination_ip, ip.ucDestinationIP, 4);
    std::memcpy(wire.source_ip, ip.ucSourceIP, 4);
    std::memcpy(wire.netmask, ip.ucNetmask, 4);
    std::memcpy(wire.gateway, ip.ucGateway, 4);
    wire.protocol = ip.ucProtocol;
    return Wire(kHeaderIpv4, wire);
}

WireHeader Ipv6Wire(const ObjectHeader& header) {
    const auto ip = As<BKIPv6Header>(header);
    Ipv6Header wire{};
    wire.traffic_class = ip.ucTrafficClass;
    wire.next_header = ip.ucNextHeader;
    wire.hop_limit = ip.ucHopLimit;
    Put(wire.flow_label, ip.ulFlowLabel);
    std::memcpy(wire.source_ip, ip.ucSourceIP, 16);
    std::memcpy(wire.destination_ip, ip.ucDestinationIP, 16);
    std::memcpy(wire.router_ip, ip.ucRouterIP, 16);
    wire.payload_length_error = ip.ucPayloadLengthError;
    return Wire(kHeaderIpv6, wire);
}

WireHeader TcpWire(const ObjectHeader& header) {
    const auto tcp = As<BKTCPHeader>(header);
    TcpHeader wire{};
    Put(wire.source_port, tcp.uiSourcePort);
    Put(wire.destination_port, tcp.uiDestPort);
    Put(wire.sequence, tcp.ulSequence);
    Put(wire.acknowledgement, tcp.ulAcknowledgement);
    wire.flags = tcp.ucFlags;
    Put(wire.window, tcp.uiWindow);
    return Wire(kHeaderTcp, wire);
}

WireHeader UdpWire(const ObjectHeader& header) {
    const auto udp = As<BKUDPHeader>(header);
    UdpHeader wire{};
    Put(wire.source, udp.uiSourcePort);
    Put(wire.destination, udp.uiDestPort);
    Put(wire.length, udp.uiLength);
    return Wire(kHeaderUdp, wire);
}

WireHeader IcmpWire(const ObjectHeader& header) {
    const auto icmp = As<BKICMPHeader>(header);
    IcmpHeader wire{};
    wire.type = icmp.ucType;
    wire.code = icmp.ucCode;
    Put(wire.identifier, icmp.uiIdentifier);
    return Wire(kHeaderIcmp, wire);
}

WireHeader CustomWire(const ObjectHeader& header) {
    const auto custom = As<BKCustomHeader>(header);
    RawDataHeader wire{};
    const auto count = std::min<uint16_t>(custom.uiRange, sizeof wire.data);
    Put(wire.count, count);
    std::memcpy(wire.data, custom.ucData, count);
    return Wire(kHeaderRawData, wire);
}

std::optional<WireHeader> LabelListWire(const ObjectHeader& header) {
    const auto list = As<BKMPLSHeaderList>(header);
    if (list.uiNumLabels > std::size(list.Labels)) {
        return std::nullopt;
    }
    LabelListHeader wire{};
    Put(wire.count, list.uiNumLabels);
    for (uint16_t i = 0; i < list.uiNumLabels; ++i) {
        const BKMPLSHeaderLabel& label = list.Labels[i];
        Put(wire.entries[i], label.ulLabel << 12 | (label.ucExperimental & 7u) << 9 |
                                 (label.ucBottomOfStack & 1u) << 8 | label.ucTimeToLive);
    }
    return Wire(kHeaderLabelList, wire);
}

// The frame headers of a stream in card order: the Ethernet header with the stream's innermost
// VLAN tag, the tags stacked outside it, a label list behind them, then the other headers as
// created. Null when a label list or a VLAN list is too long.
std::optional<std::vector<WireHeader>> WireHeaders(const ObjectStream& stream) {
    std::vector<WireHeader> headers;
    std::optional<WireHeader> labels;
    VlanTags vlan = StreamVlanTags(stream);
    if (vlan.refused) {
        return std::nullopt;
    }
    std::optional<size_t> linkHeaders; // the Ethernet header and the stacked tags
    for (const ObjectHeader& header : stream.headers) {
        switch (header.kind) {
        case BK_HEADER_ETHERNET:
            headers.push_back(EthernetWire(header, vlan.word));
            if (vlan.stacked) {
                headers.push_back(std::move(*vlan.stacked));
                vlan.stacked.reset();
            }
            linkHeaders = headers.size();
            break;
        case BK_HEADER_IPV4:
            headers.push_back(Ipv4Wire(header));
            break;
        case BK_HEADER_IPV6:
            headers.push_back(Ipv6Wire(header));
            break;
        case BK_HEADER_TCP:
            headers.push_back(TcpWire(header));
            break;
        case BK_HEADER_UDP:
            headers.push_back(UdpWire(header));
            break;
        case BK_HEADER_ICMP:
            headers.push_back(IcmpWire(header));
            break;
        case BK_HEADER_CUSTOM:
            headers.push_back(CustomWire(header));
            break;
        case BK_HEADER_PPP:
            headers.push_back(Wire(kHeaderPpp, PppHeader{}));
            break;
        case BK_HEADER_MPLS_LIST:
            labels = LabelListWire(header);
            if (!labels) {
                return std::nullopt;
            }
            break;
        default: // VLAN lists are in the Ethernet header, extension headers follow the definitions
            break;
        }
    }
    if (labels) {
        // Behind the link header (the first header when there is no Ethernet header).
        const size_t at = linkHeaders.value_or(headers.empty() ? 0 : 1);
        headers.insert(headers.begin() + static_cast<std::ptrdiff_t>(at), std::move(*labels));
    }
    return headers;
}

bool HasIpHeader(const ObjectStream& stream) {
    return std::any_of(stream.headers.begin(), stream.headers.end(), [](const ObjectHeader& h) {
        return h.kind == BK_HEADER_IPV4 || h.kind == BK_HEADER_IPV6;
    });
}

// The head of a stream's definition; the definition of the steps of copies carries no control or
// option bits but the IP header's, as the typed copies' step records give none.
StreamDefinitionHead HeadOf(uint32_t number, const ObjectStream& stream, uint32_t blocks,
                            DefinitionOf what) {
    const BKTxConfig& tx = stream.tx;
    StreamDefinitionHead head{};
    head.words[kHeadStream] = number;
    head.words[kHeadControl] = kControlFullDefinition;
    head.words[kHeadOptions] = HasIpHeader(stream) ? kOptionIpHeader : 0;
    if (what == DefinitionOf::kStream) {
        head.words[kHeadControl] |=
            kControlActive | (tx.ucEnableCustomStreamID != 0 ? 0 : kControlNoCustomStreamId) |
            (tx.ucDataIntegrityError != 0 ? kControlDataIntegrityError : 0);
        head.words[kHeadOptions] |= (tx.ucSignature != 0 ? kOptionSignature : 0) |
                                    (tx.ucRandomLength != 0 ? kOptionRandomLength : 0) |
                                    (tx.ucRandomBackground != 0 ? kOptionRandomBackground : 0) |
                                    (tx.ucDataCheck != 0 ? kOptionDataCheck : 0);
    }
    head.words[kHeadControlMask] = kFullMask;
    head.words[kHeadOptionMask] = kFullMask;
    head.words[kHeadBlockCount] = blocks;
    return head;
}

// The stream blocks of a definition: compact cards take block 7 (and block 8 for the custom
// stream identifier), the others block 1 with the identifier in its word.
std::vector<std::pair<uint16_t, StreamBlockValues>> StreamBlocks(const BKTxConfig& tx,
                                                                 bool compact) {
    std::vector<std::pair<uint16_t, StreamBlockValues>> blocks;
    StreamBlockValues values{};
    if (!compact) {
        values.long_block.values[1] = tx.ulFrameLength;
        values.long_block.word = tx.ucEnableCustomStreamID != 0 ? tx.ulCustomStreamID : 0;
        blocks.emplace_back(kBlockStream, values);
        return blocks;
    }
    values.compact.frame_length = tx.ulFrameLength;
    blocks.emplace_back(kBlockStreamCompact, values);
    if (tx.ucEnableCustomStreamID != 0) {
        StreamBlockValues extension{};
        extension.extension.word = tx.ulCustomStreamID;
        blocks.emplace_back(kBlockExtensionCompact, extension);
    }
    return blocks;
}

// The steps of a run as a stream: each header's step record (zero for a header not stepped) and
// the transmit configuration's step. A step record holds no tag or label count (the counts do not
// step): the stream's own counts say which of its entries reach the card.
ObjectStream StepStream(const ObjectStream& base, const CopyRun& run) {
    ObjectStream step;
    uint16_t counted = 0;
    for (const ObjectHeader& header : base.headers) {
        ObjectHeader stepped{header.kind, std::vector<uint8_t>(header.bytes.size(), 0)};
        if (!IsExtensionKind(header.kind)) {
            const auto found = run.header_steps.find(counted++);
            if (found != run.header_steps.end()) {
                stepped.bytes = found->second;
            }
        }
        if (header.kind == BK_HEADER_VLAN_LIST || header.kind == BK_HEADER_MPLS_LIST) {
            static_assert(offsetof(BKVLANHeaderList, uiNumTags) == 0 &&
                          offsetof(BKMPLSHeaderList, uiNumLabels) == 0);
            std::copy_n(header.bytes.begin(), sizeof(uint16_t), stepped.bytes.begin());
        }
        step.headers.push_back(std::move(stepped));
    }
    if (run.tx_step) {
        step.tx = *run.tx_step;
    }
    return step;
}

// One message of a commit: the internal iType and the body.
struct Message {
    int32_t iType;
    std::vector<uint8_t> body;
    uint32_t definitions = 0;
};

// The message head of a define: an empty definition of the raw kind, as the classic defines.
int32_t AppendDefineHead(CardProcessorDriver& card_processor, std::vector<uint8_t>& out) {
    StreamTarnbox empty{};
    StreamDefinitionHead head{};
    std::array<uint8_t, kBodyRoom> body{};
    int32_t length = 0;
    const int32_t built = card_processor.Streams().BuildStreamDefinition(
        0, kKindRaw, &empty, sizeof empty, &head, body.data(), kBodyRoom, &length);
    if (built < 0) {
        return built;
    }
    const size_t at = out.size();
    out.resize(at + kHeadSize + static_cast<size_t>(length));
    WriteDefinitionHead(head, out.data() + at);
    std::memcpy(out.data() + at + kHeadSize, body.data(), static_cast<size_t>(length));
    return 0;
}

} // namespace

CardProcessorDriver* StreamObjectProcessor(CardDriver& card) {
    if (BKStreamConfigCardLimit(card.GetModelCode()) == 0) {
        return nullptr;
    }
    if (auto* lan = dynamic_cast<ProcessorLanCardDriver*>(&card)) {
        return lan->Processor();
    }
    if (auto* pos = dynamic_cast<PosCardDriverB*>(&card)) {
        return pos->Processor();
    }
    if (auto* atm = dynamic_cast<AtmHighDensityCardDriver*>(&card)) {
        return atm->Processor();
    }
    return nullptr;
}

int32_t AppendDefinition(uint32_t number, const ObjectStream& stream, bool compact,
                         std::vector<uint8_t>& out, DefinitionOf what) {
    const std::optional<std::vector<WireHeader>> headers = WireHeaders(stream);
    if (!headers || headers->size() > static_cast<size_t>(kMaxHeaders)) {
        return rc::kBadArgument;
    }
    size_t header_bytes = 4 + 2 * headers->size();
    for (const WireHeader& header : *headers) {
        header_bytes += header.bytes.size();
    }
    if (header_bytes - 4 > static_cast<size_t>(kHeaderDataSize)) {
        return rc::kBadArgument;
    }
    const auto blocks = StreamBlocks(stream.tx, compact);
    const auto block_count = static_cast<uint32_t>(blocks.size() + 1);
    const size_t start = out.size();
    out.resize(start + kHeadSize + 2 * block_count);
    WriteDefinitionHead(HeadOf(number, stream, block_count, what), out.data() + start);
    size_t code_at = start + kHeadSize;
    for (const auto& [code, values] : blocks) {
        WriteU16BE(out.data(), static_cast<int32_t>(code_at), code);
        code_at += 2;
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(BlockSize(code)));
        int32_t length = 0;
        EncodeStreamBlock(code, values, out.data() + at, BlockSize(code), &length);
    }
    WriteU16BE(out.data(), static_cast<int32_t>(code_at), kBlockFrameHeaders);
    size_t at = out.size();
    out.resize(at + header_bytes);
    WriteU32BE(out.data(), static_cast<int32_t>(at), static_cast<uint32_t>(headers->size()));
    at += 4;
    for (const WireHeader& header : *headers) {
        WriteU16BE(out.data(), static_cast<int32_t>(at), header.code);
        at += 2;
    }
    for (const WireHeader& header : *headers) {
        std::memcpy(out.data() + at, header.bytes.data(), header.bytes.size());
        at += header.bytes.size();
    }
    return 0;
}

int32_t CommitObject(const StreamConfigObject& object, CardDriver& card,
                     CardProcessorDriver& card_processor, int32_t port) {
    if (object.Size() > static_cast<uint32_t>(BKStreamConfigCardLimit(card.GetModelCode()))) {
        return rc::kBadArgument;
    }
    const bool compact = card_processor.Streams().UsesCompactStreamBlocks() == 1;
    // Every message is built before the first goes out, so a refused stream sends nothing. The
    // first message starts the port's table; the copies of a run that still holds go as one
    // message of their steps, which the card adds to the run's stream copy by copy.
    std::vector<Message> messages(1, Message{kStreamObjectDefine, {}});
    const int32_t headed = AppendDefineHead(card_processor, messages.front().body);
    if (headed < 0) {
        return headed;
    }
    struct VfdSend {
        uint32_t stream;
        uint8_t number;
        BKVFDConfig config;
    };
    std::vector<VfdSend> vfds;
    // The extension headers of each stream (its copies carry their base's) follow the
    // definitions, each as the modify of its kind; one the card cannot carry refuses the commit.
    struct ExtensionHeaderSend {
        uint32_t stream;
        ExtensionSend send;
    };
    std::vector<ExtensionHeaderSend> extensions;
    std::vector<uint8_t> scratch(kExtensionHeaderSize + 3 * kIPv6ExtensionRecordSize);
    for (uint32_t number = 1; number <= object.Size(); ++number) {
        if (messages.back().iType == kStreamObjectCopies ||
            messages.back().definitions == kStreamsPerMessage) {
            messages.push_back(Message{kStreamObjectModify, {}});
        }
        Message& current = messages.back();
        const ObjectStream stream = object.StreamAt(number);
        int32_t appended =
            AppendDefinition(number, stream, compact, current.body, DefinitionOf::kStream);
        if (appended < 0) {
            return appended;
        }
        ++current.definitions;
        const CopyRun* run = object.IntactRun(number);
        const uint32_t copies = run != nullptr ? run->count : 0;
        for (ExtensionSend& send : ExtensionsOf(stream)) {
            const int32_t checked = EncodeStreamExtension(
                send.iType, static_cast<int32_t>(number), 0, send.typed.data(),
                static_cast<int32_t>(send.typed.size()), card.GetCardType(), scratch.data(),
                static_cast<int32_t>(scratch.size()));
            if (checked < 0) {
                return checked;
            }
            for (uint32_t k = 0; k <= copies; ++k) {
                extensions.push_back({number + k, send});
            }
        }
        for (uint8_t vfd = 0; vfd < 2; ++vfd) {
            for (uint32_t k = 0; stream.vfd_used[vfd] && k <= copies; ++k) {
                vfds.push_back({number + k, vfd, stream.vfd[vfd]});
            }
        }
        if (run == nullptr) {
            continue;
        }
        Message steps{kStreamObjectCopies, std::vector<uint8_t>(4)};
        WriteU32BE(steps.body.data(), 0, copies);
        appended = AppendDefinition(number, StepStream(stream, *run), compact, steps.body,
                                    DefinitionOf::kCopySteps);
        if (appended < 0) {
            return appended;
        }
        messages.push_back(std::move(steps));
        number += copies;
    }
    for (const Message& message : messages) {
        const int32_t sent = card_processor.SendStructureMessage(
            message.iType, 0, 0, 0, message.body.data(), static_cast<int32_t>(message.body.size()),
            nullptr, 0, port);
        if (sent < 0) {
            return sent;
        }
    }
    for (ExtensionHeaderSend& extension : extensions) {
        ExtensionSend& send = extension.send;
        const int32_t sent = card_processor.SetStructure(
            send.iType, static_cast<int32_t>(extension.stream), 0, 0, send.typed.data(),
            static_cast<int32_t>(send.typed.size()), port);
        if (sent < 0) {
            return sent;
        }
    }
    for (const VfdSend& vfd : vfds) {
        const int32_t sent = SendVfd(card_processor, port, vfd.stream, vfd.number, &vfd.config);
        if (sent < 0) {
            return sent;
        }
    }
    return rc::kOk;
}

int32_t SendVfd(CardProcessorDriver& card_processor, int32_t port, uint32_t stream, uint8_t number,
                const BKVFDConfig* config) {
    BKVFD vfd{};
    vfd.ucType = static_cast<uint8_t>(number + 1);
    if (config != nullptr) {
        vfd.ucMode = config->ucMode;
        vfd.uiOffset = config->uiOffset;
        vfd.uiRange = config->uiRange;
        vfd.ulCycleCount = config->ulCycleCount;
        vfd.uiBlockCount = config->uiBlockCount;
        vfd.ucStepValue = config->ucStepValue;
        vfd.ucStepShift = config->ucStepShift;
        vfd.ucSubnetAware = config->ucSubnetAware;
        vfd.ucSubnetMaskLength = config->ucSubnetMaskLength;
        vfd.ucEnableCarryChaining = config->ucEnableCarryChaining;
        std::memcpy(vfd.ucPattern, config->ucPattern, sizeof vfd.ucPattern);
    }
    return card_processor.SetStructure(L3_MOD_VFD, static_cast<int32_t>(stream), 0, 0, &vfd,
                                       sizeof vfd, port);
}

} // namespace qvtbx::stream_config

extern "C" int32_t BKStreamConfigCardLimit(int32_t model_code) {
    for (const auto& row : qvtbx::stream_config::kCardLimits) {
        if (model_code >= row.first_model && model_code <= row.last_model) {
            return row.streams;
        }
    }
    return 0;
}
