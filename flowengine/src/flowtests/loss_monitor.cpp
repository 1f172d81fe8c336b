#include "flowtests/loss_monitor.h"

#include "flowengine/load_search_record.h"
#include "flowtests/packet_loss.h"

#include <algorithm>

namespace RillwayApi {

namespace {
constexpr double kBitsPerMegabit = 1000000.0;
constexpr double kBitsPerKilobit = 1000.0;
} // namespace

int32_t CLossMonitor::Init(const LoadSearchRecord& record) {
    if (!IsValidLoadUnit(record.unit)) {
        return -1;
    }
    mUnit = record.unit;
    mThreshold = record.acceptableLoss;
    if (mUnit == kLoadUnitMbps) {
        mThreshold *= kBitsPerMegabit;
    } else if (mUnit == kLoadUnitKbps) {
        mThreshold *= kBitsPerKilobit;
    }
    return 0;
}

int32_t CLossMonitor::Update(CObservedSubject* subject) {
    if (subject == nullptr) {
        return -1;
    }
    const auto* loss = dynamic_cast<const CPacketLoss*>(subject);
    double value = 0.0;
    if (loss == nullptr || loss->GetLoss(value, mUnit) < 0) {
        return -2;
    }
    mFlags[loss] = value > mThreshold;
    return 0;
}

bool CLossMonitor::AnyExceeded() const {
    return std::ranges::any_of(mFlags, [](const auto& entry) { return entry.second; });
}

} // namespace RillwayApi
