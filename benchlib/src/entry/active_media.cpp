// The active medium (fibre or copper) of a dual-media port.
#include "entry/export_guard.h"
#include "host/bench_hooks.h"

#include "benchkit.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/phy_structs.h"

namespace benchlib {
namespace {

constexpr int32_t kMediaAttempts = 3;
constexpr int64_t kMediaSettleMs = 1000;
constexpr int32_t kConfirmed = 1;

int32_t ReadMedia(BKPhyConfig& record, int32_t hub, int32_t slot, int32_t port) {
    return HTGetStructure(BK_PHY_CONFIG_INFO, 0, 0, 0, &record, sizeof record, hub, slot, port);
}

} // namespace
} // namespace benchlib

using namespace benchlib;

extern "C" int32_t RE1242GetActiveMedia(int32_t hub, int32_t slot, int32_t port) {
    return GuardExport([&] {
        BKPhyConfig record{};
        const int32_t result = ReadMedia(record, hub, slot, port);
        return result < 0 ? result : static_cast<int32_t>(record.ucActiveMedia);
    });
}

extern "C" int32_t RE1242SetActiveMedia(int32_t hub, int32_t slot, int32_t port, uint8_t media) {
    return GuardExport([&] {
        int32_t set_result = 0;
        for (int32_t attempt = 0; attempt < kMediaAttempts; ++attempt) {
            BKPhyConfig record{};
            record.ulMediaMode = MEDIA_USER_EXPLICIT_MODE;
            record.ucActiveMedia = media;
            set_result =
                HTSetStructure(BK_PHY_CONFIG, 0, 0, 0, &record, sizeof record, hub, slot, port);
            PumpMessagesFor(kMediaSettleMs);
            // Only a medium the port reported confirms the setting: a failed read leaves the
            // requested one in the record.
            if (ReadMedia(record, hub, slot, port) >= 0 && record.ucActiveMedia == media) {
                return kConfirmed;
            }
        }
        return set_result;
    });
}
