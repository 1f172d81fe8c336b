// The test's plain report files: the header block of the result report, the sections of the
// histogram dump, and the closing of every file of a test.
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "core/time_source.h"
#include "model/histogram_records.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <cinttypes>
#include <cstring>
#include <initializer_list>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kStreamIdMask = 0x0FFFFFFFu;
constexpr uint32_t kMillisecondsPerSecond = 1000;

constexpr char kSectionRule[] = "------------------------------------------------\n";
constexpr char kSectionEnd[] = "\n\n\n";
constexpr char kJumboColumns[] =
    "Tx Port (H:S:P), Stream Index, Rx Count, Min Latency, Max Latency, "
    "Sum of Latency, Sequenced, Duplicated, Lost, Latency Dist [...]\n";
constexpr char kStatisticsRule[] =
    "==========  PORT STATISTICS  - test results follow below. =====================\n";
constexpr char kStatisticsColumns[] =
    "   H:S:P , Tx Stream Cnt, Rx Stream Cnt, Tx Flow Count, Rx Flow Count, FW Version\n";

// Test types whose lengths exclude the CRC without frame-length automation.
constexpr int32_t kCrcExcludedTypes[] = {2, 3, 4, 5, 8, 10, 13};

bool ExcludesCrcByType(int32_t type) {
    for (int32_t excluded : kCrcExcludedTypes) {
        if (excluded == type) {
            return true;
        }
    }
    return false;
}

// The transmit port and stream of a received id, split by the receive port's card.
StreamIdParts TxPartsOf(uint32_t streamId, const RW_CPort& rxPort) {
    return SplitStreamId(streamId & kStreamIdMask, rxPort.CardType());
}

void WriteTxColumns(std::FILE* file, uint32_t streamId, const RW_CPort& rxPort) {
    const StreamIdParts parts = TxPartsOf(streamId, rxPort);
    std::fprintf(file, "%u:%u:%u, %u, ", parts.hub, parts.slot, parts.port, parts.streamIndex);
}

// A 64-bit count of a card's histogram record, which keeps its upper 32-bit word first.
uint64_t RecordCount64(uint64_t stored) {
    CounterHighLow words{};
    std::memcpy(&words, &stored, sizeof words);
    return U64FromHighLow(words);
}

// The counts sit in packed card records, so each is copied out rather than loaded in place.
template <typename Count> void WriteDistribution(std::FILE* file, const Count* counts, size_t n) {
    std::fputs("[ ", file);
    const auto* bytes = reinterpret_cast<const unsigned char*>(counts);
    for (size_t k = 0; k < n; ++k) {
        Count count{};
        std::memcpy(&count, bytes + k * sizeof(Count), sizeof(Count));
        if constexpr (sizeof(Count) == sizeof(uint64_t)) {
            std::fprintf(file, "%" PRIu64 " ", RecordCount64(count));
        } else {
            std::fprintf(file, "%u ", static_cast<uint32_t>(count));
        }
    }
    std::fputs("]\n", file);
}

// The frame every histogram section shares: nothing without a file, records or count; else the
// rule, the type, the receive port, the column line, one line per record and three line ends.
template <typename Record, typename WriteLine>
void WriteHistogramSection(std::FILE* file, const RW_CPort* port, const void* records,
                           uint32_t count, const char* type, const char* columns,
                           WriteLine&& writeLine) {
    if (file == nullptr || records == nullptr || count == 0 || port == nullptr) {
        return;
    }
    std::fputs(kSectionRule, file);
    std::fprintf(file, "Histogram Type: %s\n", type);
    std::fprintf(file, "Rx Port (H:S:P): \"%s\" (%u:%u:%u)\n\n", port->Name().c_str(), port->Hub(),
                 port->Slot(), port->Port());
    std::fputs(columns, file);
    const auto* bytes = static_cast<const uint8_t*>(records);
    for (uint32_t n = 0; n < count; ++n) {
        Record record;
        std::memcpy(&record, bytes + static_cast<size_t>(n) * sizeof(Record), sizeof(Record));
        writeLine(record);
    }
    std::fputs(kSectionEnd, file);
}

} // namespace

void CTestCore::WritePortStatisticsHeader() {
    std::FILE* file = mResultReportFile;
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "%s \n", mTestName.c_str());
    std::tm now{};
    if (LocalTimeNow(now)) {
        const uint32_t seconds = mDuration / kMillisecondsPerSecond;
        std::string block = "Start time: " + LocalTimeZeroFilled(now);
        block += "    Test Duration: " + std::to_string(seconds);
        block += seconds == 1 ? " second" : " seconds";
        block += "    Port Count: " + std::to_string(PortSet::Instance().Count()) + "\n";
        if (!mAutomationValues.empty()) {
            block += "All packet lengths exclude CRC\n";
        } else if (ExcludesCrcByType(mTestType)) {
            block += "All packet lengths exclude CRC.\n";
        }
        std::fprintf(file, "%s \n", block.c_str());
    }
    std::fputs(kStatisticsRule, file);
    std::fputs(kStatisticsColumns, file);
}

void CTestCore::WriteJumboHistogram(RW_CPort* port, const void* records, uint32_t count) {
    std::FILE* file = mHistogramFile;
    WriteHistogramSection<JumboHistogramRecord>(
        file, port, records, count, "Jumbo", kJumboColumns, [&](const JumboHistogramRecord& r) {
            WriteTxColumns(file, r.streamId, *port);
            std::fprintf(file, "%u, %u, %u, %" PRIu64 ", %u, %u, %u, ", r.receivedCount,
                         r.minimumLatency, r.maximumLatency, RecordCount64(r.latencySum),
                         r.sequenced, r.duplicated, r.lost);
            WriteDistribution(file, r.distribution, kLatencyDistributionCounts);
        });
}

void CTestCore::WriteFrameLossHistogram(RW_CPort* port, const void* records, uint32_t count) {
    std::FILE* file = mHistogramFile;
    WriteHistogramSection<FrameLossHistogramRecord>(
        file, port, records, count, "Frame Loss",
        "Tx Port (H:S:P), Stream Index, Rx Count, Sequenced, Duplicated, Lost\n",
        [&](const FrameLossHistogramRecord& r) {
            WriteTxColumns(file, r.streamId, *port);
            std::fprintf(file, "%u, %u, %u, %u\n", r.receivedCount, r.sequenced, r.duplicated,
                         r.lost);
        });
}

void CTestCore::WriteLatencyHistogram(RW_CPort* port, const void* records, uint32_t count) {
    std::FILE* file = mHistogramFile;
    WriteHistogramSection<LatencyHistogramRecord>(
        file, port, records, count, "Latency",
        "Tx Port (H:S:P), Stream Index, Rx Count, Min Latency, Max Latency, Sum of Latency\n",
        [&](const LatencyHistogramRecord& r) {
            WriteTxColumns(file, r.streamId, *port);
            std::fprintf(file, "%u, %u, %u, %" PRIu64 "\n", r.receivedCount, r.minimumLatency,
                         r.maximumLatency, RecordCount64(r.latencySum));
        });
}

void CTestCore::WriteLatencyDistributionHistogram(RW_CPort* port, const void* records,
                                                  uint32_t count) {
    std::FILE* file = mHistogramFile;
    WriteHistogramSection<LatencyDistributionRecord>(
        file, port, records, count, "Latency Distribution",
        "Tx Port (H:S:P), Stream Index, Latency Dist [...]\n",
        [&](const LatencyDistributionRecord& r) {
            WriteTxColumns(file, r.streamId, *port);
            WriteDistribution(file, r.distribution, kLatencyDistributionCounts);
        });
}

void CTestCore::WriteLatencySnapshotHistogram(RW_CPort* port, const void* records, uint32_t count) {
    std::FILE* file = mHistogramFile;
    WriteHistogramSection<LatencySnapshotRecord>(
        file, port, records, count, "Latency Snapshot",
        "Tx Port (H:S:P), Stream Index, Frame ID, Rx Stamp, Tx Stamp, Difference\n",
        [&](const LatencySnapshotRecord& r) {
            WriteTxColumns(file, r.streamId, *port);
            std::fprintf(file, "%u, %u, %u, %d\n", r.frameId, r.rxStamp, r.txStamp,
                         static_cast<int32_t>(r.rxStamp - r.txStamp));
        });
}

void CTestCore::WriteLatencyOverTimeHistogram(RW_CPort* port, const void* records, uint32_t count) {
    std::FILE* file = mHistogramFile;
    WriteHistogramSection<LatencyOverTimeRecord>(
        file, port, records, count, "Latency Over Time",
        "Rx Count, Min Latency, Max Latency, Sum of Latency\n",
        [&](const LatencyOverTimeRecord& r) {
            std::fprintf(file, "%u, %u, %u, %" PRIu64 "\n", r.receivedCount, r.minimumLatency,
                         r.maximumLatency, RecordCount64(r.latencySum));
        });
}

void CTestCore::WriteVoiceHistogram(RW_CPort* port, const void* records, uint32_t count) {
    std::FILE* file = mHistogramFile;
    WriteHistogramSection<VoiceHistogramRecord>(
        file, port, records, count, "Voice",
        "Tx Port (H:S:P), Stream Index, Rx Count, Min Latency, Max Latency, Sum of Latency, Sum "
        "of Jitter, Latency Dist [...]\n",
        [&](const VoiceHistogramRecord& r) {
            WriteTxColumns(file, r.streamId, *port);
            std::fprintf(file, "%u, %u, %u, %" PRIu64 ", %" PRIu64 ", ", r.receivedCount,
                         r.minimumLatency, r.maximumLatency, RecordCount64(r.latencySum),
                         RecordCount64(r.jitterSum));
            WriteDistribution(file, r.distribution, kVoiceDistributionCountsWritten);
        });
}

void CTestCore::WriteJumboHistogram64(RW_CPort* port, const void* records, uint32_t count) {
    std::FILE* file = mHistogramFile;
    WriteHistogramSection<Jumbo64HistogramRecord>(
        file, port, records, count, "Jumbo", kJumboColumns, [&](const Jumbo64HistogramRecord& r) {
            WriteTxColumns(file, r.streamId, *port);
            // The 64-bit record counts no duplicates: the column shows 0.
            std::fprintf(file, "%" PRIu64 ", %u, %u, %" PRIu64 ", %" PRIu64 ", %u, %" PRIu64 ", ",
                         RecordCount64(r.receivedCount), r.minimumLatency, r.maximumLatency,
                         RecordCount64(r.latencySum), RecordCount64(r.sequenced), 0U,
                         RecordCount64(r.lost));
            WriteDistribution(file, r.distribution, kLatencyDistributionCounts);
        });
}

void CTestCore::CloseReport() {
    for (std::FILE** file :
         {&mResultReportFile, &mHistogramFile, &mPacketRateReportFile, &mMplsLabelsFile}) {
        if (*file != nullptr) {
            std::fclose(*file);
            *file = nullptr;
        }
    }
    ArpLog::Instance().Close(ArpFailureLog());
    DebugLog().Close();
    TestLog().Close();
    MessageLog().Close();
    CloseProtocolLogs();
}

} // namespace RillwayApi
