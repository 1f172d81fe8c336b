// The signalling stack instance: configuration objects with row status, LDP and RSVP-TE
// signalling, and the simulated peer that answers it through the daemon's callbacks.
#include "mpls/hjlms.h"
#include "mpls/sim_peer.h"
#include "runtime.h"

#include "cardsvc/brannock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

struct hjlms_instance {
    hjlms_create_rec_t rec;
};

namespace mpls_sim {
namespace {

using detail::Post;
using detail::PostAfter;

using ObjectKey = std::pair<std::uint32_t, std::vector<std::uint32_t>>;

constexpr std::uint32_t kLsrId = 0x0A000001;
constexpr std::uint32_t kRowIds[] = {27, 57, 174, 197};
constexpr std::uint32_t kReadOnlyIds[] = {2,   140, 141, 142, 143, 144, 145, 146, 149, 150,
                                          151, 152, 153, 154, 155, 172, 173, 183, 189, 496};
// Counter identifiers.
constexpr std::uint32_t kResvRcvd = 141, kPathRcvd = 140, kPathSent = 149, kResvSent = 150,
                        kPathTearSent = 151, kIngress = 172, kEgress = 173, kLabelsRcvd = 183,
                        kLabelsSent = 189;

struct SessionId {
    std::uint32_t session;
    std::uint16_t tunnel;
    std::uint32_t ext;
    auto operator<=>(const SessionId&) const = default;
};

struct Binding {
    std::uint32_t ifIndex = 0;
    std::uint32_t label = 0;
    bool bound = false;
    std::uint8_t userHandle[4] = {};
};

struct StackState {
    std::mutex mutex;
    hjlms_instance* instance = nullptr;
    Settings settings;
    unsigned refuse = 0, reject = 0, rejectSkip = 0;
    std::map<std::uint32_t, std::int32_t> failures;
    std::map<ObjectKey, std::uint32_t> objects;
    std::set<ObjectKey> rows;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> counters; // (id, if index)
    bool haveRange = false;
    std::uint32_t nextLabel = 0, highLabel = 0;
    FILE* log = nullptr;
    std::uint32_t nextEntity = 1;
    std::map<SessionId, Binding> senders;
    std::map<SessionId, Binding> reservations;
    std::vector<std::function<void()>> held;
    std::vector<std::uint32_t> ipAddrs, ipIfIndexes;
    std::vector<SenderRecord> senderLog;
    std::vector<LdpRecord> ldpLog;
    std::vector<ObjectSet> objectLog;
    std::vector<DeleteRecord> deleteLog;
};

StackState& S() {
    static StackState s;
    return s;
}

std::uint32_t MapIf(std::uint32_t v) { return hj_user_map_if_index ? hj_user_map_if_index(v) : v; }
std::uint32_t MapLabel(std::uint32_t v) { return hj_user_map_label ? hj_user_map_label(v) : v; }

bool Contains(const std::uint32_t* ids, std::size_t n, std::uint32_t id) {
    for (std::size_t i = 0; i < n; ++i)
        if (ids[i] == id)
            return true;
    return false;
}

void Count(StackState& s, std::uint32_t id, std::uint32_t ifIndex) { ++s.counters[{id, ifIndex}]; }

std::optional<std::uint32_t> TakeLabel(StackState& s) {
    if (!s.haveRange || s.nextLabel > s.highLabel)
        return std::nullopt;
    return s.nextLabel++;
}

void Log(StackState& s, const char* what) {
    if (s.log) {
        std::fprintf(s.log, "%s\n", what);
        std::fflush(s.log);
    }
    print_protocol_stack("%s\n", what);
}

// ---- Callbacks, always from the task and without the stack's lock ----------------------------
struct Callbacks {
    hjlms_notify_fn notify = nullptr;
    hjlms_request_fn lpe = nullptr, rdb = nullptr;
};

Callbacks CallbacksOf(StackState& s) {
    if (!s.instance)
        return {};
    return {s.instance->rec.notify.fn, s.instance->rec.lpe.fn, s.instance->rec.rdb.fn};
}

void Notify(const Callbacks& cb, hj_notify_event_t ev) {
    if (cb.notify)
        cb.notify(&ev);
}

// Schedules a grant or keeps it for GrantPending.
void Schedule(StackState& s, std::function<void()> grant) {
    if (!s.settings.autoGrant) {
        s.held.push_back(std::move(grant));
        return;
    }
    PostAfter(s.settings.grantDelay, std::move(grant));
}

// The far end answers one RSVP sender: a label, or an error when refused.
void GrantSender(SessionId id, std::uint32_t sender, bool refused) {
    StackState& s = S();
    Callbacks cb;
    std::optional<std::uint32_t> label;
    std::uint32_t ifIndex = 0;
    {
        std::lock_guard lock(s.mutex);
        cb = CallbacksOf(s);
        auto it = s.senders.find(id);
        if (it == s.senders.end())
            return; // deleted meanwhile
        ifIndex = it->second.ifIndex;
        if (!refused)
            label = TakeLabel(s);
    }
    if (!label) {
        hj_notify_event_t ev{};
        ev.code = 3;
        ev.session = id.session;
        ev.tunnel_id = id.tunnel;
        ev.ext_tunnel_id = id.ext;
        ev.source = sender;
        Notify(cb, ev);
        return;
    }
    hj_lpe_req_t req{};
    req.code = 0;
    req.egress = id.session;
    req.tunnel_id = id.tunnel;
    req.ext_tunnel_id = id.ext;
    req.label = MapLabel(*label);
    req.out_if_index = MapIf(ifIndex);
    if (!cb.lpe || cb.lpe(&req) != HJLMS_OK)
        return;
    std::lock_guard lock(s.mutex);
    auto it = s.senders.find(id);
    if (it == s.senders.end())
        return;
    it->second.label = *label;
    it->second.bound = req.user_handle_len == 4;
    std::memcpy(it->second.userHandle, req.user_handle, 4);
    Count(s, kResvRcvd, ifIndex);
    Count(s, kLabelsRcvd, ifIndex);
    Count(s, kIngress, ifIndex);
}

// The interface a PATH leaves by: the routed one when it is an RSVP interface of the stack,
// else the one that owns the sender's address.
std::uint32_t OutInterface(StackState& s, std::uint32_t routed, std::uint32_t sender) {
    if (s.rows.count({174, {routed}}))
        return routed;
    for (const auto& [key, value] : s.objects)
        if (key.first == 112 && value == sender && !key.second.empty())
            return key.second[0];
    return routed;
}

// The stack asks the daemon for the next hop of a new sender, then waits for the far end.
void RouteSender(SessionId id, std::uint32_t sender, bool refused) {
    StackState& s = S();
    Callbacks cb;
    {
        std::lock_guard lock(s.mutex);
        cb = CallbacksOf(s);
    }
    hj_rdb_req_t rdb{};
    rdb.code = 2;
    rdb.dest = id.session;
    rdb.tunnel_id = id.tunnel;
    rdb.ext_tunnel_id = id.ext;
    bool routed = cb.rdb && cb.rdb(&rdb) == HJLMS_OK;
    std::lock_guard lock(s.mutex);
    auto it = s.senders.find(id);
    if (it == s.senders.end())
        return;
    it->second.ifIndex = routed ? OutInterface(s, rdb.out_if_index, sender) : 0;
    Count(s, kPathSent, it->second.ifIndex);
    Log(s, "PATH sent");
    Schedule(s, [id, sender, refused = refused || !routed] { GrantSender(id, sender, refused); });
}

void GrantLdp(hjldp_req_t req, bool refused) {
    StackState& s = S();
    Callbacks cb;
    std::optional<std::uint32_t> label;
    {
        std::lock_guard lock(s.mutex);
        cb = CallbacksOf(s);
        if (!refused)
            label = TakeLabel(s);
    }
    if (!label) {
        hj_notify_event_t ev{};
        ev.code = 15;
        ev.lsp_id = req.lsp_id;
        ev.reason = 1;
        Notify(cb, ev);
        return;
    }
    hj_lpe_req_t lpe{};
    lpe.code = 0;
    lpe.egress = req.egress;
    lpe.tunnel_id = req.constraint_based ? req.tunnel_id : 0;
    lpe.ext_tunnel_id = req.constraint_based ? req.ext_tunnel_id : 0;
    lpe.label = MapLabel(*label);
    lpe.out_if_index = MapIf(req.if_index);
    if (cb.lpe)
        cb.lpe(&lpe);
}

void GrantUnsolicited(std::uint32_t fec, std::uint32_t ifIndex) {
    StackState& s = S();
    Callbacks cb;
    std::optional<std::uint32_t> sent, received;
    {
        std::lock_guard lock(s.mutex);
        cb = CallbacksOf(s);
        sent = TakeLabel(s);
        received = TakeLabel(s);
    }
    if (!cb.lpe || !sent || !received)
        return;
    hj_lpe_req_t up{};
    up.code = 1; // the label advertised upstream for the FEC
    up.egress = fec;
    up.ext_tunnel_id = MapLabel(*sent);
    cb.lpe(&up);
    hj_lpe_req_t down{}; // the downstream peer's label for the FEC, bound to no request
    down.code = 0;
    down.egress = fec;
    down.label = MapLabel(*received);
    down.out_if_index = MapIf(ifIndex);
    cb.lpe(&down);
}

bool Signalling(StackState& s, const hjlms_instance_t* inst, bool& refused) {
    if (!inst || inst != s.instance)
        return false;
    if (s.rejectSkip) {
        --s.rejectSkip;
    } else if (s.reject) {
        --s.reject;
        return false;
    }
    refused = s.refuse > 0;
    if (refused)
        --s.refuse;
    return true;
}

// Row status transitions of the rows the daemon creates.
std::int32_t SetRow(StackState& s, const ObjectKey& key, std::uint32_t value) {
    bool exists = s.rows.count(key) > 0;
    switch (value) {
    case HJ_ROW_CREATE_AND_WAIT:
        if (exists)
            return HJLMS_NOT_SETTABLE;
        s.rows.insert(key);
        s.objects[key] = HJ_ROW_NOT_IN_SERVICE;
        return HJLMS_OK;
    case HJ_ROW_ACTIVE:
    case HJ_ROW_NOT_IN_SERVICE:
        if (!exists)
            return HJLMS_NOT_SETTABLE;
        s.objects[key] = value;
        return HJLMS_OK;
    case HJ_ROW_DESTROY:
        if (!exists)
            return HJLMS_NOT_SETTABLE;
        s.rows.erase(key);
        s.objects.erase(key);
        if (key.first == 174 && !key.second.empty()) // an RSVP interface takes its neighbours along
            std::erase_if(s.rows, [&](const ObjectKey& row) {
                bool neighbour =
                    row.first == 197 && !row.second.empty() && row.second[0] == key.second[0];
                if (neighbour)
                    s.objects.erase(row);
                return neighbour;
            });
        return HJLMS_OK;
    default:
        return HJLMS_NOT_SETTABLE;
    }
}

// An activated LDP entity row brings its session up when the peer does that by itself.
void MaybeSessionUp(StackState& s, const ObjectKey& key, std::uint32_t value) {
    if (key.first != 27 || value != HJ_ROW_ACTIVE || key.second.size() < 7 ||
        !s.settings.ldpSessionAuto)
        return;
    const auto& k = key.second;
    std::uint32_t local = (k[0] << 24) | (k[1] << 16) | (k[2] << 8) | k[3];
    std::uint32_t ifIndex = (k[4] << 8) | k[5];
    std::uint32_t entity = k[6];
    Callbacks cb = CallbacksOf(s);
    Post([cb, local, ifIndex, entity] {
        hj_notify_event_t ev{};
        ev.code = 30;
        ev.if_index = MapIf(ifIndex);
        ev.local_addr = local;
        ev.entity_index = entity;
        ev.router_id = kLsrId;
        Notify(cb, ev);
        ev.code = 33;
        ev.peer_addr = local + 1;
        ev.peer_router_id = local + 1;
        Notify(cb, ev);
    });
}

} // namespace

// ---- Peer control ----------------------------------------------------------------------------
void Configure(const Settings& settings) {
    std::lock_guard lock(S().mutex);
    S().settings = settings;
}
Settings Current() {
    std::lock_guard lock(S().mutex);
    return S().settings;
}
void RefuseNext(unsigned count) {
    std::lock_guard lock(S().mutex);
    S().refuse = count;
}
void RejectNext(unsigned count, unsigned skip) {
    std::lock_guard lock(S().mutex);
    S().reject = count;
    S().rejectSkip = skip;
}
void FailObject(std::uint32_t id, std::int32_t result) {
    std::lock_guard lock(S().mutex);
    S().failures[id] = result;
}
void ClearFailures() {
    std::lock_guard lock(S().mutex);
    S().failures.clear();
    S().refuse = S().reject = S().rejectSkip = 0;
}
unsigned GrantPending() {
    std::vector<std::function<void()>> held;
    {
        std::lock_guard lock(S().mutex);
        held.swap(S().held);
    }
    unsigned n = 0;
    for (auto& job : held)
        n += Post(std::move(job)) ? 1u : 0u;
    return n;
}
bool WaitIdle(std::chrono::milliseconds timeout) { return detail::WaitIdle(timeout); }

bool TearDownReservation(std::uint32_t session, std::uint16_t tunnel, std::uint32_t extTunnel,
                         std::uint32_t source) {
    Callbacks cb;
    {
        std::lock_guard lock(S().mutex);
        cb = CallbacksOf(S());
    }
    return Post([cb, session, tunnel, extTunnel, source] {
        hj_notify_event_t ev{};
        ev.code = 5;
        ev.session = session;
        ev.tunnel_id = tunnel;
        ev.ext_tunnel_id = extTunnel;
        ev.source = source;
        Notify(cb, ev);
    });
}

bool WithdrawLabel(std::uint32_t session, std::uint16_t tunnel, std::uint32_t extTunnel) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.senders.find({session, tunnel, extTunnel});
    if (it == s.senders.end() || !it->second.bound)
        return false;
    Binding b = it->second;
    it->second.bound = false;
    Callbacks cb = CallbacksOf(s);
    return Post([cb, b] {
        hj_lpe_req_t req{};
        req.code = 3;
        std::memcpy(req.user_handle, b.userHandle, 4);
        if (cb.lpe)
            cb.lpe(&req);
    });
}

bool SendPath(std::uint32_t session, std::uint16_t tunnel, std::uint32_t extTunnel,
              std::uint32_t sender, std::uint32_t inIfIndex) {
    Callbacks cb;
    {
        std::lock_guard lock(S().mutex);
        cb = CallbacksOf(S());
        Count(S(), kPathRcvd, inIfIndex);
    }
    return Post([cb, session, tunnel, extTunnel, sender, inIfIndex] {
        hj_rdb_req_t rdb{};
        rdb.code = 2;
        rdb.dest = session;
        rdb.tunnel_id = tunnel;
        rdb.ext_tunnel_id = extTunnel;
        rdb.in_if_index = MapIf(inIfIndex);
        if (!cb.rdb || cb.rdb(&rdb) != HJLMS_OK || !rdb.egress)
            return;
        hj_notify_event_t ev{};
        ev.code = 0;
        ev.handle = (std::uint32_t{tunnel} << 16) ^ session;
        ev.session = session;
        ev.tunnel_id = tunnel;
        ev.ext_tunnel_id = extTunnel;
        ev.source = sender;
        ev.in_if_index = inIfIndex;
        Notify(cb, ev);
    });
}

bool BringLdpSessionUp(std::uint32_t ifIndex, std::uint32_t local, std::uint32_t peer) {
    Callbacks cb;
    {
        std::lock_guard lock(S().mutex);
        cb = CallbacksOf(S());
    }
    return Post([cb, ifIndex, local, peer] {
        hj_notify_event_t ev{};
        ev.code = 33;
        ev.if_index = MapIf(ifIndex);
        ev.local_addr = local;
        ev.peer_addr = peer;
        Notify(cb, ev);
    });
}

std::vector<SenderRecord> Senders() {
    std::lock_guard lock(S().mutex);
    return S().senderLog;
}
std::vector<LdpRecord> LdpRequests() {
    std::lock_guard lock(S().mutex);
    return S().ldpLog;
}
std::vector<ObjectSet> ObjectSets() {
    std::lock_guard lock(S().mutex);
    return S().objectLog;
}
std::vector<DeleteRecord> Deletes() {
    std::lock_guard lock(S().mutex);
    return S().deleteLog;
}
std::vector<std::uint32_t> IpAddresses() {
    std::lock_guard lock(S().mutex);
    return S().ipAddrs;
}
bool LogOpen() {
    std::lock_guard lock(S().mutex);
    return S().log != nullptr;
}
bool HasLabelRange() {
    std::lock_guard lock(S().mutex);
    return S().haveRange;
}
std::thread::id TaskThread() { return detail::TaskThread(); }
void ClearRecords() {
    std::lock_guard lock(S().mutex);
    S().senderLog.clear();
    S().ldpLog.clear();
    S().objectLog.clear();
    S().deleteLog.clear();
    S().ipAddrs.clear();
}

void detail::DestroyInstanceState() {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    delete s.instance;
    s.instance = nullptr;
    if (s.log)
        std::fclose(s.log);
    s.log = nullptr;
    s.objects.clear();
    s.rows.clear();
    s.counters.clear();
    s.senders.clear();
    s.reservations.clear();
    s.held.clear();
    s.haveRange = false;
    s.ipIfIndexes.clear();
}

} // namespace mpls_sim

using namespace mpls_sim;

extern "C" {

int32_t hjlms_ip_sock_service(void*) { return HJLMS_OK; }
int32_t hjlms_sys_service(void*) { return HJLMS_OK; }

hjlms_instance_t* hjlms_create(const hjlms_create_rec_t* rec) {
    if (!rec || !rec->mailbox || !rec->lpe.fn || !rec->notify.fn)
        return nullptr;
    if (hjlms_mailbox_use(rec->mailbox) != HJLMS_OK)
        return nullptr;
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    if (s.instance)
        return nullptr; // one instance per process
    s.instance = new hjlms_instance{*rec};
    if (const char* delay = std::getenv("TBX_MPLS_PEER_DELAY_MS"))
        s.settings.grantDelay = std::chrono::milliseconds(std::strtoul(delay, nullptr, 10));
    detail::BindMailbox(rec->mailbox);
    return s.instance;
}

int32_t hjlms_destroy(hjlms_instance_t* inst) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    if (!inst || inst != s.instance)
        return HJLMS_FAIL;
    delete s.instance;
    s.instance = nullptr;
    return HJLMS_OK;
}

int32_t hjlms_open_log(hjlms_instance_t* inst, const char* file, const char* start_text) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    if (!inst || inst != s.instance || !file)
        return HJLMS_FAIL;
    if (s.log)
        std::fclose(s.log);
    s.log = std::fopen(file, "w");
    if (!s.log)
        return HJLMS_FAIL;
    std::fprintf(s.log, "%s\n", start_text ? start_text : "");
    std::fflush(s.log);
    return HJLMS_OK;
}

int32_t hjlms_set_logmask(hjlms_instance_t* inst, uint32_t) {
    std::lock_guard lock(S().mutex);
    return inst && inst == S().instance ? HJLMS_OK : HJLMS_FAIL;
}

int32_t hjlms_add_pw_label_range(hjlms_instance_t* inst, uint32_t lowest, uint32_t highest) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    if (!inst || inst != s.instance || lowest > highest || highest > 0xFFFFF)
        return HJLMS_FAIL;
    s.haveRange = true;
    s.nextLabel = lowest;
    s.highLabel = highest;
    return HJLMS_OK;
}

int32_t hjlms_set_object(hjlms_instance_t* inst, uint32_t id, const uint32_t* key, uint32_t key_len,
                         const void* value, uint32_t value_len) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    std::uint32_t v = 0;
    if (value && value_len == 4)
        std::memcpy(&v, value, 4);
    ObjectKey k{id, key ? std::vector<std::uint32_t>(key, key + key_len)
                        : std::vector<std::uint32_t>{}};
    std::int32_t result;
    if (!inst || inst != s.instance)
        result = HJLMS_FAIL;
    else if (id < 1 || id > HJLMS_MAX_OBJECT_ID)
        result = HJLMS_ID_OUT_OF_RANGE;
    else if (!value || value_len != 4 || Contains(kReadOnlyIds, std::size(kReadOnlyIds), id))
        result = HJLMS_NOT_SETTABLE;
    else if (s.failures.count(id))
        result = s.failures[id];
    else if (Contains(kRowIds, std::size(kRowIds), id))
        result = SetRow(s, k, v);
    else {
        s.objects[k] = v;
        result = HJLMS_OK;
    }
    s.objectLog.push_back({id, k.second, v, result});
    if (result == HJLMS_OK)
        MaybeSessionUp(s, k, v);
    return result;
}

int32_t hjlms_get_object(hjlms_instance_t* inst, uint32_t id, const uint32_t* key, uint32_t key_len,
                         void* value, uint32_t value_len) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    if (!inst || inst != s.instance)
        return HJLMS_FAIL;
    if (id < 1 || id > HJLMS_MAX_OBJECT_ID)
        return HJLMS_ID_OUT_OF_RANGE;
    if (!value || value_len != 4)
        return HJLMS_NOT_SETTABLE;
    std::uint32_t v = 0;
    std::vector<std::uint32_t> k =
        key ? std::vector<std::uint32_t>(key, key + key_len) : std::vector<std::uint32_t>{};
    if (s.failures.count(id))
        return s.failures[id];
    if (id == 2) {
        v = kLsrId;
    } else if (id == 496) {
        v = s.nextEntity++;
    } else if (Contains(kReadOnlyIds, std::size(kReadOnlyIds), id)) {
        auto it = s.counters.find({id, k.empty() ? 0 : k[0]});
        v = it == s.counters.end() ? 0 : it->second;
    } else {
        auto it = s.objects.find({id, k});
        if (it == s.objects.end())
            return HJLMS_NOT_SETTABLE;
        v = it->second;
    }
    std::memcpy(value, &v, 4);
    return HJLMS_OK;
}

int32_t hjlms_add_ipaddr(hjlms_instance_t* inst, uint32_t addr, uint32_t if_index) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    if (!inst || inst != s.instance)
        return HJLMS_FAIL;
    s.ipAddrs.push_back(addr);
    s.ipIfIndexes.push_back(if_index);
    return HJLMS_OK;
}

static int32_t LdpRequest(const hjldp_req_t* req, bool onDemand) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    bool refused = false;
    if (!req || !Signalling(s, req->instance, refused))
        return HJLMS_FAIL;
    s.ldpLog.push_back({onDemand, req->constraint_based, req->fec_addr, req->egress, req->if_index,
                        req->hop_count, req->ext_tunnel_id, req->lsp_id, req->tunnel_id,
                        req->prefix_len, req->prefix_given});
    Log(s, onDemand ? "LDP label request" : "LDP FEC advertised");
    if (onDemand) {
        hjldp_req_t copy = *req;
        copy.hops = nullptr; // the request's hop list is the caller's
        Schedule(s, [copy, refused] { GrantLdp(copy, refused); });
    } else {
        std::uint32_t ifIndex = s.ipIfIndexes.empty() ? 0 : s.ipIfIndexes.front();
        std::uint32_t fec = req->fec_addr;
        Schedule(s, [fec, ifIndex] { GrantUnsolicited(fec, ifIndex); });
    }
    return HJLMS_OK;
}

int32_t hjldp_session_open(const hjldp_req_t* req) { return LdpRequest(req, true); }
int32_t hjldp_du_new_fec(const hjldp_req_t* req) { return LdpRequest(req, false); }

int32_t hjldp_egress_action(hjlms_instance_t* inst, uint32_t, uint32_t, uint32_t, void*, void*) {
    std::lock_guard lock(S().mutex);
    return inst && inst == S().instance ? HJLMS_OK : HJLMS_FAIL;
}

int32_t hjrsvp_lsp_sender(const hjrsvp_sender_req_t* req) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    bool refused = false;
    if (!req || !Signalling(s, req->instance, refused))
        return HJLMS_FAIL;
    SenderRecord rec{};
    rec.session = req->session;
    rec.extTunnel = req->ext_tunnel_id;
    rec.sender = req->sender;
    rec.flags = req->flags;
    rec.ttl = req->ttl;
    rec.eroCount = req->ero_cnt;
    rec.tunnel = req->tunnel_id;
    rec.l3pid = req->l3pid;
    if (req->tspec) {
        rec.tspecType = req->tspec->type;
        rec.tspecCos = req->tspec->cos;
        rec.tspecMaxPkt = req->tspec->max_pkt;
    }
    for (auto* e = req->policy; e; e = e->next) {
        if (rec.policyCount++ == 0)
            rec.firstPolicyLength = e->length;
    }
    for (auto* e = req->opaque; e; e = e->next)
        ++rec.opaqueCount;
    rec.hasAttribute = req->attr != nullptr;
    rec.attributeSetup = req->attr ? req->attr->setup_prio : 0;
    for (std::uint32_t i = 0; i < req->ero_cnt && req->ero; ++i)
        rec.hopAddresses.push_back(req->ero[i].addr);
    s.senderLog.push_back(rec);
    SessionId id{req->session, req->tunnel_id, req->ext_tunnel_id};
    s.senders[id] = Binding{};
    std::uint32_t sender = req->sender;
    Post([id, sender, refused] { RouteSender(id, sender, refused); });
    return HJLMS_OK;
}

int32_t hjrsvp_lsp_sender_delete(hjlms_instance_t* inst, uint32_t session, uint16_t tunnel_id,
                                 uint32_t ext_tunnel_id, uint32_t, uint32_t) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    if (!inst || inst != s.instance)
        return HJLMS_FAIL;
    SessionId id{session, tunnel_id, ext_tunnel_id};
    s.deleteLog.push_back({false, session, ext_tunnel_id, tunnel_id, false, 0});
    auto it = s.senders.find(id);
    if (it == s.senders.end())
        return HJLMS_FAIL;
    Binding b = it->second;
    s.senders.erase(it);
    Count(s, kPathTearSent, b.ifIndex);
    if (b.bound) { // the stack unbinds the label it had programmed
        Callbacks cb = CallbacksOf(s);
        Post([cb, b] {
            hj_lpe_req_t req{};
            req.code = 3;
            std::memcpy(req.user_handle, b.userHandle, 4);
            if (cb.lpe)
                cb.lpe(&req);
        });
    }
    return HJLMS_OK;
}

int32_t hjrsvp_lsp_reserve_delete(hjlms_instance_t* inst, uint32_t session, uint16_t tunnel_id,
                                  uint32_t ext_tunnel_id, const hjrsvp_filter_t* filter) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    if (!inst || inst != s.instance)
        return HJLMS_FAIL;
    s.deleteLog.push_back(
        {true, session, ext_tunnel_id, tunnel_id, filter != nullptr, filter ? filter->sender : 0});
    return s.reservations.erase({session, tunnel_id, ext_tunnel_id}) ? HJLMS_OK : HJLMS_FAIL;
}

int32_t hjrsvp_default_reserve(const hj_notify_event_t* ev) {
    StackState& s = S();
    std::lock_guard lock(s.mutex);
    if (!ev || !s.instance)
        return HJLMS_FAIL;
    auto label = TakeLabel(s);
    if (!label)
        return HJLMS_FAIL;
    SessionId id{ev->session, ev->tunnel_id, ev->ext_tunnel_id};
    s.reservations[id] = Binding{ev->in_if_index, *label, true, {}};
    Count(s, kResvSent, ev->in_if_index);
    Count(s, kEgress, ev->in_if_index);
    Count(s, kLabelsSent, ev->in_if_index);
    Callbacks cb = CallbacksOf(s);
    std::uint32_t sent = *label;
    std::uint32_t session = ev->session;
    return Post([cb, sent, session] {
        hj_lpe_req_t req{};
        req.code = 1;
        req.egress = session;
        req.ext_tunnel_id = MapLabel(sent);
        if (cb.lpe)
            cb.lpe(&req);
    })
               ? HJLMS_OK
               : HJLMS_FAIL;
}

} // extern "C"
