// The MPLS phase of a run: the ports' MPLS interfaces, the label-switched paths created and
// started on the ports that flows send from, the wait until the card reports every path set up,
// and the learned labels read, written to the MPLS labels file and given to the flows.
#include "core/flow_errors.h"
#include "core/time_source.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace RillwayApi {

namespace {

constexpr uint32_t kMplsPollMs = 500;

void WriteAndFlush(std::FILE* file, const char* text) {
    if (file != nullptr) {
        std::fputs(text, file);
        std::fflush(file);
    }
}

// The transmit ports of the flows whose port has paths, each once, in flow order.
std::vector<RW_CPort*> MplsPorts() {
    std::vector<RW_CPort*> ports;
    for (const auto& flow : FlowList::Instance()) {
        RW_CPort* port = flow->TxPort();
        if (port != nullptr && !port->Lsps().empty() &&
            std::find(ports.begin(), ports.end(), port) == ports.end()) {
            ports.push_back(port);
        }
    }
    return ports;
}

// The end of a run lets each port's paths go (its tear-down empties its list; the paths stay in
// the registry), and a later run on the same configuration is not validated again: every port
// whose list is empty takes its paths back, in registry order.
void RebindReleasedPaths() {
    std::vector<RW_CPort*> released;
    for (const auto& port : PortSet::Instance().Ports()) {
        if (port->Lsps().empty() && port->IsLabelCapableCard()) {
            released.push_back(port.get());
        }
    }
    for (const auto& path : CMplsLSPRegistry::Instance()) {
        RW_CPort* port = FindPortByName(path->TxPortName());
        if (std::find(released.begin(), released.end(), port) != released.end()) {
            port->AddLsp(path.get());
        }
    }
}

} // namespace

// True when every path was set up before the wait ran out. A retry answer to the time-out
// starts the whole wait again when the test allows it; a failed read of a port ends the wait.
bool CTestCore::WaitForMplsPaths(const std::vector<RW_CPort*>& ports) {
    int32_t remaining = mMplsSetupWait;
    while (true) {
        int32_t pending = 0;
        for (RW_CPort* port : ports) {
            const int32_t answer = port->CheckMplsComplete();
            if (answer < 0) {
                return false;
            }
            pending += answer;
        }
        if (pending == 0) {
            return true;
        }
        SleepMs(kMplsPollMs);
        remaining -= static_cast<int32_t>(kMplsPollMs);
        if (remaining > 0) {
            continue;
        }
        if (RaiseFlowError("MPLS LSP Setup is incomplete!", kSeverityWarning, kErrorWarning,
                           true) != kAnswerRetry) {
            return false;
        }
        if (mMplsAllowRetry != 1) {
            RaiseFlowError("Please Select AllowRetry in MPLS Options!", kSeverityError,
                           kErrorInternal, true);
            return false;
        }
        remaining = mMplsSetupWait;
    }
}

bool CTestCore::SetUpMplsPaths() {
    for (const auto& port : PortSet::Instance().Ports()) {
        if (port->MplsSettings().rsvpTeEnable != 0) {
            port->CreateMplsInterface();
        }
    }
    bool succeeded = true;
    const bool havePaths = CMplsLSPRegistry::Instance().Count() != 0;
    if (havePaths) {
        RebindReleasedPaths();
        const std::vector<RW_CPort*> ports = MplsPorts();
        for (RW_CPort* port : ports) {
            port->CreateLsps();
            port->StartMpls();
        }
        succeeded = WaitForMplsPaths(ports);
        for (RW_CPort* port : ports) {
            port->ReadMplsLabels();
            port->UpdateLspLabels();
        }
        WriteAndFlush(mMplsLabelsFile,
                      "\n------------------ Dynamic Labels  --------------------\n");
        for (RW_CPort* port : ports) {
            port->ResolveDynamicLabels();
        }
    } else {
        WriteAndFlush(mMplsLabelsFile,
                      "\n----------  There is no dynamic labels  --------------\n");
    }
    if (havePaths || mMplsFlowsPresent != 0) {
        WriteAndFlush(mMplsLabelsFile, "\n------------------   MPLS Flows    --------------------");
        WriteAndFlush(mMplsLabelsFile, "\n   Flow Name      Total Label(s)                     \n");
        FlowList::Instance().LogMplsLabels();
        WriteAndFlush(mMplsLabelsFile, "");
    } else {
        WriteAndFlush(mMplsLabelsFile,
                      "\n------------  There is no MPLS flows  ----------------\n");
    }
    return succeeded;
}

} // namespace RillwayApi
