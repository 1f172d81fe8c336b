#include "results/database_interface.h"

#include "core/flow_settings.h"
#include "flows/flow.h"
#include "ports/multicast_groups.h"
#include "ports/port_base.h"
#include "ports/port_set.h"

#include <algorithm>

namespace RillwayApi {

namespace {

uint32_t ActiveFlowCount() {
    uint32_t count = 0;
    for (const auto& flow : FlowList::Instance()) {
        count += flow->IsActive() ? 1 : 0;
    }
    return count;
}

// Receiving ports of the flow, resolved or still named: one row each.
uint32_t ReceivingPorts(const CFlow& flow) {
    return static_cast<uint32_t>(std::max(flow.RxPorts().size(), flow.RxPortNames().size()));
}

uint32_t CountGroupRows() {
    const auto groups = static_cast<uint32_t>(GroupList::Instance().Count());
    return groups == 1 && ActiveFlowCount() == 0 ? 0 : groups;
}

uint32_t CountFlowRows() {
    uint32_t rows = 0;
    for (const auto& flow : FlowList::Instance()) {
        rows += flow->IsActive() ? ReceivingPorts(*flow) : 0;
    }
    return rows;
}

uint32_t CountStreamRows() {
    uint32_t rows = 0;
    for (const auto& flow : FlowList::Instance()) {
        rows += flow->IsActive() ? ReceivingPorts(*flow) * flow->StreamCount() : 0;
    }
    return rows;
}

uint32_t CountPortRows() {
    uint32_t rows = 0;
    for (const auto& port : PortSet::Instance().Ports()) {
        rows += port->RxFlows().empty() ? 0 : 1;
    }
    return rows;
}

uint32_t CountMulticastRows() {
    uint32_t rows = 0;
    for (const auto& [address, entry] : MulticastGroupRegistry::Instance().Entries()) {
        rows += 1;
        for (CFlow* flow : entry->Flows()) {
            rows += flow->IsActive() ? ReceivingPorts(*flow) + 1 : 0;
        }
    }
    return rows;
}

} // namespace

void CDatabaseInterface::CountTestStreams() {
    const uint32_t mask = mReportMask;
    mGroupRows = (mask & kReportMaskGroups) != 0 ? CountGroupRows() : 0;
    mFlowRows = (mask & kReportMaskFlows) != 0 ? CountFlowRows() : 0;
    mStreamRows = (mask & kReportMaskStreams) != 0 ? CountStreamRows() : 0;
    mPortRows = (mask & kReportMaskPorts) != 0 ? CountPortRows() : 0;
    mMulticastRows = FlowOptions().WriteBackMulticastGroupOrientedResults &&
                             (mask & (kReportMaskGroups | kReportMaskFlows)) != 0
                         ? CountMulticastRows()
                         : 0;
    mTotalRows = mGroupRows + mFlowRows + mStreamRows + mPortRows + mMulticastRows;
}

} // namespace RillwayApi
