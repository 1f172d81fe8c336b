// LDP and CR-LDP binding: the LDP entity of an interface and label requests for paths.
#include "protocols.h"
#include "record.h"

#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace lspagent {
namespace {

constexpr const char* kUnit = "ldp";
constexpr std::size_t kMaxEroHops = 50;

struct LdpParams {
    std::uint8_t peer[4];
    std::uint32_t keepalive, hello, flags, hop_limit, pv_limit;
};

std::uint32_t ConfigU32(const IfLocal& iface, std::size_t off) {
    std::uint32_t v;
    std::memcpy(&v, iface.config + off, 4);
    return v;
}

LdpParams ParamsOf(const IfLocal& iface) {
    LdpParams p{};
    std::memcpy(p.peer, iface.config + 36, 4);
    p.keepalive = ConfigU32(iface, 40);
    p.hello = ConfigU32(iface, 44);
    p.flags = ConfigU32(iface, 48);
    p.hop_limit = ConfigU32(iface, 52);
    p.pv_limit = ConfigU32(iface, 56);
    return p;
}

std::uint32_t Net(std::uint32_t host) {
    return __builtin_bswap32(host);
} // value in network byte order

struct EntityStep {
    std::uint32_t id;
    bool rangeKey;
    std::optional<std::uint32_t> (*value)(const IfLocal&, const LdpParams&);
    const char* failure;
};

constexpr EntityStep kEntitySteps[] = {
    {16, false,
     [](const IfLocal&, const LdpParams& p) -> std::optional<std::uint32_t> {
         return (p.flags & 1u) ? 1u : 2u;
     },
     "FAILED HJ Down stream on demand \n"},
    {17, false,
     [](const IfLocal&, const LdpParams& p) -> std::optional<std::uint32_t> {
         return (p.flags & 4u) ? 2u : 1u;
     },
     "FAILED HJ conservative mode  demand :if %u\n"},
    {19, false,
     [](const IfLocal&, const LdpParams& p) -> std::optional<std::uint32_t> { return p.pv_limit; },
     "FAILED HJ path vector  :if %u\n"},
    {20, false,
     [](const IfLocal&, const LdpParams& p) -> std::optional<std::uint32_t> { return p.hop_limit; },
     "FAILED HJ Hop count  :if %u\n"},
    {13, false,
     [](const IfLocal&, const LdpParams& p) -> std::optional<std::uint32_t> { return p.hello; },
     "FAILED HJ Hello timer set :if %u\n"},
    {12, false,
     [](const IfLocal&, const LdpParams& p) -> std::optional<std::uint32_t> { return p.keepalive; },
     "FAILED HJ keep alive timer set :if %u\n"},
    {24, false, [](const IfLocal&, const LdpParams&) -> std::optional<std::uint32_t> { return 1u; },
     "FAILED HJ set generic label type  :if %u\n"},
    {28, false,
     [](const IfLocal& i, const LdpParams&) -> std::optional<std::uint32_t> {
         return Net(i.local_addr);
     },
     "FAILED HJ Ip Addr Prop   :if %u\n"},
    {21, false,
     [](const IfLocal&, const LdpParams& p) -> std::optional<std::uint32_t> {
         return (p.flags & 16u) ? 1u : 2u;
     },
     "FAILED Targeted Peer ID  :if %u\n"},
    {23, false,
     [](const IfLocal&, const LdpParams& p) -> std::optional<std::uint32_t> {
         if (!(p.flags & 16u))
             return std::nullopt;
         return Net(ip_uchar_to_ulong(p.peer));
     },
     "FAILED HJ peer IP Addr Prop   :if %u\n"},
    {29, false,
     [](const IfLocal& i, const LdpParams&) -> std::optional<std::uint32_t> {
         return (i.options & MPLS_RSVP_PHP_ENABLE) ? 1u : 0u;
     },
     "FAILED HJ PHP Enable   :if %u\n"},
    {51, false,
     [](const IfLocal& i, const LdpParams&) -> std::optional<std::uint32_t> {
         return i.os_if_index;
     },
     "FAILED HJ Ifindex Generic :if %u\n"},
    {52, false, [](const IfLocal&, const LdpParams&) -> std::optional<std::uint32_t> { return 1u; },
     "FAILED HJ set label Merge cap  :if %u\n"},
    {57, true,
     [](const IfLocal&, const LdpParams&) -> std::optional<std::uint32_t> {
         return HJ_ROW_CREATE_AND_WAIT;
     },
     "FAILED:hj generic Lable Range row  :if %u\n"},
    {55, true,
     [](const IfLocal& i, const LdpParams&) -> std::optional<std::uint32_t> {
         return i.os_if_index;
     },
     "FAILED:hj generic Lable Range index  :if %u\n"},
    {57, true,
     [](const IfLocal&, const LdpParams&) -> std::optional<std::uint32_t> { return HJ_ROW_ACTIVE; },
     "FAILED:hj generic Lable Range row  :if %u\n"},
};

void LogEntityStep(std::uint32_t id, std::uint32_t value, const IfLocal& iface) {
    switch (id) {
    case 16:
        LSP_RECORD(kDetail, "Setting label distribution method..%u\n", value);
        break;
    case 17:
        LSP_RECORD(kDetail, "Setting retention mode %u\n", value);
        break;
    case 19:
        LSP_RECORD(kDetail, "Setting Path vector value %u\n", value);
        break;
    case 20:
        LSP_RECORD(kDetail, "Setting hop count value %u\n", value);
        break;
    case 13:
        LSP_RECORD(kDetail, "Setting Hello Timer %u\n", value);
        break;
    case 12:
        LSP_RECORD(kDetail, "Setting keep alive time %u\n", value);
        break;
    case 21:
        LSP_RECORD(kDetail, "Targeted Peer Flag %u\n", value);
        break;
    case 23:
        LSP_RECORD(kDetail, "peer ip %x \n", value);
        break;
    case 29:
        LSP_RECORD(kDetail,
                   (iface.options & MPLS_RSVP_PHP_ENABLE) ? "PHP ENABLE\n" : "PHP DISABLE\n");
        break;
    default:
        break;
    }
}

int SetValue(std::uint32_t id, const std::uint32_t* key, std::uint32_t keyLen,
             std::uint32_t value) {
    return hjlms_set_object(hj_instance_get(), id, key, keyLen, &value, 4);
}

void EntityKey(const IfLocal& iface, std::uint32_t entityIndex, std::uint32_t key[9]) {
    std::uint8_t addr[4];
    ip_ulong_to_uchar(iface.local_addr, addr);
    for (int i = 0; i < 4; ++i)
        key[i] = addr[i];
    key[4] = (iface.os_if_index >> 8) & 0xFFu;
    key[5] = iface.os_if_index & 0xFFu;
    key[6] = entityIndex;
    key[7] = iface.min_label;
    key[8] = iface.max_label;
}

void _translate_ero(const std::uint8_t* obj, std::vector<hj_er_hop_t>& hops) {
    std::uint16_t type;
    std::memcpy(&type, obj + 2, 2);
    if (hops.size() >= kMaxEroHops) {
        LSP_RECORD(kFailure, "ero count is more than max: %u\n",
                   static_cast<unsigned>(kMaxEroHops));
        return;
    }
    if (type != 1) {
        LSP_RECORD(kFailure, "er hop type: %u is not supported\n", type);
        return;
    }
    LSP_RECORD(kDetail, "hop_ip %u.%u.%u.%u\n", obj[8], obj[9], obj[10], obj[11]);
    hops.push_back({HJ_ER_IPV4_SUBOBJ, static_cast<std::uint8_t>(obj[4] != 0),
                    ip_uchar_to_ulong(obj + 8), obj[12], obj[13]});
}

// The hop list of a request, rebuilt from its bound objects. Each call has its own list, so the
// establish threads of several ports never share one.
int _translate_req_objects(const LspReq& req, const PortLocal& p, std::vector<hj_er_hop_t>& hops) {
    hops.clear();
    for (const ObjRef& ref : req.objects) {
        LSP_RECORD(kDetail, "type :%d   %u\n", ref.kind, ref.index);
        if (ref.kind >= kObjectKinds) {
            LSP_RECORD(kFailure, "FAILED: ldp sender does not support object type: %u\n", ref.kind);
            continue;
        }
        const std::uint8_t* obj = BoundObject(p, ref);
        if (!obj)
            continue;
        if (ref.kind == kObjExplicitRoute)
            _translate_ero(obj, hops);
        else
            LSP_RECORD(kFailure, "FAILED: ldp sender does not support object type: %u\n", ref.kind);
    }
    return 1;
}

int ldp_entity_config(IfLocal* iface, const std::uint32_t* key, std::uint32_t key_len) {
    LSP_TRACE();
    const LdpParams params = ParamsOf(*iface);
    for (const EntityStep& step : kEntitySteps) {
        std::optional<std::uint32_t> value = step.value(*iface, params);
        if (!value)
            continue;
        LogEntityStep(step.id, *value, *iface);
        if (SetValue(step.id, key, step.rangeKey ? 9 : key_len, *value) != HJLMS_OK) {
            LSP_RECORD(kFailure, step.failure, iface->os_if_index);
            return -1;
        }
    }
    if (hjlms_add_ipaddr(hj_instance_get(), iface->local_addr, iface->os_if_index) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED:hj add_ip_addr  :if %u\n", iface->os_if_index);
        return -1;
    }
    return 1;
}

} // namespace

const LdpEntityStatus* LdpStatus(const IfLocal& iface) {
    return iface.protocol == kProtoLdp ? static_cast<const LdpEntityStatus*>(iface.proto) : nullptr;
}

int ldp_if_config(IfLocal* iface, const std::uint8_t*) {
    LSP_TRACE();
    auto* status = new (std::nothrow) LdpEntityStatus{};
    if (!status) {
        LSP_RECORD(kDetail, "mem error for ldp_entity_status_t\n");
        return -1;
    }
    iface->proto = status; // released with the interface
    if (SetValue(4, nullptr, 0, 1) != HJLMS_OK) {
        LSP_RECORD(kFailure, "hj LDP Seesion init FAILED!\n");
        return -1;
    }
    const std::uint32_t zero = 0;
    if (hjlms_get_object(hj_instance_get(), 496, &zero, 0, &status->entity_index, 4) != HJLMS_OK) {
        LSP_RECORD(kFailure, "HJ LDP ID QUERY FAILED!\n");
        return -1;
    }
    std::uint32_t key[9];
    EntityKey(*iface, status->entity_index, key);
    if (SetValue(27, key, 7, HJ_ROW_CREATE_AND_WAIT) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED: hj set ldp row wait status for if: %u\n", iface->os_if_index);
        return -1;
    }
    if (ldp_entity_config(iface, key, 7) != 1) {
        LSP_RECORD(kFailure, "FAILED: hj entity configif: %u\n", iface->os_if_index);
        return -1;
    }
    if (SetValue(27, key, 7, HJ_ROW_ACTIVE) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED: hj set ldp row active  for if: %u\n", iface->os_if_index);
        return -1;
    }
    LSP_RECORD(kDetail, "ldp enable \n");
    return 1;
}

int ldp_if_destory(IfLocal* iface) {
    LSP_TRACE();
    auto* status = static_cast<LdpEntityStatus*>(iface->proto);
    if (!status)
        return 1;
    std::uint32_t key[9];
    EntityKey(*iface, status->entity_index, key);
    iface->proto = nullptr;
    delete status;
    LSP_RECORD(kDetail, "MAX MIN LABLE %u, %u\n", iface->max_label, iface->min_label);
    if (SetValue(27, key, 7, HJ_ROW_NOT_IN_SERVICE) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED: ldp row  status not in service if: %u\n", iface->os_if_index);
        return -1;
    }
    if (SetValue(27, key, 7, HJ_ROW_DESTROY) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED: ldp row destroy for if: %u\n", iface->os_if_index);
        return -1;
    }
    return 1;
}

int ldp_lsp_req_establish(LspReq* req, IfLocal* iface) {
    LSP_TRACE();
    const PortLocal* p = FindPort(iface->port);
    if (!p)
        return -1;
    hjldp_req_t r{};
    r.instance = hj_instance_get();
    std::vector<hj_er_hop_t> hops;
    const std::uint32_t egress = ip_uchar_to_ulong(req->session.egress);
    if (ParamsOf(*iface).flags & 1u) {
        if (req->session.flags & kReqFlagCrLdp) {
            LSP_RECORD(kDetail, "Lsp type CRLDP;tunnel id %u ext_tunnel id %u\n",
                       req->session.tunnel_id, req->session.ext_tunnel_id);
            r.constraint_based = 1;
            r.tunnel_id = req->session.tunnel_id;
            r.ext_tunnel_id = req->session.ext_tunnel_id;
            r.cr_setting1 = 1;
            r.cr_setting2 = 4;
            r.cr_setting3 = 4;
            r.cr_setting4 = 1;
        } else {
            LSP_RECORD(kDetail, "Lsp type LDP;tunnel id %u \n", req->session.tunnel_id);
            r.lsp_id = req->session.tunnel_id;
        }
        // The request enters the tracker once, under the key the label callback will use:
        // plain LDP paths are reported with tunnel id 0 and extended tunnel id 0.
        if (req->tracker_entry)
            remove_req_obj(iface->req_tracker, req);
        if (!(req->session.flags & kReqFlagCrLdp)) {
            req->session.tunnel_id = 0;
            req->session.ext_tunnel_id = 0;
        }
        if (add_req_obj(iface->req_tracker, req) != 1) {
            LSP_RECORD(kFailure, "FAILED: add ldp lsp to label tracker for if: %u\n",
                       iface->os_if_index);
            return -1;
        }
        _translate_req_objects(*req, *p, hops);
        if (r.constraint_based) {
            LSP_RECORD(kDetail, "num of er %u\n", static_cast<unsigned>(hops.size()));
            if (!hops.empty())
                LSP_RECORD(kDetail, "first er ip %x\n", hops[0].addr);
        }
        r.hop_count = r.constraint_based ? static_cast<std::uint32_t>(hops.size()) : 0;
        r.hops = r.constraint_based && !hops.empty() ? hops.data() : nullptr;
        r.egress = egress;
        r.if_index = iface->os_if_index;
        LSP_RECORD(kDetail, "Sending LDP_DOD Lsp\n");
        if (hjldp_session_open(&r) != HJLMS_OK) {
            LSP_RECORD(kFailure, "FAILED:ldp session open dod..\n");
            return -1;
        }
        req->state = MPLS_LSP_SIGNALING;
        return 1;
    }
    r.fec_addr = egress;
    if (req->session.flags & kReqFlagPrefix) {
        r.prefix_given = 1;
        r.prefix_len = static_cast<std::uint8_t>(req->session.kept2);
    }
    r.one = 1;
    LSP_RECORD(kDetail, "Sending LDP DU Lsp\n");
    if (hjldp_du_new_fec(&r) != HJLMS_OK) {
        LSP_RECORD(kFailure, "FAILED:HJ ldp du new fec..\n");
        return -1;
    }
    return 1;
}

} // namespace lspagent
