// The snap-in's whole set-up in the profile's archive: storing writes the current layout;
// loading reads an archive of any version into a new set-up and puts it in place only once the
// whole archive was read, so an early end (the same settings file, a refused port-list
// question) or a damaged archive leaves the previous set-up as it was.
#pragma once

#include "archive/archive_codec.h"

#include <cstdint>
#include <string>

namespace wickmere {

class Setup;
class SetupLoadHost;

inline constexpr int32_t kBoxExclamation = 48;
inline constexpr int32_t kBoxOkCancelExclamation = 49;
inline constexpr int32_t kBoxAnswerOk = 1;
inline constexpr int32_t kOldPlatformFlowLimit = 31999;

// Resource texts 33296 and 33271, and the notice of an archive of a later version.
inline constexpr const char* kPortListMismatch =
    "The current configuration does not match the port list. Flows may be updated if you "
    "continue which can take a long time to complete.\nPlease click ok to continue or cancel to "
    "stop loading the configuration file. In case of cancel, please do a File->New to start a "
    "new configuration.";
inline constexpr const char* kFlowLimitNotice =
    "On the current operating system, the maximum number of flows allowed is 32,000. You can "
    "not load configurations files with more flows than maximum specified limit.\nPlease close "
    "the file and create a new one with less number of flows.";
inline constexpr const char* kLaterVersionNotice =
    "This configuration file was saved by version %s, later than this version (%s). It is "
    "loaded as far as this version knows it; items this version does not know are dropped "
    "when the file is saved.";

// Writes the layout (the test parameters were written before); the records exchange
// themselves with the archive in both directions, hence the set-up that is not const.
void StoreSetup(Setup& setup, ArchiveCodec& codec);
// Reads the layout from the port count on into `setup`, the set-up `host` holds; `codec` carries
// the archive's gate number.
void LoadSetup(Setup& setup, SetupLoadHost& host, ArchiveCodec& codec);

} // namespace wickmere
