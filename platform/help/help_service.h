// Help topics. A help file name such as "<dir>/rillwy.chm" stands for the folder of HTML pages
// "<dir>/rillwy/", whose map file "rillwy.map" lists "context=page" lines (context in decimal
// or 0x hexadecimal, page relative to the folder, with an optional #anchor); "index.htm" is the
// default topic. Errors are ignored silently, as callers expect: the answers serve tests.
#pragma once

#include "help/url_launcher.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tbx::help {

class HelpService {
public:
    explicit HelpService(UrlLauncher& launcher);

    // Opens the page of `context`, or the default topic when the map has no such context.
    bool ShowHelp(const std::string& helpFile, uint32_t context);
    bool ShowHelpTopic(const std::string& helpFile);
    // Answers the launcher's code: above 32 is success.
    int OpenUrl(const std::string& url);

    // The page a context maps to, as a file URL; empty when the help file has no folder.
    std::optional<std::string> PageFor(const std::string& helpFile,
                                       std::optional<uint32_t> context) const;

private:
    UrlLauncher& launcher_;
};

} // namespace tbx::help
