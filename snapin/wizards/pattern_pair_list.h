// What the group wizard's pattern panels see of the traffic pattern: the end points to list,
// and the pair list with the card-model tally that their OK step fills. The unicast panels and
// the multicast panels (whose pairs name a multicast group) fill it alike, in the order the
// flows are to be made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

class CSubnetData;

// A transmitting end point and its receiver: an end point, or in multicast mode the index of a
// multicast group of the set-up.
struct WizPair {
    CSubnetData* tx = nullptr;
    CSubnetData* rx = nullptr;
    int32_t multicastGroup = -1;
    friend bool operator==(const WizPair&, const WizPair&) = default;
};
using WizPairList = std::vector<WizPair>;

class IPatternPairList {
public:
    virtual ~IPatternPairList() = default;
    // The end points of the set-up for the wizard's IP version, in list order.
    virtual const std::vector<std::unique_ptr<CSubnetData>>& EndPoints() const = 0;
    // A panel's list text of an end point: its display name padded to 50 characters.
    virtual std::string EndPointText(const CSubnetData& endPoint) const = 0;
    virtual void ClearPairs() = 0;
    virtual void AppendPair(CSubnetData* tx, CSubnetData* rx) = 0;
    virtual void AppendMulticastPair(CSubnetData* tx, int32_t groupIndex) = 0;
    virtual void ClearCardModelCounts() = 0;
    // Adds 1 to the count of the card model of the end point's port (ports outside the port
    // list are left out).
    virtual void CountPortCardModel(const CSubnetData& endPoint) = 0;
};

// A panel of the traffic configuration page: it lists the end points once and turns the
// user's choice into the pattern's result when the page moves on.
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
