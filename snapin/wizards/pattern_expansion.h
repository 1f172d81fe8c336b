// The traffic patterns' expansions at generation time: the full mesh's pairs from its
// same-network classes with the check of each transmitting port's flow limit, and the
// waterfall's windows of transmitters and receivers.
#pragma once

#include "wizards/pattern_panel.h"
#include "wizards/wiz_pattern.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wickmere {

// The mesh's pairs in generation order: within each class first, then across the classes;
// a pair on one port only with "Within same port".
WizPairList MeshPairs(const MeshClasses& classes, const MeshOptions& options);
// Appends the mesh's pairs to the page's pair list.
void BuildMeshPairs(CWizPattern& page);
// The non-cyclic flows a port of that card model may send.
int32_t MeshFlowLimit(int32_t cardModel);
// Counts the mesh's pairs per transmitting port; at the first port over its limit, answers
// true with the limit and the port's display name (its alias applied).
bool CheckMeshStreamLimits(const CWizPattern& page, int32_t& limit, std::string& portName);

// One window of a waterfall selection: positions of its transmitters and receivers, both cut
// at the end of the selection.
struct WaterfallWindow {
    size_t firstTransmitter = 0;
    size_t transmitters = 0;
    size_t firstReceiver = 0;
    size_t receivers = 0;
};
// Windows start at 0 and advance by T + R - I while they start inside the selection; a step
// below 1 ends the cutting after the first window.
std::vector<WaterfallWindow> WaterfallWindows(size_t count, int32_t transmitters, int32_t receivers,
                                              int32_t interleave);
// The transmitter positions of a window that take part: every one, or those whose flag is set.
struct TransmitterFlags {
    bool all = true;
    std::vector<bool> enabled; // by position; a position past the list takes no part
    bool Includes(size_t position) const {
        return all || (position < enabled.size() && enabled[position]);
    }
};
inline const TransmitterFlags kAllTransmitters{};
// A window's pairs: each transmitter whose position in the window takes part, in order, to every
// receiver once around, starting one past the first receiver of the previous such transmitter.
WizPairList WaterfallWindowPairs(const std::vector<const CSubnetData*>& selection,
                                 const WaterfallWindow& window,
                                 const TransmitterFlags& transmitterFlags);
// Every window's pairs of the page's waterfall selection, appended to `pairs`, with only the
// enabled transmitter positions taking part.
void BuildWaterfallPairsForTransmitters(const TransmitterFlags& transmitterFlags,
                                        int32_t transmitters, int32_t receivers, int32_t interleave,
                                        const CWizPattern& page, WizPairList& pairs);

} // namespace wickmere
