// The "ports" section: one line per active port, runs of one class under their own header.
#include "core/atm_port.h"
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"

#include <cstdio>

namespace wickmere::ksc {

namespace {

// Builds the ports section in memory and writes it in one go. WritePorts marks the ports that IPv6
// flows use, has PortLine turn each active port into a row of delimited cells, and gathers
// neighbouring rows of one class into a run. When the class changes, the run gets its header, is
// aligned by itself and moves to the output. Cells such as fillPort, ldPort, atmIdx, posIndex and
// wanidx refer to lines of the index section, so their conditions must agree with the writers
// there.
constexpr const char* kPortsTitle = "ports";
constexpr const char* kPlainFill = "0000";
constexpr int kTenGigSpeed = 256;
// One above 4095, the highest value a 12-bit VLAN ID can hold, so it cannot clash with a real ID.
constexpr uint16_t kNoVlan = 4096;
constexpr int32_t kDuplexFull = 0; // the engine record's code; 1 is half

struct SpeedWord {
    int portClass;
    int speed;
    const char* word;
};

// Speed codes mean different things per class: 2 is "10" for Ethernet and "oc12" for POS. The
// lookup therefore needs both numbers.
constexpr SpeedWord kSpeedWords[] = {
    {kFlowPortEthernet, 2, "10"},    {kFlowPortEthernet, 8, "100"}, {kFlowPortEthernet, 64, "1000"},
    {kFlowPortEthernet, 256, "10G"}, {kFlowPortPos, 1, "oc3"},      {kFlowPortPos, 2, "oc12"},
    {kFlowPortPos, 3, "oc48"},       {kFlowPortPos, 4, "oc192"},    {kFlowPortAtm, 0, "oc3"},
    {kFlowPortAtm, 1, "oc12"},
};

const char* ClassWord(int portClass) {
    switch (portClass) {
    case kFlowPortEthernet:
        return "eth";
    case kFlowPortPos:
        return "pos";
    case kFlowPortWan:
        return "wan";
    case kFlowPortAtm:
        return "atm";
    default:
        return "";
    }
}

const char* AutoNegotiationWord(uint8_t mode) {
    switch (mode) {
    case 3:
        return "A";
    case 4:
        return "siglptoautoneg";
    case 5:
        return "advlppause";
    case 6:
        return "advlpause";
    default:
        return "";
    }
}

const char* DutWord(int32_t mode) {
    switch (mode) {
    case 2:
        return "L2S";
    case 3:
        return "L3S";
    default:
        return "";
    }
}

// Reads four bytes without a null check, so the caller must pass a real address field; Bytes16
// accepts null and returns all zeros.
Ipv4Bytes Bytes4(const uint8_t* bytes) { return {bytes[0], bytes[1], bytes[2], bytes[3]}; }

Ipv6Bytes Bytes16(const uint8_t* bytes) {
    Ipv6Bytes out{};
    if (bytes != nullptr)
        std::copy(bytes, bytes + out.size(), out.begin());
    return out;
}

} // namespace

// A speed the table lacks falls back to the class word, so an Ethernet port with an unlisted code
// reads "eth".
std::string CKSCExport::PortSpeedWord(int portClass, int speed, bool classOnly) {
    if (classOnly)
        return ClassWord(portClass);
    if (portClass == kFlowPortWan)
        return "wan";
    for (const auto& entry : kSpeedWords) {
        if (entry.portClass == portClass && entry.speed == speed)
            return entry.word;
    }
    return ClassWord(portClass);
}

// Marks both ends of the IPv6 flows, whether or not a flow is active. Port numbers outside the
// table are ignored. PortLine uses the marks to decide whether the port's IPv6 networks count for
// its VLAN cells.
void CKSCExport::MarkFlowPorts(std::vector<std::uint8_t>& marks) const {
    marks.assign(static_cast<std::size_t>(PortCount()), 0);
    for (const auto& flow : setup_->Flows().flows) {
        if (!flow->IsIPv6())
            continue;
        for (int32_t p : {flow->txPort, flow->rxPort}) {
            if (p >= 0 && p < PortCount())
                marks[static_cast<std::size_t>(p)] = 1;
        }
    }
}

// Cells are told apart by position alone. A value that does not apply is therefore written as an
// empty cell, while a column is left out entirely only by class or by export mode. Any change to
// these conditions must be matched in the header of that class, or the titles shift against the
// values. The port entry must exist, which WritePorts checks beforehand.
std::string CKSCExport::PortLine(int index, const std::vector<std::uint8_t>& marks) {
    CPortData& port = *setup_->Ports().entries[static_cast<std::size_t>(index)];
    const FlowPortRecord& r = *port.GetEnginePort();
    const int portClass = port.GetPortClass();
    const bool ethernet = portClass == kFlowPortEthernet;
    const bool pos = portClass == kFlowPortPos;
    const bool atm = portClass == kFlowPortAtm;
    const bool normal = !rsvpMode;
    const bool ipv6Flow = marks[static_cast<std::size_t>(index)] != 0;
    const std::string id = std::to_string(index);
    std::string line = " ";
    const auto cell = [&line](const std::string& text) { line += "`" + text; };

    cell(PortSpeedWord(portClass, r.speed, true));
    cell(FormatUnsigned(r.hub) + ":" + FormatUnsigned(r.slot) + ":" + FormatUnsigned(r.port));
    if (atm)
        cell(wickmere::FindAtmPort(port) != nullptr ? "atmIdx" + id : "");
    else if (ethernet && normal)
        cell(r.medium.ethernet.wanPhyInterface != 0 ? "Wan:wanidx" + id : "");
    cell(FormatReal(setup_->Parameters().test.startLoad));
    cell(FormatReal(setup_->Parameters().test.stepLoad));
    cell(PortSpeedWord(portClass, r.speed));
    if (ethernet) {
        cell(r.duplex == kDuplexFull ? "F" : (r.duplex == 1 ? "H" : ""));
        cell(AutoNegotiationWord(r.medium.ethernet.autoNegotiation));
    }
    if (rsvpPorts && rsvpMode) {
        cell(r.rsvpTeEnable == 1 ? "RSVPTE" : "");
        cell(r.mplsSetting2 == 8 ? "php" : "");
    }
    cell(FormatUnsigned(setup_->Parameters().test.burst));
    if (pos)
        cell("posIndex" + id);
    if (ethernet && normal) {
        bool vlan = false;
        for (std::size_t k = 0; k < port.ipv4Networks.size(); ++k)
            vlan = vlan || port.ipv4Networks[k].vlanListPresent != 0;
        // With no IPv6 flow on the port the loop does not run, so VLANs on its IPv6 networks alone
        // do not bring out the tag type.
        for (std::size_t k = 0; ipv6Flow && k < port.ipv6Networks.size(); ++k)
            vlan = vlan || port.ipv6Networks[k].vlanListPresent != 0;
        char tpid[16];
        // The tag type is written in hex: 33024 becomes "0x8100".
        std::snprintf(tpid, sizeof tpid, "0x%x", r.medium.ethernet.vlanTpid);
        cell(vlan ? tpid : "");
    }
    if (ethernet || pos) {
        const std::string pattern = port.BackgroundPattern();
        // A written fill line wins. Otherwise "random" needs the plain pattern, normal mode and
        // the random flag together; anything else leaves the cell empty.
        if (FillLineWritten(index))
            cell("fillPort" + id);
        else
            cell(pattern == kPlainFill && normal && r.randomBackground == 1 ? "random" : "");
    }
    if (ethernet)
        cell(DutWord(r.dutType));
    // The yes or no applies to 10G ports; slower ones get an empty cell to keep the column.
    if (ethernet && (normal || multicastFlows))
        cell(r.speed == kTenGigSpeed ? (r.medium.ethernet.lanPhyRateFlag == 1 ? "yes" : "no") : "");
    if (setup_->Parameters().test.steppedLoading == 0)
        cell(LoadListWritten(index) ? "ldPort" + id : "");
    cell(AddressText(Bytes4(r.ipAddress)));
    std::string vlanId;
    // The emptiness tests must come before the first ID is read. Only the first ID of the first
    // network is used, so IDs 100 and 200 give "v100".
    if (ipv6Flow && !port.ipv6Networks.empty() && port.ipv6Networks[0].vlanListPresent != 0 &&
        !port.ipv6Networks.VlanIds(0).empty() && port.ipv6Networks.VlanIds(0)[0] != kNoVlan)
        vlanId = "v" + std::to_string(port.ipv6Networks.VlanIds(0)[0]);
    cell(vlanId);
    const bool networks = !port.ipv4Networks.empty();
    cell(networks ? AddressText(Bytes4(port.ipv4Networks[0].gateway)) : "");
    if (rsvpMode && rsvpPorts)
        cell("n" + AddressText(Bytes4(r.mplsPeerAddress)));
    cell(networks ? AddressText(Bytes4(port.ipv4Networks[0].mask)) : "");
    // The record is looked up only for ATM ports; one without a record adds no cell here.
    if (const CATMPort* record = atm ? wickmere::FindAtmPort(port) : nullptr; record != nullptr)
        cell(std::to_string(record->idleGfc) + ":" + std::to_string(record->idleVpi) + ":" +
             std::to_string(record->idleVci) + ":" + std::to_string(record->idlePti));
    if (ethernet || pos) {
        cell(Ipv6Text(Bytes16(r.ipv6Address)));
        std::string gateway = Ipv6Text(Bytes16(r.ipv6RouterAddress));
        // The prefix length comes from the first IPv6 network; without a network the router
        // address stands alone.
        if (!port.ipv6Networks.empty())
            gateway += "/" + std::to_string(port.ipv6Networks[0].prefixLength);
        cell(gateway);
    }
    if (ethernet)
        cell(HasMediaChoice(port.CardModel()) ? (r.recordWord != 0 ? "copper" : "fiber") : "");
    cell("Port" + id);
    return line + "\n";
}

// Returns false if an active port has no entry. That check runs before anything reaches the sink,
// so a failed call leaves no partial section behind.
bool CKSCExport::WritePorts() {
    for (int p = 0; p < PortCount(); ++p) {
        if (PortActive(p) && setup_->Ports().entries[static_cast<std::size_t>(p)] == nullptr)
            return false;
    }
    std::vector<std::uint8_t> marks;
    MarkFlowPorts(marks);
    RowList output;
    RowList run;
    int runClass = 0;
    // Finishes the current run: header in front, alignment, then a move to the output. Aligning
    // run by run lets each class have its own column widths.
    const auto close = [&](bool more) {
        RowList header;
        switch (runClass) {
        case kFlowPortEthernet:
            PortTableHeader(header, kKscDelimiter);
            break;
        case kFlowPortPos:
            PosPortTableHeader(header, kKscDelimiter);
            break;
        case kFlowPortWan:
            WanPortTableHeader(header, kKscDelimiter);
            break;
        case kFlowPortAtm:
            AtmPortTableHeader(header, kKscDelimiter);
            break;
        default:
            break;
        }
        run.insert(run.begin(), header.begin(), header.end());
        KscColumnAligner aligner;
        aligner.Align(run, kKscDelimiter);
        // The empty line separates two runs and is added after aligning, so it takes no part in
        // the columns; the last run goes without it.
        if (more)
            run.emplace_back("\n");
        output.insert(output.end(), run.begin(), run.end());
        run.clear();
    };
    for (int p = 0; p < PortCount(); ++p) {
        if (!PortActive(p))
            continue;
        const int portClass = setup_->Ports().entries[static_cast<std::size_t>(p)]->GetPortClass();
        // The run must be closed while runClass still holds the old class, since that picks the
        // header. The test for an empty run covers the first port. Ports in the order eth, eth,
        // pos, eth make three runs, so the Ethernet header appears twice.
        if (portClass != runClass && !run.empty())
            close(true);
        run.push_back(PortLine(p, marks));
        runClass = portClass;
    }
    // The loop closes a run only on a change of class, so the last one is still open here. Without
    // active ports there is none, and the section consists of its title.
    if (!run.empty())
        close(false);
    m_sink.Write("\n\n" + Banner(kPortsTitle) + "\n\n" + kPortsTitle + "\n");
    for (const auto& row : output)
        m_sink.Write(row);
    return true;
}

} // namespace wickmere::ksc
