#include "flows/model_loading.h"

#include "flows/flow.h"
#include "testcore/flow_registry.h"

namespace RillwayApi {

CFlow* AddFlowFromRecord(FlowFlowRecord* record, uint32_t flowId) {
    std::unique_ptr<CFlow> flow = FlowList::Instance().Create(record->flowType, 1);
    if (!flow) {
        return nullptr;
    }
    flow->SetRecord(record);
    flow->Configure(record);
    flow->SetFlowId(flowId);
    CFlow* added = flow.get();
    FlowList::Instance().Add(std::move(flow));
    FlowRegistry::Instance().AddFlow(added->Name(), added);
    return added;
}

CGroup* AddGroupFromRecord(const FlowGroupRecord* record, int32_t groupId) {
    std::unique_ptr<CGroup> group = GroupList::Instance().Create(1);
    if (!group) {
        return nullptr;
    }
    group->Init(*record);
    group->SetGroupId(groupId);
    CGroup* added = group.get();
    GroupList::Instance().Add(std::move(group));
    return added;
}

} // namespace RillwayApi
