// The QoS tracker test (test type 12): every received frame carries a small key (the IP
// precedence bits, or up to 16 bits at a byte offset of the frame); the receiving cards count
// their per-stream histogram by stream and key, and the test reports per stream, flow, group and
// port how many frames of each key were sent and received, at which rates and shares.
#pragma once

#include "flowengine/qos_tracker_setup.h"
#include "flowtests/qos_tracker_keys.h"
#include "flowtests/qos_tracker_results.h"
#include "flowtests/result_chunk_pool.h"
#include "model/histogram_records.h"
#include "testcore/test_core.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace RillwayApi {

inline constexpr uint8_t kQosPrecedenceMode = 1;
inline constexpr uint8_t kQosUserKeyMode = 2;
inline constexpr uint8_t kQosFlowResults = 0x1;
inline constexpr uint8_t kQosPortResults = 0x2;

// The counts of one key: received and transmitted frames.
struct QosKeyTotals {
    uint64_t received = 0;
    uint64_t transmitted = 0;
};
using QosKeyMap = std::map<uint32_t, QosKeyTotals>;

class CQoSTracker : public CTestCore {
public:
    CQoSTracker();
    ~CQoSTracker() override;

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void Setup(FlowSetupRecord* record) override;
    void Reset() override;
    // The checks before the first transmission of a run.
    void PreRunHook() override;
    void FormatReport() override;
    void CloseReport() override;
    void CheckIterations() override;
    // Entry 0 and one entry for every port that transmits or receives a stream.
    void CountEntries();
    void AllocateResults() override;
    void PromptBeforeTransmit() override;
    void SetupWanHistograms(RW_CPort* port) override;
    void CollectRxRecords(RW_CPort* port) override;
    void HistogramInfoHook(RW_CPort* port) override;
    void AssignTxCounts() override;
    void WriteReportHeader() override;
    void* GetStrayRecords() override;
    // Fills the map with the port's transmitted frames per key.
    virtual void CountTransmittedByKey(std::map<uint32_t, uint64_t>& byKey, RW_CPort* port);

    // The key bits and the bits skipped before them, as the mode and traffic give them.
    uint32_t KeySize() const;
    uint32_t KeyRange() const;
    QosKeyLayout Layout() const { return {KeySize(), KeyRange()}; }
    const std::string& FieldName() const { return mFieldName; }
    uint8_t ResultDisplay() const { return mResultDisplay; }
    bool PrefilterOn() const { return mPrefilterOn != 0; }
    // The filled entries of the per-port key report (entry 0 all ports once built).
    const std::vector<QosPortKeyEntry>& Entries() const { return mEntries; }
    uint32_t CurrentEntry() const { return mCurrentEntry; }
    std::FILE* PortReportFile() const { return mPortReportFile; }

    // The key and the trigger that the port's card is given.
    void BuildKeyConfig(RW_CPort& port, BKAlternateKeyConfig& key, BKTrigger& trigger) const;

    // The histogram's bucket block: 10, 20, ... 150, then 10.
    static std::array<uint32_t, 16> HistogramBlock();

protected:
    ResultChunkPool<CQoSTrackerResult> mPool;

private:
    struct EntryArrays {
        std::vector<uint32_t> keys;
        std::vector<uint64_t> received, transmitted;
        std::vector<double> receivedRate, receivedShare, transmittedRate, transmittedShare;
    };

    void ReadBlock(FlowQosTrackerSetupRecord& record);
    void OpenPortReport();
    void DescribeFilter(CTextLog& log, const char* title, const uint8_t* bytes) const;
    // The card checks of Validate and the checks before a run, one part each.
    void CheckCardFamilies();
    void CheckUserKey();
    void CheckPrecedence();
    void CheckTrackableStreams();
    void SendKeyConfig(RW_CPort& port);
    bool FillTrigger(RW_CPort& port, uint8_t traffic, BKTrigger& trigger, uint32_t& offset,
                     uint32_t& mask) const;

    // The collection of a port's records; flow results when `expected`.
    void CollectPort(RW_CPort& port, bool expected);
    // The port's error counters for the iteration: a port reporting errors keeps its port-error
    // record, noted in the test log when the alarm dump is not open.
    void CheckPortAlarms(RW_CPort& port);
    // The flow a port's last record went to, with its results and the port's place among its
    // receivers: the next record of the same flow looks neither up again.
    struct Attribution {
        CFlow* flow = nullptr;
        bool receivesHere = false; // the port is among the flow's receiving ports
        int32_t receiver = 0;
        std::unordered_map<uint64_t, CQoSTrackerResult*>* results = nullptr;
    };
    void AttributeRecord(RW_CPort& port, uint32_t id, uint64_t received, const QosKeyLayout& layout,
                         Attribution& last);
    void AddStrayRow(RW_CPort& port, uint32_t id, uint64_t received, bool flowResults);
    void WriteHistogram(RW_CPort& port, const std::vector<Jumbo64HistogramRecord>& records);
    // A new entry for the port from its key map; entry 0 once every expected port is in.
    void AddPortEntry(RW_CPort& port, const QosKeyMap& keys);
    void FillEntry(QosPortKeyEntry& entry, EntryArrays& arrays, const QosKeyMap& keys);
    void CompleteAllPorts();
    void ClearEntries();
    void WritePortReport();

    uint8_t mTrackingMode = 0;
    uint8_t mTrafficType = 0;
    std::string mFieldName;
    uint32_t mKeyOffset = 0;
    uint32_t mKeySize = 0;
    uint32_t mKeyRange = 0;
    uint8_t mPrefilterOn = 0;
    uint8_t mPrefilterPositive = 0;
    int32_t mPrefilterOffset = 0;
    uint16_t mPrefilterSize = 0;
    std::array<uint8_t, kQosPrefilterBytes> mPrefilterPattern{};
    std::array<uint8_t, kQosPrefilterBytes> mPrefilterMask{};
    uint8_t mResultDisplay = 0;
    std::vector<QosPortKeyEntry> mEntries;
    std::vector<EntryArrays> mEntryArrays;
    uint32_t mCurrentEntry = 0;
    uint32_t mEntryCount = 0;
    uint32_t mExpectedEntries = 0;
    std::FILE* mPortReportFile = nullptr;
    uint8_t mChecksDone = 0;
    uint8_t mHistogramCommandSent = 0;
    QosKeyMap mAllPortsKeys;
    // The records of the port being collected: the room of the largest port read stays for the
    // next, which clears it before its read.
    std::vector<Jumbo64HistogramRecord> mRecords;
    // The iteration's per-stream results of each flow by stream index and receiving-port index.
    std::unordered_map<const CFlow*, std::unordered_map<uint64_t, CQoSTrackerResult*>>
        mStreamResults;
};

} // namespace RillwayApi
