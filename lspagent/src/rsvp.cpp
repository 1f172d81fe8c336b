// RSVP-TE binding: the stack's RSVP interface and neighbour, counters, senders of path
// requests and reservation deletes of egress paths.
#include "protocols.h"
#include "record.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace lspagent {
namespace {

constexpr const char* kUnit = "rsvp";
constexpr std::size_t kMaxEroHops = 50;
constexpr std::size_t kMaxObjEntries = 10;
constexpr std::size_t kMaxSessionName = 44;

int SetValue(std::uint32_t id, const std::uint32_t* key, std::uint32_t keyLen,
             std::uint32_t value) {
    return hjlms_set_object(hj_instance_get(), id, key, keyLen, &value, 4);
}

std::uint16_t ConfigU16(const IfLocal& iface, std::size_t off) {
    std::uint16_t v;
    std::memcpy(&v, iface.config + off, 2);
    return v;
}

struct IfStep {
    std::uint32_t id;
    std::optional<std::uint32_t> (*value)(const IfLocal&);
    const char* failure;
};

bool ReductionCapable(const IfLocal& i) {
    return (i.options & MPLS_RSVP_REFRESH_REDUCTION_CAPABLE) != 0;
}

constexpr IfStep kIfSteps[] = {
    {112, [](const IfLocal& i) -> std::optional<std::uint32_t> { return i.local_addr; },
     "FAILED: hj set if ip address for if: %u\n"},
    {134,
     [](const IfLocal& i) -> std::optional<std::uint32_t> {
         return (i.options & MPLS_RSVP_UDP_ENABLE) ? 1u : 0u;
     },
     "FAILED: hj set if protocol type for if: %u\n"},
    {131,
     [](const IfLocal& i) -> std::optional<std::uint32_t> {
         return i.refresh ? std::optional<std::uint32_t>(i.refresh) : std::nullopt;
     },
     "FAILED: hj set if refreshInterval for if: %u\n"},
    {138,
     [](const IfLocal& i) -> std::optional<std::uint32_t> {
         return (i.options & MPLS_RSVP_PHP_ENABLE) ? 1u : 0u;
     },
     "FAILED: hj disable PHP for if: %u\n"},
    {130, [](const IfLocal&) -> std::optional<std::uint32_t> { return 64u; },
     "FAILED: hj set ttl for if: %u\n"},
    {118,
     [](const IfLocal& i) -> std::optional<std::uint32_t> {
         return ReductionCapable(i) ? std::optional<std::uint32_t>(1u) : std::nullopt;
     },
     "FAILED: hj Refresh ReductionCap: for if  %u\n"},
    {122,
     [](const IfLocal& i) -> std::optional<std::uint32_t> {
         return ReductionCapable(i) ? std::optional<std::uint32_t>(ConfigU16(i, 36)) : std::nullopt;
     },
     "FAILED: hj rapid_retransmit: for if %u\n"},
    {124,
     [](const IfLocal& i) -> std::optional<std::uint32_t> {
         return ReductionCapable(i) ? std::optional<std::uint32_t>(ConfigU16(i, 38)) : std::nullopt;
     },
     "FAILED: hj rapid_delta set : for if %u\n"},
    {123,
     [](const IfLocal& i) -> std::optional<std::uint32_t> {
         return ReductionCapable(i) ? std::optional<std::uint32_t>(ConfigU16(i, 40)) : std::nullopt;
     },
     "FAILED: hjretransmit_max_limit set: for if %u\n"},
};

void LogIfStep(std::uint32_t id, std::uint32_t value, const IfLocal& iface) {
    switch (id) {
    case 134:
        if (value)
            LSP_RECORD(kDetail, "dval[0] = true");
        break;
    case 138:
        LSP_RECORD(kDetail,
                   (iface.options & MPLS_RSVP_PHP_ENABLE) ? "PHP ENABLE\n" : "PHP DISABLE\n");
        break;
    case 118:
        LSP_RECORD(kDetail, "Enable RefreshReduction \n");
        break;
    case 122:
        LSP_RECORD(kDetail, "value of rapid_retransmit %u \n", value);
        break;
    case 124:
        LSP_RECORD(kDetail, "value of rapid_retransmit delta %u \n", value);
        break;
    case 123:
        LSP_RECORD(kDetail, "value of retransmit max limit %u \n", value);
        break;
    default:
        break;
    }
}

int _rsvp_config_if(IfLocal* iface, const std::uint8_t*, const std::uint32_t* key) {
    for (const IfStep& step : kIfSteps) {
        auto value = step.value(*iface);
        if (!value)
            continue;
        LogIfStep(step.id, *value, *iface);
        if (SetValue(step.id, key, 1, *value) != HJLMS_OK) {
            LSP_RECORD(kFailure, step.failure, iface->os_if_index);
            return -1;
        }
    }
    return 1;
}

int _rsvp_config_neighbor(IfLocal* iface, const std::uint8_t*, const std::uint32_t*) {
    LSP_RECORD(kDetail, "enter function: %s \n", __func__);
    std::uint8_t peer[4];
    ip_ulong_to_uchar(iface->peer_addr, peer);
    const std::uint32_t key[5] = {iface->os_if_index, peer[0], peer[1], peer[2], peer[3]};
    if (SetValue(197, key, 5, HJ_ROW_CREATE_AND_WAIT) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED: hj set raw wait for if index: %u, peer ip: %x\n",
                   iface->os_if_index, iface->peer_addr);
        return -1;
    }
    if (SetValue(196, key, 5, (iface->options & MPLS_RSVP_UDP_ENABLE) ? 2u : 1u) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED: hj set neighber protocol type for if index: %u\n",
                   iface->os_if_index);
        return -1;
    }
    if (SetValue(197, key, 5, HJ_ROW_ACTIVE) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED: hj set activate row status for if index: %u\n",
                   iface->os_if_index);
        return -1;
    }
    return 1;
}

constexpr std::uint32_t kCounterIds[18] = {141, 140, 144, 142, 145, 143, 146, 150, 149,
                                           153, 151, 154, 152, 155, 172, 173, 183, 189};

// The sender objects of one request. Each establish call has its own work area.
struct SenderWork {
    hjrsvp_tspec_t tspec{3, 0, 1496, 0, 0, 0, 0, 0};
    std::vector<hj_er_hop_t> ero;
    std::vector<hjrsvp_obj_entry_t> policy, opaque;
    std::optional<hjrsvp_session_attr_t> attr;
};

std::uint16_t U16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
std::uint32_t U32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A policy or opaque entry: length = content + 4, at most 100; contents clamped to the record.
hjrsvp_obj_entry_t ObjEntry(const std::uint8_t* obj, std::size_t recordSize) {
    hjrsvp_obj_entry_t e{};
    std::uint32_t len = std::uint32_t{U16(obj + 4)} + 4;
    e.length = static_cast<std::uint8_t>(len > 99 ? 100 : len);
    e.class_num = obj[6];
    e.c_type = obj[7];
    std::size_t content = std::min<std::size_t>({e.length - 4u, sizeof e.content, recordSize - 8});
    std::memcpy(e.content, obj + 8, content);
    return e;
}

void AddErHop(SenderWork& w, const std::uint8_t* obj) {
    if (w.ero.size() >= kMaxEroHops) {
        LSP_RECORD(kFailure, "ero count is more than max: %u\n",
                   static_cast<unsigned>(kMaxEroHops));
    } else if (U16(obj + 2) != 1) {
        LSP_RECORD(kFailure, "er hop type: %u is not supported\n", U16(obj + 2));
    } else {
        w.ero.push_back({HJ_ER_IPV4_SUBOBJ, static_cast<std::uint8_t>(obj[4] != 0),
                         ip_uchar_to_ulong(obj + 8), obj[12], obj[13]});
    }
}

void SetService(SenderWork& w, const std::uint8_t* obj) {
    switch (U16(obj + 2)) {
    case 1:
        w.tspec = {3, obj[6], U16(obj + 4), 0, 0, 0, 0, 0};
        break;
    case 2:
        w.tspec = hjrsvp_tspec_t{};
        w.tspec.type = 2;
        std::memcpy(&w.tspec.tb_rate, obj + 4, 4);
        std::memcpy(&w.tspec.tb_size, obj + 8, 4);
        std::memcpy(&w.tspec.peak_rate, obj + 12, 4);
        w.tspec.min_policed = U32(obj + 16);
        w.tspec.max_pkt_size = U32(obj + 20);
        break;
    default:
        LSP_RECORD(kFailure, "service type: %u is not supported by rsvp\n", U16(obj + 2));
    }
}

void AddPolicy(SenderWork& w, const std::uint8_t* obj, std::uint16_t index) {
    if (w.policy.size() >= kMaxObjEntries)
        LSP_RECORD(kFailure, "max allowed policy object per lsp is %u\n",
                   static_cast<unsigned>(kMaxObjEntries));
    else if (U16(obj + 2) != 1)
        LSP_RECORD(kFailure, "invalid policy object for serv index: %u\n", index);
    else
        w.policy.push_back(ObjEntry(obj, 108));
}

void AddOpaque(SenderWork& w, const std::uint8_t* obj, std::uint16_t index) {
    if (w.opaque.size() >= kMaxObjEntries)
        LSP_RECORD(kFailure, "max allowed opaque object per lsp is %u\n",
                   static_cast<unsigned>(kMaxObjEntries));
    else if (U16(obj + 2) != 1)
        LSP_RECORD(kFailure, "invalid opaque type: %u for index: %u\n", U16(obj + 2), index);
    else
        w.opaque.push_back(ObjEntry(obj, 136));
}

void SetAttribute(SenderWork& w, const std::uint8_t* obj, std::uint16_t index) {
    if (U16(obj + 2) != 1) {
        LSP_RECORD(kFailure, "invalid attribute type: %u for index: %u\n", U16(obj + 2), index);
        return;
    }
    hjrsvp_session_attr_t a{};
    a.c_type = 7;
    a.setup_prio = obj[4];
    a.hold_prio = obj[5];
    a.flags = obj[6];
    // The name is clamped to what the session attribute holds (and the object carries).
    a.name_len = static_cast<std::uint8_t>(std::min<std::size_t>(obj[7], kMaxSessionName));
    std::memcpy(a.name, obj + 8, a.name_len);
    w.attr = a;
}

void TranslateObjects(const LspReq& req, const PortLocal& p, SenderWork& w) {
    for (const ObjRef& ref : req.objects) {
        LSP_RECORD(kDetail, "type :%u \n", ref.kind);
        if (ref.kind >= kObjectKinds) {
            LSP_RECORD(kFailure, "FAILED: rsvp sender does not support object type: %u\n",
                       ref.kind);
            continue;
        }
        const std::uint8_t* obj = BoundObject(p, ref);
        if (!obj)
            continue;
        switch (ref.kind) {
        case kObjExplicitRoute:
            AddErHop(w, obj);
            break;
        case kObjService:
            SetService(w, obj);
            break;
        case kObjPolicy:
            AddPolicy(w, obj, ref.index);
            break;
        case kObjOpaque:
            AddOpaque(w, obj, ref.index);
            break;
        case kObjAttribute:
            SetAttribute(w, obj, ref.index);
            break;
        default:
            LSP_RECORD(kFailure, "FAILED: rsvp sender does not support object type: %u\n",
                       ref.kind);
        }
    }
}

const hjrsvp_obj_entry_t* Link(std::vector<hjrsvp_obj_entry_t>& list) {
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        list[i].next = &list[i + 1];
    return list.empty() ? nullptr : list.data();
}

void LogSender(const hjrsvp_sender_req_t& s, const SenderWork& w) {
    LSP_RECORD(kMsgIn, "lsp id: %x\n", s.lsp_id);
    LSP_RECORD(kMsgIn, "source ip: %x\n", s.sender);
    LSP_RECORD(kMsgIn, "dest ip: %x\n", s.session);
    LSP_RECORD(kMsgIn, "tunnel id: %x\n", s.tunnel_id);
    LSP_RECORD(kMsgIn, "ext tunnel id: %x\n", s.ext_tunnel_id);
    LSP_RECORD(kMsgIn, "l3 protocol id: %x\n", s.l3pid);
    LSP_RECORD(kMsgIn, "flags: %x\n", s.flags);
    LSP_RECORD(kMsgIn, "ttl: %u\n", s.ttl);
    LSP_RECORD(kMsgIn, "ero cnt: %u\n", s.ero_cnt);
    LSP_RECORD(kMsgIn, "dump explicit route objects\n\n");
    for (const auto& hop : w.ero)
        LSP_RECORD(kMsgIn, "hop %x loose %u prefix %u\n", hop.addr, hop.loose, hop.prefix_len);
    LSP_RECORD(kMsgIn, "dump service object\n\n");
    LSP_RECORD(kMsgIn, "tspec type %u\n", w.tspec.type);
    LSP_RECORD(kMsgIn, "dump policy object\n\n");
    for (const auto& e : w.policy)
        lib_debug_hexdump(kMsgIn, "policy content:", e.content, e.length - 4u);
    LSP_RECORD(kMsgIn, "dump opaque object\n\n");
    for (const auto& e : w.opaque)
        lib_debug_hexdump(kMsgIn, "policy content:", e.content, e.length - 4u);
    LSP_RECORD(kMsgIn, "dump attribute object\n\n");
}

} // namespace

int rsvp_if_config(IfLocal* iface, const std::uint8_t* record) {
    LSP_TRACE();
    const std::uint32_t key[1] = {iface->os_if_index};
    if (SetValue(174, key, 1, HJ_ROW_CREATE_AND_WAIT) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED: hj set row wait status for if: %u\n", iface->os_if_index);
        return -1;
    }
    if (_rsvp_config_if(iface, record, key) != 1) {
        LSP_RECORD(kFailure, "FAILED: config hj interface: %u for port: %u\n", iface->os_if_index,
                   iface->port);
        return -1;
    }
    if (_rsvp_config_neighbor(iface, record, key) != 1) {
        LSP_RECORD(kFailure, "FAILED: hj neighber with if: %u, for port: %u\n", iface->os_if_index,
                   iface->port);
        return -1;
    }
    int r = SetValue(174, key, 1, HJ_ROW_ACTIVE);
    if (r != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED: activate if row status for if: %u, error: %d\n",
                   iface->os_if_index, r);
        return -1;
    }
    return 1;
}

int rsvp_if_release(IfLocal* iface) {
    LSP_TRACE();
    const std::uint32_t key[1] = {iface->os_if_index};
    iface->proto = nullptr;
    if (SetValue(174, key, 1, HJ_ROW_DESTROY) != HJLMS_OK) {
        LSP_RECORD(kFailure, "WARNING: destroy hj interface\n");
        return -1;
    }
    return 1;
}

int rsvp_if_counters(IfLocal* iface, std::uint32_t* counters) {
    LSP_TRACE();
    const std::uint32_t key[1] = {iface->os_if_index};
    counters[0] = 1;
    for (std::size_t i = 0; i < 18; ++i) {
        int r = hjlms_get_object(hj_instance_get(), kCounterIds[i], key, 1, &counters[i + 1], 4);
        if (r == HJLMS_OK)
            continue;
        if (kCounterIds[i] == 141 || kCounterIds[i] == 140)
            LSP_RECORD(kFailure, "FAILED: fetching RSVP_RESV_CNT , error: %d\n", r);
        else if (kCounterIds[i] == 144)
            LSP_RECORD(kFailure, "FAILED: error: %d\n", r);
        else
            LSP_RECORD(kFailure, "FAILED: fetching RSVP_PATHTEAR_CNT , error: %d\n", r);
        return -1;
    }
    return 1;
}

int rsvp_lsp_req_establish(LspReq* req, IfLocal* iface) {
    LSP_TRACE();
    const PortLocal* p = FindPort(iface->port);
    if (!p)
        return -1;
    SenderWork w;
    TranslateObjects(*req, *p, w);
    hjrsvp_sender_req_t s{};
    s.instance = hj_instance_get();
    s.session = ip_uchar_to_ulong(req->session.egress);
    s.tunnel_id = req->session.tunnel_id;
    s.ext_tunnel_id = req->session.ext_tunnel_id;
    s.sender = iface->local_addr;
    s.lsp_id = 0;
    s.l3pid = 0x0800;
    s.flags = (req->session.flags & MPLS_RSVP_RECORD_ROUTE) ? 1u : 0u;
    s.tspec = &w.tspec;
    s.adspec = nullptr;
    s.policy = Link(w.policy);
    s.ttl = 64;
    s.ero_cnt = static_cast<std::uint32_t>(w.ero.size());
    s.ero = w.ero.empty() ? nullptr : w.ero.data();
    s.attr = w.attr ? &*w.attr : nullptr;
    s.opaque = Link(w.opaque);
    LogSender(s, w);
    if (hjrsvp_lsp_sender(&s) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILEDL! hjrsvp_lsp_sender\n");
        return -1;
    }
    return 1;
}

int rsvp_lsp_req_teardown(LspReq* req, IfLocal* iface) {
    LSP_TRACE();
    const std::uint8_t* e = req->session.egress;
    LSP_RECORD(kTeardown, "dst Add %u.%u.%u.%u \n", e[0], e[1], e[2], e[3]);
    LSP_RECORD(kTeardown, "ext tID %u\n", req->session.ext_tunnel_id);
    LSP_RECORD(kTeardown, "src %x \n", iface->local_addr);
    LSP_RECORD(kTeardown, "TId %u\n", req->session.tunnel_id);
    int r =
        hjrsvp_lsp_sender_delete(hj_instance_get(), ip_uchar_to_ulong(e), req->session.tunnel_id,
                                 req->session.ext_tunnel_id, iface->local_addr, 0);
    LSP_RECORD(kTeardown, "HJ_FAIL %d ret %d \n", HJLMS_FAIL, r);
    if (r == HJLMS_FAIL)
        LSP_RECORD(kTeardown, "FAILED: hjrsvp_lsp_sender_delete\n");
    return 1;
}

int rsvp_lsp_dis_teardown(LspDis* dis, IfLocal* iface) {
    LSP_TRACE();
    const PortLocal* p = FindPort(iface->port);
    hjrsvp_filter_t filter{};
    const hjrsvp_filter_t* use = nullptr;
    for (const ObjRef& ref : dis->objects) {
        if (ref.kind != kObjFilter)
            continue;
        const std::uint8_t* obj = p ? LookupObject(*p, kObjFilter, ref.index) : nullptr;
        if (obj && U16(obj + 2) == 1) {
            filter.type = 1;
            filter.sender = ip_uchar_to_ulong(obj + 4);
            std::memcpy(filter.lsp_id, obj + 8, 4);
            use = &filter;
        } else if (obj) {
            LSP_RECORD(kFailure, "WARNING: filter type: %u is not supported\n", U16(obj + 2));
        }
        break;
    }
    int r = hjrsvp_lsp_reserve_delete(hj_instance_get(), dis->session.egress,
                                      static_cast<std::uint16_t>(dis->session.tunnel_id),
                                      ip_uchar_to_ulong(dis->session.ext_tunnel_id), use);
    if (r == HJLMS_FAIL)
        LSP_RECORD(kFailure, "FAILED: hjrsvp_lsp_reserve_delete\n");
    return 1;
}

} // namespace lspagent
