// Source entries and ports in use of an ATM signalling configuration record.
#include "signal/sig_port_lists.h"

#include <algorithm>

namespace benchlib {

namespace {

constexpr int32_t kBadPortList = -5;
constexpr int32_t kBadTopology = -13;

using List = std::vector<int16_t>;

bool Contains(const List& list, int16_t port) {
    return std::find(list.begin(), list.end(), port) != list.end();
}

// Every port of `list` other than `self`, in list order.
List AllBut(const List& list, int16_t self) {
    List out;
    for (const int16_t port : list) {
        if (port != self) {
            out.push_back(port);
        }
    }
    return out;
}

// N to N: the destinations after the source's own place in the list (from the start when it
// is not there), wrapping round, without the source; one fewer than the list holds.
List Following(const List& list, int16_t self) {
    const auto at = std::find(list.begin(), list.end(), self);
    const size_t start = at == list.end() ? 0 : static_cast<size_t>(at - list.begin()) + 1;
    List out;
    for (size_t k = 0; k < list.size() && out.size() + 1 < list.size(); ++k) {
        const int16_t port = list[(start + k) % list.size()];
        if (port != self) {
            out.push_back(port);
        }
    }
    return out;
}

void SwapLists(std::span<int16_t> sources, std::span<int16_t> destinations, int16_t& topology) {
    std::swap_ranges(sources.begin(), sources.end(), destinations.begin());
    if (topology == kSigOneToMany) {
        topology = kSigManyToOne;
    } else if (topology == kSigManyToOne) {
        topology = kSigOneToMany;
    }
}

// Bi-directional port pairs: each list gets the other appended, in the record as well; only
// the working copies end there (the record keeps what stood after the appended entries).
void AppendReversePairs(std::span<int16_t> sources, std::span<int16_t> destinations, List& src,
                        List& dst) {
    const List forwardSources = src, forwardDestinations = dst;
    src.insert(src.end(), forwardDestinations.begin(), forwardDestinations.end());
    dst.insert(dst.end(), forwardSources.begin(), forwardSources.end());
    std::copy(src.begin(), src.end(), sources.begin());
    std::copy(dst.begin(), dst.end(), destinations.begin());
}

std::vector<SigSourceEntry> Forward(int16_t topology, const List& src, const List& dst) {
    std::vector<SigSourceEntry> entries;
    switch (topology) {
    case kSigPortPairs:
        for (size_t i = 0; i < src.size(); ++i) {
            entries.push_back({src[i], {dst[i]}});
        }
        break;
    case kSigOneToMany:
        entries.push_back({src.front(), dst});
        break;
    case kSigManyToOne:
        for (const int16_t port : src) {
            entries.push_back({port, {dst.front()}});
        }
        break;
    case kSigNToN:
        for (const int16_t port : src) {
            entries.push_back({port, Following(dst, port)});
        }
        break;
    default: // full mesh
        for (const int16_t port : src) {
            entries.push_back({port, AllBut(dst, port)});
        }
        break;
    }
    return entries;
}

void AddReverse(int16_t topology, const List& src, const List& dst,
                std::vector<SigSourceEntry>& entries) {
    switch (topology) {
    case kSigOneToMany:
        for (const int16_t port : dst) {
            entries.push_back({port, {src.front()}});
        }
        break;
    case kSigManyToOne:
        entries.push_back({dst.front(), src});
        break;
    case kSigFullMesh:
        for (const int16_t port : dst) {
            entries.push_back({port, AllBut(src, port)});
        }
        break;
    default: // port pairs carry their reverse entries in the lists; N to N has none
        break;
    }
}

// What the engine's tables cannot hold or the tests cannot run: more entries than result
// entries, a source without a call set-up entry, more destinations than an entry keeps, a
// source with no destination to call (a full mesh or N to N port that meets only itself).
bool FitsTables(const SigListForm& form, const std::vector<SigSourceEntry>& entries) {
    if (entries.size() > form.ResultEntries) {
        return false;
    }
    return std::all_of(entries.begin(), entries.end(), [&](const SigSourceEntry& entry) {
        return entry.Port <= form.SourcePortLimit && !entry.Destinations.empty() &&
               entry.Destinations.size() <= kSigMostDestinations;
    });
}

int32_t Build(const SigListForm& form, int16_t direction, int16_t topology,
              std::span<int16_t> sources, std::span<int16_t> destinations, SigPortPlan& plan) {
    const int32_t sourceCount = BenchSigCleanPortList(sources, form.HighestPort);
    int32_t destCount = BenchSigCleanPortList(destinations, form.HighestPort);
    if (sourceCount == 0) {
        return kBadPortList;
    }
    if (destCount == 0) {
        if (topology != kSigNToN) {
            return kBadPortList;
        }
        std::copy(sources.begin(), sources.end(), destinations.begin());
        destCount = sourceCount;
    }
    if (topology < kSigPortPairs || topology > kSigFullMesh) {
        return kBadTopology;
    }
    List src(sources.begin(), sources.begin() + sourceCount);
    List dst(destinations.begin(), destinations.begin() + destCount);
    const bool both = direction == kSigBidirectional;
    if (topology == kSigPortPairs) {
        const size_t pairs = std::min(src.size(), dst.size());
        src.resize(pairs);
        dst.resize(pairs);
        if (std::any_of(src.begin(), src.end(), [&](int16_t p) { return Contains(dst, p); })) {
            return kBadPortList;
        }
        if (both) {
            if (2 * pairs > form.ListLength) {
                return kBadPortList; // the doubled lists would not fit the record
            }
            AppendReversePairs(sources, destinations, src, dst);
        }
    }
    if (topology == kSigNToN) {
        if (dst.size() > src.size()) {
            return kBadPortList; // every destination has to be a source as well
        }
        src.resize(dst.size());
    }
    std::vector<SigSourceEntry> entries = Forward(topology, src, dst);
    if (both) {
        AddReverse(topology, src, dst, entries);
    }
    if (!FitsTables(form, entries)) {
        return kBadPortList;
    }
    for (const SigSourceEntry& entry : entries) {
        plan.Used[entry.Port - 1] |= kSigUsedAsSource;
        for (const int16_t port : entry.Destinations) {
            plan.Used[port - 1] |= kSigUsedAsDestination;
        }
    }
    plan.Sources = std::move(entries);
    plan.DestCount = static_cast<int32_t>(dst.size());
    return 0;
}

} // namespace

int32_t BenchSigCleanPortList(std::span<int16_t> list, int16_t highestPort) {
    size_t kept = 0;
    while (kept < list.size() && list[kept] != 0) {
        const int16_t port = list[kept];
        const bool repeated =
            std::find(list.begin(), list.begin() + kept, port) != list.begin() + kept;
        if (port < 0 || port > highestPort || repeated) {
            std::move(list.begin() + kept + 1, list.end(), list.begin() + kept);
            list.back() = 0;
        } else {
            ++kept;
        }
    }
    return static_cast<int32_t>(kept);
}

int32_t SigBuildSourcePorts(const SigListForm& form, int16_t direction, int16_t& topology,
                            std::span<int16_t> sources, std::span<int16_t> destinations,
                            SigPortPlan& plan) {
    plan = SigPortPlan{};
    const bool backward = direction == kSigBackward;
    if (backward) {
        SwapLists(sources, destinations, topology);
    }
    const int32_t result = Build(form, direction, topology, sources, destinations, plan);
    if (backward) {
        SwapLists(sources, destinations, topology);
    }
    if (result != 0) {
        plan = SigPortPlan{};
    }
    return result;
}

} // namespace benchlib
