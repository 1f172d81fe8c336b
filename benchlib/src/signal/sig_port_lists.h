// The port lists of an ATM signalling configuration record turned into the engine's source
// entries (each source port with its destinations) and its table of ports in use.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace benchlib {

// Limits of the two record forms: list entries, highest port number, per-source result
// entries, and the slot indexes that have a call set-up entry of their own.
struct SigListForm {
    size_t ListLength;
    int16_t HighestPort;
    size_t ResultEntries;
    int16_t SourcePortLimit; // source ports above this have no call set-up entry
};
inline constexpr SigListForm kSigPlainLists{40, 80, 40, 40};
inline constexpr SigListForm kSigExtendedLists{320, 640, 320, 320};

// Destinations one source entry holds.
inline constexpr size_t kSigMostDestinations = 40;

enum SigDirection : int16_t { kSigForward = 1, kSigBackward = 2, kSigBidirectional = 3 };
enum SigTopology : int16_t {
    kSigPortPairs = 0,
    kSigOneToMany = 1,
    kSigManyToOne = 2,
    kSigNToN = 3,
    kSigFullMesh = 4,
};

// Bits of a port's entry in the table of ports in use.
inline constexpr uint8_t kSigUsedAsSource = 1;
inline constexpr uint8_t kSigUsedAsDestination = 2;
inline constexpr size_t kSigPortTableSize = 640;

struct SigSourceEntry {
    int16_t Port; // 1-based port number
    std::vector<int16_t> Destinations;
    uint32_t CallCount = 0; // calls the test places from this source (set by the test)
};

struct SigPortPlan {
    std::vector<SigSourceEntry> Sources;
    std::array<uint8_t, kSigPortTableSize> Used{}; // by port number - 1
    int32_t DestCount = 0;
};

// Cleans a list in place: stops at the first 0; drops entries above `highestPort`, below 0 or
// repeated, moving the rest up and putting 0 last. Returns the count kept.
int32_t BenchSigCleanPortList(std::span<int16_t> list, int16_t highestPort);

// Builds the source entries from the record's direction, topology and lists (which it may
// change as bi-directional port pairs do). Returns 0, or the result word: -5 for a list or
// layout the engine cannot run (also a source left without a destination), -13 for an unknown
// topology.
int32_t SigBuildSourcePorts(const SigListForm& form, int16_t direction, int16_t& topology,
                            std::span<int16_t> sources, std::span<int16_t> destinations,
                            SigPortPlan& plan);

} // namespace benchlib
