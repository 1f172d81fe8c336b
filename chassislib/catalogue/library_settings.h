// The chassis library's settings file "BKPrgLib.INI", read once by every link at its creation:
// time-outs, the command log, gigabit pacing, the layer-3 copy switch, the synchronisation-mode
// override and, for TBX-50 links, the non-blocking queue and the message-log level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qvtbx {

inline constexpr const char* kLibrarySettingsFile = "BKPrgLib.INI";

enum class SettingsLinkKind { Serial, Tcp };

// The keys every link reads, with the defaults used for a key the opened file lacks.
struct LibrarySettings {
    int32_t ioLoggingType = 0;         // [IO Logging] Type: above 0, the command log's flags
    std::string ioLoggingFilename;     // [IO Logging] Filename, read only when Type is above 0
    int32_t gigabitDelayMs = 100;      // [Gigabit] Delay
    int32_t gigabitV3BDelayMs = 30000; // [Gigabit] V3BDelay
    int32_t transmitTimeoutMs = 2000;  // [TimeoutParams] TransmitTimeout
    int32_t receiveTimeoutMs = 0;      // [TimeoutParams] ReceiveTimeout: 15000 TCP, 12000 serial
    std::optional<int32_t> keepAliveIntervalSec; // [TimeoutParams] KeepAliveIntervalinSec, TCP only
    int32_t l3NoDataCopy = 0;                    // [Layer3] L3NoDataCopy
    int32_t gpsModeCmd = 0;                      // [SyncParams] GPSModeCmd
};

// The three further keys of a TBX-50 link (default 0 each).
struct MessageLinkSettings {
    int32_t queueMode = 0;                      // [Queue] Mode: non-zero switches non-blocking on
    int32_t cmType = 0;                         // [CM IO Logging] CMType: message-log level
    int32_t maxConsecutiveNonBlockingCalls = 0; // [Queue] MaxConsecutiveNonBlockingCalls (0: 50)
};

// Empty when the settings file opens neither as named nor in the system directory: the link
// then keeps the values it had before reading.
std::optional<LibrarySettings> ReadLibrarySettings(SettingsLinkKind kind,
                                                   const char* fileName = kLibrarySettingsFile);
std::optional<MessageLinkSettings>
ReadMessageLinkSettings(const char* fileName = kLibrarySettingsFile);

// The process-wide pause and long reply time-out of the gigabit card drivers' multi-step
// operations (100 and 30000 ms until a link reads a settings file; every link that reads one
// stores its gigabitDelayMs and gigabitV3BDelayMs here).
struct GigabitPacing {
    int32_t delayMs = 100;
    int32_t v3bDelayMs = 30000;
};
GigabitPacing CurrentGigabitPacing();
void SetGigabitPacing(const GigabitPacing& pacing);

} // namespace qvtbx
