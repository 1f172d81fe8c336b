#include "benchgui/core/pair_sections.h"

#include "benchgui/core/pair_lists_face.h"
#include "benchgui/core/port_sections.h"

#include "tbx/ck/conversions.h"

#include <limits>
#include <optional>
#include <utility>

namespace benchgui {

namespace {

constexpr char kOneToOne[] = "121";
constexpr char kOneToMany[] = "12Many";
constexpr char kMissingLegacyEntry[] = "1,2";
// The one-to-one reader leaves out the channelised WAN cards, which pairs never take.
constexpr const char* kNoPairTransmitters[] = {"610", "620", "630"};

bool inPairReach(const PortInfoList& ports, int32_t index) {
    return index >= 1 && index <= kMaxPorts && index <= int32_t(ports.size());
}

bool usable(const PortInfoList& ports, int32_t index) {
    return inPairReach(ports, index) && IsUsablePort(ports[size_t(index - 1)]);
}

bool noPairTransmitter(const PortInfo& port) {
    for (const char* model : kNoPairTransmitters) {
        if (port.cardModel.find(model) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// One entry split at its first comma; nothing without a comma.
std::optional<std::pair<std::string, std::string>> splitEntry(const std::string& value) {
    const size_t comma = value.find(',');
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    return std::make_pair(value.substr(0, comma), value.substr(comma + 1));
}

// How a layout names an entry and resolves its halves.
struct PairLayout {
    bool legacy = false;
    int32_t version = 0;
    std::string key(int32_t n) const {
        const bool prefixed = legacy && version < kFirstGenericVersion;
        return (prefixed ? "Pair" : "") + std::to_string(n);
    }
    // 0: the half names no port; nothing: the reading of the section ends.
    std::optional<int32_t> resolve(const PortInfoList& ports, const std::string& half) const {
        if (!legacy) {
            return FindPortBySection(ports, half);
        }
        const double n = tbx::ck::val(half);
        if (n < 1 || n > std::numeric_limits<int16_t>::max()) {
            return std::nullopt;
        }
        const int16_t k = FindPortOfSlotNumber(ports, int32_t(n));
        return k == 0 ? std::nullopt : std::optional<int32_t>(k);
    }
};

// The pair count of a section: nothing when it does not fit 16 bits.
std::optional<int32_t> pairCount(SigReader& r) {
    const int64_t n = r.readInt("Pairs", 0);
    if (n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return int32_t(n);
}

struct Entry {
    int32_t left = 0;
    int32_t right = 0;
};

// Reads entry n; nothing ends the reading of the section.
std::optional<Entry> readEntry(SigContext& context, SigReader& r, const PairLayout& layout,
                               int32_t n, std::string_view missing) {
    const auto halves = splitEntry(r.rawText(layout.key(n), missing));
    if (!halves) {
        return std::nullopt;
    }
    const auto left = layout.resolve(context.ports, halves->first);
    const auto right = layout.resolve(context.ports, halves->second);
    if (!left || !right) {
        return std::nullopt;
    }
    return Entry{*left, *right};
}

void readOneToOne(SigContext& context, const PairLayout& layout) {
    ModuleData& data = context.data;
    PairListsFace* lists = data.PairLists;
    data.PairLocationMismatch = kFalse;
    if (lists == nullptr) {
        return;
    }
    lists->setPairButtons(false, false, false);
    SigReader r(context.doc, kOneToOne, context.faults);
    const std::optional<int32_t> count = pairCount(r);
    if (!count || *count < 1) {
        return;
    }
    std::vector<bool> taken(context.ports.size() + 1, false);
    const std::string_view missing = layout.legacy ? kMissingLegacyEntry : "";
    for (int32_t n = 1; n <= *count; ++n) {
        const std::optional<Entry> e = readEntry(context, r, layout, n, missing);
        if (!e) {
            return;
        }
        const auto [t, rx] = *e;
        if (!usable(context.ports, t) || !usable(context.ports, rx)) {
            data.PairLocationMismatch = kTrue;
            continue;
        }
        if (noPairTransmitter(context.ports[size_t(t - 1)])) {
            continue;
        }
        // A port stands in one pair at most, and never paired with itself.
        if (t == rx || taken[size_t(t)] || taken[size_t(rx)]) {
            data.PairLocationMismatch = kTrue;
            continue;
        }
        taken[size_t(t)] = taken[size_t(rx)] = true;
        lists->takeFreePort(t);
        lists->takeFreePort(rx);
        lists->appendPair(t, rx);
        lists->markSelected(t);
        lists->markSelected(rx);
    }
    lists->setPairButtons(false, false, true);
}

void showMismatch(const ModuleData& data) {
    if (data.PairLocationMismatch != kFalse && data.Connected != kFalse) {
        data.message(kPairMismatchNotice, kMbOk | kMbInformation);
    }
}

void readOneToMany(SigContext& context, const PairLayout& layout) {
    ModuleData& data = context.data;
    PairListsFace* lists = data.PairLists;
    if (lists == nullptr) {
        return;
    }
    lists->setGroupButtons(false, false, false);
    SigReader r(context.doc, kOneToMany, context.faults);
    lists->chooseDirection(r.readInt("Direction", 0) != 0);
    const std::optional<int32_t> count = pairCount(r);
    if (!count) {
        return;
    }
    if (*count > 0) {
        const std::optional<Entry> first = readEntry(context, r, layout, 1, kMissingLegacyEntry);
        if (!first) {
            return;
        }
        if (usable(context.ports, first->left)) {
            lists->setGroupSource(first->left);
            lists->markSelected(first->left);
        } else {
            data.PairLocationMismatch = kTrue;
        }
        std::vector<bool> listed(context.ports.size() + 1, false);
        for (int32_t n = 1; n <= *count; ++n) {
            const std::optional<Entry> e = readEntry(context, r, layout, n, kMissingLegacyEntry);
            if (!e) {
                return;
            }
            if (!usable(context.ports, e->left) || !usable(context.ports, e->right)) {
                data.PairLocationMismatch = kTrue;
                continue;
            }
            // The group lists a port once, and never its own single port.
            if (listed[size_t(e->right)] || e->right == lists->sourceIndex()) {
                data.PairLocationMismatch = kTrue;
                continue;
            }
            listed[size_t(e->right)] = true;
            lists->addGroupPort(e->right);
            lists->markSelected(e->right);
        }
        lists->setGroupButtons(false, false, true);
    }
    showMismatch(data);
}

void readPairs(SigContext& context) {
    ReadOneToOnePairs(context);
    ReadOneToManyPairs(context);
}

void readLegacyPairs(SigContext& context) {
    ReadLegacyOneToOnePairs(context);
    ReadLegacyOneToManyPairs(context);
}

bool writePairs(SigContext& context) {
    return WriteOneToOnePairs(context) && WriteOneToManyPairs(context);
}

std::string entryText(const PortInfoList& ports, int32_t a, int32_t b) {
    return GetPortSectionName(ports, a) + "," + GetPortSectionName(ports, b);
}

} // namespace

bool WriteOneToOnePairs(SigContext& context) {
    const PairListsFace* lists = context.data.PairLists;
    const std::vector<uint32_t> pairs = lists ? lists->pairItems() : std::vector<uint32_t>{};
    SigWriter w(context.doc, kOneToOne);
    w.clear();
    w.number("Pairs", double(pairs.size()));
    for (size_t k = 0; k < pairs.size(); ++k) {
        w.text(std::to_string(k + 1), entryText(context.ports, PairTx(pairs[k]), PairRx(pairs[k])));
    }
    return w.ok();
}

bool WriteOneToManyPairs(SigContext& context) {
    const PairListsFace* lists = context.data.PairLists;
    const std::vector<int32_t> dests = lists ? lists->destItems() : std::vector<int32_t>{};
    SigWriter w(context.doc, kOneToMany);
    w.clear();
    w.text("Direction", lists == nullptr || lists->forwardDirection() ? "0" : "1");
    w.number("Pairs", double(dests.size()));
    const int32_t source = lists ? lists->sourceIndex() : 0;
    for (size_t k = 0; k < dests.size(); ++k) {
        w.text(std::to_string(k + 1), entryText(context.ports, source, dests[k]));
    }
    return w.ok();
}

void ReadOneToOnePairs(SigContext& context) { readOneToOne(context, PairLayout{}); }
void ReadOneToManyPairs(SigContext& context) { readOneToMany(context, PairLayout{}); }
void ReadLegacyOneToOnePairs(SigContext& context) {
    readOneToOne(context, PairLayout{true, context.data.SigFileVersion});
}
void ReadLegacyOneToManyPairs(SigContext& context) {
    readOneToMany(context, PairLayout{true, context.data.SigFileVersion});
}

void InstallPairSections() {
    SetSigSectionHandler(SigSection::PairSections, {readPairs, writePairs});
    SetSigSectionHandler(SigSection::LegacyPairSections, {readLegacyPairs, nullptr});
}

} // namespace benchgui
