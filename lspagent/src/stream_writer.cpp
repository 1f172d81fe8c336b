// Stream label writer: stamps a path's label into the top label stack entry of each transmit
// stream bound to it.
#include "paths.h"
#include "record.h"

#include "cardsvc/brannock.h"
#include "cardsvc/cardsvc.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace lspagent {
namespace {

constexpr const char* kUnit = "mpls_str";
constexpr std::uint32_t kPayloadBuffer = 128;

std::mutex enginesMutex;
std::vector<str_tx_engine_t> engines;

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

bool IsMplsEtherType(std::uint16_t t) { return t == 0x8847 || t == 0x8848; }

// Offset of the top label stack entry, or -1.
int TopEntryOffset(const std::uint8_t* pkt, std::uint32_t len, std::uint32_t link) {
    if (link == CARD_LINK_ETHERNET) {
        if (len < 14)
            return -1;
        std::uint16_t type = Be16(pkt + 12);
        if (type == 0x8100)
            return len >= 18 && IsMplsEtherType(Be16(pkt + 16)) ? 18 : -1;
        return IsMplsEtherType(type) ? 14 : -1;
    }
    if (link == CARD_LINK_POS) {
        if (len < 4)
            return -1;
        std::uint16_t proto = Be16(pkt + 2);
        return proto == 0x0281 || proto == 0x0283 ? 4 : -1;
    }
    LSP_RECORD(kFailure, "label can only bind to ethernet or pos packet\n");
    return -1;
}

bool ModifyPacket(std::uint8_t* pkt, std::uint32_t len, std::uint32_t label, std::uint32_t link) {
    int pos = TopEntryOffset(pkt, len, link);
    if (pos < 0 || static_cast<std::uint32_t>(pos) + 4 > len)
        return false;
    LSP_RECORD(kDetail, "position %d \n", pos);
    std::uint8_t* e = pkt + pos;
    std::uint32_t l = (std::uint32_t{e[0]} << 24) | (std::uint32_t{e[1]} << 16) |
                      (std::uint32_t{e[2]} << 8) | e[3];
    l &= 0xFFFu;
    LSP_RECORD(kDetail, "l after shift and mask  %u \n", l);
    std::uint32_t entry = l | ((label & 0xFFFFFu) << 12);
    LSP_RECORD(kDetail, "    label = (l&0x00fffff) + (label&0xff00000) ::  %u \n", entry);
    for (int i = 0; i < 4; ++i)
        e[i] = static_cast<std::uint8_t>(entry >> (24 - 8 * i));
    LSP_RECORD(kDetail, "htonl(label)::  %u \n", entry);
    return true;
}

bool RewriteStream(str_tx_engine_t engine, std::uint32_t stream, std::uint32_t label,
                   std::uint32_t link) {
    std::uint8_t pkt[kPayloadBuffer];
    std::uint32_t len = kPayloadBuffer;
    LSP_RECORD(kDetail, "Calling reconfig_stream\n");
    if (str_tx_pyld_query(engine, stream, pkt, &len) != 0) {
        LSP_RECORD(kFailure, "FAILED: str_tx_pyld_query\n");
        return false;
    }
    LSP_RECORD(kDetail, "Label : %u \t stream id: %u \n", label, stream);
    lib_debug_hexdump(kDetail, "pkt before:", pkt, len);
    if (!ModifyPacket(pkt, len, label, link)) {
        LSP_RECORD(kFailure, "FAILED: _modify_packet\n");
        return false;
    }
    lib_debug_hexdump(kDetail, "pkt after:", pkt, len);
    if (str_tx_pyld_config(engine, stream, pkt, len) != 0) {
        LSP_RECORD(kFailure, "FAILED: str_tx_pyld_config\n");
        return false;
    }
    return true;
}

} // namespace

int init_set_str(std::uint32_t port_cnt) {
    std::lock_guard lock(enginesMutex);
    engines.assign(port_cnt, -1);
    for (std::uint32_t port = 0; port < port_cnt; ++port) {
        char dev[32];
        std::snprintf(dev, sizeof dev, "%s%u", "/dev/txe", port);
        if (str_tx_init(dev, &engines[port]) != 0) {
            LSP_RECORD(kFailure, "cannot init txe engine\n");
            engines.clear();
            return -1;
        }
    }
    return 1;
}

int term_set_str() {
    std::lock_guard lock(enginesMutex);
    engines.clear();
    return 1;
}

int set_stream_top_labels(const TopLabels& labels) {
    std::lock_guard lock(enginesMutex);
    if (labels.port >= engines.size())
        return -1;
    const std::uint32_t link = TheCard().data.link_type;
    int result = 1;
    for (std::uint32_t entry : labels.entries) {
        std::uint32_t stream = entry >> 20, label = entry & 0xFFFFFu;
        if (!RewriteStream(engines[labels.port], stream, label, link)) {
            LSP_RECORD(kFailure, "cannot reconfig label for stream: %u\n", stream);
            result = -1;
        }
    }
    return result;
}

} // namespace lspagent
