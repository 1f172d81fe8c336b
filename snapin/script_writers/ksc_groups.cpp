// The "definegroups" section, the group run test and the path set lines.
#include "core/lsp_store.h"
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"
#include "script_writers/ksc_messages.h"

#include <algorithm>

namespace wickmere::ksc {

namespace {

constexpr const char* kGroupsTitle = "definegroups";
constexpr int kGroupBreakEvery = 5;
constexpr int kOthersBreakEvery = 14;
constexpr int kImixBreakEvery = 5;
constexpr int kSessionFlagBits = 5;

int Digits(int count) { return static_cast<int>(std::to_string(std::max(count, 0)).size()); }

bool Plain(const CFlowData& flow) {
    return flow.active != 0 && flow.imixFlag == 0 && !flow.IsCustomFrame();
}

void TrimTail(std::string& text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\\' || text.back() == '\n'))
        text.pop_back();
}

} // namespace

// The group's members in flow order that lie within the flow list: the flows a walk of the list
// from index 0 meets, up to the group's count of members.
std::vector<int> CKSCExport::GroupMembers(const CGroupData& group) const {
    std::vector<int> members;
    for (uint32_t index : group.flowIndexes) {
        if (static_cast<int>(index) < FlowCount())
            members.push_back(static_cast<int>(index));
    }
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    return members;
}

bool CKSCExport::IsGroupContiguous(const CGroupData& group, int& first, int& last) const {
    first = last = 0;
    const int n = static_cast<int>(group.flowIndexes.size());
    if (n == 0)
        return true;
    const std::vector<int> members = GroupMembers(group);
    int inactive = 0;
    bool firstSet = false;
    for (int i : members) {
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
        if (flow.active == 0) {
            ++inactive;
            continue;
        }
        if (!firstSet)
            first = i;
        firstSet = true;
        last = i;
        const FlowFlowRecord* record = flow.GetFlowRecord();
        if (flow.imixFlag != 0 || flow.IsCustomFrame() || record == nullptr ||
            record->tagField == 0)
            return false;
    }
    // The index after the last flow the walk visited: past the last member when it met them
    // all, else the end of the list.
    const int after = static_cast<int>(members.size()) == n ? members.back() + 1 : FlowCount();
    if (inactive > 0)
        return inactive == first || after == last + inactive + 1;
    return after - n == first;
}

std::string CKSCExport::GroupLine(int groupIndex, int digits) {
    const CGroupData& group = *setup_->Groups()[static_cast<std::size_t>(groupIndex)];
    if (group.active == 0)
        return "";
    const int n = static_cast<int>(group.flowIndexes.size());
    if (n <= 0) {
        Show(kEmptyGroup, kPlainBox);
        return "";
    }
    std::string line = "   group  group" + std::to_string(groupIndex) + "  ";
    const std::string indent = Spaces(static_cast<int>(line.size()));
    int first = 0;
    int last = 0;
    if (longFlowNames && IsGroupContiguous(group, first, last))
        return line + FlowName(first, digits) + ":" + FlowName(last, digits) + "\n";
    bool named = false;
    for (int j : GroupMembers(group)) {
        if (!Plain(*setup_->Flows().flows[static_cast<std::size_t>(j)]))
            continue;
        line += FlowName(j, digits) + " ";
        named = true;
        if (j > 4 && j % kGroupBreakEvery == 0)
            line += "\\\n" + indent;
    }
    return named ? line + "\n" : "";
}

void CKSCExport::WriteGroupOthers(int digits) {
    std::vector<bool> grouped(static_cast<std::size_t>(FlowCount()), false);
    for (const auto& group : setup_->Groups()) {
        for (int i : GroupMembers(*group))
            grouped[static_cast<std::size_t>(i)] = true;
    }
    std::string line;
    int kept = 0;
    for (int i = 0; i < FlowCount(); ++i) {
        if (grouped[static_cast<std::size_t>(i)] ||
            !Plain(*setup_->Flows().flows[static_cast<std::size_t>(i)]))
            continue;
        if (kept == 0) {
            groupOthers = true;
            line = "   group  groupOthers  ";
        }
        line += FlowName(i, digits) + " ";
        if (++kept % kOthersBreakEvery == 0)
            line += "\\\n   ";
    }
    m_sink.Write(line + "\n");
}

void CKSCExport::WriteImixGroups(int digits) {
    m_sink.Write("\n   #IMIX flows\n");
    for (int p = 0; p < PortCount(); ++p) {
        if (!PortActive(p))
            continue;
        std::string line;
        std::string indent;
        int taken = 0;
        for (int i = 0; i < FlowCount(); ++i) {
            const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
            if (flow.active == 0 || flow.imixFlag == 0 || flow.txPort != p ||
                !setup_->IsFlowInActiveGroup(i))
                continue;
            if (taken == 0) {
                line = "   group  g_imix_" + std::to_string(p) + "   IMIX imix_" +
                       std::to_string(p) + "   ";
                indent = Spaces(static_cast<int>(line.size()));
            }
            line += FlowName(i, digits);
            line += ++taken % kImixBreakEvery == 0 ? " \\\n" + indent : " ";
        }
        if (taken == 0)
            continue;
        TrimTail(line);
        m_sink.Write(line + "   #IMIX flows on Port" + std::to_string(p) + " = " +
                     std::to_string(taken) + "\n");
    }
}

void CKSCExport::WriteCustomFlowGroup() {
    m_sink.Write("\n   #Custom flows\n");
    std::string line = "   cflowgroup group" + std::to_string(setup_->Groups().size());
    bool any = false;
    for (int i = 0; i < FlowCount(); ++i) {
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
        if (flow.IsCustomFrame() && flow.active != 0 && setup_->IsFlowInActiveGroup(i)) {
            line += " cflow" + std::to_string(i);
            any = true;
        }
    }
    if (any) {
        m_sink.Write(line + "\n");
        customFlowGroup = true;
    }
}

void CKSCExport::WriteGroups() {
    const int digits = Digits(FlowCount());
    const std::string heading = "\n\n" + Banner(kGroupsTitle) + "\n" + "\n" + kGroupsTitle + "\n";
    if (FlowCount() == customFlowCount) {
        if (!setup_->Tables().customFrames.empty()) {
            m_sink.Write(heading);
            WriteCustomFlowGroup();
        }
        return;
    }
    std::string lines;
    for (std::size_t g = 0; g < setup_->Groups().size(); ++g)
        lines += GroupLine(static_cast<int>(g), digits);
    m_sink.Write(heading);
    m_sink.Write(lines);
    WriteGroupOthers(digits);
    if (!setup_->Tables().imix.empty())
        WriteImixGroups(digits);
    if (!setup_->Tables().customFrames.empty())
        WriteCustomFlowGroup();
}

bool CKSCExport::AddLspIndex(std::vector<int>& list, int reference, int count) {
    const int value = -reference;
    const auto end = list.begin() + std::min<long>(count, static_cast<long>(list.size()));
    if (std::find(list.begin(), end, value) != end)
        return false;
    if (static_cast<int>(list.size()) <= count)
        list.resize(static_cast<std::size_t>(count) + 1);
    list[static_cast<std::size_t>(count)] = value;
    return true;
}

void CKSCExport::WriteLspSets(int reference) {
    const int k = -reference;
    if (reference >= 0 || static_cast<std::size_t>(k) > setup_->Paths().size())
        return;
    const CLSPStore& path = *setup_->Paths()[static_cast<std::size_t>(k) - 1];
    std::string line = "  lspset  lspIdx" + std::to_string(k) + "  ";
    line += path.explicitRouteEnabled != 0 ? "xr" + std::to_string(k) + "   " : "   ";
    if (path.tspecEnabled != 0) {
        line += std::to_string(static_cast<long>(path.tokenBucketRate)) + ":" +
                std::to_string(static_cast<long>(path.tokenBucketSize)) + ":" +
                std::to_string(static_cast<long>(path.peakDataRate)) + ":" +
                std::to_string(path.minPolicedUnit) + ":" + std::to_string(path.maxPacketSize) +
                "   ";
    } else {
        line += "no   ";
    }
    if (path.sessionAttributeEnabled != 0) {
        line += std::to_string(path.setupPriority) + ":" + std::to_string(path.holdingPriority);
        for (int bit = 0; bit < kSessionFlagBits; ++bit)
            line += std::string(":") + ((path.sessionFlags >> bit & 1) != 0 ? "1" : "0");
        line += "   ";
    } else {
        line += "no   ";
    }
    const Ipv4Bytes egress{path.egressIp[0], path.egressIp[1], path.egressIp[2], path.egressIp[3]};
    m_sink.Write(line + "  " + AddressText(egress) + "   \n");
}

void CKSCExport::WriteLspSetHeader(int kind, int hopCount) {
    if (kind == 0) {
        std::string line = "  #   Name  ";
        for (int j = 1; j <= hopCount; ++j)
            line += "Hop_" + std::to_string(j) + "    ";
        m_sink.Write(line + "\n");
    } else if (kind == 1) {
        m_sink.Write("  #   Name      Xr    TSpec" + Spaces(16) + "session_Attribute" + Spaces(12) +
                     "EgressIP\n");
        m_sink.Write("  #" + Spaces(17) +
                     "TBR:TBS:PDR:MPU:MPS  Stp:Hold:LocPtcn:LblRec:SE:E2E:Hier\n");
    }
}

} // namespace wickmere::ksc
