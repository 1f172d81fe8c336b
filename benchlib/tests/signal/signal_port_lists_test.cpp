// Source entries and ports in use built from the port lists of an ATM signalling
// configuration record, the list cleaning, and the layouts the engine refuses.
#include "signal/sig_port_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

namespace {

using namespace benchlib;

// Feeds port lists to the builder and compares the resulting plan with short texts. Lists pads
// both sides with zeros to the fixed length of the record, since 0 ends a list and the builder
// appends within that length. The builder changes lists and topology in place, so the tests check
// what it leaves in them as well as the plan. Text turns a plan's entries into one line, Head cuts
// a list to the part of interest, and Range makes runs of ports that reach the limits.
struct Lists {
    std::vector<int16_t> sources;
    std::vector<int16_t> destinations;
    explicit Lists(std::vector<int16_t> src, std::vector<int16_t> dst, size_t length = 40)
        : sources(std::move(src)), destinations(std::move(dst)) {
        sources.resize(length, 0);
        destinations.resize(length, 0);
    }
};

// "1>2,3 2>3" style text of the entries.
std::string Text(const SigPortPlan& plan) {
    std::string text;
    for (const SigSourceEntry& entry : plan.Sources) {
        text += (text.empty() ? "" : " ") + std::to_string(entry.Port) + ">";
        for (size_t k = 0; k < entry.Destinations.size(); ++k) {
            text += (k ? "," : "") + std::to_string(entry.Destinations[k]);
        }
    }
    return text;
}

// n must not exceed the size of the list, as the end iterator is not checked.
std::vector<int16_t> Head(const std::vector<int16_t>& list, size_t n) {
    return {list.begin(), list.begin() + static_cast<ptrdiff_t>(n)};
}

TEST(SignalPortListsTest, EntriesByTopologyAndDirection) {
    struct Case {
        int16_t direction;
        int16_t topology;
        std::vector<int16_t> sources;
        std::vector<int16_t> destinations;
        const char* entries;
    };
    // Pairs match by position and stop at the shorter list, so destinations 7 and 8 of the first
    // case go unused. In N to N each source starts with the port after its own and wraps round:
    // source 2 of 1, 2, 3 gets 3, then 1. An empty destination list there means the sources
    // themselves. The full mesh keeps the order of the destinations and leaves out the source's
    // own port.
    const Case cases[] = {
        {1, 0, {1, 2, 3}, {4, 5, 6, 7, 8}, "1>4 2>5 3>6"},
        {3, 0, {1, 2}, {3, 4}, "1>3 2>4 3>1 4>2"},
        {1, 1, {1}, {2, 3}, "1>2,3"},
        {3, 1, {1}, {2, 3}, "1>2,3 2>1 3>1"},
        {1, 2, {1, 2}, {3}, "1>3 2>3"},
        {3, 2, {1, 2}, {3}, "1>3 2>3 3>1,2"},
        {1, 3, {1, 2, 3}, {}, "1>2,3 2>3,1 3>1,2"},
        {1, 3, {1, 2, 3}, {3, 1, 2}, "1>2,3 2>3,1 3>1,2"},
        {1, 3, {1, 2, 3}, {4, 5}, "1>4 2>4"}, // only as many sources as destinations
        {3, 3, {1, 2}, {}, "1>2 2>1"},        // no reverse entries
        {1, 4, {1, 2}, {2, 3}, "1>2,3 2>3"},
        {3, 4, {1, 2}, {2, 3}, "1>2,3 2>3 2>1 3>1,2"},
        {7, 1, {1}, {2, 3}, "1>2,3"},      // any other direction: forward
        {2, 1, {1}, {2, 3}, "2>1 3>1"},    // backward one to many: many to one, swapped
        {2, 2, {1, 2}, {3}, "3>1,2"},      // backward many to one
        {2, 0, {1, 2}, {3, 4}, "3>1 4>2"}, // backward pairs
    };
    for (const Case& c : cases) {
        Lists lists(c.sources, c.destinations);
        // The builder takes the topology by reference and may change it while it works, so it gets
        // a copy that is compared with the case afterwards.
        int16_t topology = c.topology;
        SigPortPlan plan;
        const std::string name =
            "direction " + std::to_string(c.direction) + " topology " + std::to_string(c.topology);
        ASSERT_EQ(SigBuildSourcePorts(kSigPlainLists, c.direction, topology, lists.sources,
                                      lists.destinations, plan),
                  0)
            << name;
        EXPECT_EQ(Text(plan), c.entries) << name;
        EXPECT_EQ(topology, c.topology) << name << ": topology put back";
    }
}

TEST(SignalPortListsTest, BidirectionalPairsExtendTheRecordsLists) {
    Lists lists({1, 2}, {3, 4});
    int16_t topology = kSigPortPairs;
    SigPortPlan plan;
    // Both ways is done by appending the swapped halves: 1,2 to 3,4 becomes 1,2,3,4 to 3,4,1,2,
    // which makes four pairs.
    ASSERT_EQ(SigBuildSourcePorts(kSigPlainLists, kSigBidirectional, topology, lists.sources,
                                  lists.destinations, plan),
              0);
    EXPECT_EQ(Head(lists.sources, 5), (std::vector<int16_t>{1, 2, 3, 4, 0}));
    EXPECT_EQ(Head(lists.destinations, 5), (std::vector<int16_t>{3, 4, 1, 2, 0}));
    EXPECT_EQ(plan.DestCount, 4);
    for (int16_t port = 1; port <= 4; ++port) {
        // Each of the four ports now stands on both sides, so both flags are combined in its
        // entry.
        EXPECT_EQ(plan.Used[port - 1], kSigUsedAsSource | kSigUsedAsDestination) << port;
    }
    EXPECT_EQ(plan.Used[4], 0);

    // the record's lists take the appended halves only; what stood after them stays
    Lists unequal({1}, {3, 4, 5});
    ASSERT_EQ(SigBuildSourcePorts(kSigPlainLists, kSigBidirectional, topology, unequal.sources,
                                  unequal.destinations, plan),
              0);
    // One source and three destinations give one pair, and its reverse is appended at index 1.
    // There the destination 4 is overwritten by 1, while the 5 at index 2 is not touched.
    EXPECT_EQ(Text(plan), "1>3 3>1");
    EXPECT_EQ(Head(unequal.sources, 3), (std::vector<int16_t>{1, 3, 0}));
    EXPECT_EQ(Head(unequal.destinations, 3), (std::vector<int16_t>{3, 1, 5}));
}

TEST(SignalPortListsTest, BackwardRunLeavesTheRecordAsItWas) {
    Lists lists({1}, {2, 3});
    // Taken before the call, because a backward run swaps the two sides while it builds and has to
    // swap them back.
    const Lists before = lists;
    int16_t topology = kSigOneToMany;
    SigPortPlan plan;
    ASSERT_EQ(SigBuildSourcePorts(kSigPlainLists, kSigBackward, topology, lists.sources,
                                  lists.destinations, plan),
              0);
    EXPECT_EQ(lists.sources, before.sources);
    EXPECT_EQ(lists.destinations, before.destinations);
    EXPECT_EQ(topology, kSigOneToMany);
    // The plan keeps the swapped roles although the record does not: port 1 is called, ports 2 and
    // 3 call.
    EXPECT_EQ(plan.Used[0], kSigUsedAsDestination);
    EXPECT_EQ(plan.Used[1], kSigUsedAsSource);

    // a refused backward layout is put back too
    Lists empty({1}, {});
    // Swapped, the empty destination list becomes the source list, which is refused. The lists
    // must be put back on this path as well.
    ASSERT_EQ(SigBuildSourcePorts(kSigPlainLists, kSigBackward, topology, empty.sources,
                                  empty.destinations, plan),
              -5);
    EXPECT_EQ(empty.sources[0], 1);
    EXPECT_EQ(empty.destinations[0], 0);
    EXPECT_EQ(topology, kSigOneToMany);
}

std::vector<int16_t> Range(int16_t from, int16_t count) {
    std::vector<int16_t> ports(static_cast<size_t>(count));
    std::iota(ports.begin(), ports.end(), from);
    return ports;
}

TEST(SignalPortListsTest, RefusedLayouts) {
    struct Case {
        const char* why;
        int16_t direction;
        int16_t topology;
        std::vector<int16_t> sources;
        std::vector<int16_t> destinations;
        int32_t result;
    };
    // The limits are 40 list places and 40 entries. 21 pairs both ways need 42 places, and 40
    // sources with one reverse entry make 41 entries. Port 41 has index 40, just past the last
    // source slot. The empty list is found before the unknown topology, so topology 5 without
    // destinations gives -5 and not -13.
    const Case cases[] = {
        {"no sources", 1, 0, {}, {1}, -5},
        {"no destinations", 1, 1, {1}, {}, -5},
        {"pair port on both sides", 1, 0, {1, 2}, {3, 1}, -5},
        {"unknown topology", 1, 5, {1}, {2}, -13},
        {"negative topology", 1, -1, {1}, {2}, -13},
        {"empty destinations before topology", 1, 5, {1}, {}, -5},
        {"21 bi-directional pairs", 3, 0, Range(1, 21), Range(41, 21), -5},
        {"more entries than results", 3, 2, Range(1, 40), {41}, -5},
        {"source on slot index 40", 1, 0, {41}, {1}, -5},
        {"reverse source on slot index 40", 3, 1, {1}, {41}, -5},
        {"over 40 destinations", 3, 2, Range(1, 40), {80}, -5},
        {"N to N with more destinations", 1, 3, {1, 2}, {1, 2, 3}, -5},
        {"full mesh source with no other destination", 1, 4, {1, 2}, {1}, -5},
        {"N to N of one port", 1, 3, {1}, {}, -5},
    };
    for (const Case& c : cases) {
        Lists lists(c.sources, c.destinations);
        int16_t topology = c.topology;
        SigPortPlan plan;
        // A stale entry, so that the empty plan checked below shows a refused build clears what
        // was there.
        plan.Sources.push_back({9, {}});
        EXPECT_EQ(SigBuildSourcePorts(kSigPlainLists, c.direction, topology, lists.sources,
                                      lists.destinations, plan),
                  c.result)
            << c.why;
        EXPECT_TRUE(plan.Sources.empty()) << c.why;
    }
    // 20 pairs both ways still fit the lists and the result entries
    Lists lists(Range(1, 20), Range(21, 20));
    int16_t topology = kSigPortPairs;
    SigPortPlan plan;
    EXPECT_EQ(SigBuildSourcePorts(kSigPlainLists, kSigBidirectional, topology, lists.sources,
                                  lists.destinations, plan),
              0);
    EXPECT_EQ(plan.Sources.size(), 40u);
    EXPECT_EQ(lists.sources[39], 40) << "no room for an ending 0";
    EXPECT_EQ(lists.destinations[39], 20);
}

TEST(SignalPortListsTest, CleaningDropsBadAndRepeatedPorts) {
    struct Case {
        std::vector<int16_t> list;
        std::vector<int16_t> kept;
    };
    // In the first list 81 is above the limit, the second 5 is a repeat and -2 is negative; the 0
    // then ends the list, so 9 is not reached. A list that starts with 0 is empty whatever
    // follows.
    const Case cases[] = {
        {{5, 81, 6, 5, -2, 7, 0, 9}, {5, 6, 7}},
        {{0, 1, 2}, {}},
        {{80, 1}, {80, 1}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> list = c.list;
        list.resize(40, 0);
        const int32_t count = BenchSigCleanPortList(list, 80);
        EXPECT_EQ(Head(list, static_cast<size_t>(count)), c.kept);
        // The place after the kept ports is zero again. This can only be read while fewer than 40
        // ports are kept, so the full list is tested apart.
        EXPECT_EQ(list[static_cast<size_t>(count)], 0);
    }
    std::vector<int16_t> full = Range(1, 40);
    EXPECT_EQ(BenchSigCleanPortList(full, 80), 40);
    std::vector<int16_t> extended = Range(300, 320);
    EXPECT_EQ(BenchSigCleanPortList(extended, 640), 320);
    // The first pass dropped nothing, so the list still runs from 300 to 619; 300 to 400 are 101
    // ports.
    EXPECT_EQ(BenchSigCleanPortList(extended, 400), 101) << "ports above 400 dropped";
}

} // namespace
