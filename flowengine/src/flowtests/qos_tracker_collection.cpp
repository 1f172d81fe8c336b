// The QoS tracker's collection: each receiving port's per-stream records split by key into the
// flows' results and stray rows, the transmitted frames of every flow spread over its keys, the
// per-port key tables with the all-ports total, and the reports written from them.
#include "flowtests/collection_log.h"
#include "flowtests/qos_tracker.h"
#include "flowtests/row_name.h"

#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "core/time_source.h"
#include "flows/flow.h"
#include "flowtests/row_cursor.h"
#include "flowtests/stray_row_place.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "results/rogue_database.h"
#include "testcore/flow_registry.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <cstring>

namespace RillwayApi {

namespace {

// A card never holds more records than the 16-bit id window has values.
constexpr uint32_t kMostRecords = kQosKeyWindow + 1;
constexpr int32_t kComboPerStreamInfo = 0x3026;
constexpr double kPercent = 100.0;
constexpr uint64_t kMsPerSecond = 1000;
constexpr char kAllPortsName[] = "Totals (All Ports)";
constexpr char kReportRule[] =
    "\n===========================================================================\n";
constexpr char kKeyColumns[] = "%-25s, %-25s, %-25s, %-25s, %-25s, %-25s, %-25s \n";

double Rate(uint64_t count, uint64_t durationMs) {
    return static_cast<double>(count * kMsPerSecond / durationMs);
}

double Share(uint64_t count, uint64_t total) {
    return total != 0 ? static_cast<double>(count) / static_cast<double>(total) * kPercent : 0.0;
}

uint64_t ResultKey(uint32_t streamIndex, int32_t receiver) {
    return uint64_t{streamIndex} << 32 | static_cast<uint32_t>(receiver);
}

// The flow that owns the stream index and receives on the port.
CFlow* FindFlowOnPort(RW_CPort& port, uint32_t streamIndex) {
    CFlow* flow = FlowList::Instance().FindById(streamIndex);
    if (flow != nullptr && std::ranges::find(flow->RxPorts(), &port) != flow->RxPorts().end()) {
        return flow;
    }
    return port.FindRxFlowByStreamId(streamIndex);
}

std::string PortNumbers(const RW_CPort& port) {
    return std::to_string(port.Hub()) + " " + std::to_string(port.Slot()) + " " +
           std::to_string(port.Port());
}

} // namespace

void CQoSTracker::CollectRxRecords(RW_CPort* port) { CollectPort(*port, true); }

void CQoSTracker::HistogramInfoHook(RW_CPort* port) { CollectPort(*port, false); }

void CQoSTracker::CollectPort(RW_CPort& port, bool expected) {
    const uint32_t count = std::min(port.GetHistogramRecordCount(), kMostRecords);
    auto* summary = dynamic_cast<CQoSTrackerResult*>(mResult.get());
    if (expected) {
        LogRecordsCollected(TestLog(), count, port);
        CheckPortAlarms(port);
        if (summary != nullptr) {
            summary->mNoRxRecords = 0;
        }
        if (mCurrentEntry == 0) {
            mAllPortsKeys.clear();
        }
    }
    if (count == 0) {
        if (!expected) {
            return;
        }
        if (summary != nullptr) {
            summary->mNoRxRecords = 1;
        }
        mExpectedEntries -= mExpectedEntries > 0 ? 1 : 0;
        if (mCurrentEntry != 0 && mCurrentEntry + 1 == mExpectedEntries) {
            CompleteAllPorts();
        }
        return;
    }
    std::vector<Jumbo64HistogramRecord>& records = mRecords;
    records.resize(count);
    std::memset(records.data(), 0, records.size() * sizeof(Jumbo64HistogramRecord));
    port.ReadHistogramRecords(
        records.data(), records.size() * sizeof(Jumbo64HistogramRecord), kComboPerStreamInfo,
        static_cast<int32_t>(sizeof(Jumbo64HistogramRecord)), static_cast<int32_t>(count));
    WriteHistogram(port, records);
    const QosKeyLayout layout = Layout();
    const bool flowResults = (mResultDisplay & kQosFlowResults) != 0;
    QosKeyMap portKeys;
    // The records come key by key: the port's totals of the last key are at hand.
    QosKeyTotals* keyTotals = nullptr;
    uint32_t lastKey = 0;
    Attribution last;
    for (const Jumbo64HistogramRecord& record : records) {
        const uint32_t id = record.streamId;
        const uint64_t received = UpperWordFirst(record.receivedCount);
        if (!expected) {
            AddStrayRow(port, id, received, flowResults);
            continue;
        }
        const uint32_t key = layout.Key(id);
        if (keyTotals == nullptr || key != lastKey) {
            keyTotals = &portKeys[key];
            lastKey = key;
        }
        keyTotals->received += received;
        if (flowResults) {
            AttributeRecord(port, id, received, layout, last);
        }
    }
    TestLog().WriteText("\n");
    if (expected) {
        AddPortEntry(port, portKeys);
    }
}

void CQoSTracker::CheckPortAlarms(RW_CPort& port) {
    PortErrorRecord record{};
    std::ostream* dump = mPortCountersReport.is_open() ? &mPortCountersReport : nullptr;
    if (!port.WriteCountersReport(record, static_cast<int32_t>(GetLoadStepIndex() + 1), dump)) {
        return;
    }
    if (dump == nullptr) {
        LogAlarmDumpMissing(TestLog(), mPortCountersReportName);
    }
    mPortErrorRecords.push_back(record);
}

void CQoSTracker::AttributeRecord(RW_CPort& port, uint32_t id, uint64_t received,
                                  const QosKeyLayout& layout, Attribution& last) {
    const uint32_t streamIndex = layout.StreamIndex(id);
    CFlow* flow = FlowList::Instance().FindById(streamIndex);
    if (flow == nullptr || flow != last.flow || !last.receivesHere) {
        flow = FindFlowOnPort(port, streamIndex);
    }
    if (flow == nullptr) {
        if (!CheckStrayStreams(&port)) {
            AddStrayRow(port, id, received, true);
        }
        return;
    }
    if (flow != last.flow) {
        last = {flow, std::ranges::find(flow->RxPorts(), &port) != flow->RxPorts().end(),
                flow->DestinationIndexOf(&port), &mStreamResults[flow]};
    }
    const int32_t receiver = last.receiver;
    auto& results = *last.results;
    const auto found = results.find(ResultKey(streamIndex, receiver));
    if (found != results.end()) {
        found->second->AddKeyRecord(id, received, layout);
        return;
    }
    CQoSTrackerResult* result = mPool.Next();
    if (result == nullptr) {
        return;
    }
    result->Init();
    result->FirstKeyRecord(id, received, layout);
    result->mStreamIndex = receiver;
    flow->AddResultRecord({streamIndex, receiver, result});
    results.emplace(ResultKey(streamIndex, receiver), result);
}

void CQoSTracker::AddStrayRow(RW_CPort& port, uint32_t id, uint64_t received, bool flowResults) {
    if (!mRogueDatabase) {
        return;
    }
    const QosKeyLayout layout = Layout();
    const uint32_t streamIndex = layout.StreamIndex(id);
    tagQoSTrackerRogueStreamResult row{};
    if (flowResults) {
        row.streamIndex = streamIndex;
        StrayStreamEntry entry{};
        entry.streamId = streamIndex;
        DescribeStrayStream(&entry);
        CopyRowName(row.flowName, entry.flowName);
        CopyRowName(row.txPortName, entry.txPortName);
        CopyStrayPlace(entry, row);
    }
    row.rxFrames = received;
    row.key = layout.Key(id);
    mRogueDatabase->AddPort(port.Name().c_str(), static_cast<int32_t>(port.Hub()),
                            static_cast<int32_t>(port.Slot()), static_cast<int32_t>(port.Port()));
    if (mRogueDatabase->AddRow(&row) == nullptr) {
        RaiseFlowError("Out of memory", kSeverityError, kErrorProtocol, true);
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", streamIndex);
    TestLog()
        .WriteText("Stream ")
        .WriteText(hex)
        .WriteText(" is in wrong port: " + PortNumbers(port) + "\n")
        .WriteText("Packet Count: " + std::to_string(received) + "\n");
}

void CQoSTracker::CountTransmittedByKey(std::map<uint32_t, uint64_t>& byKey, RW_CPort* port) {
    for (CFlow* flow : port->TxFlows()) {
        if (flow->IsActive()) {
            FlowTransmittedByKey(*this, *flow, byKey);
        }
    }
}

void CQoSTracker::AddPortEntry(RW_CPort& port, const QosKeyMap& received) {
    if (mCurrentEntry + 1 >= mEntries.size()) {
        return; // more ports than counted at the start of the run
    }
    ++mCurrentEntry;
    QosPortKeyEntry& entry = mEntries[mCurrentEntry];
    std::snprintf(entry.portName, sizeof entry.portName, "%s", port.Name().c_str());
    entry.hub = static_cast<int16_t>(port.Hub());
    entry.slot = static_cast<int16_t>(port.Slot());
    entry.port = static_cast<int16_t>(port.Port());
    std::map<uint32_t, uint64_t> transmitted;
    CountTransmittedByKey(transmitted, &port);
    QosKeyMap keys = received;
    for (const auto& [key, count] : transmitted) {
        keys[key].transmitted = count;
    }
    FillEntry(entry, mEntryArrays[mCurrentEntry], keys);
    for (const auto& [key, totals] : keys) {
        QosKeyTotals& all = mAllPortsKeys[key];
        all.received += totals.received;
        all.transmitted += totals.transmitted;
    }
    if (mCurrentEntry + 1 == mExpectedEntries) {
        CompleteAllPorts();
    }
}

void CQoSTracker::CompleteAllPorts() {
    QosPortKeyEntry& entry = mEntries.front();
    std::snprintf(entry.portName, sizeof entry.portName, "%s", kAllPortsName);
    FillEntry(entry, mEntryArrays.front(), mAllPortsKeys);
    ++mCurrentEntry;
}

void CQoSTracker::FillEntry(QosPortKeyEntry& entry, EntryArrays& arrays, const QosKeyMap& keys) {
    const uint64_t duration = QosRateDurationMs(*this);
    arrays = EntryArrays{};
    entry.receivedTotal = entry.transmittedTotal = 0;
    for (const auto& [key, totals] : keys) {
        arrays.keys.push_back(key);
        arrays.received.push_back(totals.received);
        arrays.transmitted.push_back(totals.transmitted);
        entry.receivedTotal += totals.received;
        entry.transmittedTotal += totals.transmitted;
    }
    entry.receivedRateSum = entry.transmittedRateSum = 0.0;
    for (size_t i = 0; i < arrays.keys.size(); ++i) {
        arrays.receivedRate.push_back(Rate(arrays.received[i], duration));
        arrays.receivedShare.push_back(Share(arrays.received[i], entry.receivedTotal));
        arrays.transmittedRate.push_back(Rate(arrays.transmitted[i], duration));
        arrays.transmittedShare.push_back(Share(arrays.transmitted[i], entry.transmittedTotal));
        entry.receivedRateSum += arrays.receivedRate.back();
        entry.transmittedRateSum += arrays.transmittedRate.back();
    }
    entry.keys = arrays.keys.data();
    entry.keyCount = static_cast<uint32_t>(arrays.keys.size());
    entry.received = arrays.received.data();
    entry.receivedRate = arrays.receivedRate.data();
    entry.receivedShare = arrays.receivedShare.data();
    entry.transmitted = arrays.transmitted.data();
    entry.transmittedRate = arrays.transmittedRate.data();
    entry.transmittedShare = arrays.transmittedShare.data();
}

void CQoSTracker::AssignTxCounts() {
    const bool flowResults = (mResultDisplay & kQosFlowResults) != 0;
    const StreamCountTable& counters = TxCountMap();
    for (const auto& owned : FlowList::Instance()) {
        CFlow* flow = owned.get();
        if (!flow->IsActive()) {
            continue;
        }
        const double timeMs =
            flow->TxPort() != nullptr ? FlowResultValue(flow, flow->TxPort()) : 0.0;
        if (flowResults) {
            for (FlowStreamResult& stream : flow->Results()) {
                const auto found = counters.find(stream.streamId);
                if (found == counters.end()) {
                    RaiseFlowError("Internal error: Unknown Stream ID " +
                                       std::to_string(stream.streamId),
                                   kSeverityError, kErrorResultCollection, true);
                    continue;
                }
                stream.result->SetRate(found->second, timeMs);
                stream.result->mTxStreamCount = 1;
            }
            ThrowIfStopRequested();
            continue;
        }
        for (const uint32_t id : flow->StreamIds()) {
            const auto found = counters.find(id);
            if (found == counters.end()) {
                RaiseFlowError("Unknown Stream ID " + std::to_string(id), kSeverityError,
                               kErrorResultCollection, true);
                continue;
            }
            CQoSTrackerResult* result = mPool.Next();
            if (result == nullptr) {
                return;
            }
            result->Init();
            result->SetRate(found->second, timeMs);
            result->mTxStreamCount = 1;
            flow->AddResultRecord({id, 0, result});
        }
    }
    // The ports that transmit but receive no stream get their tables now.
    for (const auto& port : PortSet::Instance().Ports()) {
        if (port->TxStreamCount() != 0 && port->RxStreamCount() == 0) {
            AddPortEntry(*port, QosKeyMap{});
        }
    }
}

void CQoSTracker::WriteHistogram(RW_CPort& port,
                                 const std::vector<Jumbo64HistogramRecord>& records) {
    std::FILE* file = mPacketRateReportFile;
    if (records.empty() || file == nullptr) {
        return;
    }
    const QosKeyLayout layout = Layout();
    std::fputs("------------------------------------------------\n", file);
    std::fputs("Histogram Type: Pathfinch", file);
    std::fputs("(Flow-Based Result)\n", file);
    std::fprintf(file, "Key Size : %u (bits) KeyRange : %u (bits)\n", KeySize(), KeyRange());
    std::fprintf(file, "Rx Port (H:S:P): \"%s\" (%u:%u:%u)\n\n", port.Name().c_str(), port.Hub(),
                 port.Slot(), port.Port());
    std::fputs("Tx Port (H:S:P), Stream Id, Rx Count, Min Latency, Max Latency, Sum of Latency, "
               "Sequenced, Duplicated, Lost \n",
               file);
    for (const Jumbo64HistogramRecord& record : records) {
        const uint32_t streamIndex = layout.StreamIndex(record.streamId);
        const CFlow* flow = FindFlowOnPort(port, streamIndex);
        const RW_CPort* sender = flow != nullptr ? flow->TxPort() : nullptr;
        if (sender != nullptr) {
            std::fprintf(file, "%u:%u:%u, %u   ", sender->Hub(), sender->Slot(), sender->Port(),
                         streamIndex);
        } else {
            std::fprintf(file, "%15s%15s   ", "N/A", "N/A"); // a stray stream has no sender
        }
        std::fprintf(file, "%llu, %u, %u, %llu, %llu, %u, %llu, \n",
                     static_cast<unsigned long long>(UpperWordFirst(record.receivedCount)),
                     record.minimumLatency, record.maximumLatency,
                     static_cast<unsigned long long>(UpperWordFirst(record.latencySum)),
                     static_cast<unsigned long long>(UpperWordFirst(record.sequenced)), 0U,
                     static_cast<unsigned long long>(UpperWordFirst(record.lost)));
    }
    std::fputs("\n\n\n", file);
}

void CQoSTracker::WriteReportHeader() {
    RowCursor<tagQoSTrackerResult>::Restart();
    std::FILE* file = mResultReportFile;
    if (file == nullptr) {
        return;
    }
    std::fprintf(file,
                 "%-20s, %-15s, %-15s, %-15s, %-20s, %-15s, %-35s, %-15s, %-35s, %-15s, %-30s, "
                 "%-30s, %-30s, %-30s,",
                 "Name", "Packet Length", "CRC Size", "Flow Load", mFieldName.c_str(),
                 "Transmitted", "Relative Percentage Transmitted", "Received",
                 "Relative Percentage Received", "Delta", "Transmitted Frame Rate",
                 "Transmitted Bit Rate", "Received Frame Rate", "Received Bit Rate");
    std::fputs("\n", file);
    std::fprintf(file,
                 "%-20s, %-15s, %-15s, %-20s, %-15s, %-35s, %-15s, %-35s, %-15s, %-30s, %-30s, "
                 "%-30s, %-30s, %-30s,",
                 "", "(bytes)", "(bytes)", "(% util)", "", "(packets)", "(% relative)", "(packets)",
                 "(% relative)", "(packets)", "(fps)", "(bps)", "(fps)", "(bps)");
    std::fputs("\n\n", file);
}

void* CQoSTracker::GetStrayRecords() {
    auto* database = dynamic_cast<CQoSTrackerDatabase*>(mReportDatabase.get());
    if (mResultRows == nullptr || database == nullptr) {
        return nullptr;
    }
    return static_cast<tagQoSTrackerResult*>(mResultRows) +
           (database->mTotalRows - database->mMulticastRows);
}

void CQoSTracker::FormatReport() {
    CTestCore::FormatReport();
    WritePortReport();
    if (mCurrentEntry == 0) {
        return;
    }
    FlowStatusRecord& status = StatusRecord();
    status.code = kStatusQosTracker;
    status.number1 = static_cast<int32_t>(mStepCount);
    status.number2 = static_cast<int32_t>(GetLoadStepIndex() + 1);
    status.number3 = static_cast<int32_t>(GetFrameSizeIndex() + 1);
    status.number4 = static_cast<int32_t>(mCurrentEntry);
    SetStatusAttachment(mEntries.data());
    PostFlowStatus();
}

void CQoSTracker::WritePortReport() {
    std::FILE* file = mPortReportFile;
    if (file == nullptr) {
        return;
    }
    std::fputs(kReportRule, file);
    std::fprintf(file, "Iteration = %lu     ", static_cast<unsigned long>(GetIteration() + 1));
    std::tm now{};
    if (LocalTimeNow(now)) {
        std::fprintf(file, "Time: %s", LocalTimeZeroFilled(now).c_str());
    }
    std::fputs("\n\n", file);
    std::fprintf(file, "%-25s, %-25s, %-25s, %-25s, %-25s, %-25s, %-25s \n\n", mFieldName.c_str(),
                 "Received", "Received Frame Rate", "Relative Received Value Percentage",
                 "Transmitted", "Transmitted Frame Rate", "Relative Transmitted Value Percentage");
    for (uint32_t e = 0; e < mCurrentEntry && e < mEntries.size(); ++e) {
        const QosPortKeyEntry& entry = mEntries[e];
        const std::string title = e == 0 ? std::string(" Summary of All Ports ")
                                         : " Port Name - " + std::string(entry.portName) +
                                               " H/S/P (" + std::to_string(entry.hub) + "/" +
                                               std::to_string(entry.slot) + "/" +
                                               std::to_string(entry.port) + ")";
        std::fprintf(file, "%-s,\n", title.c_str());
        for (uint32_t k = 0; k < entry.keyCount; ++k) {
            std::fprintf(file, kKeyColumns,
                         FormatReportUnsigned(static_cast<int32_t>(entry.keys[k])).c_str(),
                         FormatReportU64(entry.received[k]).c_str(),
                         FormatReportDouble(entry.receivedRate[k]).c_str(),
                         FormatReportDouble(entry.receivedShare[k]).c_str(),
                         FormatReportU64(entry.transmitted[k]).c_str(),
                         FormatReportDouble(entry.transmittedRate[k]).c_str(),
                         FormatReportDouble(entry.transmittedShare[k]).c_str());
        }
        std::fprintf(file, "%-20s, %-15s, %-15s, %-15s, %-15s, %-15s \n\n",
                     "Sub-Total : ", FormatReportU64(entry.receivedTotal).c_str(),
                     FormatReportDouble(entry.receivedRateSum).c_str(), "  ",
                     FormatReportU64(entry.transmittedTotal).c_str(),
                     FormatReportDouble(entry.transmittedRateSum).c_str());
    }
    std::fputs("\n", file);
}

} // namespace RillwayApi
