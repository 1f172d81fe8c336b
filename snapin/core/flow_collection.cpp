#include "core/flow_collection.h"

#include "core/flow_ids.h"

namespace wickmere {

namespace {
constexpr double kRecordBucketsPerFlow = 1.2;
} // namespace

int32_t CFlowDataPtrArray::AddFlow(std::unique_ptr<CFlowData> flow) {
    const auto index = int32_t(flows.size());
    if (flow != nullptr && !m_stale) {
        m_indexMap.Set(uint32_t(flow->flowId), index);
    }
    flows.push_back(std::move(flow));
    return index;
}

std::vector<std::unique_ptr<CFlowData>> CFlowDataPtrArray::RemoveFlowAt(size_t index,
                                                                        size_t count) {
    std::vector<std::unique_ptr<CFlowData>> taken;
    if (index >= flows.size()) {
        return taken;
    }
    const size_t end = std::min(flows.size(), index + count);
    for (size_t i = index; i < end; ++i) {
        taken.push_back(std::move(flows[i]));
    }
    flows.erase(flows.begin() + std::ptrdiff_t(index), flows.begin() + std::ptrdiff_t(end));
    m_stale = true;
    return taken;
}

void CFlowDataPtrArray::RemoveAllFlows() {
    flows.clear();
    m_indexMap.Reset(m_indexMap.BucketCount());
    m_stale = false;
}

void CFlowDataPtrArray::RebuildIndexMap() {
    size_t n = 2 * flows.size();
    n = std::max(n, kInitialIdBuckets);
    n = std::min(n, kMaxIdBuckets);
    m_indexMap.Reset(n);
    for (size_t i = 0; i < flows.size(); ++i) {
        if (flows[i] != nullptr) {
            m_indexMap.Set(uint32_t(flows[i]->flowId), int32_t(i));
        }
    }
    m_indexMap.Compact();
    m_stale = false;
}

int32_t CFlowDataPtrArray::IndexOfId(int32_t id) {
    if (m_stale) {
        RebuildIndexMap();
    }
    const int32_t* index = m_indexMap.Find(uint32_t(id));
    return index != nullptr ? *index : -1;
}

void CFlowDataPtrArray::RebuildRecordMap() {
    // At least one bucket, also for an empty list.
    m_recordMap.Reset(size_t(double(flows.size()) * kRecordBucketsPerFlow));
    for (const auto& flow : flows) {
        if (flow != nullptr && flow->GetFlowRecord() != nullptr) {
            m_recordMap.Set(reinterpret_cast<uintptr_t>(flow->GetFlowRecord()), flow.get());
        }
    }
    m_recordMap.Compact();
}

CFlowData* CFlowDataPtrArray::FindByEngineRecord(uintptr_t address) const {
    CFlowData* const* flow = m_recordMap.Find(address);
    return flow != nullptr ? *flow : nullptr;
}

void CFlowDataPtrArray::Serialize(ArchiveCodec& codec) {
    if (codec.IsStoring()) {
        std::vector<CFlowData*> list;
        for (const auto& flow : flows) {
            list.push_back(flow.get());
        }
        codec.WriteObjectList(list);
        return;
    }
    // Ids start again from 0; a load that fails leaves the list as it was.
    ResetFlowIdCounter();
    auto loaded = codec.ReadObjectList<CFlowData>();
    RemoveAllFlows();
    for (auto& flow : loaded) {
        flows.push_back(std::move(flow));
    }
    RebuildIndexMap();
}

} // namespace wickmere
