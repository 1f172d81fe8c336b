// File-driven LDP test: reads the test description and the LDP options from the card's files
// and creates the LDP interfaces, pools, explicit routes and LSP requests they describe.
#include "model.h"
#include "paths.h"
#include "protocol.h"
#include "protocols.h"
#include "record.h"

#include "cardsvc/cardsvc.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <strings.h>
#include <vector>

namespace lspagent {
namespace {

constexpr const char* kUnit = "parse";
constexpr std::size_t kMaxEntities = 50;
constexpr std::size_t kMaxLsps = 100;
constexpr std::size_t kMaxHops = 100;
constexpr int kLine = 100;
constexpr int kLongLine = 110;

struct Entity {
    std::uint8_t local[4]{}, peer[4]{}, mask[4]{};
    bool php = false;
    std::uint32_t port = 0, keepalive = 45, hello = 40, flags = 0, hop_limit = 10, pv_limit = 10;
};

struct Hop {
    bool loose;
    std::uint8_t prefix;
    std::uint8_t addr[4];
};

struct Lsp {
    std::uint32_t entity = 0, lsp_id = 0, type = 1, prefix = 0;
    std::uint8_t egress[4]{};
    std::vector<Hop> hops;
};

class File {
public:
    explicit File(const char* cardPath, const char* mode) {
        char path[512];
        if (card_root_path(cardPath, path, sizeof path) == 0)
            f_ = std::fopen(path, mode);
    }
    ~File() {
        if (f_)
            std::fclose(f_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    explicit operator bool() const { return f_ != nullptr; }
    std::optional<std::string> Line(int limit) {
        char buf[kLongLine + 1];
        if (!f_ || !std::fgets(buf, limit, f_))
            return std::nullopt;
        return std::string(buf);
    }
    void Rewind() { std::rewind(f_); }

private:
    FILE* f_ = nullptr;
};

// Fields a to b-1: the text after the a-th comma up to the b-th comma (field 0 starts the line).
std::optional<std::string> Group(const std::string& line, std::size_t a, std::size_t b) {
    std::vector<std::size_t> commas;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == ',')
            commas.push_back(i);
    if (commas.size() < b)
        return std::nullopt;
    std::size_t from = a == 0 ? 0 : commas[a - 1] + 1;
    return line.substr(from, commas[b - 1] - from);
}
std::optional<std::string> Field(const std::string& line, std::size_t n) {
    return Group(line, n, n + 1);
}

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

bool Dotted(const std::string& text, std::uint8_t out[4]) {
    unsigned v[4];
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]) != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (v[i] > 255)
            return false;
        out[i] = static_cast<std::uint8_t>(v[i]);
    }
    return true;
}

bool Number(const std::string& text, std::uint32_t& out) {
    return std::sscanf(text.c_str(), "%" SCNu32, &out) == 1;
}

bool Contains(const std::optional<std::string>& line, const char* text) {
    return line && line->find(text) != std::string::npos;
}

// "Count, n": the number of lines that follow, or nothing.
std::optional<std::uint32_t> CountLine(const std::optional<std::string>& line) {
    std::uint32_t n = 0;
    if (!line || std::sscanf(line->c_str(), "Count, %" SCNu32, &n) != 1)
        return std::nullopt;
    return n;
}

bool Prefixed(const std::string& value, const char* word, std::size_t n) {
    return strncasecmp(value.c_str(), word, n) == 0;
}

// Reads the seven options of entity i from the LDP options file, or keeps the defaults.
void ReadLdpOptions(File& opts, std::uint32_t i, Entity& e) {
    if (!opts)
        return;
    opts.Rewind();
    bool found = false;
    while (auto line = opts.Line(kLine)) {
        std::uint32_t n;
        if (line->rfind("entity", 0) == 0) {
            auto next = opts.Line(kLine);
            if (next && Number(*next, n) && n == i) {
                found = true;
                break;
            }
        }
    }
    if (!found)
        return;
    std::string values[7];
    for (auto& value : values) {
        opts.Line(kLine);
        opts.Line(kLine);
        value = Trim(opts.Line(kLine).value_or("NULL"));
    }
    auto given = [](const std::string& v) { return !Prefixed(v, "NULL", 3); };
    auto number = [&](const std::string& v, std::uint32_t def) {
        std::uint32_t n = def;
        return given(v) && Number(v, n) ? n : def;
    };
    e.pv_limit = number(values[0], 10);
    LSP_RECORD(kDetail, "path %u\n", e.pv_limit);
    e.hop_limit = number(values[1], 10);
    LSP_RECORD(kDetail, "hop %u\n", e.hop_limit);
    e.hello = number(values[2], 40);
    LSP_RECORD(kDetail, "hello %u\n", e.hello);
    e.keepalive = number(values[3], 45);
    LSP_RECORD(kDetail, "keep  %u\n", e.keepalive);
    e.flags = 0;
    e.flags |= (!given(values[4]) || Prefixed(values[4], "DOD", 2)) ? 0x1u : 0x2u;
    LSP_RECORD(kDetail, "Label Dist mod %s\n", values[4].c_str());
    e.flags |= (!given(values[5]) || Prefixed(values[5], "LIB", 2)) ? 0x4u : 0x8u;
    LSP_RECORD(kDetail, "Label ret  mod %s\n", values[5].c_str());
    if (given(values[6]) && Dotted(values[6], e.peer)) {
        e.flags |= 0x10u;
        LSP_RECORD(kDetail, "%u.%u.%u.%u\n", e.peer[0], e.peer[1], e.peer[2], e.peer[3]);
    }
    LSP_RECORD(kDetail, "flag %x \n", e.flags);
}

bool ReadEntities(File& in, std::vector<Entity>& entities) {
    if (!Contains(in.Line(kLongLine), "LDP Entity Config")) {
        std::printf("invalid format at LDP Entity Config\n");
        return false;
    }
    auto count = CountLine(in.Line(kLongLine));
    if (!count) {
        LSP_RECORD(kDetail, "Lsp info not given\n");
        return true;
    }
    if (*count > kMaxEntities) {
        std::printf("entity count %u is more than %u\n", *count,
                    static_cast<unsigned>(kMaxEntities));
        return false;
    }
    in.Line(kLongLine); // column header
    File opts("/usr/tmp/ldp_opt.txt", "r");
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto line = in.Line(kLine);
        Entity e;
        unsigned v[9];
        if (!line || std::sscanf(line->c_str(), "%u,%u.%u.%u.%u,%u.%u.%u.%u,", &v[0], &v[1], &v[2],
                                 &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]) != 9) {
            std::printf("invalid format at data LDP Entity Config\n");
            return false;
        }
        e.port = v[0];
        if (!Dotted(*Field(*line, 1), e.local) || !Dotted(*Field(*line, 2), e.mask)) {
            std::printf("invalid format at data LDP Entity Config\n");
            return false;
        }
        auto php = Field(*line, 3);
        if (!php) {
            std::printf("file format wrong at reading PHP ENABLE\n");
            return false;
        }
        std::string p = Trim(*php);
        if (strcasecmp(p.c_str(), "yes") != 0 && strcasecmp(p.c_str(), "no") != 0) {
            std::printf("php value invalid format \n");
            return false;
        }
        e.php = strcasecmp(p.c_str(), "yes") == 0;
        auto peer = Field(*line, 4);
        if (!peer || !Dotted(Trim(*peer), e.peer)) {
            std::printf("file format wrong at reading ldp peer_ip\n");
            return false;
        }
        entities.push_back(e);
        LSP_RECORD(kDetail, "entity cnt %u\n", static_cast<unsigned>(entities.size()));
    }
    for (std::uint32_t i = 0; i < entities.size(); ++i)
        ReadLdpOptions(opts, i, entities[i]);
    return true;
}

bool LspFail(const char* text, bool log = false) {
    std::printf("%s", text);
    if (log)
        LSP_RECORD(kFailure, "%s", text);
    return false;
}

bool ReadHops(const std::string& line, Lsp& lsp) {
    auto group = Group(line, 6, 8);
    std::uint32_t count = 0;
    if (!group || !Number(*group, count))
        return LspFail("file format wrong at reading Er Info\n");
    if (count > kMaxHops)
        return LspFail("Er data reading error\n");
    for (std::uint32_t k = 0; k < count; ++k) {
        auto addr = Field(line, 7 + 3 * k), prefix = Field(line, 8 + 3 * k),
             mode = Field(line, 9 + 3 * k);
        Hop hop{};
        std::uint32_t len = 0;
        if (!addr || !prefix || !mode || !Dotted(Trim(*addr), hop.addr) || !Number(*prefix, len))
            return LspFail("Er data reading error\n");
        LSP_RECORD(kDetail, "Prefix %u\n", len);
        std::string m = Trim(*mode);
        if (strcasecmp(m.c_str(), "loose") != 0 && strcasecmp(m.c_str(), "strict") != 0)
            return LspFail("loose/strict format invalid  \n");
        hop.loose = strcasecmp(m.c_str(), "loose") == 0;
        hop.prefix = static_cast<std::uint8_t>(len);
        lsp.hops.push_back(hop);
    }
    return true;
}

bool ReadLspLine(const std::string& line, Lsp& lsp) {
    auto id = Field(line, 0), entity = Field(line, 1);
    if (!id || !Number(*id, lsp.lsp_id))
        return LspFail("file format wrong at reading lsp_id\n");
    if (!entity || !Number(*entity, lsp.entity))
        return LspFail("file format wrong at reading entity_num\n");
    auto type = Field(line, 2);
    if (!type)
        return LspFail("file format wrong at reading LSP TYPE\n", true);
    std::string t = Trim(*type);
    if (strcasecmp(t.c_str(), "LDP") == 0)
        lsp.type = 1;
    else if (strcasecmp(t.c_str(), "CR_LDP") == 0)
        lsp.type = 2;
    else
        return LspFail("LSP type invalid format \n", true);
    auto egress = Field(line, 3), prefix = Field(line, 4);
    if (!egress || !prefix || !Dotted(Trim(*egress), lsp.egress) || !Number(*prefix, lsp.prefix))
        return LspFail("file format wrong after reading LSP TYPE\n", true);
    if (!Field(line, 6)) {
        LSP_RECORD(kDetail, "buf : %s\n", line.c_str());
        if (lsp.type == 2)
            std::printf("Explicit route not specified\n");
        return true;
    }
    return ReadHops(line, lsp);
}

} // namespace

int _read_lsp_config(File& in, std::vector<Lsp>& lsps);

int _read_lsp_config(File& in, std::vector<Lsp>& lsps) {
    auto header = in.Line(kLongLine);
    std::optional<std::uint32_t> count;
    if (Contains(header, "LSP Config"))
        count = CountLine(in.Line(kLongLine));
    if (!count) {
        LSP_RECORD(kDetail, "Lsp info not given\n");
        return 1;
    }
    if (*count > kMaxLsps) {
        std::printf("lsp count %u is more than %u\n", *count, static_cast<unsigned>(kMaxLsps));
        return -1;
    }
    in.Line(kLongLine); // column header
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto line = in.Line(kLongLine);
        if (!line) {
            std::printf("LSP data not specified \n");
            return -1;
        }
        Lsp lsp;
        if (!ReadLspLine(*line, lsp))
            return -1;
        lsps.push_back(std::move(lsp));
        LSP_RECORD(kDetail, "lspcnt %u\n", static_cast<unsigned>(lsps.size()));
    }
    return 1;
}

namespace {

void PutU32(std::uint8_t* rec, std::size_t off, std::uint32_t v) { std::memcpy(rec + off, &v, 4); }
void PutU16(std::uint8_t* rec, std::size_t off, std::uint16_t v) { std::memcpy(rec + off, &v, 2); }

int print_set_config_data(std::uint32_t, const std::vector<Entity>& entities,
                          const std::vector<Lsp>& lsps) {
    std::uint32_t ifHandle = kNoHandle;
    std::uint32_t minLabel = 100;
    for (const Entity& e : entities) {
        std::uint8_t rec[kIfConfigSize] = {};
        PutU32(rec, 0, kProtoLdp);
        PutU32(rec, 4, e.php ? MPLS_RSVP_PHP_ENABLE : 0u);
        PutU16(rec, 8, static_cast<std::uint16_t>(minLabel));
        PutU16(rec, 10, static_cast<std::uint16_t>(minLabel + 1000));
        std::memcpy(rec + 12, e.local, 4);
        std::memcpy(rec + 16, e.peer, 4);
        std::memcpy(rec + 20, e.mask, 4);
        PutU32(rec, 24, 100);
        std::memcpy(rec + 36, e.peer, 4);
        PutU32(rec, 40, e.keepalive);
        PutU32(rec, 44, e.hello);
        PutU32(rec, 48, e.flags);
        PutU32(rec, 52, e.hop_limit);
        PutU32(rec, 56, e.pv_limit);
        minLabel += 1100;
        if (mpls_if_config(rec, &ifHandle, e.port) != 1) {
            LSP_RECORD(kFailure, "interface config FAILED \n");
            return -1;
        }
        const std::uint16_t pools[] = {0, 100, 1, 100, 2, 1, 3, 100, 4, 100, 5, 1, 6, 100};
        if (mpls_config_obj_pools(pools, 7, e.port) != 1) {
            LSP_RECORD(kFailure, "FAILED:Configuring Object pool. port num %u\n", e.port);
            return -1;
        }
    }
    LSP_RECORD(kDetail, "fetching lsrLdpId \n");
    std::uint32_t lsrId = 0;
    const std::uint32_t zero = 0;
    if (hjlms_get_object(hj_instance_get(), 2, &zero, 0, &lsrId, 4) != HJLMS_OK) {
        LSP_RECORD(kFailure, ":FAILED:\n");
        return -1;
    }
    std::uint16_t objIndex = 0;
    for (const Lsp& lsp : lsps) {
        std::vector<std::uint8_t> objects(28 * lsp.hops.size());
        ObjectBinding binding{0, {}};
        for (std::size_t k = 0; k < lsp.hops.size(); ++k) {
            std::uint8_t* o = objects.data() + 28 * k;
            PutU16(o, 0, objIndex);
            PutU16(o, 2, 1);
            o[4] = lsp.hops[k].loose ? 1 : 0;
            std::memcpy(o + 8, lsp.hops[k].addr, 4);
            o[12] = lsp.hops[k].prefix;
            binding.objects.push_back({kObjExplicitRoute, objIndex++});
        }
        if (!lsp.hops.empty() &&
            mpls_add_objects(kObjExplicitRoute, static_cast<std::uint32_t>(lsp.hops.size()),
                             objects.data(), lsp.entity) != 1) {
            LSP_RECORD(kFailure, "FAILED:mpls add objs \n");
            return -1;
        }
        SessionKey req{};
        req.if_handle = ifHandle;
        req.flags = lsp.type == 2 ? kReqFlagCrLdp : 0;
        if (lsp.prefix != 0 && lsp.prefix != 32) {
            req.flags |= kReqFlagPrefix;
            req.kept2 = static_cast<std::uint16_t>(lsp.prefix);
        }
        std::memcpy(req.egress, lsp.egress, 4);
        req.ext_tunnel_id = lsrId;
        req.tunnel_id = static_cast<std::uint16_t>(lsp.lsp_id);
        std::uint32_t handle = kNoHandle;
        if (mpls_lsp_req_create(&req, 1, &handle, lsp.entity) != 1 || handle == kNoHandle) {
            LSP_RECORD(kFailure, "FAILED: mpls lsp req create errors\n");
            return -1;
        }
        LSP_RECORD(kDetail, "lsp handle %u(%u)\n", handle, lsp.entity);
        for (const ObjRef& ref : binding.objects)
            LSP_RECORD(kDetail, "objidx %u\n", ref.index);
        binding.handle = handle;
        if (mpls_lsp_bind_objects({binding}, lsp.entity) != 1) {
            LSP_RECORD(kFailure, "FAILED:bind obj\n");
            return -1;
        }
    }
    return 1;
}

} // namespace

int _read_config_data() {
    {
        File result("/usr/tmp/ldpresult.out", "w");
        if (!result)
            std::printf("can not create ldpresult.out\n");
    }
    File in("/usr/tmp/mplsinfo.txt", "r");
    if (!in) {
        std::printf("file not found\n");
        return -1;
    }
    LSP_RECORD(kDetail, "before mpls_config\n");
    std::uint32_t mplsValue = 0;
    bool mplsOk = Contains(in.Line(kLine), "MPLS Config");
    if (!mplsOk) {
        std::printf("invalid format at MPLS Config\n");
    } else {
        in.Line(kLine);
        auto value = in.Line(kLine);
        if (!value || std::sscanf(value->c_str(), "%" SCNu32 ",", &mplsValue) != 1) {
            std::printf("invalid format after MPLS Config\n");
            mplsOk = false;
        }
    }
    if (!mplsOk) {
        std::printf("mpls_config fail\n");
        return -1;
    }
    in.Line(kLine);
    LSP_RECORD(kDetail, "before ldp_config\n");
    std::vector<Entity> entities;
    if (!ReadEntities(in, entities))
        return -1;
    LSP_RECORD(kDetail, "before lsp_config\n");
    std::vector<Lsp> lsps;
    if (_read_lsp_config(in, lsps) < 0) {
        LSP_RECORD(kDetail, "_rad_lsp_config return <0\n");
        return -1;
    }
    LSP_RECORD(kDetail, "_rad_lsp_config return >0\n");
    std::fflush(stdout);
    print_set_config_data(mplsValue, entities, lsps);
    return 1;
}

} // namespace lspagent
