#include "host/app/command_line.h"

#include <filesystem>

namespace host {

namespace {

// "-x" is a flag, and so is "/x" unless it is a path of this system: one with a further
// directory separator, or a file that exists.
bool IsFlag(const std::string& arg) {
    if (arg.size() < 2) {
        return false;
    }
    if (arg[0] == '-') {
        return true;
    }
    std::error_code ec;
    return arg[0] == '/' && arg.find('/', 1) == std::string::npos &&
           !std::filesystem::exists(arg, ec);
}

} // namespace

void CMyCommandLineInfo::ParseParam(std::string_view param, bool isFlag, bool /*isLast*/) {
    if (isFlag) {
        if (!param.empty() && (param[0] == 'S')) {
            snapInName = std::string(param.substr(1));
        } else {
            otherFlags.emplace_back(param);
        }
        return;
    }
    if (fileName.empty()) {
        fileName = std::string(param);
    }
}

void CMyCommandLineInfo::Parse(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool isFlag = IsFlag(arg);
        std::string_view param = isFlag ? std::string_view(arg).substr(1) : std::string_view(arg);
        const bool isLast = i + 1 == args.size();
        // "/S Rillway": the flag's text follows as the next argument.
        if (isFlag && param == "S" && !isLast) {
            ++i;
            ParseParam("S" + args[i], true, i + 1 == args.size());
            continue;
        }
        ParseParam(param, isFlag, isLast);
    }
}

} // namespace host
