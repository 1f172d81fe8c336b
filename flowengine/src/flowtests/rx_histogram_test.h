// What the frame loss, latency and jitter tests share: each receiving port keeps the latency per
// stream histogram, whose 100-byte records (stream id, latency sum and extremes, received,
// in-sequence and duplicated frames, the 16 bucket counters) become one result object per
// stream of an expected flow, and a stray-stream row for every other stream that arrived. The
// tests differ in their result class, rows, histogram bucket bounds and report columns.
#pragma once

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "flows/flow.h"
#include "flowtests/atm_load_boundaries.h"
#include "flowtests/received_frame_length.h"
#include "flowtests/result_chunk_pool.h"
#include "flowtests/row_cursor.h"
#include "flowtests/rx_record_reader.h"
#include "flowtests/rx_test_results.h"
#include "model/histogram_records.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "results/report_database.h"
#include "results/rogue_database.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace RillwayApi {

inline constexpr size_t kHistogramBoundCount = 16;
using HistogramBounds = std::array<uint32_t, kHistogramBoundCount>;

// The bounds of a set-up's 16 buckets; a negative one counts as 0.
inline HistogramBounds SetupBucketBounds(const int32_t (&buckets)[kHistogramBoundCount]) {
    HistogramBounds bounds{};
    for (size_t i = 0; i < kHistogramBoundCount; ++i) {
        bounds[i] = buckets[i] > 0 ? static_cast<uint32_t>(buckets[i]) : 0U;
    }
    return bounds;
}

template <typename ResultType, typename RowType, typename RogueRowType>
class CRxHistogramTest : public CTestCore {
public:
    ~CRxHistogramTest() override { mPool.Release(); }

    // The test core's checks, the voice limits of the voice-capable ports, then the highest
    // load of every transmitting ATM port against its line and its VCs.
    void Validate() override {
        CTestCore::Validate();
        PortSet::Instance().CheckVoiceLoads();
        std::vector<RW_CPort*> ports;
        for (const auto& port : PortSet::Instance().Ports()) {
            ports.push_back(port.get());
        }
        CheckAtmLoadBoundaries(ports, mStepCount);
    }
    // Reset, the result object and both databases, the tail, then the test core's set-up.
    void Setup(FlowSetupRecord* record) override {
        Reset();
        mResult = std::make_unique<ResultType>();
        mReportDatabase = std::make_unique<CReportDatabase<RowType>>();
        mRogueDatabase = std::make_unique<CRogueDatabase<RogueRowType>>();
        ReadTail(*record);
        CTestCore::Setup(record);
    }
    void Reset() override {
        CTestCore::Reset();
        mPool.Release();
        mRecords.Release();
    }
    // A result object for every configured stream before the run's first transmission.
    void PromptBeforeTransmit() override {
        mPool.Reset(mConfiguredStreamCount);
        CTestCore::PromptBeforeTransmit();
    }
    // The WAN set-up of the test core, then the latency per stream histogram.
    void SetupWanHistograms(RW_CPort* port) override {
        CTestCore::SetupWanHistograms(port);
        ArmHistogram(port);
    }
    void CollectRxRecords(RW_CPort* port) override { CollectRecords(port, true); }

    // A port that expects no flow: everything it received is stray.
    void HistogramInfoHook(RW_CPort* port) override { CollectRecords(port, false); }
    // Rows are written from the block's first row on; the columns go to the report file.
    void WriteReportHeader() override {
        RowCursor<RowType>::Restart();
        WriteColumns(mResultReportFile);
    }
    // The multicast-group rows behind the block's other rows.
    void* GetStrayRecords() override {
        if (mResultRows == nullptr || !mReportDatabase) {
            return nullptr;
        }
        return static_cast<RowType*>(mResultRows) +
               (mReportDatabase->mTotalRows - mReportDatabase->mMulticastRows);
    }

protected:
    // The test's tail of the set-up record (none by default).
    virtual void ReadTail(const FlowSetupRecord& /*record*/) {}
    // The 16 values the histogram is set up with: 1 to 16 by default.
    virtual HistogramBounds Bounds() const {
        HistogramBounds bounds{};
        std::iota(bounds.begin(), bounds.end(), 1U);
        return bounds;
    }
    virtual void WriteColumns(std::FILE* reportFile) = 0;
    // The test's own fields of a stray-stream row from the stream's result.
    virtual void FillRogueRow(RogueRowType& row, const ResultType& result) = 0;

    // The latency per stream histogram of the port with the test's bucket bounds.
    void ArmHistogram(RW_CPort* port) {
        HistogramBounds bounds = Bounds();
        ChassisCall("HTSetCommand(L3_HIST_V2_LATENCY_PER_STREAM, 0, 0, 0, &tmp, p.Hub(), "
                    "p.Slot(), p.Port())",
                    [&] {
                        return HTSetCommand(L3_HIST_V2_LATENCY_PER_STREAM, 0, 0, 0, bounds.data(),
                                            port->Hub(), port->Slot(), port->Port());
                    });
    }

    ResultChunkPool<ResultType> mPool;

private:
    // The port's records, then its error counters report, whose record is kept for the post.
    void CollectRecords(RW_CPort* port, bool expectsFlows) {
        ReadRecords(port, expectsFlows);
        PortErrorRecord errorRecord{};
        if (port->WriteCountersReport(errorRecord, static_cast<int32_t>(GetIteration()),
                                      mPortCountersReport.is_open() ? &mPortCountersReport
                                                                    : nullptr)) {
            mPortErrorRecords.push_back(errorRecord);
        }
    }

    // Each record of an expected flow's stream becomes a pooled result, filed with the flow, its
    // received bit rate over the flow's received frame length when that is fixed; a record of an
    // inactive flow is left; any other is a stray stream.
    void ReadRecords(RW_CPort* port, bool expectsFlows) {
        const auto records = mRecords.Read(*port, L3_HIST_V2_LATENCY_PER_STREAM_INFO,
                                           port->GetHistogramRecordCount());
        // The 100-byte per-stream latency records are the dump's "Jumbo" layout.
        WriteJumboHistogram(port, records.data(), static_cast<uint32_t>(records.size()));
        RxRecordRules rules;
        rules.expectsFlows = expectsFlows;
        mRecords.Visit(*port, records, rules, [&](const JumboHistogramRecord& record, CFlow* flow) {
            const int32_t destination = flow != nullptr ? flow->DestinationIndexOf(port) : -1;
            if (destination < 0) {
                AddStrayRow(*port, record);
                return true;
            }
            if (!flow->IsActive()) {
                return true;
            }
            ResultType* result = mPool.Next();
            if (result == nullptr) {
                return false;
            }
            result->Init();
            result->FromLatencyRecord(record, *port);
            if (flow->HasFixedFrameLength()) {
                result->SetRxBitRate(ReceivedFrameLength(*flow));
            }
            flow->AddResultRecord({record.streamId, destination, result});
            return true;
        });
    }

    void AddStrayRow(RW_CPort& port, const JumboHistogramRecord& record) {
        if (record.receivedCount == 0 || !mRogueDatabase) {
            return;
        }
        StrayStreamEntry entry{};
        entry.streamId = record.streamId;
        DescribeStrayStream(&entry);
        ResultType stream;
        stream.Init();
        stream.FromLatencyRecord(record, port);
        RogueRowType row{};
        row.head.streamId = static_cast<int32_t>(record.streamId);
        std::memcpy(row.head.flowName, entry.flowName, sizeof row.head.flowName);
        row.head.flowName[sizeof row.head.flowName - 1] = '\0';
        std::memcpy(row.head.sourceAddress, entry.sourceAddress, sizeof row.head.sourceAddress);
        std::memcpy(row.head.destinationAddress, entry.destinationAddress,
                    sizeof row.head.destinationAddress);
        row.head.rxFrames = record.receivedCount;
        row.head.frameLength = entry.frameLength;
        row.head.crcSize = entry.crcLength;
        row.head.addressLength = entry.ipAddressLength;
        row.head.hub = entry.hub;
        row.head.slot = entry.slot;
        row.head.port = entry.port;
        std::memcpy(row.txPortName, entry.txPortName, sizeof row.txPortName);
        row.txPortName[sizeof row.txPortName - 1] = '\0';
        row.load = stream.mOfferedLoad;
        FillRogueRow(row, stream);
        mRogueDatabase->AddPort(port.Name().c_str(), port.Hub(), port.Slot(), port.Port());
        if (mRogueDatabase->AddRow(&row) == nullptr) {
            RaiseFlowError("Out of memory", kSeverityError, kErrorProtocol, true);
        }
    }

    RxRecordReader<JumboHistogramRecord> mRecords;
};

} // namespace RillwayApi
