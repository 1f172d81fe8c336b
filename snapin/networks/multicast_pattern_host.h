// What the multicast traffic patterns fill: the traffic page of the group wizard offers its
// candidate transmit subnets and keeps the (transmit subnet, group) pairs a pattern panel makes,
// with a tally of how often each port was added as a transmitter.
#pragma once

#include "networks/subnet_data.h"

#include <cstdint>
#include <vector>

namespace wickmere {

// One multicast flow to make: a transmit subnet of the page's candidates and a group by its
// position in the snap-in's group list.
struct MulticastPair {
    const CSubnetData* subnet = nullptr;
    int32_t groupPosition = 0;
};

class IMulticastPatternHost {
public:
    virtual ~IMulticastPatternHost() = default;
    // The candidate transmit subnets, in the page's order; they outlive the panels' lists.
    virtual const std::vector<CSubnetData>& CandidateSubnets() const = 0;
    virtual void ClearPairs() = 0;
    virtual void AppendPair(const MulticastPair& pair) = 0;
    virtual void ClearTally() = 0;
    // One more transmission of the port at that index of the snap-in's port list; an index
    // outside the list counts nothing.
    virtual void AddToTally(int32_t portIndex) = 0;
};

} // namespace wickmere
