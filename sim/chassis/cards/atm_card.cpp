#include "cards/atm_card.h"

#include "cards/atm_capability.h"
#include "cards/big_endian.h"
#include "structure_records.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace chassis_sim {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr char kDone[] = "\r\n>>";

// Structure codes the card treats itself.
enum AtmCode : int32_t {
    kConnectionCode = 0x12,
    kConnCopyCode = 0x13,
    kStreamCode = 0x1D,
    kStreamControlCode = 0x32,
    kStreamDetailCode = 0x25,
    kConnectionExCode = 0x38,
    kCardInfoCode = 0x20,
    kCapabilityCode = 0xE0,
    kConnInfoCode = 0x24,
    kConn64InfoCode = 0x2C,
    kElanInfoCode = 0x82,
    kSearchCode = 0x26,
    kVcdbListCode = 0x79,
    kLogfileReadCode = 0xC2,
    kPppConfigCode = 0x66,
    kPppStatusCode = 0x67,
    kPppConfigInfoCode = 0x6B,
    kPppOeStatsCode = 0x6C,
    kPppSearchCode = 0x6E,
};

// Connections and streams are kept under these keys plus their index.
constexpr int32_t kConnectionKeys = 0x10000;
constexpr int32_t kStreamKeys = 0x20000;
constexpr uint32_t kIndexMask = 0xFFFF;
// Most entries one request answers.
constexpr uint32_t kMostEntries = 512;

// Card type word of the information block (its last word).
constexpr uint16_t kCardTypeWord = 9;

// A set that the card reads back when asked with an empty record: the reply's length and where
// its bytes lie in the kept body (the body's first bytes when no move is given).
struct Move {
    size_t from;
    size_t to;
    size_t count;
};
struct Readback {
    int32_t code;
    size_t length;
    std::array<Move, 2> moves;
};

constexpr Readback kReadbacks[] = {
    {0x00, 20, {}},
    {0x10, 10, {}},
    {0x12, 8, {}},
    {0x13, 8, {}},
    {0x16, 68, {}},
    {0x17, 4, {}},
    {0x18, 14, {}},
    {0x19, 40, {}},
    {0x1A, 48, {}},
    {0x1D, 96, {}},
    {0x1E, 12, {}},
    {0x1F, 48, {}},
    {0x31, 12, {}},
    {0x38, 8, {}},
    {0x3A, 144, {}},
    {0x43, 20, {}},
    {0x81, 4, {}},
    {0x90, 36, {}},
    {0xA0, 36, {}},
    {0xA1, 24, {}},
    {0xA6, 24, {}},
    // The line parameters come back without the set body's gaps.
    {0xE1, 11, {{{0, 0, 7}, {8, 7, 4}}}},
    {0xE3, 13, {{{0, 0, 9}, {12, 9, 4}}}},
};

// Information of fixed length: counters whose word n is base + n, after `status` 16-bit line
// status values of 1 (in frame, no alarm).
struct FixedInfo {
    int32_t code;
    size_t length;
    uint32_t base;
    size_t status;
};

constexpr FixedInfo kFixedInfo[] = {
    {0x00, 8, 10, 0},    // connection counts of the empty requests
    {0x15, 8, 20, 0},    // connection request
    {0x21, 36, 3000, 2}, // SONET line
    {0x22, 48, 4000, 0}, // ATM layer
    {0x23, 28, 5000, 0}, // AAL5
    {0x27, 60, 6000, 0}, // connection summary
    {0x28, 8, 7000, 0},  // trigger
    {0x42, 32, 9000, 0}, // ILMI
    {0x52, 32, 9100, 1}, // SAAL
    {0x72, 68, 9300, 0}, // PVC auto-discovery
    {0x77, 20, 9400, 0}, // VC database counts
    {0x91, 12, 9500, 0}, // classical IP
    {0xB1, 1, 0, 0},     // UNI restart acknowledgements
    {0xE2, 76, 9600, 2}, // DS3/E3 line
    {0xE4, 68, 9700, 2}, // DS1/E1 line
    {0xFB, 4, 9800, 0},  // the family's other counters
    {kPppOeStatsCode, 20, 9900, 0},
};

// Entries of what was configured, for a (start, count) request: entry bytes, header bytes,
// and whether connections or streams are listed.
struct EntryInfo {
    int32_t code;
    size_t entry;
    size_t header;
    int32_t keys;
};

constexpr EntryInfo kEntryInfo[] = {
    {0x29, 16, 4, kConnectionKeys}, {0x2A, 36, 4, kConnectionKeys}, {0xA2, 12, 4, kConnectionKeys},
    {0x2E, 16, 4, kStreamKeys},     {0x2F, 36, 4, kStreamKeys},     {0xA4, 12, 4, kStreamKeys},
    {0xA5, 16, 4, kStreamKeys},     {0x25, 24, 4, kStreamKeys},     {0x24, 56, 8, kConnectionKeys},
};

template <typename Row, size_t N> const Row* Find(const Row (&rows)[N], int32_t code) {
    for (const Row& row : rows) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

Bytes Counters(size_t length, uint32_t base) {
    Bytes reply(length, 0);
    for (size_t at = 0; at + 4 <= length; at += 4) {
        PutBE32(reply, at, base + static_cast<uint32_t>(at / 4));
    }
    return reply;
}

struct Port {
    ChassisState& state;
    int32_t hub;
    int32_t slot;
    int32_t port;

    std::optional<Bytes> Load(int32_t code) const { return state.Load(hub, slot, port, code); }
    void Store(int32_t code, const Bytes& bytes) const {
        state.Store(hub, slot, port, code, bytes);
    }
};

std::string UploadReply(const Port& at, int32_t code, const Bytes& bytes) {
    char head[32];
    std::snprintf(head, sizeof head, "EUL %02x %02x %02x ", static_cast<unsigned>(at.hub),
                  static_cast<unsigned>(at.slot), static_cast<unsigned>(at.port));
    return head + FormatStructureRecord(code, bytes) + "\r\n\r\n>>";
}

Bytes ReadBack(const Readback& row, const Bytes& kept) {
    Bytes reply(row.length, 0);
    std::array<Move, 2> moves = row.moves;
    if (moves[0].count == 0) {
        moves[0] = {0, 0, row.length};
    }
    for (const Move& move : moves) {
        for (size_t k = 0; k < move.count && move.from + k < kept.size(); ++k) {
            reply[move.to + k] = kept[move.from + k];
        }
    }
    return reply;
}

// Keeps connections and streams by their index; a connection copy puts the source connection
// into each of the connections from the target on.
void KeepIndexed(const Port& at, int32_t code, const Bytes& body) {
    if ((code == kConnectionCode || code == kConnectionExCode) && body.size() >= 4) {
        at.Store(kConnectionKeys + static_cast<int32_t>(GetBE32(body, 0) & kIndexMask), body);
    } else if (code == kStreamCode && body.size() >= 2) {
        at.Store(kStreamKeys + static_cast<int32_t>(GetBE16(body, 0)), body);
    } else if (code == kConnCopyCode && body.size() >= 12) {
        const uint32_t source = GetBE32(body, 0), target = GetBE32(body, 4);
        std::optional<Bytes> kept =
            at.Load(kConnectionKeys + static_cast<int32_t>(source & kIndexMask));
        for (uint32_t k = 0; kept && k < std::min(GetBE32(body, 8), kMostEntries); ++k) {
            PutBE32(*kept, 0, target + k);
            at.Store(kConnectionKeys + static_cast<int32_t>((target + k) & kIndexMask), *kept);
        }
    }
}

// One entry of a kept connection or stream.
Bytes Entry(const EntryInfo& row, uint32_t index, const Bytes& kept) {
    Bytes entry = Counters(row.entry, 1000 * index);
    PutBE32(entry, 0, index);
    if (row.code == kConnInfoCode) {
        // The entry's first word is the card's own; then index, peak and sustained rates, cell
        // header, state (1 active), then type and rate class.
        PutBE32(entry, 4, index);
        PutBE32(entry, 8, GetBE32(kept, 8));
        PutBE32(entry, 12, GetBE32(kept, 12));
        PutBE32(entry, 16, GetBE32(kept, 24));
        PutBE32(entry, 20, 1);
        entry[24] = kept.size() > 5 ? kept[4] : 0;
        entry[25] = kept.size() > 5 ? kept[5] : 0;
        entry[26] = 1;
        entry[27] = 0;
    } else if (row.keys == kConnectionKeys && row.entry >= 8) {
        PutBE32(entry, 4, GetBE32(kept, 24)); // the connection's cell header
    } else if (row.entry >= 8) {
        PutBE32(entry, 4, GetBE32(kept, 80)); // the stream's cell header
    }
    if (row.code == kStreamDetailCode) {
        PutBE16(entry, 0, index);
        PutBE16(entry, 2, 0);
    }
    return entry;
}

Bytes Entries(const Port& at, const EntryInfo& row, const Bytes& request) {
    const bool words = row.header == 8;
    const uint32_t start = words ? GetBE32(request, 0) : GetBE16(request, 0);
    const uint32_t count =
        std::min(words ? GetBE32(request, 4) : GetBE16(request, 2), kMostEntries);
    Bytes reply(row.header, 0);
    uint32_t found = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t index = start + k;
        const std::optional<Bytes> kept =
            at.Load(row.keys + static_cast<int32_t>(index & kIndexMask));
        if (kept) {
            const Bytes entry = Entry(row, index, *kept);
            reply.insert(reply.end(), entry.begin(), entry.end());
            ++found;
        }
    }
    if (words) {
        PutBE32(reply, 0, found);
    } else {
        PutBE16(reply, 0, start);
        PutBE16(reply, 2, found);
    }
    return reply;
}

// The card information record: the words the chassis file gives in place of the built-in ones;
// empty for a card whose version read fails.
Bytes CardInfo(const CardVersionsConfig& versions) {
    if (versions.read_fails) {
        return {};
    }
    Bytes info(24, 0);
    PutBE16(info, 0, kAtmCardVersion);
    for (size_t word = 1; word < 11; ++word) {
        PutBE16(info, 2 * word, 0x0100 + static_cast<uint32_t>(word));
    }
    PutBE16(info, 22, kCardTypeWord);
    for (size_t word = 0; word < versions.words.size(); ++word) {
        PutBE16(info, 2 * word, static_cast<uint16_t>(versions.words[word]));
    }
    return info;
}

Bytes PppStatus(const Port& at) {
    Bytes status = Counters(100, 0x100);
    PutBE32(status, 0, GetBE32(at.Load(kPppConfigCode).value_or(Bytes{}), 0));
    return status;
}

Bytes PppConfigInfo(const Port& at) {
    Bytes reply(4, 0);
    const std::optional<Bytes> kept = at.Load(kPppConfigCode);
    if (kept) {
        PutBE32(reply, 0, 1);
        reply.insert(reply.end(), kept->begin(), kept->end());
    }
    return reply;
}

// What the card answers to a request; none for a code it only keeps.
std::optional<Bytes> Information(const Port& at, int32_t code, const Bytes& request) {
    if (code == kConnInfoCode || code == kConn64InfoCode) {
        // The empty requests of the same code ask for two counts only.
        if (request.empty()) {
            return Counters(8, 10);
        }
    }
    if (const EntryInfo* row = Find(kEntryInfo, code)) {
        return Entries(at, *row, request);
    }
    if (const FixedInfo* row = Find(kFixedInfo, code)) {
        Bytes reply = Counters(row->length, row->base);
        if (row->length == 1) {
            reply[0] = 1;
        }
        for (size_t k = 0; k < row->status; ++k) {
            PutBE16(reply, 2 * k, 1);
        }
        return reply;
    }
    switch (code) {
    case kElanInfoCode: {
        Bytes reply = Counters(88, 200);
        reply[0] = request.empty() ? 0 : request[0]; // the instance asked for
        return reply;
    }
    case kSearchCode:
    case kPppSearchCode: {
        Bytes reply(8, 0);
        PutBE16(reply, 0, GetBE16(request, 0));
        PutBE16(reply, 6, 4);
        return reply;
    }
    case kVcdbListCode: {
        Bytes reply(12, 0);
        PutBE32(reply, 0, GetBE32(request, 0));
        return reply;
    }
    case kLogfileReadCode:
        return Bytes(8, 0);
    case kPppStatusCode:
        return PppStatus(at);
    case kPppConfigInfoCode:
        return PppConfigInfo(at);
    default:
        return std::nullopt;
    }
}

bool IsAtm(const ChassisConfig& config, int32_t hub, int32_t slot) {
    const CardConfig* card = config.FindCard(hub, slot);
    return card != nullptr && card->port_letter == 'S';
}

} // namespace

std::optional<std::string> AnswerAtmTransfer(const ChassisConfig& config, ChassisState& state,
                                             const AtmTransfer& transfer) {
    for (const int32_t slot : transfer.slots) {
        if (!IsAtm(config, transfer.hub, slot)) {
            return std::nullopt;
        }
    }
    const Bytes& data = *transfer.data;
    const Port first{state, transfer.hub, transfer.slots.front(), transfer.port};
    const Readback* readback = Find(kReadbacks, transfer.code);
    if (!transfer.upload && data.empty() && readback != nullptr) {
        return kDone +
               UploadReply(first, transfer.code,
                           ReadBack(*readback, first.Load(transfer.code).value_or(Bytes{})));
    }
    // Sets, and the stream control that travels as an upload, are kept and answered with the
    // prompt.
    if (!transfer.upload || transfer.code == kStreamControlCode) {
        for (const int32_t slot : transfer.slots) {
            const Port at{state, transfer.hub, slot, transfer.port};
            at.Store(transfer.code, data);
            KeepIndexed(at, transfer.code, data);
        }
        return std::string(kDone);
    }
    if (transfer.code == kCardInfoCode) {
        return UploadReply(first, transfer.code,
                           CardInfo(config.FindCardVersions(transfer.hub, first.slot)));
    }
    if (transfer.code == kCapabilityCode) {
        const CardConfig* card = config.FindCard(transfer.hub, first.slot);
        return UploadReply(first, transfer.code,
                           AtmCapabilityRecord(card->hardware_id, card->atm_capability));
    }
    return UploadReply(first, transfer.code,
                       Information(first, transfer.code, data)
                           .value_or(first.Load(transfer.code).value_or(Bytes{})));
}

} // namespace chassis_sim
