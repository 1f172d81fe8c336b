// Label tracker: per interface, finds a path record from its session (egress address,
// extended tunnel id, tunnel id) through a card-services hash table.
#include "model.h"
#include "record.h"

#include <cstring>

namespace lspagent {
namespace {

constexpr const char* kUnit = "mpls_tracker";

std::uint32_t Word(const void* key, std::size_t n) {
    std::uint32_t w;
    std::memcpy(&w, static_cast<const std::uint8_t*>(key) + 4 * n, 4);
    return w;
}

std::uint32_t TrackerHash(std::uint32_t buckets, const void* key) { return Word(key, 2) % buckets; }

int TrackerCompare(const void* a, const void* b) {
    bool equal = Word(a, 2) == Word(b, 2) && Word(a, 1) == Word(b, 1) && std::memcmp(a, b, 4) == 0;
    return equal ? 0 : 1;
}

const void* KeyOf(const LspReq* req) {
    return reinterpret_cast<const std::uint8_t*>(&req->session) + kTrackerKeyOffset;
}
const void* KeyOf(const LspDis* dis) {
    return reinterpret_cast<const std::uint8_t*>(&dis->session) + kTrackerKeyOffset;
}

template <typename Record> int Add(hash_table_t* tracker, Record* rec) {
    if (rec->tracker_entry && hash_remove(tracker, rec->tracker_entry) == 0)
        rec->tracker_entry = nullptr; // a record is tracked once, under its present key
    if (hash_insert(tracker, KeyOf(rec), rec, &rec->tracker_entry) != 0) {
        rec->tracker_entry = nullptr;
        LSP_RECORD(kFailure, "FAILED: hash insert\n");
        return -1;
    }
    return 1;
}

template <typename Record> int Remove(hash_table_t* tracker, Record* rec) {
    if (!rec->tracker_entry || hash_remove(tracker, rec->tracker_entry) != 0) {
        LSP_RECORD(kFailure, "FAILED: hash remove\n");
        return -1;
    }
    rec->tracker_entry = nullptr;
    return 1;
}

void* Search(hash_table_t* tracker, const void* key) {
    void* value = nullptr;
    if (!tracker || hash_search(tracker, nullptr, key, &value) != 0) {
        LSP_RECORD(kFailure, "FAILED: hash search\n");
        return nullptr;
    }
    return value;
}

bool DisTrackerValid(hash_table_t* tracker) {
    if (!tracker)
        LSP_RECORD(kFailure, "FAILED: invalid dis hash handle\n");
    return tracker != nullptr;
}

} // namespace

hash_table_t* init_lsp_tracker(std::uint32_t buckets) {
    hash_table_t* table = nullptr;
    if (hash_create(buckets, TrackerHash, TrackerCompare, &table) != 0) {
        LSP_RECORD(kFailure, "unable to create label tracking hash table\n");
        return nullptr;
    }
    return table;
}

int term_lsp_tracker(hash_table_t* tracker) {
    if (tracker)
        hash_destroy(tracker);
    return 1;
}

int add_req_obj(hash_table_t* tracker, LspReq* req) { return Add(tracker, req); }
int remove_req_obj(hash_table_t* tracker, LspReq* req) { return Remove(tracker, req); }
LspReq* get_req_obj(hash_table_t* tracker, const void* key) {
    return static_cast<LspReq*>(Search(tracker, key));
}

int add_dis_obj(hash_table_t* tracker, LspDis* dis) {
    return DisTrackerValid(tracker) ? Add(tracker, dis) : -1;
}
int remove_dis_obj(hash_table_t* tracker, LspDis* dis) {
    return DisTrackerValid(tracker) ? Remove(tracker, dis) : -1;
}
LspDis* get_dis_obj(hash_table_t* tracker, const void* key) {
    return DisTrackerValid(tracker) ? static_cast<LspDis*>(Search(tracker, key)) : nullptr;
}

TrackerKey MakeTrackerKey(std::uint32_t egress_host, std::uint32_t ext_tunnel_id,
                          std::uint16_t tunnel_id) {
    TrackerKey key{};
    ip_ulong_to_uchar(egress_host, key.egress);
    key.ext_tunnel_id = ext_tunnel_id;
    key.tunnel_id = tunnel_id;
    return key;
}

} // namespace lspagent
