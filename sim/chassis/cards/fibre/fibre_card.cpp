#include "cards/fibre/fibre_card.h"

#include <algorithm>
#include <iterator>

namespace chassis_sim {
namespace {

constexpr uint16_t kFibreCardIds[] = {0x600D, 0x600E};

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// Set messages the port keeps as they come, with the body length it takes (0: any).
struct KeptSet {
    uint16_t code;
    size_t length;
};
constexpr KeptSet kKeptSets[] = {
    {0x7101, 57}, {0x710E, 80}, {0x7111, 0}, {0x7112, 29}, {0x7122, 8},  {0x7123, 300},
    {0x712A, 44}, {0x712C, 56}, {0x0260, 0}, {0x1021, 0},  {0x1022, 0},  {0x1023, 0},
    {0xC901, 92}, {0xC903, 0},  {0xC905, 0}, {0xC907, 0},  {0xC909, 68},
};

// Read messages that give back a kept set body, with the reply before any came.
struct ReadBackRow {
    uint16_t read;
    uint16_t set;
    size_t empty_size;
};
constexpr ReadBackRow kReadBacks[] = {
    {0x7102, 0x7101, 57},
    {0x710F, 0x710E, 80},
    {0x7124, 0x7123, 300},
    {0x7125, 0x7122, 8},
};

// Read messages of the fabric tables: they carry the request the set-up would, and the card
// answers the set-up it holds (the request itself before any came).
constexpr uint16_t kTableReads[][2] = {
    {0xC904, 0xC903}, {0xC906, 0xC905}, {0xC908, 0xC907}, {0xC90A, 0xC909}};

// Commands without a body.
constexpr uint16_t kCommands[] = {0x7106, 0x7109, 0x710A, 0x710B, 0x710C, 0x710D,
                                  0x7121, 0x712D, 0x712E, 0xC940, 0xC941};

// Reads that report zeros of this length unless a test sets a reply.
struct ZeroRead {
    uint16_t code;
    size_t length;
};
constexpr ZeroRead kZeroReads[] = {{0x7105, 544}, {0x7108, 44}, {0xC980, 264}, {0xC981, 8}};

constexpr size_t kBlockSize = 1028;
constexpr size_t kNamesAt = 28;
constexpr size_t kNameSize = 20;
constexpr uint32_t kNamesPerBlock = 50;
constexpr size_t kHeaderRun = 68;
constexpr size_t kFspfHead = 28;
constexpr size_t kFspfInterOp = 19;

template <typename Row, size_t N, typename Key>
const Row* Find(const Row (&rows)[N], Key Row::*key, uint16_t code) {
    const Row* found = std::find_if(std::begin(rows), std::end(rows),
                                    [&](const Row& row) { return row.*key == code; });
    return found != std::end(rows) ? found : nullptr;
}

} // namespace

bool IsFibreSlot(const ChassisConfig& config, int32_t slot) {
    const Tbx50CardConfig* card = config.FindTbx50Card(slot);
    return card != nullptr && std::find(std::begin(kFibreCardIds), std::end(kFibreCardIds),
                                        card->card_id) != std::end(kFibreCardIds);
}

FibreCardSim::Bytes FibreCardSim::Kept(const PortAddress& port, uint16_t code) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(Key(port));
    if (found == ports_.end()) {
        return {};
    }
    const auto body = found->second.kept.find(code);
    return body != found->second.kept.end() ? body->second : Bytes{};
}

std::vector<FibreCardSim::Bytes> FibreCardSim::Names(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(Key(port));
    return found != ports_.end() ? found->second.names : std::vector<Bytes>{};
}

void FibreCardSim::SetReadReply(const PortAddress& port, uint16_t code, Bytes reply) {
    std::lock_guard lock(mutex_);
    ports_[Key(port)].replies[code] = std::move(reply);
}

// A block puts its names at its first index; the first block of a table starts it anew.
bool FibreCardSim::KeepNames(PortState& state, const Bytes& body) {
    if (body.size() != kBlockSize) {
        return false;
    }
    const uint32_t continued = Get32(body, 0);
    const uint32_t first = Get32(body, 4);
    const uint32_t count = Get32(body, 8);
    if (count > kNamesPerBlock || first + count > 1000) {
        return false;
    }
    if (continued == 0) {
        state.names.clear();
    }
    state.names.resize(std::max<size_t>(state.names.size(), first + count));
    for (uint32_t k = 0; k < count; ++k) {
        const auto at = body.begin() + static_cast<std::ptrdiff_t>(kNamesAt + kNameSize * k);
        state.names[first + k].assign(at, at + kNameSize);
    }
    return true;
}

// The names from the asked index on, at most the count asked and 50.
FibreCardSim::Bytes FibreCardSim::NameBlock(const PortState& state, const Bytes& body) {
    Bytes reply(kBlockSize);
    if (body.size() < 12) {
        return reply;
    }
    const uint32_t first = Get32(body, 4);
    const uint32_t asked = std::min(Get32(body, 8), kNamesPerBlock);
    const uint32_t held =
        first < state.names.size() ? static_cast<uint32_t>(state.names.size()) - first : 0;
    const uint32_t count = std::min(asked, held);
    Put32(reply, 4, first);
    Put32(reply, 8, count);
    for (uint32_t k = 0; k < count; ++k) {
        std::copy(state.names[first + k].begin(), state.names[first + k].end(),
                  reply.begin() + static_cast<std::ptrdiff_t>(kNamesAt + kNameSize * k));
    }
    return reply;
}

std::optional<FibreCardSim::Bytes> FibreCardSim::ReadBack(PortState& state, uint16_t code,
                                                          const Bytes& body) {
    if (const ReadBackRow* row = Find(kReadBacks, &ReadBackRow::read, code)) {
        const auto found = state.kept.find(row->set);
        return found != state.kept.end() ? found->second : Bytes(row->empty_size);
    }
    for (const auto& pair : kTableReads) {
        if (pair[0] == code) {
            const auto found = state.kept.find(pair[1]);
            return found != state.kept.end() ? found->second : body;
        }
    }
    if (code == 0x7104) {
        return NameBlock(state, body);
    }
    if (code == 0x7110) {
        Bytes count(4);
        Put32(count, 0, static_cast<uint32_t>(state.names.size()));
        return count;
    }
    if (code == 0x7113) {
        // A leading run, then the headers the port holds.
        Bytes reply(kHeaderRun);
        const auto found = state.kept.find(0x7111);
        if (found != state.kept.end()) {
            reply.insert(reply.end(), found->second.begin(), found->second.end());
        }
        return reply;
    }
    if (code == 0xC902) {
        // The interoperability mode comes back after the head, before the reserved bytes.
        const auto found = state.kept.find(0xC901);
        const Bytes set = found != state.kept.end() ? found->second : Bytes(92);
        Bytes reply(set.begin(), set.begin() + kFspfHead);
        reply.push_back(set[kFspfInterOp]);
        reply.insert(reply.end(), set.begin() + kFspfHead, set.end());
        return reply;
    }
    if (const ZeroRead* row = Find(kZeroReads, &ZeroRead::code, code)) {
        return Bytes(row->length);
    }
    return std::nullopt;
}

std::optional<FibreCardSim::Bytes> FibreCardSim::Answer(const PortAddress& port, uint16_t code,
                                                        const Bytes& body, bool& error) {
    std::lock_guard lock(mutex_);
    PortState& state = ports_[Key(port)];
    if (const auto reply = state.replies.find(code); reply != state.replies.end()) {
        return reply->second;
    }
    if (const KeptSet* row = Find(kKeptSets, &KeptSet::code, code)) {
        if (row->length != 0 && body.size() != row->length) {
            error = true;
            return Bytes{};
        }
        state.kept[code] = body;
        return Bytes{};
    }
    if (code == 0x7103) {
        error = !KeepNames(state, body);
        return Bytes{};
    }
    if (std::find(std::begin(kCommands), std::end(kCommands), code) != std::end(kCommands)) {
        return Bytes{};
    }
    return ReadBack(state, code, body);
}

} // namespace chassis_sim
