#include "flows/vlan_flow_checks.h"

#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flows/icmp_flow_texts.h"
#include "flows/network_checks.h"
#include "flows/vlan_flow_texts.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr size_t kMostStackedTags = 7;

} // namespace

std::vector<VlanStackTag> ReadVlanStackTags(const FlowVlanIPv4Part& part, uint32_t castType) {
    std::vector<VlanStackTag> tags;
    if (part.stackedVlanCount == 0) {
        return tags;
    }
    if (castType == kFlowCastMulticast) {
        std::ostringstream text;
        text << flowtext::kStackedMulticast;
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
    for (uint32_t k = 0; k < part.stackedVlanCount && part.stackedVlans != nullptr; ++k) {
        VlanStackTag tag{};
        static_assert(sizeof tag == sizeof part.stackedVlans[k].bytes);
        std::memcpy(&tag, part.stackedVlans[k].bytes, sizeof tag);
        tags.push_back(tag);
    }
    return tags;
}

void CheckSourceVlan(const std::string& flowName,
                     const std::vector<FlowIPv4NetworkEntry*>& txNetworks, const uint8_t* sourceIp,
                     uint16_t vlanId) {
    const FlowIPv4NetworkEntry* network = networkcheck::FindPortNetwork(txNetworks, sourceIp);
    if (network == nullptr || network->vlanListPresent == 0) {
        return;
    }
    const uint16_t* first = network->vlanIds;
    const uint16_t* last = first == nullptr ? first : first + network->vlanIdCount;
    if (std::find(first, last, vlanId) == last) {
        RaiseFlowError(std::string(flowtext::kFlowWord) + flowName +
                           std::string(flowtext::kInvalidVlanId) + std::to_string(vlanId) + "\n",
                       kSeverityError, kErrorConfiguration, true);
    }
}

void CheckStackedTagLimit(const std::string& flowName, size_t stackedTags) {
    if (stackedTags > kMostStackedTags) {
        RaiseFlowError(std::string(flowtext::kTooManyTags) + std::to_string(stackedTags + 1) +
                           std::string(flowtext::kTagsOnFlow) + flowName + ".\n",
                       kSeverityError, kErrorConfiguration, true);
    }
}

void CheckTaggable(const std::string& flowName, uint16_t vlanId, std::string_view wording) {
    if (!IsValidVlanId(vlanId)) {
        RaiseFlowError(std::string(flowtext::kFlowWord) + flowName + std::string(wording),
                       kSeverityError, kErrorConfiguration, true);
    }
}

bool SupportsVlanDut(int32_t dutType) {
    if (dutType == kFlowDutLayer2Switch || dutType == kFlowDutLayer3Device) {
        return true;
    }
    RaiseFlowError(flowtext::kDutNotSupported, kSeverityError, kErrorConfiguration, true);
    return false;
}

} // namespace RillwayApi
