// The receiving port's per-stream records as the throughput collection and the receive-histogram
// tests read them: the card's records of one layout, read into a buffer that is kept from port to
// port and trial to trial, and each record's stream id made the form the flows know, handed on
// with the flow that owns it and receives on the port.
#pragma once

#include "flows/flow.h"
#include "ports/port_base.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace RillwayApi {

// The flow that owns the stream id and receives on the port: found by the flow list's index of
// stream ids (by the id's low 28 bits), else among the port's receive flows; null when none does.
inline CFlow* ReceivingFlow(RW_CPort& port, uint32_t id) {
    CFlow* flow = FlowList::Instance().FindById(id);
    if (flow != nullptr && std::ranges::find(flow->RxPorts(), &port) != flow->RxPorts().end()) {
        return flow;
    }
    return port.FindRxFlowByStreamId(id);
}

// How a reading takes each record's stream id.
struct RxRecordRules {
    // The bits of the card's id that are kept.
    uint32_t idMask = 0xFFFFFFFFu;
    // The port makes the kept id the form its flows know.
    bool normalizeIds = true;
    // The records may belong to flows: else every record is stray (no owner looked up).
    bool expectsFlows = true;
};

template <typename Record> class RxRecordReader {
public:
    // Reads the port's records of `type`, as many as the card answers but never more than a card
    // tracks (a larger count is not believed); without records the port is not asked. A read
    // that brings nothing leaves zeroed records, never the last reading's.
    std::span<Record> Read(RW_CPort& port, int32_t type, uint32_t count) {
        count = std::min(count, kTrackableStreamLimitAtLoad);
        if (count == 0) {
            return {};
        }
        if (mRecords.size() < count) {
            mRecords.resize(count);
        }
        const size_t bytes = size_t{count} * sizeof(Record);
        std::memset(static_cast<void*>(mRecords.data()), 0, bytes);
        port.ReadHistogramRecords(mRecords.data(), bytes, type,
                                  static_cast<int32_t>(sizeof(Record)),
                                  static_cast<int32_t>(count));
        return {mRecords.data(), count};
    }

    // Each record in turn, its stream id rewritten by the rules, with the flow that owns it and
    // receives on the port (null for a stray stream): `take(record, flow)` answers false to stop.
    template <typename Take>
    static void Visit(RW_CPort& port, std::span<Record> records, const RxRecordRules& rules,
                      Take take) {
        for (Record& record : records) {
            uint32_t id = record.streamId & rules.idMask;
            if (rules.normalizeIds) {
                port.NormalizeReceiveStreamId(id);
            }
            record.streamId = id;
            CFlow* flow =
                rules.expectsFlows ? ReceivingFlow(port, id & FlowList::kStreamIdKeyMask) : nullptr;
            if (!take(record, flow)) {
                return;
            }
        }
    }

    // Gives the buffer back.
    void Release() { std::vector<Record>().swap(mRecords); }

private:
    std::vector<Record> mRecords;
};

} // namespace RillwayApi
