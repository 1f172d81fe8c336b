#include "core/imix.h"

namespace wickmere {

namespace {

struct DefaultStep {
    int32_t frameSize;
    double share;
};
// The mix every new table starts with; the shares add up to 100.
constexpr DefaultStep kDefaultSteps[] = {
    {58, 55.0}, {62, 2.0}, {594, 20.0}, {1518, 12.0}, {kRandomFrameSize, 11.0},
};

} // namespace

ImixTable::ImixTable(bool withDefaults) {
    if (!withDefaults) {
        return;
    }
    for (const DefaultStep& d : kDefaultSteps) {
        steps.push_back(std::make_unique<ImixStep>(d.frameSize, d.share, this));
    }
}

} // namespace wickmere
