// Signalling stack callbacks: label programming, traffic engineering, routing, policy and
// events. They run on the stack's own task and reach the path records under the card lock.
#include "paths.h"
#include "protocols.h"
#include "record.h"

#include "cardsvc/cardsvc.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace lspagent {
namespace {

constexpr const char* kUnit = "hj_stack_msg";
constexpr const char* kDecoderUnit = "hj_msg_decoder";

std::mutex resultMutex;

// ---- Request names (hj_msg_decoder) ---------------------------------------------------------
constexpr const char* kRdbNames[] = {"rdb request bind",
                                     "rdb request unbind",
                                     "rdb request get lsp next hop",
                                     "rdb request release lsp next hop",
                                     "rdb request get constrained lsp next hop",
                                     "rdb request release constrained lsp next hop",
                                     "rdb request lsp reroute",
                                     "rdb request is my abstract node"};
constexpr const char* kTepNames[] = {"tep request adspec modify", "tep request resource reserve",
                                     "tep request resource modify", "tep request resource release",
                                     "tep request new er tlv"};
constexpr const char* kPcmNames[] = {"pcm request create", "pcm request destroy",
                                     "pcm request policy query"};

template <std::size_t N>
void LogName(const char* const (&names)[N], std::uint32_t code, const char* wrong) {
    if (code < N)
        RecordAt(kDetail, kDecoderUnit, __LINE__, "Message(%u): %s\n", code, names[code]);
    else
        RecordAt(kDetail, kDecoderUnit, __LINE__, wrong, code);
}

// ---- Label programming -----------------------------------------------------------------------
std::uint32_t TokenOf(const hj_lpe_req_t* req) {
    std::uint32_t token;
    std::memcpy(&token, req->user_handle, 4);
    return token;
}

void LpeBindIngress(hj_lpe_req_t* req) {
    LSP_RECORD(kDetail, "From lpe: lsp id: %u, label: %u\n", req->tunnel_id, req->label);
    _bind_ingress_label(req);
}
void LpeBindEgress(hj_lpe_req_t* req) {
    LSP_RECORD(kDetail, "LPE REQUEST: BIND EGRESS LSP Label %d\n",
               static_cast<int>(req->ext_tunnel_id));
    AppendLdpResult("Label Sent %u\n", req->ext_tunnel_id);
    req->user_handle_len = 0;
}
void LpeBind(hj_lpe_req_t* req) {
    LSP_RECORD(kDetail, "LPE REQUEST: BIND LSP Label %d\n", static_cast<int>(req->label));
    req->user_handle_len = 0;
}
void LpeUnbindIngress(hj_lpe_req_t* req) {
    LSP_RECORD(kDetail, "hj_lpe msg:HJ_LPE_REQUEST_UNBIND_INGRESS_LSP\n");
    CardLock lock(TheCard().lock);
    // A handle whose request was torn down meanwhile names nothing and is ignored.
    if (LspReq* lsp = ReqOfToken(TokenOf(req))) {
        LSP_RECORD(kDetail, "tempadd %x\n", lsp->handle);
        lsp->state = MPLS_LSP_DOWN;
        lsp->label = 0;
    }
}
void LpeDnsBindIngress(hj_lpe_req_t* req) {
    LSP_RECORD(kDetail, "out bound lable %u \n", req->label);
    LSP_RECORD(kDetail, "tunnel id %u ext id %u\n", req->tunnel_id, req->ext_tunnel_id);
    LSP_RECORD(kDetail, "DNS_BIND_INGRESS_LSP\n");
}
void LpeTtl(hj_lpe_req_t* req) {
    LSP_RECORD(kDetail, "LPE msg request TTL_CAPABILITY\n");
    req->ttl_capability = 2;
}
void LpeStats(hj_lpe_req_t* req) {
    req->stats_words[0] = 1;
    req->stats_words[1] = 1;
    req->stats_words[2] = 0;
    std::memset(req->stats_bytes, 0, sizeof req->stats_bytes);
}
void LpeStatsReset(hj_lpe_req_t* req) { std::memset(req->stats_bytes, 0, sizeof req->stats_bytes); }

struct LpeRow {
    const char* log; // logged before the effect, or nullptr
    void (*effect)(hj_lpe_req_t*);
    bool known;
};

constexpr LpeRow kLpeRows[] = {
    /* 0 */ {nullptr, LpeBindIngress, true},
    /* 1 */ {nullptr, LpeBindEgress, true},
    /* 2 */ {nullptr, LpeBind, true},
    /* 3 */ {nullptr, LpeUnbindIngress, true},
    /* 4 */ {"hj_lpe msg:HJ_LPE_REQUEST_UNBIND_EGRESS_LSP\n", nullptr, true},
    /* 5 */ {"hj_lpe msg:HJ_LPE_REQUEST_UNBIND_LSP\n", nullptr, true},
    /* 6 */ {nullptr, nullptr, false},
    /* 7 */ {nullptr, nullptr, false},
    /* 8 */ {"Update LSP\n", nullptr, true},
    /* 9 */ {nullptr, nullptr, false},
    /* 10 */ {"Update PARAMS_INGRESS_LSP\n", nullptr, true},
    /* 11 */ {"hj_lpe:HJ_LPE_REQUEST_UPS_UPDATE_PARAMS_LSP\n", nullptr, true},
    /* 12 */ {"hj_lpe msg HJ_LPE_REQUEST_UPS_UPDATE_PARAMS_EGRESS_LSP\n", nullptr, true},
    /* 13 */ {nullptr, LpeDnsBindIngress, true},
    /* 14 */ {"DNS_BIND_LSP\n", nullptr, true},
    /* 15 */ {"hj_lpe msg:HJ_LPE_REQUEST_DNS_UNBIND_INGRESS_LSP\n", nullptr, true},
    /* 16 */ {"hj_lpe msg:HJ_LPE_REQUEST_DNS_UNBIND_LSP\n", nullptr, true},
    /* 17 */ {"hj_lpe msg:HJ_LPE_REQUEST_DNS_UPDATE_INGRESS_LSP\n", nullptr, true},
    /* 18 */ {"hj_lpe msg:HJ_LPE_REQUEST_DNS_UPDATE_LSP\n", nullptr, true},
    /* 19 */ {"hj_lpe msg:HJ_LPE_REQUEST_DNS_UPDATE_PARAMS_INGRESS_LSP\n", nullptr, true},
    /* 20 */ {"LPE msg request DNS_UPDATE_PARAMS\n", nullptr, true},
    /* 21 */ {nullptr, LpeTtl, true},
    /* 22 */ {nullptr, LpeStats, true},
    /* 23 */ {"LPE msg:HJ_LPE_REQUEST_MODIFY_INTERFACE_STATUS\n", nullptr, true},
    /* 24 */ {nullptr, LpeStatsReset, true},
};

// ---- Routing database ------------------------------------------------------------------------
int get_lsp_next_hop(hj_rdb_req_t* req) {
    LSP_RECORD(kDetail, "Entering get_lsp_next_hop\n");
    LSP_RECORD(kDetail, "id %u\n", req->tunnel_id);
    LSP_RECORD(kDetail, "ext id %u\n", req->ext_tunnel_id);
    CardLock lock(TheCard().lock);
    if (req->in_if_index) {
        IfLocal* iface = IfOfOsIndex(req->in_if_index);
        if (!iface) {
            LSP_RECORD(kFailure, "FAILED::can not find iface from inbound if idx \n");
            return -1;
        }
        LSP_RECORD(kDetail, "des ip %x \n", req->dest);
        LSP_RECORD(kDetail, "our ip %x \n", iface->local_addr);
        LSP_RECORD(kDetail, "We are Egress node \n");
        req->egress = 1;
        req->next_hop = iface->local_addr;
        req->out_if_index = iface->os_if_index;
        req->words[0] = 1;
        req->words[1] = 0;
        LSP_RECORD(kDetail, "Exiting get_lsp_next_hop\n");
        return 1;
    }
    LSP_RECORD(kDetail, "ipadd %x\n", req->dest);
    req->words[0] = 1;
    req->words[1] = 0;
    req->egress = 0;
    if (IfLocal* iface = IfOfLocalAddress(req->dest)) {
        LSP_RECORD(kDetail, "iface found\n");
        req->next_hop = iface->peer_addr;
        req->out_if_index = iface->os_if_index;
    } else {
        LSP_RECORD(kDetail, "still if not found \n");
        req->next_hop = req->dest;
        req->out_if_index = 3;
    }
    return 1;
}

bool SameSubnet(std::uint32_t a, std::uint32_t b, std::uint32_t mask) {
    return (a & mask) == (b & mask);
}

void _process_net_case(const IfLocal& iface, hj_rdb_req_t* req) {
    LSP_RECORD(kDetail, "Entering _process_net_case\n");
    std::uint32_t mask = iface.mask;
    if (req->prefix_len < netmask_to_bitmask(iface.mask))
        mask = bitmask_to_netmask(req->prefix_len);
    bool local = SameSubnet(req->target, iface.local_addr, mask);
    req->egress = local ? 1 : 0;
    req->next_hop = local ? iface.local_addr : iface.peer_addr;
    req->flags[0] = req->flags[1] = local ? 1 : 0;
    LSP_RECORD(kDetail, "Exiting _process_net_case\n");
}

void _process_host_case(const IfLocal& iface, hj_rdb_req_t* req) {
    LSP_RECORD(kDetail, "Entering _process_host_case\n");
    bool local = req->target == iface.local_addr;
    req->egress = local ? 1 : 0;
    req->next_hop = local ? iface.local_addr : iface.peer_addr;
    req->flags[0] = req->flags[1] =
        (local || SameSubnet(req->target, iface.local_addr, iface.mask)) ? 1 : 0;
    LSP_RECORD(kDetail, "Exiting _process_host_case\n");
}

void _process_best_ip_case(const IfLocal& iface, hj_rdb_req_t* req) {
    LSP_RECORD(kDetail, "ip add %x\n", req->target);
    if (req->target == iface.local_addr) {
        LSP_RECORD(kDetail, "We are Egress node \n");
        req->egress = 1;
        req->next_hop = iface.local_addr;
        req->flags[0] = 1;
    } else if (SameSubnet(req->target, iface.local_addr, iface.mask)) {
        LSP_RECORD(kDetail, "dest_ip %x\n", req->target);
        req->egress = 0;
        req->next_hop = iface.peer_addr;
        req->out_if_index = iface.os_if_index;
        req->flags[1] = 1;
        req->flags[0] = req->target == iface.peer_addr ? 1 : 0;
    } else {
        req->egress = 0;
        req->next_hop = iface.peer_addr;
        req->flags[0] = req->flags[1] = 0;
    }
    req->valid = 1;
    req->extra[0] = req->extra[1] = 0;
    LSP_RECORD(kDetail, "Exiting _process_best_ip_case\n");
}

int _rdb_constrained_next_hop(hj_rdb_req_t* req) {
    CardLock lock(TheCard().lock);
    IfLocal* iface = req->if_index ? IfOfOsIndex(req->if_index) : IfOfLocalAddress(req->source);
    if (!iface) {
        LSP_RECORD(kFailure, "can not find iface for rdb constrained next hop with ip: %x\n",
                   req->source);
        return -1;
    }
    switch (req->target_type) {
    case 0:
        _process_net_case(*iface, req);
        break;
    case 1:
        _process_host_case(*iface, req);
        break;
    case 2:
        _process_best_ip_case(*iface, req);
        break;
    default:
        LSP_RECORD(kFailure, "target address type is not supported\n");
        return -1;
    }
    req->out_if_index = iface->os_if_index;
    req->valid = 1;
    req->extra[0] = req->extra[1] = req->extra[2] = 0;
    return 1;
}

int process_rdb_is_my_abstract_node(hj_rdb_req_t* req) {
    LSP_RECORD(kDetail, "Entering func process_rdb_is_my_abstract_node\n");
    if (req->hop.subobj != HJ_ER_IPV4_SUBOBJ) {
        LSP_RECORD(kFailure, "er hop type: %u is not supported\n", req->hop.subobj);
        return -1;
    }
    LSP_RECORD(kDetail, "er hop: %x, loose: %u\n", req->hop.addr, req->hop.loose);
    req->is_abstract_node = req->local == 1 ? 1 : 0;
    LSP_RECORD(kDetail, req->is_abstract_node ? "abstract node true\n" : "abstract node false\n");
    return 1;
}

// ---- Notify ---------------------------------------------------------------------------------
void ReservationTeardown(hj_notify_event_t* ev) {
    std::uint8_t d[4];
    ip_ulong_to_uchar(ev->session, d);
    LSP_RECORD(kDetail, "t_id %u\n", ev->tunnel_id);
    LSP_RECORD(kDetail, "ext_t_id %u\n", ev->ext_tunnel_id);
    LSP_RECORD(kDetail, "dstip(egress)%u.%u.%u.%u\n", d[0], d[1], d[2], d[3]);
    LSP_RECORD(kDetail, "src add %x", ev->source);
    CardLock lock(TheCard().lock);
    IfLocal* iface = IfOfLocalAddress(ev->source);
    if (!iface) {
        LSP_RECORD(kDetail, "no iface info found\n");
        return;
    }
    TrackerKey key = MakeTrackerKey(ev->session, ev->ext_tunnel_id, ev->tunnel_id);
    LspReq* req = get_req_obj(iface->req_tracker, &key);
    if (!req) {
        LSP_RECORD(kDetail, "lsp not found\n");
        return;
    }
    if (!TeardownReq(*iface, req->handle))
        LSP_RECORD(kFailure, "FAILED::tear down (RESV TEAR DOWN)\n");
}

void LogLdpIds(const hj_notify_event_t* ev) {
    LSP_RECORD(kDetail, "LDP_ID ROUTER ID %x \n", ev->router_id);
    LSP_RECORD(kDetail, "LDP_ID LabelID %u \n", ev->label_space);
    LSP_RECORD(kDetail, "LDP Entity Index %u \n", ev->entity_index);
    LSP_RECORD(kDetail, "MY ip  Add %x \n", ev->local_addr);
    LSP_RECORD(kDetail, "my if index %u \n", ev->if_index);
}

void EntityUp(hj_notify_event_t* ev) {
    LSP_RECORD(kDetail, "Ldp Entity UP \n");
    LogLdpIds(ev);
    LSP_RECORD(kDetail, "MIN LABEL %u \n", ev->min_label);
    LSP_RECORD(kDetail, "Max Label %u\n", ev->max_label);
}

void SessionUp(hj_notify_event_t* ev) {
    LSP_RECORD(kDetail, "LDP session up \n");
    LSP_RECORD(kDetail, "peer_id %x \n", ev->peer_router_id);
    LSP_RECORD(kDetail, "Ldp_id %x \n", ev->router_id);
    CardLock lock(TheCard().lock);
    IfLocal* iface = ev->if_index ? IfOfOsIndex(ev->if_index) : nullptr;
    if (!iface) {
        LSP_RECORD(kDetail, "Invalid iface id\n");
        return;
    }
    LogLdpIds(ev);
    LSP_RECORD(kDetail, "LDP_ID PEER ROUTER ID %x \n", ev->peer_router_id);
    LSP_RECORD(kDetail, "PEERLabelID %u\n", ev->peer_label_space);
    LSP_RECORD(kDetail, "Peer_ip_addr %x\n", ev->peer_addr);
    LSP_RECORD(kDetail, "MIN LABEL %u \n", ev->min_label);
    LSP_RECORD(kDetail, "Max Label %u\n", ev->max_label);
    if (iface->protocol == kProtoLdp && iface->proto) {
        auto* status = static_cast<LdpEntityStatus*>(iface->proto);
        status->session_up = 1;
        status->local_addr = ev->local_addr;
        status->peer_addr = ev->peer_addr;
    }
}

void EgressAction(hj_notify_event_t* ev) {
    LSP_RECORD(kDetail, "LDP_EGRESS_ACION\n");
    if (hjldp_egress_action(hj_instance_get(), ev->fec, 0, 0, nullptr, nullptr) != HJLMS_OK)
        LSP_RECORD(kFailure, "FAILED:hjldp egress_action\n");
}

void LpeFailed(hj_notify_event_t* ev) {
    std::uint8_t f[4];
    ip_ulong_to_uchar(ev->fec, f);
    char fec[20];
    std::snprintf(fec, sizeof fec, "%u.%u.%u.%u", f[0], f[1], f[2], f[3]);
    LSP_RECORD(kDetail, "FEC:%s:%d  LPE REQUEST:0x%x  RET CODE:0x%x\n", fec, ev->prefix_len,
               ev->lpe_code, ev->ret_code);
}

void IngressEvent(hj_notify_event_t* ev) {
    LSP_RECORD(kDetail, "lsp_id %u \n", ev->lsp_id);
    LSP_RECORD(kDetail, "REASON : %u \n", ev->reason);
}

void RoleQuery(hj_notify_event_t* ev) {
    LSP_RECORD(kDetail, "Rcv FEC info \n");
    LSP_RECORD(kDetail, "destip: %x\n", ev->session);
    LSP_RECORD(kDetail, "tunnelId  %x\n", ev->tunnel_id);
    LSP_RECORD(kDetail, "e t Id %x\n", ev->ext_tunnel_id);
    LSP_RECORD(kDetail, "if_index  %x\n", ev->if_index);
    LSP_RECORD(kDetail, "next hop %x\n", ev->next_hop);
    ev->answer[0] = ev->answer[1] = 2;
}

void PropagateQuery(hj_notify_event_t* ev) {
    LSP_RECORD(kDetail, "dest ip%x\n", ev->session);
    LSP_RECORD(kDetail, "t_id%u\n", ev->tunnel_id);
    LSP_RECORD(kDetail, "ex_t_id%u\n", ev->ext_tunnel_id);
    LSP_RECORD(kDetail, "in if %u\n", ev->in_if_index);
    LSP_RECORD(kDetail, "out if %u\n", ev->out_if_index);
    LSP_RECORD(kDetail, "next hop %x\n", ev->next_hop);
    ev->answer[0] = 0;
}

void PathVectorMismatch(hj_notify_event_t* ev) {
    LSP_RECORD(kDetail, "Our path vec limit %u Peer path vec %u\n", ev->our_pv_limit,
               ev->peer_pv_limit);
}

void DefaultReserve(hj_notify_event_t* ev) { hjrsvp_default_reserve(ev); }

enum class Arg { None, Handle, Code };
struct NotifyRow {
    std::uint32_t code;
    Arg arg;
    const char* first;
    const char* second;
    void (*effect)(hj_notify_event_t*);
};

constexpr NotifyRow kNotifyRows[] = {
    {0, Arg::Handle, "\nLMS Notify (0x%x): RSVP PATH msg received\n", nullptr, DefaultReserve},
    {1, Arg::Handle, "\nLMS Notify (0x%x): RSVP RESV msg received\n", nullptr, nullptr},
    {2, Arg::Handle, "\nLMS Notify (0x%x): RSVP PATHTEAR msg rcvd\n", nullptr, nullptr},
    {3, Arg::Handle, "\nLMS Notify (0x%x): RSVP PATHERR msg rcvd\n", nullptr, nullptr},
    {4, Arg::Handle, "\nLMS Notify (0x%x): RSVP RESVERR msg rcvd\n", nullptr, nullptr},
    {5, Arg::Handle, "\nLMS Notify (0x%x): RSVP RESVTEAR msg rcvd\n", nullptr, ReservationTeardown},
    {6, Arg::Handle, "\nLMS Notify (0x%x): RSVP RESVCONF msg rcvd\n", nullptr, nullptr},
    {10, Arg::Handle, "\nLMS Notify (0x%x): LPE REQUEST FAILED  ", nullptr, LpeFailed},
    {11, Arg::None, "Bad TTL for ingress\n", nullptr, nullptr},
    {12, Arg::None, "FAILED::Notify event IUFSM_TO_DFSM \n", nullptr, nullptr},
    {13, Arg::None, "INGRESS SUCCESSFUL \n", nullptr, nullptr},
    {14, Arg::None, "HJLMS_NOTIFY_EVENT_LDP_INGRESS_TORN_DOWN\n", nullptr, nullptr},
    {15, Arg::None, "FAILED:hj LSP INGRESS EVENT\n ", nullptr, IngressEvent},
    {16, Arg::None, "EGRESS SUCCESSFUL \n", nullptr, nullptr},
    {24, Arg::Handle, "\nLMS Notify (0x%x): Platform Wide ", "LMAN Create Failure \n", nullptr},
    {25, Arg::Handle, "\nLMS Notify (0x%x): Platform Wide ", "LMAN Created\n", nullptr},
    {26, Arg::Handle, "\nLMS Notify (0x%x): Platform Wide Add ", "Label Failure \n", nullptr},
    {27, Arg::Handle, "\nLMS Notify (0x%x): Platform Wide Add ", "Label Succeeded\n", nullptr},
    {30, Arg::Code, "Event msg id %u\n", nullptr, EntityUp},
    {33, Arg::Code, "Event msg id %u\n", nullptr, SessionUp},
    {35, Arg::Code, "Event msg id %u\n", nullptr, EgressAction},
    {37, Arg::None, "HJLMS_NOTIFY_EVENT_LDP_DU_LSPID_RELEASE\n", nullptr, nullptr},
    {38, Arg::None, "HJLMS_NOTIFY_EVENT_LDP_DU_ROLE_QUERY\n", nullptr, RoleQuery},
    {39, Arg::None, "HJLMS_NOTIFY_EVENT_LDP_DU_PROPAGATE_QUERY\n", nullptr, PropagateQuery},
    {40, Arg::Code, "Event msg id %u\n", "HJLMS_NOTIFY_EVENT_LDP_FEEDBACK_TLV_REQUESTn", nullptr},
    {41, Arg::Code, "Event msg id %u\n",
     "HJLMS_NOTIFY_EVENT_FAILED_INIT_SESSION_THRESHOLD_EXCEEDED\n", nullptr},
    {42, Arg::Code, "Event msg id %u\n", "HJLMS_NOTIFY_EVENT_LDP_PATH_VECTOR_LIMIT_MISMATCH:\n",
     PathVectorMismatch},
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
void LogRow(const NotifyRow& row, const hj_notify_event_t* ev) {
    std::uint32_t arg = row.arg == Arg::Handle ? ev->handle : ev->code;
    if (row.arg == Arg::None)
        LSP_RECORD(kDetail, "%s", row.first);
    else
        LSP_RECORD(kDetail, row.first, arg);
    if (row.second)
        LSP_RECORD(kDetail, "%s", row.second);
}
#pragma GCC diagnostic pop

} // namespace

void AppendLdpResult(const char* fmt, ...) {
    char path[512];
    std::lock_guard lock(resultMutex);
    FILE* out = card_root_path("/usr/tmp/ldpresult.out", path, sizeof path) == 0
                    ? std::fopen(path, "a")
                    : nullptr;
    if (!out) {
        LSP_RECORD(kDetail, "Can not create output file\n");
        return;
    }
    va_list args;
    va_start(args, fmt);
    std::vfprintf(out, fmt, args);
    va_end(args);
    std::fclose(out);
}

int _bind_ingress_label(hj_lpe_req_t* req) {
    if (req->out_if_index == 0)
        return 1;
    CardLock lock(TheCard().lock);
    IfLocal* iface = IfOfOsIndex(req->out_if_index);
    if (!iface) {
        LSP_RECORD(kFailure, "invalid out if index: %u\n", req->out_if_index);
        return -1;
    }
    std::uint8_t e[4];
    ip_ulong_to_uchar(req->egress, e);
    TrackerKey key = MakeTrackerKey(req->egress, req->ext_tunnel_id, req->tunnel_id);
    LSP_RECORD(kDetail, "session ip: %u:%u:%u:%u, tunnel_id: %u, ext_tunnel_id: %u \n", e[0], e[1],
               e[2], e[3], req->tunnel_id, req->ext_tunnel_id);
    LspReq* lsp = get_req_obj(iface->req_tracker, &key);
    if (!lsp) {
        LSP_RECORD(kDetail,
                   "invalid resv session object, tunnel id: %u, ext tunnel id: %u, egress ip: %x\n",
                   req->tunnel_id, req->ext_tunnel_id, req->egress);
        AppendLdpResult("Dest_ip:%u:%u:%u:%u Label:%u\n", e[0], e[1], e[2], e[3], req->label);
        return 1;
    }
    req->user_handle_len = 4;
    std::memcpy(req->user_handle, &lsp->user_token, 4);
    lsp->label = req->label;
    lsp->state = MPLS_LSP_ESTABLISHED;
    LSP_RECORD(kDetail, "add of l%x\n", lsp->handle);
    LSP_RECORD(kDetail,
               "receive label for egress ip: %u:%u:%u: %u, tunnel_id: %u, ext_tunnel_id: %u \n",
               e[0], e[1], e[2], e[3], req->tunnel_id, req->ext_tunnel_id);
    if (iface->protocol == kProtoLdp) {
        if (req->tunnel_id != 0)
            AppendLdpResult("CR_Lsp_Id: %u Egress:%u:%u:%u:%u Label reply:%u\n", req->tunnel_id,
                            e[0], e[1], e[2], e[3], req->label);
        else
            AppendLdpResult("Dest_ip:%u:%u:%u:%u Label reply:%u\n", e[0], e[1], e[2], e[3],
                            req->label);
    }
    return 1;
}

extern "C" {

int32_t hj_lpe(void* request) {
    auto* req = static_cast<hj_lpe_req_t*>(request);
    if (!req)
        return HJLMS_FAIL;
    LSP_RECORD(kDetail, "Entering hj_lpe\n");
    LSP_RECORD(kDetail, "hj_lpe msg id %u\n", req->code);
    if (req->code >= std::size(kLpeRows) || !kLpeRows[req->code].known) {
        LSP_RECORD(kFailure, "FAILED: unknown lpe msg type: %u\n", req->code);
        return HJLMS_FAIL;
    }
    const LpeRow& row = kLpeRows[req->code];
    if (row.log)
        LSP_RECORD(kDetail, "%s", row.log);
    if (row.effect)
        row.effect(req);
    LSP_RECORD(kFailure, "Exiting hj_lpe!!\n");
    return HJLMS_OK;
}

int32_t hj_tep(void* request) {
    auto* req = static_cast<hj_tep_req_t*>(request);
    if (!req)
        return HJLMS_FAIL;
    LSP_RECORD(kDetail, "Entering hj_tep\n");
    LogName(kTepNames, req->code, "wrong tep request message type: %u\n");
    switch (req->code) {
    case 0:
        std::memcpy(req->answer_adspec, req->adspec, sizeof req->adspec);
        break;
    case 1:
    case 2:
        LSP_RECORD(kDetail, "request for tep resource reserve\n");
        req->result = 0;
        break;
    case 4:
        break;
    default:
        LSP_RECORD(kFailure, "FAILED: unknown tep msg type: %u\n", req->code);
        return HJLMS_FAIL;
    }
    LSP_RECORD(kDetail, "Exiting hj_tep\n");
    return HJLMS_OK;
}

int32_t hj_rdb(void* request) {
    auto* req = static_cast<hj_rdb_req_t*>(request);
    if (!req)
        return HJLMS_FAIL;
    LSP_RECORD(kDetail, "entering hj_rdb\n");
    LogName(kRdbNames, req->code, "wrong rdb request message type: %u\n");
    int step = 1;
    switch (req->code) {
    case 0:
        req->bind_answer[0] = req->bind_answer[1] = 1;
        break;
    case 1:
        break;
    case 2:
        step = get_lsp_next_hop(req);
        break;
    case 3:
        LSP_RECORD(kDetail, "HJLMS_RDB_REQUEST_RELEASE_LSP_NEXT_HOP\n");
        break;
    case 4:
        LSP_RECORD(kDetail, "HJLMS_RDB_REQUEST_GET_CONSTRAINED_LSP_NEXT_HOP\n");
        step = _rdb_constrained_next_hop(req);
        break;
    case 5:
        LSP_RECORD(kDetail, "HJLMS_RDB_REQUEST_RELEASE_CONSTRAINED_LSP_NEXT_HOP\n");
        break;
    case 7:
        LSP_RECORD(kDetail, "case HJLMS_RDB_REQUEST_IS_MY_ABSTRACT_NODE\n");
        step = process_rdb_is_my_abstract_node(req);
        break;
    default:
        return HJLMS_FAIL;
    }
    LSP_RECORD(kDetail, "Exiting hj_rdb\n");
    // A routing answer that could not be worked out is refused, never handed back half-filled.
    return step == 1 ? HJLMS_OK : HJLMS_FAIL;
}

int32_t hj_pcm_request(void* request) {
    auto* req = static_cast<hj_pcm_req_t*>(request);
    if (!req)
        return HJLMS_FAIL;
    LSP_RECORD(kDetail, "Entering hj_pcm_request\n");
    LogName(kPcmNames, req->code, "wrong pcm request message type: %u\n");
    if (req->code > 2)
        return HJLMS_FAIL;
    if (req->code == 0)
        req->answer = 0;
    LSP_RECORD(kDetail, "Exiting hj_pcm_request\n");
    return HJLMS_OK;
}

void hj_notify(void* event) {
    auto* ev = static_cast<hj_notify_event_t*>(event);
    if (!ev)
        return;
    LSP_RECORD(kDetail, "Entering hj_notify\n");
    const NotifyRow* found = nullptr;
    for (const auto& row : kNotifyRows)
        if (row.code == ev->code)
            found = &row;
    if (!found) {
        LSP_RECORD(kDetail, "Unidentified Notify Event msg id %u\n", ev->code);
    } else {
        LogRow(*found, ev);
        if (found->effect)
            found->effect(ev);
    }
    LSP_RECORD(kDetail, "Exiting hj_notify\n");
}

} // extern "C"

} // namespace lspagent
