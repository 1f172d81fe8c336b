// The host's command line: the standard parameters, and the product name after a flag that
// starts with S ("-SRillway" or "/S Rillway"), which picks the snap-in of new documents.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

class CMyCommandLineInfo {
public:
    // One parameter, its flag character ('/' or '-') already taken off when isFlag is set.
    void ParseParam(std::string_view param, bool isFlag, bool isLast);
    // Every argument after the program name.
    void Parse(const std::vector<std::string>& args);

    std::string snapInName;              // the text after the S flag
    std::string fileName;                // the first plain parameter: a profile to open
    std::vector<std::string> otherFlags; // the standard flags, for the standard parser
};

} // namespace host
