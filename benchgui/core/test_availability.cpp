/*
 * Starts with the four tests and Run All enabled and switches off what the card types or an
 * offered load rule out. One-to-one pairs and groups have separate rules, each returning a fresh
 * result. The picture choice looks at loss rates instead and also updates the setup passed in.
 */
#include "benchgui/core/test_availability.h"

#include "benchgui/core/conversion_helpers.h"

#include <algorithm>

namespace benchgui {

TestCommands ExamPossibleTests121(const PairCardTypes& pairs, bool offeredLoad) {
    TestCommands c;
    if (pairs.empty()) {
        return c;
    }
    if (offeredLoad) {
        c.test[kThroughput] = false;
    }
    // Only transmitting ports are searched. If the pair found has the same card receiving, latency
    // stays enabled; with another card receiving, it is disabled.
    const auto atm =
        std::ranges::find_if(pairs, [](const auto& p) { return p.first == kCardTypeAtmSignaling; });
    if (atm == pairs.end()) {
        return c;
    }
    c.test[kBack2Back] = false;
    c.runAll = false;
    if (atm->second != kCardTypeAtmSignaling) {
        c.test[kLatency] = false;
    }
    return c;
}

TestCommands ExamPossibleTests12M(const std::vector<int32_t>& listPorts, int32_t singlePort,
                                  bool manyToOne, bool offeredLoad) {
    TestCommands c;
    // Done before the empty check, so a group without list ports has latency disabled as well.
    c.test[kLatency] = false;
    if (listPorts.empty()) {
        return c;
    }
    if (offeredLoad) {
        c.test[kThroughput] = false;
    }
    if (manyToOne) {
        if (std::ranges::find(listPorts, kCardTypeAtmSignaling) != listPorts.end()) {
            c.test[kBack2Back] = false;
            c.runAll = false;
        }
        return c;
    }
    // With a single list port this rule does not apply and the tests stay enabled.
    if (listPorts.size() > 1 && singlePort == kCardTypeWanFrameRelay) {
        c.test[kFrameLoss] = false;
        c.test[kBack2Back] = false;
        c.runAll = false;
        return c;
    }
    if (singlePort == kCardTypeAtmSignaling) {
        c.test[kBack2Back] = false;
        c.runAll = false;
    }
    return c;
}

bool ThroughputShowsLossPicture(TestSetup& data) {
    if (data.UseCustomSizes == 0) {
        return data.TestAcceptableLoss > 0;
    }
    const CustomSizeTable& rows = data.customTable(kThroughput);
    // Clamping keeps the end of the search inside the table. A count of 3 examines rows 0 to 2;
    // zero or less examines none and gives false.
    const int32_t count = std::clamp<int32_t>(data.CustomNumberSizes, 0, kCustomRows);
    const bool loss = std::any_of(rows.begin(), rows.begin() + count, [](const CustomSizeEntry& r) {
        return r.AcceptableLossRate > 0;
    });
    data.CustomLossDefined = loss ? kTrue : kFalse;
    return loss;
}

} // namespace benchgui
