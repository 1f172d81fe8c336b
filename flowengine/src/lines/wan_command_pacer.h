// The pace of the commands a WAN port sends its line card: the card needs at least
// LibCmdMinTimeInterval ms between two commands, and LibCmdExtraDelayDuration ms more after every
// LibCmdExtraDelayInsertFreq commands (settings of the "[Flow Core]" section).
#pragma once

#include <cstdint>

namespace RillwayApi {

class WanCommandPacer {
public:
    // Waits, on the engine's clock, until the next command may go; then counts it.
    void BeforeCommand();
    uint32_t CommandCount() const { return mCount; }

private:
    bool mStarted = false;
    uint32_t mLastMs = 0;
    uint32_t mCount = 0;
};

} // namespace RillwayApi
