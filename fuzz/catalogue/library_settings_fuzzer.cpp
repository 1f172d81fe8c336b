// The library's settings file read by a serial or TCP link and by a TBX-50 link over arbitrary
// files.
#include <cstddef>
#include <cstdint>

#include "catalogue/library_settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    file.Write(data, size);
    // The first byte chooses the link kind, so that each input is read once.
    const bool tcp = size > 0 && (data[0] & 1) != 0;
    const auto settings = qvtbx::ReadLibrarySettings(
        tcp ? qvtbx::SettingsLinkKind::Tcp : qvtbx::SettingsLinkKind::Serial, file.Path().c_str());
    fuzz::Check(settings.has_value(), "the settings file opens");
    fuzz::Check(settings->keepAliveIntervalSec.has_value() == tcp,
                "only a TCP link reads the keep-alive interval");
    fuzz::Check(settings->ioLoggingType > 0 || settings->ioLoggingFilename.empty(),
                "the log file name is read only when logging is on");
    fuzz::Check(settings->ioLoggingFilename.size() < 260, "the log file name fits its buffer");

    const auto message = qvtbx::ReadMessageLinkSettings(file.Path().c_str());
    fuzz::Check(message.has_value(), "the settings file opens for a TBX-50 link");
    return 0;
}
