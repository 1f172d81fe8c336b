// Path operations: establishment and teardown on paced worker threads, not-complete counts,
// cloning with ranges, binding of objects and streams, and queries.
#pragma once

#include "model.h"

#include <cstdint>
#include <vector>

namespace lspagent {

struct SpawnRecord {
    std::uint32_t lsp_handle;
    std::uint32_t forced;
    std::uint16_t spawn_cnt;
    std::vector<std::uint16_t> ranges;
};
struct ObjectBinding {
    std::uint32_t handle;
    std::vector<ObjRef> objects;
};
struct StreamBinding {
    std::uint32_t handle;
    std::vector<std::uint16_t> streams;
};
struct QueryEntry {
    std::uint32_t handle;
    std::uint32_t label;
    std::uint8_t state;
};
struct HandleRange {
    std::uint32_t first = kNoHandle;
    std::uint32_t last = kNoHandle;
};

inline constexpr std::uint32_t kMaxTopLabels = 4096;
inline constexpr std::uint32_t kMaxStreamIndex = 4095; // the 12 bits a top_labels entry keeps

int mpls_establish(std::uint32_t rate, std::uint32_t flags, std::uint32_t port);
int mpls_complete(std::uint32_t* count, std::uint32_t port);
int StartTeardown(std::vector<std::uint32_t> handles, std::uint32_t rate, std::uint32_t port);
int mpls_lsp_spawn(const std::vector<SpawnRecord>& records, std::vector<HandleRange>& replies,
                   std::uint32_t port);
int mpls_lsp_bind_objects(const std::vector<ObjectBinding>& records, std::uint32_t port);
int mpls_lsp_bind_streams(const std::vector<StreamBinding>& records, std::uint32_t port);
int mpls_lsp_query(const std::vector<std::uint32_t>& handles, std::vector<QueryEntry>& entries,
                   std::uint32_t port);
// The interface's request count, or -1 when the handle names no interface.
std::int64_t mpls_lsp_count(std::uint32_t if_handle, std::uint32_t port);
// Up to max (handle, label) pairs of the interface's requests, in slot order.
int mpls_get_labels(std::uint32_t if_handle, std::uint32_t max, std::vector<std::uint32_t>& pairs,
                    std::uint32_t port);
// Removes a request after its protocol's teardown, as a teardown request does (used by the
// signalling stack's reservation tear-down too). Caller holds the card lock.
bool TeardownReq(IfLocal& iface, std::uint32_t handle);

// Stream label writer.
struct TopLabels {
    std::uint32_t port = 0;
    std::vector<std::uint32_t> entries; // stream index in bits 31-20, label in bits 19-0
};
int init_set_str(std::uint32_t port_cnt);
int term_set_str();
int set_stream_top_labels(const TopLabels& labels);

} // namespace lspagent
