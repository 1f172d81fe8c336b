// CFlowDataPtrArray: the set-up's flows in display order (also the archive and engine-load
// order), with the lookups flow id → position and engine record → flow.
#pragma once

#include "archive/archive_codec.h"
#include "core/bucket_map.h"
#include "core/flow_data.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace wickmere {

class CFlowDataPtrArray {
public:
    // The id map's buckets: twice the flows, at least these (a small list, a new one's map),
    // at most the largest; a load of a few flows sets up no more than it needs.
    static constexpr size_t kInitialIdBuckets = 64;
    static constexpr size_t kMaxIdBuckets = 100000000;
    static constexpr size_t kInitialRecordBuckets = 17;

    CFlowDataPtrArray() = default;

    size_t size() const { return flows.size(); }
    CFlowData* at(size_t i) const { return flows[i].get(); }

    // Appends; the id maps to the new index (a null flow gets no entry).
    int32_t AddFlow(std::unique_ptr<CFlowData> flow);
    // Takes count flows out from index on and hands them back; the id map turns stale.
    std::vector<std::unique_ptr<CFlowData>> RemoveFlowAt(size_t index, size_t count = 1);
    void RemoveAllFlows();
    // -1 when the id is not mapped; a stale map is rebuilt first.
    int32_t IndexOfId(int32_t id);
    CFlowData* FindByEngineRecord(uintptr_t address) const;
    void RebuildRecordMap();
    void RebuildIndexMap();
    size_t IdBucketCount() const { return m_indexMap.BucketCount(); }
    size_t RecordBucketCount() const { return m_recordMap.BucketCount(); }

    // The element count, then each flow as an object of class CFlowData; a load rebuilds
    // the id map.
    void Serialize(ArchiveCodec& codec);

    std::vector<std::unique_ptr<CFlowData>> flows;
    int32_t layoutFlag = 1; // 1: the new element layout

private:
    BucketMap<uint32_t, int32_t> m_indexMap{kInitialIdBuckets};
    BucketMap<uintptr_t, CFlowData*> m_recordMap{kInitialRecordBuckets};
    bool m_stale = false;
};

} // namespace wickmere
