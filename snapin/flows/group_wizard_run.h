// The group wizard's run: the name prefixes it proposes, and the "Staggered (RFC2889)" order of
// the flows it made.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wickmere {

inline constexpr const char* kGeneratingProgress = "Generating flows and groups...";
inline constexpr const char* kMeshLimitMessage = // string 177
    "The number of non-cyclic flows exceeded the maximum limit of %d for the port %s. Please "
    "reduce the number of non-cyclic flows or use cyclic flows.";
inline constexpr const char* kFrameSizeAdjusted = // string 145
    "Warning: The wizard had to adjust the frame size of one or more flows to legal values for "
    "the transmitting card(s)!";
inline constexpr const char* kNoPairs = // string 35
    "Error: Selection does not result in any transmit/receive pairs!";
inline constexpr const char* kWizardCaption = "Wizard";

// The first of A to Z, ZA to ZZ, ZZA to ZZZ, ... that `taken` leaves free.
std::string ProposePrefix(const std::function<bool(const std::string&)>& taken);
// Whether a text begins with the prefix and a blank: letter case ignored, or counted.
bool StartsWithPrefix(const std::string& text, const std::string& prefix, bool ignoreCase);

// One new flow as the stagger sees it.
struct StaggerFlow {
    int32_t index = 0; // its position in the flow list
    int32_t txPort = 0;
    int32_t rxPort = 0;
    bool ownRate = false; // its engine record has a rate of its own
};
// The new order of the flows: for each transmitting port in order of first appearance (a port
// with a flow of its own rate left out), its flows spread over its receivers. Receivers are
// taken as a 17-bucket integer map iterates them: buckets (port / 16) mod 17 ascending, the
// newest receiver first within a bucket; a receiver's c flows go into the port's order every
// (length + c) / c places from the front.
std::vector<int32_t> StaggerOrder(const std::vector<StaggerFlow>& flows);

} // namespace wickmere
