// The stream configuration object behind the BK*StreamConfig* exports: numbered streams with
// their protocol headers, transmit configuration and variable fields, the copies that step them,
// and the table of live objects by handle. The rules are in api/stream_config_exports.h.
#pragma once

#include "api/stream_config_exports.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qvtbx::stream_config {

struct ObjectHeader {
    uint16_t kind = 0;
    std::vector<uint8_t> bytes; // the caller's record, BKStreamHeaderSize(kind) bytes
};

struct ObjectStream {
    std::vector<ObjectHeader> headers; // creation order, outermost first
    BKTxConfig tx{};
    BKVFDConfig vfd[2]{};
    bool vfd_used[2] = {false, false};
};

// Where an object was last committed (the caller's port numbers).
struct CommittedPort {
    int32_t hub = 0, slot = 0, port = 0;
};

class StreamConfigObject {
public:
    // Each answers 0 (BKCreateStream: the number of the first new stream) or -5, and changes
    // nothing when it fails.
    int32_t CreateStreams(const BKStreamRequest& request);
    int32_t AddHeaders(const BKProtocolHeaderRequest& request, const uint8_t* headers,
                       int32_t length);
    int32_t UpdateTxConfig(const BKTxConfigRequest& request, const BKTxConfig& config,
                           int32_t length);
    int32_t CopyStream(const BKStreamRequest& request);
    int32_t CopyHeader(const BKProtocolHeaderCopy& request, const uint8_t* step);
    int32_t CopyTxConfig(const BKTxConfigRequest& request, const BKTxConfig& step);
    int32_t UpdateVfd(const BKVFDUpdate& request, const BKVFDConfig& config, int32_t length);

    const std::vector<ObjectStream>& Streams() const { return streams_; }
    // Stream n (from 1), or null.
    const ObjectStream* Stream(uint32_t number) const;
    const std::optional<CommittedPort>& Committed() const { return committed_; }
    void SetCommitted(const CommittedPort& port) { committed_ = port; }

private:
    // True when streams first to first + count - 1 are in the object (count at least 1).
    bool HasStreams(uint32_t first, uint32_t count) const;

    std::vector<ObjectStream> streams_;
    std::optional<CommittedPort> committed_;
};

// Header n of a stream counted as BKCopyProtocolHeader counts (no IPv6 extension headers), or
// null.
const ObjectHeader* CountedHeader(const ObjectStream& stream, uint16_t number);

// The live objects. Handles count from 1.
class StreamConfigTable {
public:
    static StreamConfigTable& Instance();

    uint32_t Create();
    // 0 when the handle was live or is 0, -5 otherwise.
    int32_t Destroy(uint32_t handle);
    // Runs `operation` on the object under the table's lock; -5 for an unknown handle.
    template <typename Operation> int32_t With(uint32_t handle, Operation operation) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = objects_.find(handle);
        return found == objects_.end() ? -5 : operation(*found->second);
    }

private:
    std::mutex mutex_;
    std::map<uint32_t, std::unique_ptr<StreamConfigObject>> objects_;
    uint32_t next_handle_ = 1;
};

} // namespace qvtbx::stream_config
