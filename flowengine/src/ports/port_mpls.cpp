// The port's MPLS operations: the interface to the card's label-switching daemon, the paths that
// start at the port, the explicit-route hops they share, the learned labels and their status,
// the dynamic labels of the port's flows and the check that the card carries the software.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "model/mpls_objects.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr size_t kSoftwareListSize = 300;
constexpr char kMplsSoftwareMark[] = "mpls";
constexpr int32_t kNoLabel = -1;

} // namespace

int32_t RW_CPort::CreateMplsInterface() {
    ThrowIfStopRequested();
    if (!IsLabelCapableCard()) {
        return RaiseFlowError("No Dynamic Label - non-Gigaloft card", kSeverityError,
                              kErrorConfiguration, true);
    }
    if (mMplsSettings.rsvpTeEnable == 0) {
        return RaiseFlowError("RSVP TE is disabled", kSeverityError, kErrorConfiguration, true);
    }
    if (mMplsInterface && !mMplsDaemonStopped) {
        return 0;
    }
    // The interface is kept over runs; a run after the one whose end stopped the daemon starts
    // it again with a new routing domain.
    if (!mMplsInterface) {
        mMplsInterface = NewMplsInterface();
        if (!mMplsInterface) {
            return -1;
        }
    }
    mMplsDaemonStopped = false;
    mMplsInterface->SetConfig(mMplsSettings);
    PostStatusText("Creating MPLS Interface on port: %s", mName.c_str());
    mMplsInterface->CreateSubprocess(mHub, mSlot, mPort);
    return mMplsInterface->CreateRoutingDomain(mHub, mSlot, mPort);
}

int32_t RW_CPort::TearDownMpls() {
    if (!IsLabelCapableCard() || !mMplsInterface) {
        return 0;
    }
    mLsps.clear();
    if (mMplsDaemonStopped) {
        return 0;
    }
    mMplsDaemonStopped = true;
    // The explicit-route objects lived in the daemon that stops here.
    mExplicitRouteCache.clear();
    mMplsInterface->DeleteAllRoutingDomains(mHub, mSlot, mPort);
    return mMplsInterface->DestroySubprocess(mHub, mSlot, mPort);
}

void RW_CPort::StartMpls() {
    ThrowIfStopRequested();
    if (IsLabelCapableCard() && mMplsInterface) {
        mMplsInterface->Start(mHub, mSlot, mPort);
    }
}

int32_t RW_CPort::CheckMplsComplete() {
    ThrowIfStopRequested();
    if (!IsLabelCapableCard() || !mMplsInterface) {
        return 0;
    }
    return mMplsInterface->CheckComplete(mHub, mSlot, mPort);
}

void RW_CPort::ReadMplsLabels() {
    ThrowIfStopRequested();
    if (!IsLabelCapableCard() || !mMplsInterface) {
        return;
    }
    mMplsInterface->GetLSPCountInfo(mHub, mSlot, mPort);
    const uint32_t count = mMplsInterface->LspCount();
    if (count != 0) {
        PostStatusText("Getting %d LSPs from port: %s", static_cast<int>(count), mName.c_str());
        mMplsInterface->GetRoutingDomainLSPLabelInfo(mHub, mSlot, mPort);
    }
    mMplsInterface->GetLabelStatus(mHub, mSlot, mPort);
}

void RW_CPort::ReadMplsLabelData() {
    ThrowIfStopRequested();
    if (IsLabelCapableCard() && mMplsInterface) {
        mMplsInterface->GetRoutingDomainLSPLabelInfo(mHub, mSlot, mPort);
    }
}

void RW_CPort::UpdateLspLabels() {
    ThrowIfStopRequested();
    if (!IsLabelCapableCard() || !mMplsInterface) {
        return;
    }
    if (mMplsInterface->LspCount() != 0) {
        ApplyLabelData();
    }
    ApplyLspStatus();
}

void RW_CPort::ApplyLabelData() {
    ThrowIfStopRequested();
    if (!IsLabelCapableCard() || !mMplsInterface) {
        return;
    }
    for (CMplsLSP* path : mLsps) {
        for (const MplsLabelPair& pair : mMplsInterface->LabelData()) {
            if (pair.key == path->Id()) {
                path->SetLabel(pair.label);
                break;
            }
        }
    }
}

void RW_CPort::ApplyLspStatus() {
    ThrowIfStopRequested();
    if (!IsLabelCapableCard() || !mMplsInterface) {
        return;
    }
    for (CMplsLSP* path : mLsps) {
        for (const MplsLabelStatus& entry : mMplsInterface->LabelStatus()) {
            if (entry.label == path->Label()) {
                path->SetStatus(entry.status);
                break;
            }
        }
    }
}

int32_t RW_CPort::CreateLsps() {
    ThrowIfStopRequested();
    if (!IsLabelCapableCard() || !mMplsInterface || mLsps.empty()) {
        return 0;
    }
    PostStatusText("Creating %d LSP on port: %s", static_cast<int>(mLsps.size()), mName.c_str());
    for (CMplsLSP* path : mLsps) {
        ThrowIfStopRequested();
        path->CreateServiceObject(mHub, mSlot, mPort);
        if (path->HasAttributes()) {
            path->CreateAttributeObject(mHub, mSlot, mPort);
        }
        if (!path->Hops().empty()) {
            AddExplicitRoutes(*path);
        }
        path->Create(mHub, mSlot, mPort);
    }
    return 0;
}

void RW_CPort::AddExplicitRoutes(CMplsLSP& path) {
    const auto& hops = path.Hops();
    for (uint32_t i = 0; i < hops.size(); ++i) {
        const MplsExplicitHop& hop = hops[i];
        const auto cached = std::find_if(
            mExplicitRouteCache.begin(), mExplicitRouteCache.end(),
            [&hop](const std::unique_ptr<CMplsER>& route) { return route->SameHop(hop); });
        if (cached != mExplicitRouteCache.end()) {
            path.HopHandles()[i] = (*cached)->handle;
            continue;
        }
        auto route = std::make_unique<CMplsER>();
        route->hop = hop;
        route->handle = path.CreateExplicitRouteObject(i, mHub, mSlot, mPort);
        route->inUse = 1;
        path.HopHandles()[i] = route->handle;
        mExplicitRouteCache.push_back(std::move(route));
    }
}

int32_t RW_CPort::ResolveDynamicLabels() {
    ThrowIfStopRequested();
    if (!IsLabelCapableCard() || !mMplsInterface) {
        return 0;
    }
    WriteDynamicLabelsReport();
    RememberDynamicLabels();
    for (const DynamicLabel& dynamic : mDynamicLabels) {
        const int32_t learned = FindLspLabel(dynamic.pathId);
        if (learned == kNoLabel) {
            std::ostringstream text;
            text << "Dynamic MPLS label " << dynamic.pathId << " of flow " << dynamic.flow->Name()
                 << " has no label-switched path on port " << mName;
            RaiseStreamError(text, kSeverityWarning, kErrorWarning);
        }
        dynamic.flow->SetMplsLabel(dynamic.index, learned);
    }
    return 0;
}

void RW_CPort::RememberDynamicLabels() {
    for (CFlow* flow : mTxFlows) {
        for (int32_t i = 0; i < flow->MplsLabelCount(); ++i) {
            const int32_t label = flow->MplsLabel(i);
            const bool known =
                std::any_of(mDynamicLabels.begin(), mDynamicLabels.end(),
                            [&](const DynamicLabel& d) { return d.flow == flow && d.index == i; });
            if (label < 0 && !known) {
                mDynamicLabels.push_back({flow, i, label});
            }
        }
    }
}

void RW_CPort::WriteDynamicLabelsReport() {
    CTestCore* test = CurrentTest();
    std::FILE* file = test != nullptr ? test->MplsLabelsFile() : nullptr;
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "\nPort(%s) --- Total Dynamic MPLS LSPs : %d\n", mName.c_str(),
                 static_cast<int>(mLsps.size()));
    std::fprintf(file, "\n---------------------------------------------------------------");
    std::fprintf(file, "\n  LSP Name         Value             Status   \n");
    for (const CMplsLSP* path : mLsps) {
        std::fprintf(file, "%-18s %-17d %s  \n", path->Name().c_str(), path->Label(),
                     MplsLspStatusText(path->Status()));
    }
    std::fprintf(file, "--------------------------------------------------------------\n\n");
    std::fflush(file);
}

int32_t RW_CPort::FindLspLabel(int32_t lspKey) {
    ThrowIfStopRequested();
    if (!IsLabelCapableCard() || !mMplsInterface) {
        return 0;
    }
    int32_t label = kNoLabel;
    for (const CMplsLSP* path : mLsps) {
        if (path->Id() == lspKey) {
            label = path->Label();
        }
    }
    return label;
}

void RW_CPort::CheckMplsSoftware() {
    if (!IsLabelCapableCard()) {
        RaiseFlowError("Non-Gigaloft-based cards do not support transmitting Dynamic MPLS Label.",
                       kSeverityError, kErrorConfiguration, true);
        return;
    }
    char crpmList[kSoftwareListSize] = {};
    ChassisCall("HTGetStructure(BK_RPM_LIST_INFO, 0, 0, 0, crpmList, sizeof(crpmList), mHub, "
                "mSlot, mPort)",
                [&] {
                    return HTGetStructure(BK_RPM_LIST_INFO, 0, 0, 0, crpmList, sizeof(crpmList),
                                          mHub, mSlot, mPort);
                });
    crpmList[kSoftwareListSize - 1] = '\0';
    std::ostringstream text;
    if (crpmList[0] == '\0') {
        text << "RPM list contains no firmware. Illegal operation";
        RaiseStreamError(text, kSeverityError, kErrorInternal);
    } else if (std::strstr(crpmList, kMplsSoftwareMark) == nullptr) {
        text << "MPLS Error. MPLS RPM software does not exist on the port:" << mName;
        RaiseStreamError(text, kSeverityError, kErrorInternal);
    }
}

} // namespace RillwayApi
