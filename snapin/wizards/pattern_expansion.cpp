#include "wizards/pattern_expansion.h"

#include "core/card_models.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "networks/subnet_data.h"

#include <algorithm>
#include <array>
#include <map>

namespace wickmere {
namespace {

constexpr int32_t kMeshLimit = 999;
constexpr int32_t kWideMeshLimit = 8191;
constexpr std::array<int32_t, 6> kWideMeshModels = {30, 32, 35, 36, 38, 9876};

void AddUnlessSamePort(WizPairList& pairs, const CSubnetData* tx, const CSubnetData* rx,
                       const MeshOptions& options) {
    if (options.withinPort || tx->portIndex != rx->portIndex) {
        pairs.push_back(WizPair{tx, rx, -1});
    }
}

} // namespace

WizPairList MeshPairs(const MeshClasses& classes, const MeshOptions& options) {
    WizPairList pairs;
    if (options.withinSubnets) {
        for (const auto& cls : classes) {
            const size_t n = cls.size();
            for (size_t k = 1; k < n; ++k) {
                for (size_t i = 0; i < n; ++i) {
                    AddUnlessSamePort(pairs, cls[i], cls[(i + k) % n], options);
                }
            }
        }
    }
    if (options.acrossSubnets) {
        const size_t c = classes.size();
        for (size_t k = 1; k < c; ++k) {
            for (size_t j = 0; j < c; ++j) {
                for (const CSubnetData* tx : classes[j]) {
                    for (const CSubnetData* rx : classes[(j + k) % c]) {
                        AddUnlessSamePort(pairs, tx, rx, options);
                    }
                }
            }
        }
    }
    return pairs;
}

void BuildMeshPairs(CWizPattern& page) {
    const WizPairList pairs = MeshPairs(page.Classes(), page.MeshPanel().Options());
    page.Pairs().insert(page.Pairs().end(), pairs.begin(), pairs.end());
}

int32_t MeshFlowLimit(int32_t cardModel) {
    return cards::In(kWideMeshModels, cardModel) ? kWideMeshLimit : kMeshLimit;
}

bool CheckMeshStreamLimits(const CWizPattern& page, int32_t& limit, std::string& portName) {
    std::map<int32_t, int32_t> flows;
    for (const WizPair& pair : MeshPairs(page.Classes(), page.MeshPanel().Options())) {
        const int32_t port = pair.tx->portIndex;
        const int32_t portLimit = MeshFlowLimit(page.CardModelOf(*pair.tx));
        if (++flows[port] > portLimit) {
            limit = portLimit;
            portName = page.Context().setup.GetPortDisplayName(size_t(port));
            page.Context().setup.ApplyPortAlias(portName);
            return true;
        }
    }
    return false;
}

std::vector<WaterfallWindow> WaterfallWindows(size_t count, int32_t transmitters, int32_t receivers,
                                              int32_t interleave) {
    std::vector<WaterfallWindow> windows;
    const auto t = size_t(std::max(transmitters, 0));
    const auto r = size_t(std::max(receivers, 0));
    const int64_t step = int64_t(transmitters) + receivers - interleave;
    for (size_t w = 0; w < count; w += size_t(step)) {
        WaterfallWindow window;
        window.firstTransmitter = w;
        window.transmitters = std::min(t, count - w);
        window.firstReceiver = w + window.transmitters;
        window.receivers = std::min(r, count - window.firstReceiver);
        windows.push_back(window);
        if (step < 1) {
            break;
        }
    }
    return windows;
}

WizPairList WaterfallWindowPairs(const std::vector<const CSubnetData*>& selection,
                                 const WaterfallWindow& window,
                                 const TransmitterFlags& transmitterFlags) {
    WizPairList pairs;
    if (window.receivers == 0) {
        return pairs;
    }
    size_t start = 0;
    for (size_t p = 0; p < window.transmitters; ++p) {
        if (!transmitterFlags.Includes(p)) {
            continue;
        }
        const CSubnetData* tx = selection[window.firstTransmitter + p];
        for (size_t k = 0; k < window.receivers; ++k) {
            const size_t at = (start + k) % window.receivers;
            pairs.push_back(WizPair{tx, selection[window.firstReceiver + at], -1});
        }
        start = (start + 1) % window.receivers;
    }
    return pairs;
}

void BuildWaterfallPairsForTransmitters(const TransmitterFlags& transmitterFlags,
                                        int32_t transmitters, int32_t receivers, int32_t interleave,
                                        const CWizPattern& page, WizPairList& pairs) {
    const std::vector<const CSubnetData*>& selection = page.Waterfall().endPoints;
    for (const WaterfallWindow& window :
         WaterfallWindows(selection.size(), transmitters, receivers, interleave)) {
        const WizPairList some = WaterfallWindowPairs(selection, window, transmitterFlags);
        pairs.insert(pairs.end(), some.begin(), some.end());
    }
}

} // namespace wickmere
