#include "core/setup_records.h"

namespace wickmere {

namespace {
// Version gates of the group record's archive.
constexpr int32_t kObsoleteWordBefore = 101001;
constexpr int32_t kStoredCountFrom = 120000;
constexpr int32_t kActiveFlagFrom = 460001;
} // namespace

void CGroupData::AddFlow(uint32_t flowIndex) {
    flowIndexes.push_back(flowIndex);
    flowIndexSet.insert(flowIndex);
}

void CGroupData::Serialize(ArchiveCodec& codec) {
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
    const auto count = codec.Read<uint32_t>();
    for (uint32_t i = 0; i < count; ++i) {
        AddFlow(codec.Read<uint32_t>());
    }
    active = version >= kActiveFlagFrom ? codec.Read<int32_t>() : 1;
}

} // namespace wickmere
