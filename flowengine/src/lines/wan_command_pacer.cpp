#include "lines/wan_command_pacer.h"

#include "core/flow_settings.h"
#include "core/time_source.h"

namespace RillwayApi {

void WanCommandPacer::BeforeCommand() {
    const FlowCoreOptions& options = FlowOptions();
    if (mStarted) {
        const uint32_t elapsed = ClockMs() - mLastMs;
        if (elapsed < options.LibCmdMinTimeInterval) {
            SleepMs(options.LibCmdMinTimeInterval - elapsed);
        }
        const auto every = options.LibCmdExtraDelayInsertFreq;
        if (every > 0 && mCount % static_cast<uint32_t>(every) == 0) {
            SleepMs(options.LibCmdExtraDelayDuration);
        }
    }
    mStarted = true;
    mLastMs = ClockMs();
    ++mCount;
}

} // namespace RillwayApi
