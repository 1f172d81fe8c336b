// The "defineCustomFlows" section: the custom frames as custom headers, the ATM headers of the
// custom-frame flows on ATM ports, the IPv6 flows' extension headers and one line per
// custom-frame flow. IPv6 extension headers without custom frames get a dummy header and flow.
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace wickmere::ksc {

namespace {

constexpr const char* kCustomFlowsTitle = "defineCustomFlows";
constexpr std::size_t kBytesPerRow = 16;
constexpr int kDummyRows = 4;
constexpr int kDummyFrameSize = 128;
constexpr const char* kDummyRow = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
constexpr const char* kDummyHeaderHead = "   CustomHeader   0     c0     64     ";
constexpr const char* kExtHeaderTitle = "   # IPv6 extension header\n";

// Where the extension-header records keep their fields; a byte block holds at most
// kByteBlock bytes, whatever its length byte says.
constexpr std::size_t kByteBlock = 255;
constexpr std::size_t kOptionDataAt = kOptionsLengthAt + 1;
constexpr std::size_t kSegmentsLeftAt = 2;
constexpr std::size_t kRoutingAddressesAt = kRoutingCountAt + 1;
constexpr std::size_t kIpv6AddressBytes = 16;
constexpr std::size_t kSequenceOffset = 4; // the sequence number after the SPI

std::uint32_t Word32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint16_t Word16(const std::uint8_t* at) {
    std::uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The block after its length byte, as two lower-case digits a byte.
std::string HexBlock(const std::uint8_t* lengthByte) {
    const std::size_t count = std::min<std::size_t>(lengthByte[0], kByteBlock);
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", lengthByte[1 + k]);
        text += hex;
    }
    return text;
}

std::string Numbers(const std::uint8_t* record, std::size_t at) {
    return CKSCExport::FormatUnsigned(Word32(record + at)) + " " +
           CKSCExport::FormatUnsigned(Word32(record + at + kSequenceOffset));
}

std::string OptionValues(const std::uint8_t* record) { return HexBlock(record + kOptionsLengthAt); }

std::string RoutingValues(const std::uint8_t* record) {
    const std::size_t count =
        std::min<std::size_t>(record[kRoutingCountAt], kRoutingRecordAddresses);
    std::string text = "0 " + std::to_string(record[kSegmentsLeftAt]) + " ";
    for (std::size_t k = 0; k < count; ++k) {
        Ipv6Bytes address{};
        std::memcpy(address.data(), record + kRoutingAddressesAt + k * kIpv6AddressBytes,
                    address.size());
        text += (k > 0 ? ", " : "") + CKSCExport::Ipv6Text(address);
    }
    return text;
}

std::string FragmentValues(const std::uint8_t* record) {
    return std::to_string(Word16(record + kFragmentWordAt)) + " " +
           std::to_string(record[kFragmentByteAt]) + " " +
           CKSCExport::FormatUnsigned(Word32(record + kFragmentValueAt));
}

std::string EspValues(const std::uint8_t* record) {
    return Numbers(record, kEspValuesAt) + " " + HexBlock(record + kEspBlockAt[0]) + " " +
           HexBlock(record + kEspBlockAt[1]) + " " + HexBlock(record + kEspBlockAt[2]);
}

std::string AuthValues(const std::uint8_t* record) {
    return Numbers(record, kAuthValuesAt) + " " + HexBlock(record + kAuthLengthAt);
}

struct ExtHeaderKind {
    std::uint8_t code;
    const char* word;
    const char* name;
    std::string (*values)(const std::uint8_t* record);
};

constexpr ExtHeaderKind kExtHeaderKinds[] = {
    {kIPv6HopByHop, "Ipv6HopByHopHeader", "hop", OptionValues},
    {kIPv6Routing, "Ipv6RoutingHeader", "routing", RoutingValues},
    {kIPv6Fragment, "Ipv6FragmentHeader", "frag", FragmentValues},
    {kIPv6Esp, "Ipv6ESPHeader", "esp", EspValues},
    {kIPv6Authentication, "Ipv6AuthenticationHeader", "auth", AuthValues},
    {kIPv6DestinationOptions, "Ipv6DestinationHeader", "destination", OptionValues},
};

const ExtHeaderKind* FindKind(std::uint8_t code) {
    const auto* kind = std::find_if(std::begin(kExtHeaderKinds), std::end(kExtHeaderKinds),
                                    [code](const ExtHeaderKind& k) { return k.code == code; });
    return kind == std::end(kExtHeaderKinds) ? nullptr : kind;
}

bool OnAtmPort(const CFlowData& flow) {
    const CPortData* tx = flow.GetTxPort();
    return tx != nullptr && tx->GetPortClass() == kFlowPortAtm;
}

// An ATM flow's header reference ahead of its frame's, "atm<i>[<i>],"; empty elsewhere.
std::string AtmHeaderCell(const CFlowData& flow, const std::string& index) {
    if (!OnAtmPort(flow))
        return {};
    std::string cell = "atm";
    cell.append(index).append("[").append(index).append("],");
    return cell;
}

// A variable field: offset, bytes, then the count and stutter of a cyclic flow or the step.
std::string VfdCell(const CFlowData& flow, bool second) {
    const FlowCustomPart* custom = flow.GetCustomFrameRecord();
    const FlowFlowRecord& r = *flow.GetFlowRecord();
    if (custom == nullptr || (second ? custom->secondFieldOn : custom->firstFieldOn) == 0)
        return "none";
    std::string text =
        std::to_string(second ? custom->secondFieldOffset : custom->firstFieldOffset) + ":" +
        std::to_string(second ? custom->secondFieldWidth : custom->firstFieldWidth) + ":";
    if (r.highDensity != 0)
        return text +
               CKSCExport::FormatUnsigned(
                   static_cast<std::uint32_t>(second ? r.secondVariableCount : r.variableCount)) +
               ":" + std::to_string(second ? r.secondStutterCount : r.stutterCount);
    return text +
           CKSCExport::FormatUnsigned(second ? custom->secondFieldStart : custom->firstFieldStart);
}

} // namespace

std::string CKSCExport::HexContent(std::size_t length, const std::uint8_t* bytes, int indent) {
    std::string text;
    for (std::size_t k = 0; k < length; ++k) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x ", bytes[k]);
        text += hex;
        if ((k + 1) % kBytesPerRow == 0 && k + 1 < length)
            text += "\n" + Spaces(indent);
    }
    return text;
}

void CKSCExport::WriteCustomHeaders() {
    std::string text = "   #header       idx   Name   Length   Content\n";
    const auto& frames = setup_->Tables().customFrames;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const tagCustomFrameHdr& frame = *frames[k];
        const std::string head = "   CustomHeader   " + std::to_string(k) + "     c" +
                                 std::to_string(k) + "     " + std::to_string(frame.length) +
                                 "     ";
        const std::size_t length = std::min<std::size_t>(frame.length, frame.bytes.size());
        text +=
            head + HexContent(length, frame.bytes.data(), static_cast<int>(head.size())) + "\n\n";
    }
    m_sink.Write(text);
    WriteAtmHeaders();
}

void CKSCExport::WriteAtmHeaders() {
    std::string text;
    for (int i = 0; i < FlowCount(); ++i) {
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
        if (!flow.IsCustomFrame() || !OnAtmPort(flow))
            continue;
        if (text.empty())
            text = "\n   #header     idx     Name     VPI   VCI   CLP\n";
        int32_t vpi = 0;
        int32_t vci = 0;
        flow.GetAtmVc(&vpi, &vci, 1);
        text += "   ATMHeader   " + std::to_string(i) + "       atm" + std::to_string(i) + "     " +
                std::to_string(vpi) + "     " + std::to_string(vci) + "     " +
                std::to_string(flow.cellLossPriority) + "\n";
    }
    m_sink.Write(text);
}

void CKSCExport::BuildIpv6ExtHeaderLines(std::vector<std::string>& lines) const {
    lines.clear();
    int n = 0;
    for (int index : ipv6Flows) {
        if (index < 0 || index >= FlowCount())
            continue;
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(index)];
        const std::vector<std::uint8_t> chain = flow.ChainCodes();
        if (flow.IPv6FullHead() == nullptr || chain.empty() || FindKind(chain.front()) == nullptr)
            continue;
        const std::string ordinal = std::to_string(n++);
        for (std::size_t node = 0; node < chain.size(); ++node) {
            const ExtHeaderKind* kind = FindKind(chain[node]);
            const std::uint8_t* record = flow.ChainPayload(node);
            if (kind == nullptr || record == nullptr)
                continue;
            std::string line = "   ";
            line.append(kind->word)
                .append(" ")
                .append(ordinal)
                .append(" ")
                .append(kind->name)
                .append(ordinal)
                .append(" ")
                .append(kind->values(record))
                .append("\n");
            lines.push_back(std::move(line));
        }
    }
}

std::string CKSCExport::Vfd1Text(const CFlowData& flow) { return VfdCell(flow, false); }

std::string CKSCExport::Vfd2Text(const CFlowData& flow) { return VfdCell(flow, true); }

void CKSCExport::WriteCustomFlowLines() {
    std::string text;
    for (int i = 0; i < FlowCount(); ++i) {
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
        const FlowCustomPart* custom = flow.GetCustomFrameRecord();
        if (!flow.IsCustomFrame() || custom == nullptr)
            continue;
        if (text.empty())
            text = "\n   #Header   TxPort RxPort*   name     rate*   frmsz     VFD1*     VFD2*     "
                   "cyclic*   HeaderList\n";
        const FlowFlowRecord& r = *flow.GetFlowRecord();
        const std::string index = std::to_string(i);
        const std::string frame = std::to_string(custom->headerIndex);
        text.append("   CFlow     Port")
            .append(std::to_string(flow.txPort))
            .append("->Port")
            .append(std::to_string(flow.rxPort))
            .append("     cflow")
            .append(index)
            .append(RateText(flow))
            .append("   ")
            .append(std::to_string(r.frameLength + std::max(flow.crcLength, 0)))
            .append("       ")
            .append(Vfd1Text(flow))
            .append("   ")
            .append(Vfd2Text(flow))
            .append("   ")
            .append(r.highDensity != 0 ? "yes" : "no")
            .append("     ")
            .append(AtmHeaderCell(flow, index))
            .append("c")
            .append(frame)
            .append("[")
            .append(frame)
            .append("]\n");
    }
    m_sink.Write(text);
}

void CKSCExport::WriteCustomFlows() {
    const bool frames = !setup_->Tables().customFrames.empty();
    std::vector<std::string> extHeaders;
    if (!ipv6Flows.empty())
        BuildIpv6ExtHeaderLines(extHeaders);
    if (!frames && extHeaders.empty())
        return;
    m_sink.Write("\n\n" + Banner(kCustomFlowsTitle) + "\n\n" + kCustomFlowsTitle + "\n");
    if (frames) {
        WriteCustomHeaders();
    } else {
        std::string dummy = "\n   # Dummy custom flow header\n" + std::string(kDummyHeaderHead);
        const std::string indent = Spaces(static_cast<int>(std::strlen(kDummyHeaderHead)));
        for (int row = 0; row < kDummyRows; ++row)
            dummy += (row > 0 ? indent : "") + kDummyRow + "\n";
        m_sink.Write(dummy + "\n\n");
    }
    if (!extHeaders.empty()) {
        std::string text = kExtHeaderTitle;
        for (const auto& line : extHeaders)
            text += line;
        m_sink.Write(text);
    }
    if (frames)
        WriteCustomFlowLines();
    if (customFlowCount == 0 && !extHeaders.empty()) {
        int port = 0;
        while (port < PortCount() && !PortActive(port))
            ++port;
        const std::string name = "Port" + std::to_string(port);
        m_sink.Write("\n\n   # Dummy custom flow\n   CFlow   " + name + "->" + name +
                     "   cflow0   " + std::to_string(kDummyFrameSize) +
                     "   none   none   no   c0[0]\n");
    }
}

} // namespace wickmere::ksc
