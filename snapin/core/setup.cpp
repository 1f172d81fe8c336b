// The set-up's finders and counts: ports by index or address, aliases, multicast groups, the
// active flows, the IGMP port list and the effective frame sizes.
#include "core/setup.h"

#include <algorithm>

namespace wickmere {

namespace {

// Card types the cards grid lists.
constexpr int32_t kListedCardTypes[] = {23, 24, 32, 38, 40, 42, 47, 49, 50,  63,  66,  67,  68,
                                        69, 70, 71, 72, 73, 74, 75, 76, 120, 130, 440, 9876};

// What a multicast lookup that misses answers.
CMulticastIPGroup& EmptyMulticastGroup() {
    static CMulticastIPGroup empty;
    return empty;
}

} // namespace

int32_t Setup::CountActiveFlows() {
    if (flowsChanged_ != 0) {
        flowsChanged_ = 0;
        activeFlowCount_ = 0;
        for (const auto& flow : flows_.flows) {
            if (flow->active != 1) {
                continue;
            }
            activeFlowCount_ +=
                flow->IsMulticast() && flow->receiverCount > 0 ? flow->receiverCount : 1;
        }
    }
    return activeFlowCount_;
}

CPortData* Setup::GetPort(int32_t index, VANTAPORT** vantaPort) {
    const bool inside = index >= 0 && size_t(index) < ports_.entries.size();
    if (vantaPort != nullptr) {
        *vantaPort = inside && size_t(index) < ports_.records.size() ? ports_.records[size_t(index)]
                                                                     : nullptr;
    }
    return inside ? ports_.entries[size_t(index)].get() : nullptr;
}

const CPortData* Setup::GetPort(int32_t index) const {
    return index >= 0 && size_t(index) < ports_.entries.size() ? ports_.entries[size_t(index)].get()
                                                               : nullptr;
}

CPortData* Setup::FindPort(int32_t hub, int32_t slot, int32_t port, VANTAPORT** vantaPort,
                           int32_t* index) {
    size_t i = 0;
    for (; i < ports_.records.size() && i < ports_.entries.size(); ++i) {
        const VANTAPORT* p = ports_.records[i];
        if (p != nullptr && p->nHub == hub && p->nSlot == slot && p->nPort == port) {
            break;
        }
    }
    const bool found = i < ports_.records.size() && i < ports_.entries.size();
    if (vantaPort != nullptr) {
        *vantaPort = found ? ports_.records[i] : nullptr;
    }
    if (index != nullptr) {
        *index = found ? int32_t(i) : -1;
    }
    return found ? ports_.entries[i].get() : nullptr;
}

CMulticastIPGroup& Setup::FindMulticastGroup(const std::string& address) {
    for (const auto& group : multicastGroups_) {
        if (group->address == address) {
            return *group;
        }
    }
    return EmptyMulticastGroup();
}

const CMulticastIPGroup& Setup::FindMulticastGroup(const std::string& address) const {
    for (const auto& group : multicastGroups_) {
        if (group->address == address) {
            return *group;
        }
    }
    return EmptyMulticastGroup();
}

CMulticastIPGroup& Setup::GetMulticastGroupAt(int32_t position) {
    return position >= 0 && size_t(position) < multicastGroups_.size()
               ? *multicastGroups_[size_t(position)]
               : EmptyMulticastGroup();
}

bool Setup::IsMulticastGroupUsed(const std::string& address) const {
    for (size_t i = 0; i < flows_.size(); ++i) {
        if (flows_.at(i)->GetMulticastGroupName() == address) {
            return true;
        }
    }
    return false;
}

void Setup::ApplyPortAlias(std::string& name) const {
    if (const auto it = ports_.aliases.find(name); it != ports_.aliases.end()) {
        name = it->second;
    }
}

bool Setup::IsListedCardType(int32_t cardType) {
    return std::ranges::find(kListedCardTypes, cardType) != std::end(kListedCardTypes);
}

void Setup::FreeCustomTables() {
    tables_.customLoads.Clear();
    tables_.frameLengths.Clear();
}

void Setup::InsertId(int32_t portIndex) {
    ports_.igmpIds.insert(std::ranges::upper_bound(ports_.igmpIds, portIndex), portIndex);
}

std::string Setup::AliasedPortName(size_t index) const {
    std::string name = GetPortDisplayName(index);
    ApplyPortAlias(name);
    return name;
}

void Setup::BuildFrameSizeList() {
    const TestParameters& p = parameters_.test;
    if (p.steppedFrameSizes != 0) {
        tables_.frameSizes.clear();
        if (p.frameSizeStep <= 0) {
            tables_.frameSizes.push_back(uint32_t(p.frameSizeStart));
            if (p.frameSizeStart < p.frameSizeEnd) {
                tables_.frameSizes.push_back(uint32_t(p.frameSizeEnd));
            }
            return;
        }
        for (int64_t size = p.frameSizeStart; size <= p.frameSizeEnd; size += p.frameSizeStep) {
            tables_.frameSizes.push_back(uint32_t(size));
        }
    } else if (!p.frameSizeArray.empty()) {
        tables_.frameSizes = p.frameSizeArray;
    }
}

bool Setup::HasFrameSizes() const {
    const TestParameters& p = parameters_.test;
    if (p.frameSizeAutomation == 0) {
        return false;
    }
    return p.steppedFrameSizes != 0 ? p.frameSizeEnd >= p.frameSizeStart
                                    : !p.frameSizeArray.empty();
}
} // namespace wickmere
