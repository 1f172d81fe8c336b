#include "catalogue/library_settings.h"

#include <atomic>

#include "catalogue/profile_file.h"

namespace qvtbx {

namespace {

constexpr int32_t kFilenameBufferSize = 260;

std::atomic<int32_t> gGigabitDelayMs{100};
std::atomic<int32_t> gGigabitV3BDelayMs{30000};

} // namespace

std::optional<LibrarySettings> ReadLibrarySettings(SettingsLinkKind kind, const char* fileName) {
    int32_t opened = 0;
    ProfileFile file(fileName, &opened);
    if (opened == 0) {
        return std::nullopt;
    }
    LibrarySettings settings;
    settings.ioLoggingType = file.GetInt("IO Logging", "Type", 0);
    if (settings.ioLoggingType > 0) {
        char name[kFilenameBufferSize];
        file.GetString("IO Logging", "Filename", "QVCMDS.LOG", name, kFilenameBufferSize);
        settings.ioLoggingFilename = name;
    }
    settings.gigabitDelayMs = file.GetInt("Gigabit", "Delay", 100);
    settings.gigabitV3BDelayMs = file.GetInt("Gigabit", "V3BDelay", 30000);
    settings.transmitTimeoutMs = file.GetLong("TimeoutParams", "TransmitTimeout", 2000);
    const bool tcp = kind == SettingsLinkKind::Tcp;
    settings.receiveTimeoutMs =
        file.GetLong("TimeoutParams", "ReceiveTimeout", tcp ? 15000 : 12000);
    if (tcp) {
        settings.keepAliveIntervalSec =
            file.GetLong("TimeoutParams", "KeepAliveIntervalinSec", 900);
    }
    settings.l3NoDataCopy = file.GetInt("Layer3", "L3NoDataCopy", 0);
    settings.gpsModeCmd = file.GetInt("SyncParams", "GPSModeCmd", 0);
    file.Close();
    return settings;
}

std::optional<MessageLinkSettings> ReadMessageLinkSettings(const char* fileName) {
    int32_t opened = 0;
    ProfileFile file(fileName, &opened);
    if (opened == 0) {
        return std::nullopt;
    }
    MessageLinkSettings settings;
    settings.queueMode = file.GetInt("Queue", "Mode", 0);
    settings.cmType = file.GetInt("CM IO Logging", "CMType", 0);
    settings.maxConsecutiveNonBlockingCalls =
        file.GetInt("Queue", "MaxConsecutiveNonBlockingCalls", 0);
    file.Close();
    return settings;
}

GigabitPacing CurrentGigabitPacing() { return {gGigabitDelayMs.load(), gGigabitV3BDelayMs.load()}; }

void SetGigabitPacing(const GigabitPacing& pacing) {
    gGigabitDelayMs.store(pacing.delayMs);
    gGigabitV3BDelayMs.store(pacing.v3bDelayMs);
}

} // namespace qvtbx
