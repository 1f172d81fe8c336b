// The traffic validation (sample iteration) before or between the measured iterations: every
// transmitting port at the sample load, a per-stream latency histogram on every port, one
// transmission, and the check that every flow reached every port that should receive it.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace RillwayApi {

namespace {

constexpr int32_t kPerStreamRecordSize = 100;
constexpr size_t kReceivedCountOffset = 20;
constexpr uint32_t kStreamIdMask = 0x0FFFFFFFu;
constexpr size_t kLatencyHistogramValues = 16;
constexpr int32_t kTransmitSetupMode = 1;
constexpr int32_t kNoDestination = -1;

// Marks the transmission of the validation as the sample iteration while it runs, however it ends.
class SampleIterationMark {
public:
    explicit SampleIterationMark(uint8_t& flag) : flag_(flag) { flag_ = 1; }
    ~SampleIterationMark() { flag_ = 0; }
    SampleIterationMark(const SampleIterationMark&) = delete;
    SampleIterationMark& operator=(const SampleIterationMark&) = delete;

private:
    uint8_t& flag_;
};

} // namespace

void WriteProgressText(const std::string& text) {
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusText, text);
}

void CTestCore::ConfirmPacketReceipt() {
    mConfirmationRunning = 1;
    // A rerun asked for by the user starts the validation again (a loop, however many times).
    for (;;) {
        mLoadStepIndex = 0;
        mLongestLoadSetupDelay = 0;
        for (const auto& owned : PortSet::Instance().Ports()) {
            RW_CPort* port = owned.get();
            ThrowIfStopRequested();
            if (port->HasTxFlows() && !port->IdleInStep()) {
                WriteProgressText("Setting load for: " + port->Name());
                port->SetLoad(mSampleIterationPortLoad);
                port->SetupTransmit(kTransmitSetupMode);
                LoadSetupDelay(port);
                ApplyPaddingMode(port);
            }
            ApplySignatureDetection(port);
            StartReceiptHistogram(port);
        }
        WaitWithProgress(mLongestLoadSetupDelay);
        {
            const SampleIterationMark mark(mInSampleIteration);
            Transmit();
        }
        ++mSampleIterationsRun;
        if (mConfirmPacketReceipt == 0) {
            break;
        }
        if (CheckAllPortsReceipt()) {
            WriteProgressText("Packet receipt confirmation: passed");
            break;
        }
        WriteProgressText("Packet receipt confirmation: failed");
        const int32_t answer =
            RaiseFlowError("Packet receipt confirmation failed.  Rerun traffic validation?",
                           kSeverityWarning, kErrorWarning, true);
        if (answer != kAnswerRetry) {
            break;
        }
        PortSet::Instance().SendIgmpLeaves();
        PortSet::Instance().SendIgmpJoins();
        ++mValidationReruns;
    }
    mConfirmationRunning = 0;
}

bool CTestCore::CheckAllPortsReceipt() {
    MessageLog().WriteText("\nCollecting results...\n\n");
    PostStatusMessage(kStatusText, "Collecting results...");
    bool passed = true;
    for (const auto& owned : PortSet::Instance().Ports()) {
        RW_CPort* port = owned.get();
        WriteProgressText("Collecting results from port: " + port->Name());
        if (port->RxStreamCount() != 0 && !CheckPortReceipt(port)) {
            passed = false;
        }
        SyncChassisLinks();
        ThrowIfStopRequested();
    }
    return passed;
}

bool CTestCore::CheckPortReceipt(RW_CPort* port) {
    if (port->RxStreamCount() == 0) {
        return true;
    }
    std::vector<CFlow*> expected;
    for (CFlow* flow : port->RxFlows()) {
        if (flow->IsActive()) {
            expected.push_back(flow);
        }
    }
    const uint32_t records = expected.empty() ? 0 : port->GetHistogramRecordCount();
    if (records > 0) {
        std::vector<uint8_t> buffer(size_t{records} * kPerStreamRecordSize);
        port->ReadHistogramRecords(buffer.data(), buffer.size(), L3_HIST_V2_LATENCY_PER_STREAM_INFO,
                                   kPerStreamRecordSize, static_cast<int32_t>(records));
        for (uint32_t n = 0; n < records && !expected.empty(); ++n) {
            const uint8_t* record = buffer.data() + size_t{n} * kPerStreamRecordSize;
            uint32_t id = 0;
            uint32_t received = 0;
            std::memcpy(&id, record, sizeof id);
            std::memcpy(&received, record + kReceivedCountOffset, sizeof received);
            CFlow* flow = port->FindRxFlowByStreamId(id & kStreamIdMask);
            const auto found = std::find(expected.begin(), expected.end(), flow);
            if (flow != nullptr && found != expected.end() && received != 0) {
                expected.erase(found);
            }
        }
    }
    // A one-to-many flow whose multiplier for this port is 0 is not expected here.
    std::erase_if(expected, [&](CFlow* flow) {
        if (flow->CastType() != kFlowCastMulticast) {
            return false;
        }
        const int32_t destination = flow->DestinationIndexOf(port);
        return destination != kNoDestination &&
               flow->RxStreamCount(static_cast<uint32_t>(destination)) == 0;
    });
    for (CFlow* flow : expected) {
        RaiseFlowError("Packet receipt confirmation: \nThere is no packet being received on Port " +
                           port->Name() + " for Flow " + flow->Name(),
                       kSeverityWarning, kErrorWarning, true);
    }
    return expected.empty();
}

void CTestCore::StartReceiptHistogram(RW_CPort* port) {
    CTestCore::SetupWanHistograms(port);
    uint32_t values[kLatencyHistogramValues];
    std::iota(std::begin(values), std::end(values), 1U);
    ChassisCall(
        "HTSetCommand(L3_HIST_V2_LATENCY_PER_STREAM, 0, 0, 0, &tmp, p.Hub(), p.Slot(), p.Port())",
        [&] {
            return HTSetCommand(L3_HIST_V2_LATENCY_PER_STREAM, 0, 0, 0, values, port->Hub(),
                                port->Slot(), port->Port());
        });
    StartPortHistogram(port);
}

void CTestCore::ApplyPaddingMode(RW_CPort* port) {
    if (port->Marks().shortFrameTx != 0 && port->IsGigaloftEthernetCard()) {
        port->EnablePadding();
    }
}

void CTestCore::ApplySignatureDetection(RW_CPort* port) {
    if (port->IsGigaloftNonAtmCard() &&
        (mSignatureDetectionOption != 0 || port->SignatureRequested())) {
        port->EnableSignatureDetect();
    }
}

} // namespace RillwayApi
