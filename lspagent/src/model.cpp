// Ports, interfaces, path records and handles.
#include "model.h"

#include "protocols.h"
#include "record.h"
#include "workers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

namespace lspagent {
namespace {

constexpr const char* kUnit = "mpls_if";

IfLocal* IfAt(PortLocal& p, std::uint32_t idx) {
    return idx < kMaxIf ? p.if_list[idx].get() : nullptr;
}

std::uint32_t AssignToken(LspReq* req) {
    Card& card = TheCard();
    do {
        req->user_token = card.next_token++;
    } while (req->user_token == 0 || card.by_token.count(req->user_token));
    card.by_token[req->user_token] = req;
    return req->user_token;
}

// Frees every path of an interface, then the interface itself (its protocol part included).
void DestroyInterfaceRecord(std::unique_ptr<IfLocal> iface) {
    for (std::uint32_t slot = 0; slot < iface->lsp_list.size(); ++slot)
        if (iface->lsp_list[slot])
            RemoveReq(*iface, slot);
    for (std::uint32_t slot = 0; slot < iface->lsp_dis_list.size(); ++slot)
        if (iface->lsp_dis_list[slot])
            RemoveDis(*iface, slot);
    term_lsp_tracker(iface->req_tracker);
    term_lsp_tracker(iface->dis_tracker);
    iface->req_tracker = iface->dis_tracker = nullptr;
    if (iface->ops)
        iface->ops->destroy(iface.get());
}

std::unique_ptr<IfLocal> create_interface(std::uint32_t protocol) {
    auto iface = std::unique_ptr<IfLocal>(new (std::nothrow) IfLocal);
    if (!iface)
        return nullptr;
    iface->protocol = protocol;
    iface->ops = IfOpsFor(protocol);
    if (!iface->ops) {
        LSP_RECORD(kFailure, "FAILED:  protocol type: %u does not supportted yet\n", protocol);
        return nullptr;
    }
    if (iface->ops->create(iface.get()) != 1) {
        LSP_RECORD(kFailure, "FAILED:  can not create interface protocol specific\n");
        return nullptr;
    }
    return iface;
}

std::uint32_t U32At(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint16_t U16At(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Fills a new interface from the converted configuration record (steps 4 to 9); false when a
// step fails, after recording it.
bool SetUpInterface(IfLocal& iface, const std::uint8_t* rec, const PortLocal& p) {
    iface.options = U32At(rec + 4);
    iface.refresh = U32At(rec + 32) / 1000 * 100;
    if (U16At(rec + 8) > 16)
        iface.min_label = U16At(rec + 8);
    if (U16At(rec + 10) > 16)
        iface.max_label = U16At(rec + 10);
    iface.local_addr = ip_uchar_to_ulong(rec + 12);
    iface.peer_addr = ip_uchar_to_ulong(rec + 16);
    iface.mask = ip_uchar_to_ulong(rec + 20);
    iface.os_if_index = p.os_if_index;
    iface.port = p.port;
    std::memcpy(iface.config, rec, kIfConfigSize);
    if (iface.os_if_index == 0) {
        LSP_RECORD(kFailure, "FAILED, cannot create if index for port: %u\n", p.port);
        return false;
    }
    std::uint8_t addr[4], mask[4], bcast[4];
    std::memcpy(addr, rec + 12, 4);
    std::memcpy(mask, rec + 20, 4);
    for (int i = 0; i < 4; ++i)
        bcast[i] = static_cast<std::uint8_t>((addr[i] & mask[i]) | ~mask[i]);
    char name[40];
    std::snprintf(name, sizeof name, "%s%u", TheCard().data.intf_prefix, p.port);
    if (card_config_intf(name, addr, bcast, mask) != 0) {
        LSP_RECORD(kFailure, "FAILED, cannot create ip alias for port: %u\n", p.port);
        return false;
    }
    std::uint32_t maxReq = U32At(rec + 24), maxDis = U32At(rec + 28);
    if (maxReq > kMaxLspSlots || maxDis > kMaxLspSlots)
        LSP_RECORD(kFailure, "WARNING: path slots capped at %u for port: %u\n", kMaxLspSlots,
                   p.port);
    iface.max_req = std::min(maxReq, kMaxLspSlots);
    iface.max_dis = std::min(maxDis, kMaxLspSlots);
    try {
        iface.lsp_list.resize(iface.max_req);
    } catch (const std::bad_alloc&) {
        LSP_RECORD(kFailure, "cannot alloc lsp_list\n");
        LSP_RECORD(kFailure, "FAILED, cannot alloc req lsps for port: %u\n", p.port);
        return false;
    }
    try {
        iface.lsp_dis_list.resize(iface.max_dis);
    } catch (const std::bad_alloc&) {
        LSP_RECORD(kFailure, "cannot alloc lsp_dis_list\n");
        LSP_RECORD(kFailure, "FAILED, cannot alloc dis lsps for port: %u\n", p.port);
        return false;
    }
    if (iface.ops->config(&iface, rec) != 1) {
        LSP_RECORD(kFailure, "FAILED, config interface protocol specific for port: %u\n", p.port);
        return false;
    }
    iface.req_tracker = init_lsp_tracker(iface.max_req / 2 + 1);
    if (iface.max_dis)
        iface.dis_tracker = init_lsp_tracker(iface.max_dis / 2 + 1);
    if (!iface.req_tracker || (iface.max_dis && !iface.dis_tracker)) {
        LSP_RECORD(kFailure, "FAILED, init lsp tracker for port: %u\n", p.port);
        return false;
    }
    return true;
}

// The slot for a new path: the next unused one, else the lowest empty one.
template <typename List>
bool ChooseSlot(List& list, std::uint32_t max, std::uint32_t& next, std::uint32_t& slot) {
    if (next < max) {
        slot = next++;
        return true;
    }
    for (slot = 0; slot < max; ++slot)
        if (!list[slot])
            return true;
    return false;
}

} // namespace

Card& TheCard() {
    static Card card;
    return card;
}

PortLocal* FindPort(std::uint32_t port) {
    Card& card = TheCard();
    return port < card.ports.size() ? card.ports[port].get() : nullptr;
}

int CreatePortRecords(const card_data_t& data) {
    CardLock lock(TheCard().lock);
    Card& card = TheCard();
    for (std::uint32_t port = 0; port < data.port_cnt; ++port) {
        auto p = std::unique_ptr<PortLocal>(new (std::nothrow) PortLocal);
        if (!p) {
            LSP_RECORD(kFailure, "FAILED: cannot alloc mem for _port_local_list\n");
            return -1;
        }
        p->port = port;
        char name[40];
        std::snprintf(name, sizeof name, "%s%u", data.intf_prefix, port);
        if (card_query_intf_index(name, &p->os_if_index) != 0) {
            LSP_RECORD(kFailure, "FAILED: cannot query interface index\n");
            return -1;
        }
        if (p->os_if_index > 0xFFFF)
            LSP_RECORD(kFailure, "WARNING: true if index is too large\n");
        card.ports.push_back(std::move(p));
    }
    return 1;
}

void RemovePortRecords() {
    CardLock lock(TheCard().lock);
    Card& card = TheCard();
    for (auto& p : card.ports) {
        for (auto& iface : p->if_list)
            if (iface)
                DestroyInterfaceRecord(std::move(iface));
        p->if_count = 0;
        destroy_all_object_pools(*p);
    }
    card.ports.clear();
    card.by_token.clear();
}

int mpls_if_config(const std::uint8_t* record, std::uint32_t* handle_out, std::uint32_t port) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    if (!p)
        return -1;
    if (p->if_count > 0) {
        LSP_RECORD(kFailure, "FAILED!, only one interface per port is allowed\n");
        return -1;
    }
    if (U32At(record + 24) == 0) {
        LSP_RECORD(kFailure, "FAILED: max lsp req cnt cannot be zero for port: %u\n", port);
        return -1;
    }
    auto iface = create_interface(U32At(record));
    if (!iface) {
        LSP_RECORD(kFailure, "FAILED, cannot alloc if_local_t for port: %u\n", port);
        return -1;
    }
    if (!SetUpInterface(*iface, record, *p)) {
        DestroyInterfaceRecord(std::move(iface));
        return -1;
    }
    p->if_list[0] = std::move(iface);
    ++p->if_count;
    *handle_out = 0;
    return 1;
}

int mpls_if_destroy(std::uint32_t if_handle, std::uint32_t rate, std::uint32_t flags,
                    std::uint32_t port) {
    std::uint32_t maxReq = 0;
    {
        CardLock lock(TheCard().lock);
        PortLocal* p = FindPort(port);
        IfLocal* iface = p ? IfAt(*p, if_handle) : nullptr;
        if (!iface) {
            LSP_RECORD(kTeardown, "FAILED, invalid if handle: %u for port: %u\n", if_handle, port);
            return -1;
        }
        LSP_RECORD(kTeardown, "value teardown flag %u\n", flags);
        maxReq = iface->max_req;
    }
    if (flags & 1u) {
        if (rate == 0)
            LSP_RECORD(kTeardown, "WARNING: invalid packet rate (zero) for port: %u\n", port);
        std::uint32_t pause = (rate >= 1 && rate < 500) ? 1000000u / rate : 0;
        for (std::uint32_t slot = 0; slot < maxReq; ++slot) {
            {
                CardLock lock(TheCard().lock);
                PortLocal* p = FindPort(port);
                IfLocal* iface = p ? IfAt(*p, if_handle) : nullptr;
                if (!iface || slot >= iface->lsp_list.size())
                    break;
                LspReq* req = iface->lsp_list[slot].get();
                if (!req)
                    continue;
                req->ops->teardown(req, iface);
            }
            if (pause)
                Pause(pause);
        }
    }
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    if (!p || !IfAt(*p, if_handle))
        return -1;
    DestroyInterfaceRecord(std::move(p->if_list[if_handle]));
    --p->if_count;
    return 1;
}

int mpls_if_query_counters(std::uint32_t if_handle, std::uint32_t* counters, std::uint32_t port) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    IfLocal* iface = p ? IfAt(*p, if_handle) : nullptr;
    if (!iface) {
        LSP_RECORD(kFailure, "FAILED: invalid if handle: %u, for port: %u\n", if_handle, port);
        return -1;
    }
    if (iface->ops->query_counters(iface, counters) != 1) {
        LSP_RECORD(kFailure, "FAILED: query counter for if handle: %u, for port: %u\n", if_handle,
                   port);
        return -1;
    }
    counters[0] = 1;
    return 1;
}

std::unique_ptr<LspReq> create_lsp_req(std::uint32_t protocol, IfLocal* iface) {
    auto req = std::unique_ptr<LspReq>(new (std::nothrow) LspReq);
    if (!req) {
        LSP_RECORD(kFailure, "FAILED:  cannot create lsp req common\n");
        return nullptr;
    }
    req->protocol = static_cast<std::uint16_t>(protocol);
    req->ops = ReqOpsFor(protocol);
    if (!req->ops) {
        LSP_RECORD(kFailure, "FAILED: protocol type: %u does not supportted yet\n", protocol);
        return nullptr;
    }
    LSP_RECORD(kDetail, "CONTROL CHECK\n");
    if (req->ops->create(req.get(), iface) != 1) {
        LSP_RECORD(kFailure, "FAILED: can not create req lsp protocol specifics\n");
        return nullptr;
    }
    AssignToken(req.get());
    return req;
}

std::unique_ptr<LspDis> create_lsp_dis(std::uint32_t protocol, IfLocal* iface) {
    auto dis = std::unique_ptr<LspDis>(new (std::nothrow) LspDis);
    if (!dis) {
        LSP_RECORD(kFailure, "FAILED:  cannot create lsp dis common\n");
        return nullptr;
    }
    dis->protocol = static_cast<std::uint16_t>(protocol);
    dis->ops = DisOpsFor(protocol);
    if (!dis->ops) {
        LSP_RECORD(kFailure, "FAILED: protocol type: %u does not supportted yet\n", protocol);
        return nullptr;
    }
    if (dis->ops->create(dis.get(), iface) != 1) {
        LSP_RECORD(kFailure, "FAILED: can not create dis lsp protocol specifics\n");
        return nullptr;
    }
    return dis;
}

namespace {

// A new path of the source's protocol with copies of its lists, state and session key; the
// label and the handle start afresh.
template <typename Record> std::unique_ptr<Record> ClonePath(Record& source, IfLocal* iface) {
    constexpr bool kReq = std::is_same_v<Record, LspReq>;
    std::unique_ptr<Record> made;
    if constexpr (kReq)
        made = create_lsp_req(source.protocol, iface);
    else
        made = create_lsp_dis(source.protocol, iface);
    if (!made)
        return nullptr;
    made->objects = source.objects;
    if constexpr (kReq)
        made->streams = source.streams;
    made->state = source.state;
    made->session = source.session;
    if (made->ops->clone(made.get(), &source) == 1)
        return made;
    if constexpr (kReq)
        FreeReq(*iface, std::move(made));
    else
        FreeDis(*iface, std::move(made));
    return nullptr;
}

} // namespace

std::unique_ptr<LspReq> CloneReq(LspReq& source, IfLocal* iface) {
    return ClonePath(source, iface);
}
std::unique_ptr<LspDis> CloneDis(LspDis& source, IfLocal* iface) {
    return ClonePath(source, iface);
}

void FreeReq(IfLocal& iface, std::unique_ptr<LspReq> req) {
    if (!req)
        return;
    req->ops->destroy(req.get(), &iface);
    TheCard().by_token.erase(req->user_token);
}

void FreeDis(IfLocal& iface, std::unique_ptr<LspDis> dis) {
    if (dis)
        dis->ops->destroy(dis.get(), &iface);
}

void RemoveReq(IfLocal& iface, std::uint32_t slot) {
    auto req = std::move(iface.lsp_list[slot]);
    if (!req)
        return;
    if (req->tracker_entry)
        remove_req_obj(iface.req_tracker, req.get());
    FreeReq(iface, std::move(req));
    --iface.req_cnt;
}

void RemoveDis(IfLocal& iface, std::uint32_t slot) {
    auto dis = std::move(iface.lsp_dis_list[slot]);
    if (!dis)
        return;
    if (dis->tracker_entry)
        remove_dis_obj(iface.dis_tracker, dis.get());
    FreeDis(iface, std::move(dis));
    --iface.dis_cnt;
}

namespace {

// The interface a creation record names, or none after recording why.
IfLocal* IfForNewPath(PortLocal& p, std::uint32_t ifHandle, std::uint32_t port) {
    if (ifHandle >= kMaxIf) {
        LSP_RECORD(kFailure, "invalid if handle: %u for port: %u\n", ifHandle, port);
        return nullptr;
    }
    IfLocal* iface = IfAt(p, ifHandle);
    if (!iface)
        LSP_RECORD(kFailure, "interface handle: %u for port: %u has not initialized yet\n",
                   ifHandle, port);
    return iface;
}

// Creates one request; the handle, or kNoHandle after recording why not.
std::uint32_t CreateOneReq(PortLocal& p, const SessionKey& rec, std::uint32_t port) {
    IfLocal* iface = IfForNewPath(p, rec.if_handle, port);
    if (!iface)
        return kNoHandle;
    if (iface->req_cnt >= iface->max_req) {
        LSP_RECORD(kFailure, "lsp req pool of interface: %u for port: %u is full\n", rec.if_handle,
                   port);
        return kNoHandle;
    }
    SessionKey key = rec;
    key.ext_tunnel_id = iface->local_addr;
    std::memset(key.tail, 0, sizeof key.tail);
    std::uint32_t slot = 0;
    std::unique_ptr<LspReq> req;
    if (ip_uchar_to_ulong(key.egress) == iface->local_addr) {
        LSP_RECORD(kFailure, "FAILED: req lsp egress ip is same as interface ip\n");
    } else if (!ChooseSlot(iface->lsp_list, iface->max_req, iface->next_req, slot)) {
        LSP_RECORD(kFailure, "FAILED: req cnt is more than max req count\n");
    } else if (!(req = create_lsp_req(iface->protocol, iface))) {
        LSP_RECORD(kFailure, "FAILED: can not create req for if: %u\n", rec.if_handle);
    } else {
        req->handle = MakeHandle(rec.if_handle, false, slot);
        req->state = MPLS_LSP_INITIALIZED;
        req->session = key;
        if (add_req_obj(iface->req_tracker, req.get()) == 1) {
            iface->lsp_list[slot] = std::move(req);
            ++iface->req_cnt;
            return MakeHandle(rec.if_handle, false, slot);
        }
        LSP_RECORD(kFailure, "FAILED: can not add label to hash table for if: %u\n", rec.if_handle);
        FreeReq(*iface, std::move(req));
    }
    LSP_RECORD(kFailure, "FAILED: can not create rsvp path lsp for if: %u, port: %u\n",
               rec.if_handle, port);
    return kNoHandle;
}

std::uint32_t CreateOneDis(PortLocal& p, const DisKey& rec, std::uint32_t port) {
    IfLocal* iface = IfForNewPath(p, rec.if_handle, port);
    if (!iface)
        return kNoHandle;
    if (iface->dis_cnt >= iface->max_dis) {
        LSP_RECORD(kFailure, "lsp dis pool of interface: %u for port: %u is full\n", rec.if_handle,
                   port);
        return kNoHandle;
    }
    std::uint32_t slot = 0;
    std::unique_ptr<LspDis> dis;
    if (!ChooseSlot(iface->lsp_dis_list, iface->max_dis, iface->next_dis, slot)) {
        LSP_RECORD(kFailure, "dis cnt is more than max req count for if: %u\n", rec.if_handle);
    } else if (!(dis = create_lsp_dis(iface->protocol, iface))) {
        LSP_RECORD(kFailure, "can not create dis if: %u\n", rec.if_handle);
    } else {
        dis->handle = MakeHandle(rec.if_handle, true, slot);
        dis->state = MPLS_LSP_INITIALIZED;
        dis->session = rec;
        if (add_dis_obj(iface->dis_tracker, dis.get()) == 1) {
            iface->lsp_dis_list[slot] = std::move(dis);
            ++iface->dis_cnt;
            return MakeHandle(rec.if_handle, true, slot);
        }
        LSP_RECORD(kFailure, "can not add dis obj to hash table for if: %u\n", rec.if_handle);
        FreeDis(*iface, std::move(dis));
    }
    LSP_RECORD(kFailure, "FAILED: can not create dis lsp for if: %u, port: %u\n", rec.if_handle,
               port);
    return kNoHandle;
}

} // namespace

int mpls_lsp_req_create(const SessionKey* records, std::uint32_t count, std::uint32_t* handles,
                        std::uint32_t port) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    if (!p)
        return -1;
    for (std::uint32_t i = 0; i < count; ++i)
        handles[i] = CreateOneReq(*p, records[i], port);
    return 1;
}

int mpls_lsp_dis_create(const DisKey* records, std::uint32_t count, std::uint32_t* handles,
                        std::uint32_t port) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    if (!p)
        return -1;
    for (std::uint32_t i = 0; i < count; ++i)
        handles[i] = CreateOneDis(*p, records[i], port);
    return 1;
}

IfLocal* IfOfHandle(PortLocal& p, std::uint32_t handle) {
    std::uint32_t idx = HandleIfIdx(handle);
    if (idx >= kMaxIf) {
        LSP_RECORD(kFailure, "FAILED: invalid if index: %u for port: %u\n", idx, p.port);
        return nullptr;
    }
    if (!p.if_list[idx]) {
        LSP_RECORD(kFailure, "FAILED: interface: %u for port: %u has not been initialized yet\n",
                   idx, p.port);
        return nullptr;
    }
    return p.if_list[idx].get();
}

namespace {

template <bool Dis> auto& PathList(IfLocal& iface) {
    if constexpr (Dis)
        return iface.lsp_dis_list;
    else
        return iface.lsp_list;
}

// The request (Dis false) or disposition (Dis true) a handle names, or none after recording why.
template <bool Dis> auto* PathOfHandle(PortLocal& p, std::uint32_t handle) {
    using Record = std::conditional_t<Dis, LspDis, LspReq>;
    if (HandleIsDis(handle) != Dis) {
        LSP_RECORD(kFailure, "FAILED: invalid handle (dis handle): %u for port: %u\n", handle,
                   p.port);
        return static_cast<Record*>(nullptr);
    }
    IfLocal* iface = IfAt(p, HandleIfIdx(handle));
    if (!iface) {
        LSP_RECORD(kFailure, "FAILED: invalid handle (invalid if): %u for port: %u\n", handle,
                   p.port);
        return static_cast<Record*>(nullptr);
    }
    if (HandleLspIdx(handle) >= (Dis ? iface->max_dis : iface->max_req)) {
        LSP_RECORD(kFailure, "FAILED: invalid handle(wrong lsp idx): %u for port: %u\n", handle,
                   p.port);
        return static_cast<Record*>(nullptr);
    }
    Record* rec = PathList<Dis>(*iface)[HandleLspIdx(handle)].get();
    if (!rec)
        LSP_RECORD(kFailure, "FAILED: invalid handle(lsp is not initialized): %u for port: %u\n",
                   handle, p.port);
    return rec;
}

} // namespace

LspReq* ReqOfHandle(PortLocal& p, std::uint32_t handle) { return PathOfHandle<false>(p, handle); }
LspDis* DisOfHandle(PortLocal& p, std::uint32_t handle) { return PathOfHandle<true>(p, handle); }

IfLocal* IfOfOsIndex(std::uint32_t os_if_index) {
    for (auto& p : TheCard().ports) {
        if (p->os_if_index != os_if_index)
            continue;
        for (auto& iface : p->if_list)
            if (iface)
                return iface.get();
        LSP_RECORD(kFailure, "FAILED!, invalid if object\n");
        return nullptr;
    }
    LSP_RECORD(kFailure, "FAILED!, can not find physical port, invalid if index\n");
    return nullptr;
}

IfLocal* IfOfLocalAddress(std::uint32_t addr) {
    for (auto& p : TheCard().ports)
        for (auto& iface : p->if_list)
            if (iface && iface->local_addr == addr)
                return iface.get();
    return nullptr;
}

LspReq* ReqOfToken(std::uint32_t token) {
    auto& map = TheCard().by_token;
    auto it = map.find(token);
    return it == map.end() ? nullptr : it->second;
}

} // namespace lspagent
