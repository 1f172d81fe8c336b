// A label-switched path as the record describes it, and the card objects it creates on its port:
// the service object of its traffic description, the attribute object of its priorities and
// name, one explicit-route object per distinct hop, and the path itself bound to them.
#include "pretest/mpls_path.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "model/mpls_objects.h"
#include "pretest/mpls_card_tables.h"
#include "testcore/pretest_protocols.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint8_t kStrictHop = 1;
constexpr size_t kMaxPathObjects = std::size(MPLSLSP{}.ObjectList);

std::string BoundedText(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

std::vector<MplsExplicitHop> HopsOf(const FlowLspRecord& record) {
    const auto count = static_cast<size_t>(
        std::clamp<int32_t>(record.hopCount, 0, static_cast<int32_t>(kLspMaxHops)));
    std::vector<MplsExplicitHop> hops;
    hops.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const FlowLspHop& hop = record.hops[i];
        MplsExplicitHop entry{};
        std::copy(std::begin(hop.address), std::end(hop.address), entry.address.begin());
        entry.value1 = static_cast<uint32_t>(hop.prefixLength);
        entry.value2 = static_cast<uint32_t>(hop.kind);
        hops.push_back(entry);
    }
    return hops;
}

int32_t SetStructure(const char* callText, int32_t iType, void* record, int32_t size, uint32_t hub,
                     uint32_t slot, uint32_t port) {
    return ChassisCall(callText, [&] {
        return HTSetStructure(iType, 0, 0, 0, record, size, static_cast<int32_t>(hub),
                              static_cast<int32_t>(slot), static_cast<int32_t>(port));
    });
}

} // namespace

CMplsLSP::CMplsLSP(const FlowLspRecord& record, uint16_t tunnelId)
    : CMplsLSP(0, BoundedText(record.pathName, kLspPathNameSize), record.secondOptionFlag,
               HopsOf(record)) {
    txPortName_ = BoundedText(record.ingressName, kLspIngressNameSize);
    std::copy(std::begin(record.destination), std::end(record.destination), destination_.begin());
    tokenBucketRate_ = record.tokenBucketRate;
    tokenBucketSize_ = record.tokenBucketSize;
    peakRate_ = record.peakRate;
    trafficSpec_ = record.trafficSpec;
    maxPacketSize_ = record.maxPacketSize;
    setupPriority_ = record.setupPriority;
    holdPriority_ = record.holdPriority;
    sessionFlag_ = record.sessionFlag;
    optionFlag_ = record.optionFlag;
    tunnelId_ = tunnelId;
}

int32_t CMplsLSP::CreateServiceObject(uint32_t hub, uint32_t slot, uint32_t port) {
    objects_.clear(); // the first object of each creation of the path
    MPLSServiceObject service{};
    service.uiObjectType = static_cast<uint16_t>(trafficSpec_);
    service.uiMaxPacketSize = maxPacketSize_;
    service.fTokenBucketRate = tokenBucketRate_;
    service.fTokenBucketSize = tokenBucketSize_;
    service.fPeakDataRate = peakRate_;
    const int32_t result =
        SetStructure("HTSetStructure(MPLS_SERVICE_OBJECT_CREATE, 0, 0, 0, "
                     "&service, sizeof(service), hub, slot, port)",
                     MPLS_SERVICE_OBJECT_CREATE, &service, sizeof(service), hub, slot, port);
    if (result >= 0) {
        objects_.push_back({MPLS_SERVICE_OBJECT, static_cast<uint16_t>(service.ulServiceObjectID)});
    }
    return result;
}

int32_t CMplsLSP::CreateAttributeObject(uint32_t hub, uint32_t slot, uint32_t port) {
    MPLSAttributeObject attributes{};
    attributes.ucSetupPriority = setupPriority_;
    attributes.ucHoldPriority = holdPriority_;
    attributes.ucOptions = sessionFlag_;
    const size_t length = std::min(Name().size(), sizeof(attributes.ucName));
    attributes.ucNameLength = static_cast<uint8_t>(length);
    std::memcpy(attributes.ucName, Name().data(), length);
    const int32_t result = SetStructure("HTSetStructure(MPLS_ATTRIBUTE_OBJECT_CREATE, 0, 0, 0, "
                                        "&attributes, sizeof(attributes), hub, slot, port)",
                                        MPLS_ATTRIBUTE_OBJECT_CREATE, &attributes,
                                        sizeof(attributes), hub, slot, port);
    if (result >= 0) {
        objects_.push_back(
            {MPLS_ATTRIBUTE_OBJECT, static_cast<uint16_t>(attributes.ulAttributeObjectID)});
    }
    return result;
}

uint32_t CMplsLSP::CreateExplicitRouteObject(uint32_t hop, uint32_t hub, uint32_t slot,
                                             uint32_t port) {
    const MplsExplicitHop& entry = Hops().at(hop);
    MPLSExplicitObject route{};
    route.uiExplicitRouteType = MPLS_EXPLICIT_ROUTE_IPV4;
    std::copy(entry.address.begin(), entry.address.end(), route.ucIPAddress);
    route.ucLoose = entry.value2 == kStrictHop ? 0 : 1;
    route.ucPrefix = static_cast<uint8_t>(entry.value1);
    SetStructure("HTSetStructure(MPLS_EXPLICIT_ROUTE_OBJECT_CREATE, 0, 0, 0, &route, "
                 "sizeof(route), hub, slot, port)",
                 MPLS_EXPLICIT_ROUTE_OBJECT_CREATE, &route, sizeof(route), hub, slot, port);
    return route.ulExplicitObjectID;
}

int32_t CMplsLSP::Create(uint32_t hub, uint32_t slot, uint32_t port) {
    std::vector<MPLSObjectEntry> objects = objects_;
    for (const uint32_t handle : HopHandles()) {
        objects.push_back({MPLS_EXPLICIT_ROUTE_OBJECT, static_cast<uint16_t>(handle)});
    }
    if (objects.size() > kMaxPathObjects) {
        return RaiseFlowError("LSP " + Name() + " has more explicit-route hops than its port takes",
                              kSeverityError, kErrorLimit, true);
    }
    const mpls_card::PortKey key{hub, slot, port};
    MPLSLSP path{};
    path.ulRoutingDomainIndex = mpls_card::RoutingDomain(key);
    path.uiIngressLSPOptions = optionFlag_;
    std::copy(destination_.begin(), destination_.end(), path.ucEgressIP);
    path.uiTunnelID = tunnelId_;
    path.uiNumberOfObjects = static_cast<uint16_t>(objects.size());
    std::copy(objects.begin(), objects.end(), path.ObjectList);
    const int32_t result = SetStructure(
        "HTSetStructure(MPLS_CREATE_SINGLE_LSP, 0, 0, 0, &path, sizeof(path), hub, slot, port)",
        MPLS_CREATE_SINGLE_LSP, &path, sizeof(path), hub, slot, port);
    if (result >= 0) {
        mpls_card::NotePath(key, path.ulLSPIndex, Id());
    }
    return result;
}

// The records that FlowAddMplsLsp hands on become paths in the order they came.
int32_t AddMplsLsp(const FlowLspRecord* record) {
    if (record == nullptr) {
        return 0;
    }
    if (strnlen(record->ingressName, kLspIngressNameSize) == 0) {
        RaiseFlowError("LSP has no ingress port", kSeverityError, kErrorOutOfRange, true);
        return 0;
    }
    if (record->hopCount < 0 || record->hopCount > static_cast<int32_t>(kLspMaxHops)) {
        RaiseFlowError("LSP explicit route hop count " + std::to_string(record->hopCount) +
                           " is out of range",
                       kSeverityError, kErrorOutOfRange, true);
        return 0;
    }
    CMplsLSPRegistry& registry = CMplsLSPRegistry::Instance();
    const auto tunnelId = static_cast<uint16_t>(registry.Count() + 1);
    registry.Add(std::make_unique<CMplsLSP>(*record, tunnelId));
    return 1;
}

} // namespace RillwayApi
