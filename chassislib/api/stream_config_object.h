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

// The copies of one stream as BKCopyStream made them and the copy calls stepped them: the steps of
// its headers by header number and of its transmit configuration. A commit lets the card make
// such copies itself when they are still exactly the stepped stream.
struct CopyRun {
    uint16_t count = 0;
    std::map<uint16_t, std::vector<uint8_t>> header_steps;
    std::optional<BKTxConfig> tx_step;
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

    // The number of streams.
    uint32_t Size() const { return static_cast<uint32_t>(slots_.size()); }
    // Stream n, from 1 to Size().
    ObjectStream StreamAt(uint32_t number) const;
    // The run of stream n when its copies n + 1 to n + count are all still that stream stepped.
    const CopyRun* IntactRun(uint32_t number) const;
    // The port of the latest commit, until the next definition starts.
    const std::optional<CommittedPort>& Committed() const { return committed_; }
    void SetCommitted(const CommittedPort& port) { committed_ = port; }

private:
    // A stream of the object: one of its own, or copy k of stream `base`, which stands for that
    // stream stepped by its run until either of them changes.
    struct Slot {
        std::unique_ptr<ObjectStream> own;
        uint32_t base = 0;
        uint32_t copy = 0;
    };

    // True when streams first to first + count - 1 are in the object (count at least 1).
    bool HasStreams(uint32_t first, uint32_t count) const;
    // The stream a header or transmit request names: its index, or the newest stream for 0.
    uint32_t Addressed(uint16_t index) const { return index != 0 ? index : Size(); }
    // Stream n as its own, which it keeps from then on.
    ObjectStream& Own(uint32_t number);
    // Gives every copy that still stands for stream n its own stream.
    void OwnCopiesOf(uint32_t number);
    // Own(), after the copies of the stream have been given theirs: the stream may change.
    ObjectStream& Changing(uint32_t number);
    // True when stream n is copy k of the run of `base`.
    bool IsCopy(uint32_t number, uint32_t base, uint32_t k) const;

    std::vector<Slot> slots_;
    std::map<uint32_t, CopyRun> runs_;
    std::optional<CommittedPort> committed_;
    // The newest stream was given headers or its transmit configuration through index 0: it is
    // the port's placeholder, which the next BKCreateStream replaces.
    bool placeholder_ = false;
};

// The IPv6 extension header kinds, which copies never step.
bool IsExtensionKind(uint16_t kind);

// Copy k of a header of the kind: every stepped field of `base` plus k times its step.
std::vector<uint8_t> SteppedHeader(uint16_t kind, const std::vector<uint8_t>& base,
                                   const uint8_t* step, uint32_t k);
// Copy k of a transmit configuration, as BKCopyTxConfig makes it.
BKTxConfig SteppedTxConfig(const BKTxConfig& base, const BKTxConfig& step, uint32_t k);

// Header n of a stream counted as BKCopyProtocolHeader counts (no IPv6 extension headers), or
// null.
const ObjectHeader* CountedHeader(const ObjectStream& stream, uint16_t number);

// The live objects. Handles count from 1.
class StreamConfigTable {
public:
    static StreamConfigTable& Instance();

    // A new object's handle; 0 when no handle is left.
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
