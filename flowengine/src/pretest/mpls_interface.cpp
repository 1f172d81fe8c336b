// The port's interface to the label-switching daemon of its card, one chassis library call per
// operation: the daemon is a subprocess of the card, the rest are the MPLS iTypes.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "model/mpls_objects.h"
#include "ports/port_base.h"
#include "pretest/mpls_card_tables.h"

#include <cstring>

namespace RillwayApi {

namespace {

constexpr char kDaemonCommand[] = "lspagent";
constexpr uint16_t kDaemonModule = 0xC200;
// The packet rate of the daemon's signalling, per second.
constexpr uint32_t kSignallingRate = 1000;

mpls_card::PortKey Key(uint32_t hub, uint32_t slot, uint32_t port) { return {hub, slot, port}; }

int32_t SetStructure(const char* callText, int32_t iType, int32_t iType2, int32_t iType3,
                     void* record, int32_t size, uint32_t hub, uint32_t slot, uint32_t port) {
    return ChassisCall(callText, [&] {
        return HTSetStructure(iType, iType2, iType3, 0, record, size, static_cast<int32_t>(hub),
                              static_cast<int32_t>(slot), static_cast<int32_t>(port));
    });
}

int32_t GetStructure(const char* callText, int32_t iType, int32_t iType2, int32_t iType3,
                     void* record, int32_t size, uint32_t hub, uint32_t slot, uint32_t port) {
    return ChassisCall(callText, [&] {
        return HTGetStructure(iType, iType2, iType3, 0, record, size, static_cast<int32_t>(hub),
                              static_cast<int32_t>(slot), static_cast<int32_t>(port));
    });
}

} // namespace

void CMplsInterface::SetConfig(const PortMplsSettings& settings) {
    options_ = static_cast<uint32_t>(settings.setting2);
    localAddress_ = settings.ipAddress;
    peerAddress_ = settings.peerAddress;
    mask_ = settings.firstNetworkMask;
    maxLspRequest_ = settings.value1;
    maxLspDistribution_ = settings.value2;
    refreshInterval_ = settings.value3;
}

int32_t CMplsInterface::CreateSubprocess(uint32_t hub, uint32_t slot, uint32_t port) {
    BKCreateSubprocess create{};
    create.uiModuleID = kDaemonModule;
    std::memcpy(create.ucCommand, kDaemonCommand, sizeof(kDaemonCommand));
    const int32_t result = SetStructure(
        "HTSetStructure(BK_CREATE_SUBPROCESS, 0, 0, 0, &create, sizeof(create), hub, slot, port)",
        BK_CREATE_SUBPROCESS, 0, 0, &create, sizeof(create), hub, slot, port);
    if (result >= 0) {
        daemonHandle_ = create.ulSubprocessHandle;
    }
    return result;
}

int32_t CMplsInterface::DestroySubprocess(uint32_t hub, uint32_t slot, uint32_t port) {
    uint32_t handle = daemonHandle_;
    const int32_t result = SetStructure(
        "HTSetStructure(BK_DESTROY_SUBPROCESS, 0, 0, 0, &handle, sizeof(handle), hub, slot, port)",
        BK_DESTROY_SUBPROCESS, 0, 0, &handle, sizeof(handle), hub, slot, port);
    if (result >= 0) {
        daemonHandle_ = 0;
    }
    return result;
}

int32_t CMplsInterface::CreateRoutingDomain(uint32_t hub, uint32_t slot, uint32_t port) {
    MPLSRoutingDomain domain{};
    domain.ulOptions = options_;
    std::memcpy(domain.ucLocalIPAddress, localAddress_.data(), 4);
    std::memcpy(domain.ucPeerIPAddress, peerAddress_.data(), 4);
    std::memcpy(domain.ucLocalNetMask, mask_.data(), 4);
    domain.ulMaxLSPRequest = maxLspRequest_;
    domain.ulMaxLSPDistribution = maxLspDistribution_;
    domain.ulMeanRefreshInterval = refreshInterval_;
    const int32_t result =
        SetStructure("HTSetStructure(MPLS_ROUTING_DOMAIN_CREATE, 0, 0, 0, "
                     "&domain, sizeof(domain), hub, slot, port)",
                     MPLS_ROUTING_DOMAIN_CREATE, 0, 0, &domain, sizeof(domain), hub, slot, port);
    if (result >= 0) {
        mpls_card::SetRoutingDomain(Key(hub, slot, port), domain.ulRoutingDomainIndex);
    }
    return result;
}

int32_t CMplsInterface::DeleteAllRoutingDomains(uint32_t hub, uint32_t slot, uint32_t port) {
    MPLSRoutingDomainDeleteAll all{};
    all.ulPacketRate = kSignallingRate;
    const int32_t result =
        SetStructure("HTSetStructure(MPLS_ROUTING_DOMAIN_DELETE_ALL, 0, 0, 0, "
                     "&all, sizeof(all), hub, slot, port)",
                     MPLS_ROUTING_DOMAIN_DELETE_ALL, 0, 0, &all, sizeof(all), hub, slot, port);
    mpls_card::ForgetPort(Key(hub, slot, port));
    lspCount_ = 0;
    labelData_.clear();
    labelStatus_.clear();
    return result;
}

int32_t CMplsInterface::Start(uint32_t hub, uint32_t slot, uint32_t port) {
    MPLSStart start{};
    start.ulPacketRate = kSignallingRate;
    return SetStructure(
        "HTSetStructure(MPLS_START, 0, 0, 0, &start, sizeof(start), hub, slot, port)", MPLS_START,
        0, 0, &start, sizeof(start), hub, slot, port);
}

int32_t CMplsInterface::CheckComplete(uint32_t hub, uint32_t slot, uint32_t port) {
    uint32_t pending = 0;
    const int32_t result =
        GetStructure("HTGetStructure(MPLS_LSP_NOT_COMPLETE, 0, 0, 0, &pending, "
                     "sizeof(pending), hub, slot, port)",
                     MPLS_LSP_NOT_COMPLETE, 0, 0, &pending, sizeof(pending), hub, slot, port);
    return result < 0 ? result : static_cast<int32_t>(pending);
}

int32_t CMplsInterface::GetLSPCountInfo(uint32_t hub, uint32_t slot, uint32_t port) {
    uint32_t count = 0;
    const int32_t result = GetStructure(
        "HTGetStructure(MPLS_LSP_COUNT_INFO, 0, 0, 0, &count, sizeof(count), hub, slot, port)",
        MPLS_LSP_COUNT_INFO, 0, 0, &count, sizeof(count), hub, slot, port);
    lspCount_ = result < 0 ? 0 : count;
    return result;
}

int32_t CMplsInterface::GetRoutingDomainLSPLabelInfo(uint32_t hub, uint32_t slot, uint32_t port) {
    labelData_.clear();
    if (lspCount_ == 0) {
        return 0;
    }
    std::vector<MplsLabelPair> pairs(lspCount_);
    const int32_t result =
        GetStructure("HTGetStructure(MPLS_LABEL_DATA_INFO, 0, 0, 0, pairs, size, hub, slot, port)",
                     MPLS_LABEL_DATA_INFO, 0, 0, pairs.data(),
                     static_cast<int32_t>(pairs.size() * sizeof(MplsLabelPair)), hub, slot, port);
    if (result < 0) {
        return result;
    }
    pairs.resize(static_cast<size_t>(result) / sizeof(MplsLabelPair));
    // The card reports its path indexes; the port's paths are found by their ids.
    for (const MplsLabelPair& pair : pairs) {
        const auto id =
            mpls_card::PathIdOfIndex(Key(hub, slot, port), static_cast<uint32_t>(pair.key));
        if (id) {
            labelData_.push_back({*id, pair.label});
        }
    }
    return result;
}

int32_t CMplsInterface::GetLabelStatus(uint32_t hub, uint32_t slot, uint32_t port) {
    labelStatus_.clear();
    if (lspCount_ == 0) {
        return 0;
    }
    std::vector<MplsLabelStatus> entries(lspCount_);
    const int32_t last = static_cast<int32_t>(lspCount_) - 1;
    const int32_t result = GetStructure(
        "HTGetStructure(MPLS_LSP_INFO, 0, last, 0, entries, size, hub, slot, port)", MPLS_LSP_INFO,
        0, last, entries.data(), static_cast<int32_t>(entries.size() * sizeof(MplsLabelStatus)),
        hub, slot, port);
    if (result < 0) {
        return result;
    }
    entries.resize(static_cast<size_t>(result) / sizeof(MplsLabelStatus));
    labelStatus_ = std::move(entries);
    return result;
}

} // namespace RillwayApi
