// The "index" section: which tables the ports and flows name, under one heading, and the ATM
// circuit lines.
#include "core/atm_port.h"
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"
#include "script_writers/ksc_flow_fields.h"
#include "script_writers/ksc_messages.h"

#include <set>
#include <tuple>

namespace wickmere::ksc {

namespace {

constexpr const char* kIndexTitle = "index";
constexpr uint8_t kBridgedLlc = 9;
constexpr uint8_t kLongHeader = 10;
constexpr const char* kShortVcTitle =
    "\n\n   #hdr  name   Encap   RateCls   CDVT   PCR   Bst   TxEnable  RxEnable\n";
constexpr const char* kLongVcTitle =
    "\n\n   #hdr  name   Encap   CustLen   LLCHeader   SNAPHeader   Padding   RateCls   CDVT   "
    "PCR   Bst   TxEnable  RxEnable\n";

const char* EncapsulationWord(uint8_t code) {
    switch (code) {
    case 0:
        return "null";
    case 1:
        return "vcm_ip";
    case 4:
        return "vcm_brid";
    case 8:
        return "llc_ip";
    case 9:
        return "llc_brid";
    default:
        return "";
    }
}

std::string Hex(const uint8_t* bytes, std::size_t count) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        char part[4];
        std::snprintf(part, sizeof part, "%x", bytes[k]);
        text += part;
    }
    return text;
}

} // namespace

void CKSCExport::WriteAtmVc(const AtmVcEntry& vc, const std::string& name) {
    std::string line =
        "   atmNode   atmNdIdx" + name + "   " + EncapsulationWord(vc.encapsulation) + "   ";
    if (vc.customHeaderLength == kLongHeader) {
        const uint8_t* h = vc.customHeader;
        line += "10   " + Hex(h, 1) + ":" + Hex(h + 1, 1) + ":" + Hex(h + 2, 1) + "   ";
        line += Hex(h + 3, 3) + ":" + Hex(h + 6, 2) + "   " + Hex(h + 8, 2) + "   ";
    }
    line += vc.rateClass == 0 ? "CBR" : (vc.rateClass == 1 ? "UBR" : "");
    line += "   " + FormatUnsigned(vc.cdvt) + "   " + FormatUnsigned(vc.speed) + "   " +
            FormatInt(static_cast<int32_t>(vc.burstCount)) + "   yes   yes\n";
    m_sink.Write(line);
}

bool CKSCExport::WriteAtmVcs() {
    std::set<std::tuple<int, int, int>> written;
    for (const auto& flow : setup_->Flows().flows) {
        for (int side = 0; side < 2; ++side) {
            const int index = side == 0 ? flow->txPort : flow->rxPort;
            const CPortData* port = setup_->GetPort(index);
            if (port == nullptr || port->GetPortClass() != kFlowPortAtm)
                continue;
            int32_t vpi = -1;
            int32_t vci = -1;
            flow->GetAtmVc(&vpi, &vci, side == 0 ? kTxSide : kRxSide);
            const CATMPort* atm = wickmere::FindAtmPort(*port);
            const AtmVcRecord* vc = atm != nullptr ? atm->FindVc(vpi, vci) : nullptr;
            if (vc == nullptr) {
                ShowCorruptSetup();
                return false;
            }
            if (!written.insert({index, vpi, vci}).second)
                continue;
            WriteAtmVc(vc->entry, std::to_string(index) + "_" + std::to_string(vpi) + "_" +
                                      std::to_string(vci));
        }
    }
    return true;
}

bool CKSCExport::WriteIndex() {
    const Setup& s = *setup_;
    bool fill = false;
    bool pos = false;
    bool customLoads = false;
    bool longVcTitle = false;
    for (int p = 0; p < PortCount(); ++p) {
        if (!PortActive(p) || s.Ports().entries[static_cast<std::size_t>(p)] == nullptr)
            continue;
        const CPortData& port = *s.Ports().entries[static_cast<std::size_t>(p)];
        fill = fill || FillLineWritten(p);
        pos = pos || port.GetPortClass() == kFlowPortPos;
        customLoads =
            customLoads || (s.Parameters().test.steppedLoading == 0 && port.engine.loadMode >= 0);
        if (port.GetPortClass() != kFlowPortAtm)
            continue;
        if (const CATMPort* atm = wickmere::FindAtmPort(port); atm != nullptr) {
            for (const auto& vc : atm->Vcs())
                longVcTitle = longVcTitle || (vc->entry.encapsulation == kBridgedLlc &&
                                              vc->entry.customHeaderLength > 0);
        }
    }
    const bool frameTable = s.Parameters().test.frameLenTabeling == 1;
    const bool rates = !s.Tables().rateRows.sequences.empty();
    const bool imix = !s.Tables().imix.empty();
    if (!(customLoads || frameTable || mplsFlows || fill || pos || atmPorts || rates || imix ||
          sonetPorts))
        return true;
    m_sink.Write("\n\n" + Banner(kIndexTitle) + "\n" + "\n" + kIndexTitle + "\n");
    if (pos)
        WritePppPorts();
    if (fill)
        WriteFillPatterns();
    if (customLoads)
        WriteLoadTable();
    if (frameTable)
        WriteFrameSizeTable();
    const bool tablesOfFlows = !rsvpMode || multicastFlows;
    if (tablesOfFlows && rates)
        WriteRateTable();
    if (tablesOfFlows && imix) {
        NumberImixDefinitions();
        WriteImixTables();
    }
    if (!rsvpMode)
        WriteSonetPorts();
    if (rsvpMode && mplsFlows) {
        bool routeTitle = false;
        WriteExplicitRoutes(FlowCount(), routeTitle);
        WriteLspSetHeader(1, 0);
        WriteFlowLspSets();
    }
    if (atmPorts) {
        WriteAtmPorts();
        m_sink.Write(longVcTitle ? kLongVcTitle : kShortVcTitle);
        return WriteAtmVcs();
    }
    return true;
}

} // namespace wickmere::ksc
