#include "core/group_data.h"

#include "core/flow_collection.h"

#include <algorithm>
#include <cstring>

namespace wickmere {

namespace {
// Version gates of the group record's archive.
constexpr int32_t kObsoleteWordBefore = 101001;
constexpr int32_t kStoredCountFrom = 120000;
constexpr int32_t kActiveFlagFrom = 460001;
constexpr size_t kNameLimit = kFlowGroupNameSize - 1;
constexpr uint64_t kIndexBytes = 4;
} // namespace

void CGroupData::AddFlow(uint32_t flowIndex, bool sort) {
    flowIndexes.push_back(flowIndex);
    if (sort) {
        SortFlows();
    }
    flowIndexSet.insert(flowIndex);
}

void CGroupData::RemoveFlow(uint32_t flowIndex) {
    // A list that is not in order must not keep the flow either.
    const auto it = std::find(flowIndexes.begin(), flowIndexes.end(), flowIndex);
    if (it == flowIndexes.end()) {
        return;
    }
    flowIndexes.erase(it);
    if (std::find(flowIndexes.begin(), flowIndexes.end(), flowIndex) == flowIndexes.end()) {
        flowIndexSet.erase(flowIndex);
    }
}

void CGroupData::ClearFlows() {
    flowIndexes.clear();
    FreeFlowIndexArray();
    flowIndexSet.clear();
}

void CGroupData::SortFlows() { std::sort(flowIndexes.begin(), flowIndexes.end()); }

bool CGroupData::CollectTxPorts(const CFlowDataPtrArray& flows,
                                std::unordered_map<int32_t, int32_t>& portMap) const {
    portMap.clear();
    for (const uint32_t index : flowIndexes) {
        if (index < flows.size() && flows.at(index) != nullptr && flows.at(index)->active != 0) {
            portMap[flows.at(index)->txPort] = 0;
        }
    }
    return true;
}

void CGroupData::FillEngineGroup(const CFlowDataPtrArray& flows, FlowGroupRecord& record) {
    std::memset(record.groupName, 0, sizeof record.groupName);
    std::memcpy(record.groupName, name.data(), std::min(name.size(), kNameLimit));
    record.flowNameCount = 0;
    record.flowNames = nullptr;
    record.groupValue = 0;
    FreeFlowIndexArray();
    for (const uint32_t index : flowIndexes) {
        const CFlowData* flow = index < flows.size() ? flows.at(index) : nullptr;
        if (flow == nullptr || flow->active == 0 || flow->GetFlowRecordName() == nullptr) {
            continue;
        }
        std::array<char, kFlowGroupNameSize> entry{};
        std::strncpy(entry.data(), flow->GetFlowRecordName(), kNameLimit);
        m_engineNames.push_back(entry);
    }
    if (!m_engineNames.empty()) {
        record.flowNameCount = int32_t(m_engineNames.size());
        dataFlowCount = record.flowNameCount;
        record.flowNames =
            reinterpret_cast<const char(*)[kFlowGroupNameSize]>(m_engineNames.data()->data());
    }
    active = 1;
}

void CGroupData::FreeFlowIndexArray() {
    m_engineNames.clear();
    m_engineNames.shrink_to_fit();
    dataFlowCount = 0;
}

void CGroupData::Serialize(ArchiveCodec& codec) {
    FreeFlowIndexArray();
    if (codec.IsStoring()) {
        codec.WriteText(name);
        dataFlowCount = storedDataFlowCount;
        codec.Write(storedDataFlowCount);
        codec.Write(uint32_t(flowIndexes.size()));
        for (const uint32_t index : flowIndexes) {
            codec.Write(index);
        }
        codec.Write(active);
        return;
    }
    const int32_t version = codec.Version();
    name = codec.ReadText();
    if (version < kObsoleteWordBefore) {
        codec.Read<int32_t>();
    }
    if (version >= kStoredCountFrom) {
        storedDataFlowCount = codec.Read<int32_t>();
        dataFlowCount = storedDataFlowCount;
    }
    flowIndexes.clear();
    flowIndexSet.clear();
    const uint32_t count = codec.CheckCount(codec.Read<uint32_t>(), UINT32_MAX, kIndexBytes);
    for (uint32_t i = 0; i < count; ++i) {
        AddFlow(codec.Read<uint32_t>());
    }
    active = version >= kActiveFlagFrom ? codec.Read<int32_t>() : 1;
}

void CheckGroupIndexes(const std::vector<std::unique_ptr<CGroupData>>& groups, size_t flowCount) {
    for (const auto& group : groups) {
        for (const uint32_t index : group->flowIndexes) {
            if (index >= flowCount) {
                throw ArchiveError("The set-up archive holds a group of a flow it does not hold.");
            }
        }
    }
}

} // namespace wickmere
