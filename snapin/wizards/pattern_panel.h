// The traffic pattern's pairs and the panels that make them. A pair is a transmitting end point
// and its receiver (an end point, or in multicast mode a multicast group of the set-up); the
// pair list's order is the order in which the flows are made.
#pragma once

#include <cstdint>
#include <vector>

namespace wickmere {

class CSubnetData;

struct WizPair {
    const CSubnetData* tx = nullptr;
    const CSubnetData* rx = nullptr;
    int32_t multicastGroup = -1;
    friend bool operator==(const WizPair&, const WizPair&) = default;
};
using WizPairList = std::vector<WizPair>;

// A panel of the traffic configuration page: it lists the end points once and turns the
// user's choice into the pattern's result when the page moves on. The multicast panels take
// part through an adapter of this shape.
class IPatternPanel {
public:
    virtual ~IPatternPanel() = default;
    virtual void LoadEndPoints() = 0;
    virtual void OnOK() = 0;
    // The message number of what the choice lacks (0 when it is complete).
    virtual int32_t ErrorCode() const { return 0; }
    bool loaded = false;
    bool shown = false;
};

} // namespace wickmere
