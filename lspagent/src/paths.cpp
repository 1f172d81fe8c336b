// Path establishment, teardown, cloning, binding and queries.
#include "paths.h"

#include "protocols.h"
#include "record.h"
#include "workers.h"

#include <cstring>

namespace lspagent {
namespace {

constexpr const char* kUnit = "mpls_lsp";

enum class Step { Next, Started, Failed, EndOfInterface };

// Only a request that was never started or that went down is signalled: an established one keeps
// the label the host has written into its streams, and a signalling one is already under way.
bool AwaitsEstablishment(const LspReq& req) {
    return req.state == MPLS_LSP_INITIALIZED || req.state == MPLS_LSP_DOWN;
}

// Starts the request in one slot of one interface, under the card lock.
Step EstablishSlot(std::uint32_t port, std::uint32_t ifSlot, std::uint32_t slot) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    IfLocal* iface = p ? p->if_list[ifSlot].get() : nullptr;
    if (!iface || slot >= iface->max_req)
        return Step::EndOfInterface;
    LspReq* req = iface->lsp_list[slot].get();
    if (!req || !AwaitsEstablishment(*req))
        return Step::Next;
    req->state = MPLS_LSP_SIGNALING;
    if (req->ops->establish(req, iface) != 1) {
        LSP_RECORD(kFailure, "FAILED: cannot establish lsp: %u\n", req->handle);
        return Step::Failed;
    }
    return Step::Started;
}

void EstablishThread(std::uint32_t port, std::uint32_t rate) {
    if (rate == 0) {
        LSP_RECORD(kFailure, "FAILED: invalid packet rate (zero) for port: %u\n", port);
        return;
    }
    PortLocal* p;
    {
        CardLock lock(TheCard().lock);
        p = FindPort(port);
    }
    if (!p)
        return;
    // Establish threads of one port run one after another, never over the same requests at once.
    std::lock_guard serial(p->establish_serial);
    const std::uint32_t pause = rate <= 500 ? 1000000u / rate : 0;
    for (std::uint32_t ifSlot = 0; ifSlot < kMaxIf; ++ifSlot) {
        for (std::uint32_t slot = 0;; ++slot) {
            Step step = EstablishSlot(port, ifSlot, slot);
            if (step == Step::EndOfInterface)
                break;
            if (step == Step::Failed || StoppingWorkers())
                return;
            if (step == Step::Started && pause)
                Pause(pause);
        }
    }
}

// Tears down one handle of a teardown list under the card lock; true when it was torn down.
bool TeardownHandle(std::uint32_t port, std::uint32_t handle) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    IfLocal* iface =
        p && HandleIfIdx(handle) < kMaxIf ? p->if_list[HandleIfIdx(handle)].get() : nullptr;
    if (!iface) {
        LSP_RECORD(kTeardown, "WARNING: invalid lsp handle(if idx) for port: %u\n", port);
        return false;
    }
    if (HandleIsDis(handle)) {
        LspDis* dis = DisOfHandle(*p, handle);
        if (dis && dis->ops->teardown(dis, iface) == 1) {
            RemoveDis(*iface, HandleLspIdx(handle));
            return true;
        }
        if (dis)
            LSP_RECORD(kFailure, "cannot destroy lsp dis with handle: %u\n", handle);
        LSP_RECORD(kTeardown, "WARNING: cannot teardown egress lsp for handle: %u of port: %u\n",
                   handle, port);
        return false;
    }
    if (!ReqOfHandle(*p, handle)) {
        LSP_RECORD(kFailure, "lsp with handle: %u  does not exit\n", handle);
    } else if (TeardownReq(*iface, handle)) {
        return true;
    }
    LSP_RECORD(kTeardown, "WARNING: cannot teardown ingress lsp for handle: %u of port: %u\n",
               handle, port);
    return false;
}

void TeardownThread(std::uint32_t port, std::uint32_t rate,
                    const std::vector<std::uint32_t>& handles) {
    if (rate == 0) {
        LSP_RECORD(kTeardown, "FAILED: invalid packet rate (zero) for port: %u\n", port);
        return;
    }
    const std::uint32_t pause = rate > 1000000 ? 0 : 1000000u / rate;
    for (std::uint32_t handle : handles) {
        if (StoppingWorkers())
            return;
        if (TeardownHandle(port, handle) && pause)
            Pause(pause);
    }
}

std::uint16_t RangeU16(const std::uint8_t* range, std::size_t off) {
    std::uint16_t v;
    std::memcpy(&v, range + off, 2);
    return v;
}
std::uint32_t RangeU32(const std::uint8_t* range, std::size_t off) {
    std::uint32_t v;
    std::memcpy(&v, range + off, 4);
    return v;
}
std::uint32_t RangeFieldType(const std::uint8_t* range) { return RangeU32(range, 4); }

// Adds the range's four step bytes to an address byte by byte, without carry.
void StepAddress(std::uint8_t* addr, const std::uint8_t* range) {
    for (int i = 0; i < 4; ++i)
        addr[i] = static_cast<std::uint8_t>(addr[i] + range[12 + i]);
}

void ApplyReqRange(LspReq& clone, const LspReq& source, std::uint8_t* range, bool first,
                   bool forced) {
    switch (RangeFieldType(range)) {
    case 1:
        if (first)
            std::memcpy(clone.session.egress, range + 8, 4);
        else
            StepAddress(clone.session.egress, range);
        break;
    case 2: {
        std::uint16_t step = RangeU16(range, 10);
        if (first) {
            if (forced) {
                std::uint16_t begin = static_cast<std::uint16_t>(source.session.tunnel_id + step);
                std::memcpy(range + 8, &begin, 2); // a later spawn with this range sees it
            }
            clone.session.tunnel_id = RangeU16(range, 8);
            LSP_RECORD(kDetail, "setting nl->req.session.tunnel_id = %u\n",
                       clone.session.tunnel_id);
        } else {
            clone.session.tunnel_id = static_cast<std::uint16_t>(clone.session.tunnel_id + step);
            LSP_RECORD(kDetail, "incrementing nl->req.session.tunnel_id = %u\n",
                       clone.session.tunnel_id);
        }
        break;
    }
    case 3: {
        std::uint32_t step = RangeU32(range, 12);
        if (first) {
            if (forced) {
                std::uint32_t begin = source.session.ext_tunnel_id + step;
                std::memcpy(range + 8, &begin, 4);
            }
            clone.session.ext_tunnel_id = RangeU32(range, 8);
        } else {
            clone.session.ext_tunnel_id += step;
        }
        break;
    }
    default:
        if (first) {
            LSP_RECORD(kDetail, "No ftype found..setting default n");
            clone.ops->set_vfd(&clone, range);
        } else {
            clone.ops->inc_vfd(&clone, range);
        }
    }
}

void ApplyDisRange(LspDis& clone, const std::uint8_t* range, bool first) {
    switch (RangeFieldType(range)) {
    case 1: {
        std::uint8_t addr[4];
        std::memcpy(addr, &clone.session.egress, 4);
        if (first)
            std::memcpy(addr, range + 8, 4);
        else
            StepAddress(addr, range);
        std::memcpy(&clone.session.egress, addr, 4);
        break;
    }
    case 2:
        clone.session.tunnel_id =
            first ? RangeU16(range, 8) : clone.session.tunnel_id + RangeU16(range, 10);
        break;
    case 3: {
        std::uint32_t ext =
            first ? RangeU32(range, 8)
                  : ip_uchar_to_ulong(clone.session.ext_tunnel_id) + RangeU32(range, 12);
        ip_ulong_to_uchar(ext, clone.session.ext_tunnel_id);
        break;
    }
    default:
        if (first)
            clone.ops->set_vfd(&clone, range);
        else
            clone.ops->inc_vfd(&clone, range);
    }
}

template <typename Apply>
void ApplyRanges(PortLocal& p, const SpawnRecord& rec, bool dis, Apply apply) {
    for (std::uint16_t index : rec.ranges) {
        auto* range = const_cast<std::uint8_t*>(LookupObject(p, kObjRange, index));
        if (!range) {
            if (dis)
                LSP_RECORD(kFailure, "invalid range index: %u\n", index);
            continue;
        }
        apply(range);
    }
}

// Clones a request spawn_cnt times; on any failure every clone placed so far is removed again.
bool SpawnReqs(PortLocal& p, IfLocal& iface, const SpawnRecord& rec, HandleRange& reply) {
    if (iface.max_req - std::min(iface.next_req, iface.max_req) < rec.spawn_cnt) {
        LSP_RECORD(kFailure, "FAILED: req lsp pool has not enough chunck mem\n");
        return false;
    }
    LspReq* source = ReqOfHandle(p, rec.lsp_handle);
    if (!source)
        return false;
    std::vector<std::uint32_t> placed;
    LspReq* prev = source;
    for (std::uint32_t k = 0; k < rec.spawn_cnt; ++k) {
        if (k == 0)
            LSP_RECORD(kDetail, "CLONING FIRST LSP \n");
        auto clone = CloneReq(*prev, &iface);
        bool ok = clone != nullptr;
        if (!ok) {
            LSP_RECORD(kFailure, "can not clone req\n");
        } else {
            std::uint32_t slot = iface.next_req + k;
            clone->handle = MakeHandle(HandleIfIdx(source->handle), false, slot);
            clone->state = MPLS_LSP_INITIALIZED;
            ApplyRanges(p, rec, false, [&](std::uint8_t* range) {
                ApplyReqRange(*clone, *source, range, k == 0, rec.forced == 1);
            });
            if (add_req_obj(iface.req_tracker, clone.get()) != 1) {
                LSP_RECORD(kFailure, "can not add label to hash table \n");
                FreeReq(iface, std::move(clone));
                ok = false;
            } else {
                prev = clone.get();
                iface.lsp_list[slot] = std::move(clone);
                ++iface.req_cnt;
                placed.push_back(slot);
            }
        }
        if (!ok) {
            for (std::uint32_t slot : placed)
                RemoveReq(iface, slot);
            return false;
        }
    }
    iface.next_req += rec.spawn_cnt;
    if (!placed.empty())
        reply = {iface.lsp_list[placed.front()]->handle, iface.lsp_list[placed.back()]->handle};
    return true;
}

bool SpawnDiss(PortLocal& p, IfLocal& iface, const SpawnRecord& rec, HandleRange& reply) {
    if (iface.max_dis - std::min(iface.next_dis, iface.max_dis) < rec.spawn_cnt) {
        LSP_RECORD(kFailure, "FAILED: dis lsp pool has not enough chunck mem\n");
        return false;
    }
    LspDis* source = DisOfHandle(p, rec.lsp_handle);
    if (!source) {
        LSP_RECORD(kFailure, "invalid dis handle: %u\n", rec.lsp_handle);
        return false;
    }
    std::vector<std::uint32_t> placed;
    LspDis* prev = source;
    for (std::uint32_t k = 0; k < rec.spawn_cnt; ++k) {
        auto clone = CloneDis(*prev, &iface);
        bool ok = clone != nullptr;
        if (!ok) {
            LSP_RECORD(kFailure, "can not clone dis\n");
        } else {
            std::uint32_t slot = iface.next_dis + k;
            clone->handle = MakeHandle(HandleIfIdx(source->handle), true, slot);
            clone->state = MPLS_LSP_INITIALIZED;
            ApplyRanges(p, rec, true,
                        [&](std::uint8_t* range) { ApplyDisRange(*clone, range, k == 0); });
            if (add_dis_obj(iface.dis_tracker, clone.get()) != 1) {
                LSP_RECORD(kFailure, "can not add dis obj to hash table \n");
                FreeDis(iface, std::move(clone));
                ok = false;
            } else {
                prev = clone.get();
                iface.lsp_dis_list[slot] = std::move(clone);
                ++iface.dis_cnt;
                placed.push_back(slot);
            }
        }
        if (!ok) {
            for (std::uint32_t slot : placed)
                RemoveDis(iface, slot);
            return false;
        }
    }
    iface.next_dis += rec.spawn_cnt;
    if (!placed.empty())
        reply = {iface.lsp_dis_list[placed.front()]->handle,
                 iface.lsp_dis_list[placed.back()]->handle};
    return true;
}

// The not-complete share of one interface; sets anyEstablished when a request has its label.
std::uint32_t IncompleteOf(const IfLocal& iface, bool& anyEstablished) {
    bool ldp = iface.protocol == kProtoLdp;
    if (ldp) {
        const LdpEntityStatus* status = LdpStatus(iface);
        if (!status || status->session_up != 1)
            return 1; // the LDP session is not up yet
    }
    std::uint32_t ldpFlags = 0;
    std::memcpy(&ldpFlags, iface.config + 48, 4);
    std::uint32_t count = 0;
    for (const auto& req : iface.lsp_list) {
        if (!req)
            continue;
        if (req->state == MPLS_LSP_ESTABLISHED) {
            anyEstablished = true;
            continue;
        }
        // Unsolicited LDP requests receive no label of their own: the session being up completes
        // them.
        if (ldp && !(ldpFlags & 1u))
            continue;
        LSP_RECORD(kDetail, "no_established handle %u label %u status %u\n", req->handle,
                   req->label, req->state);
        ++count;
    }
    return count;
}

} // namespace

bool TeardownReq(IfLocal& iface, std::uint32_t handle) {
    LspReq* req = iface.lsp_list[HandleLspIdx(handle)].get();
    if (req->ops->teardown(req, &iface) != 1) {
        LSP_RECORD(kFailure, "cannot teardown lsp from request for if:\n");
        return false;
    }
    LSP_RECORD(kTeardown, "req_cnt before %u", iface.req_cnt);
    RemoveReq(iface, HandleLspIdx(handle));
    return true;
}

int mpls_establish(std::uint32_t rate, std::uint32_t flags, std::uint32_t port) {
    LSP_RECORD(kDetail, "establish flags %u\n", flags);
    EstablishBegin();
    if (!StartWorker([port, rate] {
            EstablishThread(port, rate);
            EstablishEnd();
        })) {
        EstablishEnd();
        LSP_RECORD(kFailure, "cannot create pthread for establish\n");
        return -1;
    }
    return 1;
}

int mpls_complete(std::uint32_t* count, std::uint32_t port) {
    TopLabels labels;
    {
        CardLock lock(TheCard().lock);
        PortLocal* p = FindPort(port);
        if (!p)
            return -1;
        bool anyEstablished = false;
        *count = 0;
        for (const auto& iface : p->if_list)
            if (iface)
                *count += IncompleteOf(*iface, anyEstablished);
        if (*count != 0 || !anyEstablished)
            return 1;
        LSP_RECORD(kDetail, "condition true..calling _set_lable");
        const std::uint32_t limit = std::min(kMaxTopLabels, TheCard().data.stream_limit);
        labels.port = port;
        for (const auto& iface : p->if_list) {
            if (!iface)
                continue;
            for (const auto& req : iface->lsp_list) {
                if (!req)
                    continue;
                for (std::uint16_t stream : req->streams)
                    labels.entries.push_back(std::uint32_t{stream} * 0x100000u +
                                             (req->label & 0xFFFFFu));
            }
        }
        if (labels.entries.size() > limit) {
            LSP_RECORD(kFailure, "label index is overwritten for port: %u\n", port);
            return 1;
        }
    }
    if (!labels.entries.empty())
        set_stream_top_labels(labels);
    return 1;
}

int StartTeardown(std::vector<std::uint32_t> handles, std::uint32_t rate, std::uint32_t port) {
    if (!StartWorker(
            [port, rate, handles = std::move(handles)] { TeardownThread(port, rate, handles); }))
        return -1;
    return 1;
}

int mpls_lsp_spawn(const std::vector<SpawnRecord>& records, std::vector<HandleRange>& replies,
                   std::uint32_t port) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    if (!p)
        return -1;
    replies.assign(records.size(), HandleRange{});
    int result = 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SpawnRecord& rec = records[i];
        IfLocal* iface = HandleIfIdx(rec.lsp_handle) < kMaxIf
                             ? p->if_list[HandleIfIdx(rec.lsp_handle)].get()
                             : nullptr;
        if (!iface) {
            LSP_RECORD(kFailure, "FAILED: invalid lsp handle: %u\n", rec.lsp_handle);
            result = -1;
            continue;
        }
        bool dis = HandleIsDis(rec.lsp_handle);
        if (!(dis ? SpawnDiss(*p, *iface, rec, replies[i])
                  : SpawnReqs(*p, *iface, rec, replies[i]))) {
            if (dis)
                LSP_RECORD(kFailure, "FAILED: cannot clone dis lsp for lsp handle: %x\n",
                           rec.lsp_handle);
            else
                LSP_RECORD(kFailure, "FAILED: cannot clone req lsp for lsp handle: %x\n",
                           rec.lsp_handle);
            result = -1;
        }
    }
    return result;
}

int mpls_lsp_bind_objects(const std::vector<ObjectBinding>& records, std::uint32_t port) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    if (!p)
        return -1;
    int result = 1;
    for (const auto& rec : records) {
        if (HandleIsDis(rec.handle)) {
            LspDis* dis = DisOfHandle(*p, rec.handle);
            if (dis)
                dis->objects = rec.objects;
            else
                result = -1;
        } else {
            LspReq* req = ReqOfHandle(*p, rec.handle);
            if (req)
                req->objects = rec.objects;
            else
                result = -1;
        }
    }
    return result;
}

int mpls_lsp_bind_streams(const std::vector<StreamBinding>& records, std::uint32_t port) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    if (!p)
        return -1;
    for (const auto& rec : records) {
        if (HandleIsDis(rec.handle)) {
            LSP_RECORD(kFailure, "WARNING: streams cannot bind to dis lsp handle: %u\n",
                       rec.handle);
            continue;
        }
        LspReq* req = ReqOfHandle(*p, rec.handle);
        if (!req)
            return -1;
        for (std::uint16_t stream : rec.streams) {
            if (stream > kMaxStreamIndex) {
                LSP_RECORD(kFailure, "FAILED: stream index %u is out of range for lsp handle: %u\n",
                           stream, rec.handle);
                return -1;
            }
        }
        req->streams = rec.streams;
    }
    return 1;
}

int mpls_lsp_query(const std::vector<std::uint32_t>& handles, std::vector<QueryEntry>& entries,
                   std::uint32_t port) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    entries.clear();
    for (std::uint32_t handle : handles) {
        QueryEntry entry{handle, kNoHandle, MPLS_LSP_NOT_INITIALIZED};
        if (HandleIsDis(handle)) {
            LSP_RECORD(kFailure, "WARNING: query of dis lsp handle: %u\n", handle);
        } else if (LspReq* req = p ? ReqOfHandle(*p, handle) : nullptr) {
            entry.label = req->label;
            entry.state = static_cast<std::uint8_t>(req->state);
        }
        entries.push_back(entry);
    }
    return 1;
}

std::int64_t mpls_lsp_count(std::uint32_t if_handle, std::uint32_t port) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    IfLocal* iface = p && if_handle < kMaxIf ? p->if_list[if_handle].get() : nullptr;
    return iface ? std::int64_t{iface->req_cnt} : -1;
}

int mpls_get_labels(std::uint32_t if_handle, std::uint32_t max, std::vector<std::uint32_t>& pairs,
                    std::uint32_t port) {
    CardLock lock(TheCard().lock);
    PortLocal* p = FindPort(port);
    IfLocal* iface = p && if_handle < kMaxIf ? p->if_list[if_handle].get() : nullptr;
    if (!iface) {
        LSP_RECORD(kFailure, "FAILED: invalid if handle: %u\n", if_handle);
        return -1;
    }
    pairs.clear();
    for (const auto& req : iface->lsp_list) {
        if (pairs.size() / 2 >= max)
            break;
        if (!req)
            continue;
        pairs.push_back(req->handle);
        pairs.push_back(req->label);
    }
    return 1;
}

} // namespace lspagent
