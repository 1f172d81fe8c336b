// The document's record sets, one per test and result kind, and the queue of result blocks the
// run thread hands over until the main thread commits them.
#include "host/document/loomhall_doc.h"

#include "host/results/dao_frame_loss.h"
#include "host/results/dao_jitter.h"
#include "host/results/dao_jumbo.h"
#include "host/results/dao_latency.h"
#include "host/results/dao_latency_over_time.h"
#include "host/results/dao_packet_rate.h"
#include "host/results/dao_port_errors.h"
#include "host/results/dao_snapshot.h"
#include "host/results/dao_throughput.h"
#include "host/results/dao_tracker_flows.h"
#include "host/results/dao_tracker_ports.h"
#include "host/results/dao_voice.h"

#include <algorithm>

namespace host {

using ibenchkit::CResultsData;

std::unique_ptr<CDaoBaseSet> CreateStandardRecordSet(CLoomhallDoc& document,
                                                     tbx::db::Database& database, int32_t type,
                                                     int32_t kind) {
    // Every test has its share of the packet-rate tables; the nine known tests have their
    // port error tables too.
    if (kind == static_cast<int32_t>(ibenchkit::ResultKind::PortErrors) &&
        !PortErrorTableName(type).empty()) {
        return std::make_unique<CDaoPortErrors>(type, document, database);
    }
    if (kind == static_cast<int32_t>(ibenchkit::ResultKind::PacketRate)) {
        return std::make_unique<CDaoPacketRate>(type, document, database);
    }
    if (type == kFrameLossTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoFrameLoss>(document, database);
    }
    if (type == kFrameLossTest &&
        kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoFrameLossRogue>(document, database);
    }
    if (type == kThroughputTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoThroughput>(document, database);
    }
    if (type == kThroughputTest &&
        kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoThroughputRogue>(document, database);
    }
    if (type == kLatencyTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoLatency>(document, database);
    }
    if (type == kLatencyTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoLatencyRogue>(document, database);
    }
    if (type == kJitterTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoJitter>(document, database);
    }
    if (type == kJitterTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoJitterRogue>(document, database);
    }
    if (type == kSnapshotTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoSnapshot>(document, database);
    }
    if (type == kSnapshotTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoSnapshotRogue>(document, database);
    }
    if (type == kVoiceTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoVoIP>(document, database);
    }
    if (type == kVoiceTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoVoIPRogue>(document, database);
    }
    if (type == kTrackerTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoTrackerFlows>(document, database);
    }
    if (type == kTrackerTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoTrackerStrayFrame>(document, database);
    }
    if (type == kTrackerTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::TrackerPorts)) {
        return std::make_unique<CDaoTrackerPorts>(document, database);
    }
    if (type == kJumboTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoJumbo>(document, database);
    }
    if (type == kJumboTest && kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoJumboRogue>(document, database);
    }
    if (type == kLatencyOverTimeTest &&
        kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
        return std::make_unique<CDaoLatencyOverTime>(document, database);
    }
    if (type == kLatencyOverTimeTest &&
        kind == static_cast<int32_t>(ibenchkit::ResultKind::StrayFrames)) {
        return std::make_unique<CDaoLatencyOverTimeRogue>(document, database);
    }
    return nullptr;
}

void CLoomhallDoc::OpenRecordSets() {
    if (recordSetsOpen_ || !kit_ || !database_.isOpen()) {
        return;
    }
    const std::vector<uint32_t>& types = kit_->Property().TestTypeList;
    const uint32_t largest = types.empty() ? 0 : *std::max_element(types.begin(), types.end());
    for (const int32_t kind : kRecordSetKinds) {
        auto& table = recordSets_[kind];
        table.clear();
        table.resize(largest + 1);
        for (const uint32_t type : types) {
            table[type] =
                services_.recordSetFactory(*this, database_, static_cast<int32_t>(type), kind);
        }
    }
    recordSetsOpen_ = true;
}

std::unique_ptr<CDaoBaseSet> CLoomhallDoc::CreateRecordSet(int32_t type, int32_t kind) {
    if (!database_.isOpen()) {
        return nullptr;
    }
    return services_.recordSetFactory(*this, database_, type, kind);
}

CDaoBaseSet* CLoomhallDoc::RecordSet(int32_t type, int32_t kind) {
    const auto table = recordSets_.find(kind);
    if (table == recordSets_.end() || type < 0 ||
        type >= static_cast<int32_t>(table->second.size())) {
        return nullptr;
    }
    return table->second[type].get();
}

void CLoomhallDoc::CloseRecordSets() {
    std::deque<CResultsData*> queued;
    {
        const std::lock_guard lock(queueLock_);
        queued.swap(queue_);
    }
    for (CResultsData* block : queued) {
        // A block queued but never committed: its rows are freed by the set of its kind, and
        // the block goes with them; a late 0x409 of it then finds nothing queued.
        if (CDaoBaseSet* set = RecordSet(block->test, block->kind)) {
            set->ReleaseReportData(block);
        }
        delete block;
    }
    for (auto& [kind, table] : recordSets_) {
        for (auto& set : table) {
            if (set && set->isOpen()) {
                set->close();
            }
        }
    }
    recordSets_.clear();
    recordSetsOpen_ = false;
    CloseDatabase();
}

// Every kind counts, the tracker ports too, so that no old rows stay under a new run.
bool CLoomhallDoc::AreResultsEmpty(int32_t type) {
    for (const int32_t kind : kRecordSetKinds) {
        if (CDaoBaseSet* set = RecordSet(type, kind); set != nullptr && set->CountRecords() > 0) {
            return false;
        }
    }
    return true;
}

size_t CLoomhallDoc::QueuedBlocks() {
    const std::lock_guard lock(queueLock_);
    return queue_.size();
}

// The host object posts the block to the main frame once it is queued here.
void CLoomhallDoc::QueueResultBlock(CResultsData* block) {
    const std::lock_guard lock(queueLock_);
    queue_.push_front(block);
}

bool CLoomhallDoc::RemoveQueuedBlock(CResultsData* block) {
    const std::lock_guard lock(queueLock_);
    const auto at = std::find(queue_.begin(), queue_.end(), block);
    if (at == queue_.end()) {
        return false;
    }
    queue_.erase(at);
    return true;
}

void CLoomhallDoc::CommitResults(CResultsData* block) {
    {
        // Only a block this document still holds is committed: one released when the profile
        // closed is gone and its late message does nothing.
        const std::lock_guard lock(queueLock_);
        if (std::find(queue_.begin(), queue_.end(), block) == queue_.end()) {
            return;
        }
    }
    const int32_t index = GetTestIndex(block->test);
    const int32_t kind = block->kind;
    frame_.ShowProgressBox("Committing " + GetTestName(index) + " results into database...");
    if (CDaoBaseSet* set = RecordSet(block->test, kind)) {
        set->CommitRecords(block);
    } else {
        RemoveQueuedBlock(block);
        delete block;
    }
    frame_.HideProgressBox();
    if (IResultsView* view = View(index)) {
        if (kind == static_cast<int32_t>(ibenchkit::ResultKind::Results)) {
            view->ResultsCommitted();
        } else {
            view->RefreshPane(kind);
        }
    }
}

} // namespace host
