// The daemon's model: ports, their object pools and interfaces, and the path requests
// (ingress) and dispositions (egress) of each interface, with the handles the host uses.
// Every record is reached under the card lock (Card::lock).
#pragma once

#include "cardsvc/brannock.h"
#include "cardsvc/cardsvc.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace lspagent {

// ---- Handles -------------------------------------------------------------------------------
inline constexpr std::uint32_t kMaxIf = 255;
inline constexpr std::uint32_t kMaxLspSlots = 0x100000; // what the 20-bit slot field can name
inline constexpr std::uint32_t kNoHandle = 0xFFFFFFFFu; // failure marker in replies

constexpr std::uint32_t HandleIfIdx(std::uint32_t h) { return h >> 24; }
constexpr bool HandleIsDis(std::uint32_t h) { return (h >> 20) & 1u; }
constexpr std::uint32_t HandleLspIdx(std::uint32_t h) { return h & 0xFFFFFu; }
constexpr std::uint32_t MakeHandle(std::uint32_t ifIdx, bool dis, std::uint32_t lspIdx) {
    return (ifIdx << 24) | (dis ? 0x100000u : 0u) | (lspIdx & 0xFFFFFu);
}

// ---- Path states and protocols ---------------------------------------------------------------
enum LspState : std::uint16_t {
    MPLS_LSP_NOT_INITIALIZED = 1,
    MPLS_LSP_INITIALIZED = 2,
    MPLS_LSP_SIGNALING = 3,
    MPLS_LSP_ESTABLISHED = 4,
    MPLS_LSP_DOWN = 5,
};
inline constexpr std::uint32_t kProtoRsvpTe = 1;
inline constexpr std::uint32_t kProtoLdp = 2;

// Option bits of the interface configuration.
inline constexpr std::uint32_t MPLS_RSVP_UDP_ENABLE = 0x1;
inline constexpr std::uint32_t MPLS_RSVP_REFRESH_REDUCTION_CAPABLE = 0x2;
inline constexpr std::uint32_t MPLS_RSVP_PHP_ENABLE = 0x8;
// Request flags.
inline constexpr std::uint16_t MPLS_RSVP_RECORD_ROUTE = 0x1;
inline constexpr std::uint16_t kReqFlagCrLdp = 0x10;
inline constexpr std::uint16_t kReqFlagPrefix = 0x100;

// ---- Object pools ----------------------------------------------------------------------------
inline constexpr std::uint32_t kObjectKinds = 7;
enum ObjectKind : std::uint16_t {
    kObjExplicitRoute = 0,
    kObjService = 1,
    kObjPolicy = 2,
    kObjOpaque = 3,
    kObjAttribute = 4,
    kObjFilter = 5,
    kObjRange = 6,
};

struct ObjPool {
    std::uint16_t used = 0;
    std::uint16_t capacity = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> obj_list; // capacity + 1 slots when configured
    bool Exists() const { return !obj_list.empty(); }
};

struct ObjRef {
    std::uint16_t kind;
    std::uint16_t index;
};

// ---- Host records ---------------------------------------------------------------------------
// The 24-byte request creation record in host order; also the request's session key.
struct SessionKey {
    std::uint32_t if_handle;
    std::uint16_t kept1;
    std::uint16_t flags;
    std::uint8_t egress[4];
    std::uint32_t ext_tunnel_id;
    std::uint16_t tunnel_id;
    std::uint16_t kept2;
    std::uint8_t tail[4];
};
static_assert(sizeof(SessionKey) == 24);
static_assert(offsetof(SessionKey, egress) == 8 && offsetof(SessionKey, ext_tunnel_id) == 12);
static_assert(offsetof(SessionKey, tunnel_id) == 16 && offsetof(SessionKey, tail) == 20);
inline constexpr std::size_t kTrackerKeyOffset = 8; // the 12 tracker key bytes start here

// The 24-byte disposition creation record as converted.
struct DisKey {
    std::uint32_t if_handle;
    std::uint16_t kept1;
    std::uint8_t flags;
    std::uint8_t kept2;
    std::uint32_t egress;
    std::uint8_t ext_tunnel_id[4]; // network order
    std::uint32_t tunnel_id;
    std::uint16_t kept3;
    std::uint16_t kept4;
};
static_assert(sizeof(DisKey) == 24);
static_assert(offsetof(DisKey, egress) == 8 && offsetof(DisKey, tunnel_id) == 16);

// ---- Records ---------------------------------------------------------------------------------
struct IfLocal;
struct LspReq;
struct LspDis;

struct IfOps {
    int (*create)(IfLocal*);
    int (*destroy)(IfLocal*);
    int (*config)(IfLocal*, const std::uint8_t* record);
    int (*query_counters)(IfLocal*, std::uint32_t* counters);
};
struct LspReqOps {
    int (*create)(LspReq*, IfLocal*);
    int (*destroy)(LspReq*, IfLocal*);
    int (*establish)(LspReq*, IfLocal*);
    int (*teardown)(LspReq*, IfLocal*);
    int (*clone)(LspReq* made, LspReq* source);
    int (*inc_vfd)(LspReq*, const std::uint8_t* range);
    int (*set_vfd)(LspReq*, const std::uint8_t* range);
};
struct LspDisOps {
    int (*create)(LspDis*, IfLocal*);
    int (*destroy)(LspDis*, IfLocal*);
    int (*teardown)(LspDis*, IfLocal*);
    int (*clone)(LspDis* made, LspDis* source);
    int (*inc_vfd)(LspDis*, const std::uint8_t* range);
    int (*set_vfd)(LspDis*, const std::uint8_t* range);
};

struct LspReq {
    std::vector<ObjRef> objects;
    std::vector<std::uint16_t> streams;
    std::uint32_t handle = 0;
    std::uint16_t state = MPLS_LSP_INITIALIZED;
    std::uint16_t protocol = 0;
    std::uint32_t label = 0;
    hash_entry_t* tracker_entry = nullptr;
    SessionKey session{};
    void* proto = nullptr;
    const LspReqOps* ops = nullptr;
    std::uint32_t user_token = 0; // the 4-byte user handle given to the signalling stack
};

struct LspDis {
    std::uint32_t handle = 0;
    std::uint16_t state = MPLS_LSP_INITIALIZED;
    std::vector<ObjRef> objects;
    hash_entry_t* tracker_entry = nullptr;
    DisKey session{};
    std::uint16_t protocol = 0;
    void* proto = nullptr;
    const LspDisOps* ops = nullptr;
};

// The LDP entity status hung on an LDP interface.
struct LdpEntityStatus {
    std::uint32_t entity_index = 0;
    std::uint32_t session_up = 0;
    std::uint32_t local_addr = 0;
    std::uint32_t reserved = 0;
    std::uint32_t peer_addr = 0;
    std::uint32_t reserved2[2] = {};
};
static_assert(sizeof(LdpEntityStatus) == 28);

inline constexpr std::size_t kIfConfigSize = 104;

struct IfLocal {
    std::uint32_t protocol = 0;
    std::uint32_t options = 0;
    std::uint32_t refresh = 10;
    std::uint32_t min_label = 16;
    std::uint32_t max_label = 0xFFFFF;
    std::uint32_t local_addr = 0xC0A80101; // 192.168.1.1
    std::uint32_t peer_addr = 0xC0A80102;  // 192.168.1.2
    std::uint32_t mask = 0;
    hash_table_t* req_tracker = nullptr;
    hash_table_t* dis_tracker = nullptr;
    std::uint32_t max_req = 0;
    std::uint32_t next_req = 0; // 32 bits: never wraps onto a used slot
    std::uint32_t req_cnt = 0;
    std::vector<std::unique_ptr<LspReq>> lsp_list;
    std::uint32_t max_dis = 0;
    std::uint32_t next_dis = 0;
    std::uint32_t dis_cnt = 0;
    std::vector<std::unique_ptr<LspDis>> lsp_dis_list;
    std::uint32_t os_if_index = 0;
    std::uint32_t port = 0;
    std::uint8_t config[kIfConfigSize] = {};
    void* proto = nullptr;
    const IfOps* ops = nullptr;
};

struct PortLocal {
    std::uint32_t port = 0;
    std::uint32_t os_if_index = 0;
    std::uint16_t if_count = 0;
    std::uint16_t max_if = kMaxIf;
    std::array<std::unique_ptr<IfLocal>, kMaxIf> if_list;
    std::array<ObjPool, kObjectKinds> pools;
    std::mutex establish_serial; // one establish thread at a time per port
};

// The card: every port record, shared by the message thread, the worker threads and the
// signalling stack's callbacks, always under `lock`.
struct Card {
    std::recursive_mutex lock;
    card_data_t data{};
    std::vector<std::unique_ptr<PortLocal>> ports;
    std::unordered_map<std::uint32_t, LspReq*> by_token;
    std::uint32_t next_token = 1;
};
Card& TheCard();
using CardLock = std::lock_guard<std::recursive_mutex>;

// ---- Operations (13.104) -----------------------------------------------------------------------
PortLocal* FindPort(std::uint32_t port);
int CreatePortRecords(const card_data_t& data);
void RemovePortRecords();

int mpls_if_config(const std::uint8_t* record, std::uint32_t* handle_out, std::uint32_t port);
int mpls_if_destroy(std::uint32_t if_handle, std::uint32_t rate, std::uint32_t flags,
                    std::uint32_t port);
int mpls_if_query_counters(std::uint32_t if_handle, std::uint32_t* counters, std::uint32_t port);
int mpls_lsp_req_create(const SessionKey* records, std::uint32_t count, std::uint32_t* handles,
                        std::uint32_t port);
int mpls_lsp_dis_create(const DisKey* records, std::uint32_t count, std::uint32_t* handles,
                        std::uint32_t port);

IfLocal* IfOfHandle(PortLocal& p, std::uint32_t handle);
LspReq* ReqOfHandle(PortLocal& p, std::uint32_t handle);
LspDis* DisOfHandle(PortLocal& p, std::uint32_t handle);
IfLocal* IfOfOsIndex(std::uint32_t os_if_index);
IfLocal* IfOfLocalAddress(std::uint32_t addr);
LspReq* ReqOfToken(std::uint32_t token);

std::unique_ptr<LspReq> create_lsp_req(std::uint32_t protocol, IfLocal* iface);
std::unique_ptr<LspDis> create_lsp_dis(std::uint32_t protocol, IfLocal* iface);
std::unique_ptr<LspReq> CloneReq(LspReq& source, IfLocal* iface);
std::unique_ptr<LspDis> CloneDis(LspDis& source, IfLocal* iface);
void FreeReq(IfLocal& iface, std::unique_ptr<LspReq> req);
void FreeDis(IfLocal& iface, std::unique_ptr<LspDis> dis);
// Takes a request out of its slot and tracker and frees it; the slot stays free.
void RemoveReq(IfLocal& iface, std::uint32_t slot);
void RemoveDis(IfLocal& iface, std::uint32_t slot);

// ---- Object pools (13.103) ----------------------------------------------------------------------
struct ObjectKindInfo {
    const char* name;
    std::uint16_t size;
};
const ObjectKindInfo& KindInfo(std::uint32_t kind);
int mpls_config_obj_pools(const std::uint16_t* pairs, std::uint32_t pair_cnt, std::uint32_t port);
int ConvertObjectRecord(std::uint32_t kind, std::uint8_t* record); // network to host order
int mpls_add_objects(std::uint32_t kind, std::uint32_t count, const std::uint8_t* records,
                     std::uint32_t port);
int mpls_remove_objects(std::uint32_t kind, std::uint32_t count, const std::uint16_t* indexes,
                        std::uint32_t port);
void destroy_object_pool(PortLocal& p, std::uint32_t kind);
void destroy_all_object_pools(PortLocal& p);
const std::uint8_t* LookupObject(const PortLocal& p, std::uint32_t kind, std::uint32_t index);
// The object a path names by (kind, index) when it is signalled, or none after recording why;
// the kind must be below kObjectKinds.
const std::uint8_t* BoundObject(const PortLocal& p, const ObjRef& ref);

// ---- Label tracker (13.106)
// ----------------------------------------------------------------------
hash_table_t* init_lsp_tracker(std::uint32_t buckets);
int term_lsp_tracker(hash_table_t* tracker);
int add_req_obj(hash_table_t* tracker, LspReq* req);
int add_dis_obj(hash_table_t* tracker, LspDis* dis);
int remove_req_obj(hash_table_t* tracker, LspReq* req);
int remove_dis_obj(hash_table_t* tracker, LspDis* dis);
LspReq* get_req_obj(hash_table_t* tracker, const void* key);
LspDis* get_dis_obj(hash_table_t* tracker, const void* key);
// The 12-byte tracker key of the signalling callbacks.
struct TrackerKey {
    std::uint8_t egress[4];
    std::uint32_t ext_tunnel_id;
    std::uint16_t tunnel_id;
    std::uint16_t zero;
};
static_assert(sizeof(TrackerKey) == 12);
TrackerKey MakeTrackerKey(std::uint32_t egress_host, std::uint32_t ext_tunnel_id,
                          std::uint16_t tunnel_id);

} // namespace lspagent
