// The snap-in object's flow and group list operations, which keep every group's members
// across deletes and moves, and the small queries of the host and the runners.
#include "core/test_list.h"
#include "core/wickmere_in.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <unordered_map>

namespace wickmere {

using tbx::com::S_OK;

namespace {

constexpr int32_t kAllDetailSamples = 9999999;
constexpr int32_t kUsbCardType = 24;
constexpr int32_t kInformationBox = 64;
constexpr const char* kUsbBurstText = "The Kappa-420 card in USB mode will ignore burst size!";
constexpr int32_t kSnapshotFramesPerDivisor = 100;
constexpr int32_t kSnapshotStreamsPerDivisor = 50;

// Where each test's iteration numbers are kept.
constexpr std::pair<TestIndex, size_t> kIterationTests[] = {
    {TestIndex::Jitter, 0},
    {TestIndex::LatencySnapshot, 1},
    {TestIndex::LatencyOverTime, 2},
    {TestIndex::Tracking, 3},
};

} // namespace

CWickmereIn::GroupMembers CWickmereIn::NoteGroupMembers() const {
    GroupMembers members;
    for (const auto& group : m_groups) {
        std::vector<const CFlowData*> flows;
        for (uint32_t index : group->flowIndexes) {
            if (index < m_flows.flows.size()) {
                flows.push_back(m_flows.flows[index].get());
            }
        }
        members.push_back(std::move(flows));
    }
    return members;
}

void CWickmereIn::RebuildGroupMembers(const GroupMembers& members) {
    std::unordered_map<const CFlowData*, uint32_t> indexOf;
    for (size_t i = 0; i < m_flows.flows.size(); ++i) {
        indexOf[m_flows.flows[i].get()] = uint32_t(i);
    }
    for (size_t g = 0; g < m_groups.size() && g < members.size(); ++g) {
        CGroupData& group = *m_groups[g];
        group.ClearFlows();
        for (const CFlowData* flow : members[g]) {
            if (const auto it = indexOf.find(flow); it != indexOf.end()) {
                group.AddFlow(it->second, false);
            }
        }
        group.SortFlows(); // ascending, as the group keeps them
    }
    m_flows.RebuildIndexMap();
    FlowsChanged();
}

void CWickmereIn::DeleteFlows(std::vector<int32_t> indexes) {
    tbxui::WaitCursor wait;
    const GroupMembers members = NoteGroupMembers();
    std::ranges::sort(indexes, std::greater<>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int32_t index : indexes) {
        if (index < 0 || size_t(index) >= m_flows.flows.size()) {
            continue;
        }
        CFlowData& flow = *m_flows.flows[size_t(index)];
        if (flow.imixFlag != 0 && flow.imixStep != nullptr) {
            auto& uses = flow.imixStep->useCounts;
            if (const auto it = uses.find(flow.txPort); it != uses.end() && --it->second <= 0) {
                uses.erase(it);
            }
        }
        m_flows.RemoveFlowAt(size_t(index));
    }
    RebuildGroupMembers(members);
}

void CWickmereIn::DeleteAllFlows() {
    m_flows.RemoveAllFlows();
    FlowsChanged();
}

void CWickmereIn::DeleteGroups(std::vector<int32_t> indexes, bool deleteFlows) {
    std::ranges::sort(indexes);
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::ranges::reverse(indexes);
    std::vector<int32_t> flows;
    for (int32_t index : indexes) {
        if (index < 0 || size_t(index) >= m_groups.size()) {
            continue;
        }
        for (uint32_t flow : m_groups[size_t(index)]->flowIndexes) {
            flows.push_back(int32_t(flow));
        }
        m_groups.erase(m_groups.begin() + index);
    }
    if (deleteFlows) {
        DeleteFlows(std::move(flows));
    }
}

void CWickmereIn::DeleteAllGroups() { m_groups.clear(); }

void CWickmereIn::MoveFlowsToEnd(const std::vector<int32_t>& indexes) {
    tbxui::WaitCursor wait;
    const GroupMembers members = NoteGroupMembers();
    std::vector<const CFlowData*> moving;
    for (int32_t index : indexes) {
        if (index >= 0 && size_t(index) < m_flows.flows.size()) {
            moving.push_back(m_flows.flows[size_t(index)].get());
        }
    }
    std::vector<std::unique_ptr<CFlowData>> taken;
    for (const CFlowData* flow : moving) {
        const auto it =
            std::ranges::find_if(m_flows.flows, [flow](const auto& f) { return f.get() == flow; });
        if (it != m_flows.flows.end()) {
            auto removed = m_flows.RemoveFlowAt(size_t(it - m_flows.flows.begin()));
            std::ranges::move(removed, std::back_inserter(taken));
        }
    }
    std::ranges::move(taken, std::back_inserter(m_flows.flows));
    RebuildGroupMembers(members);
}

CGroupData* CWickmereIn::FindGroup(const std::string& name) const {
    const auto it =
        std::ranges::find_if(m_groups, [&name](const auto& g) { return g->name == name; });
    return it != m_groups.end() ? it->get() : nullptr;
}

bool CWickmereIn::IsFlowInActiveGroup(int32_t flowIndex) const {
    bool member = false;
    for (const auto& group : m_groups) {
        if (group->ContainsFlow(uint32_t(flowIndex))) {
            if (group->active != 0) {
                return true;
            }
            member = true;
        }
    }
    return !member;
}

int32_t CWickmereIn::CountActiveGroups() const {
    return int32_t(std::ranges::count_if(m_groups, [](const auto& g) { return g->active != 0; }));
}

bool CWickmereIn::IsTxPortOfIpv6Flow(int32_t portIndex) const {
    if (portIndex < 0 || size_t(portIndex) >= m_portEntries.size()) {
        return false;
    }
    return std::ranges::any_of(m_flows.flows, [portIndex](const auto& f) {
        return f->txIPv6 != 0 && f->txPort == portIndex;
    });
}

void CWickmereIn::SetCurrentIteration(int32_t iteration, int32_t test) {
    for (const auto& [index, place] : kIterationTests) {
        if (int32_t(index) == test) {
            IterationMark& mark = m_iterationMarks[place];
            mark.current = iteration;
            mark.maximum = std::max(mark.maximum, iteration);
        }
    }
}

bool CWickmereIn::IsDetailSampleFlow(int32_t flowIndex) {
    const GeneralSettings& g = m_settings.general;
    const int32_t n = g.detailSamplesPerStep;
    if (g.detailSampling == 0 || n == 0) {
        return false;
    }
    if (n >= kAllDetailSamples) {
        return true;
    }
    const int32_t c = CountActiveFlows() / n;
    return c == 0 || (flowIndex % c == 0 && flowIndex < n * c);
}

bool CWickmereIn::WarnUsbBurst() {
    for (size_t i = 0; i < m_portEntries.size(); ++i) {
        const CPortData& port = *m_portEntries[i];
        const bool reserved = i < m_portState.size() && m_portState[i] != 0;
        if (reserved && port.CardModel() == kUsbCardType && port.engine.usbMode == 1) {
            if (m_pLoomhall != nullptr) {
                int32_t answer = 0;
                m_pLoomhall->ShowMessageBox(kUsbBurstText, &answer, kInformationBox);
            }
            break;
        }
    }
    return true;
}

void CWickmereIn::PrepareSnapshotDivisors() {
    m_framesDivisor = std::max(1, m_perTest.snapCount / kSnapshotFramesPerDivisor);
    m_streamsDivisor = std::max(1, CountActiveFlows() / kSnapshotStreamsPerDivisor);
}

HRESULT CWickmereIn::GetSnapShotSampleSize(int32_t* frames, int32_t* streams) {
    *frames = m_framesDivisor;
    *streams = m_streamsDivisor;
    return S_OK;
}

HRESULT CWickmereIn::GetMultiportFlowsFlag(int32_t* flag) {
    *flag = std::ranges::any_of(m_flows.flows,
                                [](const auto& f) {
                                    return f->active == 1 && (f->txPort != -1 || f->rxPort != -1);
                                })
                ? 1
                : 0;
    return S_OK;
}

} // namespace wickmere
