// A flow that takes the common part of its record through the engine's readers and records every
// operation the engine calls on it, for tests that need flows without the real flow classes.
#pragma once

#include "flows/flow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace flowkit {

class RecordingFlow : public RillwayApi::CFlow {
public:
    RecordingFlow();
    ~RecordingFlow() override;

    RillwayApi::CTextLog& Describe(RillwayApi::CTextLog& log) override;
    void Validate() override;
    void ValidateStutter() override;
    void Configure(FlowFlowRecord* record) override;
    void DefineStreams(uint32_t firstStreamIndex) override;
    void ValidateNetworks() override;
    void* HeaderRecord() override { return &header_; }
    void EndpointAddresses(RillwayApi::FlowEndpointAddresses* /*record*/,
                           bool /*destination*/) override {}

    // The cast type the real flows work out from their destination address.
    void SetCastType(uint32_t castType) { mCastType = castType; }

    // Operations called, in order ("Configure", "DefineStreams 5", ...).
    const std::vector<std::string>& Calls() const { return calls_; }
    uint32_t SecondVariableCount() const { return mSecondVariableCount; }

    // Flows alive now; a destroyed flow leaves the count.
    static int LiveCount();
    // Makes the factory create a recording flow for the code, or gives the code back.
    static void InstallFor(int32_t flowTypeCode);
    static void UninstallFor(int32_t flowTypeCode);

private:
    static std::unique_ptr<RillwayApi::CFlow> Create();

    std::vector<std::string> calls_;
    uint8_t header_[64] = {};
};

// A flow record with its type, name and Tx port name; the rest zero but the load (-1, no rate
// per flow) and the VLAN id (4096, untagged).
FlowFlowRecord MakeFlowRecord(int32_t flowType, const std::string& name, const std::string& txPort);

} // namespace flowkit
