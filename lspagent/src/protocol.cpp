// Host message protocol: size checks, byte order, dispatch to the model and the answers.
#include "protocol.h"

#include "model.h"
#include "paths.h"
#include "record.h"
#include "workers.h"

#include "cardsvc/wire.h"

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace lspagent {
namespace {

constexpr const char* kUnit = "mpls_msg";
constexpr std::uint32_t kMaxRecords = 512;

using cardsvc::wire::GetU16;
using cardsvc::wire::GetU32;
using cardsvc::wire::PutU32;
using Bytes = std::vector<std::uint8_t>;

std::atomic<bool> labelQuerySeen{false};

struct Msg {
    ipc_env_t* env;
    ipc_reply_t* reply;
    std::uint32_t port;
    bool Continuation() const { return env->test_flag == FRAGS_DATA_FLAG; }
    std::uint32_t Len() const { return env->hdr->len; }
    const std::uint8_t* Data() const { return env->data; }
};

bool ShortPayload(const Msg& m, std::uint32_t need) {
    if (m.Len() >= need)
        return false;
    LSP_RECORD(kFailure, "FAILED: packet length: %u is too short\n", m.Len());
    return true;
}

void SwapWidths(std::uint8_t* rec, std::size_t len, std::initializer_list<std::uint16_t> widths) {
    std::uint16_t desc[16] = {static_cast<std::uint16_t>(widths.size())};
    std::size_t i = 1;
    for (auto w : widths)
        desc[i++] = w;
    swap_data(rec, static_cast<std::uint32_t>(len), desc);
}

std::uint32_t HostU32(const std::uint8_t* p) { return GetU32(p); }

void AnswerOne(const Msg& m, std::initializer_list<std::uint32_t> words) {
    std::uint32_t n = 0;
    for (std::uint32_t w : words) {
        PutU32(m.reply->data + n, w);
        n += 4;
    }
    m.reply->hdr->len = n;
    m.reply->hdr->total_len += n;
    lib_debug_hexdump(kReplyOut, "msg out:", m.reply->data, n);
}

// Assembles a multi-segment request: 1 more to come, 2 complete (in `out`), -1 failure.
int LoadInput(const Msg& m, Bytes& out) {
    int r = load_multi_seg_input(m.env, m.port);
    if (r < 0)
        return -1;
    if (r == 1)
        return 1;
    const std::uint8_t* buf = get_multi_seg_input_data_buffer(m.port);
    std::uint32_t len = get_multi_seg_input_data_length(m.port);
    out.assign(buf, buf + len);
    release_multi_seg_input_buffer(m.port);
    lib_debug_hexdump(kMsgIn, "msg in:", out.data(), len);
    return 2;
}

int SendAnswer(const Msg& m, const Bytes& answer, const char* initFail, const char* sendFail) {
    if (init_multi_seg_output(static_cast<std::uint32_t>(answer.size()), m.env->hdr->type,
                              m.port) != 0) {
        LSP_RECORD(kFailure, "%s", initFail);
        return -1;
    }
    if (!answer.empty())
        std::memcpy(get_multi_seg_output_data_buffer(m.port), answer.data(), answer.size());
    lib_debug_hexdump(kReplyOut, "msg out:", answer.data(),
                      static_cast<std::uint32_t>(answer.size()));
    if (send_multi_seg_output_data(m.env, m.reply, m.port) != 0) {
        release_multi_seg_output_buffer(m.port);
        LSP_RECORD(kFailure, "%s", sendFail);
        return -1;
    }
    return 1;
}

int SendNext(const Msg& m, const char* sendFail) {
    if (send_multi_seg_output_data(m.env, m.reply, m.port) != 0) {
        LSP_RECORD(kFailure, "%s", sendFail);
        return -1;
    }
    return 1;
}

void Put(Bytes& b, std::size_t off, std::uint32_t v) { PutU32(b.data() + off, v); }

constexpr const char* kSendLabelsFail = "FAILED: send multi seg error for mpls get labels\n";

// ---- Group A ------------------------------------------------------------------------------
int _mpls_establish(const Msg& m) {
    if (ShortPayload(m, 8))
        return -1;
    return mpls_establish(HostU32(m.Data()), HostU32(m.Data() + 4), m.port);
}

int _mpls_complete(const Msg& m) {
    std::uint32_t count = 0;
    if (mpls_complete(&count, m.port) != 1)
        return -1;
    LSP_RECORD(kReplyOut, "uncomplete lsp count: %u \n", count);
    AnswerOne(m, {count});
    return 1;
}

int _mpls_get_error_msg(const Msg& m) {
    char text[256];
    get_last_error_msg(text, sizeof text);
    AnswerOne(m, {3});
    return 1;
}

int _mpls_config_obj_pools(const Msg& m) {
    if (m.Len() % 4 != 0) {
        LSP_RECORD(kFailure, "FAILED: packet size: %u is wrong\n", m.Len());
        return -1;
    }
    std::vector<std::uint16_t> pairs(m.Len() / 2);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = GetU16(m.Data() + 2 * i);
    return mpls_config_obj_pools(pairs.data(), static_cast<std::uint32_t>(pairs.size() / 2),
                                 m.port);
}

// Assembles an object list request (kind, count, 4 bytes, then the entries): 2 when it is
// ready in `in`, 1 when more segments are to come, -1 after a recorded failure.
int LoadObjectList(const Msg& m, const char* loadFail, Bytes& in, std::uint16_t& kind,
                   std::uint16_t& count) {
    int r = LoadInput(m, in);
    if (r < 0) {
        LSP_RECORD(kFailure, "%s", loadFail);
        return -1;
    }
    if (r == 1)
        return 1;
    if (in.size() < 8) {
        LSP_RECORD(kFailure, "FAILED: packet length: %u is too short\n",
                   static_cast<std::uint32_t>(in.size()));
        return -1;
    }
    kind = GetU16(in.data());
    count = GetU16(in.data() + 2);
    if (kind >= kObjectKinds) {
        LSP_RECORD(kFailure, "FAILED: invalid object type %u\n", kind);
        return -1;
    }
    return 2;
}

int _mpls_add_objects(const Msg& m) {
    Bytes in;
    std::uint16_t kind = 0, count = 0;
    int r = LoadObjectList(m, "load multi segment error for add object\n", in, kind, count);
    if (r != 2)
        return r;
    const ObjectKindInfo& info = KindInfo(kind);
    std::size_t rest = in.size() - 8;
    if (rest % info.size != 0) {
        LSP_RECORD(kFailure, "wrong packet size for %s object\n", info.name);
        return -1;
    }
    if (rest / info.size != count) {
        LSP_RECORD(kFailure, "wrong packet cnt: %u and %u for %s object\n", count,
                   static_cast<std::uint32_t>(rest / info.size), info.name);
        return -1;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        if (ConvertObjectRecord(kind, in.data() + 8 + static_cast<std::size_t>(i) * info.size) != 1)
            return -1;
    if (mpls_add_objects(kind, count, in.data() + 8, m.port) != 1) {
        LSP_RECORD(kFailure, "cannot add %s object to port %u\n", info.name, m.port);
        return -1;
    }
    return 1;
}

int _mpls_remove_objects(const Msg& m) {
    Bytes in;
    std::uint16_t kind = 0, count = 0;
    int r = LoadObjectList(m, "load multi segment error\n", in, kind, count);
    if (r != 2)
        return r;
    const char* name = KindInfo(kind).name;
    std::size_t rest = in.size() - 8;
    if (rest % 2 != 0) {
        LSP_RECORD(kFailure, "wrong packet size for remove %s object\n", name);
        return -1;
    }
    if (rest / 2 != count) {
        LSP_RECORD(kFailure, "wrong packet cnt: %u and %u for remove object\n", count,
                   static_cast<std::uint32_t>(rest / 2));
        return -1;
    }
    std::vector<std::uint16_t> indexes(count);
    for (std::uint32_t i = 0; i < count; ++i)
        indexes[i] = GetU16(in.data() + 8 + 2 * i);
    if (mpls_remove_objects(kind, count, indexes.data(), m.port) != 1) {
        LSP_RECORD(kFailure, "cannot remove %s object to port %u\n", name, m.port);
        return -1;
    }
    return 1;
}

// ---- Group B ------------------------------------------------------------------------------
int _mpls_if_config(const Msg& m) {
    if (ShortPayload(m, kIfConfigSize))
        return -1;
    std::uint8_t rec[kIfConfigSize];
    std::memcpy(rec, m.Data(), kIfConfigSize);
    SwapWidths(rec, kIfConfigSize, {4, 4, 2, 2, 12, 4, 4, 4, 2, 2, 2});
    std::uint32_t handle = kNoHandle;
    if (mpls_if_config(rec, &handle, m.port) != 1)
        return -1;
    AnswerOne(m, {handle, 0});
    return 1;
}

int _mpls_if_destroy(const Msg& m) {
    if (ShortPayload(m, 12))
        return -1;
    return mpls_if_destroy(HostU32(m.Data()), HostU32(m.Data() + 4), HostU32(m.Data() + 8), m.port);
}

int _mpls_get_label(const Msg& m) {
    if (m.Continuation())
        return SendNext(m, kSendLabelsFail);
    if (ShortPayload(m, 8))
        return -1;
    std::uint32_t ifHandle = HostU32(m.Data()), max = HostU32(m.Data() + 4);
    std::int64_t reqCnt = mpls_lsp_count(ifHandle, m.port);
    if (reqCnt < 0) {
        LSP_RECORD(kFailure, "FAILED: can not get labels count\n");
        return -1;
    }
    std::vector<std::uint32_t> pairs;
    if (mpls_get_labels(ifHandle, max, pairs, m.port) != 1) {
        LSP_RECORD(kFailure, "FAILED: can not get lables\n");
        return -1;
    }
    Bytes answer(8 + 8 * static_cast<std::size_t>(reqCnt));
    Put(answer, 0, static_cast<std::uint32_t>(pairs.size() / 2));
    for (std::size_t i = 0; i < pairs.size() && 8 + 4 * i < answer.size(); ++i)
        Put(answer, 8 + 4 * i, pairs[i]);
    return SendAnswer(m, answer, "FAILED: can init multi seg output\n", kSendLabelsFail);
}

int _mpls_query_counters(const Msg& m) {
    if (m.Continuation())
        return SendNext(m, kSendLabelsFail);
    if (ShortPayload(m, 4))
        return -1;
    std::uint32_t counters[20] = {};
    if (mpls_if_query_counters(HostU32(m.Data()), counters, m.port) != 1)
        return -1;
    if (counters[0] != 1) {
        LSP_RECORD(kFailure, "FAILED: wrong counter type: %u\n", counters[0]);
        return -1;
    }
    Bytes answer(80);
    for (std::size_t i = 0; i < 19; ++i)
        Put(answer, 4 * i, counters[i]);
    return SendAnswer(m, answer, "FAILED: can init multi seg output\n", kSendLabelsFail);
}

int _mpls_get_lsp_count_info(const Msg& m) {
    if (ShortPayload(m, 8))
        return -1;
    std::int64_t reqCnt = mpls_lsp_count(HostU32(m.Data()), m.port);
    if (reqCnt < 0) {
        LSP_RECORD(kFailure, "FAILED: can not get labels count\n");
        return -1;
    }
    Bytes answer(8);
    Put(answer, 4, static_cast<std::uint32_t>(reqCnt));
    return SendAnswer(m, answer, "FAILED: can init multi seg output\n", kSendLabelsFail);
}

int _mpls_ldp_test(const Msg&) { return _read_config_data(); }

// ---- Group C ------------------------------------------------------------------------------
template <typename Record>
int CreatePaths(const Msg& m, std::initializer_list<std::uint16_t> widths, const char* const* texts,
                int (*create)(const Record*, std::uint32_t, std::uint32_t*, std::uint32_t)) {
    // texts: load failure, size failure, create failure, status failure, send failure
    if (m.Continuation())
        return SendNext(m, texts[4]);
    Bytes in;
    int r = LoadInput(m, in);
    if (r == 1)
        return 1;
    if (r < 0 || in.size() % 24 != 0) {
        LSP_RECORD(kFailure, "%s", r < 0 ? texts[0] : texts[1]);
        LSP_RECORD(kFailure, "%s", texts[3]);
        return -1;
    }
    std::size_t n = in.size() / 24;
    std::vector<Record> records(n);
    for (std::size_t i = 0; i < n; ++i) {
        SwapWidths(in.data() + 24 * i, 24, widths);
        std::memcpy(&records[i], in.data() + 24 * i, 24);
    }
    std::vector<std::uint32_t> handles(n, kNoHandle);
    if (create(records.data(), static_cast<std::uint32_t>(n), handles.data(), m.port) != 1) {
        LSP_RECORD(kFailure, "%s", texts[2]);
        LSP_RECORD(kFailure, "%s", texts[3]);
        return -1;
    }
    Bytes answer(8 * n);
    for (std::size_t i = 0; i < n; ++i)
        Put(answer, 8 * i, handles[i]);
    return SendAnswer(m, answer, "FAILED: cannot init multi seg output errors\n", texts[4]);
}

constexpr const char* kReqTexts[] = {"FAILED: load multi segment error for lsp req create\n",
                                     "FAILED: wrong packet size for mpls_lsp_req_create_in_t\n",
                                     "FAILED: mpls lsp req create errors\n",
                                     "FAILED: query lsp label status errors\n", kSendLabelsFail};
constexpr const char* kDisTexts[] = {"FAILED: load multi segment error for lsp dis create\n",
                                     "FAILED: wrong packet size for mpls_lsp_dis_create_in_t\n",
                                     "FAILED: mpls lsp dis create errors\n",
                                     "FAILED: query dis label status errors\n",
                                     "FAILED: send multi seg error for mpls_lsp_dis_create\n"};

int _mpls_lsp_req_create(const Msg& m) {
    return CreatePaths<SessionKey>(m, {4, 2, 2, 1, 1, 1, 1, 4, 2}, kReqTexts, mpls_lsp_req_create);
}
int _mpls_lsp_dis_create(const Msg& m) {
    return CreatePaths<DisKey>(m, {4, 2, 1, 1, 4, 1, 1, 1, 1, 4, 2, 2}, kDisTexts,
                               mpls_lsp_dis_create);
}

int _mpls_lsp_teardown(const Msg& m) {
    Bytes in;
    int r = LoadInput(m, in);
    if (r < 0) {
        LSP_RECORD(kFailure, "load multi segment error forlsp teardown \n");
        return -1;
    }
    if (r == 1)
        return 1;
    std::uint64_t count = in.size() >= 16 ? GetU32(in.data()) : 0;
    if (in.size() < 16 || in.size() != 16 + 4 * count) {
        LSP_RECORD(kFailure, "FAILED: packet length: %u is not correct\n",
                   static_cast<std::uint32_t>(in.size()));
        return -1;
    }
    std::vector<std::uint32_t> handles(count);
    for (std::size_t i = 0; i < count; ++i)
        handles[i] = GetU32(in.data() + 16 + 4 * i);
    if (StartTeardown(std::move(handles), GetU32(in.data() + 4), m.port) != 1) {
        LSP_RECORD(kFailure, "FAILED: cannot teardown lsp\n");
        return -1;
    }
    return 1;
}

// Walks variable-length records: header bytes, then list entries of entry bytes each, the
// count at countOffset. False (recorded) when a record overruns the payload or there are too many.
template <typename Emit>
bool WalkRecords(const Bytes& in, std::size_t header, std::size_t countOffset, std::size_t entry,
                 const char* tooMany, Emit emit) {
    std::size_t off = 0;
    std::uint32_t records = 0;
    while (off < in.size()) {
        std::size_t left = in.size() - off;
        std::size_t need =
            left >= header ? header + entry * GetU16(in.data() + off + countOffset) : header;
        if (need > left) {
            LSP_RECORD(kFailure, "FAILED: wrong packet length\n");
            return false;
        }
        if (++records > kMaxRecords) {
            if (tooMany)
                LSP_RECORD(kFailure, tooMany, records);
            return false;
        }
        emit(in.data() + off);
        off += need;
    }
    return true;
}

int _mpls_lsp_spawn(const Msg& m) {
    Bytes in;
    int r = LoadInput(m, in);
    if (r < 0) {
        LSP_RECORD(kFailure, "FAILED: load multi segment error for lsp spawn\n");
        return -1;
    }
    if (r == 1)
        return 1;
    std::vector<SpawnRecord> records;
    bool ok = WalkRecords(in, 16, 10, 2, nullptr, [&](const std::uint8_t* p) {
        SpawnRecord rec{GetU32(p), GetU32(p + 4), GetU16(p + 8), {}};
        for (std::uint16_t i = 0; i < GetU16(p + 10); ++i)
            rec.ranges.push_back(GetU16(p + 16 + 2 * i));
        records.push_back(std::move(rec));
    });
    std::vector<HandleRange> replies;
    if (!ok || mpls_lsp_spawn(records, replies, m.port) != 1) {
        LSP_RECORD(kFailure, "FAILED: cannot spawn lsp\n");
        return -1;
    }
    HandleRange first = replies.empty() ? HandleRange{} : replies.front();
    AnswerOne(m, {first.first, first.last});
    return 1;
}

int _mpls_lsp_bind_objects(const Msg& m) {
    Bytes in;
    int r = LoadInput(m, in);
    if (r < 0) {
        LSP_RECORD(kFailure, "FAILED: load multi segment error for lsp bind objects\n");
        return -1;
    }
    if (r == 1)
        return 1;
    std::vector<ObjectBinding> records;
    bool ok =
        WalkRecords(in, 12, 4, 4, "FAILED: too many bind object: %u\n", [&](const std::uint8_t* p) {
            ObjectBinding rec{GetU32(p), {}};
            for (std::uint16_t i = 0; i < GetU16(p + 4); ++i)
                rec.objects.push_back({GetU16(p + 12 + 4 * i), GetU16(p + 14 + 4 * i)});
            records.push_back(std::move(rec));
        });
    if (!ok || mpls_lsp_bind_objects(records, m.port) != 1) {
        LSP_RECORD(kFailure, "cannot bind object to lsp\n");
        return -1;
    }
    return 1;
}

int _mpls_lsp_query(const Msg& m) {
    if (m.Continuation())
        return SendNext(m, kSendLabelsFail);
    Bytes in;
    int r = LoadInput(m, in);
    if (r == 1)
        return 1;
    if (r < 0 || in.size() % 8 != 0) {
        LSP_RECORD(kFailure, r < 0 ? "FAILED: process lsp query input errors\n"
                                   : "FAILED: wrong packet size for mpls_lsp_query_in_t\n");
        LSP_RECORD(kFailure, "FAILED: query lsp label status errors\n");
        return -1;
    }
    std::vector<std::uint32_t> handles(in.size() / 8);
    for (std::size_t i = 0; i < handles.size(); ++i)
        handles[i] = GetU32(in.data() + 8 * i);
    std::vector<QueryEntry> entries;
    if (mpls_lsp_query(handles, entries, m.port) != 1) {
        LSP_RECORD(kFailure, "FAILED: mpls query lsp errors\n");
        LSP_RECORD(kFailure, "FAILED: query lsp label status errors\n");
        return -1;
    }
    Bytes answer(16 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Put(answer, 16 * i, entries[i].handle);
        Put(answer, 16 * i + 4, entries[i].label);
        answer[16 * i + 8] = entries[i].state;
    }
    return SendAnswer(m, answer, "FAILED: cannot init multi seg output errors\n", kSendLabelsFail);
}

int _mpls_lsp_bind_streams(const Msg& m) {
    Bytes in;
    int r = LoadInput(m, in);
    if (r < 0) {
        LSP_RECORD(kFailure, "FAILED: load multi segment error for lsp bind stream\n");
        return -1;
    }
    if (r == 1)
        return 1;
    std::vector<StreamBinding> records;
    bool ok =
        WalkRecords(in, 12, 4, 2, "FAILED: too many bind object: %u\n", [&](const std::uint8_t* p) {
            StreamBinding rec{GetU32(p), {}};
            for (std::uint16_t i = 0; i < GetU16(p + 4); ++i)
                rec.streams.push_back(GetU16(p + 12 + 2 * i));
            records.push_back(std::move(rec));
        });
    if (!ok || mpls_lsp_bind_streams(records, m.port) != 1) {
        LSP_RECORD(kFailure, "FAILED: cannot bind stream to lsp\n");
        return -1;
    }
    return 1;
}

struct HandlerRow {
    std::uint16_t type;
    int (*handler)(const Msg&);
};

constexpr HandlerRow kHandlers[] = {
    {0xC201, _mpls_establish},          {0xC202, _mpls_complete},
    {0xC203, _mpls_get_error_msg},      {0xC204, _mpls_config_obj_pools},
    {0xC205, _mpls_add_objects},        {0xC206, _mpls_remove_objects},
    {0xC241, _mpls_if_config},          {0xC242, _mpls_if_destroy},
    {0xC243, _mpls_get_label},          {0xC244, _mpls_query_counters},
    {0xC245, _mpls_get_lsp_count_info}, {0xC246, _mpls_ldp_test},
    {0xC281, _mpls_lsp_req_create},     {0xC282, _mpls_lsp_dis_create},
    {0xC283, _mpls_lsp_teardown},       {0xC284, _mpls_lsp_spawn},
    {0xC285, _mpls_lsp_bind_objects},   {0xC286, _mpls_lsp_query},
    {0xC287, _mpls_lsp_bind_streams},
};

int (*FindHandler(std::uint16_t type))(const Msg&) {
    for (const auto& row : kHandlers)
        if (row.type == type)
            return row.handler;
    return nullptr;
}

int Refuse(ipc_env_t* env, ipc_reply_t* reply) {
    process_error_resp(env, reply);
    reply->hdr->err_flag = 1;
    return 0;
}

} // namespace

void ResetDispatcher() { labelQuerySeen = false; }

int mpls_msg_dispatch(void*, ipc_env_t* env, ipc_reply_t* reply) {
    const std::uint16_t type = env->hdr->type;
    if (!EstablishIdle() && type != 0xC202)
        LSP_RECORD(kFailure, "FAILED: no function can be called during establish\n");
    if ((type >> 8) != 0xC2) {
        LSP_RECORD(kFailure, "message is not mpls message\n");
        return Refuse(env, reply);
    }
    const std::uint16_t group = type & 0xC0;
    if (group == 0xC0) {
        LSP_RECORD(kFailure, "message is not supported\n");
        return Refuse(env, reply);
    }
    auto handler = FindHandler(type);
    if (!handler) {
        if (group == 0)
            LSP_RECORD(kFailure, "mpls type env->hdr->type is not supportted\n");
        else
            LSP_RECORD(kFailure, "rsvp type env->hdr->type is not supportted\n");
        return Refuse(env, reply);
    }
    int port = get_port_number(env->hdr->port_id);
    {
        CardLock lock(TheCard().lock);
        if (port < 0 || !FindPort(static_cast<std::uint32_t>(port))) {
            LSP_RECORD(kFailure, "FAILED: invalid port: %d\n", port);
            return Refuse(env, reply);
        }
    }
    if (env->hdr->len)
        lib_debug_hexdump(kMsgIn, "msg in:", env->data, env->hdr->len);
    if (handler(Msg{env, reply, static_cast<std::uint32_t>(port)}) < 0)
        return Refuse(env, reply);
    reply->hdr->err_flag = 0;
    if (labelQuerySeen)
        LSP_RECORD(kDetail, "env->test_flag %02x  and FRAGS_DATA_FLAG val %02x\n", env->test_flag,
                   FRAGS_DATA_FLAG);
    else if (type == 0xC243)
        labelQuerySeen = true;
    return 1;
}

} // namespace lspagent
