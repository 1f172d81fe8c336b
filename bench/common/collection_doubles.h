// The stand-ins of the collection benchmarks: flows that own streams and define nothing on a
// card, and a receiving port whose card hands over the records it holds.
#pragma once

#include "flows/flow.h"
#include "model/histogram_records.h"
#include "ports/ethernet_port.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <ostream>
#include <vector>

namespace tbx_bench {

// A flow whose set-up steps do nothing: the benchmark gives it its streams.
class IdleFlow : public RillwayApi::CFlow {
public:
    void Configure(FlowFlowRecord* /*record*/) override {}
    void DefineStreams(uint32_t /*firstStreamIndex*/) override {}
    void ValidateNetworks() override {}
    void* HeaderRecord() override { return nullptr; }
    void EndpointAddresses(RillwayApi::FlowEndpointAddresses* /*record*/,
                           bool /*destination*/) override {}

protected:
    // `count` streams of ids from `firstId` on.
    void OwnStreams(uint32_t count, uint32_t firstId) {
        mVariableCount = count - 1;
        mStreamIds.resize(count);
        std::iota(mStreamIds.begin(), mStreamIds.end(), firstId);
    }
};

// An active flow of its own 64-byte frames received on port Rx, owning `count` streams of ids
// from `firstId` on.
class ReceivedFlow : public IdleFlow {
public:
    ReceivedFlow(uint32_t count, uint32_t firstId) {
        OwnStreams(count, firstId);
        mOwnLength = 1;
        mActive = 1;
        mRxPortNames = {"Rx"};
    }
    uint32_t FrameLength() override { return 64; }
};

// A receiving Ethernet port whose card holds `records`, handed over as the chassis library does.
class RecordsPort : public RillwayApi::CEthernetPort {
public:
    uint32_t GetHistogramRecordCount() override { return static_cast<uint32_t>(records.size()); }
    void ReadHistogramRecords(void* buffer, size_t bufferSize, int32_t /*type*/,
                              int32_t /*recordSize*/, int32_t /*count*/) override {
        std::memcpy(buffer, records.data(), bufferSize);
    }
    // Its card reports no errors: the counters are not asked.
    bool WriteCountersReport(std::array<uint8_t, 92>& /*record*/, int32_t /*iteration*/,
                             std::ostream* /*report*/) override {
        return false;
    }
    std::vector<RillwayApi::Jumbo64HistogramRecord> records;
};

} // namespace tbx_bench
