// Flow groups: the named sets of flows the tests report on, from the snap-in's group records and
// from the engine itself ("Totals" and one group per sending or receiving port).
#include "core/flow_errors.h"
#include "flows/flow.h"
#include "flows/flow_texts.h"
#include "model/flow_record_readers.h"
#include "ports/port_base.h"

#include <algorithm>
#include <cstring>

namespace RillwayApi {

namespace {

constexpr char kTotalsGroup[] = "Totals";
constexpr char kTxGroupSuffix[] = ":Tx";
constexpr char kRxGroupSuffix[] = ":Rx";

std::unique_ptr<CGroup> MakeEngineGroup(std::string name, const std::vector<CFlow*>& flows,
                                        int32_t& groupCounter) {
    auto group = std::make_unique<CGroup>();
    group->SetName(std::move(name));
    group->Flows() = flows;
    group->SetGroupId(groupCounter++);
    return group;
}

} // namespace

CTextLog& CGroup::Describe(CTextLog& log) { return log; }

void CGroup::Validate() {}

void CGroup::Init(const FlowGroupRecord& record) {
    GroupRecordCopy copy = ReadGroupRecord(record);
    mName = std::move(copy.name);
    for (const std::string& name : copy.flowNames) {
        AddFlowName(name.c_str());
    }
    // The acceptable frame loss is a double in percent.
    static_assert(sizeof(copy.value) == sizeof(mAcceptableLoss));
    std::memcpy(&mAcceptableLoss, &copy.value, sizeof(mAcceptableLoss));
}

void CGroup::AddFlowName(const char* name) { mFlowNames.emplace_back(name); }

bool CGroup::ContainsFlowName(const std::string& name) const {
    return std::any_of(mFlows.begin(), mFlows.end(),
                       [&name](const CFlow* flow) { return flow->Name() == name; });
}

GroupList& GroupList::Instance() {
    static GroupList list;
    return list;
}

std::unique_ptr<CGroup> GroupList::Create(int32_t count) {
    if (count != 1) {
        // Any answer but abort (which throws) still makes the one group.
        RaiseFlowError(flowtext::kOneGroupOnly, kSeverityError2, kErrorLimit, true);
    }
    return std::make_unique<CGroup>();
}

void GroupList::Add(std::unique_ptr<CGroup> group) { groups_.push_back(std::move(group)); }

void GroupList::AddFront(std::unique_ptr<CGroup> group) {
    groups_.insert(groups_.begin(), std::move(group));
}

void GroupList::RemoveLast(size_t count) {
    const size_t kept = groups_.size() - std::min(count, groups_.size());
    for (size_t i = kept; i < groups_.size(); ++i) {
        if (groups_[i].get() == allGroup_) {
            allGroup_ = nullptr;
        }
    }
    groups_.resize(kept);
}

CGroup* GroupList::FindByName(const std::string& name) const {
    for (const auto& group : groups_) {
        if (group->Name() == name) {
            return group.get();
        }
    }
    return nullptr;
}

void GroupList::Clear() {
    groups_.clear();
    allGroup_ = nullptr;
}

void AddEngineGroups(const std::vector<RW_CPort*>& ports, const EngineGroupFlags& flags,
                     int32_t& groupCounter) {
    GroupList& groups = GroupList::Instance();
    if (flags.perTxPort) {
        for (RW_CPort* port : ports) {
            if (!port->TxFlows().empty()) {
                groups.Add(
                    MakeEngineGroup(port->Name() + kTxGroupSuffix, port->TxFlows(), groupCounter));
            }
        }
    }
    if (flags.perRxPort) {
        for (RW_CPort* port : ports) {
            if (!port->RxFlows().empty()) {
                groups.Add(
                    MakeEngineGroup(port->Name() + kRxGroupSuffix, port->RxFlows(), groupCounter));
            }
        }
    }
    if (flags.totals) {
        std::vector<CFlow*> every;
        for (const auto& flow : FlowList::Instance()) {
            every.push_back(flow.get());
        }
        std::unique_ptr<CGroup> totals = MakeEngineGroup(kTotalsGroup, every, groupCounter);
        groups.SetAllGroup(totals.get());
        groups.AddFront(std::move(totals));
    }
}

} // namespace RillwayApi
