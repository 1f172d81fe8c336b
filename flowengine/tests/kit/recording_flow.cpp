#include "kit/recording_flow.h"

#include "core/text_log.h"
#include "model/flow_record_readers.h"
#include "testcore/object_factories.h"

#include <algorithm>
#include <cstring>

namespace flowkit {

namespace {
int gLiveFlows = 0;
} // namespace

RecordingFlow::RecordingFlow() { ++gLiveFlows; }

RecordingFlow::~RecordingFlow() { --gLiveFlows; }

RillwayApi::CTextLog& RecordingFlow::Describe(RillwayApi::CTextLog& log) {
    calls_.emplace_back("Describe");
    return log.WriteText("Flow: ").WriteText(mName).WriteText("\n");
}

void RecordingFlow::Validate() { calls_.emplace_back("Validate"); }

void RecordingFlow::ValidateStutter() { calls_.emplace_back("ValidateStutter"); }

void RecordingFlow::Configure(FlowFlowRecord* record) {
    calls_.emplace_back("Configure");
    mRecord = record;
    mFlowType = record->flowType;
    mName = RillwayApi::ReadRecordText(record->flowName, kFlowNameSize);
    mTxPortName = RillwayApi::ReadRecordText(record->txPortName, kFlowPortNameSize);
    mRxPortNames = RillwayApi::ReadRxPortNames(*record);
    mHighDensity = record->highDensity != 0 ? 1 : 0;
    mVariableCount = RillwayApi::ReadVariableCount(record->variableCount, false, mName);
    mSecondVariableCount = RillwayApi::ReadVariableCount(record->secondVariableCount, true, mName);
    mWeight = record->weight;
    mVlanId = record->vlanId;
    mOwnLength = record->automationMode == 1 ? 1 : 0;
}

void RecordingFlow::DefineStreams(uint32_t firstStreamIndex) {
    calls_.push_back("DefineStreams " + std::to_string(firstStreamIndex));
}

void RecordingFlow::ValidateNetworks() { calls_.emplace_back("ValidateNetworks"); }

int RecordingFlow::LiveCount() { return gLiveFlows; }

std::unique_ptr<RillwayApi::CFlow> RecordingFlow::Create() {
    return std::make_unique<RecordingFlow>();
}

void RecordingFlow::InstallFor(int32_t flowTypeCode) {
    RillwayApi::InstallFlowClass(flowTypeCode, &RecordingFlow::Create);
}

void RecordingFlow::UninstallFor(int32_t flowTypeCode) {
    RillwayApi::InstallFlowClass(flowTypeCode, nullptr);
}

FlowFlowRecord MakeFlowRecord(int32_t flowType, const std::string& name,
                              const std::string& txPort) {
    FlowFlowRecord record{};
    record.flowType = flowType;
    std::memcpy(record.flowName, name.data(), std::min<size_t>(name.size(), kFlowNameSize - 1));
    std::memcpy(record.txPortName, txPort.data(),
                std::min<size_t>(txPort.size(), kFlowPortNameSize - 1));
    record.load = -1.0F;
    record.vlanId = kFlowNoVlanId;
    return record;
}

} // namespace flowkit
