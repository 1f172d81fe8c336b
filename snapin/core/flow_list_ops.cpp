// The set-up's flow and group list operations, which keep every group's members across deletes
// and moves.
#include "core/setup.h"
#include "core/test_list.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <unordered_map>

namespace wickmere {

namespace {

// Where each test's iteration numbers are kept.
constexpr std::pair<TestIndex, size_t> kIterationTests[] = {
    {TestIndex::Jitter, 0},
    {TestIndex::LatencySnapshot, 1},
    {TestIndex::LatencyOverTime, 2},
    {TestIndex::Tracking, 3},
};

} // namespace

Setup::GroupMembers Setup::NoteGroupMembers() const {
    GroupMembers members;
    for (const auto& group : groups_) {
        std::vector<const CFlowData*> flows;
        for (uint32_t index : group->flowIndexes) {
            if (index < flows_.flows.size()) {
                flows.push_back(flows_.flows[index].get());
            }
        }
        members.push_back(std::move(flows));
    }
    return members;
}

void Setup::RebuildGroupMembers(const GroupMembers& members) {
    std::unordered_map<const CFlowData*, uint32_t> indexOf;
    for (size_t i = 0; i < flows_.flows.size(); ++i) {
        indexOf[flows_.flows[i].get()] = uint32_t(i);
    }
    for (size_t g = 0; g < groups_.size() && g < members.size(); ++g) {
        CGroupData& group = *groups_[g];
        group.ClearFlows();
        for (const CFlowData* flow : members[g]) {
            if (const auto it = indexOf.find(flow); it != indexOf.end()) {
                group.AddFlow(it->second, false);
            }
        }
        group.SortFlows(); // ascending, as the group keeps them
    }
    flows_.RebuildIndexMap();
    FlowsChanged();
}

void Setup::DeleteFlows(std::vector<int32_t> indexes) {
    tbxui::WaitCursor wait;
    const GroupMembers members = NoteGroupMembers();
    std::ranges::sort(indexes, std::greater<>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int32_t index : indexes) {
        if (index < 0 || size_t(index) >= flows_.flows.size()) {
            continue;
        }
        CFlowData& flow = *flows_.flows[size_t(index)];
        if (flow.imixFlag != 0 && flow.imixStep != nullptr) {
            auto& uses = flow.imixStep->useCounts;
            if (const auto it = uses.find(flow.txPort); it != uses.end() && --it->second <= 0) {
                uses.erase(it);
            }
        }
        flows_.RemoveFlowAt(size_t(index));
    }
    RebuildGroupMembers(members);
}

void Setup::DeleteAllFlows() {
    flows_.RemoveAllFlows();
    FlowsChanged();
}

void Setup::DeleteGroups(std::vector<int32_t> indexes, bool deleteFlows) {
    std::ranges::sort(indexes);
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::ranges::reverse(indexes);
    std::vector<int32_t> flows;
    for (int32_t index : indexes) {
        if (index < 0 || size_t(index) >= groups_.size()) {
            continue;
        }
        for (uint32_t flow : groups_[size_t(index)]->flowIndexes) {
            flows.push_back(int32_t(flow));
        }
        groups_.erase(groups_.begin() + index);
    }
    if (deleteFlows) {
        DeleteFlows(std::move(flows));
    }
}

void Setup::DeleteAllGroups() { groups_.clear(); }

void Setup::MoveFlowsToEnd(const std::vector<int32_t>& indexes) {
    tbxui::WaitCursor wait;
    const GroupMembers members = NoteGroupMembers();
    std::vector<const CFlowData*> moving;
    for (int32_t index : indexes) {
        if (index >= 0 && size_t(index) < flows_.flows.size()) {
            moving.push_back(flows_.flows[size_t(index)].get());
        }
    }
    std::vector<std::unique_ptr<CFlowData>> taken;
    for (const CFlowData* flow : moving) {
        const auto it =
            std::ranges::find_if(flows_.flows, [flow](const auto& f) { return f.get() == flow; });
        if (it != flows_.flows.end()) {
            auto removed = flows_.RemoveFlowAt(size_t(it - flows_.flows.begin()));
            std::ranges::move(removed, std::back_inserter(taken));
        }
    }
    std::ranges::move(taken, std::back_inserter(flows_.flows));
    RebuildGroupMembers(members);
}

CGroupData* Setup::FindGroup(const std::string& name) const {
    const auto it =
        std::ranges::find_if(groups_, [&name](const auto& g) { return g->name == name; });
    return it != groups_.end() ? it->get() : nullptr;
}

bool Setup::IsFlowInActiveGroup(int32_t flowIndex) const {
    bool member = false;
    for (const auto& group : groups_) {
        if (group->ContainsFlow(uint32_t(flowIndex))) {
            if (group->active != 0) {
                return true;
            }
            member = true;
        }
    }
    return !member;
}

int32_t Setup::CountActiveGroups() const {
    return int32_t(std::ranges::count_if(groups_, [](const auto& g) { return g->active != 0; }));
}

bool Setup::IsTxPortOfIpv6Flow(int32_t portIndex) const {
    if (portIndex < 0 || size_t(portIndex) >= ports_.entries.size()) {
        return false;
    }
    return std::ranges::any_of(flows_.flows, [portIndex](const auto& f) {
        return f->txIPv6 != 0 && f->txPort == portIndex;
    });
}

void Setup::SetCurrentIteration(int32_t iteration, int32_t test) {
    for (const auto& [index, place] : kIterationTests) {
        if (int32_t(index) == test) {
            IterationMark& mark = parameters_.iterationMarks[place];
            mark.current = iteration;
            mark.maximum = std::max(mark.maximum, iteration);
        }
    }
}

} // namespace wickmere
