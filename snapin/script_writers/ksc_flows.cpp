// The "defineflows" section: one aligned line per flow that is not a custom-frame flow.
#include "object/wickmere_in.h"
#include "script_export/ksc_endpoints.h"
#include "script_export/ksc_export.h"
#include "script_writers/ksc_flow_fields.h"

#include <cmath>
#include <cstdio>

namespace wickmere::ksc {

namespace {

constexpr const char* kFlowsTitle = "defineflows";
constexpr int kLongNamesAbove = 50;
constexpr uint16_t kNoVlan = 4096;
constexpr int kPathLabel = 20; // written for a label bound to a path
constexpr float kNoRate = -1.0f;
constexpr float kEvenRate = -2.0f;
constexpr float kRateListFrom = -10.0f;
constexpr int kRateListBias = 9;
constexpr double kPercent = 0.01;
constexpr double kMega = 0.000001;
constexpr double kKilo = 1000.0;
constexpr int kFrameBits = 8;
constexpr int kFrameGapBits = 192;

struct ProtocolWord {
    int32_t code;
    const char* word;
    bool tcp;
    bool pos;
};

constexpr ProtocolWord kProtocolWords[] = {
    {1002, "IP", false, false},  {4001, "IP", false, false},   {1003, "UDP", false, false},
    {4002, "UDP", false, false}, {1004, "TCP", true, false},   {4003, "TCP", true, false},
    {1005, "VIP", false, false}, {1006, "VUDP", false, false}, {1007, "VTCP", true, false},
    {1008, "RTP", false, false}, {1009, "VRTP", false, false}, {1012, "LIP", false, false},
    {2005, "LIP", false, false}, {1014, "LUDP", false, false}, {2007, "LUDP", false, false},
    {2002, "PIP", false, true},  {2008, "PIP", false, true},   {2003, "PUDP", false, true},
    {2010, "PUDP", false, true}, {2004, "PTCP", true, true},   {2009, "PTCP", true, true},
    {2006, "ICMP", false, true}, {4004, "ICMP", false, false},
};

struct ExtHeaderWord {
    uint8_t code;
    const char* word;
};

constexpr ExtHeaderWord kExtHeaderWords[] = {
    {kIPv6HopByHop, "hop"},
    {kIPv6Routing, "routing"},
    {kIPv6Fragment, "frag"},
    {kIPv6Esp, "esp"},
    {kIPv6Authentication, "authentication"},
    {kIPv6DestinationOptions, "destination"},
};

const char* ExtHeaderName(uint8_t code) {
    for (const auto& entry : kExtHeaderWords) {
        if (entry.code == code)
            return entry.word;
    }
    return nullptr;
}

struct Marks {
    bool tcp = false;
    bool pos = false;
};

std::string FlowProtocolWord(const CFlowData& flow, Marks& marks, int vlanId) {
    const int32_t code = flow.GetFlowType();
    if (code == kFlowIcmp)
        return flow.UsesVlan() ? "VICMP" : "ICMP";
    if (code == kFlowIPv6) {
        const bool vlan = vlanId != kNoVlan;
        if (flow.IPv6HasTcp()) {
            marks.tcp = true;
            return vlan ? "VTCP" : "TCP";
        }
        if (flow.IPv6HasUdp())
            return vlan ? "VUDP" : "UDP";
        return vlan ? "VIP" : "IP";
    }
    for (const auto& entry : kProtocolWords) {
        if (entry.code == code) {
            marks = {entry.tcp, entry.pos};
            return entry.word;
        }
    }
    return "";
}

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

double PortLineRate(const CPortData* port) {
    if (port == nullptr || port->GetPortClass() == kFlowPortPos)
        return 0;
    switch (port->engine.speed) {
    case 2:
        return 1e7;
    case 8:
        return 1e8;
    case 64:
        return 1e9;
    case 256:
        return 1e10;
    default:
        return 0;
    }
}

std::string FormatVlanTag(unsigned tpid, int id, int priority) {
    char text[48];
    std::snprintf(text, sizeof text, "0x%04x:v%d:%d", tpid, id, priority);
    return text;
}

// The numbers of values a cyclic flow's VLAN variations give the tag at `position` (0 the flow's
// own tag, 1 the stacked tag next to it and so on outwards, as the engine reads the record's two
// tag selections): an id count and a priority count, 0 for a field the tag does not vary.
struct VlanCounts {
    int id = 0;
    int priority = 0;
};

VlanCounts CyclicVlanCounts(const FlowFlowRecord& r, int position) {
    const auto count = [&r](StepWord word, int32_t values) {
        return r.variableSteps[static_cast<int>(word)] != 0 ? values : 0;
    };
    const VlanCounts first{count(StepWord::FirstVlanId, r.variableCount),
                           count(StepWord::FirstVlanPriority, r.variableCount)};
    const VlanCounts second{count(StepWord::SecondVlanId, r.secondVariableCount),
                            count(StepWord::SecondVlanPriority, r.secondVariableCount)};
    const bool isFirst = r.keptValue3 == position;
    const bool isSecond = r.keptValue4 == position;
    if (isFirst && isSecond)
        // Both variations on one tag: each field takes the variation that varies it.
        return {first.id != 0 ? first.id : second.id,
                first.priority != 0 ? first.priority : second.priority};
    if (isFirst)
        return first;
    if (isSecond)
        return second;
    return {};
}

std::string FormatCyclicVlanTag(unsigned tpid, int id, int priority, VlanCounts counts) {
    const auto more = [](int count) { return count != 0 ? "+" + std::to_string(count) : ""; };
    char text[64];
    std::snprintf(text, sizeof text, "0x%04x:v%d%s:%d%s", tpid, id, more(counts.id).c_str(),
                  priority, more(counts.priority).c_str());
    return text;
}

int Digits(int count) { return static_cast<int>(std::to_string(std::max(count, 0)).size()); }

} // namespace

std::string CKSCExport::FlowName(int flowIndex, int digits) const {
    if (!longFlowNames)
        return "Flow_" + std::to_string(flowIndex);
    std::string number = std::to_string(flowIndex);
    if (static_cast<int>(number.size()) < digits)
        number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    return "F_" + number;
}

std::string CKSCExport::VlanText(const CFlowData& flow) const {
    if (flow.IsMplsFlow() || flow.mplsFlag != 0)
        return "";
    const VlanView vlan = flow.GetVlanRecord();
    const int id = flow.txVlanId;
    const int priority = id == kNoVlan || !vlan ? 0 : *vlan.priority;
    const FlowFlowRecord& r = *flow.GetFlowRecord();
    const bool cyclic = r.highDensity != 0;
    const bool ownVaries = cyclic && (r.keptValue3 == 0 || r.keptValue4 == 0);
    const std::string own =
        ownVaries ? FormatCyclicVlanTag(kDefaultVlanEtype, id, priority, CyclicVlanCounts(r, 0))
                  : FormatVlanTag(kDefaultVlanEtype, id, priority);
    uint32_t depth = 0;
    const VlanTag* stack = flow.GetVlanStack(&depth);
    if (stack == nullptr || depth == 0)
        return own.substr(std::string("0x8100:").size());
    // Stack order runs from the outermost tag in; the stacked tag k sits depth - k tags out from
    // the flow's own.
    const bool stackVaries = cyclic && (r.keptValue3 != 0 || r.keptValue4 != 0);
    std::string text;
    for (uint32_t k = 0; k < depth; ++k) {
        const VlanTag& tag = stack[k];
        const int position = static_cast<int>(depth - k);
        text += (stackVaries ? FormatCyclicVlanTag(tag.etype, tag.id, tag.priority,
                                                   CyclicVlanCounts(r, position))
                             : FormatVlanTag(tag.etype, tag.id, tag.priority)) +
                ", ";
    }
    return text + own;
}

std::string CKSCExport::RateText(const CFlowData& flow) const {
    const FlowFlowRecord& r = *flow.GetFlowRecord();
    const float rate = r.load;
    const std::string gap = "   ";
    if (rate == kNoRate)
        return "";
    if (!setup_->Tables().rateRows.sequences.empty() && rate <= kRateListFrom)
        return gap + "rate = rate" +
               std::to_string(static_cast<long>(std::fabs(rate + kRateListBias))) + gap;
    if (flow.imixFlag != 0 || rate == kEvenRate)
        return gap + "rate = even" + gap;
    const double line = PortLineRate(flow.GetTxPort());
    double value = 0;
    switch (setup_->Parameters().groupRateUnit) {
    case 0:
        value = rate;
        break;
    case 1:
        value = rate * line * kPercent * kMega;
        break;
    case 2:
        value = rate * line * kPercent * kMega * kKilo;
        break;
    case 3:
        value = rate * line * kPercent;
        break;
    case 4:
        value = rate * line * kPercent / (r.frameLength * kFrameBits + kFrameGapBits);
        break;
    default:
        break;
    }
    return gap + "rate = " + FormatReal(value) + gap;
}

std::string CKSCExport::FlowLine(const KscFlowEndpoint& entry, int index, int& extHeaderOrdinal) {
    const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(index)];
    const FlowFlowRecord& r = *flow.GetFlowRecord();
    const bool normal = !rsvpMode;
    const bool extended = normal || multicastFlows;
    const bool ipv6 = flow.IsIPv6();
    const bool mpls = flow.IsMplsFlow() || flow.mplsFlag != 0;
    const CPortData* tx = flow.GetTxPort();
    int vlanId = flow.txVlanId;
    if (rsvpMode) {
        vlanId = kNoVlan;
        if (tx != nullptr && !tx->ipv6Networks.empty() &&
            tx->ipv6Networks[0].vlanListPresent != 0 && !tx->ipv6Networks.VlanIds(0).empty())
            vlanId = tx->ipv6Networks.VlanIds(0)[0];
    }
    Marks marks;
    std::string line = " ";
    const auto cell = [&line](const std::string& text) { line += "`" + text; };
    cell(FlowProtocolWord(flow, marks, vlanId));

    std::string letters;
    bool sourceRange = false;
    bool destinationRange = false;
    const bool steps = flow.HasStepTable();
    if (steps) {
        const bool cyclic = r.highDensity != 0 && extended;
        const auto add = [&](StepWord word, const char* letter, bool source, uint16_t step) {
            if (StepCount(flow, word) == 0 && r.variableSteps[static_cast<int>(word)] == 0)
                return;
            letters += letter;
            if (cyclic && step > 1)
                letters += "S" + std::to_string(step);
            (source ? sourceRange : destinationRange) = true;
        };
        add(StepWord::SourceIp, "i", true, r.stutterCount);
        add(StepWord::SourceMac, "m", true, r.stutterCount);
        add(StepWord::SourcePort, "p", true, 0);
        add(StepWord::DestinationIp, "I", false, r.secondStutterCount);
        add(StepWord::DestinationMac, "M", false, r.secondStutterCount);
        if (!flow.IsMulticast())
            add(StepWord::DestinationPort, "P", false, 0);
    }
    const int destinationId = flow.IsMulticast() ? entry.groupEpid : entry.destinationEpid;
    if (steps) {
        std::string ends = std::to_string(entry.sourceEpid);
        if (sourceRange)
            ends += ":" + std::to_string(entry.sourceEpid + std::max(entry.sourceCount, 1) - 1);
        ends += "->" + std::to_string(destinationId);
        if (destinationRange)
            ends += ":" + std::to_string(destinationId + std::max(entry.destinationCount, 1) - 1);
        cell(ends);
    } else if (r.highDensity == 0) {
        cell(std::to_string(entry.sourceEpid) + "->" + std::to_string(destinationId));
    } else {
        cell("");
    }
    cell(FlowName(index, Digits(FlowCount())));
    if (rsvpMode && !multicastFlows)
        cell(" ");
    else if (!marks.pos && !flow.IsAtmFlow() && !flow.IsWanFlow())
        cell(std::string(r.sourceByDhcp != 0 ? "1" : "0") +
             (r.destinationByDhcp != 0 ? ":1" : ":0"));
    else
        cell("");
    const int topLabel = flow.labelCount > 0 ? flow.labels[flow.labelCount - 1].label : 1;
    cell(mpls && topLabel <= 0 ? "lspIdx" + std::to_string(-topLabel) : "");

    const auto& params = setup_->Parameters().test;
    if (params.frameLenTabeling != 0) {
        const auto& table = setup_->Tables().frameLengths;
        const auto row = static_cast<std::size_t>(flow.frameTableRow);
        const bool flagged = row < table.randomSequence.size() && table.randomSequence[row] != 0 &&
                             (tx == nullptr || !tx->AllowsCyclic());
        cell(flagged ? "" : "fz" + std::to_string(flow.frameTableRow + 1));
    } else if (flow.imixFlag != 0) {
        cell(flow.imixStep != nullptr ? std::to_string(flow.imixStep->frameSize) : "128");
    } else {
        cell(std::to_string(r.frameLength + std::max(flow.crcLength, 0)));
    }
    if (const IPv6HeaderBlock* head = flow.IPv6FullHead(); ipv6 && head != nullptr) {
        cell(std::to_string(head->trafficClass));
        cell(std::to_string(head->hopLimit));
        cell(FormatUnsigned(head->flowLabel));
    } else if (const IPv6ShortHead* shortHead = flow.IPv6ShortHeadRecord(); ipv6) {
        cell(std::to_string(shortHead != nullptr ? shortHead->typeOfService : 0));
        cell(std::to_string(shortHead != nullptr ? shortHead->timeToLive : 0));
        cell("0");
    } else {
        const Ipv4View ip = flow.GetIPv4Header();
        cell(Hex(*ip.typeOfService));
        cell(std::to_string(*ip.timeToLive));
        cell("");
    }
    cell(letters.empty() ? "none" : letters);
    std::string labels;
    if (rsvpMode && rsvpPorts && mpls) {
        for (int k = flow.labelCount - 1; k >= 0; --k) {
            const auto& e = flow.labels[static_cast<std::size_t>(k)];
            labels += (e.label < 0 ? std::to_string(kPathLabel) : std::to_string(e.label)) + ":" +
                      std::to_string(e.experimental) + ":" + std::to_string(e.timeToLive);
        }
    }
    cell(labels);
    cell("");
    const VlanView vlan = flow.GetVlanRecord();
    if (rsvpMode) {
        std::string text;
        if (flow.IsAtmFlow()) {
            text = "4096   0";
        } else if (!mpls) {
            const auto n = static_cast<std::size_t>(flow.txAddressIndex);
            const bool tagged = tx != nullptr && n < tx->ipv4Networks.size() &&
                                tx->ipv4Networks[n].vlanListPresent != 0;
            text = tagged ? std::to_string(flow.txVlanId) + "   " +
                                std::to_string(vlan ? *vlan.priority : 0)
                          : "4095   0";
        }
        cell(text);
    } else {
        cell(marks.pos ? "" : VlanText(flow));
    }
    if (extended)
        cell(std::string(r.highDensity != 0 ? "yes:" : "no:") +
             (r.skipSpecialAddress != 0 ? "yes" : "no") + "    ");
    std::string rate;
    if (!marks.pos && extended && !loadListRates) {
        rate = RateText(flow);
        const auto first = rate.find_first_not_of(' ');
        rate = first == std::string::npos
                   ? ""
                   : rate.substr(first, rate.find_last_not_of(' ') - first + 1);
    }
    cell(rate);
    const int32_t code = flow.GetFlowType();
    const Ipv4View ip = flow.GetIPv4Header();
    std::string protocol;
    if (!ipv6 && ip && (code == kFlowIp || code == kFlowVlanIp || code == kFlowAtmIp) &&
        (normal || *ip.protocol != 0))
        protocol = "p" + std::to_string(*ip.protocol);
    cell(protocol);
    std::string icmp;
    if (normal && tx != nullptr && SupportsHeaderOptions(tx->CardModel()) &&
        (code == kFlowIcmp || code == kFlowPosIcmp || code == kFlowAtmIcmp)) {
        if (const IcmpView view = flow.GetIcmpHeader(); view)
            icmp = "icmp" + std::to_string(*view.type) + ":" + std::to_string(*view.code);
    }
    cell(icmp);
    // The engine's TCP flows start from zero numbers, window and flags; only the ATM record
    // keeps its own.
    const FlowAtmTcpFields* atmTcp = code == kFlowAtmTcp ? &r.protocol.atm.kind.tcp : nullptr;
    cell(marks.tcp ? FormatUnsigned(atmTcp != nullptr ? atmTcp->acknowledgement : 0) : "");
    cell(marks.tcp ? FormatUnsigned(atmTcp != nullptr ? atmTcp->sequence : 0) : "");
    cell(marks.tcp ? std::to_string(atmTcp != nullptr ? atmTcp->window : 0) : "");
    cell(marks.tcp ? Hex(atmTcp != nullptr ? atmTcp->flags : 0) : "");
    std::string headers;
    const std::vector<uint8_t> chain = ipv6 ? flow.ChainCodes() : std::vector<uint8_t>{};
    if (normal && !chain.empty() && ExtHeaderName(chain.front()) != nullptr) {
        const std::string n = std::to_string(extHeaderOrdinal++);
        for (uint8_t header : chain) {
            if (const char* name = ExtHeaderName(header); name != nullptr) {
                headers += headers.empty() ? "" : ", ";
                headers += name;
                headers += n;
                headers += '[';
                headers += n;
                headers += ']';
            }
        }
        headers = "ipv6exthdr = " + headers;
    }
    cell(headers);
    return line + "\n";
}

bool CKSCExport::WriteFlows(const std::vector<KscFlowEndpoint>& table) {
    longFlowNames = FlowCount() > kLongNamesAbove;
    RowList rows;
    int extHeaderOrdinal = 0;
    for (int i = 0; i < FlowCount(); ++i) {
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
        if (flow.IsCustomFrame()) {
            rows.emplace_back();
            continue;
        }
        const bool listed = std::find(ipv6Flows.begin(), ipv6Flows.end(), i) != ipv6Flows.end();
        const bool corrupt =
            flow.IsIPv6() ? (flow.IPv6FullHead() == nullptr || !listed) : !flow.GetIPv4Header();
        if (corrupt)
            return false;
        rows.push_back(FlowLine(table[static_cast<std::size_t>(i)], i, extHeaderOrdinal));
    }
    RowList header;
    FlowTableHeader(header, kKscDelimiter);
    rows.insert(rows.begin(), header.begin(), header.end());
    KscColumnAligner aligner;
    aligner.Align(rows, kKscDelimiter);
    m_sink.Write("\n\n" + Banner(kFlowsTitle) + "\n\n" + kFlowsTitle + "\n");
    for (const auto& row : rows)
        m_sink.Write(row);
    return true;
}

} // namespace wickmere::ksc
