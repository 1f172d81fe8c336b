// CGroupData: one flow group: a name, the indexes of its member flows with a set of the same
// indexes, and the active flag; it fills the engine's group record before a run.
#pragma once

#include "archive/archive_codec.h"
#include "flowengine/flow_records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace wickmere {

class CFlowDataPtrArray;

class CGroupData : public Persistent {
public:
    static constexpr const char* kClassName = "CGroupData";
    static constexpr uint16_t kSchema = 1;

    CGroupData() = default;
    explicit CGroupData(std::string groupName) : name(std::move(groupName)) {}

    // Appends (no duplicate check); with sort the list is ordered again.
    void AddFlow(uint32_t flowIndex, bool sort = false);
    // Removes the index wherever it stands in the list.
    void RemoveFlow(uint32_t flowIndex);
    bool ContainsFlow(uint32_t flowIndex) const { return flowIndexSet.contains(flowIndex); }
    void ClearFlows();
    void SortFlows();
    // The Tx port index of every active member flow, as keys with value 0.
    bool CollectTxPorts(const CFlowDataPtrArray& flows,
                        std::unordered_map<int32_t, int32_t>& portMap) const;
    // Fills the record for FlowAddGroup; the names block lives until FreeFlowIndexArray.
    void FillEngineGroup(const CFlowDataPtrArray& flows, FlowGroupRecord& record);
    void FreeFlowIndexArray();
    const std::vector<std::array<char, kFlowGroupNameSize>>& EngineFlowNames() const {
        return m_engineNames;
    }
    void Serialize(ArchiveCodec& codec) override;

    std::string name;
    std::vector<uint32_t> flowIndexes; // ascending, as every editor keeps them
    int32_t dataFlowCount = 0;
    int32_t storedDataFlowCount = 0;
    int32_t active = 1;
    std::unordered_set<uint32_t> flowIndexSet; // the same indexes, for membership tests

private:
    std::vector<std::array<char, kFlowGroupNameSize>> m_engineNames;
};

// After a load: every member index of every group names a loaded flow, or ArchiveError.
void CheckGroupIndexes(const std::vector<std::unique_ptr<CGroupData>>& groups, size_t flowCount);

} // namespace wickmere
