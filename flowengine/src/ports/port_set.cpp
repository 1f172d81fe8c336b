#include "ports/port_set.h"

#include "core/flow_errors.h"
#include "core/text_log.h"
#include "model/flow_registry.h"
#include "model/object_factories.h"
#include "model/test_core.h"
#include "ports/port_base.h"

#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kAnnounceDrainFromMs = 5000;
constexpr int32_t kStatusProgress = 2;

// The message log gets the text and a line end; the status callback the text as status 2.
void ReportProgress(const std::string& text) {
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusProgress, text);
}

void ThrowOnStop() {
    if (StopRequested()) {
        throw CStopByUser();
    }
}

} // namespace

PortSet& PortSet::Instance() {
    static PortSet set;
    return set;
}

PortSet::~PortSet() = default;

RW_CPort* PortSet::CreatePort(int32_t portType, int32_t count) {
    if (count != 1) {
        RaiseFlowError("This version supports only one port object", kSeverityError, kErrorLimit,
                       true);
    }
    return CreatePortByType(portType);
}

void PortSet::Add(RW_CPort* port) { ports_.emplace_back(port); }

void PortSet::DeleteAll() { ports_.clear(); }

void PortSet::WaitForQuietPorts() {
    const CTestCore* test = CurrentTest();
    const int32_t waitMs = test != nullptr ? test->StopWaitingTime() : kInitialTestStopWaitingTime;
    drainBudgetMs_ = waitMs > 0 ? static_cast<uint32_t>(waitMs) : 0;
    if (drainBudgetMs_ >= kAnnounceDrainFromMs) {
        ReportProgress("Preparing to collect results from ports ...");
    }
    for (const auto& port : ports_) {
        ThrowOnStop();
        port->WaitForTransmitEnd();
    }
}

void PortSet::ConsumeDrainBudget(uint32_t milliseconds) {
    drainBudgetMs_ = milliseconds >= drainBudgetMs_ ? 0 : drainBudgetMs_ - milliseconds;
}

} // namespace RillwayApi
